// The control-helper test form over a small test database, on either engine: its code table
// (two languages of the table LANGUE, with the code 002 that the grid's veto refuses, a row of
// another code table and the table names), the paths of VORCHE01 and the budget items of
// QWCPOS01; the regional values its typed boxes read, the named mask MSKTST and an
// application catalogue for the tab caption "(1392)Graphique".
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/masques.h"
#include "database/requetes.h"
#include "runtime/system.h"
#include "runtime/tabcontrol.h"
#include "support/catalogues.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "testharness/frmTestControles.h"

#include <QFile>
#include <QStringList>

class BaseControles : public DeuxMoteurs {
protected:
    QString emplacement; // where the test database is, to open it again

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        const QList<TableTest> tables{
            {QStringLiteral("VORCHE01"), QStringLiteral("CHEMIN CHARACTER(30)"), {QStringLiteral("CHEMIN")},
             {QStringLiteral("('')"), QStringLiteral("('/donnees/a')"), QStringLiteral("('/donnees/b')")}},
            {QStringLiteral("QWCPOS01"),
             QStringLiteral("ANNEEFIN INTEGER(2), POSTEBUD CHARACTER(6), ACTIF LOGICAL(1), DESCRIPTION CHARACTER(20), "
                            "CATEGPOSTEBUD CHARACTER(3)"),
             {QStringLiteral("ANNEEFIN"), QStringLiteral("POSTEBUD")},
             {QStringLiteral("(2004, 'P2', 1, 'Chauffage', 'A')"), QStringLiteral("(2003, 'P9', 1, 'Loyer', 'A')"),
              QStringLiteral("(2004, 'P1', 1, 'Loyer', 'B')")}},
        };
        emplacement = creer(QStringLiteral("TEST"), tables);
        ASSERT_EQ(ouvrirBase(QStringLiteral("TEST"), emplacement), 0) << textes().join(u'\n').toStdString();
        for (const char* ligne : {"('FRA', 'LANGUE', 'FRA', 'Français', 'Langue française')",
                                  "('FRA', 'LANGUE', 'ENG', 'Anglais', 'Langue anglaise')",
                                  "('FRA', 'LANGUE', '002', 'Deux', 'Code refusé')",
                                  "('ENG', 'LANGUE', 'FRA', 'French', 'French language')",
                                  "('ENG', 'LANGUE', 'ENG', 'English', 'English language')",
                                  "('FRA', 'ETAT', 'AC', 'Actif', 'Actif')",
                                  "('FRA', '', 'LANGUE', 'Langues', 'Table des langues')",
                                  "('FRA', '', 'ETAT', 'États', 'Table des états')",
                                  "('ENG', '', 'LANGUE', 'Languages', 'Language table')",
                                  "('ENG', '', 'ETAT', 'States', 'State table')"})
            ASSERT_EQ(vora::LIB_ExecSQL(QStringLiteral("INSERT INTO VORTAB01 VALUES ") + QString::fromUtf8(ligne), true,
                                        false, false),
                      0)
                << ligne;
        // The regional values the start-up would have read: year first, "-" and ":".
        valeursRegionales(QStringLiteral(","), QStringLiteral(" "));
        vora::ContexteLibrairie& c = vora::ctx();
        c.OrdreDate = QStringLiteral("2");
        c.SeparateurDate = QStringLiteral("-");
        c.MasqueDate = QStringLiteral("9999-99-99");
        c.MasqueHeure = QStringLiteral("99:99");
        vora::xLIB_InitMasquesNommes();
        vora::LIB_Masque(QStringLiteral("MSKTST"), QStringLiteral("(@@@/@@@/@@@)"));
        c.BaseCatalogueApplication = windows() + QStringLiteral("/VORAPP");
        for (const char* ext : {".FRA", ".ENG"}) {
            QFile f(c.BaseCatalogueApplication + QLatin1String(ext));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(test::catalogueNumerote(QStringLiteral("A"), 2000));
        }
        c.NbTextesApplication = vora::xLIB_OuvrirEntete(vora::FichierCatalogueApplication(), c.BaseCatalogueApplication,
                                                        c.LangueUsager, c.PrefixeProduit);
        boites.clear();
    }

    void TearDown() override
    {
        rt::setFormShownHook(nullptr);
        vora::frmTestControles::instance().UnloadForm();
        DeuxMoteurs::TearDown();
    }

    // The form loaded and shown (not modally) on the tab given.
    static vora::frmTestControles& charger(int16_t onglet)
    {
        vora::frmTestControles& f = vora::frmTestControles::instance();
        f.LoadForm();
        f.ongTest->setTab(onglet);
        f.show();
        for (int i = 0; i < 5; ++i)
            rt::DoEvents();
        return f;
    }
};
