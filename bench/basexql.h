// The big table BIG of `rows` rows in an embedded-engine database of its own, opened through
// the data layer (without the library's own requests): the engine makes the table, SQLite
// fills its file.
#pragma once

#include "database/bases.h"
#include "runtime/msgbox.h"
#include "xql/xql.h"

#include "grandetable.h"

#include <QTemporaryDir>

namespace bench {

struct GrandeBase {
    static constexpr const char* kCreate = "CREATE TABLE BIG USING 'BIG.MKD' (K INTEGER(4), NOM CHARACTER(20), "
                                           "MONTANT DECIMAL(6,2), JOUR DATE) WITH INDEX (K UNIQUE)";
    QTemporaryDir dir;
    rt::ScriptedMsgBox boites;
    QString nom;

    explicit GrandeBase(int rows) : nom(QStringLiteral("BIG") + QString::number(rows))
    {
        qputenv("VORA_WINDOWS_DIR", dir.path().toUtf8());
        const QString dossier = dossierBase();
        xql::CreateDatabase(dossier);
        xql::XQLLogin("", "", dossier, dossier, "", 0);
        int16_t c = -1;
        xql::XQLCursor(c);
        int32_t len = 0;
        xql::XQLCompile(c, len, kCreate);
        xql::XQLFree(c);
        xql::XQLLogout();
        remplirGrandeTable(dossier, rows);
        QString usager, motDePasse, emplacement = dossier, chemin = dossier, code, cheminLogiciel;
        vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, chemin, false, false, false, false, code,
                           cheminLogiciel);
    }
    QString dossierBase() const { return dir.path() + "/db/"; }
};

} // namespace bench
