// The four moves of a request walk one order, whichever end they start from: the last record
// and the ones before it are the first ones' order turned round, on both engines, for requests
// with and without an ORDER BY, with parameters, with a sort whose records tie, on a table
// with no key. More records than one block of the server's cursor holds, so that its end is
// read apart from its start.
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

#include <algorithm>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

constexpr int kLignes = 1300;
// One record in ten is of group BB, the others of AA.
bool groupeBB(int cle) { return cle % 10 == 0; }
constexpr int kLignesAA = kLignes - kLignes / 10;

TableTest lignes(const char* nom, bool avecCle)
{
    TableTest t{s(nom), s("CLE INTEGER(4), GROUPE CHARACTER(2), NOM CHARACTER(12)"), {}, {}};
    if (avecCle)
        t.cle << s("CLE");
    for (int i = 1; i <= kLignes; ++i)
        t.lignes << s("(%1, '%2', 'nom %1')").arg(i).arg(groupeBB(i) ? s("BB") : s("AA"));
    return t;
}

struct Cas {
    const char* requete;
    bool parametre;   // @GROUPE takes AA
    int nombre;       // records it reads
    bool trie;        // the order is known: group BB first when `bbDabord`, then by key
    bool bbDabord = false;
};

const Cas kCas[] = {
    {"SELECT * FROM LIGNE01", false, kLignes, false},
    {"SELECT * FROM LIGNE01 WHERE GROUPE = @GROUPE", true, kLignesAA, false},
    {"SELECT CLE, NOM FROM LIGNE01 WHERE GROUPE = @GROUPE ORDER BY GROUPE", true, kLignesAA, false},
    {"SELECT * FROM LIGNE01 ORDER BY GROUPE", false, kLignes, false},
    {"SELECT * FROM LIGNE01 ORDER BY GROUPE DESC, CLE", false, kLignes, true, true},
    {"SELECT CLE FROM LIGNE01 WHERE GROUPE = @GROUPE ORDER BY CLE", true, kLignesAA, true},
    {"SELECT * FROM SANSCLE01", false, kLignes, false},
    {"SELECT * FROM SANSCLE01 WHERE GROUPE = @GROUPE ORDER BY GROUPE", true, kLignesAA, false},
};

} // namespace

class SensDeLecture : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {lignes("LIGNE01", true), lignes("SANSCLE01", false)})), 0)
            << textes().join(u'\n').toStdString();
        boites.clear();
    }

    void TearDown() override
    {
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        DeuxMoteurs::TearDown();
    }

    // The keys read from `debut` moving by `suite` until the end of the records.
    static QList<int> parcours(int16_t req, int16_t debut, int16_t suite)
    {
        QList<int> cles;
        for (int16_t op = debut; LIB_LireSQL(req, op) == 0; op = suite)
            cles << LIB_Champ(req, s("CLE")).toInt();
        return cles;
    }

    static int cle(int16_t req, int16_t operation)
    {
        return LIB_LireSQL(req, operation) == 0 ? LIB_Champ(req, s("CLE")).toInt() : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SensDeLecture, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(SensDeLecture, TheLastRecordAndThoseBeforeItAreTheFirstOnesTurnedRound)
{
    for (const Cas& c : kCas) {
        SCOPED_TRACE(c.requete);
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, s(c.requete)), 0) << textes().join(u'\n').toStdString();
        if (c.parametre) {
            ASSERT_EQ(LIB_SubstSQL(req, 1, s("GROUPE") + QChar(0), s("AA") + QChar(0)), 0);
        }

        // From the end first, as the query grid's End reads it.
        const QList<int> arriere = parcours(req, SQL_DERNIER, SQL_PRECEDENT);
        const QList<int> avant = parcours(req, SQL_PREMIER, SQL_SUIVANT);
        ASSERT_EQ(avant.size(), c.nombre);
        QList<int> retourne(arriere.rbegin(), arriere.rend());
        EXPECT_EQ(retourne, avant);
        QList<int> tries = avant;
        std::sort(tries.begin(), tries.end());
        EXPECT_EQ(std::adjacent_find(tries.begin(), tries.end()), tries.end()) << "a record read twice";
        if (c.trie) {
            QList<int> attendu = tries;
            std::stable_partition(attendu.begin(), attendu.end(), [&c](int k) { return groupeBB(k) == c.bbDabord; });
            EXPECT_EQ(avant, attendu);
        }

        // Back from the end, then forward again: the same records either way.
        const int n = avant.size();
        EXPECT_EQ(cle(req, SQL_DERNIER), avant[n - 1]);
        EXPECT_EQ(cle(req, SQL_PRECEDENT), avant[n - 2]);
        EXPECT_EQ(cle(req, SQL_PRECEDENT), avant[n - 3]);
        EXPECT_EQ(cle(req, SQL_SUIVANT), avant[n - 2]);
        EXPECT_EQ(cle(req, SQL_SUIVANT), avant[n - 1]);
        EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 9);
        EXPECT_EQ(cle(req, SQL_PREMIER), avant[0]);
        EXPECT_EQ(cle(req, SQL_SUIVANT), avant[1]);
        EXPECT_EQ(cle(req, SQL_PRECEDENT), avant[0]);
        EXPECT_EQ(LIB_LireSQL(req, SQL_PRECEDENT), 9);
        LIB_FermerSQL(req);
    }
}
