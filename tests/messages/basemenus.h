// A database of the report menus on either engine: menus of project PROJ of software VOR
// (RAPPORTS: reports, EXPORTS: exports, AUTRE: a type of neither), reports with and without
// rights, users ALIC (own right), BOB (right through group COMP), ZED (none), and VORRAP20
// naming the report 4,12 for the external program when asked.
#pragma once

#include "core/contexte.h"
#include "support/database/serveur.h"
#include "support/postgres/pgenv.h"
#include "winapi/profile.h"
#include "support/chemins.h"

#include <QDir>
#include <QFile>

// A test calls ouvrirMenus to create and open the database, and the two install helpers when it
// needs the report libraries or program on disk. The helpers check with ASSERT, which on failure
// returns from the helper alone: the calling test goes on unless it looks at HasFatalFailure().
class BaseMenus : public DeuxMoteurs {
protected:
    static QString s(const char* t) { return QString::fromUtf8(t); }

    // Each entry gives the table name, its column definitions, the columns that tell its rows
    // apart, its rows and, for the two tables read in ORDRE sequence, an index on that column.
    static QList<TableTest> tablesMenus(bool avecVorrap20)
    {
        // Menu lines are entered out of sequence so that a reader ignoring ORDRE is caught: 5,14
        // comes first in RAPPORTS but has ORDRE 4, so the sorted list is 4,12 then 4,13, 4,15 and
        // 5,14. Likewise TAXES precedes CLIENTS in EXPORTS. Report 4,12 has RAPPORTGLOBAL 1 and no
        // row in either rights table, and its description starts with two blanks.
        QList<TableTest> t{
            {s("VORPRO04"), s("LANGUE CHARACTER(3), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(8), "
                              "TYPEMENU CHARACTER(2)"),
             {s("LANGUE"), s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU")},
             {s("('FRA', 'VOR', 'PROJ', 'RAPPORTS', '01')"), s("('FRA', 'VOR', 'PROJ', 'EXPORTS', '02')"),
              s("('FRA', 'VOR', 'PROJ', 'AUTRE', '03')"), s("('ENG', 'VOR', 'PROJ', 'ANGLAIS', '01')")}},
            {s("VORRAP15"), s("LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(8), ORDRE INTEGER(2), "
                              "TYPERAPPORT INTEGER(2), NOSEQRAPP INTEGER(2)"),
             {s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU"), s("TYPERAPPORT"), s("NOSEQRAPP")},
             {s("('VOR', 'PROJ', 'RAPPORTS', 4, 5, 14)"), s("('VOR', 'PROJ', 'RAPPORTS', 1, 4, 12)"),
              s("('VOR', 'PROJ', 'RAPPORTS', 2, 4, 13)"), s("('VOR', 'PROJ', 'RAPPORTS', 3, 4, 15)"),
              s("('VOR', 'PROJ', 'ANGLAIS', 1, 4, 12)")},
             {s("VORRAP15_X1 ON VORRAP15 (ORDRE)")}},
            {s("VORRAP01"), s("LOGICIEL CHARACTER(3), TYPERAPPORT INTEGER(2), NOSEQRAPP INTEGER(2), "
                              "DESCRIPTION CHARACTER(40), RAPPORTGLOBAL LOGICAL(1)"),
             {s("LOGICIEL"), s("TYPERAPPORT"), s("NOSEQRAPP")},
             {s("('VOR', 4, 12, '  Ventes du mois', 1)"), s("('VOR', 4, 13, 'Salaires', 0)"),
              s("('VOR', 5, 14, 'Budget', 0)"), s("('VOR', 4, 15, 'Secret', 0)")}},
            // Rights are kept with report type 0; those of 4,15 carry its own type and count for nothing.
            {s("VORRAP12"), s("LOGICIEL CHARACTER(3), TYPERAPPORT INTEGER(2), NOSEQRAPP INTEGER(2), USAGER CHARACTER(4)"),
             {s("LOGICIEL"), s("TYPERAPPORT"), s("NOSEQRAPP"), s("USAGER")},
             {s("('VOR', 0, 13, 'ALIC')"), s("('VOR', 4, 15, 'ALIC')")}},
            {s("VORRAP11"), s("LOGICIEL CHARACTER(3), TYPERAPPORT INTEGER(2), NOSEQRAPP INTEGER(2), "
                              "GROUPEUSAGER CHARACTER(4)"),
             {s("LOGICIEL"), s("TYPERAPPORT"), s("NOSEQRAPP"), s("GROUPEUSAGER")},
             {s("('VOR', 0, 14, 'COMP')"), s("('VOR', 4, 15, 'COMP')")}},
            {s("ZUREDE01"), s("USAGER CHARACTER(4), GROUPEUSAGER CHARACTER(4)"), {s("USAGER")},
             {s("('BOB', 'COMP')"), s("('ZED', 'RIEN')")}},
            {s("VOREXP02"), s("LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(8), ORDRE INTEGER(2), "
                              "TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8)"),
             {s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU"), s("TYPEEXPORT"), s("CODEEXPORT")},
             {s("('VOR', 'PROJ', 'EXPORTS', 2, 7, 'CLIENTS')"), s("('VOR', 'PROJ', 'EXPORTS', 1, 8, 'TAXES')")},
             {s("VOREXP02_X1 ON VOREXP02 (ORDRE)")}},
            {s("VOREXP01"), s("LOGICIEL CHARACTER(3), TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8), "
                              "DESCRIPTION CHARACTER(40)"),
             {s("LOGICIEL"), s("TYPEEXPORT"), s("CODEEXPORT")},
             {s("('VOR', 7, 'CLIENTS', 'Liste des clients')"), s("('VOR', 8, 'TAXES', 'Taxes')")}},
        };
        // Without the flag the table is not created at all, rather than left empty, so a test can
        // also run on a database that lacks it.
        if (avecVorrap20)
            t << TableTest{s("VORRAP20"), s("LOGICIEL CHARACTER(3), TYPERAPPORT INTEGER(2), NOSEQRAPP INTEGER(2)"),
                           {s("LOGICIEL"), s("TYPERAPPORT"), s("NOSEQRAPP")},
                           {s("('VOR', 4, 12)")}};
        return t;
    }

    // The report libraries in an installation folder of the test's own.
    void installerBibliotheques(bool grl = true, bool gri = true)
    {
        // QFile::copy refuses to overwrite, so a second call that copies the same library under
        // the same racine fails its ASSERT.
        const QString dossier = racine.filePath(s("inst"));
        ASSERT_TRUE(QDir().mkpath(dossier));
        // Each library can be left out on its own, to give an installation that has just one of
        // them, or an empty folder.
        if (grl) {
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRL32"), dossier + s("/VORGRL32.DLL")));
        }
        if (gri) {
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), dossier + s("/VORGRI32.DLL")));
        }
        // Set last, so a failed copy leaves the context as it was. The folder is stored with its
        // closing slash, which dossier itself does not have.
        vora::ctx().RepertoireInstallation = dossier + u'/';
    }

