// The print preview: paging, the page box, scrolling, search, printing a page range,
// saving the print and exporting its texts.
#include "print/frmImp.h"

#include "print/clsVorSortieImp.h"
#include "print/frmImpressionSauvegarder.h"
#include "print/libimpri.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/fichierpdf.h"
#include "core/frmCheminFichier.h"
#include "core/initform.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/structure.h"

#include "printer/picturecanvas.h"
#include "printer/printer.h"
#include "runtime/controls.h"
#include "runtime/keys.h"
#include "runtime/twips.h"
#include "winapi/codepage.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vora {

namespace {

constexpr int32_t kMarge = 500;
constexpr int16_t kToucheF3 = rt::vbKeyF1 + 2;
constexpr float kZoomMin = 1.0f, kZoomMax = 2.0f, kZoomPas = 0.2f;
// The smallest the page gets to show its whole width in a small window (a quarter of its size).
constexpr float kZoomLimite = 4.0f;
// Ctrl+wheel: a notch is a zoom step.
constexpr int kCran = 120;
// The main keyboard's "-" and "+" (their key codes beside the numeric pad's).
constexpr int16_t kToucheMoins = 189, kTouchePlus = 187;
// A notch of the wheel moves the page by the desktop's number of lines of this height.
constexpr double kTwipsParLigne = 300;
constexpr int kTailleIcone = 16;
// The window's design width, and the search box's place on the toolbar: as wide as designed
// at that width, wider with the window up to a bound, so that the buttons after it stay in
// view however wide the window gets.
constexpr int32_t kLargeurConception = 12000;
constexpr int32_t kLargeurRecherche = 3000, kLargeurRechercheMax = 6000;

// Each button's picture: the desktop theme's icon of that name, else Qt's own, else (for the
// zoom, which Qt has none of) a magnifier with the sign drawn here.
struct IconeBouton {
    const char* cle;
    const char* theme;
    QStyle::StandardPixmap standard;
    char signe = 0;
};
constexpr IconeBouton kIcones[] = {
    {"PP", "go-first", QStyle::SP_MediaSkipBackward},
    {"PR", "go-previous", QStyle::SP_ArrowLeft},
    {"PS", "go-next", QStyle::SP_ArrowRight},
    {"DP", "go-last", QStyle::SP_MediaSkipForward},
    {"ZA", "zoom-in", QStyle::SP_CustomBase, '+'},
    {"ZR", "zoom-out", QStyle::SP_CustomBase, '-'},
    {"IM", "document-print", QStyle::SP_ComputerIcon},
    {"SA", "document-save", QStyle::SP_DialogSaveButton},
    {"EX", "document-save-as", QStyle::SP_FileIcon},
    {"RE", "edit-find", QStyle::SP_FileDialogContentsView},
    {"RP", "go-up", QStyle::SP_ArrowUp},
    {"RS", "go-down", QStyle::SP_ArrowDown},
};

void dessinerLoupe(QPainter& peintre, char signe)
{
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(QColor(40, 40, 40), 1.6));
    peintre.setBrush(QColor(230, 240, 255));
    peintre.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    peintre.setPen(QPen(QColor(40, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
    peintre.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    peintre.setPen(QPen(QColor(40, 40, 40), 1.4));
    peintre.drawLine(QPointF(3.8, 6.25), QPointF(8.7, 6.25));
    if (signe == '+')
        peintre.drawLine(QPointF(6.25, 3.8), QPointF(6.25, 8.7));
}

// Drawn into a picture of one size, as the image list takes no other.
QPixmap pictureIcone(const IconeBouton& i)
{
    QIcon icone = QIcon::fromTheme(QLatin1String(i.theme));
    if (icone.isNull() && i.signe == 0)
        icone = QApplication::style()->standardIcon(i.standard);
    QPixmap image(kTailleIcone, kTailleIcone);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    if (icone.isNull())
        dessinerLoupe(peintre, i.signe);
    else
        icone.paint(&peintre, image.rect());
    return image;
}

// The zoom a key gives: > 0 the page smaller, < 0 bigger, 0 for another key. Shift goes
// with "+" on many keyboards.
int sensZoom(int16_t KeyCode, int16_t Shift)
{
    if ((Shift & ~rt::vbShiftMask) != 0)
        return 0;
    if (KeyCode == rt::vbKeySubtract || KeyCode == kToucheMoins)
        return 1;
    if (KeyCode == rt::vbKeyAdd || KeyCode == kTouchePlus)
        return -1;
    return 0;
}

// The toolbar's actions mark the form busy (LIB_FrmDisponible). The page must not be drawn
// again meanwhile: printing draws on the printer, the export captures texts, and a replay
// lets events run.
bool occupee(const rt::Form& form)
{
    return LIB_LireTag(form.tag(), QStringLiteral("frmDisponible")) == u"0";
}

} // namespace

frmImp::frmImp() : rt::Form(QStringLiteral("frmImp"))
{
    setCaption(QStringLiteral("Impression"));
    setTag(QStringLiteral("[SAUVEPOSI]"));
    setKeyPreview(true);
    setMinButton(false);
    move(0, 0, kLargeurConception, 9000);

    construireBarre();

    tmrAffichePage = add<rt::Timer>(QStringLiteral("tmrAffichePage"));
    tmrAffichePage->setInterval(1000);
    tmrAffichePage->setEnabled(false);

    picArriere = add<rt::PictureBox>(QStringLiteral("picArriere"));
    picArriere->setBackColor(0xC0C0C0);
    picArriere->setTag(QStringLiteral("[RESIZE=WH]"));
    picArriere->move(0, 480, 11700, 7900);
    // One stop for the page: the page itself, which shows the focus on its part in sight (the
    // frame's edges lie under the page once it scrolls).
    picArriere->setTabStop(false);
    picImpression = add<rt::PictureBox>(QStringLiteral("picImpression"), -1, picArriere);
    picImpression->setBackColor(0xFFFFFF);
    picImpression->move(250, 250, 12240, 15840);

    hsbImpression = add<rt::HScrollBar>(QStringLiteral("hsbImpression"));
    hsbImpression->setTag(QStringLiteral("[RESIZE=TW]"));
    hsbImpression->move(0, 8380, 11700, 255);
    hsbImpression->setMax(100);
    hsbImpression->setLargeChange(10);
    vsbImpression = add<rt::VScrollBar>(QStringLiteral("vsbImpression"));
    vsbImpression->setTag(QStringLiteral("[RESIZE=LH]"));
    vsbImpression->move(11700, 480, 255, 7900);
    vsbImpression->setMax(100);

    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer(L52)"));
    cmdFermer->setCancel(true);
    cmdFermer->move(-2000, 0, 1215, 375); // reached by Escape only
    cmdFermer->setTabStop(false);         // out of sight: Tab passes it by

    cmdFermer->onClick = [this] { hide(); };
    tmrAffichePage->onTimer = [this] { tmrAffichePage_Timer(); };
    picArriere->widget()->installEventFilter(this);
    picImpression->widget()->installEventFilter(this);
    for (rt::ScrollBar* barre : {static_cast<rt::ScrollBar*>(vsbImpression), static_cast<rt::ScrollBar*>(hsbImpression)}) {
        const bool vertical = barre == vsbImpression;
        barre->onChange = [this, vertical] { defiler(vertical); };
        barre->onScroll = [this, vertical] { defiler(vertical); };
    }
    onKeyDown = [this](int16_t& KeyCode, int16_t Shift) { Form_KeyDown(KeyCode, Shift); };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdFermer->onClick();
    };
    onResize = [this] {
        LIB_FrmResize(*this);
        disposerBarre();
        suivreLargeur();
        xAjusterDefilement();
    };
}

void frmImp::construireBarre()
{
    imgImp = add<rt::ImageList>(QStringLiteral("imgImp"));
    for (const IconeBouton& icone : kIcones)
        imgImp->listImages().add(pictureIcone(icone), QLatin1String(icone.cle));
    tlbImp = add<rt::Toolbar>(QStringLiteral("tlbImp"));
    tlbImp->move(0, 0, 11955, 450);
    tlbImp->setImageList(imgImp);
    rt::ToolbarButtons& b = tlbImp->buttons();
    const auto bouton = [&b](const QString& cle, const QString& bulle, int16_t style = rt::tbrDefault) {
        const QVariant image = style == rt::tbrPlaceholder ? QVariant() : QVariant(cle);
        rt::ToolbarButton* bt = b.add(0, cle, QString(), style, image);
        bt->setToolTipText(bulle);
        return bt;
    };
    bouton(QStringLiteral("PHP"), QString(), rt::tbrPlaceholder)->setWidth(2200);
    bouton(QStringLiteral("PP"), QStringLiteral("Premiere page (L4473)"));
    bouton(QStringLiteral("PR"), QStringLiteral("Page précédente (L4474)"));
    bouton(QStringLiteral("PS"), QStringLiteral("Page suivante (L4475)"));
    bouton(QStringLiteral("DP"), QStringLiteral("Dernière page (L4476)"));
    bouton(QStringLiteral("IM"), QStringLiteral("Imprimer (L485)"));
    bouton(QStringLiteral("SA"), QStringLiteral("Sauvegarder (L1952)"));
    bouton(QStringLiteral("EX"), QStringLiteral("Exporter les données (L3669)"));
    // The search's place: its width follows the window through disposerBarre, not RESIZE.
    bouton(QStringLiteral("PHR"), QString(), rt::tbrPlaceholder)->setWidth(kLargeurRecherche);
    bouton(QStringLiteral("RE"), QStringLiteral("Recherche (L21)"));
    bouton(QStringLiteral("RP"), QStringLiteral("Recherche précédente (L4477)"));
    bouton(QStringLiteral("RS"), QStringLiteral("Recherche Suivante (L4478)"));
    const bool anglais = ctx().LangueUsager == u"ENG";
    bouton(QStringLiteral("ZA"), anglais ? QStringLiteral("Zoom in") : QStringLiteral("Zoom avant"));
    bouton(QStringLiteral("ZR"), anglais ? QStringLiteral("Zoom out") : QStringLiteral("Zoom arrière"));

    pnlPage = add<rt::Panel3D>(QStringLiteral("pnlPage"), -1, tlbImp);
    pnlPage->move(30, 30, 2150, 390);
    txtNoPage = add<rt::MaskEdBox>(QStringLiteral("txtNoPage"), -1, pnlPage);
    txtNoPage->setTag(QStringLiteral("[TYPE=NOMBRE(5,+)]"));
    txtNoPage->setBlankPrompt();
    txtNoPage->move(60, 45, 900, 300);
    pnlNbPage = add<rt::Panel3D>(QStringLiteral("pnlNbPage"), -1, pnlPage);
    pnlNbPage->move(1000, 45, 1100, 300);
    pnlRecherche = add<rt::Panel3D>(QStringLiteral("pnlRecherche"), -1, tlbImp);
    pnlRecherche->move(0, 30, kLargeurRecherche, 390);
    txtRechercher = add<rt::TextBox>(QStringLiteral("txtRechercher"), -1, tlbImp);
    txtRechercher->setMaxLength(100);
    txtRechercher->move(45, 75, kLargeurRecherche - 100, 300);
    disposerBarre();

    tlbImp->onButtonClick = [this](rt::ToolbarButton& bouton) { tlbImp_ButtonClick(bouton.key()); };
    txtNoPage->onGotFocus = [this] { LIB_SelectionnerTexte(txtNoPage, true); };
    txtNoPage->onKeyPress = [this](int16_t& KeyAscii) {
        if (KeyAscii == rt::vbKeyReturn) {
            tmrAffichePage->setEnabled(false);
            tmrAffichePage_Timer();
            KeyAscii = 0;
            return;
        }
        LIB_FiltrerTouche(txtNoPage, KeyAscii);
        if (KeyAscii != 0) {
            tmrAffichePage->setEnabled(false);
            tmrAffichePage->setEnabled(true);
        }
    };
    txtRechercher->onChange = [this] {
        boutonEnabled(QStringLiteral("RE"), !txtRechercher->text().trimmed().isEmpty());
    };
    txtRechercher->onKeyPress = [this](int16_t& KeyAscii) {
        if (KeyAscii == rt::vbKeyReturn) {
            KeyAscii = 0;
            xRechercher(QStringLiteral("RE"));
        }
    };
}

void frmImp::disposerBarre()
{
    // The toolbar runs along the top of the window, whatever its width.
    tlbImp->setWidth(scaleWidth());
    rt::ToolbarButton* place = tlbImp->buttons().item(QStringLiteral("PHR"));
    const int32_t largeur = std::clamp(kLargeurRecherche + width() - kLargeurConception, kLargeurRecherche,
                                       kLargeurRechercheMax);
    if (place->width() != largeur)
        place->setWidth(largeur);
    // The placeholder's Left already leaves out the hidden buttons before it.
    pnlRecherche->move(place->left(), pnlRecherche->top(), largeur, pnlRecherche->height());
    txtRechercher->move(place->left() + 45, txtRechercher->top(), largeur - 100, txtRechercher->height());
}

void frmImp::boutonEnabled(const QString& cle, bool actif)
{
    if (rt::ToolbarButton* b = tlbImp->buttons().item(cle))
        b->setEnabled(actif);
}

void frmImp::LoadForm(clsVorSortieImp* SortieImpression)
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    sortie_ = SortieImpression;
    tmrAffichePage->setEnabled(false);

