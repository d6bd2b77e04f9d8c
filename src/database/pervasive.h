// The engine-neutral session and cursor routines of the data layer, the default database
// login, the read through the engine's relational fetch, and the record buffers exchanged
// with the embedded XQL engine (src/platform/xql).
//
// Each routine does the embedded engine's work itself; on a SQL Server database it does the
// SQL Server counterpart (apiado.h): the login builds the connection text, the cursor is the
// request's recordset, logout closes and drops the connection, free closes and drops the
// request's recordset and command.
//
// Statuses of the login, session, logout, cursor allocation, free and stop calls come back
// as the engine gave them; the compilation's goes through the status normalisation.
#pragma once

#include "core/textefixe.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Status of a SQL Server connection that failed.
constexpr int16_t kStatutConnexionEchouee = 12;

// A record exchanged with the engine: its length in bytes, then N characters.
template <int N>
struct EnregistrementXQL {
    int16_t Longueur = 0;
    TexteFixe<N> Donnees;

    // The engine's form: the length as two binary bytes, then one Windows-1252 byte per
    // character (2 + N bytes).
    QByteArray versAnsi() const;
    // Takes the engine's form back; bytes missing at the end read as blanks.
    void depuisAnsi(const QByteArray& octets);
};

// The three module-level buffers: reads use the largest, inserts and updates the smallest
// that holds their record.
struct TamponsXQL {
    EnregistrementXQL<1024> EnrXQL1024;
    EnregistrementXQL<4096> EnrXQL4096;
    EnregistrementXQL<25000> EnrXQL25000;
};
TamponsXQL& tamponsXQL();

// The default database login, from the installation settings UsagerParDefautBD and
// MotDePasseParDefautBD (both ship empty). The password goes to `motDePasse` only.
QString xLIB_UsagerParDefaut(QVariant& motDePasse);

// Logs in. `session` is -1 on entry; on the embedded engine it receives the new session,
// which becomes the engine's current one. Every attempt there counts in NbLoginsXQL.
// `pervasive` chooses the engine.
int16_t xLIB_ApiLogin(const QString& usager, const QString& motDePasse, const QString& dossier, int16_t& session,
                      const QString& catalogue, const QString& serveur, bool& pervasive);

// Closes the current database's session (the engine's current one on the embedded engine).
int16_t xLIB_ApiLogout();

// Makes a session current; a negative identifier (SQL Server) gives 0 and calls nothing.
int16_t xLIB_ApiPutSessionID(int16_t session);

// A new cursor of the current session; SQL Server gives 1 and 0.
int16_t xLIB_APIAllocCursor(int16_t& curseur);

// Allocates the request's cursor and compiles its TexteMoteur there. A refused allocation
// shows "Erreur xLIB_APIAllocCursor : <status>" (kind -1) and returns that status.
int16_t xLIB_ApiOuvrirCurseur(int16_t noRequete);

// Frees the request's cursor; 0 and nothing called when it was never compiled or holds none.
int16_t xLIB_ApiFree(int16_t noRequete);

// Stops the engine when any login was attempted during the run; else 0.
int16_t xLIB_ApiStop();

// Reads one record of the request through the relational fetch into EnrXQL25000; the
// engine's status, not normalised.
int16_t xLIB_ApiPervasive7_Fetch(int16_t noRequete, int16_t option);

} // namespace vora
