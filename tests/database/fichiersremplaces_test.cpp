// The database's files restored while a program has it open (each file of the embedded engine's
// folder replaced by a copy of itself, as a file sync, rsync without --inplace or a restore
// does; the server keeps its files itself): what the program writes afterwards, a table made and
// rows, reaches a program that opens the database afterwards, on both engines; a transaction
// that wrote before the files were restored is refused at its commit on the embedded engine,
// never reported done while its rows went with the old files.
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "xql/status.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

const TableTest kClients{s("CLIENT01"), s("CLE INTEGER(2), NOM CHARACTER(10)"), {s("CLE")},
                         {s("(1, 'un')"), s("(2, 'deux')")}};

} // namespace

class FichiersRemplaces : public DeuxMoteurs {
protected:
    QString emplacement;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        emplacement = creer(s("BASE"), {kClients});
        ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        // The program has read its table.
        ASSERT_EQ(nom(2), s("deux"));
        boites.clear();
    }

    // The files of the folder named (all when none is) replaced by a copy (cp F x && mv x F).
    void restaurer(const QStringList& noms = {}) const
    {
        if (serveur)
            return;
        const QDir dossier(emplacement);
        const QStringList fichiers = noms.isEmpty() ? dossier.entryList(QDir::Files) : noms;
        ASSERT_TRUE(fichiers.contains(s("FILE.DDF")));
        for (const QString& f : fichiers) {
            const QString chemin = dossier.filePath(f), copie = chemin + s(".copie");
            ASSERT_TRUE(QFile::copy(chemin, copie)) << f.toStdString();
            ASSERT_EQ(std::rename(QFile::encodeName(copie).constData(), QFile::encodeName(chemin).constData()), 0);
        }
    }

    static int16_t executer(const char* sql) { return LIB_ExecSQL(s(sql), true, false, false); }

    // The name of the row of CLIENT01 (or of another table) as the current database reads it.
    static QString nom(int cle, const char* table = "CLIENT01")
    {
        QStringList n(1);
        const int16_t statut = LIB_LireEnrSQL(s("SELECT NOM FROM %1 WHERE CLE = %2 ORDER BY CLE").arg(s(table)).arg(cle), n,
                                              SQL_PREMIER);
        return statut == 0 ? n[0].trimmed() : s("statut ") + QString::number(statut);
    }

    // The same, read by a program that opens the database now.
    QString nomVuParUnAutre(int cle, const char* table = "CLIENT01")
    {
        QString autre = s("AUTRE"), base = s("BASE");
        EXPECT_EQ(ouvrirBase(autre, emplacement), 0) << textes().join(u'\n').toStdString();
        const QString lu = nom(cle, table);
        LIB_FermerBD(autre);
        LIB_SelectBD(base);
        return lu;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, FichiersRemplaces, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(FichiersRemplaces, WhatTheProgramWritesAfterARestoreReachesAProgramOpeningAfterwards)
{
    restaurer();
    ASSERT_EQ(executer("CREATE TABLE CLIENT02 USING 'CLIENT02.MKD' (CLE INTEGER(2), NOM CHARACTER(10))"), 0);
    ASSERT_EQ(executer("INSERT INTO CLIENT02 VALUES (7, 'sept')"), 0);
    ASSERT_EQ(executer("INSERT INTO CLIENT01 VALUES (3, 'trois')"), 0);
    ASSERT_EQ(executer("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), 0);
    EXPECT_EQ(nomVuParUnAutre(7, "CLIENT02"), s("sept"));
    EXPECT_EQ(nomVuParUnAutre(3), s("trois"));
    EXPECT_EQ(nomVuParUnAutre(1), s("UN"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(FichiersRemplaces, ATransactionAcrossARestoreIsNeverReportedDoneWhileItsChangesAreLost)
{
    QString debut = s(TRS_DEBUT), ecrire = s(TRS_ECRIRE);
    ASSERT_EQ(LIB_TransactionBD(debut), 0);
    ASSERT_EQ(executer("CREATE TABLE CLIENT02 USING 'CLIENT02.MKD' (CLE INTEGER(2), NOM CHARACTER(10))"), 0);
    // The dictionary restored alone (a sync copies what changed).
    restaurer({s("FILE.DDF")});
    ASSERT_EQ(executer("INSERT INTO CLIENT01 VALUES (3, 'trois')"), 0);
    if (serveur) {
        // The server's files are its own: the transaction commits.
        EXPECT_EQ(LIB_TransactionBD(ecrire), 0);
        EXPECT_EQ(nomVuParUnAutre(3), s("trois"));
        EXPECT_EQ(nomVuParUnAutre(1, "CLIENT02"), s("statut 9"));
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        return;
    }
    // The commit's failure is reported, as any failed commit's, and the program ends.
    EXPECT_THROW(LIB_TransactionBD(ecrire), rt::ProgramEnded);
    ASSERT_FALSE(textes().isEmpty());
    EXPECT_TRUE(textes().first().startsWith(s("Statut = 12"))) << textes().first().toStdString();
    // A program that logs in afterwards finds none of it: no table, row 3 free.
    ASSERT_EQ(xql::XQLLogin(QString(), QString(), emplacement, emplacement, QString(), 0), 0);
    EXPECT_EQ(MoteurReel::executer(s("SELECT * FROM CLIENT02")), xql::kTableNotFound);
    EXPECT_EQ(MoteurReel::executer(s("INSERT INTO CLIENT01 VALUES (3, 'trois')")), 0);
}