    prn::PictureCanvas& page = picImpression->drawing();
    page.setCurrentX(0);
    page.setCurrentY(0);
    page.setDrawMode(13);
    page.setDrawStyle(0);
    page.setDrawWidth(1);
    page.setFontSize(5);
    page.setScaleMode(prn::vbTwips);
    vsbImpression->setMax(100);
    hsbImpression->setMax(100);

    zoom_ = kZoomMin;
    page.setMagnification(1.0);
    droitSauvegarde_ = false;
    if (LIB_CLng(LIB_InfoBD(QStringLiteral("NBBD"))) > 0) {
        QStringList groupe(1);
        const int16_t lu = xLIB_LireEnrParametres(
            QStringLiteral("SELECT GROUPEUSAGER FROM ZUREDE01 WHERE USAGER = @USAGER ORDER BY ZUREDE01_P"),
            {{QStringLiteral("USAGER"), ctx().CodeUsager}}, groupe, SQL_PREMIER, false);
        if (lu == 0) {
            QStringList acces(1);
            const int16_t droit = xLIB_LireEnrParametres(
                QStringLiteral("SELECT ACCESFONCTION FROM VORUSA03 WHERE GROUPEUSAGER = @GROUPEUSAGER AND "
                               "LOGICIEL = 'VOR' AND PROJETDEV = 'VORMNU' AND PRJFONCTION = 26 ORDER BY VORUSA03_P"),
                {{QStringLiteral("GROUPEUSAGER"), groupe[0].trimmed()}}, acces, SQL_PREMIER, false);
            if (droit == 0)
                droitSauvegarde_ = LIB_CLng(acces[0]) != 2;
        }
    }
}

