// A request's "@" name ends at the first character that cannot be part of a name (any white
// space, ",", ")" ...), whatever its case: SELECT, UPDATE and DELETE select the same rows on
// both engines, the word after the name is kept, and the name is bound. The command ends at
// white space of any kind too, and the key index of ORDER BY is found in any case.
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

const char* const kLignes[] = {"(1, 'un')", "(2, 'deux')", "(3, 'trois')", "(4, 'quatre')"};

TableTest clients()
{
    QStringList lignes;
    for (const char* l : kLignes)
        lignes << s(l);
    return {s("CLIENT01"), s("CLE INTEGER(2), NOM CHARACTER(10)"), {s("CLE")}, lignes};
}

// What may follow a name before the rest of the statement.
const char* const kBlancs[] = {" ", "\t", "\r", "\n", "\r\n", "\n ", "\t\r\n\t"};

// "%1" stands for the white space after the name; @cle takes 2. `attendu`: the names the
// SELECT reads, or those the table holds after the UPDATE or DELETE, in key order.
struct Modele {
    const char* texte;
    const char* attendu;
};
const Modele kModeles[] = {
    {"SELECT * FROM CLIENT01 WHERE CLE >= @cle%1AND NOM <> 'trois' ORDER BY CLE", "deux quatre"},
    {"SELECT * FROM CLIENT01 WHERE CLE >= @cle%1ORDER BY CLE", "deux trois quatre"},
    {"UPDATE CLIENT01 SET NOM = 'x' WHERE CLE >= @cle%1AND NOM <> 'trois'", "un x trois x"},
    {"DELETE FROM CLIENT01 WHERE CLE >= @cle%1AND NOM <> 'trois'", "un trois"},
    // The name last in the statement, the white space after it kept.
    {"DELETE FROM CLIENT01 WHERE CLE = @cle%1", "un trois quatre"},
    // The white space after the command or around the text (the key index expanded).
    {"SELECT%1*%1FROM CLIENT01%1WHERE CLE >= @cle%1ORDER BY CLIENT01_P", "deux trois quatre"},
    {"SELECT * FROM client01 WHERE CLE >= @cle%1ORDER BY Client01_p", "deux trois quatre"},
    {"%1SELECT * FROM CLIENT01 WHERE CLE >= @cle ORDER BY CLIENT01_P%1", "deux trois quatre"},
    {"%1UPDATE%1CLIENT01 SET NOM = 'x' WHERE CLE >= @cle%1AND NOM <> 'trois'", "un x trois x"},
};

struct Cas {
    QString texte;
    ParametresSQL parametres;
    QString attendu;
};

