// The word-processor factory and the desktop back end.
#include "word/word.h"

#include <QFileInfo>
#include <QProcess>

namespace word {

namespace {

Fabrique& fabrique()
{
    static Fabrique f = [] { return std::make_unique<BureauWord>(); };
    return f;
}

} // namespace

std::unique_ptr<WordBasic> creer()
{
    return fabrique() ? fabrique()() : nullptr;
}

Fabrique installerFabrique(Fabrique nouvelle)
{
    Fabrique ancienne = std::move(fabrique());
    fabrique() = std::move(nouvelle);
    return ancienne;
}

bool BureauWord::FichierOuvrir(const QString& fichier, int, int, int, int, const QString&, const QString&, int,
                               const QString&, const QString&)
{
    if (!QFileInfo(fichier).isFile())
        return false;
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {fichier}))
        return false;
    ouvert_ = fichier;
    return true;
}

bool BureauWord::NomFichier(QString& nom)
{
    nom = ouvert_;
    return !ouvert_.isEmpty();
}

} // namespace word
