// Every field type a table's CREATE gives, on both engines: a value set with LIB_InitChamp and
// written with LIB_AjouterSQL reads back through LIB_Champ in its type's text form, and so does a
// record left empty.
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

// The sizes of DATE and TIME given and left out, as programs write them.
const TableTest kSortes{QStringLiteral("SORTES01"),
                        QStringLiteral("CLE INTEGER(2), C CHARACTER(8), I1 INTEGER(1), I4 INTEGER(4), D DATE, "
                                       "D4 DATE(4), H TIME, H4 TIME(4), M DECIMAL(6,2), B LOGICAL(1), L LVAR(40)"),
                        {QStringLiteral("CLE")},
                        {}};

// One table of values serves both engines. A null `ecrite` means that LIB_InitChamp is not called
// for the field, which differs from giving it an empty text; a null `lueServeur` means that the
// server must give the same text as `lue`.
struct Valeur {
    const char* champ;
    const char* ecrite;      // given to LIB_InitChamp; none: the record's empty value
    const char* lue;         // LIB_Champ's text
    const char* lueServeur;  // where the server's text form differs
};

} // namespace

class TypesEcrits : public DeuxMoteurs {
protected:
    // The base fixture has to be set up first, since the database is created and opened through
    // it. Messages shown while creating or opening are dropped at the end, so that the test's last
    // check sees only those of its own writes and reads.
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), creer(QStringLiteral("BASE"), {kSortes})), 0)
            << textes().join(u'\n').toStdString();
        boites.clear();
    }
};

// Each test runs once per engine, with a set-up of its own each time.
INSTANTIATE_TEST_SUITE_P(Moteurs, TypesEcrits, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(TypesEcrits, EveryTypeReadsBackAsItsTextForm)
{
    // The first row gives every field, the second gives limits and zero values, and the third
    // gives only the key. Texts come back completed: "abc" is padded to the 8 characters of its
    // column, and "1230" returns as "12300000". The second row leaves out I1, I4 and L, which are
    // then neither set nor checked. For M, "1234.5" reads as "1234.50" on Pervasive, with the
    // column's two decimals, but as "1234.5" on the server.
    const std::vector<std::vector<Valeur>> lignes = {
        {{"CLE", "1", "1", nullptr},
         {"C", "abc", "abc     ", nullptr},
         {"I1", "-12", "-12", nullptr},
         {"I4", "-70000", "-70000", nullptr},
         {"D", "20261214", "20261214", nullptr},
         {"D4", "19000101", "19000101", nullptr},
         {"H", "1230", "12300000", nullptr},
         {"H4", "123045", "12304500", nullptr},
         {"M", "-12.34", "-12.34", nullptr},
         {"B", "VRAI", "-1", nullptr},
         {"L", "longueur variable", "longueur variable", nullptr}},
        {{"CLE", "2", "2", nullptr},
         {"C", "abcdefgh", "abcdefgh", nullptr},
         {"D", "00000000", "00000000", nullptr},
         {"D4", "00000000", "00000000", nullptr},
         {"H", "0001", "00010000", nullptr},
         {"H4", "23595999", "23595999", nullptr},
         {"M", "1234.5", "1234.50", "1234.5"},
         {"B", "0", "0", nullptr}},
        {{"CLE", "3", "3", nullptr},
         {"C", nullptr, "        ", nullptr},
         {"I1", nullptr, "0", nullptr},
         {"I4", nullptr, "0", nullptr},
         {"D", nullptr, "00000000", nullptr},
         {"D4", nullptr, "00000000", nullptr},
         {"H", nullptr, "00000000", nullptr},
         {"H4", nullptr, "00000000", nullptr},
         {"M", nullptr, "0.00", "0"},
         {"B", nullptr, "0", nullptr},
         {"L", nullptr, "", nullptr}},
    };
    for (const auto& ligne : lignes) {
        // Each row starts from a null request, is filled field by field, added, and then released,
        // so nothing set for one row can reach the next.
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_InitAjoutSQL(req, kSortes.nom), 0);
        for (const Valeur& v : ligne) {
            // Skipping the call leaves the field at the empty value the record starts with, which
            // is what the third row checks.
            if (v.ecrite)
                LIB_InitChamp(req, QString::fromLatin1(v.champ), QString::fromLatin1(v.ecrite));
        }
        ASSERT_EQ(LIB_AjouterSQL(req, kSortes.nom, true), 0) << textes().join(u'\n').toStdString();
        LIB_FinAjoutSQL(req);
    }
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM SORTES01 ORDER BY CLE")), 0);
    // Rows are matched to the table by position, so the keys in `lignes` must stay in ascending
    // order to agree with ORDER BY CLE.
    for (size_t n = 0; n < lignes.size(); ++n) {
        ASSERT_EQ(LIB_LireSQL(req, n == 0 ? SQL_PREMIER : SQL_SUIVANT), 0);
        for (const Valeur& v : lignes[n]) {
            // The server's own text is used only where one is given; otherwise both engines are
            // held to the same text.
            const char* attendue = serveur && v.lueServeur ? v.lueServeur : v.lue;
            EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(v.champ)), QString::fromLatin1(attendue))
                << "row " << n + 1 << " " << v.champ;
        }
    }
    LIB_FermerSQL(req);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
