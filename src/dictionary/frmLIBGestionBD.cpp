// The upkeep form: its frame, its load and its modes.
#include "dictionary/frmLIBGestionBD.h"

#include "busy/busy.h"
#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/initform.h"
#include "core/installation.h"
#include "core/logo.h"
#include "core/message.h"
#include "core/systeme.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "dictionary/securite.h"
#include "dictionary/textesgestionbd.h"
#include "runtime/app.h"
#include "runtime/colors.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/system.h"

#include <QFont>
#include <QWindow>

namespace vora {

namespace {

constexpr int32_t kRougeFonce = 0x0000C0;
constexpr int32_t kNoir = 0x000000;

QFont gras(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

} // namespace

frmLIBGestionBD::frmLIBGestionBD() : rt::Form(QStringLiteral("frmLIBGestionBD"))
{
    construire();
}

frmLIBGestionBD::~frmLIBGestionBD() = default;

void frmLIBGestionBD::construire()
{
    xPreparerDialogueFixe(*this, QStringLiteral("Gestion de BD(L4802)"), 6510, 2205);
    setBackColor(rt::vbWindowBackground);
    picLogo = add<rt::PictureBox>(QStringLiteral("picLogo"));
    picLogo->move(75, 75, 495, 495);
    picLogo->setBackColor(kNoir);
    picLogo->setBorderStyle(0);
    picLogo->setTabStop(false); // it only shows: the keyboard passes it by
    imgSignatureVORA = add<rt::Image>(QStringLiteral("imgSignatureVORA"));
    imgSignatureVORA->move(600, 75, 1965, 465);
    lblRotation = add<rt::Label>(QStringLiteral("lblRotation"));
    lblRotation->move(3675, 225, 2640, 315);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    lblRotation->setFont(courier);
    lblRotation->setAlignment(rt::vbRightJustify);
    Line1 = add<rt::Line>(QStringLiteral("Line1"));
    Line1->setEnds(75, 645, 6450, 645);
    Line1->setBorderColor(kRougeFonce);
    lblProgression = add<rt::Label>(QStringLiteral("lblProgression"));
    lblProgression->move(1425, 900, 1290, 285);
    lblProgression->setFont(gras(lblProgression->font()));
    lblPourcent = add<rt::Label>(QStringLiteral("lblPourcent"));
    // Room for "100%" in the label's font, up to the bar.
    lblPourcent->move(2925, 900, 585, 285);
    lblPourcent->setCaption(QStringLiteral("0%"));
    prgConversion = add<rt::ProgressBar>(QStringLiteral("prgConversion"));
    prgConversion->move(3525, 900, 1935, 225);
    prgConversion->setVisible(false);
    lblOperation2 = add<rt::Label>(QStringLiteral("lblOperation2"));
    lblOperation2->move(1425, 1350, 1290, 285);
    lblOperation2->setCaption(QStringLiteral("Opération(L4411)"));
    lblOperation2->setFont(gras(lblOperation2->font()));
    lblOperation = add<rt::Label>(QStringLiteral("lblOperation"));
    lblOperation->move(2925, 1350, 2865, 285);
    lblinfo2 = add<rt::Label>(QStringLiteral("lblinfo2"));
    lblinfo2->move(1425, 1800, 1365, 285);
    lblinfo2->setCaption(QStringLiteral("Information(L252)"));
    lblinfo2->setFont(gras(lblinfo2->font()));
    lblInfo = add<rt::Label>(QStringLiteral("lblInfo"));
    lblInfo->move(2925, 1800, 3240, 285);
    // Only the external transfer of a rebuild can be interrupted: the button ends that program.
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->move(2550, 2250, 1215, 330);
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->setCancel(true);
    cmdAnnuler->onClick = [this] { annulation_ = true; };
    onActivate = [this] { Form_Activate(); };
    // The window stays until its work is done: the work hides it.
    onQueryUnload = [this](int16_t& cancel, int16_t) {
        if (travailEnCours_)
            cancel = 1;
    };

    contexte_.operation = [this](const QString& t) { operation(t); };
    contexte_.info = [this](const QString& t) { info(t); };
    contexte_.rotation = [this](const QString& t) {
        LIB_AffecterCtrl(lblRotation, t);
        repeindre();
    };
    contexte_.annule = [this] { return annulation_; };
}

bool frmLIBGestionBD::LoadForm(bool Exclusif)
{
    QString refus;
    if (refuseEnTravail(&refus)) {
        // Loading again would reset the running work's settings (its call-back, its mode).
        LIB_Message(QStringLiteral("frmLIBGestionBD.LoadForm : ") + refus, -1);
        return false;
    }
    load();
    xLIB_ChargerLogo(*picLogo, *imgSignatureVORA);
    statut_ = 0;
    formChargee_ = false;
    callBackValide_ = false;
    arreterSurErreur_ = true;
    exclusif_ = Exclusif;
    options_.CheminMinAccen.clear();
    const QString cheminBD = ctx().CheminBD;
    // The collating file is named explicitly for a database on a network share.
    if (xLIB_Moteur().indexAvecTable() && !cheminBD.contains(u':') && !cheminBD.contains(u'$')
        && (cheminBD.contains(QStringLiteral("\\\\")) || cheminBD.startsWith(QStringLiteral("//")))) {
        const QString chemin = cheminBD + QStringLiteral("MinAccen.Alt");
        if (LIB_FichierExiste(chemin))
            options_.CheminMinAccen = chemin;
    }
    if (Exclusif) {
        if (xCompterUsagersActifs() > 0) {
            LIB_Message(QStringLiteral("Base de données en utilisation"), 6);
            return false;
        }
        if (LIB_InfoBD(QStringLiteral("NBREQUETE")).toInt() > 0) {
            LIB_Message(QStringLiteral("Requête ouverte dans la base de données"), 6);
            return false;
        }
    }
    const QString transfert = LIB_AjouterBarre(rt::App().path()) + QStringLiteral("VOREXSQL.EXE");
    // A program of the user's own has none beside it: the one installed with the library.
    cheminTransfert_ = LIB_FichierExiste(transfert) ? transfert : xLIB_CheminInstalle(QStringLiteral("VOREXSQL.EXE"));
    contexte_.CheminTransfertExterne = cheminTransfert_;
    LIB_InitForm(*this, QVariant(), {}, 0);
    formChargee_ = true;
    return true;
}

void frmLIBGestionBD::UnloadForm()
{
    if (dechargementRemis())
        return;
    LIB_FrmTerminer(*this);
    InstanceGlobale<frmLIBGestionBD>::liberer(this);
}

void frmLIBGestionBD::xVerifierLoadForm(bool exclusif) const
{
    if (!formChargee_) {
        LIB_Message(QStringLiteral("frmLIBGetionBD.LoadForm : non appelé"), 12);
        LIB_Fin();
    }
    if (exclusif && !exclusif_) {
        LIB_Message(QStringLiteral("frmLIBGetionBD.LoadForm : Mode exclusif invalide"), 12);
        LIB_Fin();
    }
}

bool frmLIBGestionBD::refuseEnTravail(QString* DescStatut) const
{
    if (!enTravail())
        return false;
    if (DescStatut)
        *DescStatut = xDescriptionStatut(kStatutAutreReconstruction, tableCourante_);
    return true;
}

void frmLIBGestionBD::xInitialiserTable(const QString& table)
{
    // A table's name in the spelling the dictionary, the model and the catalogue keep.
    tableCourante_ = table.trimmed().toUpper();
    definition_.TexteVersion.clear();
    definition_.DetailStatut.clear();
}

void frmLIBGestionBD::xPreparerAffichage(bool afficher, const QString& caption)
{
    for (rt::Control* c : {static_cast<rt::Control*>(lblProgression), static_cast<rt::Control*>(lblPourcent),
                           static_cast<rt::Control*>(prgConversion)})
        LIB_CtrlVisible(c, afficher);
    if (afficher)
        LIB_AffecterCtrl(lblProgression, caption);
    const int32_t operationY = lblProgression->top() + (afficher ? 400 : 100);
    const int32_t infoY = operationY + (afficher ? 400 : 500);
    lblOperation->setTop(operationY);
    lblOperation2->setTop(operationY);
    lblInfo->setTop(infoY);
    lblinfo2->setTop(infoY);
}

void frmLIBGestionBD::info(const QString& texte)
{
    LIB_AffecterCtrl(lblInfo, texte);
    repeindre();
}

void frmLIBGestionBD::operation(const QString& texte)
{
    LIB_AffecterCtrl(lblOperation, texte);
    repeindre();
}

void frmLIBGestionBD::repeindre()
{
    busy::runEvents(busy::Close::AtOnce);
}

void frmLIBGestionBD::attendreAffichage()
{
    // A pass waits 10 ms at most for an event: a second in all for a window never shown.
    constexpr int kPasses = 100;
    const QWindow* fenetre = window()->windowHandle();
    for (int i = 0; i < kPasses && fenetre != nullptr && !fenetre->isExposed(); ++i)
        rt::PassEvents();
    repeindre();
}

void frmLIBGestionBD::executer(Mode mode, bool callBack)
{
    // The work lets the program's events run: an unload asked by them waits for its end.
    const Travail travail(*this);
    mode_ = mode;
    callBackValide_ = callBack;
    annulation_ = false;
    LIB_FrmAfficher(*this);
    callBackValide_ = false;
}

int16_t frmLIBGestionBD::CreerTable(const QString& NomTable, QString& DescStatut)
{
    xVerifierLoadForm(true);
    if (refuseEnTravail(&DescStatut))
        return kStatutAutreReconstruction;
    xPreparerAffichage(false, QString());
    xInitialiserTable(NomTable);
    executer(Creer);
    DescStatut = xDescriptionStatut(statut_, definition_.DetailStatut);
    return statut_;
}

int16_t frmLIBGestionBD::ReconstruireTable(const QString& NomTable, QString& DescStatut)
{
    xVerifierLoadForm(true);
    if (refuseEnTravail(&DescStatut))
        return kStatutAutreReconstruction;
    xPreparerAffichage(false, QString());
    xInitialiserTable(NomTable);
    executer(Reconstruire);
    DescStatut = xDescriptionStatut(statut_, definition_.DetailStatut);
    return statut_;
}

int16_t frmLIBGestionBD::SupprimerTable(const QString& NomTable)
{
    xVerifierLoadForm(true);
    if (refuseEnTravail())
        return kStatutAutreReconstruction;
    xPreparerAffichage(false, QString());
    xInitialiserTable(NomTable);
    executer(Supprimer);
    return statut_;
}

void frmLIBGestionBD::Form_Activate()
{
    // The work lets events run: the window activated again meanwhile (the user back from
    // another window) must not start it a second time inside the first.
    if (travailEnCours_)
        return;
    travailEnCours_ = true;
    // The job is one of the library's waits: the user's input is discarded, but for this
    // window's (its cancel button); a close of another window (the main window's close box) is
    // answered once the job is done, this window's at once (refused while it works).
    const busy::Own propre(window());
    const busy::Wait attente(busy::Close::AtOnce);
    if (mode_ != Aucun)
        attendreAffichage();
    switch (mode_) {
    case Creer:
        xCreer();
        break;
    case Reconstruire: {
        operation(EntLib(1356));
        info(tableCourante_);
        QString resultat;
        statut_ = xReconstruireTable(tableCourante_, resultat);
        break;
    }
    case Supprimer:
        xSupprimer();
        break;
    case Convertir:
        xConversion();
        break;
    case Valider:
        xValiderTables();
        break;
    case UsagersActifs:
        projetsOuverts_ = xNettoyerUsagersActifs(demande_, [this](const QString& t) { info(t); });
        break;
    default:
        break;
    }
    mode_ = Aucun;
    travailEnCours_ = false;
    hide();
}

bool frmLIBGestionBD::connexionPerdue(const QString& table)
{
    if (!xLIB_Moteur().connexionPerdue())
        return false;
    // Nothing more can be read: the job stops at once, and says so once.
    const QString texte = QStringLiteral("Erreur, connexion au serveur perdue : travail interrompu");
    statut_ = kStatutConnexionPerdue;
    xEcrireJournalResultat(QString(), table, QString(), texte);
    LIB_Message(texte + QStringLiteral(" ( ") + table + QStringLiteral(" )"), -1);
    return true;
}

void frmLIBGestionBD::xCreer()
{
    operation(EntLib(671));
    info(tableCourante_);
    statut_ = xLireDefinitionTable(tableCourante_, definition_, options_);
    if (statut_ == 0) {
        operation(EntLib(671) + u' ' + definition_.TexteVersion);
        statut_ = xCreerTable(tableCourante_, definition_);
    }
}

int16_t frmLIBGestionBD::xReconstruireTable(const QString& table, QString& resultat)
{
    // A cancel ends the transfer of the table at hand only.
    annulation_ = false;
    ContexteReconstruction c = contexte_;
    if (callBackValide_ && objetPourCallBack_) {
        // A call-back that stops answering after the probe refuses: nobody approved the table.
        c.verdict = [this](const QString& t) {
            QString nom = t;
            return objetPourCallBack_->PG_frmLIBGestionBD(nom, kTableTemporaire, lblInfo).value_or(int16_t(1));
        };
    }
    Reconstruction r(definition_, options_, c);
    const int16_t statut = r.xReconstruireTable(table, resultat);
    etatReconstruction_ = r.etat();
    return statut;
}

void frmLIBGestionBD::xSupprimer()
{
    operation(EntLib(3383));
    info(tableCourante_);
    if (!xNomTableValide(tableCourante_)) {
        statut_ = kStatutNomInvalide;
        return;
    }
    const int16_t lu = xLireDefinitionTable(tableCourante_, definition_, options_);
    // Only a table the model does not define is dropped; another failed reading drops nothing.
    if (lu == kStatutNonDefini)
        statut_ = xSupprimerTable(tableCourante_);
    else
        statut_ = lu == 0 ? kStatutDefiniDansModele : lu;
}

bool frmLIBGestionBD::SecuriteActive()
{
    xVerifierLoadForm(true);
    return xSecuriteActive();
}

int16_t frmLIBGestionBD::ActiverSecurite()
{
    xVerifierLoadForm(true);
    return xActiverSecurite();
}

int16_t frmLIBGestionBD::DeActiverSecurite()
{
    xVerifierLoadForm(true);
    return xDeActiverSecurite();
}

int16_t frmLIBGestionBD::ActiverSecuriteAccesLecture(const QString& CodeUsager, const QString& MotDePasse)
{
    xVerifierLoadForm(true);
    return xActiverSecuriteAccesLecture(CodeUsager, MotDePasse);
}

void frmLIBGestionBD::UtilisteurActif(const QString&, const QString& NoStationMenu,
                                      const QString& ListeProjetDevDelimVirgule, QString& ListeProjetOuvert)
{
    xVerifierLoadForm(true);
    QString refus;
    if (refuseEnTravail(&refus)) {
        // No list to give: an empty one would say that nobody else works in the database.
        LIB_Message(QStringLiteral("frmLIBGestionBD.UtilisteurActif : ") + refus, -1);
        return;
    }
    demande_.NoStationMenu = NoStationMenu;
    demande_.ListeProjetDevDelimVirgule = ListeProjetDevDelimVirgule;
    projetsOuverts_.clear();
    executer(UsagersActifs);
    ListeProjetOuvert = projetsOuverts_;
}

} // namespace vora
