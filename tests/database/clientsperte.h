// What the lost-connection cases of CLIENT01 (CLE, NOM) share: its rows as a session past the
// program reads them, and an insert through the program's insert request.
#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "database/champs.h"
#include "database/ecriture.h"

#include <QString>

namespace clientsperte {

// The rows of CLIENT01 as "CLE:NOM", read on `c`.
inline QString clients(ado::Connection& c)
{
    ado::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT string_agg(CLE || ':' || trim(NOM), ' ' ORDER BY CLE) FROM CLIENT01"), &c) != 0
        || rs.Eof())
        return QStringLiteral("unread");
    return rs.fields().Item(0)->Value().toString();
}

// The insert request `ajout` given a key and a name, then its insert: the insert's status.
inline int16_t ajouter(int16_t ajout, int cle, const char* nom)
{
    vora::LIB_InitChamp(ajout, QStringLiteral("CLE"), cle);
    vora::LIB_InitChamp(ajout, QStringLiteral("NOM"), QString::fromLatin1(nom));
    return vora::LIB_AjouterSQL(ajout, QStringLiteral("CLIENT01"), false);
}

} // namespace clientsperte
