// The error report.
#include "database/erreurs.h"

#include "core/contexte.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/journal.h"
#include "database/statuts.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "runtime/system.h"

namespace vora {
namespace {

// "Not a MicroKernel file": a data file damaged or not the engine's.
constexpr int16_t kStatutFichierAbime = 30;
// The dictionary (FILE.DDF) damaged or not one.
constexpr int16_t kStatutDictionnaireAbime = 67;

// The journal's words for a request: its SQL text, or the caller's text without one.
QString ligneJournal(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine)
{
    const QString debut = nomRoutine + QStringLiteral(", Statut = ") + QString::number(statut);
    if (noRequete == REQNULL)
        return debut + QStringLiteral(", ") + texte;
    return debut + QStringLiteral(" : ") + xLIB_Req(noRequete).TexteSQL;
}

void avertirEnUsage(int16_t statut)
{
    const bool anglais = ctx().LangueUsager == QStringLiteral("ENG");
    const QString texte = anglais ? QStringLiteral("Presently in use by another user")
                                  : QStringLiteral("Présentement utilisé par un autre usager");
    const QString titre = (anglais ? QStringLiteral("Not available") : QStringLiteral("Non disponible"))
                          + QStringLiteral(" (") + QString::number(statut) + QStringLiteral(" )");
    LIB_Message(texte, 14, titre, rt::vbExclamation);
}

bool enUsage(int16_t statut)
{
    return statut == 84 || statut == 85;
}

void erreurPervasive(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine, bool fin,
                     const QString& info)
{
    QString message;
    if (statut > 0) {
        message = QStringLiteral("Statut = ") + QString::number(statut);
        const QString description = xLIB_TexteStatut(statut);
        if (!description.isEmpty())
            message += LIB_SautLigne(2) + QStringLiteral("Description = ") + description;
        if (!info.isEmpty())
            message += LIB_SautLigne(2) + QStringLiteral("Info = [ ") + info + QStringLiteral(" ]");
    }
    // A damaged file, or the file the engine could not use and why, on a line of its own
    // under the statement: the status alone does not say which file to restore.
    const QString detail = statut == kStatutFichierAbime || statut == kStatutDictionnaireAbime || statut == 2103
                               ? xLIB_Moteur().detailEchec()
                               : QString();
    QString journal = nomRoutine + QStringLiteral(" / ") + message + u' ' + texte;
    if (noRequete != REQNULL)
        journal += QStringLiteral(" : ") + xLIB_Req(noRequete).TexteSQL;
    if (!detail.isEmpty())
        journal += QStringLiteral(" / ") + detail;
    xLIB_EcrireJournal(journal);
    if (!texte.isEmpty())
        message += (message.isEmpty() ? QString() : LIB_SautLigne(2)) + texte;
    if (!detail.isEmpty())
        message += LIB_SautLigne(texte.isEmpty() ? 2 : 1) + detail;
    LIB_Souris();
    rt::Beep();
    LIB_Message(message, 14, QStringLiteral("Erreur / ") + nomRoutine, rt::vbCritical);
    if (statut == 2103)
        rt::End(1); // a fatal error, which its exit code says
    if (fin || statut == 2)
        LIB_Fin();
}

void erreurSqlServer(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine, bool fin)
{
    xLIB_EcrireJournal(ligneJournal(noRequete, statut, texte, nomRoutine));
    LIB_Message(QStringLiteral("Statut = ") + QString::number(statut) + LIB_SautLigne(2) + donnees().DerniereErreurADO
                    + LIB_SautLigne(2) + texte,
                -1);
    if (fin)
        LIB_Fin();
}

} // namespace

bool xLIB_PerteConnexionTaite()
{
    return donnees().PerteConnexionDiteParAppelant && xLIB_Moteur().connexionPerdue();
}

void xLIB_ErreurBD(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine, bool fin,
                   const QString& info, AppelBD appel)
{
    if (xLIB_PerteConnexionTaite()) {
        xLIB_EcrireJournal(ligneJournal(noRequete, statut, texte, nomRoutine));
        return;
    }
    // A record or a table another user holds is the same notice on both engines, and never ends
    // the program: the server's own words for it would only say the same thing less clearly.
    if (enUsage(statut)) {
        xLIB_EcrireJournal(ligneJournal(noRequete, statut, texte, nomRoutine));
        avertirEnUsage(statut);
        return;
    }
    // Asked by a window's event while a statement of the same connection waits: nothing was
    // done, and the program goes on (the statement that waits must have its answer). A read
    // is asked again by whoever needs it once the wait is over: the journal keeps the trace.
    // A change would be lost without a word: its caller hears that it was not made.
    if (statut == kStatutConnexionEnAttente) {
        if (appel == AppelBD::Lecture) {
            xLIB_EcrireJournal(ligneJournal(noRequete, statut, texte, nomRoutine));
            return;
        }
        fin = false;
    }
    if (xLIB_Moteur().rapportParStatut())
        erreurPervasive(noRequete, statut, texte, nomRoutine, fin, info);
    else
        erreurSqlServer(noRequete, statut, texte, nomRoutine, fin);
}

} // namespace vora
