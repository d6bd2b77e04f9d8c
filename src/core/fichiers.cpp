// Paths and files over the run time's file statements.
#include "core/fichiers.h"

#include "core/catalogue.h"
#include "core/message.h"
#include "winapi/vbfiles.h"

#include <QElapsedTimer>

namespace vora {

QString LIB_AjouterBarre(const QString& chemin)
{
    if (chemin.endsWith(u'/') || chemin.endsWith(u'\\') || chemin.contains(u';'))
        return chemin;
    return chemin + QLatin1Char('/');
}

bool LIB_FichierExiste(const QString& chemin, winapi::ErrObject* erreur)
{
    if (erreur)
        erreur->clear();
    if (chemin.trimmed().isEmpty())
        return false;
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

int32_t xLIB_RenommerFicDelai(const QString& ancien, const QString& nouveau, bool afficherErreur,
                              std::chrono::milliseconds delai)
{
    QElapsedTimer chrono;
    chrono.start();
    int32_t err = 0;
    do {
        err = winapi::Name(ancien, nouveau);
    } while (err == winapi::vbErrFileExists && chrono.elapsed() < delai.count());
    if (err != 0 && afficherErreur)
        LIB_Message(QStringLiteral("LIB_RenommerFic =") + ancien + QStringLiteral(" - ") + nouveau, 10);
    return err;
}

int32_t LIB_RenommerFic(const QString& ancien, const QString& nouveau, bool afficherErreur)
{
    return xLIB_RenommerFicDelai(ancien, nouveau, afficherErreur, std::chrono::seconds(5));
}

} // namespace vora