bool frmImp::ShowForm(const QString& DescriptionImp, bool BoutonImprimante, bool BoutonExporter,
                      bool BoutonSauvegarder)
{
    description_ = DescriptionImp;
    pnlNbPage->setCaption(QStringLiteral(" / ") + QString::number(sortie_->NbPage()));
    const frmFlood* flood = frmFlood::instanceExistante();
    avecFlood_ = flood == nullptr || !flood->ChargerEnMemoire();

    rt::ToolbarButtons& b = tlbImp->buttons();
    b.item(QStringLiteral("IM"))->setVisible(BoutonImprimante);
    b.item(QStringLiteral("EX"))->setVisible(BoutonExporter);
    b.item(QStringLiteral("SA"))->setEnabled(BoutonSauvegarder);
    // The product's own menu program saves nothing: "SA" stays hidden under the prefix VOR.
    const bool sauvegarde = LIB_CLng(LIB_InfoBD(QStringLiteral("NBBD"))) > 0
                            && ctx().PrefixeProduit != QStringLiteral("VOR")
                            && LIB_ExisteDansDDF(QStringLiteral("VORIMS01")) && droitSauvegarde_;
    b.item(QStringLiteral("SA"))->setVisible(sauvegarde);
    disposerBarre(); // the search moves left by each hidden button
    boutonEnabled(QStringLiteral("RE"), !txtRechercher->text().trimmed().isEmpty());

    pageDemandee_ = 1;
    vsbImpression->setValue(0);
    hsbImpression->setValue(0);
    // The page opens showing its whole width; the frame takes its size only as the window
    // opens (a Resize), so the page follows the frame until the user zooms.
    pleineLargeur_ = true;
    resteRoue_ = 0;
    xAfficherPage();
    orientationImpression_ = sortie_->Orientation();

    {
        // Unloaded from the events of its own loop (a timer), the form is gone only after.
        const EnUsage usage(*this);
        show(rt::vbModal);
        if (sortie_ == nullptr)
            return true;
    }
    sortie_->FermerFicImpression();
    return true;
}

