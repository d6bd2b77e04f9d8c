// A statement changes only what it names. Its "@" names are matched whole, whatever their case;
// on the server only the WHERE clause's names are bound, and a name left anywhere else is refused
// before anything reaches the server (the embedded engine binds every name). A name given no
// value is refused alike on both engines, an "@" inside a quoted text or a comment is the text's
// or the comment's own, and a statement runs once whatever list it is given.
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

const char* const kLignes[] = {"(1, -6, 'un')", "(2, 3, 'deux')", "(5, 4, 'cinq')", "(6, -7, 'six')"};

TableTest clients()
{
    QStringList lignes;
    for (const char* l : kLignes)
        lignes << s(l);
    return {s("CLIENT01"), s("CLE INTEGER(2), CLE2 INTEGER(2), NOM CHARACTER(10)"), {s("CLE")}, lignes};
}

// The table as it was made, "CLE:CLE2:NOM" in key order.
const char* const kDepart = "1:-6:un 2:3:deux 5:4:cinq 6:-7:six";

// `texte` runs with the names and values of `parametres` ("nom=valeur" separated by "|"; "-"
// for no list at all). Each engine's result: the status, " : ", then the rows the SELECT reads
// (nothing when it fails) or the table after the statement. `signale`: what the message of a
// refusal names.
struct Cas {
    const char* texte;
    const char* parametres;
    const char* pervasive;
    const char* serveur;
    const char* signale;
};

