// One scenario, the same answers on both engines: an update refused after another change of the
// record until the record is read again, a failed update leaves nothing pending, the
// current record read again and first/last pages show the program's own changes, the field
// descriptions come with a request, columns named with their table, the length of a literal
// column, and texts read that stay as read row after row.
#include "core/combos.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

const TableTest kClients{s("CLIENT01"), s("CLE INTEGER(2), NOM CHARACTER(10), SOLDE DECIMAL(5,2)"), {s("CLE")},
                         {s("(1, 'un', 1.5)"), s("(2, 'deux', 2.5)"), s("(3, 'trois', 3.5)")}};

const char* const kDescriptions[] = {
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'NOM', 'Nom', 'Nom du client', '', '', '>AAAA', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'SOLDE', 'Solde', 'Solde du compte', '', '', 'TELEPHONE', '1')",
};

// The field `champ` of the row of key `cle`, read by a request of its own.
QString lu(int cle, const char* champ)
{
    QStringList t(1);
    LIB_LireEnrSQL(s("SELECT %1 FROM CLIENT01 WHERE CLE = %2 ORDER BY CLE").arg(s(champ)).arg(cle), t, SQL_PREMIER);
    return t[0].trimmed();
}

} // namespace

class MemesComportements : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {kClients})), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    void TearDown() override
    {
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        DeuxMoteurs::TearDown();
    }

    // Moves `req` and gives the key and the name read.
    static QString ligne(int16_t req, int16_t operation)
    {
        const int16_t statut = LIB_LireSQL(req, operation);
        if (statut != 0)
            return s("statut ") + QString::number(statut);
        return LIB_Champ(req, s("CLE")).trimmed() + u' ' + LIB_Champ(req, s("NOM")).trimmed();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, MemesComportements, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// Another statement of the program changes the record under the request: the request's update
// is refused as a record-level conflict (80), which leaves the record as that statement made it;
// read again, the record is updated, that statement's change kept.
TEST_P(MemesComportements, AnUpdateAfterAnotherChangeOfTheProgramGoesOnceTheRecordIsReadAgain)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    const QString lu1 = lu(1, "SOLDE");
    // Another statement changes the row under the request (on the server it moves on disk).
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE CLIENT01 SET SOLDE = 9 WHERE CLE = 1"), true, false, false), 0);
    const QString solde = lu(1, "SOLDE");
    ASSERT_NE(solde, lu1);
    LIB_InitChamp(req, s("NOM"), s("modifié"));
    EXPECT_EQ(LIB_ModifierSQL(req, s("CLIENT01"), false), 80);
    EXPECT_EQ(lu(1, "NOM"), s("un"));
    EXPECT_EQ(lu(1, "SOLDE"), solde);
    EXPECT_EQ(ligne(req, SQL_COURANT), s("1 un"));
    LIB_InitChamp(req, s("NOM"), s("modifié"));
    EXPECT_EQ(LIB_ModifierSQL(req, s("CLIENT01"), true), 0);
    EXPECT_EQ(lu(1, "NOM"), s("modifié"));
    EXPECT_EQ(lu(1, "SOLDE"), solde);
    EXPECT_EQ(ligne(req, SQL_SUIVANT), s("2 deux"));
    LIB_FermerSQL(req);
}

// A save refused as a record-level conflict (80) leaves the user's values in the request, the
// fields not given as they were read: a new try is refused as long as the record is not read
// again, and writes nothing; read again, the record gives the table's values and no later move
// writes the user's.
TEST_P(MemesComportements, AfterARefusedSaveTheRequestGivesTheUsersValues)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE CLIENT01 SET SOLDE = 9 WHERE CLE = 1"), true, false, false), 0);
    LIB_InitChamp(req, s("NOM"), s("modifié"));
    for (int essai = 0; essai < 2; ++essai) {
        SCOPED_TRACE(essai);
        EXPECT_EQ(LIB_ModifierSQL(req, s("CLIENT01"), false), 80);
        EXPECT_EQ(LIB_Champ(req, s("NOM")).trimmed(), s("modifié"));
        EXPECT_EQ(LIB_Champ(req, s("SOLDE")).toDouble(), 1.5);
        EXPECT_EQ(lu(1, "NOM"), s("un"));
    }
    EXPECT_EQ(ligne(req, SQL_COURANT), s("1 un"));
    EXPECT_EQ(LIB_Champ(req, s("SOLDE")).toDouble(), 9.0);
    EXPECT_EQ(ligne(req, SQL_SUIVANT), s("2 deux"));
    EXPECT_EQ(ligne(req, SQL_PREMIER), s("1 un"));
    EXPECT_EQ(lu(1, "NOM"), s("un"));
    LIB_FermerSQL(req);
}