void frmImp::UnloadForm()
{
    if (dechargementRemis())
        return;
    sortie_ = nullptr;
    LIB_FrmTerminer(*this);
    InstanceGlobale<frmImp>::liberer(this);
}

void frmImp::xAfficherPage()
{
    const int32_t nb = sortie_->NbPage();
    const bool mot = !sortie_->MotRechercher().isEmpty();
    boutonEnabled(QStringLiteral("RP"), mot && pageDemandee_ > 1);
    boutonEnabled(QStringLiteral("RS"), mot && pageDemandee_ != nb);
    boutonEnabled(QStringLiteral("PP"), pageDemandee_ > 1);
    boutonEnabled(QStringLiteral("PR"), pageDemandee_ > 1);
    boutonEnabled(QStringLiteral("PS"), pageDemandee_ != nb);
    boutonEnabled(QStringLiteral("DP"), pageDemandee_ != nb);

    if (pleineLargeur_) // drawn once at the size that fits, as a rule
        appliquerZoom(zoomPleineLargeur(), false);
    sortie_->ImprimerPage(pageDemandee_);
    suivreLargeur(); // again when the page lies otherwise than the one before

    if (sortie_->Orientation() != orientationAffichee_) {
        setCaption(EntLib(64) + QStringLiteral(" : ") + (sortie_->Papier() == 5 ? EntLib(1839) : EntLib(1838))
                   + QStringLiteral(" - ") + (sortie_->Orientation() == 2 ? EntLib(1117) : EntLib(1116)));
        xAjusterDefilement();
    }
    orientationAffichee_ = sortie_->Orientation();
    LIB_AffecterCtrl(txtNoPage, QString::number(pageDemandee_));
}