const Cas kCas[] = {
    // Names outside the WHERE clause: bound on the embedded engine, refused on the server.
    {"UPDATE CLIENT01 SET CLE2 = @cle2 WHERE CLE = @no", "cle2=100|no=1",
     "0 : 1:100:un 2:3:deux 5:4:cinq 6:-7:six", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle2"},
    {"UPDATE CLIENT01 SET NOM = @cle WHERE CLE = @cle", "cle=2",
     "0 : 1:-6:un 2:3:2 5:4:cinq 6:-7:six", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle"},
    {"UPDATE CLIENT01 SET CLE = @cle WHERE NOM = @nom", "cle=9|nom=un",
     "0 : 2:3:deux 5:4:cinq 6:-7:six 9:-6:un", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle"},
    {"update CLIENT01 set CLE2 = @Cle2\r\nwhere CLE = @NO", "cle2=100|no=1",
     "0 : 1:100:un 2:3:deux 5:4:cinq 6:-7:six", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@Cle2"},
    {"UPDATE CLIENT01 SET NOM = @cle\tWHERE CLE = @CLE\r\n", "Cle=2",
     "0 : 1:-6:un 2:3:2 5:4:cinq 6:-7:six", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle"},
    // A name that is the start of another is never found inside it.
    {"UPDATE CLIENT01 SET NOM = @NOMCLIENT WHERE NOM = @NOM", "NOMCLIENT=x|NOM=deux",
     "0 : 1:-6:un 2:3:x 5:4:cinq 6:-7:six", "1 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@NOMCLIENT"},
    {"UPDATE CLIENT01 SET NOM = 'x' WHERE NOM = @NomClient OR NOM = @nom", "nom=un|NOMCLIENT=six",
     "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:x", "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:x", nullptr},
    {"SELECT * FROM CLIENT01 WHERE NOM = @nom OR NOM = @NOMCLIENT ORDER BY CLE", "nom=un|nomclient=six",
     "0 : 1:-6:un 6:-7:six", "0 : 1:-6:un 6:-7:six", nullptr},
    // A name given no value, or the start of the name only, or no list at all.
    {"UPDATE CLIENT01 SET NOM = 'x' WHERE CLE >= @cle", "autre=1", "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six",
     "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle"},
    {"DELETE FROM CLIENT01\r\nWHERE CLE >= @Cle\t", "cle2=1", "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six",
     "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@Cle"},
    {"DELETE FROM CLIENT01 WHERE CLE >= @cle", "-", "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six",
     "221 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", "@cle"},
    {"SELECT * FROM CLIENT01 WHERE CLE >= @cle ORDER BY CLE", "autre=1", "221 : ", "221 : ", "@cle"},
    {"SELECT * FROM CLIENT01 WHERE CLE >= @cle ORDER BY CLE", "-", "221 : ", "221 : ", nullptr},
    // An "@" inside a quoted text stays as written, with a list and without one.
    {"UPDATE CLIENT01 SET NOM = '@cle' WHERE CLE = @cle", "cle=2", "0 : 1:-6:un 2:3:@cle 5:4:cinq 6:-7:six",
     "0 : 1:-6:un 2:3:@cle 5:4:cinq 6:-7:six", nullptr},
    {"UPDATE CLIENT01 SET NOM = '@x' WHERE CLE = 2", "-", "0 : 1:-6:un 2:3:@x 5:4:cinq 6:-7:six",
     "0 : 1:-6:un 2:3:@x 5:4:cinq 6:-7:six", nullptr},
    {"SELECT * FROM CLIENT01 WHERE NOM <> '@cle' AND CLE >= @cle ORDER BY CLE", "cle=5", "0 : 5:4:cinq 6:-7:six",
     "0 : 5:4:cinq 6:-7:six", nullptr},
    // A statement without names given a list runs once.
    {"UPDATE CLIENT01 SET CLE = CLE + 10 WHERE CLE >= 5", "autre=1", "0 : 1:-6:un 2:3:deux 15:4:cinq 16:-7:six",
     "0 : 1:-6:un 2:3:deux 15:4:cinq 16:-7:six", nullptr},
    {"UPDATE CLIENT01\r\n\tSET CLE = CLE + 10\r\n\tWHERE CLE >= 5\r\n", "autre=1",
     "0 : 1:-6:un 2:3:deux 15:4:cinq 16:-7:six", "0 : 1:-6:un 2:3:deux 15:4:cinq 16:-7:six", nullptr},
    {"INSERT INTO CLIENT01 VALUES (9, 9, 'neuf')", "autre=1", "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six 9:9:neuf",
     "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six 9:9:neuf", nullptr},
    {"insert into CLIENT01 values (9, 9, 'neuf')", "autre=1", "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six 9:9:neuf",
     "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six 9:9:neuf", nullptr},
    {"SELECT * FROM CLIENT01 WHERE NOM = 'deux'", "cle=2", "0 : 2:3:deux", "0 : 2:3:deux", nullptr},
    {"SELECT * FROM CLIENT01 WHERE CLE >= 5 ORDER BY CLE", "cle=2|nom=x", "0 : 5:4:cinq 6:-7:six", "0 : 5:4:cinq 6:-7:six",
     nullptr},
};

// Comments are white space to every rule of the layer, and to both engines: "--" up to the end of
// its line (LF or CR LF), "/* */"; an apostrophe, "@" or a keyword inside one is the comment's,
// "--" and "/*" inside a quoted text are the text's. One never closed is refused, nothing changed.
const Cas kCommentaires[] = {
    {"UPDATE CLIENT01 SET NOM = 'x' WHERE CLE = 1 -- note", "-", "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:six",
     "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:six", nullptr},
    {"UPDATE CLIENT01 SET NOM = 'x' -- l'index\nWHERE CLE = @cle", "cle=2", "0 : 1:-6:un 2:3:x 5:4:cinq 6:-7:six",
     "0 : 1:-6:un 2:3:x 5:4:cinq 6:-7:six", nullptr},
    {"DELETE FROM CLIENT01 -- l'index\r\nWHERE CLE >= @cle\r\n-- fin", "cle=5", "0 : 1:-6:un 2:3:deux",
     "0 : 1:-6:un 2:3:deux", nullptr},
    {"UPDATE CLIENT01 SET NOM = 'x' /* a@b WHERE CLE = 1 ' */ WHERE CLE = 6", "-", "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:x",
     "0 : 1:-6:un 2:3:deux 5:4:cinq 6:-7:x", nullptr},
    {"UPDATE CLIENT01 SET NOM = 'x' WHERE CLE = 2 -- @cle", "-", "0 : 1:-6:un 2:3:x 5:4:cinq 6:-7:six",
     "0 : 1:-6:un 2:3:x 5:4:cinq 6:-7:six", nullptr},
    {"UPDATE CLIENT01 SET NOM = '--x/*' WHERE CLE = 1 /* it's */", "-", "0 : 1:-6:--x/* 2:3:deux 5:4:cinq 6:-7:six",
     "0 : 1:-6:--x/* 2:3:deux 5:4:cinq 6:-7:six", nullptr},
    {"/* l'en-tête */ UPDATE CLIENT01 SET NOM = 'x' WHERE CLE = 5", "-", "0 : 1:-6:un 2:3:deux 5:4:x 6:-7:six",
     "0 : 1:-6:un 2:3:deux 5:4:x 6:-7:six", nullptr},
    {"UPDATE CLIENT01 SET NOM = 'x' /* @nom */ WHERE CLE = @cle", "cle=1", "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:six",
     "0 : 1:-6:x 2:3:deux 5:4:cinq 6:-7:six", nullptr},
    {"SELECT * FROM CLIENT01 /* WHERE CLE = 1 ORDER BY NOM */ WHERE CLE >= @cle ORDER BY CLE -- l'ordre", "cle=5",
     "0 : 5:4:cinq 6:-7:six", "0 : 5:4:cinq 6:-7:six", nullptr},
    {"SELECT * FROM CLIENT01 WHERE NOM = '--' OR NOM = '/*' OR CLE = @cle -- ' @x\r\nORDER BY CLE", "cle=2",
     "0 : 2:3:deux", "0 : 2:3:deux", nullptr},
    {"DELETE FROM CLIENT01 /* WHERE CLE = 1", "-", "ERR : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six",
     "ERR : 1:-6:un 2:3:deux 5:4:cinq 6:-7:six", nullptr},
};

// "-": no list; otherwise "nom=valeur|...".
ParametresSQL liste(const char* texte, bool& sansListe)
{
    sansListe = QByteArray(texte) == "-";
    ParametresSQL p;
    if (sansListe)
        return p;
    for (const QString& paire : s(texte).split(u'|'))
        p.append({paire.section(u'=', 0, 0), paire.section(u'=', 1)});
    return p;
}

QString lisible(QString texte)
{
    return texte.replace(u'\t', s("\\t")).replace(u'\r', s("\\r")).replace(u'\n', s("\\n"));
}

} // namespace

class NomsInstruction : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients()})), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    // The rows a request reads, in its order; its status first.
    static QString lus(int16_t req)
    {
        QStringList lignes;
        int16_t statut = LIB_LireSQL(req, SQL_PREMIER);
        for (; statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT))
            lignes << LIB_Champ(req, s("CLE")).trimmed() + u':' + LIB_Champ(req, s("CLE2")).trimmed() + u':'
                          + LIB_Champ(req, s("NOM")).trimmed();
        return QString::number(statut == 9 ? 0 : statut) + s(" : ") + lignes.join(u' ');
    }

    static QString table()
    {
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")) != 0)
            return s("illisible");
        const QString lignes = lus(req);
        LIB_FermerSQL(req);
        return lignes.mid(lignes.indexOf(s(" : ")) + 3);
    }

    static QString resultat(const Cas& c)
    {
        bool sansListe = false;
        const ParametresSQL parametres = liste(c.parametres, sansListe);
        const QString texte = s(c.texte);
        if (texte.trimmed().startsWith(s("SELECT"))) {
            int16_t req = REQNULL;
            const int16_t statut = xLIB_OuvrirSQLParametres(req, texte, parametres, true, SQL_LECTURE);
            const QString rangees = statut == 0 ? lus(req) : QString::number(statut) + s(" : ");
            LIB_FermerSQL(req);
            return rangees;
        }
        const int16_t statut = sansListe ? LIB_ExecSQL(texte, true, false, false)
                                         : xLIB_ExecSQLParametres(texte, parametres, true, false, false);
        return QString::number(statut) + s(" : ") + table();
    }

    // Runs the case, checks its result and what was shown, and puts the table back.
    void verifier(const Cas& c);

    static void remettre()
    {
        ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM CLIENT01"), true, false, false), 0);
        for (const char* ligne : kLignes)
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 VALUES ") + s(ligne), true, false, false), 0);
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, NomsInstruction, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(NomsInstruction, AStatementChangesOnlyWhatItNamesAndRunsOnce)
{
    for (const Cas& c : kCas)
        verifier(c);
}

TEST_P(NomsInstruction, CommentsAreWhiteSpaceToEveryRule)
{
    for (const Cas& c : kCommentaires)
        verifier(c);
}

void NomsInstruction::verifier(const Cas& c)
{
    SCOPED_TRACE(lisible(s(c.texte)).toStdString() + " / " + c.parametres);
    const QString attendu = s(serveur ? c.serveur : c.pervasive);
    QString obtenu = resultat(c);
    // "ERR": any refusal, each engine with its own status.
    if (attendu.startsWith(s("ERR ")) && !obtenu.startsWith(s("0 ")))
        obtenu = s("ERR") + obtenu.mid(obtenu.indexOf(u' '));
    EXPECT_EQ(obtenu, attendu) << textes().join(u'\n').toStdString();
    const bool refuse = !attendu.startsWith(s("0 "));
    // A refusal is told, and names what it refuses; a statement that ran shows nothing.
    EXPECT_EQ(boites.calls().isEmpty(), !refuse) << textes().join(u'\n').toStdString();
    if (refuse && c.signale) {
        EXPECT_TRUE(textes().join(u'\n').contains(s(c.signale))) << textes().join(u'\n').toStdString();
    }
    boites.clear();
    remettre();
}
