// Conversion lists and model validation on both engines: the tables processed in order with
// their journal lines, the call-back probed and obeyed, the first failure returned, and the
// validation's first difference per table; the journals compared line by line, byte for byte.
#include "basereconstruction.h"
#include "core/masques.h"
#include "database/moteur.h"
#include "dictionary/journalresultat.h"
#include "dictionary/validation.h"
#include "runtime/clock.h"
#include "support/processes/fourche.h"
#include "winapi/codepage.h"

#include <QFile>

using gestionbdtest::s;
using basereconstruction::kEchecTransfert;

namespace {

// A caller that records its calls and answers `reponse`.
class Appelant : public AppelsGestionBD {
public:
    explicit Appelant(int16_t r) : reponse(r) {}
    std::optional<int16_t> PG_frmLIBGestionBD(QString& NomTable, const QString& NomTableTempo, rt::Label* AfficheInfo) override
    {
        appels << NomTable + u'/' + NomTableTempo + (AfficheInfo ? s("/lblInfo") : QString());
        // The rows stand counted in RECTABLE when the table is asked about.
        if (NomTable != s("TEST"))
            lignesTempo << vora::LIB_CompterSQL(NomTableTempo, QString());
        return reponse;
    }
    int16_t reponse;
    QStringList appels;
    QList<int32_t> lignesTempo;
};

// A form that offers no call-back.
class SansRappel : public rt::Form, public AppelsGestionBD {
public:
    SansRappel() : rt::Form(s("frmAppelant")) {}
};

} // namespace

class ConversionBD : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        journal_ = racine.filePath(s("Conversion.Txt"));
    }

    // The journal's lines (of the one at `chemin`); every line, the last one too, ends with CR LF.
    QStringList journal() const { return journal(journal_); }
    static QStringList journal(const QString& chemin)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return {s("no journal")};
        const QByteArray octets = f.readAll();
        EXPECT_TRUE(octets.endsWith("\r\n"));
        QStringList l = winapi::fromWindows1252(octets).split(s("\r\n"));
        l.removeLast();
        return l;
    }

    QString journal_;
    const QDateTime instant_{QDate(2026, 12, 14), QTime(9, 5)};
};

