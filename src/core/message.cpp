// The message kinds over the run time's message box.
#include "core/message.h"

#include "core/catalogueprovisoire.h"
#include "core/contexte.h"
#include "database/fin.h"
#include "runtime/msgbox.h"
#include "winapi/vberror.h"

#include <QCursor>
#include <QGuiApplication>

namespace vora {
namespace {

struct Boite {
    QString titre;
    int32_t boutons = 16;
    QString texte;
    bool question = false;
};

Boite boitePour(const QString& texte, int32_t genre, const QString& titre, int16_t boutons)
{
    const QString crlf = QStringLiteral("\r\n");
    auto lib = [](int32_t n) { return texteLibrairie(n); };
    switch (genre) {
    case -2: return {QStringLiteral("Erreur / Error ( LIBUT110 )"), 16, texte};
    case -1: return {QStringLiteral("Erreur / Error ( LIBBD110 )"), 16, texte};
    case 1: return {lib(53), 52, texte, true};
    case 2: return {lib(56), 16, texte};
    case 3: return {lib(57), 16, texte};
    case 4: return {lib(54), 48, texte};
    case 5: return {lib(55), 48, texte};
    case 6: return {lib(58), 64, texte};
    case 7: return {lib(59), 36, texte, true};
    case 8: return {lib(60), 16, texte};
    case 9: return {lib(113), 48, texte};
    case 10: {
        const winapi::ErrObject& e = winapi::Err();
        return {QStringLiteral("Erreur d'exécution / Run-time error"), 16,
                texte + crlf + crlf + e.description + QStringLiteral(" (") + QString::number(e.number) + QLatin1Char(')')};
    }
    case 11: return {lib(252), 64, texte};
    case 12: return {lib(457), 16, texte};
    case 13: return {QStringLiteral("Erreur / Error ( SSQL )"), 16, texte};
    case 14: return {titre, boutons, texte, true};
    case 15: return {lib(489), 5, texte, true};
    case 16: return {lib(47) + QStringLiteral(" : ") + ctx().TitreLong, 36, lib(538), true};
    case 17: return {lib(59), 36, lib(1024) + crlf + lib(1025) + crlf + crlf + lib(1026), true};
    case 18: return {QStringLiteral("Message : Mode Design"), 16, lib(3471) + crlf + crlf + texte};
    default: return {QStringLiteral("Erreur"), 16, QStringLiteral("Code de Message invalide")};
    }
}

// The arrow pointer while the box shows, the previous pointer after it.
class FlecheTemporaire {
public:
    FlecheTemporaire() : actif_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (actif_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~FlecheTemporaire()
    {
        if (actif_)
            QGuiApplication::restoreOverrideCursor();
    }
    FlecheTemporaire(const FlecheTemporaire&) = delete;
    FlecheTemporaire& operator=(const FlecheTemporaire&) = delete;

private:
    bool actif_;
};

} // namespace

int16_t LIB_Message(const QString& texte, int32_t genre, const QString& titre, int16_t boutons)
{
    const Boite b = boitePour(texte, genre, titre, boutons);
    int16_t reponse = 0;
    {
        FlecheTemporaire fleche;
        reponse = rt::MsgBox(b.texte, b.boutons, b.titre);
    }
    if (ctx().ArretApresMessage)
        LIB_Fin();
    return b.question ? reponse : 0;
}

} // namespace vora