void frmImp::xAjusterDefilement()
{
    const auto ajuster = [](rt::ScrollBar* barre, int32_t cadre, int32_t page) {
        const auto l = static_cast<int16_t>(std::trunc(double(cadre) / (page + kMarge) * 100));
        if (l < 100) {
            barre->setEnabled(true);
            barre->setMax(int16_t(100 - l));
            barre->setLargeChange(std::max<int16_t>(l, 1));
        } else {
            barre->setEnabled(false);
            if (barre->value() != barre->min())
                barre->setValue(barre->min());
        }
    };
    ajuster(vsbImpression, picArriere->height(), picImpression->height());
    ajuster(hsbImpression, picArriere->width(), picImpression->width());
}

void frmImp::defiler(bool vertical)
{
    const rt::ScrollBar* barre = vertical ? static_cast<rt::ScrollBar*>(vsbImpression)
                                          : static_cast<rt::ScrollBar*>(hsbImpression);
    if (barre->max() <= 0)
        return;
    const int32_t d = vertical ? picImpression->height() - picArriere->height()
                               : picImpression->width() - picArriere->width();
    const auto position = static_cast<int32_t>(
        250 - std::trunc(double(d + kMarge) * barre->value() / barre->max()));
    if (vertical)
        picImpression->setTop(position);
    else
        picImpression->setLeft(position);
    picImpression->refresh();
}

void frmImp::defilerDe(rt::ScrollBar* barre, double twips)
{
    if (!barre->enabled() || barre->max() <= barre->min())
        return;
    const int32_t d = barre == vsbImpression ? picImpression->height() - picArriere->height()
                                             : picImpression->width() - picArriere->width();
    const double parUnite = double(d + kMarge) / barre->max();
    if (!(parUnite > 0))
        return;
    // Every notch moves the bar, however long the page.
    const long unites = std::lround(twips / parUnite);
    const long pas = twips > 0 ? std::max(1L, unites) : std::min(-1L, unites);
    barre->setValue(int16_t(std::clamp<long>(barre->value() + pas, barre->min(), barre->max())));
}

bool frmImp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && sortie_ != nullptr) {
        const auto* roue = static_cast<QWheelEvent*>(event);
        if (roue->modifiers() == Qt::ControlModifier) {
            // Away from the user the page grows; a touchpad's small deltas add up to notches.
            if (occupee(*this))
                return true;
            resteRoue_ += roue->angleDelta().y();
            for (; resteRoue_ >= kCran; resteRoue_ -= kCran)
                zoomer(-1);
            for (; resteRoue_ <= -kCran; resteRoue_ += kCran)
                zoomer(1);
            return true;
        }
        QPoint crans = roue->angleDelta();
        if ((roue->modifiers() & Qt::ShiftModifier) && crans.x() == 0)
            crans = QPoint(crans.y(), 0);
        const double ligne = QApplication::wheelScrollLines() * kTwipsParLigne / 120.0;
        if (crans.y() != 0)
            defilerDe(vsbImpression, -crans.y() * ligne);
        if (crans.x() != 0)
            defilerDe(hsbImpression, -crans.x() * ligne);
        return true;
    }
    return rt::Form::eventFilter(watched, event);
}