INSTANTIATE_TEST_SUITE_P(Moteurs, ConversionBD, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(ConversionBD, CreatesRebuildsAndDropsInOrderWithItsJournal)
{
    rt::FakeClockScope horloge{instant_};
    const QString date = LIB_DateToTexte();
    EXPECT_EQ(f().Conversion(s("DICNEW01"), s(" DICREB01 ,DICVID01"), s("DICOLD01"), journal_, nullptr, true), 0)
        << journal().join(u'\n').toStdString() << textes().join(u'\n').toStdString();

    // An operation that ends within its second counts one; its 12-character text keeps only
    // blanks in the 9 of the column.
    const QStringList attendu = {
        s("Début de la conversion : ") + date,
        s("Base de données : ") + emplacement_,
        s("DIC 1.2 révision 3"),
        QString(),
        s("Table           Opération       Délai     Résultat"),
        s("--------------- --------------- --------- ----------------------------------------"),
        QString(),
        s("DICNEW01        Créer                     Succès"),
        s("DICREB01        Reconstruire              Succès :        3 ") + EntLib(2341),
        s("DICVID01        Reconstruire              Succès :        0 ") + EntLib(2341),
        s("DICOLD01        Supprimer                 Succès"),
        QString(),
        s("Fin de la conversion : ") + date,
    };
    EXPECT_EQ(journal(), attendu);
    QFile f(journal_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Op\xE9ration")) << "the journal is in the ANSI code page";

    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICNEW01"), s("MONTANT")));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("DICOLD01"), info));
    EXPECT_EQ(gestionbdtest::affiche(this->f().lblPourcent), s("100%"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(ConversionBD, EmptyListsGiveTheJournalsHeadAndFootOnly)
{
    EXPECT_EQ(f().Conversion(QString(), QString(), QString(), journal_, nullptr, true), 0);
    const QStringList l = journal();
    ASSERT_EQ(l.size(), 9);
    EXPECT_TRUE(l[6].isEmpty());
    EXPECT_TRUE(l[7].isEmpty());
    EXPECT_TRUE(l[8].startsWith(s("Fin de la conversion : ")));
}

// Another program's job writes the journal while this one runs (stopped in the middle of its
// journal): this job writes its own beside it under the next free name, whole, and tells which;
// the other's stays whole too. Once no job holds it, the journal's own name is taken again.
TEST_P(ConversionBD, TwoJobsAtOnceEachKeepTheirJournalWhole)
{
    test::Tube ouvert, suite;
    test::Fourche autre([&] {
        JournalResultat j;
        if (!j.ouvrir(journal_) || !j.ecrire(s("Début de l'autre travail")))
            return 1;
        ouvert.envoyer();
        suite.attendre();
        return j.ecrire(s("Fin de l'autre travail")) ? 0 : 2;
    });
    ASSERT_TRUE(autre.ok());
    ASSERT_EQ(ouvert.attendre(), 'g');
    EXPECT_EQ(f().Conversion(QString(), QString(), QString(), journal_, nullptr, true), 0);
    const QString aCote = racine.filePath(s("Conversion (2).Txt"));
    EXPECT_EQ(f().JournalEcrit(), aCote);
    suite.envoyer();
    EXPECT_EQ(autre.attendreFin(), 0);
    EXPECT_EQ(journal(), (QStringList{s("Début de l'autre travail"), s("Fin de l'autre travail")}));
    const QStringList sien = journal(aCote);
    ASSERT_EQ(sien.size(), 9);
    EXPECT_TRUE(sien.first().startsWith(s("Début de la conversion : ")));
    EXPECT_TRUE(sien.last().startsWith(s("Fin de la conversion : ")));

    f().ValiderModelDeDonnee(s("DICREB01"), journal_);
    EXPECT_EQ(f().JournalEcrit(), journal_);
    EXPECT_TRUE(journal().first().startsWith(s("Début de la validation"))) << journal().join(u'\n').toStdString();
    EXPECT_EQ(journal(aCote), sien);
}

TEST_P(ConversionBD, TheCallBackIsProbedThenAskedForEachRebuiltTable)
{
    Appelant approuve(0);
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01,DICVID01"), QString(), QString(), &approuve, true), 0);
    // The empty table is created again: nothing to approve.
    EXPECT_EQ(approuve.appels, (QStringList{s("TEST/TEST/lblInfo"), s("DICREB01/RECTABLE/lblInfo")}));
    EXPECT_EQ(approuve.lignesTempo, QList<int32_t>{3});
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));

    // The single-table rebuild never asks.
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0);
    EXPECT_EQ(approuve.appels.size(), 2);
}

TEST_P(ConversionBD, ARefusalStopsTheRunAndLeavesTheTable)
{
    Appelant refuse(1);
    EXPECT_EQ(f().Conversion(QString(), s("DICVID01,DICREB01,DICIDX01"), QString(), journal_, &refuse, true), -7);
    attendreIntacte();
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    // DICIDX01 comes after the failure: not processed, no line.
    const QStringList l = journal();
    ASSERT_EQ(l.size(), 11);
    EXPECT_TRUE(l[7].startsWith(s("DICVID01        Reconstruire")));
    EXPECT_EQ(l[8], s("DICREB01        Reconstruire              ") + kEchecTransfert);
    EXPECT_TRUE(l[9].isEmpty());
    EXPECT_EQ(refuse.appels.size(), 2);
}

TEST_P(ConversionBD, WithoutStoppingTheRunReturnsItsFirstFailure)
{
    EXPECT_EQ(f().Conversion(s("DICABS01"), s("DICVID01"), QString(), journal_, nullptr, false), -4);
    const QStringList l = journal();
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[7], s("DICABS01        Créer                     Erreur, Table non défini dans la MRD"));
    EXPECT_TRUE(l[8].startsWith(s("DICVID01        Reconstruire              Succès :")));
    EXPECT_EQ(f().StatutCourant(), 0) << "the last table's status stays the form's";
}

TEST_P(ConversionBD, RefusedBeforeAnyWork)
{
    SansRappel muet;
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01"), QString(), journal_, &muet, true), -1);
    EXPECT_EQ(textes(), QStringList{s("frmLIBGestionBaseDeDonnee.Conversion : invalide 'CALLBACK'\r\n\r\n"
                                      "frmAppelant.PG_frmLIBGestionBD ( )")});
    EXPECT_FALSE(QFile::exists(journal_));
    attendreIntacte();

    boites.clear();
    const QString ailleurs = racine.filePath(s("absent/Conversion.Txt"));
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01"), QString(), ailleurs, nullptr, true), -1);
    EXPECT_EQ(textes(), QStringList{s("frmLIBGestionBaseDeDonnee.Conversion : Fichier du journal de résultat invalide"
                                      "\r\n\r\n[")
                                    + ailleurs + u']'});
    attendreIntacte();
}

TEST_P(ConversionBD, ValidationJournalsTheFirstDifferenceOfEachTable)
{
    rt::FakeClockScope horloge{instant_};
    const QString date = LIB_DateToTexte();
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICREB01, DICIDX01,DICABS01,DICVID01,DICNOM01"), journal_), -1);
    const QStringList attendu = {
        s("Début de la validation du model de données : ") + date,
        QString(),
        s("Base de données : ") + emplacement_,
        QString(),
        s("DIC 1.2 révision 3"),
        QString(),
        s("Table           Résultat"),
        s("--------------- ----------------------------------------"),
        s("DICREB01        Champ = NOM : Longueur du champ MRD = 20, dictionnaire = 10"),
        s("DICIDX01        Ok"),
        s("DICABS01        Erreur, Table non défini dans la MRD"),
        s("DICVID01        Nb champs dictionnaire : 1, nb. champs MRD : 2"),
        s("DICNOM01        Premier champ dictionnaire : CODE, premier champ MRD : CLE"),
        QString(),
        s("Fin de la validation du model de données : ") + date,
    };
    EXPECT_EQ(journal(), attendu);
    EXPECT_EQ(gestionbdtest::affiche(f().lblOperation), EntLib(2927));
    EXPECT_EQ(gestionbdtest::affiche(f().lblPourcent), s("100%"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(ConversionBD, ATableTheUpkeepMadeIsValidWhateverItsTypesBecameOnTheEngine)
{
    // On the server every INTEGER is an int, a LOGICAL a boolean, an LVAR a text without
    // length, a DECIMAL twice its digits and a TIME a float: the table still is what the
    // model says.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', 'DICTYP01', '0001', '0002', '0003', "
                            "'CREATE TABLE DICTYP01 USING ''DICTYP01.MKD'' (A INTEGER(2), B INTEGER(1), C INTEGER(4), "
                            "D CHARACTER(10), E DECIMAL(6,2), F DECIMAL(8), G LOGICAL(1), H DATE(4), K TIME(4), "
                            "I LVAR(4000)); CREATE UNIQUE INDEX DICTYP01_P ON DICTYP01 (A)')"),
                          true, false, false),
              0);
    EXPECT_EQ(f().Conversion(s("DICTYP01"), QString(), QString(), QString(), nullptr, true), 0)
        << textes().join(u'\n').toStdString();
    // Opened again, as the test program does for each button: the session knows the new index.
    f().UnloadForm();
    QString nom = s("BASE");
    LIB_FermerBD(nom);
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0);
    ASSERT_TRUE(f().LoadForm(true));
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICTYP01,DICIDX01"), journal_), 0) << journal().join(u'\n').toStdString();
    const QStringList l = journal();
    ASSERT_GE(l.size(), 10);
    EXPECT_EQ(l[8], s("DICTYP01        Ok"));
    EXPECT_EQ(l[9], s("DICIDX01        Ok"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(ConversionBD, WhereTheVersionsAreKeptIsNoUserTable)
{
    // LIB_EcrireVersionBD made it: a dictionary entry on the embedded engine, VORSYS02 on the server.
    QStringList versions;
    QStringList autres;
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, xLIB_Moteur().requeteNomsTables(), true, SQL_LECTURE), 0);
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
        const QString table = LIB_Champ(req, 0).trimmed();
        (xLIB_EntreeVersions(table) ? versions : autres) << table;
    }
    LIB_FermerSQL(req);
    EXPECT_EQ(versions, QStringList{serveur ? s("VORSYS02") : s("yLOGDIC")});
    EXPECT_TRUE(autres.contains(s("DICREB01")));
    EXPECT_TRUE(autres.contains(s("VORSYS01"))) << "the model is a table of the user's database";
    for (const char* nom : {"vorsys02", "VorSys02", " VORSYS02\t", "VORSYS02\r\n"})
        EXPECT_EQ(xLIB_EntreeVersions(s(nom)), serveur) << nom;
}