QList<Cas> cas()
{
    QList<Cas> t;
    for (const Modele& m : kModeles) {
        for (const char* blanc : kBlancs)
            t.append({s(m.texte).arg(s(blanc)), {{s("cle"), s("2")}}, s(m.attendu)});
    }
    const QList<Cas> autres = {
        // A "," or a ")" right after the name.
        {s("SELECT * FROM CLIENT01 WHERE CLE IN (@un,@trois) ORDER BY CLE"), {{s("un"), s("1")}, {s("trois"), s("3")}},
         s("un trois")},
        {s("SELECT * FROM CLIENT01 WHERE CLE IN (@un,\r\n@trois\n) ORDER BY CLE"), {{s("un"), s("1")}, {s("trois"), s("3")}},
         s("un trois")},
        {s("SELECT * FROM CLIENT01 WHERE (CLE >= @cle)\nAND (NOM <> @nom) ORDER BY CLE"),
         {{s("cle"), s("2")}, {s("nom"), s("trois")}}, s("deux quatre")},
        {s("DELETE FROM CLIENT01 WHERE (CLE >= @cle)AND NOM <> 'trois'"), {{s("cle"), s("2")}}, s("un trois")},
        // Two names on one line and on two.
        {s("UPDATE CLIENT01 SET NOM = 'x' WHERE CLE >= @bas AND CLE <= @haut"), {{s("bas"), s("2")}, {s("haut"), s("3")}},
         s("un x x quatre")},
        {s("SELECT * FROM CLIENT01 WHERE CLE >= @bas\tAND CLE <= @haut\tORDER BY CLE"),
         {{s("bas"), s("2")}, {s("haut"), s("3")}}, s("deux trois")},
        {s("DELETE FROM CLIENT01\r\nWHERE CLE >= @bas\r\n  AND CLE <= @haut\r\n"), {{s("bas"), s("2")}, {s("haut"), s("3")}},
         s("un quatre")},
        {s("SELECT *\nFROM CLIENT01\nWHERE NOM <> @Nom\n  AND CLE >= @Cle\nORDER BY CLE"),
         {{s("nom"), s("trois")}, {s("cle"), s("2")}}, s("deux quatre")},
        // Names written in one case and given in another; digits and "_" belong to the name.
        {s("SELECT * FROM CLIENT01 WHERE CLE >= @CleMin\nAND CLE <= @CLE_MAX2 ORDER BY CLE"),
         {{s("clemin"), s("2")}, {s("cle_max2"), s("3")}}, s("deux trois")},
        {s("UPDATE CLIENT01 SET NOM = 'x' WHERE CLE = @noCle\n"), {{s("NOCLE"), s("4")}}, s("un deux trois x")},
        {s("DELETE FROM CLIENT01 WHERE CLE <= @Haut\t"), {{s("hAUT"), s("2")}}, s("trois quatre")},
        // A name next to an operator, and a name used twice.
        {s("SELECT * FROM CLIENT01 WHERE CLE>=@bas AND CLE<>@bas\nORDER BY CLE"), {{s("bas"), s("3")}}, s("quatre")},
    };
    return t + autres;
}

QString lisible(QString texte)
{
    return texte.replace(u'\t', s("\\t")).replace(u'\r', s("\\r")).replace(u'\n', s("\\n"));
}

} // namespace

class NomsParametres : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients()})), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    // The names of the rows a request reads, in its order; "statut N" for a failure.
    static QString lus(int16_t req)
    {
        QStringList noms;
        int16_t statut = LIB_LireSQL(req, SQL_PREMIER);
        for (; statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT))
            noms << LIB_Champ(req, s("NOM")).trimmed();
        return statut == 9 ? noms.join(u' ') : s("statut ") + QString::number(statut);
    }

    // The statement's rows (SELECT), or the table after it; "statut N" for a failure.
    static QString resultat(const Cas& c)
    {
        int16_t req = REQNULL;
        if (c.texte.trimmed().startsWith(s("SELECT"))) {
            const int16_t statut = xLIB_OuvrirSQLParametres(req, c.texte, c.parametres, true, SQL_LECTURE);
            const QString rangees = statut == 0 ? lus(req) : s("statut ") + QString::number(statut);
            LIB_FermerSQL(req);
            return rangees;
        }
        if (const int16_t statut = xLIB_ExecSQLParametres(c.texte, c.parametres, true, false, false); statut != 0)
            return s("statut ") + QString::number(statut);
        if (LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")) != 0)
            return s("illisible");
        const QString table = lus(req);
        LIB_FermerSQL(req);
        return table;
    }

    // The table's rows as they were.
    static void remettre()
    {
        ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM CLIENT01"), true, false, false), 0);
        for (const char* ligne : kLignes)
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 VALUES ") + s(ligne), true, false, false), 0);
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, NomsParametres, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(NomsParametres, ANameEndsAtAnyWhiteSpaceCommaOrParenthesisAndIsBoundInAnyCase)
{
    for (const Cas& c : cas()) {
        SCOPED_TRACE(lisible(c.texte).toStdString());
        EXPECT_EQ(resultat(c), c.attendu) << textes().join(u'\n').toStdString();
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        boites.clear();
        if (!c.texte.trimmed().startsWith(s("SELECT")))
            remettre();
    }
}