TEST_P(MemesComportements, AFailedUpdateLeavesNothingPendingForTheNextMove)
{
    QString debut = s(TRS_DEBUT), annuler = s(TRS_ANNULER);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_TransactionBD(debut), 0);
    EXPECT_EQ(ligne(req, SQL_PREMIER), s("1 un"));
    EXPECT_EQ(ligne(req, SQL_SUIVANT), s("2 deux"));
    // The row goes away under the request: its update fails.
    ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM CLIENT01 WHERE CLE = 2"), true, false, false), 0);
    LIB_InitChamp(req, s("NOM"), s("perdu"));
    EXPECT_NE(LIB_ModifierSQL(req, s("CLIENT01"), false), 0);
    ASSERT_EQ(LIB_TransactionBD(annuler), 0);
    // The next moves write nothing and do not fail.
    EXPECT_EQ(ligne(req, SQL_SUIVANT), s("3 trois"));
    EXPECT_EQ(ligne(req, SQL_PREMIER), s("1 un"));
    EXPECT_EQ(lu(2, "NOM"), s("deux"));
    LIB_FermerSQL(req);
    EXPECT_EQ(lu(2, "NOM"), s("deux"));
}

TEST_P(MemesComportements, TheCurrentRecordReadAgainAndFirstOrLastPagesShowTheProgramsChanges)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE")), 0);
    EXPECT_EQ(ligne(req, SQL_PREMIER), s("1 un"));
    EXPECT_EQ(ligne(req, SQL_COURANT), s("1 un"));

    // A statement changes the current row and adds one; another request changes row 2.
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE CLIENT01 SET NOM = 'changé' WHERE CLE = 1"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 VALUES (4, 'quatre', 0)"), true, false, false), 0);
    int16_t autre = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(autre, s("SELECT * FROM CLIENT01 WHERE CLE = 2 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(autre, SQL_PREMIER), 0);
    LIB_InitChamp(autre, s("NOM"), s("autre"));
    ASSERT_EQ(LIB_ModifierSQL(autre, s("CLIENT01"), true), 0);
    LIB_FermerSQL(autre);

    // Operations 0, 5 and 6 read the current record again.
    for (const int16_t operation : {SQL_COURANT, int16_t(5), int16_t(6)})
        EXPECT_EQ(ligne(req, operation), s("1 changé")) << operation;
    // A page from either end shows the changed and the new rows.
    const struct {
        int16_t operation;
        const char* attendu;
    } pages[] = {
        {SQL_DERNIER, "4 quatre"}, {SQL_PRECEDENT, "3 trois"}, {SQL_PREMIER, "1 changé"},
        {SQL_SUIVANT, "2 autre"},  {SQL_COURANT, "2 autre"},   {SQL_SUIVANT, "3 trois"},
        {SQL_SUIVANT, "4 quatre"}, {SQL_SUIVANT, "statut 9"},
    };
    for (const auto& p : pages)
        EXPECT_EQ(ligne(req, p.operation), s(p.attendu)) << p.operation;

    // A row gone since it was read: none to read again.
    ASSERT_EQ(ligne(req, SQL_PREMIER), s("1 changé"));
    ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM CLIENT01 WHERE CLE = 1"), true, false, false), 0);
    EXPECT_EQ(LIB_LireSQL(req, SQL_COURANT), 9);
    LIB_FermerSQL(req);
}

TEST_P(MemesComportements, FieldDescriptionKeysOfARequest)
{
    xLIB_InitMasquesNommes();
    for (const char* ligne : kDescriptions)
        ASSERT_EQ(LIB_ExecSQL(s(ligne), true, false, false), 0) << ligne;
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT CLE, NOM, SOLDE FROM CLIENT01 ORDER BY CLE")), 0);
    const MasqueNomme telephone = LIB_Masque(s("TELEPHONE"));
    const struct {
        const char* champ;
        const char* cle;
        QString attendu;
    } cas[] = {
        // A field with its description row.
        {"NOM", "DESCRIPTION", s("Nom")},
        {"NOM", "desclongue", s("Nom du client")},
        {"NOM", "MASQUE", s(">AAAA")},
        {"NOM", "MASQUEAFF", s(">AAAA")},
        // A named mask: the mask and its display form.
        {"SOLDE", "DESCRIPTION", s("Solde")},
        {"SOLDE", "MASQUE", telephone.Masque},
        {"SOLDE", "MASQUEAFF", telephone.FormatEspace},
        // No row: the field's own name, no description or mask.
        {"CLE", "DESCRIPTION", s("CLE")},
        {"CLE", "DESCLONGUE", QString()},
        {"CLE", "MASQUE", QString()},
        {"CLE", "MASQUEAFF", QString()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LIB_InfoReq(req, s(c.cle), s(c.champ)).toString(), c.attendu) << c.champ << ' ' << c.cle;
    // By number too.
    EXPECT_EQ(LIB_InfoReq(req, s("DESCRIPTION"), 1).toString(), s("Nom"));
    LIB_FermerSQL(req);
}

TEST_P(MemesComportements, ColumnsSelectedWithTheirTableAreNamedAndFoundAsWritten)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT CLIENT01.NOM, CLE FROM CLIENT01 ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_InfoReq(req, s("NOM"), 0).toString(), s("CLIENT01.NOM"));
    EXPECT_EQ(LIB_InfoReq(req, s("NOM"), 1).toString(), s("CLE"));
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    for (const char* nom : {"client01.nom", "CLIENT01.NOM", "NOM"})
        EXPECT_EQ(LIB_Champ(req, s(nom)), s("un        ")) << nom;
    EXPECT_EQ(LIB_Champ(req, s("client01.cle")).trimmed(), s("1"));
    LIB_FermerSQL(req);
}