void frmImp::zoomer(int sens)
{
    // One step from wherever the page is, the fitted size included, held to the keys' bounds;
    // kept to hundredths, so that steps add up to the bounds exactly.
    const auto centiemes = [](float f) { return std::round(f * 100) / 100; };
    if (sens > 0 && zoom_ < kZoomMax)
        setZoom(std::min(centiemes(zoom_ + kZoomPas), kZoomMax));
    else if (sens < 0 && zoom_ > kZoomMin)
        setZoom(std::max(centiemes(zoom_ - kZoomPas), kZoomMin));
}

float frmImp::zoomPleineLargeur() const
{
    // The page is drawn in whole pixels at a whole number of dots an inch (96 at its natural
    // size): the fit is the most dots an inch at which the page's pixels fit the frame's, the
    // margin kept. The picture box's border does not scale.
    const prn::PictureCanvas& dessin = picImpression->drawing();
    const double bord = picImpression->width() - rt::twipsFromPixels(dessin.image().width());
    const double place = std::floor((picArriere->width() - kMarge - bord) / rt::TwipsPerPixel);
    const double naturels = 1440.0 / rt::TwipsPerPixel;
    const double points = std::floor(place * 1440.0 / dessin.Width());
    if (!(points > 0))
        return kZoomLimite;
    return float(naturels / std::clamp(points, naturels / kZoomLimite, naturels));
}

void frmImp::suivreLargeur()
{
    if (!pleineLargeur_ || sortie_ == nullptr || occupee(*this))
        return;
    if (const float ajuste = zoomPleineLargeur(); ajuste != zoom_)
        appliquerZoom(ajuste);
}

void frmImp::setZoom(float facteur)
{
    pleineLargeur_ = false;
    appliquerZoom(facteur);
}

void frmImp::appliquerZoom(float facteur, bool redessiner)
{
    zoom_ = std::clamp(facteur, kZoomMin, kZoomLimite);
    boutonEnabled(QStringLiteral("ZA"), zoom_ > kZoomMin);
    boutonEnabled(QStringLiteral("ZR"), zoom_ < kZoomMax);
    if (sortie_ == nullptr)
        return;
    picImpression->drawing().setMagnification(1.0 / zoom_);
    if (redessiner && sortie_->PageCourante() > 0)
        sortie_->ImprimerPage(sortie_->PageCourante());
    xAjusterDefilement();
    defiler(true);
    defiler(false);
}

void frmImp::xMontrerOccurrence()
{
    const QRectF boite = sortie_->OccurrenceAffichee();
    if (boite.isEmpty())
        return;
    const auto montrer = [this](rt::ScrollBar* barre, bool vertical, double debut, double taille) {
        const int32_t cadre = vertical ? picArriere->height() : picArriere->width();
        const int32_t page = vertical ? picImpression->height() : picImpression->width();
        const int32_t position = vertical ? picImpression->top() : picImpression->left();
        if (position + debut >= 0 && position + debut + taille <= cadre)
            return;
        if (!barre->enabled() || barre->max() <= 0)
            return;
        // The text a third of the way down (or across) the frame.
        const double voulue = cadre / 3.0 - debut;
        const double valeur = (250 - voulue) * barre->max() / double(page - cadre + kMarge);
        barre->setValue(int16_t(std::clamp<long>(std::lround(valeur), barre->min(), barre->max())));
    };
    const auto twips = [](double pixels) { return pixels * rt::TwipsPerPixel; };
    montrer(vsbImpression, true, twips(boite.top()), twips(boite.height()));
    montrer(hsbImpression, false, twips(boite.left()), twips(boite.width()));
}

void frmImp::tlbImp_ButtonClick(const QString& cle)
{
    if (!LIB_FrmDisponible(*this))
        return;
    const int32_t nb = sortie_->NbPage();
    const int32_t courante = sortie_->PageCourante();
    if (cle == QStringLiteral("PP")) {
        pageDemandee_ = 1;
        xAfficherPage();
    } else if (cle == QStringLiteral("PR")) {
        if (courante > 1)
            pageDemandee_ = courante - 1;
        xAfficherPage();
    } else if (cle == QStringLiteral("PS")) {
        if (courante < nb)
            pageDemandee_ = courante + 1;
        xAfficherPage();
    } else if (cle == QStringLiteral("DP")) {
        pageDemandee_ = nb;
        xAfficherPage();
    } else if (cle == QStringLiteral("ZA") || cle == QStringLiteral("ZR")) {
        zoomer(cle == QStringLiteral("ZR") ? 1 : -1);
    } else if (cle == QStringLiteral("IM")) {
        xImprimer();
    } else if (cle == QStringLiteral("SA")) {
        xSauvegarder();
    } else if (cle == QStringLiteral("EX")) {
        xExporter();
    } else if (cle == QStringLiteral("RE") || cle == QStringLiteral("RP") || cle == QStringLiteral("RS")) {
        xRechercher(cle);
    }
    LIB_FrmDisponible(*this, true);
    suivreLargeur(); // the window may have been resized meanwhile
}

