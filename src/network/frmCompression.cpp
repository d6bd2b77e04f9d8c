// The zip dialog: its form, the machinery every member shares (preparation, display, the
// action at the first activation, the two status events, the item matrix, cancel), and the
// members that use the zip control.
#include "network/frmCompression.h"

#include "busy/busy.h"
#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/panflood.h"
#include "core/reglages.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "database/bases.h"
#include "runtime/controls.h"
#include "runtime/system.h"

#include <QScopedValueRollback>

namespace vora {
namespace {

constexpr int16_t kLignesMatrice = 101; // rows 0 to 100
constexpr int16_t kPasMatrice = 100;
const QString kEntete = QStringLiteral("lblEntete");

// The separator of a path's last part: ":", "\" or "/".
qsizetype dernierSeparateur(const QString& chemin)
{
    // lastIndexOf gives -1 for a separator that is absent, so a bare name yields -1 and the
    // callers' + 1 makes it 0: empty folder, whole text as name. For "C:\tmp\a.zip" the result is
    // 6, which splits it into "C:\tmp\" and "a.zip".
    return std::max({chemin.lastIndexOf(u':'), chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/')});
}

} // namespace

bool OptionsCompression::PG_ZIPOptions(zipctl::ZipControl&)
{
    return false;
}

bool OptionsCompression::PG_UNZIPOptions(zipctl::UnzipControl&)
{
    return false;
}

QString xRepertoire(const QString& chemin)
{
    return chemin.left(dernierSeparateur(chemin) + 1);
}

QString xNomFichier(const QString& chemin)
{
    return chemin.mid(dernierSeparateur(chemin) + 1);
}

QString xCheminCourt(const QString& repertoire)
{
    return repertoire;
}

bool frmCompression::occupe()
{
    // Looks at the existing instance only: asking whether the dialog is busy must not create it.
    const frmCompression* f = instanceExistante();
    if (f == nullptr || !f->enTravail())
        return false;
    rt::Beep();
    return true;
}

frmCompression& frmCompression::charger()
{
    frmCompression& f = instance();
    f.load();
    return f;
}

frmCompression::frmCompression() : rt::Form(QStringLiteral("frmCompression"))
{
    xPreparerDialogueFixe(*this, QString(), 6015, 3240);

    // The "lblEntete" labels share one name and are told apart by their index; lblEntete(index)
    // finds them again.
    const auto etiquette = [this](const QString& nom, int16_t index, const QString& caption, const QString& tag,
                                  int32_t x, int32_t y, int32_t l, rt::Control* conteneur = nullptr) {
        auto* e = add<rt::Label>(nom, index, conteneur);
        e->setCaption(caption);
        e->setTag(tag);
        e->move(x, y, l, 255);
        return e;
    };
    fraZIP = add<rt::Frame>(QStringLiteral("fraZIP"));
    fraZIP->setCaption(QStringLiteral("Fichier compressé (L2028)"));
    fraZIP->move(75, 0, 5835, 1035);
    etiquette(kEntete, 2, QStringLiteral("Répertoire (L290)"), QString(), 120, 300, 1455, fraZIP);
    lblRepertoire = etiquette(QStringLiteral("lblRepertoire"), -1, QString(), QStringLiteral("[COULCLE]"), 1620, 300,
                              4095, fraZIP);
    etiquette(kEntete, 0, QStringLiteral("Nom du fichier (L1727)"), QString(), 120, 645, 1455, fraZIP);
    lblInfoZIP = etiquette(QStringLiteral("lblInfoZIP"), -1, QString(), QStringLiteral("[COULCLE]"), 1620, 645, 4095,
                           fraZIP);
    lblFichier = etiquette(QStringLiteral("lblFichier"), -1, QStringLiteral("Compression de (L2043)"), QString(), 195,
                           1185, 1455);
    lblInfoFichier = etiquette(QStringLiteral("lblInfoFichier"), -1, QString(), QStringLiteral("[COULCH]"), 1695, 1185,
                               4215);
    const auto panneau = [this](const QString& nom, int32_t y) {
        auto* p = add<rt::Panel3D>(nom);
        p->move(1695, y, 4215, 285);
        p->setBevelOuter(rt::ssInset);
        p->setFloodType(rt::ssFloodLeftToRight);
        p->setFloodShowPct(true);
        return p;
    };
    // Heading 3 belongs to the bar of the current item and heading 1 to the overall bar.
    // xStatutGlobal writes over one of them during an extraction, so the indexes must stay matched
    // to their rows.
    etiquette(kEntete, 3, QStringLiteral("% traité (L3415)"), QString(), 195, 1545, 1455);
    pnlInfoFichier = panneau(QStringLiteral("pnlInfoFichier"), 1530);
    etiquette(kEntete, 1, QStringLiteral("% complété (L2140)"), QString(), 195, 1905, 1455);
    pnlInfoZIP = panneau(QStringLiteral("pnlInfoZIP"), 1890);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(2400, 2340, 1215, 375);
    cmdAnnuler->setCancel(true);
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    // Kept as the reference height: xInitialiserFeuille computes from it, so hiding the button
    // never shrinks the form twice.
    hauteurInitiale_ = height();

    // Both controls report through the same two routines, which tell an extraction from other work
    // by action_, not by the control that called.
    for (zipctl::Control* c : {static_cast<zipctl::Control*>(&dzZIP), static_cast<zipctl::Control*>(&duzZIP)}) {
        c->MajorStatus = [this](QString& t, int32_t& p, bool& annuler) { xStatutGlobal(t, p, annuler); };
        c->MinorStatus = [this](QString& t, int32_t& p, bool& annuler) { xStatutFichier(t, p, annuler); };
    }
    dzZIP.Message = [this](int32_t& id, int32_t&, int32_t& p1, int32_t& p2, QString& sz1, QString& sz2, int32_t& rc) {
        xMessageZIP(id, p1, p2, sz1, sz2, rc);
    };
    duzZIP.Message = [this](int32_t& id, int32_t&, int32_t& p1, int32_t& p2, QString& sz1, QString& sz2,
                            int32_t& rc) { xMessageUnZIP(id, p1, p2, sz1, sz2, rc); };

    onActivate = [this] { activation(); };
    // The close box is refused and runs the cancel button; the system's end ends the program.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

rt::Label* frmCompression::lblEntete(int16_t index) const
{
    // Null when there is no such index or the control found is not a label.
    return qobject_cast<rt::Label*>(control(kEntete, index));
}

// Puts the flags of a call back to their defaults, so a member must set its own variations after
// this. The item matrix is not touched here; xViderMatrice does that.
void frmCompression::xInitialiserFeuille(bool afficherBoutonAnnuler)
{
    dernierElement_.clear();
    dernierArchive_.clear();
    massif_ = false;
    silencieux_ = false;
    ecraser_ = false;
    LIB_CtrlVisible(cmdAnnuler, afficherBoutonAnnuler);
    // Without the cancel button the form loses that button's height, so no empty strip is left at
    // the bottom.
    setHeight(afficherBoutonAnnuler ? hauteurInitiale_ : hauteurInitiale_ - cmdAnnuler->height());
    LIB_InitForm(*this, QVariant(), {}, 0);
}

void frmCompression::xViderMatrice()
{
    matrice_ = MatriceElements(kLignesMatrice);
    cheminArchive_.clear();
    dernierElement_.clear();
    nbElements_ = 0;
}

// Puts the control's settings back to a known base, including an empty archive name and item list.
// It must therefore run before a member sets its own values, or it would wipe them.
void frmCompression::xInitialiserCompression()
{
    dzZIP.setActionDZ(zipctl::ZipControl::ActionNone);
    dzZIP.setCompressionFactor(5);
    dzZIP.setEncryptCode(QString());
    dzZIP.setEncryptFlag(false);
    dzZIP.setItemList(QString());
    dzZIP.setMajorStatusFlag(true);
    dzZIP.setMessageCallbackFlag(true);
    dzZIP.setMinorStatusFlag(true);
    dzZIP.setQuietFlag(false);
    dzZIP.setRecurseFlag(false);
    dzZIP.setZIPFile(QString());
    dzZIP.setZipSubOptions(0);
    dzZIP.setNoDirectoryNamesFlag(true);
}

void frmCompression::xAfficherArchive(const QString& chemin)
{
    // The full path goes into column 0 of each matrix row, and the name alone is what
    // xStatutGlobal compares and displays.
    cheminArchive_ = chemin;
    partieRepertoire_ = xRepertoire(chemin);
    partieNom_ = xNomFichier(chemin);
    LIB_AffecterCtrl(lblRepertoire, partieRepertoire_);
    LIB_AffecterCtrl(lblInfoZIP, partieNom_);
}

bool frmCompression::ZIPFichiers(const QString& RepertoireNomZIP, const QString& ListeFichiers, bool Erreur,
                                 bool InclureSousRep, bool ZIPencrypter, int16_t ActionDZ,
                                 OptionsCompression* AutresOptions, const QString& pNouveauMotDePasse,
                                 bool pAfficherBoutonAnnuler)
{
    // Tested before charger(), so that a refused call neither loads the form nor disturbs the
    // settings of the call at work.
    if (occupe())
        return false;
    frmCompression& f = charger();
    const Travail travail(f);
    f.xViderMatrice();
    f.erreur_ = Erreur;
    // The two parts are cut at the same separator and xCheminCourt returns its argument, so the
    // address equals the path received.
    const QString adresse = xCheminCourt(xRepertoire(RepertoireNomZIP)) + xNomFichier(RepertoireNomZIP);
    f.xInitialiserFeuille(pAfficherBoutonAnnuler);
    f.action_ = ActionDZ;
    LIB_Souris(11);
    f.xInitialiserCompression();
    zipctl::ZipControl& zip = f.dzZIP;
    zip.setNoDirectoryNamesFlag(!InclureSousRep);
    zip.setRecurseFlag(InclureSousRep);
    if (!InclureSousRep)
        zip.setZipSubOptions(0);
    zip.setZIPFile(adresse);
    // trimmed() removes white space at both ends only; the NUL characters that separate several
    // items are not white space and stay.
    zip.setItemList(ListeFichiers.trimmed());
    zip.setEncryptFlag(ZIPencrypter);
    if (ZIPencrypter)
        zip.setEncryptCode(pNouveauMotDePasse.isEmpty() ? xLIB_Reglage(QStringLiteral("MotDePasseArchiveDefaut"))
                                                        : pNouveauMotDePasse);
    f.xAfficherArchive(adresse);
    // Called after the dialog's own settings, so what the caller's object changes on the control
    // wins. Its answer is not used.
    if (AutresOptions)
        AutresOptions->PG_ZIPOptions(zip);
    LIB_Souris();
    f.setCaption(EntLib(2031));
    LIB_AffecterCtrl(f.lblFichier, EntLib(2043));
    // The answer is copied into a local before UnloadForm, since the instance may be released from
    // there on and `f` must not be read again.
    const bool resultat = f.xAfficherFeuille();
    f.UnloadForm();
    return resultat;
}

bool frmCompression::SupprimerFichiersZipper(const QString& RepertoireNomZIP, const QString& ListeFichiers,
                                             bool Erreur, bool pAfficherBoutonAnnuler, bool pModeQuiet)
{
    // The same frame as ZIPFichiers: refuse when busy, load, reset, set the control, show, unload.
    if (occupe())
        return false;
    frmCompression& f = charger();
    const Travail travail(f);
    f.xViderMatrice();
    f.xInitialiserFeuille(pAfficherBoutonAnnuler);
    f.erreur_ = Erreur;
    f.action_ = zipctl::ZipControl::ActionDelete;
    LIB_Souris(11);
    f.xInitialiserCompression();
    f.dzZIP.setZIPFile(RepertoireNomZIP);
    f.dzZIP.setItemList(ListeFichiers.trimmed());
    f.dzZIP.setQuietFlag(pModeQuiet);
    f.xAfficherArchive(RepertoireNomZIP);
    LIB_Souris();
    f.setCaption(EntLib(3383));
    LIB_AffecterCtrl(f.lblFichier, EntLib(3494));
    const bool resultat = f.xAfficherFeuille();
    f.UnloadForm();
    return resultat;
}

// Blocks until the work is over. The modal show triggers activation(), which runs the action,
// stores resultat_ and hides the form; the hide lets show() return. The three flags must be set
// before show(), as activation() depends on them.
bool frmCompression::xAfficherFeuille()
{
    annule_ = false;
    premiereActivation_ = true;
    resultat_ = false;
    LIB_CtrlActif(cmdAnnuler, true);
    // This clears the archive name that xAfficherArchive wrote. The first overall status event
    // writes it again, because dernierArchive_ is still empty and so differs from partieNom_.
    xAfficherLibelle(lblInfoZIP, QString());
    xAfficherLibelle(lblInfoFichier, QString());
    xAfficherPourcentage(pnlInfoZIP, 0, 100);
    xAfficherPourcentage(pnlInfoFichier, 0, 100);
    LIB_Souris(13);
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
    LIB_Souris();
    return resultat_;
}

void frmCompression::activation()
{
    LIB_PosiCurseur(*this, true);
    // The form is activated again whenever it regains the focus, for instance after the cancel
    // question; without this test the action would start a second time.
    if (!premiereActivation_)
        return;
    // Lowered before the action starts, because the action lets events run and another activation
    // may arrive among them.
    premiereActivation_ = false;
    // Paints the window now: the action then occupies this thread and would otherwise start behind
    // an unpainted form.
    refresh();
    {
        // The action is one of the library's waits: the user's input is discarded, but for this
        // window's (its cancel button); a close of another window (the main window's close box)
        // is answered once it is done, this window's at once (it runs the cancel button).
        const busy::Own propre(window());
        const busy::Wait attente(busy::Close::AtOnce);
        const QScopedValueRollback<bool> enAction(enAction_, true);
        if (massif_)
            xDecompresserMassif();
        else
            xExecuterAction();
    }
    // Placed after the block so that the wait has ended and enAction_ is back to its former value
    // before the modal show returns to the caller.
    hide();
}

void frmCompression::xLaisserEvenements()
{
    // Labels and bars are also updated from xAfficherFeuille, before the action; at that point no
    // wait is open and the ordinary LIB_DoEvents applies.
    if (!enAction_)
        LIB_DoEvents();
    else if (xLIB_PassageDoEvents())
        busy::runEvents(busy::Close::AtOnce);
}

// Setting the action property is what starts the work, and it returns when the work is over, so
// ErrorCode can be read on the next line. Extraction goes to the unzip control, any other value of
// action_ to the zip control.
void frmCompression::xExecuterAction()
{
    int16_t code;
    if (action_ == zipctl::UnzipControl::ActionExtract) {
        duzZIP.setActionDZ(action_);
        code = duzZIP.ErrorCode();
    } else {
        dzZIP.setActionDZ(action_);
        code = dzZIP.ErrorCode();
    }
    // A cancelled run answers False even if the control ended with code 0.
    resultat_ = code == 0 && !annule_;
}

void frmCompression::xStatutGlobal(const QString& texte, int32_t pourcentage, bool& annuler)
{
    xLaisserEvenements();
    // Only remembered here: xStatutFichier draws the overall bar from it, and xAjouterElement
    // copies it into the matrix.
    pourcentageGlobal_ = pourcentage;
    if (!massif_ && partieNom_ != dernierArchive_) {
        xAfficherLibelle(lblInfoZIP, partieNom_);
        dernierArchive_ = partieNom_;
    }
    if (action_ == zipctl::UnzipControl::ActionExtract)
        LIB_AffecterCtrl(lblEntete(massif_ ? 3 : 1), texte);
    // Read after the events have run, so a cancel confirmed during this very call reaches the
    // control at once. xStatutFichier does the same.
    annuler = annule_;
}

void frmCompression::xStatutFichier(const QString& texte, int32_t pourcentage, bool& annuler)
{
    xLaisserEvenements();
    // The overall bar moves only when an item is complete: at 40 % of an item just the item's bar
    // changes, at 100 % both do.
    if (!massif_ && pourcentage == 100)
        xAfficherPourcentage(pnlInfoZIP, pourcentageGlobal_, 100);
    xAfficherPourcentage(pnlInfoFichier, pourcentage, 100);
    // The prefix is 11 characters long: "Extracting: a.txt" leaves " a.txt", trimmed to "a.txt".
    if (texte.left(11) == u"Extracting:") {
        const QString element = texte.mid(11).trimmed();
        if (element != dernierElement_)
            xAfficherLibelle(lblInfoFichier, element);
        xAjouterElement(element);
        // Updated last, because xAjouterElement compares the item with the previous one to decide
        // whether a new row is due.
        dernierElement_ = element;
    } else if (action_ == zipctl::ZipControl::ActionAdd) {
        if (texte != dernierElement_)
            xAfficherLibelle(lblInfoFichier, texte);
        xAjouterElement(texte.trimmed());
        dernierElement_ = texte;
    }
    annuler = annule_;
}

void frmCompression::xAjouterElement(const QString& element)
{
    if (element != dernierElement_) {
        // Grows before the last rows are used, so that empty rows always remain after the items.
        // With 101 rows, the list grows to 201 when nbElements_ is 99.
        if (nbElements_ + 1 >= matrice_.size() - 1)
            matrice_.resize(matrice_.size() + kPasMatrice);
        // The reference is taken after the resize, which may move the rows in memory.
        LigneElement& ligne = matrice_[nbElements_];
        ligne[0] = cheminArchive_;
        ligne[1] = element;
        // The percentages are those of the moment the item first appears; later events for the
        // same item do not update them.
        ligne[3] = LIB_CStr(pourcentageGlobal_);
        ligne[4] = LIB_CStr(pourcentageArchives_);
        ++nbElements_;
    }
    // Done on every call, not just for a new row: an item first marked "OK" turns to "BAD" if the
    // error code is set by a later event. The count is tested because an empty first item adds no
    // row.
    if (nbElements_ > 0)
        matrice_[nbElements_ - 1][2] = duzZIP.ErrorCode() != 0 ? QStringLiteral("BAD") : QStringLiteral("OK");
}

void frmCompression::xAfficherLibelle(rt::Label* etiquette, const QString& texte)
{
    LIB_AffecterCtrl(etiquette, texte);
    // Repaints at once, since the action holds the thread and the normal repaint would wait for
    // the next pass of events.
    etiquette->refresh();
    if (LIB_InfoBD(QStringLiteral("LECTURESEULPARDEFAUT")).toBool())
        xLaisserEvenements();
}

void frmCompression::xAfficherPourcentage(rt::Panel3D* panneau, int32_t fait, int32_t total)
{
    LIB_PanFlood(panneau, fait, total);
    // These events may include the cancel button's Click, which is why the status routines read
    // annule_ only after their displays are done.
    if (LIB_InfoBD(QStringLiteral("LECTURESEULPARDEFAUT")).toBool())
        xLaisserEvenements();
}

// Sets a flag and stops nothing by itself: the control learns of the cancel when its next status
// event hands annule_ back. Any answer other than 6 lets the work go on.
void frmCompression::cmdAnnuler_Click()
{
    if (!LIB_FrmDisponible(*this, false, cmdAnnuler))
        return;
    if (LIB_Message(caption(), 14, EntLib(20), 36) == 6) {
        annule_ = true;
        // Avoids a second question while the control is winding down; xAfficherFeuille enables the
        // button again for the next call.
        LIB_CtrlActif(cmdAnnuler, false);
    }
    LIB_FrmDisponible(*this, true);
}

void frmCompression::UnloadForm()
{
    // While a Travail is held the unload is put off, and the form must stay intact for the call
    // that is still using it.
    if (dechargementRemis())
        return;
    unload();
    // Must stay the last statement: the object may no longer exist after it, so no member can be
    // used.
    InstanceGlobale<frmCompression>::liberer(this);
}

} // namespace vora