TEST_P(ConversionBD, AValidationRunsInSharedModeAndWithoutJournal)
{
    f().UnloadForm();
    ASSERT_TRUE(f().LoadForm(false));
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICIDX01"), QString()), 0);
    // DICVID01's field count alone differs: a failure. The last table's status is returned.
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICIDX01,DICVID01"), QString()), -1);
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICVID01,DICIDX01"), QString()), 0);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

struct CasColonnes {
    const char* definition;
    QList<ColonneModele> colonnes;
};

class ColonnesModele : public ::testing::TestWithParam<CasColonnes> {};

TEST_P(ColonnesModele, ComeFromTheDefinitionsColumnList)
{
    const QList<ColonneModele> c = xColonnesModele(s(GetParam().definition));
    ASSERT_EQ(c.size(), GetParam().colonnes.size());
    for (qsizetype i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].Nom, GetParam().colonnes[i].Nom);
        EXPECT_EQ(c[i].Longueur, GetParam().colonnes[i].Longueur) << c[i].Nom.toStdString();
        EXPECT_EQ(c[i].Decimales, GetParam().colonnes[i].Decimales) << c[i].Nom.toStdString();
        EXPECT_EQ(c[i].NomType, GetParam().colonnes[i].NomType) << c[i].Nom.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ColonnesModele,
    ::testing::Values(
        CasColonnes{"CREATE TABLE T USING 'T.MKD' (A CHARACTER(4), M DECIMAL(6,2), N DECIMAL(8))",
                    {{s("A"), s("CHARACTER"), s("4"), {}},
                     {s("M"), s("DECIMAL"), s("6"), s("2")},
                     {s("N"), s("DECIMAL"), s("8"), {}}}},
        CasColonnes{"CREATE TABLE T USING 'T.MKD' ( K INTEGER(4)  , D DATE, L LOGICAL(1), V LVAR(64)) WITH INDEX (K UNIQUE)",
                    {{s("K"), s("INTEGER"), s("4"), {}},
                     {s("D"), s("DATE"), s("DAT"), {}},
                     {s("L"), s("LOGICAL"), s("1"), {}},
                     {s("V"), s("LVAR"), s("64"), {}}}}));
