// The shared frame of the finance scripts: hooks, database, requests, report file, messages.
#include "testharness/finance/cadre.h"

#include "core/message.h"
#include "core/souris.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/suspension.h"
#include "database/valeurs.h"
#include "print/printfile.h"
#include "runtime/end.h"
#include "runtime/reset.h"
#include "runtime/system.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"
#include "winapi/codepage.h"

#include <QDir>
#include <exception>

namespace vora::finance {

namespace {

// Gives the finance scripts their common surroundings: a database held open by an object's
// lifetime, requests that read as false when they did not open, a report file, and end messages
// chosen from the state of both. A script receives a BaseFinance, walks its rows with premier then
// suivant, reports progress through afficherEtat and finishes with one of the signaler functions.
// The two hooks in this structure are the only state shared between scripts.
struct Crochets {
    AfficheurEtat afficheur;
    ArretDeveloppeur arret;
};

Crochets& crochets()
{
    // Built on first use, so the hooks can be reached during static initialisation whatever the
    // order of the source files.
    static Crochets c;
    return c;
}

// The variable exists only for its initialiser, which registers the reset. A reset replaces both
// hooks with empty ones, so a form has to set them again afterwards.
[[maybe_unused]] const bool remis = rt::registerReset([] { crochets() = Crochets(); });

} // namespace

void definirAfficheurEtat(AfficheurEtat afficheur)
{
    crochets().afficheur = std::move(afficheur);
}

void afficherEtat(const QString& texte)
{
    if (crochets().afficheur)
        crochets().afficheur(texte);
    // Outside the test, so events are processed even when no hook is set.
    rt::DoEvents();
}

void definirArretDeveloppeur(ArretDeveloppeur arret)
{
    crochets().arret = std::move(arret);
}

void arretDeveloppeur()
{
    // A hook that is set replaces the program's end entirely, and control may then come back to
    // the script.
    if (crochets().arret)
        crochets().arret();
    else
        rt::End(0);
}

Sablier::Sablier()
{
    LIB_Souris(11);
}

Sablier::~Sablier()
{
    LIB_Souris();
}

BaseFinance::BaseFinance(const QString& dossier, const QString& cleReglage) : dossier_(dossier)
{
    // Only a folder that comes from a named setting is refused when blank; without a key the empty
    // folder goes on to LIB_OuvrirBD. The flag records that the warning was given, which keeps
    // signalerBaseFermee from adding a second message.
    if (dossier.trimmed().isEmpty() && !cleReglage.isEmpty()) {
        testlib::signalerReglageVide(cleReglage);
        statut_ = testlib::kStatutReglageVide;
        reglageVide_ = true;
        return;
    }
    QString nom = kNomBase, usager, motDePasse, emplacement = dossier, donnees = dossier, code, chemin;
    statut_ = LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, false, true, code, chemin);
}

BaseFinance::~BaseFinance()
{
    // A program that is ending (the end unwinds through here) has closed its databases.
    if (ouverte() && std::uncaught_exceptions() == 0) {
        QString nom = kNomBase;
        LIB_FermerBD(nom);
    }
}

RequeteFinance::RequeteFinance(const QString& texteSQL, const ParametresSQL& parametres)
    : req_(texteSQL, parametres, std::nullopt)
{
}

bool RequeteFinance::premier()
{
    // The open test comes first so that no read is tried on a request that failed to open. Any
    // status other than 0 ends the loop, an error as well as the end of the rows.
    return ouverte() && LIB_LireSQL(req_.numero(), SQL_PREMIER) == 0;
}

bool RequeteFinance::suivant()
{
    return ouverte() && LIB_LireSQL(req_.numero(), SQL_SUIVANT) == 0;
}

QString RequeteFinance::champ(const QVariant& nom) const
{
    return LIB_Champ(req_.numero(), nom);
}

QString RequeteFinance::champAff(const QVariant& nom) const
{
    return LIB_ChampAff(req_.numero(), nom);
}

std::optional<QStringList> lireEnr(const QString& texteSQL, const ParametresSQL& parametres, int nbValeurs)
{
    // A lookup reads one row: its order does not matter.
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    // Declared after the order setting, so the request is opened with the check off and is closed
    // before that object goes away.
    RequeteInterne req(texteSQL, parametres);
    if (req.lire(SQL_PREMIER) != 0)
        return std::nullopt;
    QStringList valeurs;
    // Columns are read by position from 0, so the order of the SELECT list decides what each
    // element holds.
    for (int i = 0; i < nbValeurs; ++i)
        valeurs << LIB_Champ(req.numero(), i);
    return valeurs;
}

FichierRapport::FichierRapport(const QString& chemin) : chemin_(chemin), fichier_(chemin)
{
    // Kept apart from isOpen() because a script may close the file before signalerFichier decides
    // whether to announce it.
    cree_ = LIB_OuvrirFichier(chemin_, fichier_, true, false);
}

void FichierRapport::ligne(const QString& texte)
{
    if (fichier_.isOpen())
        fichier_.write(winapi::toWindows1252(texte + QStringLiteral("\r\n")));
}

QString cheminDans(const QString& dossier, const QString& nom)
{
    const QString d = dossier.trimmed().isEmpty() ? xRepertoireImpression() : dossier.trimmed();
    // filePath returns an absolute `nom` unchanged, so the folder counts only for a relative name.
    return QDir(d).filePath(nom);
}

void signalerBaseFermee(const BaseFinance& base)
{
    if (base.reglageVide())
        return;
    LIB_Message(QStringLiteral("Base de données non ouverte (statut %1) : %2").arg(base.statut()).arg(base.dossier()), 2);
}

void signalerFin(const BaseFinance& base, const QString& texte)
{
    if (!base.ouverte())
        signalerBaseFermee(base);
    else if (!texte.isEmpty())
        LIB_Message(texte, 6);
}

void signalerFichier(const BaseFinance& base, const FichierRapport& fichier, const QString& suite)
{
    if (!base.ouverte())
        signalerBaseFermee(base);
    else if (fichier.cree())
        annoncerFichier(fichier.chemin() + suite);
}

void annoncerFichier(const QString& chemin)
{
    LIB_Message(QStringLiteral("Fichier généré : ") + chemin, 6);
}

QString aDroite(const QString& texte, int largeur)
{
    // Pads or cuts on the left: "250.00" at width 8 gets two blanks in front, while "1234567" at
    // width 5 becomes "34567" and loses its first digits.
    return (QString(largeur, u' ') + texte).right(largeur);
}

QString sansSautLigne(const QString& texte)
{
    // Works on a copy, and only on the pair: "Soutien\r\nJuillet 2001" becomes "Soutien Juillet
    // 2001", but a lone CR or LF stays.
    return QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString positions(const QString& code, int debut, int longueur)
{
    // mid counts from 0, hence the minus 1: positions 12 to 14 of "XYZ     JQZTRS" start at index
    // 11 and give "TRS". A code that is too short gives a shorter or empty text, not an error.
    return code.mid(debut - 1, longueur);
}

QString trait(QChar c, int n)
{
    return QString(n, c);
}

} // namespace vora::finance
