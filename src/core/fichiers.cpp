// Paths and files over the run time's file statements.
#include "core/fichiers.h"

#include "core/catalogue.h"
#include "core/message.h"
#include "runtime/clock.h"
#include "winapi/vbfiles.h"

#include <algorithm>

namespace vora {
namespace {

constexpr int32_t kDelaiRenommageMs = 5000;
constexpr int32_t kPauseRenommageMs = 10;

} // namespace

QString LIB_AjouterBarre(const QString& chemin)
{
    if (chemin.endsWith(u'/') || chemin.endsWith(u'\\') || chemin.contains(u';'))
        return chemin;
    return chemin + QLatin1Char('/');
}

bool LIB_FichierExiste(const QString& chemin, winapi::ErrObject* erreur)
{
    // Cleared before the blank-path return, so the caller never reads an error left from an
    // earlier call.
    if (erreur)
        erreur->clear();
    if (chemin.trimmed().isEmpty())
        return false;
    // The result depends on Err().number after Dir, so an error from before this call must not
    // linger there.
    winapi::Err().clear();
    const bool trouve = !winapi::Dir(chemin, winapi::vbDirectory | winapi::vbSystem).isEmpty();
    if (erreur)
        *erreur = winapi::Err();
    return trouve && winapi::Err().number == 0;
}

bool LIB_CheminExiste(const QString& chemin)
{
    if (chemin.trimmed().isEmpty())
        return false;
    if (chemin.indexOf(u':') > 1)
        return false;
    // A negative value stands for attributes that could not be read.
    return winapi::GetAttr(chemin) >= 0;
}

int32_t LIB_CreerRepertoire(const QString& chemin, bool afficherErreur)
{
    if (LIB_CheminExiste(chemin))
        return 0;
    const int32_t err = winapi::MkDir(chemin);
    if (err != 0 && afficherErreur)
        LIB_Message(EntLib(290) + QStringLiteral(" = ") + chemin + QStringLiteral("\r\n\r\n") +
                        EntLib(457) + QStringLiteral(" = ") + winapi::errorText(err) +
                        QStringLiteral(" (") + QString::number(err) + QLatin1Char(')'),
                    14, EntLib(2831), 0);
    return err;
}

int32_t LIB_SupprimerFichier(const QString& chemin, bool afficherErreur)
{
    const int32_t err = winapi::Kill(chemin);
    if (err != 0 && afficherErreur)
        LIB_Message(QStringLiteral("LIB_SupprimerFichier =") + chemin, 10);
    return err;
}

int32_t LIB_DetruireFichier(const QString& chemin, int16_t afficherErreur)
{
    return LIB_SupprimerFichier(chemin, afficherErreur != 0);
}

int32_t LIB_RenommerFic(const QString& ancien, const QString& nouveau, bool afficherErreur)
{
    // The first try comes before the clock is read, so a rename that meets no existing target
    // costs no pause.
    int32_t err = winapi::Name(ancien, nouveau);
    // While the target exists, tried again a short pause apart for 5 seconds measured on the
    // program's clock (a pause lasts longer than asked on a loaded machine; a test's clock lets
    // them pass at once), no try made after them.
    const int64_t debut = rt::ElapsedMs();
    // Any error other than an existing target ends the loop at once and is returned as it is.
    while (err == winapi::vbErrFileExists) {
        const int64_t reste = kDelaiRenommageMs - (rt::ElapsedMs() - debut);
        if (reste <= 0)
            break;
        // The last pause is cut to the time left: after 4995 ms reste is 5, so it asks for 5 ms
        // instead of 10.
        rt::Sleep(int32_t(std::min<int64_t>(kPauseRenommageMs, reste)));
        // Checked again because the pause itself may use up the delay; err then still holds
        // vbErrFileExists from the last try, which is what gets reported and returned.
        if (rt::ElapsedMs() - debut >= kDelaiRenommageMs)
            break;
        err = winapi::Name(ancien, nouveau);
    }
    if (err != 0 && afficherErreur)
        LIB_Message(QStringLiteral("LIB_RenommerFic =") + ancien + QStringLiteral(" - ") + nouveau, 10);
    return err;
}

} // namespace vora
