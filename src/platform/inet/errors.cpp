// The thread's last error and the internet library's message texts (French, as the
// messages of a French installation read).
#include "inet/errors.h"

#include "runtime/reset.h"

namespace inet {

namespace {
// Each thread has its own copy, so a failure on one thread does not replace the number that
// another is about to read.
thread_local uint32_t lastError = 0;
// Initialising this constant is what registers the lambda; nothing needs to read the constant
// itself. The lambda sets back to 0 only the copy of the thread that runs it.
[[maybe_unused]] const bool remis = rt::registerReset([] { lastError = 0; });

struct Message {
    uint32_t number;
    const char* text;
};

// Only the internet library's numbers are in its table; system numbers are not.
constexpr Message messages[] = {
    {err::InternetTimeout, "Le délai d'attente de l'opération est dépassé."},
    {err::InternetExtendedError, "Le serveur a renvoyé des informations d'erreur étendues."},
    {err::InternetInternalError, "Une erreur interne s'est produite."},
    {err::InternetInvalidUrl, "L'URL n'est pas valide."},
    {err::InternetNameNotResolved, "Le nom ou l'adresse du serveur n'a pas pu être résolu."},
    {err::InternetInvalidOption, "Une option non valide a été demandée."},
    {err::InternetIncorrectPassword, "Le mot de passe est incorrect."},
    {err::InternetLoginFailure, "La connexion au serveur FTP a échoué."},
    {err::InternetInvalidOperation, "L'opération demandée n'est pas valide."},
    {err::InternetOperationCancelled, "L'opération a été annulée."},
    {err::InternetIncorrectHandleType, "Le type de handle fourni est incorrect pour cette opération."},
    {err::InternetCannotConnect, "Impossible d'établir une connexion avec le serveur."},
    {err::InternetConnectionAborted, "La connexion avec le serveur a été interrompue."},
    {err::InternetConnectionReset, "La connexion avec le serveur a été réinitialisée."},
    {err::FtpTransferInProgress, "Un transfert FTP est déjà en cours sur cette connexion."},
    {err::FtpDropped, "L'opération FTP n'a pas abouti car la session a été interrompue."},
    {err::FtpNoPassiveMode, "Le serveur n'accepte pas le mode passif."},
};
} // namespace

// Reading does not clear the number, so it stays until the next SetLastError and says something
// only right after a call that reported failure.
uint32_t GetLastError()
{
    return lastError;
}

void SetLastError(uint32_t number)
{
    lastError = number;
}

// Searches the table from the top. 12029 gives the "Impossible d'établir une connexion" text plus
// CR LF, while 18, a system number, matches no entry and gives a null string, which callers can
// test with isEmpty().
QString FormatMessage(uint32_t number)
{
    for (const Message& m : messages) {
        if (m.number == number)
            return QString::fromUtf8(m.text) + QStringLiteral("\r\n");
    }
    return QString();
}

} // namespace inet