void frmImp::Form_KeyDown(int16_t& KeyCode, int16_t Shift)
{
    if (KeyCode == kToucheF3 && (Shift == 0 || Shift == rt::vbShiftMask)) {
        xRechercher(Shift == 0 ? QStringLiteral("RS") : QStringLiteral("RP"));
        KeyCode = 0;
        return;
    }
    const rt::Control* actif = activeControl();
    // The zoom keys work wherever the focus is but in the search box, where a word may hold
    // them; the page box takes no sign. The key ends here, so nothing else sees it.
    if (const int sens = sensZoom(KeyCode, Shift); sens != 0 && actif != txtRechercher) {
        if (!occupee(*this))
            zoomer(sens);
        KeyCode = 0;
        return;
    }
    if (actif == txtNoPage || actif == txtRechercher)
        return;
    const int32_t nb = sortie_->NbPage();
    const int32_t courante = sortie_->PageCourante();
    const bool ctrl = Shift == rt::vbCtrlMask;
    const auto avancer = [](rt::ScrollBar* barre, int sens) {
        if (sens > 0 && barre->value() < barre->max())
            barre->setValue(int16_t(std::min<int>(barre->max(), barre->value() + barre->smallChange())));
        else if (sens < 0 && barre->value() > 1)
            barre->setValue(int16_t(std::max<int>(barre->min(), barre->value() - barre->smallChange())));
    };
    switch (KeyCode) {
    case rt::vbKeyPageDown:
        if (ctrl) {
            pageDemandee_ = nb;
        } else if (courante < nb) {
            pageDemandee_ = courante + 1;
        } else {
            const auto moitie = static_cast<int16_t>(std::lround(vsbImpression->max() / 2.0));
            vsbImpression->setValue(vsbImpression->value() >= moitie ? vsbImpression->max() : moitie);
        }
        break;
    case rt::vbKeyPageUp:
        if (ctrl)
            pageDemandee_ = 1;
        else if (courante >= 2)
            pageDemandee_ = courante - 1;
        else
            vsbImpression->setValue(std::min<int16_t>(1, vsbImpression->max()));
        break;
    case rt::vbKeyHome: pageDemandee_ = 1; break;
    case rt::vbKeyEnd: pageDemandee_ = nb; break;
    case rt::vbKeyRight: avancer(hsbImpression, 1); break;
    case rt::vbKeyDown: avancer(vsbImpression, 1); break;
    case rt::vbKeyLeft: avancer(hsbImpression, -1); break;
    case rt::vbKeyUp: avancer(vsbImpression, -1); break;
    default: KeyCode = 0; break;
    }
    if (pageDemandee_ != courante)
        xAfficherPage();
}

void frmImp::tmrAffichePage_Timer()
{
    const int32_t page = LIB_CLng(LIB_LireCtrl(txtNoPage));
    const int32_t courante = sortie_->PageCourante();
    if (page > sortie_->NbPage() || page <= 0 || page == courante) {
        LIB_AffecterCtrl(txtNoPage, QString::number(courante));
    } else {
        pageDemandee_ = page;
        xAfficherPage();
    }
    txtNoPage->setSelStart(0);
    txtNoPage->setSelLength(int32_t(QString::number(pageDemandee_).size()));
    txtNoPage->setFocus();
    tmrAffichePage->setEnabled(false);
}

void frmImp::xRechercher(QString cle)
{
    const QString valeur = LIB_LireCtrl(txtRechercher);
    const QString mot = valeur.toUpper();
    if (mot.trimmed().isEmpty())
        return;
    if (LIB_MajSansAccent(mot) != sortie_->MotRechercher())
        cle = QStringLiteral("RE");
    const int32_t direction = cle == QStringLiteral("RP") ? 1 : cle == QStringLiteral("RS") ? 2 : 3;
    int32_t trouvee = 0;
    if (sortie_->RechercherUnMot(mot, direction, trouvee) && trouvee > 0) {
        pageDemandee_ = trouvee;
        xAfficherPage();
        xMontrerOccurrence();
        return;
    }
    LIB_Message(valeur + QStringLiteral(" : ") + EntLib(503), 6, EntLib(21));
}

