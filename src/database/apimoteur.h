// The data layer's engine routines (xLIB_Api...): each forwards to the current database's
// driver (moteur.h); the login makes the driver of the database being opened.
//
// Statuses of the login, session, logout, cursor allocation, free and stop calls come back
// as the engine gave them; the compilation's goes through the status normalisation.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// Status of a SQL Server connection that failed.
constexpr int16_t kStatutConnexionEchouee = 12;

// The connection text of a SQL Server login: catalog, user, password and server, each value
// quoted when it holds ";" or a quote, so that no value adds keys of its own.
QString xLIB_TexteConnexionServeur(const QString& catalogue, const QString& usager, const QString& motDePasse,
                                   const QString& serveur);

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
