// What the control-helper test form needs besides its database: the rows of its code table,
// the regional values its typed boxes read, the named mask MSKTST and an application
// catalogue for the tab caption "(1392)Graphique".
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/masques.h"
#include "support/catalogues.h"
#include "support/database/environnement.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace testcontroles {

// The rows of VORTAB01, each "(...)": two languages of the table LANGUE (with the code 002
// that the grid's veto refuses), a row of another code table and the table names.
inline QStringList lignesCodes()
{
    return {
        QStringLiteral("('FRA', 'LANGUE', 'FRA', 'Français', 'Langue française')"),
        QStringLiteral("('FRA', 'LANGUE', 'ENG', 'Anglais', 'Langue anglaise')"),
        QStringLiteral("('FRA', 'LANGUE', '002', 'Deux', 'Code refusé')"),
        QStringLiteral("('ENG', 'LANGUE', 'FRA', 'French', 'French language')"),
        QStringLiteral("('ENG', 'LANGUE', 'ENG', 'English', 'English language')"),
        QStringLiteral("('FRA', 'ETAT', 'AC', 'Actif', 'Actif')"),
        QStringLiteral("('FRA', '', 'LANGUE', 'Langues', 'Table des langues')"),
        QStringLiteral("('FRA', '', 'ETAT', 'États', 'Table des états')"),
        QStringLiteral("('ENG', '', 'LANGUE', 'Languages', 'Language table')"),
        QStringLiteral("('ENG', '', 'ETAT', 'States', 'State table')"),
    };
}

// The regional values the start-up would have read (year first, "-" and ":"), the named
// masks with MSKTST, and the application catalogue written in `windows`.
inline void preparerEnvironnement(const QString& windows)
{
    valeursRegionales(QStringLiteral(","), QStringLiteral(" "));
    vora::ContexteLibrairie& c = vora::ctx();
    c.OrdreDate = QStringLiteral("2");
    c.SeparateurDate = QStringLiteral("-");
    c.MasqueDate = QStringLiteral("9999-99-99");
    c.MasqueHeure = QStringLiteral("99:99");
    vora::xLIB_InitMasquesNommes();
    vora::LIB_Masque(QStringLiteral("MSKTST"), QStringLiteral("(@@@/@@@/@@@)"));
    c.BaseCatalogueApplication = windows + QStringLiteral("/VORAPP");
    for (const char* ext : {".FRA", ".ENG"}) {
        QFile f(c.BaseCatalogueApplication + QLatin1String(ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::catalogueNumerote(QStringLiteral("A"), 2000));
    }
    c.NbTextesApplication = vora::xLIB_OuvrirEntete(vora::FichierCatalogueApplication(), c.BaseCatalogueApplication,
                                                    c.LangueUsager, c.PrefixeProduit);
}

} // namespace testcontroles