TEST_P(MemesComportements, ALiteralColumnIsAsLongAsItsText)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT 'abc', CLE FROM CLIENT01 ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_InfoReq(req, s("LONGUEUR"), 0).toInt(), 3);
    EXPECT_EQ(LIB_InfoReq(req, s("LONGAFFICHE"), 0).toInt(), 3);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, 0), s("abc"));
    LIB_FermerSQL(req);
}

TEST_P(MemesComportements, ACharacterValueHoldingANulEndsTheProgramOnBothEngines)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE"), true, SQL_ECRITURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    // Accepted when asked for: the field takes it.
    LIB_InitChamp(req, s("NOM"), QString(s("a")) + QChar(u'\0'), true);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_THROW(LIB_InitChamp(req, s("NOM"), QString(s("a")) + QChar(u'\0')), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / LIB_InitChamp() : Chr(0)"));
    boites.clear();
}

TEST_P(MemesComportements, TextsReadStayAsReadWhenTheNextRowsAreRead)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    std::vector<QStringList> gardes;   // the texts as given, by number and by name
    for (int16_t operation = SQL_PREMIER; LIB_LireSQL(req, operation) == 0; operation = SQL_SUIVANT) {
        gardes.push_back({LIB_Champ(req, 0), LIB_Champ(req, s("NOM")), LIB_Champ(req, 2)});
        EXPECT_EQ(LIB_Champ(req, 0), gardes.back()[0]);
    }
    LIB_FermerSQL(req);
    // The amount as a number: each engine writes its decimals in its own form.
    QStringList lus;
    for (const QStringList& g : gardes)
        lus.append(g[0] + u' ' + g[1].trimmed() + u' ' + QString::number(g[2].toDouble()));
    EXPECT_EQ(lus, (QStringList{s("1 un 1.5"), s("2 deux 2.5"), s("3 trois 3.5")}));
}

