// The progress panel: its form, its lines, the progress shown and the remaining time.
#include "core/frmFlood.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/fin.h"
#include "core/initform.h"
#include "core/logo.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "runtime/screen.h"

#include <algorithm>

namespace vora {
namespace {

// Lays out a job's lines, then keeps their values current while the job runs. Adding a line goes
// through ajouterLigne, the line's own controls and terminerLigne, which share nbLignes_ as the
// next free row. Later calls turn a code into an index through lignes_, and that index picks the
// label or bar in its control array. ShowForm blocks in a modal show, inside which the first
// activation runs the job. Progress calls let events through, so the timer and the cancel button
// can change secondes_ and annule_ in the middle of the job.
constexpr int32_t kBlanc = 0xFFFFFF;
// Red sits in the low byte of a colour and blue in the high one.
constexpr int32_t kRouge = 0x0000C0;
// Headings end at this column, right-aligned, whatever their length.
constexpr int32_t kFinTitres = 3075;
// Right edge of the remaining time, level with the right end of Line1.
constexpr int32_t kFinTempsRestant = 6450;
constexpr int32_t kEcartLignes = 300;
// Bars start at 3600, so the widest one ends at 6400 and stays inside the panel's 6525.
constexpr int32_t kLargeurBarreMin = 1800;
constexpr int32_t kLargeurBarreMax = 2800;
constexpr int32_t kSecondesSansEstimation = 300;

// Names of the control arrays: the constructor makes element 0 of each, charger adds the others as
// lines come.
const QString kTitre = QStringLiteral("lblTitre");
const QString kInfo = QStringLiteral("lblInfo");
const QString kPourcent = QStringLiteral("lblPourcent");
const QString kBarre = QStringLiteral("PrbInfo");

template <class T>
T* element(const rt::Form& form, const QString& nom, int16_t i)
{
    // A missing control and one of another class both come out as nullptr, which charger takes as
    // not loaded yet.
    return qobject_cast<T*>(form.control(nom, i));
}

// Element i of an array, loaded like element 0 when it is not there yet.
template <class T>
T* charger(rt::Form& form, const QString& nom, int16_t i)
{
    if (T* existant = element<T>(form, nom, i))
        return existant;
    // Element 0 is dereferenced untested, so the constructor must have made it under this name and
    // class.
    return form.load(*element<T>(form, nom, 0), i);
}

// "<n> <unit in lower case> " for a piece of a duration.
QString piece(int32_t n, int32_t singulier, int32_t pluriel)
{
    return QString::number(n) + u' ' + EntLib(n == 1 ? singulier : pluriel).toLower() + u' ';
}

} // namespace

// Splits the seconds from the largest unit down; each call of partie leaves the rest in s, so the
// order of the three calls matters. With 3725, h is 1 and 125 remain, then m is 2 and 5 remain:
// the text gives hours and minutes and drops the seconds because h is not 0. A negative count
// yields no piece, hence an empty text.
QString xLIB_TexteDuree(int32_t s)
{
    const auto partie = [&s](int32_t unite) {
        // The test is strict: a count equal to the unit stays in the smaller one, so 60 reads as
        // 60 seconds.
        const int32_t n = s > unite ? s / unite : 0;
        s -= n * unite;
        return n;
    };
    const int32_t j = partie(86400);
    const int32_t h = partie(3600);
    const int32_t m = partie(60);
    QString texte;
    if (j > 0)
        texte += piece(j, 385, 1482);
    if (h > 0)
        texte += piece(h, 542, 105);
    if (m > 0 && j == 0)
        texte += piece(m, 3575, 3576);
    if (s > 0 && m < 10 && h == 0 && j == 0)
        texte += piece(s, 3577, 1172);
    if (!texte.isEmpty())
        texte += EntLib(2848);
    return texte;
}

frmFlood::frmFlood() : rt::Form(QStringLiteral("frmFlood"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("VORA"), 6525, 2145);
    setControlBox(false);
    setBackColor(kBlanc);

    picLogo = add<rt::PictureBox>(QStringLiteral("picLogo"));
    picLogo->move(75, 75, 495, 495);
    picLogo->setBackColor(0);
    picLogo->setBorderStyle(0);
    picLogo->setTabStop(false); // it only shows: the keyboard passes it by
    imgSignatureVORA = add<rt::Image>(QStringLiteral("imgSignatureVORA"));
    imgSignatureVORA->move(600, 75, 1965, 465);
    Line1 = add<rt::Line>(QStringLiteral("Line1"));
    Line1->setEnds(75, 645, 6450, 645);
    Line1->setBorderColor(kRouge);

    const auto etiquette = [this](const QString& nom, int16_t index, int32_t x, int32_t y) {
        auto* e = add<rt::Label>(nom, index);
        e->move(x, y, 0, 0);
        e->setBackStyle(rt::vbTransparent);
        e->setAutoSize(true);
        e->setVisible(false);
        return e;
    };
    lblTempsRestant = etiquette(QStringLiteral("lblTempsRestant"), -1, 5775, 375);
    lblTempsRestant->setAlignment(rt::vbRightJustify);
    rt::Label* titre = etiquette(kTitre, 0, 2955, 900);
    titre->setAlignment(rt::vbRightJustify);
    QFont gras = titre->font();
    gras.setBold(true);
    gras.setPointSizeF(8.25);
    titre->setFont(gras);
    etiquette(kInfo, 0, 3150, 915);
    // Has a fixed width instead of etiquette's automatic one: the box ends at 3540, just before
    // the bar at 3600.
    rt::Label* pourcent = add<rt::Label>(kPourcent, 0);
    pourcent->move(3150, 1215, 390, 285);
    pourcent->setCaption(QStringLiteral("0%"));
    pourcent->setVisible(false);
    rt::ProgressBar* barre = add<rt::ProgressBar>(kBarre, 0);
    barre->move(3600, 1215, 2835, 225);
    barre->setVisible(false);

    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(2625, 1725, 1215, 330);
    cmdAnnuler->setCancel(true);
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };

    tmrFlood = add<rt::Timer>(QStringLiteral("tmrFlood"));
    tmrFlood->setInterval(1000);
    tmrFlood->setEnabled(false);
    // The timer only counts; estimer reads the count when a percentage changes.
    tmrFlood->onTimer = [this] { ++secondes_; };

    onActivate = [this] {
        if (premiereActivation_)
            premiereActivation();
    };
    // The close box is refused and runs the cancel button; the system's end ends the program.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

rt::Label* frmFlood::lblTitre(int16_t i) const
{
    return element<rt::Label>(*this, kTitre, i);
}

rt::Label* frmFlood::lblInfo(int16_t i) const
{
    return element<rt::Label>(*this, kInfo, i);
}

rt::Label* frmFlood::lblPourcent(int16_t i) const
{
    return element<rt::Label>(*this, kPourcent, i);
}

rt::ProgressBar* frmFlood::PrbInfo(int16_t i) const
{
    return element<rt::ProgressBar>(*this, kBarre, i);
}

// Keeps only the address of TProcAppelant, which must therefore live until ShowForm returns. The
// row counters restart at 0 here, so lines have to be added after this call. barreChrono_ stays at
// -1, matching no bar, until InitFlood adds the first one.
bool frmFlood::LoadForm(TraitementMassif& TProcAppelant, const QString& TitreForm, bool BoutonAnnulerVisible,
                        bool AfficheTempsRestant)
{
    load();
    charge_ = true;
    xLIB_ChargerLogo(*picLogo, *imgSignatureVORA);
    barreChrono_ = -1;
    nbLignes_ = nbTextes_ = nbBarres_ = 0;
    lignes_.fill({});
    averti_ = false;
    boutonAnnuler_ = BoutonAnnulerVisible;
    tempsRestant_ = AfficheTempsRestant;
    appelant_ = &TProcAppelant;
    cmdAnnuler->setVisible(BoutonAnnulerVisible);
    LIB_InitFormSimple(*this, true, 0);
    setCaption(TitreForm);
    lblTempsRestant->setCaption(QString());
    LIB_CtrlVisible(lblTempsRestant, false);
    return true;
}

int16_t frmFlood::rangee(const QString& code) const
{
    for (int16_t n = 0; n < nbLignes_; ++n)
        if (lignes_.at(size_t(n)).first == code)
            return n;
    return -1;
}

// Rows are numbered over all lines, but controls within their kind. With a text line then two
// bars, the last code is in row 2 and its index is 1, for lblPourcent and PrbInfo.
int16_t frmFlood::chercher(const QString& code) const
{
    const int16_t n = rangee(code);
    return n < 0 ? int16_t(-1) : lignes_.at(size_t(n)).second.toShort();
}

// Works on row nbLignes_ without raising it; terminerLigne does that once the line is complete.
// Headings go down by 300 from the first at 900, so the third is at 1500. The -1 makes InitLabel
// and InitFlood stop before they touch their own controls.
int32_t frmFlood::ajouterLigne(const QString& code)
{
    if (rangee(code) >= 0) {
        LIB_Message(code + QStringLiteral(" : existe déjà"), 12);
        LIB_Fin();
        return -1;
    }
    rt::Label* titre = charger<rt::Label>(*this, kTitre, nbLignes_);
    if (nbLignes_ > 0)
        titre->setTop(lblTitre(int16_t(nbLignes_ - 1))->top() + kEcartLignes);
    return titre->top();
}

// Runs for each added line, so the panel's height follows the last heading, with more room below
// it when there is a cancel button.
void frmFlood::placerBas(const rt::Label& titre)
{
    if (boutonAnnuler_) {
        cmdAnnuler->setTop(titre.top() + titre.height() + 200);
        setHeight(cmdAnnuler->top() + cmdAnnuler->height() + 550);
    } else {
        setHeight(titre.top() + titre.height() + 600);
    }
}

void frmFlood::terminerLigne(const QString& code, int16_t indice, const QString& entete)
{
    rt::Label* titre = lblTitre(nbLignes_);
    // The text goes in before the label is placed: AutoSize sets the width from it, and the next
    // line needs that width to end the heading at kFinTitres.
    LIB_AffecterCtrl(titre, entete);
    titre->setLeft(kFinTitres - titre->width());
    titre->setVisible(true);
    placerBas(*titre);
    lignes_.at(size_t(nbLignes_)) = {code, QString::number(indice)};
    ++nbLignes_;
}

void frmFlood::InitFlood(const QString& Code, const QString& Entete)
{
    const int32_t haut = ajouterLigne(Code);
    if (haut < 0)
        return;
    const int16_t b = nbBarres_;
    // The remaining time follows the first bar only; bars added later leave barreChrono_ alone.
    if (b == 0)
        barreChrono_ = 0;
    rt::ProgressBar* barre = charger<rt::ProgressBar>(*this, kBarre, b);
    rt::Label* pourcent = charger<rt::Label>(*this, kPourcent, b);
    barre->setTop(haut - 20);
    pourcent->setTop(haut);
    pourcent->setVisible(true);
    barre->setVisible(true);
    terminerLigne(Code, b, Entete);
    ++nbBarres_;
}

void frmFlood::InitLabel(const QString& Code, const QString& Entete)
{
    const int32_t haut = ajouterLigne(Code);
    if (haut < 0)
        return;
    const int16_t t = nbTextes_;
    rt::Label* info = charger<rt::Label>(*this, kInfo, t);
    info->setTop(haut);
    info->setCaption(QString());
    info->setVisible(true);
    terminerLigne(Code, t, Entete);
    ++nbTextes_;
}

rt::Label* frmFlood::CtrlLabel(const QString& Code) const
{
    return lblInfo(chercher(Code));
}

// There is no test for an unchanged value here: each call with a known text code repaints the
// label and lets events run, which counts in a tight loop.
void frmFlood::AfficheLabel(const QString& Code, const QString& Valeur)
{
    rt::Label* info = CtrlLabel(Code);
    if (!info)
        return;
    info->setCaption(Valeur);
    info->refresh();
    LIB_DoEvents();
}

void frmFlood::AfficheFlood(const QString& Code, int32_t NbFait, int32_t NbEnr)
{
    const int16_t i = chercher(Code);
    if (i < 0)
        return;
    int32_t p = 0;
    // Dividing as doubles keeps the fraction and avoids overflow from multiplying a large count by
    // 100. A zero or negative count or total leaves p at 0.
    if (NbFait > 0 && NbEnr > 0)
        p = LIB_CLng(QVariant(double(NbFait) / double(NbEnr) * 100.0));
    if (p > 100) {
        if (!averti_ && p > 105) {
            averti_ = true;
            if (ctx().ModeDeveloppement)
                LIB_Message(QStringLiteral("frmFlood  > 100%"), -2);
        }
        p = 100;
    }
    rt::Label* pourcent = lblPourcent(i);
    // The tag holds the bare number last shown, as the caption also carries the % sign. With a
    // total of 20000, counts 1000 and 1050 both give 5, so the second call stops here.
    if (p == LIB_CLng(QVariant(pourcent->tag())))
        return;
    rt::ProgressBar* barre = PrbInfo(i);
    pourcent->setCaption(QString::number(p) + u'%');
    pourcent->setTag(QString::number(p));
    barre->setValue(p == 0 ? barre->min() : float(p));
    pourcent->refresh();
    barre->refresh();
    LIB_DoEvents();
    // Comes after setValue and LIB_DoEvents because estimer reads the bar's value and the seconds
    // the timer has just counted.
    if (i == barreChrono_ && tempsRestant_)
        estimer(NbFait, NbEnr);
}

// Assumes the rest goes at the average pace so far, and waits for 5 % to have a usable average.
// With 500 of 10000 done in 40 seconds, 9500 * (40 / 500) gives 760 seconds, shown as 12 minutes.
void frmFlood::estimer(int32_t fait, int32_t total)
{
    if (PrbInfo(barreChrono_)->value() < 5 || fait <= 0)
        return;
    const int32_t reste = LIB_CLng(QVariant(double(total - fait) * (double(secondes_) / double(fait))));
    lblTempsRestant->setCaption(xLIB_TexteDuree(reste));
    lblTempsRestant->setLeft(kFinTempsRestant - lblTempsRestant->width());
    // The choice is made once: when the label is visible it stays so, even after the estimate
    // falls below the limit.
    if (!LIB_CtrlVisible(lblTempsRestant)) {
        // A job first seen to need five minutes or less never shows its remaining time.
        if (reste <= kSecondesSansEstimation)
            tempsRestant_ = false;
        else
            LIB_CtrlVisible(lblTempsRestant, true);
    }
}

bool frmFlood::ShowForm()
{
    annule_ = false;
    premiereActivation_ = true;
    cmdAnnuler->setEnabled(true);
    LIB_Souris(rt::vbArrowHourglass);
    LIB_FrmCentrer(*this, *this);
    secondes_ = 0;
    // Without the remaining time the timer never starts, and secondes_ stays at 0.
    tmrFlood->setEnabled(tempsRestant_);
    int32_t largeur = 0;
    for (int16_t n = 0; n < nbLignes_; ++n)
        largeur = std::max(largeur, lblTitre(n)->width());
    // Bars take the width of the widest heading within the limits: 1200 becomes 1800.
    largeur = std::clamp(largeur, kLargeurBarreMin, kLargeurBarreMax);
    for (int16_t b = 0; b < nbBarres_; ++b)
        PrbInfo(b)->setWidth(largeur);
    // Returns only once premiereActivation has run the job and hidden the panel.
    show(rt::vbModal);
    tmrFlood->setEnabled(false);
    LIB_Souris();
    return !annule_;
}

void frmFlood::premiereActivation()
{
    // Cleared before the job starts: the job lets events run, and another activation would
    // otherwise start it a second time.
    premiereActivation_ = false;
    refresh();
    // annule_ goes by reference, so a confirmed cancel is visible to the job at once; the job
    // itself has to look at it and return.
    appelant_->PG_TraitementMassif(annule_);
    hide();
}

void frmFlood::cmdAnnuler_Click()
{
    // A second click while the question is open only beeps.
    if (!LIB_FrmDisponible(*this, false, cmdAnnuler))
        return;
    // The earlier state is put back afterwards, so a timer that was off is not started by the
    // question.
    const bool chrono = tmrFlood->enabled();
    tmrFlood->setEnabled(false);
    if (LIB_Message(caption(), 14, EntLib(20), rt::vbYesNo + rt::vbQuestion) == rt::vbYes) {
        annule_ = true;
        cmdAnnuler->setEnabled(false);
    }
    tmrFlood->setEnabled(chrono);
    LIB_FrmDisponible(*this, true);
}

void frmFlood::UnloadForm()
{
    charge_ = false;
    unload();
    InstanceGlobale<frmFlood>::liberer(this); // this object ends here
}

} // namespace vora
