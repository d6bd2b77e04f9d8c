// The result journal's file.
#include "dictionary/journalresultat.h"

#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QFile>

namespace vora {

JournalResultat::JournalResultat() = default;

JournalResultat::~JournalResultat()
{
    fermer();
}

bool JournalResultat::ouvrir(const QString& chemin)
{
    fermer();
    auto f = std::make_unique<QFile>(winapi::resolveCase(winapi::toUnixSeparators(chemin)));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    fichier_ = std::move(f);
    return true;
}

bool JournalResultat::ecrire(const QString& ligne)
{
    if (!fichier_)
        return false;
    const QByteArray octets = winapi::toWindows1252(ligne) + "\r\n";
    return fichier_->write(octets) == octets.size() && fichier_->flush();
}

void JournalResultat::fermer()
{
    if (fichier_)
        fichier_->close();
    fichier_.reset();
}

} // namespace vora