    // The report program beside the program (the application folder), with the library
    // catalogues installed there. It logs in with the installation's default login: on the
    // server, the fixture's.
    void installerProgramme()
    {
        // File names are appended directly below, so RepertoireApplication must already end with a
        // slash.
        const QString dossier = vora::ctx().RepertoireApplication;
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORRAP32"), dossier + s("VORRAP32.EXE")));
        for (const char* langue : {"FRA", "ENG"}) {
            const QString catalogue = s("Vuzuze50.") + s(langue);
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_CATALOGUES_PROGRAMME") + u'/' + catalogue, dossier + catalogue));
        }
        // The report program is a process of its own and cannot use the fixture's open connection,
        // so the login reaches it through the settings file. On the embedded engine nothing is
        // written.
        if (serveur) {
            const adotest::PgEnv& env = adotest::PgEnv::get();
            ASSERT_TRUE(winapi::writePrivateProfileString(s("REGLAGES"), s("UsagerParDefautBD"), env.value("PGUSER"),
                                                          s("VORA.INI")));
            ASSERT_TRUE(winapi::writePrivateProfileString(s("REGLAGES"), s("MotDePasseParDefautBD"),
                                                          env.value("PGPASSWORD"), s("VORA.INI")));
        }
    }

    void ouvrirMenus(bool avecVorrap20 = false, bool lectureSeule = false)
    {
        // The tables are created and filled before the opening, because a base opened read-only
        // could not receive them afterwards.
        const QString emplacement = creer(s("BASE"), tablesMenus(avecVorrap20));
        if (lectureSeule) {
            // Read-only opening is offered on the embedded engine alone; asking for it on the
            // server stops here.
            ASSERT_FALSE(serveur);
            ASSERT_EQ(ouvrir(s("BASE"), emplacement, false, {}, {}, true), 0);
        } else {
            ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        }
        // Boxes raised while opening are dropped, so a test counts only those of its own steps.
        boites.clear();
        // These two values match LOGICIEL and PROJETDEV in the rows above; with others, no menu
        // would be found.
        vora::ctx().PrefixeProduit = s("VOR");
        vora::ctx().CodeProjet = s("PROJ");
    }
};

