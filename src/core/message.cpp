// The message kinds over the run time's message box.
#include "core/message.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "core/souris.h"
#include "runtime/control.h"
#include "runtime/msgbox.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <QFile>

namespace vora {
namespace {

// A message kind resolved into what the box needs. The default 16 is the critical icon with an OK
// button; question decides whether the caller gets the answer or 0.
struct Boite {
    QString titre;
    int32_t boutons = 16;
    QString texte;
    bool question = false;
};

Boite boitePour(const QString& texte, int32_t genre, const QString& titre, int16_t boutons)
{
    const QString crlf = QStringLiteral("\r\n");
    // Called inside the chosen case, so kinds with fixed wording, such as -2 or 10, read nothing
    // from the catalogue and can still report when it is not available.
    auto lib = [](int32_t n) { return EntLib(n); };
    switch (genre) {
    case -2: return {QStringLiteral("Erreur / Error ( LIBUT110 )"), 16, texte};
    case -1: return {QStringLiteral("Erreur / Error ( LIBBD110 )"), 16, texte};
    // Button values are sums in the manner of VB's MsgBox: 52 is 48 (exclamation) plus 4 (Yes/No),
    // and 36 below is 32 (question) plus 4.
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
    // The only kind that uses the caller's title and buttons; the others ignore both arguments.
    case 14: return {titre, boutons, texte, true};
    case 15: return {lib(489), 5, texte, true};
    // Kinds 16 and 17 take their whole text from the catalogue and ignore the caller's.
    case 16: return {lib(47) + QStringLiteral(" : ") + ctx().TitreLong, 36, lib(538), true};
    case 17: return {lib(59), 36, lib(1024) + crlf + lib(1025) + crlf + crlf + lib(1026), true};
    case 18: return {QStringLiteral("Message : Mode Design"), 16, lib(3471) + crlf + crlf + texte};
    default: return {QStringLiteral("Erreur"), 16, QStringLiteral("Code de Message invalide")};
    }
}

// The arrow pointer while the box shows, the previous pointer after it.
struct FlecheTemporaire {
    FlecheTemporaire() { LIB_Souris(1); }
    ~FlecheTemporaire() { LIB_Souris(); }
    // A copy would run the destructor a second time and restore the pointer twice.
    FlecheTemporaire(const FlecheTemporaire&) = delete;
    FlecheTemporaire& operator=(const FlecheTemporaire&) = delete;
};

// The run time's type name of an object: its class name without namespace.
QString nomType(const QObject* objet)
{
    if (!objet)
        return QStringLiteral("Nothing");
    // Controls answer VB's name ("SSPanel", "SSTab"), not our class name.
    if (const auto* controle = qobject_cast<const rt::Control*>(objet))
        return controle->typeName();
    const QString classe = QString::fromLatin1(objet->metaObject()->className());
    // "rt::Form" has its last colon at 3, so the name starts at 4. Without a colon the search
    // gives -1 and the whole name is kept.
    return classe.mid(classe.lastIndexOf(u':') + 1);
}

} // namespace

int16_t LIB_Message(const QString& texte, int32_t genre, const QString& titre, int16_t boutons)
{
    const Boite b = boitePour(texte, genre, titre, boutons);
    int16_t reponse = 0;
    {
        FlecheTemporaire fleche;
        reponse = rt::MsgBox(b.texte, b.boutons, b.titre);
    }
    // Tested after the inner block, so the previous pointer is back before the program ends.
    if (ctx().ArretApresMessage)
        LIB_Fin();
    return b.question ? reponse : 0;
}

QString xLIB_NomType(const QObject* objet)
{
    return nomType(objet);
}

bool xLIB_TypeOf(const QObject* objet, const QString& typeAttendu, const QString& contexte, bool fatal)
{
    const QString type = nomType(objet).toUpper();
    const QString attendu = typeAttendu.toUpper();
    // Without a context text a mismatch stops here, so fatal has no effect in that case.
    if (type == attendu || contexte.isEmpty())
        return type == attendu;
    const auto* controle = qobject_cast<const rt::Control*>(objet);
    const QString nom = controle ? controle->name() : objet ? objet->objectName() : QString();
    LIB_Message(contexte + QStringLiteral(", ") + nom + QStringLiteral(" : Type = ") + type + QStringLiteral(" <> ") + attendu,
                -2, QString(), 0);
    if (fatal)
        LIB_Fin();
    return false;
}

bool LIB_OuvrirFichier(const QString& chemin, QFile& fichier, bool afficherErreur, bool fatal)
{
    // QFile does not accept a new name while open, so a file the caller left open is closed first.
    if (fichier.isOpen())
        fichier.close();
    fichier.setFileName(winapi::resolveCase(winapi::toUnixSeparators(chemin)));
    // An empty path counts as a failure without an attempt to open it.
    if (!chemin.isEmpty() && fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    if (afficherErreur) {
        LIB_Message(QStringLiteral("Erreur / Error, LIB_OuvrirFichier : ") + chemin, -2, QString(), 0);
        // Fatal acts only together with the message: with afficherErreur false the caller just
        // receives false.
        if (fatal)
            LIB_Fin();
    }
    return false;
}

} // namespace vora