void frmImp::xImprimer()
{
    // The pages print under the progress form, whose events run: an unload asked by them
    // waits for the print's end.
    const Travail travail(*this);
    const int32_t page = sortie_->PageCourante();
    sortie_->setSortieEcran(false);
    sortie_->setOrientation(orientationImpression_);
    if (IMP_ChoisirImprimante(false, true, sortie_->NbPage())) {
        if (avecFlood_) {
            frmFlood& flood = frmFlood::instance();
            if (flood.LoadForm(*this, description_, true, false)) {
                flood.InitLabel(QStringLiteral("LABEL"), EntLib(487));
                flood.InitFlood(QStringLiteral("FLOOD"), EntLib(1716));
                flood.ShowForm();
            }
            flood.UnloadForm();
        } else {
            bool fin = false;
            PG_TraitementMassif(fin);
        }
    }
    sortie_->setSortieEcran(true);
    sortie_->ImprimerPage(page);
    xLIB_AnnoncerFichierPdf();
}

void frmImp::PG_TraitementMassif(bool& FinTraitement)
{
    const EnrChoixImprimante& choix = impression().ChoixImprimante;
    const int32_t nb = sortie_->NbPage();
    const int32_t fin = std::min(choix.PageFin, nb);
    const int32_t debut = std::min(choix.PageDebut, fin);
    frmFlood* flood = avecFlood_ ? frmFlood::instanceExistante() : nullptr;
    for (int32_t page = debut; page <= fin; ++page) {
        if (flood != nullptr) {
            flood->AfficheLabel(QStringLiteral("LABEL"), QString::number(page) + QStringLiteral(" / ")
                                                             + QString::number(fin));
            flood->AfficheFlood(QStringLiteral("FLOOD"), page - debut, fin - debut);
        }
        if (FinTraitement)
            break;
        sortie_->ImprimerPage(page);
    }
    // The last page's own end-of-document record ends the document as a rule, but a file
    // whose last page lacks it (a job ended without IMP_FinDocument) would leave it open; an
    // ended document takes a second EndDoc as nothing.
    prn::printer().EndDoc();
}

void frmImp::xSauvegarder()
{
    frmImpressionSauvegarder& f = frmImpressionSauvegarder::instance();
    if (f.LoadForm())
        f.ShowForm(sortie_->NomFichierImpression(), description_);
    f.UnloadForm();
}

void frmImp::xExporter()
{
    frmCheminFichier& chemin = frmCheminFichier::instance();
    chemin.LoadForm();
    const QString fichier = chemin.ShowForm(QStringLiteral("Exporter"), QStringLiteral("*.txt"),
                                            QStringLiteral("Texte (*.txt) | *.txt"), false, false, QString());
    if (!fichier.isEmpty())
        xExporterVers(fichier);
    chemin.UnloadForm();
}

bool frmImp::xExporterVers(const QString& chemin)
{
    QFile fichier;
    // A file that cannot be written leaves the preview open.
    if (!LIB_OuvrirFichier(chemin, fichier, true, false))
        return false;
    picImpression->setVisible(false);
    EtatImpression& e = impression();
    e.CaptureTextes = true;
    sortie_->setCaptureTextes([this](const QString& texte) { xIMP_CapturerTexte(*sortie_, texte); });
    const auto position = [](const QString& entree) {
        return std::pair(entree.left(7).toLongLong(), entree.mid(7, 7).toLongLong());
    };
    QString sortieTexte;
    for (int32_t page = 1; page <= sortie_->NbPage(); ++page) {
        e.NbTextesCaptures = 0;
        sortie_->ImprimerPage(page);
        QStringList textes = e.TextesCaptures.mid(0, e.NbTextesCaptures);
        std::stable_sort(textes.begin(), textes.end(),
                         [&](const QString& a, const QString& b) { return position(a) < position(b); });
        for (qsizetype i = 0; i < textes.size(); ++i) {
            if (i > 0 && position(textes[i]).first > position(textes[i - 1]).first)
                sortieTexte += QStringLiteral("\r\n");
            sortieTexte += textes[i].mid(14) + u';';
        }
        sortieTexte += QStringLiteral("\r\n");
    }
    sortie_->setCaptureTextes({});
    e.CaptureTextes = false;
    picImpression->setVisible(true);
    const bool ecrit = fichier.write(winapi::toWindows1252(sortieTexte)) >= 0;
    fichier.close();
    return ecrit;
}

} // namespace vora
