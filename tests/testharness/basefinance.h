// A small finance database on the embedded engine for the in-house scripts: invoices
// (QWDFAC01), their items (QWDFAC02) and receipts (QWDFAC04), clients (QWDCLI01), addresses
// (VORADR01, VORADR02) and budget items (QWCPOS01). Each test inserts the rows it needs,
// then opens the database as the scripts do; report files go to a folder of the test's own.
#pragma once

#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "support/database/moteur.h"
#include "testharness/finance/cadre.h"

#include <QDir>
#include <memory>

class BaseFinanceTest : public MoteurReel {
protected:
    QTemporaryDir rapports;
    QString dossierFinance;
    std::unique_ptr<vora::finance::BaseFinance> base;
    QStringList etats;   // the texts of the status line

    // A client row: number, name, active, NIC.
    static QString client(int no, const QString& nom, bool actif, int nic = 0)
    {
        return QStringLiteral("INSERT INTO QWDCLI01 VALUES (%1, '%2', %3, %4)").arg(no).arg(nom).arg(actif ? 1 : 0).arg(nic);
    }
    // An invoice row; dates "mm/dd/yyyy", "00/00/0000" for none.
    static QString facture(int no, int client, const QString& dateFact, const QString& dateVerse,
                           const QString& dateAnnulee, const QString& montant, int anneeFin, bool recurrent,
                           const QString& reference = QString())
    {
        return QStringLiteral("INSERT INTO QWDFAC01 VALUES (%1, %2, '%3', '%4', '%5', %6, %7, %8, '%9')")
            .arg(no)
            .arg(client)
            .arg(dateFact, dateVerse, dateAnnulee, montant)
            .arg(anneeFin)
            .arg(recurrent ? 1 : 0)
            .arg(reference);
    }
    // An item row.
    static QString item(int facture, int no, const QString& code, const QString& montant, const QString& description)
    {
        return QStringLiteral("INSERT INTO QWDFAC02 VALUES (%1, %2, '%3', %4, '%5')")
            .arg(facture)
            .arg(no)
            .arg(code, montant, description);
    }

    // Makes the database with the tables and the rows given, and opens it as the scripts do.
    void ouvrirFinance(const QStringList& lignes)
    {
        QStringList sql{
            QStringLiteral("CREATE TABLE QWDFAC01 USING 'QWDFAC01.MKD' (NOFACTCR INTEGER(4), NOCLIENT INTEGER(4), "
                           "DATEFACT DATE, DATEVERSE DATE, DATEANNULEE DATE, MNTSOUSTOT DECIMAL(10,2), "
                           "ANNEEFIN INTEGER(2), RECURRENT LOGICAL(1), REFERENCE1 CHARACTER(10)) "
                           "WITH INDEX (NOFACTCR UNIQUE)"),
            QStringLiteral("CREATE INDEX QWDFAC01_A5 ON QWDFAC01 (DATEFACT, NOFACTCR)"),
            QStringLiteral("CREATE TABLE QWDFAC02 USING 'QWDFAC02.MKD' (NOFACTCR INTEGER(4), NOITEMFACTCR INTEGER(2), "
                           "CODEITEM CHARACTER(14), MNTSOUSTOT DECIMAL(10,2), DESCITEM NOTE(400)) "
                           "WITH INDEX (NOFACTCR UNIQUE SEG, NOITEMFACTCR UNIQUE)"),
            QStringLiteral("CREATE TABLE QWDFAC04 USING 'QWDFAC04.MKD' (NOFACTCR INTEGER(4), NOITEMFACTCR INTEGER(2), "
                           "NOENCAIS INTEGER(2), MNTENCAISVERSE DECIMAL(10,2)) "
                           "WITH INDEX (NOFACTCR UNIQUE SEG, NOITEMFACTCR UNIQUE SEG, NOENCAIS UNIQUE)"),
            QStringLiteral("CREATE TABLE QWDCLI01 USING 'QWDCLI01.MKD' (NOCLIENT INTEGER(4), NOMCLIENT CHARACTER(20), "
                           "ACTIF LOGICAL(1), NIC INTEGER(4)) WITH INDEX (NOCLIENT UNIQUE)"),
            QStringLiteral("CREATE TABLE VORADR02 USING 'VORADR02.MKD' (LOGICIEL CHARACTER(3), TYPENIC CHARACTER(3), "
                           "TYPEADR CHARACTER(3), NIC INTEGER(4), NOADR INTEGER(4)) "
                           "WITH INDEX (LOGICIEL UNIQUE SEG, TYPENIC UNIQUE SEG, TYPEADR UNIQUE SEG, NIC UNIQUE)"),
            QStringLiteral("CREATE TABLE VORADR01 USING 'VORADR01.MKD' (NOADR INTEGER(4), VILLE CHARACTER(12), "
                           "TEL1 CHARACTER(10)) WITH INDEX (NOADR UNIQUE)"),
            QStringLiteral("CREATE TABLE QWCPOS01 USING 'QWCPOS01.MKD' (ANNEEFIN INTEGER(2), POSTEBUD CHARACTER(6), "
                           "ACTIF LOGICAL(1), DESCRIPTION CHARACTER(20), CATEGPOSTEBUD CHARACTER(3)) "
                           "WITH INDEX (ANNEEFIN UNIQUE SEG, POSTEBUD UNIQUE)"),
        };
        dossierFinance = creerBase(QStringLiteral("FINANCE"), sql + lignes);
        ouvrir();
    }

    // Opens the finance database again (after a script closed it, or to read it back).
    void ouvrir()
    {
        base.reset();
        base = std::make_unique<vora::finance::BaseFinance>(dossierFinance);
        ASSERT_TRUE(base->ouverte()) << textes().join(u'\n').toStdString();
    }

    void SetUp() override
    {
        MoteurReel::SetUp();
        ASSERT_TRUE(rapports.isValid());
        vora::finance::definirAfficheurEtat([this](const QString& t) { etats << t; });
    }

    void TearDown() override
    {
        base.reset();
        MoteurReel::TearDown();
    }

    // The rows of a statement as "<field>|<field>..." texts (the fields named, else all of
    // them, each trimmed), read on the current database.
    static QStringList lire(const QString& sql, const QStringList& noms = {})
    {
        QStringList resultat;
        int16_t req = -1;
        if (vora::LIB_OuvrirSQL(req, sql, true, vora::SQL_LECTURE) != 0)
            return {QStringLiteral("(non ouverte)")};
        const int n = vora::LIB_InfoReq(req, QStringLiteral("NBCHAMPS")).toInt();
        for (int16_t s = vora::LIB_LireSQL(req, vora::SQL_PREMIER); s == 0; s = vora::LIB_LireSQL(req, vora::SQL_SUIVANT)) {
            QStringList champs;
            for (int i = 0; i < n && noms.isEmpty(); ++i)
                champs << vora::LIB_Champ(req, i).trimmed();
            for (const QString& nom : noms)
                champs << vora::LIB_Champ(req, nom).trimmed();
            resultat << champs.join(u'|');
        }
        vora::LIB_FermerSQL(req);
        return resultat;
    }
};
