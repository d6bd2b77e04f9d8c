// The report runner: the external program's road and the report library's road.
#include "messages/rapports.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichiers.h"
#include "core/installation.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/systeme.h"
#include "database/bases.h"
#include "database/journal.h"
#include "database/structure.h"
#include "database/substitution.h"
#include "database/taches.h"
#include "database/valeurs.h"
#include "messages/canalRapports.h"
#include "messages/rapportProduit.h"
#include "runtime/form.h"
#include "runtime/reset.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <QDir>
#include <QElapsedTimer>

#include <limits>
#include <optional>
#include <utility>

namespace vora {

namespace {

const QString kRoutine = QStringLiteral("RAP_ExecuterRapport : ");
const QString kProjetRapports = QStringLiteral("VORRAP");

ext::ImprimerRapportFn& imprimerInstalle()
{
    static ext::ImprimerRapportFn f = nullptr;
    return f;
}

[[maybe_unused]] const bool remis = rt::registerReset([] { imprimerInstalle() = nullptr; });

// A report that could not be made, its reason in Err.
void leverEchec(const QString& raison)
{
    winapi::Err().raise(winapi::vbErrInvalidCall);
    winapi::Err().description = raison;
}

// True when VORRAP20 lists the report: the external program runs it.
bool parProgramme(int16_t type, int32_t numero)
{
    return LIB_ExisteDansDDF(QStringLiteral("VORRAP20"))
           && xLIB_CompterParametres(QStringLiteral("VORRAP20"),
                                     QStringLiteral("LOGICIEL = @Logiciel AND TYPERAPPORT = %1 AND NOSEQRAPP = %2")
                                         .arg(type)
                                         .arg(numero),
                                     {{QStringLiteral("Logiciel"), ctx().PrefixeProduit}})
                  > 0;
}

// The report program beside the program, else the one installed with the library; the one
// beside the program when neither is there, whose start then fails as it always did.
QString programmeRapports(const QString& nom)
{
    const QString trouve = xLIB_CheminProgramme(ctx().RepertoireApplication, nom);
    return trouve.isEmpty() ? ctx().RepertoireApplication + nom : trouve;
}

void parProgrammeExterne(int16_t type, int32_t numero, const QString& parametres)
{
    ContexteLibrairie& c = ctx();
    const QString argument =
        c.PrefixeProduit + u',' + QString::number(type) + u',' + QString::number(numero) + parametres;
    // The argument names the report only: the database and the print folder go beside it.
    // Without them the program would read another run's, or none: it is not started.
    if (!xRAP_EcrireCanal()) {
        xRAP_MessageEchec(EntLib(4906)); // the report is not started: VORAUSR.INI cannot be written
        return;
    }
    if (c.ModeDeveloppement) {
        LIB_Executer(programmeRapports(QStringLiteral("VORRAP32.exe")), 1, QStringList{argument});
        return;
    }
    QString station = c.NoStation;
    const QString tache = LIB_NouvelleTache(station, c.PrefixeProduit, kProjetRapports);
    if (LIB_CLng(tache) > 0)
        LIB_EcrireProfile(QStringLiteral("VORAMENU"), QStringLiteral("Tache"), tache, QStringLiteral("VORAUSR.INI"));
    LIB_Executer(programmeRapports(QStringLiteral("VORRAP32.EXE")), 1, QStringList{argument});
}

// The file of a folder of the context, as it is spelt on disk.
QString cheminDans(const QString& dossier, const QString& fichier)
{
    return winapi::resolveCase(winapi::toUnixSeparators(dossier + fichier));
}

QString cheminInstallation(const QString& fichier)
{
    return cheminDans(ctx().RepertoireInstallation, fichier);
}

// The report library that the call finds when the runner did not load it: the one the process
// holds, else the one beside the program, where the system's search looks first. The search
// goes no further (the current folder, a search path): a library found there could be anyone's.
ext::Bibliotheque rechercherGri()
{
    const QString nom = QStringLiteral("VORGRI32.DLL");
    ext::Bibliotheque tenue = ext::Bibliotheque::dejaChargee(cheminInstallation(nom));
    if (tenue.chargee())
        return tenue;
    const QString aCote = cheminDans(ctx().RepertoireApplication, nom);
    return LIB_FichierExiste(aCote) ? ext::Bibliotheque(aCote) : ext::Bibliotheque();
}

// The two libraries, loaded in order and freed in the reverse order when they go.
struct Bibliotheques {
    ext::Bibliotheque grl; // declared first: freed last
    ext::Bibliotheque gri;
};

// Loads the libraries from the installation folder; false when a library that is there
// cannot be loaded, or the folder is no absolute path (a run-time error of the old runner).
bool charger(Bibliotheques& b)
{
    const QString dossier = ctx().RepertoireInstallation;
    if (dossier.trimmed().isEmpty() || !QDir::isAbsolutePath(winapi::toUnixSeparators(dossier)))
        return false;
    const QString grl = cheminInstallation(QStringLiteral("VORGRL32.DLL"));
    if (LIB_FichierExiste(grl)) {
        b.grl = ext::Bibliotheque(grl);
        if (!b.grl.chargee())
            return false;
    }
    const QString gri = cheminInstallation(QStringLiteral("VORGRI32.DLL"));
    if (b.grl.chargee() && LIB_FichierExiste(gri)) {
        b.gri = ext::Bibliotheque(gri);
        if (!b.gri.chargee())
            return false;
    }
    return true;
}

void parBibliotheque(rt::Form* pFrm, int16_t type, int32_t numero, QString& parametres, bool indicateur)
{
    if (numero < std::numeric_limits<int16_t>::min() || numero > std::numeric_limits<int16_t>::max()) {
        winapi::Err().raise(winapi::vbErrOverflow);
        LIB_Message(kRoutine, 10);
        return;
    }
    ext::EnrRapport enr = xRAP_EnrRapport(pFrm, type, static_cast<int16_t>(numero));
    const bool proprePrograme = ctx().CodeProjet == kProjetRapports;
    Bibliotheques bibliotheques;
    if (!proprePrograme && !charger(bibliotheques)) {
        LIB_Message(kRoutine + QStringLiteral("Rép. Non valide"), -2);
        return;
    }
    // The report program's own project loads nothing; a library not loaded here is searched for.
    ext::Bibliotheque trouvee;
    if (!bibliotheques.gri.chargee())
        trouvee = rechercherGri();
    const ext::Bibliotheque& gri = bibliotheques.gri.chargee() ? bibliotheques.gri : trouvee;
    auto fonction = imprimerInstalle();
    if (gri.chargee() && !fonction)
        fonction = reinterpret_cast<ext::ImprimerRapportFn>(gri.symbole(ext::kImprimerRapport));

    const bool lectureSeule = LIB_CBool(LIB_InfoBD(QStringLiteral("LECTURESEULPARDEFAUT")));
    // The report library writes through the shared session.
    if (lectureSeule)
        xLIB_ModeOuverture(true, true);
    std::optional<int32_t> duree;
    winapi::Err().clear(); // a failed report names its own reason
    if (gri.chargee() && fonction)
        duree = ext::imprimerRapport(fonction, enr, indicateur ? 0 : -1, parametres);
    else
        winapi::Err().raise(gri.chargee() ? 453 : 53); // entry point not found, file not found
    if (lectureSeule)
        xLIB_ModeOuverture(false, true);

    // A report the library could not make comes back below zero, its reason in Err.
    if (duree && *duree < 0) {
        if (winapi::Err().number == 0)
            winapi::Err().raise(winapi::vbErrInvalidCall);
        duree.reset();
    }
    if (!duree)
        LIB_Message(kRoutine, 10);
    else if (*duree > 30)
        xLIB_EcrireJournal(QStringLiteral("Rapport no. ") + QString::number(numero) + QStringLiteral(" = ")
                           + QString::number(*duree) + QStringLiteral(" secondes"));
}

// The report that the report library asks this program to make: the session it names must be
// the current database's; the report goes to the preview when the switch is 0 (the caller's
// True), else into its PDF file in the print folder. The duration in seconds, or -1 with the
// reason in Err.
int32_t faireRapport(const ext::EnrRapport& enr, int32_t indicateur, const QString& parametres)
{
    QElapsedTimer chrono;
    chrono.start();
    const auto echec = [](const QString& raison) {
        leverEchec(raison);
        return -1;
    };
    if (donnees().NbBD == 0 || xLIB_BD().IdSession != enr.NoSession)
        return echec(QStringLiteral("Session ") + QString::number(enr.NoSession) + QStringLiteral(" inconnue"));
    const ContexteLibrairie& c = ctx();
    const DemandeRapport demande{enr.Logiciel.trimmed(), enr.TypeRapport, enr.NoSeqRapp, parametres};
    const QString texte = xRAP_TexteRapport(demande, c.NoTache);
    if (texte.isEmpty())
        return echec(xRAP_RaisonIntrouvable(demande));
    const QString pdf = indicateur != 0 ? xRAP_DossierRapport() + xRAP_NomPdfRapport(demande) : QString();
    if (!xRAP_ImprimerTexte(texte, enr.Organisme.trimmed(), pdf))
        return echec(xRAP_RaisonImpression(pdf));
    return static_cast<int32_t>(chrono.elapsed() / 1000);
}

} // namespace

} // namespace vora

