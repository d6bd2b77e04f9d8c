// The main test form on a database of its own on either engine: the upkeep form's stored
// model (one table of the software DIC at version 1.2.3), the lock tests' VORBAT01 and the
// waiting-queue table, with the installation settings pointing the form's buttons at it.
#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/contexte.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "database/versions.h"
#include "dictionary/frmLIBGestionBD.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "support/database/serveur.h"
#include "testharness/finance/cadre.h"
#include "testharness/frmTestLib.h"

namespace testlibtest {

inline QString s(const char* t) { return QString::fromUtf8(t); }

// The upkeep form's stored model: one table of the software DIC at version 1.2.3.
inline const QList<TableTest> kSchema = {
    {s("VORSYS01"),
     s("LOGICIEL CHARACTER(3), NOMTABLEBD CHARACTER(8), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
       "VERREVISION CHARACTER(4), REQUETE CHARACTER(250)"),
     {s("LOGICIEL"), s("NOMTABLEBD"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION")},
     {s("('DIC', 'DICNEW01', '0001', '0002', '0003', 'CREATE TABLE DICNEW01 USING ''DICNEW01.MKD'' (CODE CHARACTER(4), "
        "NOM CHARACTER(20));\r\nCREATE UNIQUE INDEX DICNEW01_P ON DICNEW01 (CODE, NOM)')")}},
    {s("VORUSA07"), s("NOSTATION INTEGER(2), LOGICIEL CHARACTER(3)"), {s("NOSTATION")}, {}},
    {s("VORBAT01"), s("CLE INTEGER(2), DESCRIPTION CHARACTER(20)"), {s("CLE")},
     {s("(1, 'premier')"), s("(2, 'second')"), s("(3, 'troisieme')")}},
    {s("VORLCK01"),
     s("LOGICIEL CHARACTER(3), NOMFILEATTENTE CHARACTER(20), NOSEQ INTEGER(4), USAGER CHARACTER(8), NOM CHARACTER(30), "
       "PRENOM CHARACTER(30), NOSTATION INTEGER(2), TACHE INTEGER(2), DATEATTENTE CHARACTER(8), HEUREATTENTE CHARACTER(6), "
       "DESCRIPTION CHARACTER(60)"),
     {s("LOGICIEL"), s("NOMFILEATTENTE"), s("NOSEQ")},
     {}},
};

} // namespace testlibtest

class FormeTestLib : public DeuxMoteurs {
protected:
    static QString s(const char* t) { return testlibtest::s(t); }
    QString emplacement;
    rt::FormShownHook avant;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        emplacement = creer(s("BASE"), testlibtest::kSchema);
        // The form opens its databases with the installation's default login.
        if (serveur)
            loginInstallation();
        reglage(s("TestLib.ListeBD"), s("/ailleurs/|") + emplacement);
        reglage(s("TestLib.FichierConversion"), racine.filePath(s("Conversion.Txt")));
        reglage(s("TestLib.Lock.") + (serveur ? s("Serveur") : s("Pervasive")), emplacement);
        reglage(s("TestLib.LockAvec.") + (serveur ? s("Serveur") : s("Pervasive")), emplacement);
        ouvrirLIB();
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        if (vora::frmLIBGestionBD* f = vora::frmLIBGestionBD::instanceExistante())
            f->UnloadForm();
        vora::frmTestLib::liberer();
        vora::finance::definirArretDeveloppeur({});
        DeuxMoteurs::TearDown();
    }

    // Version 1.2.3 of DIC recorded in the database (the upkeep form reads the model of it).
    void ouvrirLIB()
    {
        ASSERT_EQ(ouvrirBase(s("PREP"), emplacement), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(vora::LIB_EcrireVersionBD(s("DIC"), 1, 2, 3), 0);
        // The task row of another station's program (free unless a second program holds it).
        ASSERT_EQ(vora::LIB_ExecSQL(s("INSERT INTO VORUSA04 VALUES (5, 1, 'VOR', 'VORBAT', '20261214', '080000')"), true, false,
                                    false),
                  0);
        QString nom = s("PREP");
        vora::LIB_FermerBD(nom);
    }

    vora::frmTestLib& forme()
    {
        vora::frmTestLib& f = vora::frmTestLib::instance();
        f.cboCheminBD->setListIndex(1);
        boites.clear();
        return f;
    }

    static QStringList lignesDe(const QString& sql)
    {
        QStringList l;
        int16_t req = vora::REQNULL;
        if (vora::LIB_OuvrirSQL(req, sql, false, vora::SQL_LECTURE) != 0)
            return {s("non ouverte")};
        for (int16_t st = vora::LIB_LireSQL(req, vora::SQL_PREMIER); st == 0; st = vora::LIB_LireSQL(req, vora::SQL_SUIVANT))
            l << vora::LIB_Champ(req, 0).trimmed() + u'|' + vora::LIB_Champ(req, 1).trimmed();
        vora::LIB_FermerSQL(req);
        return l;
    }

    // Reads the test table back on a database opened for the check.
    QStringList lireVORBAT01()
    {
        vora::ctx().PrefixeProduit = s("VOR"); // the library's code table of the lock tests' "JRV" is not there
        EXPECT_EQ(ouvrirBase(s("LIRE"), emplacement), 0);
        const QStringList l = lignesDe(s("SELECT CLE, DESCRIPTION FROM VORBAT01 ORDER BY VORBAT01_P"));
        QString nom = s("LIRE");
        vora::LIB_FermerBD(nom);
        return l;
    }

    // The load test's table on the server, with rows enough that its reads keep fetching.
    void creerTableDeCharge(int lignes)
    {
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0) << c.lastError().Description.toStdString();
        for (const char* sql : {"CREATE TABLE VORZZZ01 (NO INTEGER, TEXTE VARCHAR(20))",
                                "CREATE UNIQUE INDEX VORZZZ01_P ON VORZZZ01 (NO)"})
            ASSERT_EQ(c.Execute(QString::fromLatin1(sql)), 0) << sql << ": " << c.lastError().Description.toStdString();
        ASSERT_EQ(c.Execute(QStringLiteral("INSERT INTO VORZZZ01 SELECT g, 'ligne ' || g FROM generate_series(1, %1) g")
                                .arg(lignes)),
                  0)
            << c.lastError().Description.toStdString();
    }
};

