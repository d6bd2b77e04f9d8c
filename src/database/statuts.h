// Engine statuses: one 16-bit numbering for both engines (the Pervasive engine's own, plus
// 12, 2103, 10001 and -2 from the SQL Server side), the English text of a status, and the
// open-transaction flag. None of these routines shows anything.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vora {

// What the status normalisation needs of a SQL Server connection: the native error number
// of an entry of its error list, none when the list is shorter.
class ErreursConnexion {
public:
    virtual ~ErreursConnexion() = default;
    virtual std::optional<int32_t> erreurNative(int index) const = 0;
    // The description of the last error of that number the connection met; empty when it
    // knows none (the run time's text of the number is used then).
    virtual QString descriptionErreur(int32_t) const { return {}; }
};


// A call refused because its database's connection waits for a statement's answer: made by
// the program's events run during that wait, it did nothing. A read shows nothing (what needs
// it is done again after the wait); a change shows its refusal where its caller shows errors.
constexpr int16_t kStatutConnexionEnAttente = 3711;

// The status a failure on a server connection that is gone (the server stopped, the path to
// it broke) gives on SQL Server.
constexpr int16_t kStatutConnexionPerdue = 2103;

// The status of one engine call's raw result, on the current database's engine.
// 0 is 0 everywhere. Pervasive: a non-negative result is the status, -109 gives 9, and any
// other negative result stays negative: a failure, never taken for success.
// SQL Server: sets DerniereErreurADO to "<description> (<number>)", then 3021 gives 9, an
// integrity violation 5, an unspecified failure 84 when the connection's first error is a
// lock time-out (1222) and 2103 otherwise (also when the connection lists no error), a save
// refused because its row is no longer as it was read (80040E38) the record-level conflict 80
// as on the embedded engine, 1 to 10000 itself, anything else 10001.
int16_t xLIB_StatutNormalise(int32_t resultat);

// The two engines' numberings, which their drivers give: Pervasive's, and SQL Server's with
// the error list of `connexion` (none reads as an empty list).
int16_t xLIB_StatutPervasive(int32_t resultat);
int16_t xLIB_StatutSqlServer(int32_t resultat, const ErreursConnexion* connexion);

// The English text of a status; empty for a status the table does not list (0, negative
// statuses, 70, 108, 10001 ...).
QString xLIB_TexteStatut(int16_t statut);
QString LIB_TexteStatut(int16_t statut);

// True while a transaction begun through the library is open.
bool xLIB_TransactionEnCours();

} // namespace vora