// A text field reads as its row holds it, filled out to its length (a Null one all spaces),
// and as the program set it while its change is pending.
TEST_P(MemesComportements, ATextFieldReadsAsTheRowOrThePendingChangeHoldsIt)
{
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 VALUES (4, 'é€ Œÿ', 4.5)"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 (CLE, SOLDE) VALUES (5, 5.5)"), true, false, false), 0);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 WHERE CLE >= 3 ORDER BY CLE"), true, SQL_ECRITURE), 0);
    QStringList lus;
    for (int16_t operation = SQL_PREMIER; LIB_LireSQL(req, operation) == 0; operation = SQL_SUIVANT)
        lus << LIB_Champ(req, s("NOM")) + u'|' + LIB_ChampAff(req, 1);
    EXPECT_EQ(lus, (QStringList{s("trois     |trois     "), s("é€ Œÿ     |é€ Œÿ     "), s("          |          ")}));
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    LIB_InitChamp(req, s("NOM"), s("changé"));
    EXPECT_EQ(LIB_Champ(req, s("NOM")).trimmed(), s("changé"));
    ASSERT_EQ(LIB_ModifierSQL(req, s("CLIENT01"), true), 0);
    EXPECT_EQ(LIB_Champ(req, s("NOM")).trimmed(), s("changé"));
    EXPECT_EQ(ligne(req, SQL_SUIVANT), s("4 é€ Œÿ"));
    LIB_FermerSQL(req);
    EXPECT_EQ(lu(3, "NOM"), s("changé"));
}

// An amount written with two decimals: each engine reads it in its own text form, which
// gives the same number and the same display form.
TEST_P(MemesComportements, AnAmountReadsAsTheSameNumberAndDisplaysAlike)
{
    valeursRegionales(s("."), s(","));
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 VALUES (4, 'quatre', 800.00)"), true, false, false), 0);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 WHERE CLE = 4 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, s("SOLDE")), serveur ? s("800") : s("800.00"));
    EXPECT_EQ(LIB_CDbl(LIB_Champ(req, s("SOLDE"))), 800.0);
    EXPECT_EQ(LIB_ChampAff(req, s("SOLDE")), s("800.00"));
}

// A value that a number column cannot take is refused by the substitution on both engines,
// reported with its list, and answered by the next read; a readable one reads its row.
TEST_P(MemesComportements, ASubstitutedValueANumberColumnCannotTakeIsRefused)
{
    struct Cas {
        const char* requete;
        const char* valeur;
        const char* cle;   // the key read, nullptr when refused
    };
    const Cas cas[] = {
        {"SELECT * FROM CLIENT01 WHERE CLE = @v ORDER BY CLE", "aaaaa", nullptr},
        {"SELECT * FROM CLIENT01 WHERE CLE = @v ORDER BY CLE", "2x", nullptr},
        {"SELECT * FROM CLIENT01 WHERE CLE = @v ORDER BY CLE", "2", "2"},
        {"SELECT * FROM CLIENT01 WHERE CLE = @v ORDER BY CLE", " 3 ", "3"},
        {"SELECT * FROM CLIENT01 WHERE SOLDE = @v ORDER BY CLE", "1,5", nullptr},
        {"SELECT * FROM CLIENT01 WHERE SOLDE = @v ORDER BY CLE", "1.5", "1"},
        {"SELECT * FROM CLIENT01 WHERE NOM = @v ORDER BY CLE", "deux", "2"},
    };
    for (const Cas& c : cas) {
        boites.clear();
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, s(c.requete), true, SQL_LECTURE), 0) << c.valeur;
        EXPECT_EQ(LIB_SubstSQL(req, 1, s("v") + QChar(0), s(c.valeur) + QChar(0)), 0) << c.valeur;
        const int16_t statut = LIB_LireSQL(req, SQL_PREMIER);
        if (c.cle) {
            EXPECT_EQ(statut, 0) << c.valeur << textes().join(u'\n').toStdString();
            EXPECT_EQ(LIB_Champ(req, s("CLE")), s(c.cle)) << c.valeur;
            EXPECT_TRUE(boites.calls().isEmpty()) << c.valeur << textes().join(u'\n').toStdString();
        } else {
            EXPECT_NE(statut, 0) << c.valeur;
            EXPECT_NE(statut, 9) << c.valeur;
            EXPECT_EQ(xLIB_Req(req).DernierStatut, statut) << c.valeur;
            ASSERT_EQ(boites.calls().size(), 1) << c.valeur;
            EXPECT_TRUE(textes().join(u'\n').contains(s("Valeur=") + s(c.valeur) + u'~')) << textes().join(u'\n').toStdString();
        }
        LIB_FermerSQL(req);
    }
    boites.clear();
}

