// The FTP transfer dialog: form, loading, request machinery, listing and cancel.
#include "network/frmConnexionFTP.h"

#include "busy/busy.h"
#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/dates.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/souris.h"
#include "network/listesftp.h"
#include "runtime/controls.h"

namespace vora {
namespace {

// Runs FTP requests one at a time through a clsFTP session, with or without a window showing their
// progress. LoadForm creates the session and FTPInitialiserConnexion stores the site and
// credentials. A request such as FTPDir then fills the fields that describe it and calls
// xLancerTraitement, which leads to xExecuterTraitement: connect, dispatch on genre_, disconnect.
// The outcome comes back through shared fields, not return values, since a modal request runs from
// the window's activation. Cancelling and unloading can happen while a request runs, so
// transmission_ is tested again after steps that let events through.
constexpr int32_t kMessageInformation = 6;
constexpr int32_t kMessageQuestion = 7;
constexpr int32_t kCouleurChampDefaut = 0xFF0000;

// A mouse pointer for the length of a call.
class Pointeur {
public:
    explicit Pointeur(int16_t code) { LIB_Souris(code); }
    ~Pointeur() { LIB_Souris(); }
    // A copy would call LIB_Souris() a second time when it ends, while the first pointer is still
    // meant to hold.
    Pointeur(const Pointeur&) = delete;
    Pointeur& operator=(const Pointeur&) = delete;
};

} // namespace

frmConnexionFTP::frmConnexionFTP() : rt::Form(QStringLiteral("frmConnexionFTP"))
{
    construire();
}

frmConnexionFTP::~frmConnexionFTP() = default;

void frmConnexionFTP::construire()
{
    setCaption(QStringLiteral("Transfert FTP(L2383)"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    move(2625, 1470, 7140, 2865);

    const auto etiquette = [this](const QString& nom, const QString& caption, const QString& tag, int32_t x,
                                  int32_t y, int32_t l, int32_t h, rt::Control* conteneur = nullptr) {
        auto* e = add<rt::Label>(nom, -1, conteneur);
        e->setCaption(caption);
        e->setTag(tag);
        e->move(x, y, l, h);
        return e;
    };
    SSPanel1 = add<rt::PictureBox>(QStringLiteral("SSPanel1"));
    SSPanel1->move(75, 75, 6990, 615);
    lblSiteConnecte = etiquette(QStringLiteral("lblSiteConnecte"), QStringLiteral("Nom du site FTP (L2384)"),
                                QStringLiteral("[COULENT]"), 150, 150, 1575, 285, SSPanel1);
    lblAffSiteConnexion = etiquette(QStringLiteral("lblAffSiteConnexion"), QStringLiteral("nom du site"),
                                    QStringLiteral("[COULCLE]"), 1800, 150, 4965, 285, SSPanel1);
    lblAffSiteConnexion->setForeColor(kCouleurChampDefaut);
    lblStatutConnexion = etiquette(QStringLiteral("lblStatutConnexion"), QStringLiteral("Statut de la connexion (L2385)"),
                                   QStringLiteral("[COULENT]"), 75, 750, 1755, 285);
    lblAffStatutConnexion = etiquette(QStringLiteral("lblAffStatutConnexion"), QStringLiteral("Statut"),
                                      QStringLiteral("[COULCH]"), 1875, 750, 5115, 285);
    Label1 = etiquette(QStringLiteral("Label1"), QStringLiteral("Répertoire (L290)"), QStringLiteral("[COULENT]"), 75,
                       1050, 1755, 285);
    lblAffNomRepertoire = etiquette(QStringLiteral("lblAffNomRepertoire"), QStringLiteral("Nom du répertoire"),
                                    QStringLiteral("[COULCH]"), 1875, 1050, 5115, 285);
    lblNomFichier = etiquette(QStringLiteral("lblNomFichier"), QStringLiteral("Fichier (L260)"),
                              QStringLiteral("[COULENT]"), 75, 1350, 1755, 285);
    lblAffNomFichier = etiquette(QStringLiteral("lblAffNomFichier"), QStringLiteral("Nom du fichier"),
                                 QStringLiteral("[COULCH]"), 1875, 1350, 5115, 285);
    lblStatutTransfert = etiquette(QStringLiteral("lblStatutTransfert"), QStringLiteral("Statut du transfert (L2388)"),
                                   QString(), 75, 1725, 1755, 285);
    // The gauges start at 1875 like the value labels and end at 1875 + 3090 = 4965, which leaves
    // 60 before the figures placed at 5025.
    const auto panneau = [this](const QString& nom, int32_t y) {
        auto* p = add<rt::Panel3D>(nom);
        p->move(1875, y, 3090, 285);
        p->setBevelOuter(rt::ssInset);
        p->setFloodType(rt::ssFloodLeftToRight);
        return p;
    };
    pnlInfo = panneau(QStringLiteral("pnlInfo"), 1725);
    lblDimension = etiquette(QStringLiteral("lblDimension"), QStringLiteral("900000000 / 900000000"),
                             QStringLiteral("[COULCH]"), 5025, 1725, 1965, 285);
    lblNbFichiers = etiquette(QStringLiteral("lblNbFichiers"), QStringLiteral("Nb. fichiers transférés (L2639)"),
                              QStringLiteral("[COULENT]"), 75, 2100, 1755, 285);
    pnlNbFichiers = panneau(QStringLiteral("pnlNbFichiers"), 2100);
    lblAffNbFichiers = etiquette(QStringLiteral("lblAffNbFichiers"), QStringLiteral("100 / 100"),
                                 QStringLiteral("[COULCH]"), 5025, 2100, 990, 285);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(2963, 2475, 1215, 330);
    cmdAnnuler->setDefault(true);
    cmdAnnuler->setCancel(true);
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };

    onActivate = [this] { activation(); };
    // The close box is refused and handled as the cancel button; Windows' end or the task
    // manager end the program.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

void frmConnexionFTP::afficher(rt::Label* label, const QString& texte)
{
    LIB_AffecterCtrl(label, texte);
}

// Indexes start at 0. One outside the list gives a shared blank entry, so the DIR_ getters answer
// empty strings and false instead of failing. The reference points into resultatRepertoire_, which
// the next listing refills, so copy what must last.
const clsFTPInfoFichier& frmConnexionFTP::entree(int16_t no) const
{
    static const clsFTPInfoFichier vide;
    return no >= 0 && no < resultatRepertoire_.size() ? resultatRepertoire_.at(no) : vide;
}

// Returns whether the session opened. The form is loaded in both cases, so a false return still
// leaves a dialog for UnloadForm to release. The progress call-back captures this, which holds
// because the form owns the session.
bool frmConnexionFTP::LoadForm(bool, bool pFormeModale, bool pAfficherMessageErreurConnexion,
                               bool& pConnexionImpossible)
{
    const Pointeur sablier(11);
    modale_ = pFormeModale;
    transmission_ = std::make_unique<clsFTP>();
    transmission_->SetTransferBinary();
    transmission_->SetModeActif();
    transmission_->FileTransferProgress = [this](int32_t& fait, int32_t& total) {
        clsTransmissionFTP_FileTransferProgress(fait, total);
    };
    connecte_ = false;
    enAttente_ = false;
    annule_ = false;
    filtre_.clear();
    nomDestination_.clear();
    derniereEntree_ = -1;
    afficherMessages_ = pAfficherMessageErreurConnexion;
    pConnexionImpossible = false;

    const bool ouverte = transmission_->OuvrirSession(pAfficherMessageErreurConnexion);
    if (!ouverte)
        pConnexionImpossible = true;

    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    return ouverte;
}

// A running request is interrupted first. When the unloading is put off, nothing may be released
// here, because the request further up the call stack still uses the session and the form.
void frmConnexionFTP::UnloadForm()
{
    if (enTravail())
        FTPInterrompre();
    if (dechargementRemis())
        return;
    decharger();
}

// The session goes before the form; a null transmission_ is how FTPDir knows that the dialog was
// unloaded under it.
void frmConnexionFTP::decharger()
{
    connecte_ = false;
    transmission_.reset();
    unload();
    // Forgets the application-wide instance: this object ends here.
    InstanceGlobale<frmConnexionFTP>::liberer(this);
}

// Stores the settings for later requests without contacting the server. LoadForm must have run,
// since the session is used here untested. An empty address returns false and keeps the previous
// site and credentials, though the time-out and the message choice have already changed.
bool frmConnexionFTP::FTPInitialiserConnexion(const QString& pAdresseFTP, const QString& pNomUsager,
                                              const QString& pMotPasse, const QString&, bool, const QString&,
                                              int32_t NePlusUtiliser4, bool pAfficherMessageErreurConnexion)
{
    afficherMessages_ = pAfficherMessageErreurConnexion;
    delaiConnexion_ = NePlusUtiliser4;
    if (pAdresseFTP.isEmpty())
        return false;
    site_ = pAdresseFTP;
    usager_ = pNomUsager;
    motPasse_ = pMotPasse;
    if (ctx().ModePassifFTP)
        transmission_->SetModePassif();
    else
        transmission_->SetModeActif();
    return true;
}

// Starts the prepared request in one of three ways. Hidden, it runs at once. Modal, show() blocks,
// so activation() runs the request and hides the window, which lets show() return. Shown but not
// modal, it runs between show() and hide().
void frmConnexionFTP::xLancerTraitement()
{
    if (afficherForme_) {
        for (rt::Label* l : {lblAffNomRepertoire, lblAffNomFichier, lblAffNbFichiers, lblDimension, lblAffStatutConnexion})
            afficher(l, QString());
    }
    connexionImpossible_ = false;
    // Must be set before the window is shown, because activation() runs a modal request only if it
    // finds this flag.
    enAttente_ = true;
    LIB_PosiCurseur(*this);
    if (!afficherForme_) {
        FTPActiverTraitement();
    } else if (modale_) {
        show(rt::vbModal);
    } else {
        show();
        FTPActiverTraitement();
        hide();
    }
}

// Runs the modal request once. Later activations, for instance after a message box closes, find
// enAttente_ false and stop there; a window that is not modal stops there too, its request being
// run by xLancerTraitement.
void frmConnexionFTP::activation()
{
    LIB_PosiCurseur(*this, true);
    if (!enAttente_ || !modale_)
        return;
    // Paints the window before the request takes over the thread.
    refresh();
    FTPActiverTraitement();
    // After a confirmed cancel, cmdAnnuler_Click has already hidden the window.
    if (!annule_)
        hide();
}

void frmConnexionFTP::FTPActiverTraitement()
{
    // Cleared before the work starts, since the request lets events through and a new activation
    // would otherwise start it again.
    enAttente_ = false;
    xExecuterTraitement();
}

bool frmConnexionFTP::xConnecterServeur()
{
    const Pointeur sablier(11);
    connecte_ = false;
    if (afficherForme_) {
        afficher(lblAffSiteConnexion, site_);
        afficher(lblAffStatutConnexion, EntLib(2357));
        // Lets the labels appear before the connection attempt blocks.
        busy::runEvents(busy::Close::AtOnce);
    }
    transmission_->SetDelaiConnexion(delaiConnexion_);
    if (transmission_->Connecter(site_, usager_, motPasse_)) {
        if (afficherForme_)
            afficher(lblAffStatutConnexion, EntLib(2360));
        connecte_ = true;
    }
    return connecte_;
}

void frmConnexionFTP::xDeconnecterServeur()
{
    if (transmission_)
        transmission_->Deconnecter();
}

void frmConnexionFTP::xExecuterTraitement()
{
    // The network's waits discard the user's input, but for this window's: its cancel button
    // and close box stop the request. The whole request is one wait: its progress shown
    // between steps follows the same rules, and what it holds is answered once it ends.
    const busy::Own propre(window());
    const busy::Wait attente(busy::Close::AtOnce);
    // A connection that fails is told apart from a request that fails: connexionImpossible_ is set
    // here alone in this path, and resultat_ is false in both cases. There is nothing to
    // disconnect, hence the early return.
    if (!transmission_ || !xConnecterServeur()) {
        connexionImpossible_ = true;
        resultat_ = false;
        return;
    }
    switch (genre_) {
    case Envoi: resultat_ = xEnvoyerFichier(); break;
    case Reception: resultat_ = xRecevoirFichier(); break;
    case Liste: resultat_ = xListerRepertoire(); break;
    case Suppression: resultat_ = xSupprimerFichier(); break;
    default: break;
    }
    // Reached after success and failure alike, so the next request starts with a connection of its
    // own.
    xDeconnecterServeur();
}

// Lists a remote folder and returns the index of the last entry, not a count. The entries are
// copied out of the session, so the DIR_ getters do not depend on what it does next.
int16_t frmConnexionFTP::FTPDir(const QString& Repertoire, bool pAfficherFormeTraitement,
                                bool pAfficherMessageErreurConnexion, const QString& pFiltreDIR)
{
    const Travail requete(*this);
    const Pointeur pointeur(13);
    afficherMessages_ = pAfficherMessageErreurConnexion;
    afficherForme_ = pAfficherFormeTraitement;
    filtre_ = pFiltreDIR;
    genre_ = Liste;
    repertoireListe_ = xNormaliserSeparateurs(Repertoire, u'/');
    if (!transmission_)
        return derniereEntree_;
    // Emptied first so that a request failing before the listing does not present an earlier
    // folder's entries as its own.
    transmission_->RepertoireFTP().Effacer();
    xLancerTraitement();

    if (!transmission_)
        return -1; // unloaded while the request ran
    const clsFTPDir& liste = transmission_->RepertoireFTP();
    const int32_t n = liste.NbFichiers();
    if (n > 0) {
        resultatRepertoire_.clear();
        // Item() counts from 1 and the copied list from 0: Item(1) becomes DIR entry 0.
        for (int32_t i = 1; i <= n; ++i) {
            const clsFTPDirStruct* e = liste.Item(i);
            clsFTPInfoFichier info;
            info.RepertoireTete = repertoireListe_;
            info.NomFichierOuRepertoire = e->FileName;
            info.TypeRepertoire = e->Directory;
            info.TypeFichier = !e->Directory;
            info.Dimension = QString::number(e->FileSize);
            info.DateCreation = LIB_DateVersAAAAMMJJ(e->LastWriteTime);
            info.HeureCreation = LIB_HeureVersHHMMSSCC(e->LastWriteTime);
            resultatRepertoire_.append(info);
        }
    }
    // Three entries give 2, and an empty or failed listing gives -1.
    derniereEntree_ = int16_t(n - 1);
    return derniereEntree_;
}

// An empty folder name skips the change of folder and lists the one the server is in. A null list
// means failure. The message box belongs to a refused change of folder and is left out when
// afficherMessages_ is false.
bool frmConnexionFTP::xListerRepertoire()
{
    if (afficherForme_) {
        afficher(lblAffStatutConnexion, EntLib(2372));
        afficher(lblAffNomRepertoire, repertoireListe_);
        busy::runEvents(busy::Close::AtOnce);
    }
    if (repertoireListe_.isEmpty() || transmission_->SetRepertoireFTP(repertoireListe_))
        return transmission_->ListeFichierRepertoire(filtre_) != nullptr;
    if (afficherMessages_)
        LIB_Message(transmission_->MessagerErreur(), kMessageInformation);
    return false;
}

void frmConnexionFTP::FTPInterrompre()
{
    // Turned off before the interruption, so that the error it causes in xListerRepertoire shows
    // no box.
    afficherMessages_ = false;
    annule_ = true;
    if (transmission_)
        transmission_->Interrompre();
}

// The two LIB_FrmDisponible calls form a pair: the first can refuse the click, and the last must
// be reached once it has accepted. Do not add a return between them.
void frmConnexionFTP::cmdAnnuler_Click()
{
    if (!LIB_FrmDisponible(*this, false, cmdAnnuler))
        return;
    // connecte_ is tested first, so a click made before the connection is up asks nothing. The box
    // lets events run, which is why transmission_ is tested again after it.
    if (connecte_ && LIB_Message(EntLib(2603), kMessageQuestion) == 6) {
        if (transmission_)
            transmission_->Deconnecter();
        annule_ = true;
    }
    // annule_ may also have been set by FTPInterrompre or setFTPAnnuler; the click then hides the
    // window without a confirmed question.
    if (annule_)
        hide();
    LIB_FrmDisponible(*this, true);
}

} // namespace vora
