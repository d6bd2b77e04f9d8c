/*
 * Holds at most one log file at a time in a single QFile. Opening first closes and deletes the
 * previous file, writing does nothing while no file is open, and closing deletes the file and then
 * clears its name, which the deletion still needs.
 */
#include "messages/journalMessages.h"

#include "core/dates.h"
#include "core/fichiers.h"
#include "core/machine.h"
#include "winapi/codepage.h"

namespace vora {

namespace {
constexpr int kNbSuffixes = 100;
} // namespace

bool JournalMessages::Ouvrir()
{
    Fermer();
    const QString base = LIB_RepertoireSysteme(QStringLiteral("TEMP")) + QStringLiteral("FRMMESSAGES_") +
                         LIB_DateJour() + QLatin1Char('_') + LIB_HeureJour() + QLatin1Char('_');
    // The random value only shifts where the search begins: from 97 the loop tries 97, 98, 99, 0,
    // 1 and so on, so each suffix is tried once before giving up.
    const int depart = LIB_Aleatoire(0, kNbSuffixes);
    for (int k = 0; k < kNbSuffixes; ++k) {
        fichier_.setFileName(base + QString::number((depart + k) % kNbSuffixes) + QStringLiteral(".LOG"));
        // NewOnly creates with O_EXCL: a planted file or link of that name makes it fail.
        if (fichier_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
    }
    fichier_.setFileName(QString());
    return false;
}

void JournalMessages::Ecrire(const QStringList& valeurs)
{
    if (!fichier_.isOpen())
        return;
    QByteArray ligne;
    for (const QString& v : valeurs)
        ligne += winapi::toWindows1252(v) + '~';
    ligne += "\r\n";
    fichier_.write(ligne);
    fichier_.flush();
}

void JournalMessages::Fermer()
{
    if (!fichier_.isOpen())
        return;
    fichier_.close();
    LIB_DetruireFichier(fichier_.fileName(), 0);
    fichier_.setFileName(QString());
}

} // namespace vora
