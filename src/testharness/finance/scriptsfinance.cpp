// The finance scripts' values from the installation settings, and the buttons' work.
#include "testharness/finance/scriptsfinance.h"

#include "core/catalogue.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/textes.h"
#include "testharness/finance/cadre.h"
#include "testharness/finance/convascii.h"
#include "testharness/finance/exportclients.h"
#include "testharness/finance/verifierclients.h"
#include "testharness/testlib/reglagestestlib.h"


namespace vora::finance {

namespace {

// The setting, or the value given when it is empty.
void lire(const char* cle, QString& valeur)
{
    // A setting made only of blanks counts as empty. The caller's value is then left as it was,
    // which is how the defaults of the parameter structures survive.
    const QString v = xLIB_Reglage(QString::fromLatin1(cle)).trimmed();
    if (!v.isEmpty())
        valeur = v;
}

void lire(const char* cle, int32_t& valeur)
{
    // Text that is not a whole number, an empty setting included, leaves ok false and the default
    // in place, without a message.
    bool ok = false;
    const int32_t v = xLIB_Reglage(QString::fromLatin1(cle)).trimmed().toInt(&ok);
    if (ok)
        valeur = v;
}

// For settings without a default: the caller gets the trimmed text and decides itself what an
// empty one means.
QString reglage(const char* cle)
{
    return xLIB_Reglage(QString::fromLatin1(cle)).trimmed();
}

QString dossierFinance()
{
    return reglage("RepertoireDonneesFinance");
}

QString dossierRapports()
{
    return reglage("RepertoireRapportsFinance");
}

// A script's period: its keys <script>.Debut and <script>.Fin.
template <typename Param>
void lirePeriode(const QByteArray& script, Param& p)
{
    // The script's name is the start of the key: "ChampRecurrent" reads "ChampRecurrent.Debut".
    // The joined text is a temporary that lives until the call ends, so its constData() must not
    // be kept beyond it.
    lire((script + ".Debut").constData(), p.debut);
    lire((script + ".Fin").constData(), p.fin);
}

// A report's file: its key <script>.Fichier, in the finance reports' folder.
template <typename Param>
void lireRapport(const QByteArray& script, Param& p)
{
    // Works for any structure with the members nomFichier and dossierRapports. The file name keeps
    // its default when the key is empty, but the folder is replaced in any case.
    lire((script + ".Fichier").constData(), p.nomFichier);
    p.dossierRapports = dossierRapports();
}

// Given to BaseFinance beside the folder read from the same key. dossierFinance spells this key a
// second time, so the two have to change together.
const QString kCleFinance = QStringLiteral("RepertoireDonneesFinance");
const QString kCleAutreProduit = QStringLiteral("RepertoireFichiersAutreProduit");

// A script on the finance database, with the hourglass.
template <typename Param, typename Script>
void lancer(const Param& p, Script script)
{
    // Declared before the database so that it is destroyed after it: the hourglass covers the
    // opening, the script and the closing. What the script returns, a path or a count, is dropped
    // here.
    const Sablier sablier;
    const BaseFinance base(dossierFinance(), kCleFinance);
    script(p, base);
}

// The setting, or empty after a warning that names it.
QString requis(const char* cle)
{
    // Unlike reglage, this warns the user, so it belongs where the work cannot go on; callers only
    // have to test for an empty result and return.
    const QString valeur = reglage(cle);
    if (valeur.isEmpty())
        testlib::signalerReglageVide(QString::fromLatin1(cle));
    return valeur;
}

} // namespace

ParamStatistiqueFinance parametresStatistiqueFinance()
{
    ParamStatistiqueFinance p;
    lire("StatistiqueFinance.Annee", p.annee);
    p.dossierRapports = dossierRapports();
    return p;
}

ParamFacturesMois parametresFacturesMois()
{
    ParamFacturesMois p;
    lire("FactureMois.PremierJour", p.premierJour);
    lire("FactureMois.DernierJour", p.dernierJour);
    lire("FactureMois.DebutHistorique", p.debutHistorique);
    lireRapport("FactureMois", p);
    return p;
}

ParamFacturesAnnee parametresFacturesAnnee()
{
    ParamFacturesAnnee p;
    lire("FactureAnnee.PremierJour", p.premierJour);
    lire("FactureAnnee.DernierJour", p.dernierJour);
    lireRapport("FactureAnnee", p);
    return p;
}

ParamStatFinCategories parametresStatFinVORA()
{
    ParamStatFinCategories p;
    lirePeriode("StatFinVORA", p);
    lireRapport("StatFinVORA", p);
    return p;
}

ParamStatFinCategories parametresStatFinCategClient()
{
    // The two labels go into the construction of the parameters, so they are read first; the
    // period and the file are then laid over the result, and empty keys keep what it holds.
    ParamStatFinCategories p = parametresCategoriesClient(reglage("StatFinVORACategClient.Libelle0"),
                                                          reglage("StatFinVORACategClient.Libelle1"));
    lirePeriode("StatFinVORACategClient", p);
    lireRapport("StatFinVORACategClient", p);
    return p;
}

ParamStatFinClients parametresStatFinClients()
{
    ParamStatFinClients p;
    lirePeriode("StatFinVORAClient", p);
    lireRapport("StatFinVORAClient", p);
    return p;
}

ParamJuilletEnAout parametresJuilletEnAout()
{
    ParamJuilletEnAout p;
    lirePeriode("JuilletEnAout", p);
    lireRapport("JuilletEnAout", p);
    // Empty parts are skipped, since an empty text would match every description in JuilletEnAout.
    // The parts themselves are not trimmed: "A; B" gives "A" and " B". They have to be written in
    // capitals.
    const QString textes = reglage("JuilletEnAout.Textes");
    if (!textes.isEmpty())
        p.textes = textes.split(u';', Qt::SkipEmptyParts);
    return p;
}

ParamChampRecurrent parametresChampRecurrent()
{
    ParamChampRecurrent p;
    lirePeriode("ChampRecurrent", p);
    return p;
}

ParamContrat3Ans parametresContrat3Ans()
{
    ParamContrat3Ans p;
    lirePeriode("Contrat3Ans", p);
    lire("Contrat3Ans.Genre", p.genre);
    lire("Contrat3Ans.Texte", p.texte);
    // The mark ends with a blank that the setting's trimming would lose.
    const QString marque = xLIB_Reglage(QStringLiteral("Contrat3Ans.Marque"));
    // Trimming serves only to detect a blank setting; the text is stored as read, final blank
    // included.
    if (!marque.trimmed().isEmpty())
        p.marque = marque;
    // Assigned directly, so an empty setting replaces whatever the structure held, unlike the
    // values read with lire.
    p.fichierTravail = reglage("FichierTravailContrat3Ans");
    return p;
}

ParamReference1 parametresReference1()
{
    ParamReference1 p;
    lire("Reference1.Annee", p.annee);
    return p;
}

ParamDescPosteBudg parametresDescPosteBudg()
{
    ParamDescPosteBudg p;
    lire("DescPosteBudg.Annee", p.annee);
    lire("DescPosteBudg.AnneePrecedente", p.anneePrecedente);
    return p;
}

// This and the launchers like it gather their parameters at each run, then leave the hourglass,
// the opening of the database and the call of the script to lancer.
void lancerStatistiqueFinance()
{
    lancer(parametresStatistiqueFinance(), StatistiqueFinance);
}

void lancerFacturesMois()
{
    lancer(parametresFacturesMois(), FacturesMois);
}

void lancerFacturesAnnee()
{
    lancer(parametresFacturesAnnee(), FacturesAnnee);
}

void lancerStatFinVORA()
{
    lancer(parametresStatFinVORA(), StatFinCategories);
}

// Runs the same StatFinCategories as lancerStatFinVORA; only the parameters differ, so a change to
// that script touches both buttons.
void lancerStatFinCategClient()
{
    lancer(parametresStatFinCategClient(), StatFinCategories);
}

void lancerStatFinClients()
{
    lancer(parametresStatFinClients(), StatFinClients);
}

void lancerJuilletEnAout()
{
    lancer(parametresJuilletEnAout(), JuilletEnAout);
}

void lancerChampRecurrent()
{
    lancer(parametresChampRecurrent(), ChampRecurrent);
}

void lancerContrat3Ans()
{
    lancer(parametresContrat3Ans(), Contrat3Ans);
}

void lancerGenererReference1()
{
    lancer(parametresReference1(), GenererReference1);
}

void lancerDescPosteBudg()
{
    lancer(parametresDescPosteBudg(), DescPosteBudg);
}

void lancerExportClients()
{
    // The file goes to the other product's folder: without it there is nowhere to write.
    const QString dossier = requis("RepertoireFichiersAutreProduit");
    // requis has already warned the user, so the return is silent and the finance database is not
    // opened.
    if (dossier.isEmpty())
        return;
    lancer(ParamExportClients{cheminDans(dossier, QStringLiteral("Client.txt"))}, ExportClients);
}

namespace {

// "ClientVORA.txt" in its folder, else in the report folder.
QString fichierClientVORA()
{
    const QString dossier = reglage("RepertoireClientVORA");
    return cheminDans(dossier.isEmpty() ? dossierRapports() : dossier, QStringLiteral("ClientVORA.txt"));
}

} // namespace

void lancerVerifierRepGestion()
{
    // Without the clients' folder there is nothing to check: the warning names the key, and no
    // file is made from an empty list.
    const QString dossier = requis("RepertoireClientsGestion");
    if (dossier.isEmpty())
        return;
    // Set only after the folder is known, so the warning does not appear under the hourglass.
    const Sablier sablier;
    // The list is gathered from the folders first; the finance database is opened only once it is
    // complete.
    ListeClients liste = clientsRepertoireGestion(dossier);
    const BaseFinance finance(dossierFinance(), kCleFinance);
    VerifierClients(liste, fichierClientVORA(), finance);
}

void lancerVerifierDossierInstallation()
{
    const Sablier sablier;
    // Declared outside the block so that the list outlives the other product's database. It stays
    // empty when that database does not open, and VerifierClients is then called with an empty
    // list.
    ListeClients liste;
    {
        // Both databases open as "QWA": the other product's is closed before the finance one opens.
        const BaseFinance autre(reglage("RepertoireFichiersAutreProduit"), kCleAutreProduit);
        // The table's name is asked for only once the database is open, so a missing
        // TableClientsAutreProduit gives its warning in that case alone.
        if (autre.ouverte())
            liste = clientsAutreProduit(requis("TableClientsAutreProduit"), autre);
    }
    const BaseFinance finance(dossierFinance(), kCleFinance);
    VerifierClients(liste, fichierClientVORA(), finance);
}

void lancerConversionAscii()
{
    const QString source = requis("FichierConversionSource");
    // The second setting is asked for only when the first is filled, so one run warns about one
    // key at most. An empty destination then stands for either of them missing, and a single test
    // is enough.
    const QString destination = source.isEmpty() ? QString() : requis("FichierConversionDestination");
    if (destination.isEmpty())
        return;
    // Success announces the new file; failure shows the source path together with the key it came
    // from, so the user knows which setting to look at.
    if (ConvertirAsciiAnsi(source, destination))
        annoncerFichier(destination);
    else
        LIB_Message(EntLib(724) + LIB_SautLigne(2) + source + LIB_SautLigne(1) + QStringLiteral("(FichierConversionSource)"), 5);
}

void lancerCreerRepertoire()
{
    arretDeveloppeur();
}

} // namespace vora::finance