// What the report library calls back (found by name in the program, which exports it): the
// record's image, the switch and the caller's text, as ImprimerRapport received them.
extern "C" __attribute__((visibility("default"))) int32_t vora_rapport_imprimer(const char* enregistrement,
                                                                                 int32_t indicateur, const char* texte)
{
    const ext::EnrRapport enr = ext::depuisImage(QByteArray(enregistrement, ext::image::kTaille));
    return vora::faireRapport(enr, indicateur, winapi::fromWindows1252(texte, qstrlen(texte)));
}

namespace vora {

ext::EnrRapport xRAP_EnrRapport(rt::Form* pFrm, int16_t typeRapport, int16_t noSeqRapp)
{
    const ContexteLibrairie& c = ctx();
    ext::EnrRapport enr;
    enr.HandleFenetre = pFrm ? pFrm->hWnd() : 0;
    enr.NoSession = LIB_CInt(LIB_ExporterBD().section(u',', 0, 0));
    enr.RepImages = LIB_AjouterBarre(c.RepertoireRapports) + QStringLiteral("images/");
    enr.Usager = c.CodeUsager;
    enr.Logiciel = c.PrefixeProduit;
    enr.TypeRapport = typeRapport;
    enr.NoSeqRapp = noSeqRapp;
    enr.Organisme = c.NomOrganisme.left(50);
    enr.CodeLangue = c.LangueUsager == u"ENG" ? 1 : 0;
    return enr;
}

void xRAP_MessageEchec(const QString& raison)
{
    leverEchec(raison);
    LIB_Message(kRoutine, 10);
}

ext::ImprimerRapportFn xRAP_InstallerImprimerRapport(ext::ImprimerRapportFn fonction)
{
    return std::exchange(imprimerInstalle(), fonction);
}

void RAP_ExecuterRapport(rt::Form* pFrm, int16_t& pTypeRapport, int32_t pNoSeqRapp, QString& pParametres,
                         bool pIndicateur)
{
    if (parProgramme(pTypeRapport, pNoSeqRapp))
        parProgrammeExterne(pTypeRapport, pNoSeqRapp, pParametres);
    else
        parBibliotheque(pFrm, pTypeRapport, pNoSeqRapp, pParametres, pIndicateur);
}

} // namespace vora
