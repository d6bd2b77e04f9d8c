// The daily journal file.
#include "database/journal.h"

#include "core/contexte.h"
#include "core/dates.h"
#include "core/fichiers.h"
#include "database/donnees.h"
#include "runtime/clock.h"
#include "winapi/codepage.h"

#include <QFile>

namespace vora {
namespace {

// Appends one journal line per call to the file named after the day. xLIB_FixerRepertoireJournal
// has to set the folder first, since xLIB_EcrireJournal returns at once while it is empty.
// ligneJournal builds the text from the shared context, and ajouter opens the file for that one
// line.
constexpr int kLargeurUsager = 20;
constexpr int32_t kAttenteSecondEssaiMs = 1000;

bool ajouter(const QString& chemin, const QByteArray& ligne)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A short write counts as a failure just like -1, so the caller tries the whole line again.
    return f.write(ligne) == ligne.size();
}

QString ligneJournal(const QString& texte)
{
    const ContexteLibrairie& c = ctx();
    const QTime maintenant_ = rt::Now().time();
    QString ligne = maintenant_.toString(QStringLiteral("hh")) + QString(c.SeparateurHeure).left(1)
                    + maintenant_.toString(QStringLiteral("mm"));
    if (!c.CodeUsager.isEmpty()) {
        const QString nom = c.PrenomUsager.trimmed() + u' ' + c.NomUsager.trimmed() + QStringLiteral(" )");
        // A first name of 4 letters and a last name of 3 make 4 + 1 + 3 + 2 = 10 characters,
        // padded with ten blanks; a longer name loses its end, the closing parenthesis included.
        ligne += u' ' + c.CodeUsager + QStringLiteral(" ( ") + nom.left(kLargeurUsager).leftJustified(kLargeurUsager, u' ');
    }
    ligne += u' ' + c.CodeProjet + u' ' + c.TitreLong + QStringLiteral(" : ");
    ligne += QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const QString complement = c.ComplementJournal.trimmed();
    if (!complement.isEmpty())
        ligne += QStringLiteral(" [") + complement + u']';
    return ligne;
}

} // namespace

void xLIB_FixerRepertoireJournal()
{
    const QString dossier = LIB_AjouterBarre(ctx().RepertoireApplication) + QStringLiteral("JRN/");
    donnees().RepertoireJournal = LIB_CheminExiste(dossier) ? dossier : QString();
}

void xLIB_EcrireJournal(const QString& texte)
{
    const QString& dossier = donnees().RepertoireJournal;
    if (dossier.isEmpty())
        return;
    const QString chemin = dossier + LIB_DateJour() + QStringLiteral(".JRN");
    // Built once, before the first try, so that a second try a second later still writes the time
    // of the event.
    const QByteArray ligne = winapi::toWindows1252(ligneJournal(texte) + QStringLiteral("\r\n"));
    if (ajouter(chemin, ligne))
        return;
    // On the program's clock: a test's clock lets the second pass at once.
    rt::WaitEvents(kAttenteSecondEssaiMs);
    ajouter(chemin, ligne);
}

} // namespace vora