// A table dropped and made again inside one transaction: the new one once committed; the old
// one, rows and all, after a rollback.
TEST_P(MemesComportements, ATableDroppedAndMadeAgainInOneTransaction)
{
    const TableTest nouvelle{s("CLIENT01"), s("CLE INTEGER(2), VILLE CHARACTER(10)"), {s("CLE")}, {}};
    const QString creation = serveur ? creationServeur(nouvelle) : creationPervasive(nouvelle);
    for (const char* fin : {TRS_ANNULER, TRS_ECRIRE}) {
        SCOPED_TRACE(fin);
        QString debut = s(TRS_DEBUT), finir = s(fin);
        ASSERT_EQ(LIB_TransactionBD(debut), 0);
        ASSERT_EQ(LIB_ExecSQL(s("DROP TABLE CLIENT01"), true, false, false), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(LIB_ExecSQL(creation, true, false, false), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 (CLE, VILLE) VALUES (7, 'Laval')"), true, false, false), 0)
            << textes().join(u'\n').toStdString();
        ASSERT_EQ(LIB_TransactionBD(finir), 0);
        if (QLatin1String(fin) == QLatin1String(TRS_ANNULER)) {
            EXPECT_EQ(lu(2, "NOM"), s("deux"));
        } else {
            QStringList t(1);
            EXPECT_EQ(LIB_LireEnrSQL(s("SELECT VILLE FROM CLIENT01 WHERE CLE = 7 ORDER BY CLE"), t, SQL_PREMIER), 0);
            EXPECT_EQ(t[0].trimmed(), s("Laval"));
        }
    }
}

// A delete whose values are bound: a value holding quotes, "@" or SQL deletes only its own
// row, and nothing of it is read as part of the statement.
TEST_P(MemesComportements, ADeleteWithBoundValuesTakesThemAsValues)
{
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 (CLE, NOM, SOLDE) VALUES (4, 'l''@un', 0)"), true, false, false), 0);
    const ParametresSQL injection{{s("NOM"), s("x' OR '1' = '1")}, {s("CLE"), s("1")}};
    EXPECT_EQ(xLIB_SupprimerEnrParametres(s("CLIENT01"), s("NOM = @NOM AND CLE = @CLE"), injection, true), 0);
    EXPECT_EQ(lu(1, "NOM"), s("un"));
    EXPECT_EQ(xLIB_SupprimerEnrParametres(s("CLIENT01"), s("NOM = @NOM AND CLE = @CLE"),
                                          {{s("NOM"), s("l'@un")}, {s("CLE"), s("4")}}, true),
              0);
    QStringList t(1);
    EXPECT_EQ(LIB_LireEnrSQL(s("SELECT COUNT(*) FROM CLIENT01"), t, SQL_PREMIER), 0);
    EXPECT_EQ(t[0].trimmed(), s("3"));
    EXPECT_EQ(lu(4, "NOM"), QString());
}

// A table and its indexes defined as a program lays them out, tabs and line breaks between the
// words and the engine's words in any case: the same table on both engines, its key unique.
TEST_P(MemesComportements, ATableDefinedOverSeveralLinesIsTheSameTable)
{
    const char* const instructions[] = {
        "CREATE\tTABLE LIBTMP09 USING 'LIBTMP09.MKD' (\r\n\tCLE\tINTEGER(4),\r\n\tNOM\tCHARACTER(10),\r\n\tACTIF\tLOGICAL(1)\r\n)",
        "CREATE\r\nUNIQUE INDEX LIBTMP09_P ON LIBTMP09 (CLE)",
        "CREATE INDEX LIBTMP09_X1 ON LIBTMP09 (NOM\tMOD,\tCLE)\t'MINACCEN.ALT'",
        "create\nindex LIBTMP09_X2 on LIBTMP09 (NOM mod)\n'minaccen.alt'",
    };
    for (const char* sql : instructions)
        ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql << textes().join(u'\n').toStdString();
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO LIBTMP09 (CLE, NOM, ACTIF) VALUES (1, 'un', 1)"), true, false, false), 0);
    EXPECT_NE(LIB_ExecSQL(s("INSERT INTO LIBTMP09 (CLE, NOM, ACTIF) VALUES (1, 'autre', 0)"), false, false, false), 0);
    QStringList t(2);
    EXPECT_EQ(LIB_LireEnrSQL(s("SELECT NOM, ACTIF FROM LIBTMP09 WHERE CLE = 1 ORDER BY CLE"), t, SQL_PREMIER), 0);
    EXPECT_EQ(t[0].trimmed(), s("un"));
    boites.clear();
}

// A program's own CREATE TABLE builds the same columns on both engines whatever its spelling of
// a type's size: blanks in the brackets, tabs, line breaks, lower case.
TEST_P(MemesComportements, AProgramsOwnTableHasTheSameColumnsWhateverTheSpellingOfItsTypes)
{
    const char* const colonnes[] = {
        "CLE INTEGER(4), B DECIMAL(6,2)",
        "CLE INTEGER (4), B DECIMAL (6,2)",
        "CLE integer ( 4 ), B decimal ( 6 , 2 )",
        "CLE\tINTEGER\t(4),\r\n\tB\tDECIMAL (6, 2)\r\n",
    };
    valeursRegionales(s("."), s(","));
    int n = 0;
    for (const char* c : colonnes) {
        SCOPED_TRACE(c);
        const QString table = s("DECIM%1").arg(++n, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE %1 USING '%1.MKD' (%2)").arg(table, s(c)), true, false, false), 0)
            << textes().join(u'\n').toStdString();
        // Eleven digits fit a 6-byte decimal; more than four bytes' worth of key.
        EXPECT_EQ(LIB_ExecSQL(s("INSERT INTO %1 VALUES (100000, 123456789.12)").arg(table), true, false, false), 0)
            << textes().join(u'\n').toStdString();
        QStringList t(2);
        EXPECT_EQ(LIB_LireEnrSQL(s("SELECT CLE, B FROM %1 ORDER BY CLE").arg(table), t, SQL_PREMIER), 0);
        EXPECT_EQ(t[0].trimmed(), s("100000"));
        EXPECT_EQ(LIB_CDbl(t[1]), 123456789.12);
    }
}

TEST_P(MemesComportements, ACallersConditionWithAnOrStaysInsideTheListsFamilyAndLanguage)
{
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'FR', 'Fra', 'France'), "
                            "('FRA', 'PAYS', 'CA', 'Can', 'Canada'), ('FRA', 'DEVISE', 'AU', 'Aus', 'Dollar australien'), "
                            "('ENG', 'PAYS', 'US', 'USA', 'United States')"),
                          true, false, false),
              0);
    rt::Form form{s("frmTest")};
    struct Cas {
        const char* where;
        const char* valeurs;
    };
    const Cas cas[] = {
        {"VALEUR = 'FR' OR VALEUR = 'AU'", "FR@"},
        {"VALEUR = 'FR' OR VALEUR = 'US'", "FR@"},                 // another language's code
        {"VALEUR = 'CA' OR VALEUR = 'AU' -- pays voisins", "CA@"},  // a comment at its end takes nothing in
        {"VALEUR <> 'FR'", "CA@"},
    };
    for (const Cas& c : cas) {
        auto* combo = form.add<rt::ComboBox>(s("cbo") + QString::number(form.controls().size()));
        combo->setStyle(rt::vbComboDropdownList);
        combo->setTag(s("[TABLE=VORTAB01,PAYS,DC,2][WHERE=") + s(c.where) + u']');
        xLIB_InitCtrl(combo);
        EXPECT_EQ(LIB_LireTag(combo->tag(), s("VALEUR")), s(c.valeurs)) << c.where;
    }
}
