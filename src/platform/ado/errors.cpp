// SQLSTATE classes to the error numbers of the data layer, and the layer's own error texts.
#include "ado/errors.h"

#include "ado/clientmessage.h"
#include "ado/language.h"
#include "ado/wait.h"

#include <QStringList>
#include <libpq-fe.h>

namespace ado {

// The pointer leads into the list's own storage, so a later Add or Clear leaves it dangling; copy
// the Error to keep it longer.
const Error* Errors::Item(int i) const
{
    return i >= 0 && i < Count() ? &items_[size_t(i)] : nullptr;
}

QString describe(int32_t number)
{
    // Numbers without a case of their own, err::Unspecified among them, fall to the default and
    // show as signed decimals: 0x80004005 gives "Error -2147467259". Success (0) has an empty
    // text.
    switch (number) {
    case 0: return {};
    case err::InvalidUseOfNull: return inLanguage("Utilisation incorrecte de Null", "Invalid use of Null");
    case err::NoCurrentRecord:
        return inLanguage("Il n'y a pas d'enregistrement courant (BOF ou EOF)",
                          "There is no current record (BOF or EOF)");
    case err::ItemNotFound:
        return inLanguage("Élément introuvable dans la collection", "Item not found in the collection");
    case err::NotAllowedInContext:
        return inLanguage("Opération non permise dans ce contexte", "Operation not allowed in this context");
    case err::NotSupported:
        return inLanguage("Le jeu d'enregistrements ne permet pas cette opération",
                          "The recordset does not support this operation");
    case err::ObjectOpen:
        return inLanguage("Opération non permise quand l'objet est ouvert",
                          "Operation not allowed while the object is open");
    case err::ObjectClosed:
        return inLanguage("Opération non permise quand l'objet est fermé",
                          "Operation not allowed while the object is closed");
    case err::ConnectionUnusable:
        return inLanguage("La connexion est fermée ou inutilisable", "The connection is closed or cannot be used");
    case err::StillExecuting:
        return inLanguage("Opération non permise pendant qu'une instruction de la connexion attend le serveur",
                          "Operation not allowed while a statement of the connection waits for the server");
    case err::Unexpected:
        return inLanguage("Échec inattendu : le curseur a été perdu", "Unexpected failure: the cursor was lost");
    case err::RowNotFound:
        return inLanguage("La ligne à modifier ou à supprimer est introuvable",
                          "The row to update or delete cannot be found");
    case err::MultipleStep:
        return inLanguage("La valeur ne peut pas être donnée au champ", "The value cannot be given to the field");
    case err::Timeout: return inLanguage("Délai d'attente de la commande expiré", "Command time-out expired");
    case err::InDoubt:
        return inLanguage("L'issue de la transaction est incertaine", "The outcome of the transaction is in doubt");
    case err::NoCommandText:
        return inLanguage("Le texte de la commande n'a pas été défini", "Command text was not set for the command");
    default: return inLanguage("Erreur %1", "Error %1").arg(number);
    }
}

Error makeError(int32_t number, const QString& detail)
{
    Error e;
    e.Number = number;
    // The detail follows the number's general text, with a space before the colon in French only:
    // "Command time-out expired: the server db:5432 did not answer in time". NativeError and
    // SQLState keep their defaults, so a caller that needs them sets them afterwards.
    e.Description = detail.isEmpty() ? describe(number) : describe(number) + inLanguage(" : ", ": ") + detail;
    return e;
}

// The first match wins, so exact codes must stand before the prefix of their class: 23505 is
// caught before "23", and 42P01 before "42". An empty state, as when the connection was lost
// without a result, matches nothing and ends as err::Unspecified with native 0.
Mapped mapSqlState(const QString& s)
{
    if (s == QLatin1String("23505"))
        return {err::IntegrityViolation, native::DuplicateKey};
    if (s == QLatin1String("23502"))
        return {err::IntegrityViolation, native::NullRefused};
    // The rest of the integrity class, such as 23503 (foreign key) and 23514 (check), shares one
    // native number.
    if (s.startsWith(QLatin1String("23")))
        return {err::IntegrityViolation, native::ConstraintConflict};
    if (s == QLatin1String("55P03"))
        return {err::Unspecified, native::LockTimeout};
    // A deadlock (40P01) and a serialization failure (40001) both mean that the server gave up
    // this transaction because of concurrent ones, so callers see one number for the two.
    if (s == QLatin1String("40P01") || s == QLatin1String("40001"))
        return {err::Unspecified, native::Deadlock};
    // The server reports its own statement_timeout and a cancel request with this same state, so
    // either one reads as a time-out here.
    if (s == QLatin1String("57014"))
        return {err::Timeout, 0};
    if (s == QLatin1String("34000"))
        return {err::Unexpected, 0};
    if (s == QLatin1String("42P01"))
        return {err::NoSuchTable, 208};
    if (s == QLatin1String("28P01") || s == QLatin1String("28000"))
        return {err::Unspecified, native::LoginFailed};
    if (s.startsWith(QLatin1String("42")))
        return {err::ErrorsInCommand, 0};
    if (s.startsWith(QLatin1String("22")))
        return {err::CannotConvert, 0};
    return {err::Unspecified, 0};
}

QString clientMessage(const pg_conn* conn)
{
    QStringList lines;
    // libpq ends its messages with a newline and may put several lines in one. Each line has its
    // white space collapsed and blank ones are dropped, so the result has no trailing newline. A
    // null conn is allowed: libpq then returns a fixed text.
    const QStringList raw = QString::fromUtf8(PQerrorMessage(conn)).split(u'\n');
    for (const QString& line : raw)
        if (const QString tidy = line.simplified(); !tidy.isEmpty())
            lines << tidy;
    return lines.join(u'\n');
}

namespace {

// "host:port" of the session's server, so that the user knows which one to look at; empty when
// it has none.
QString serverOf(const pg_conn* conn)
{
    // For a Unix socket PQhost gives the socket's directory, so the name can read "/tmp:5432". A
    // null conn or an empty host gives an empty name, which the callers test so as to choose a
    // wording without a server.
    const char* host = conn ? PQhost(conn) : nullptr;
    const char* port = conn ? PQport(conn) : nullptr;
    if (!host || !*host)
        return {};
    QString server = QString::fromUtf8(host);
    if (port && *port)
        server += u':' + QString::fromUtf8(port);
    return server;
}

} // namespace

Error inDoubt(const pg_conn* conn)
{
    const QString server = serverOf(conn);
    Error e = server.isEmpty()
        ? makeError(err::InDoubt)
        : makeError(err::InDoubt,
                    inLanguage("le serveur %1 n'a pas répondu à la validation ni dit ensuite si elle a eu lieu",
                               "the server %1 did not answer the commit, nor say afterwards whether it took place")
                        .arg(server));
    // Set here because no server result carries it: 08007 is the standard state for a transaction
    // whose resolution is unknown.
    e.SQLState = QStringLiteral("08007");
    return e;
}

// Three outcomes are tried in order: a wait ended by the user, a wait that ran out, and an answer
// from the server or a lost connection. In the first two res is not looked at.
Error fromServer(const pg_result* res, const pg_conn* conn, bool timedOut)
{
    // takeStop is asked only once the wait was given up, so a statement that failed by itself
    // keeps the server's own error.
    if (timedOut && pg::takeStop(conn)) {
        // The same number as a time-out: the data layer treats both alike (the statement did not
        // end, and a cut connection is not opened again by itself); the text says who stopped it.
        Error e;
        e.Number = err::Timeout;
        // The state that mapSqlState also turns into err::Timeout. The plain time-out below leaves
        // SQLState empty, which tells the two apart without reading the text.
        e.SQLState = QStringLiteral("57014");
        const QString server = serverOf(conn);
        const QString statement =
            server.isEmpty() ? inLanguage("l'instruction en attente du serveur", "the statement waiting for the server")
                             : inLanguage("l'instruction en attente du serveur %1", "the statement waiting for the server %1")
                                   .arg(server);
        e.Description = PQstatus(conn) == CONNECTION_BAD
            ? inLanguage("%1 a été arrêtée à la demande de l'utilisateur ; le serveur n'a pas répondu à son "
                         "annulation : la connexion est abandonnée, avec sa transaction en cours, ses verrous et "
                         "ses requêtes ouvertes",
                         "%1 was stopped at the user's request; the server did not answer its cancel: the "
                         "connection is given up, with its open transaction, its locks and its open requests")
                  .arg(statement)
            : inLanguage("%1 a été annulée à la demande de l'utilisateur", "%1 was cancelled at the user's request")
                  .arg(statement);
        // The statement's wording starts in lower case because it is put in at %1, here at the
        // head of the sentence. The text is never empty, so index 0 exists.
        e.Description[0] = e.Description[0].toUpper();
        return e;
    }
    if (timedOut) {
        const QString server = serverOf(conn);
        if (server.isEmpty())
            return makeError(err::Timeout);
        return makeError(err::Timeout,
                         inLanguage("le serveur %1 n'a pas répondu à temps", "the server %1 did not answer in time")
                             .arg(server));
    }
    Error e;
    // libpq returns null for a field the result lacks, hence the separate tests of state and
    // primary.
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    e.SQLState = state ? QString::fromLatin1(state) : QString();
    if (primary)
        e.Description = QString::fromUtf8(primary);
    else if (conn)
        e.Description = clientMessage(conn);
    // Reached when neither the result nor the connection has a message, so that an error never
    // goes out without a text.
    if (e.Description.isEmpty())
        e.Description = describe(err::Unspecified);
    // For example 55P03 gives err::Unspecified with native 1222, while 42601 gives
    // err::ErrorsInCommand with native 0.
    const Mapped m = mapSqlState(e.SQLState);
    e.Number = m.number;
    e.NativeError = m.nativeError;
    return e;
}

} // namespace ado
