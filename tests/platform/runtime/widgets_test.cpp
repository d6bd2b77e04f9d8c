// Label, Frame, PictureBox, Image, Timer, Line, Shape and menus.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/colors.h"
#include "runtime/frame.h"
#include "runtime/label.h"
#include "runtime/menu.h"
#include "runtime/pictures.h"
#include "runtime/shapes.h"
#include "runtime/textbox.h"
#include "runtime/threed.h"
#include "runtime/timer.h"
#include "runtime/twips.h"
#include "printer/picturecanvas.h"
#include "support/runtime/separateurs.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;
using rttest::EventLog;

namespace {

// The log is declared before the form and so outlives it, which matters because the tests'
// handlers write to it.
class Widgets : public ::testing::Test {
protected:
    EventLog log;
    Form form{"frmDivers"};
};

struct MarkerCase {
    const char* caption;
    const char* shown;
};

// The quotes make the ends of the caption visible in a failure message.
void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << '"' << c.caption << '"';
}

class AccessMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(AccessMarkers, CaptionIsShownWithoutMarkers)
{
    EXPECT_EQ(withoutAccessMarkers(GetParam().caption), GetParam().shown);
}

// A single marker disappears and a doubled one stands for a real "&". In "&&&A" the first two give
// "&" and the third marks the A, leaving "&A". A marker at the very end has no letter to mark and
// is kept.
INSTANTIATE_TEST_SUITE_P(Table, AccessMarkers,
                         ::testing::Values(MarkerCase{"&Nom", "Nom"}, MarkerCase{"Pierre && Fils", "Pierre & Fils"},
                                           MarkerCase{"Fin&", "Fin&"}, MarkerCase{"&&&A", "&A"},
                                           MarkerCase{"Sans", "Sans"}, MarkerCase{"", ""}));

// The caption keeps its marker while the widget shows the text without it. Setting the same
// caption twice raises Change once.
TEST_F(Widgets, LabelCaptionRaisesChangeAndKeepsItsMarkers)
{
    auto* lbl = form.add<Label>("lblNom");
    lbl->onChange = [&] { log("Change"); };
    lbl->setCaption("&Nom :");
    lbl->setCaption("&Nom :");
    EXPECT_EQ(lbl->caption(), "&Nom :");
    EXPECT_EQ(static_cast<QLabel*>(lbl->widget())->text(), "Nom :");
    EXPECT_EQ(log.joined(), "Change");
    lbl->setAlignment(vbRightJustify);
    EXPECT_TRUE(static_cast<QLabel*>(lbl->widget())->alignment() & Qt::AlignRight);
}

// A label cannot take the focus, so its access letter hands it to the next control after it that
// can. The order in which the controls are added is therefore part of the test.
TEST_F(Widgets, LabelAccessLetterFocusesTheNextControl)
{
    auto* first = form.add<TextBox>("txtPrenom");
    auto* lbl = form.add<Label>("lblNom");
    lbl->setCaption("&Nom :");
    auto* hidden = form.add<TextBox>("txtCache");
    // Placed between the label and the expected target, so that simply taking the very next
    // control would fail.
    hidden->setEnabled(false);
    auto* name = form.add<TextBox>("txtNom");
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_EQ(form.activeControl(), first);
    // The key goes to the box that has the focus, as it would for a user; the label never receives
    // it directly.
    QTest::keyClick(first->widget(), Qt::Key_N, Qt::AltModifier);
    DoEvents();
    EXPECT_EQ(form.activeControl(), name) << "the disabled box is passed by";
}

// AutoSize is switched on before the text is set, so the change of caption itself must resize the
// label. It starts at 10 pixels wide, too narrow for the text, and the new width must be a whole
// number of pixels in twips.
TEST_F(Widgets, LabelAutoSizeFitsTheText)
{
    auto* lbl = form.add<Label>("lblLong");
    lbl->move(0, 0, 150, 150);
    lbl->setAutoSize(true);
    lbl->setCaption("Un texte assez long pour dépasser");
    EXPECT_GT(lbl->width(), 150);
    EXPECT_EQ(lbl->width() % TwipsPerPixel, 0);
}

// The handlers get positions in twips, relative to the control clicked: pixel (4, 6) arrives as 60
// and 90. The frame's handlers are set too, so an event passed on from the label to its container
// would show up in the log.
TEST_F(Widgets, LabelClickAndMouseEventsInTwipsStayWithTheLabel)
{
    auto* frame = form.add<Frame>("fraCadre");
    frame->move(120, 120, 3000, 2000);
    auto* lbl = form.add<Label>("lblA", -1, frame);
    lbl->move(150, 300, 1500, 300);
    lbl->setCaption("Cliquez");
    lbl->onMouseDown = [&](int16_t button, int16_t shift, float x, float y) {
        log(QStringLiteral("Down(%1,%2,%3,%4)").arg(button).arg(shift).arg(x).arg(y));
    };
    lbl->onMouseUp = [&](int16_t button, int16_t, float, float) { log(QStringLiteral("Up(%1)").arg(button)); };
    lbl->onClick = [&] { log("Click"); };
    frame->onClick = [&] { log("Frame.Click"); };
    frame->onMouseDown = [&](int16_t, int16_t, float, float) { log("Frame.Down"); };
    ASSERT_TRUE(rttest::showActive(form));
    QTest::mouseClick(lbl->widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 6));
    EXPECT_EQ(log.joined(), "Down(1,1,60,90) Up(1) Click");
    log.clear();
    // The point lies beside the label, which covers pixels 10 to 110 across and 20 to 40 down. The
    // right button raises Click as well, not only MouseDown.
    QTest::mouseClick(frame->widget(), Qt::RightButton, {}, QPoint(150, 100));
    EXPECT_EQ(log.joined(), "Frame.Down Frame.Click");
}

// Each of the three clicks must raise one event, from the control under the pointer. The last
// point, (300, 150), is clear of the button and the label and reaches the picture box itself.
TEST_F(Widgets, ClicksOnAControlInsideAContainerAreTheControls)
{
    auto* pic = form.add<PictureBox>("picApropos");
    pic->move(0, 0, 6000, 3000);
    auto* cmd = form.add<CommandButton>("cmdEnvoyer", -1, pic);
    cmd->move(150, 150, 1440, 330);
    auto* lbl = form.add<Label>("lblInfo", -1, pic);
    lbl->move(150, 900, 1440, 330);
    pic->onClick = [&] { log("Pic.Click"); };
    cmd->onClick = [&] { log("Cmd.Click"); };
    lbl->onClick = [&] { log("Lbl.Click"); };
    ASSERT_TRUE(rttest::showActive(form));
    QTest::mouseClick(cmd->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(lbl->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(pic->widget(), Qt::LeftButton, {}, QPoint(300, 150));
    EXPECT_EQ(log.joined(), "Cmd.Click Lbl.Click Pic.Click");
}

// Disabling or hiding the frame affects the widgets inside it through Qt, but each control goes on
// reporting its own Enabled and Visible, which nobody changed.
TEST_F(Widgets, FrameCarriesEnabledAndVisibleToWhatItHolds)
{
    auto* frame = form.add<Frame>("fraA");
    frame->setCaption("Adresse");
    auto* txt = form.add<TextBox>("txtRue", -1, frame);
    // Without this no widget would be visible, and the check after hiding the frame would pass for
    // nothing.
    form.show();
    frame->setEnabled(false);
    EXPECT_FALSE(txt->widget()->isEnabled());
    EXPECT_TRUE(txt->enabled());
    frame->setEnabled(true);
    frame->setVisible(false);
    EXPECT_FALSE(txt->widget()->isVisible());
    EXPECT_TRUE(txt->visible());
    EXPECT_EQ(frame->caption(), "Adresse");
}

// Moving to another container keeps the position, now counted from the new one: 300 twips are 20
// pixels. A null container means the form itself.
TEST_F(Widgets, ContainerCanChangeAtRunTime)
{
    auto* a = form.add<Frame>("fraA");
    auto* b = form.add<PictureBox>("picB");
    auto* txt = form.add<TextBox>("txtA", -1, a);
    txt->move(300, 300, 1000, 300);
    ASSERT_TRUE(txt->setContainer(b));
    EXPECT_EQ(txt->widget()->parentWidget(), b->widget());
    EXPECT_EQ(txt->widget()->pos(), QPoint(20, 20));
    ASSERT_TRUE(txt->setContainer(nullptr));
    EXPECT_EQ(txt->widget()->parentWidget(), form.clientArea());
}

// Both controls take the size of their picture, at 15 twips a pixel: 32 x 24 pixels become 480 x
// 360.
TEST_F(Widgets, PictureBoxAndImageTakeThePictureSize)
{
    QPixmap picture(32, 24);
    picture.fill(Qt::red);
    auto* pic = form.add<PictureBox>("picA");
    // Without a border the outer size equals the picture size exactly.
    pic->setBorderStyle(0);
    pic->setAutoSize(true);
    pic->setPicture(picture);
    EXPECT_EQ(pic->width(), 32 * 15);
    EXPECT_EQ(pic->height(), 24 * 15);
    EXPECT_EQ(pic->scaleWidth(), 480);
    auto* img = form.add<Image>("imgA");
    img->setPicture(picture);
    EXPECT_EQ(img->width(), 480);
    // From here the picture is fitted to the control and no longer the other way round, so setting
    // it again must leave the 1500 wide control alone.
    img->setStretch(true);
    img->move(0, 0, 1500, 1500);
    img->setPicture(picture);
    EXPECT_EQ(img->width(), 1500) << "a stretched image keeps its size";
    EXPECT_EQ(img->tabIndex(), -1);
}

// The box and its drawing share one size in both directions: the box at 1500 twips gives an image
// of 100 pixels, and setting the drawing's width and height resizes the box.
TEST_F(Widgets, PictureBoxDrawingSizesTheBoxAndShowsTheStrokes)
{
    auto* pic = form.add<PictureBox>("picImpression");
    pic->setBorderStyle(0);
    pic->move(0, 0, 1500, 1500);
    prn::PictureCanvas& drawing = pic->drawing();
    EXPECT_EQ(drawing.image().size(), QSize(100, 100));
    ASSERT_TRUE(drawing.setWidth(2880));
    ASSERT_TRUE(drawing.setHeight(1440));
    EXPECT_EQ(pic->width(), 2880);
    EXPECT_EQ(pic->height(), 1440);
    // In pixels the box is 192 x 96 and the filled part 96 x 48, so (10, 10) lies in the red and
    // (150, 80) on the white left untouched.
    drawing.Line(0, 0, 1440, 720, 0xFF, prn::LineKind::FilledBox);
    drawing.Refresh();
    ASSERT_TRUE(rttest::showActive(form));
    const QImage shown = pic->widget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(150, 80), QColor(Qt::white));
}

// The timer needs both Enabled and an interval above 0, and a new one has no interval yet. tick()
// runs the handler directly and returns whether it did, so only one of the three calls counts.
TEST_F(Widgets, TimerRunsOnlyWhenEnabledWithAnInterval)
{
    auto* tmr = form.add<Timer>("tmrA");
    int ticks = 0;
    tmr->onTimer = [&] { ++ticks; };
    EXPECT_FALSE(tmr->running());
    EXPECT_FALSE(tmr->tick());
    // A minute is long enough that the event loop will not add a tick of its own during the test.
    EXPECT_TRUE(tmr->setInterval(60000));
    EXPECT_TRUE(tmr->running());
    EXPECT_TRUE(tmr->tick());
    tmr->setEnabled(false);
    EXPECT_FALSE(tmr->running());
    EXPECT_FALSE(tmr->tick());
    tmr->setEnabled(true);
    // An interval out of range is refused and the former one stays in force.
    EXPECT_FALSE(tmr->setInterval(70000));
    EXPECT_EQ(tmr->interval(), 60000);
    tmr->setInterval(0);
    EXPECT_FALSE(tmr->running());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(tmr->widget(), nullptr);
}

// Here real time drives the timer. Waiting for the second tick shows that it repeats; qWaitFor
// keeps handling events meanwhile and gives up after its time limit.
TEST_F(Widgets, TimerFiresThroughTheEventLoop)
{
    auto* tmr = form.add<Timer>("tmrA");
    int ticks = 0;
    tmr->onTimer = [&] { ++ticks; };
    tmr->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }));
}

// The ends are in twips, the box in pixels.
struct LineCase {
    int32_t x1, y1, x2, y2;
    int16_t width;
    QRect box;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " width " << c.width;
}

class LineBox : public ::testing::TestWithParam<LineCase> {};

// The widget must cover the line and the thickness of its pen, while the ends read back just as
// they were set. It lets the mouse through, so a line does not block what lies under it.
TEST_P(LineBox, LineCoversItsEndsWithRoomForThePen)
{
    const LineCase& c = GetParam();
    Form form("frmLigne");
    auto* line = form.add<Line>("linA");
    line->setBorderWidth(c.width);
    line->setEnds(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(line->x1(), c.x1);
    EXPECT_EQ(line->y2(), c.y2);
    EXPECT_EQ(line->widget()->geometry(), c.box);
    EXPECT_TRUE(line->widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

INSTANTIATE_TEST_SUITE_P(Table, LineBox,
                         ::testing::Values(LineCase{100, 300, 2000, 300, 1, QRect(6, 19, 129, 2)},
                                           LineCase{2000, 300, 100, 300, 1, QRect(6, 19, 129, 2)},
                                           LineCase{150, 150, 150, 1500, 2, QRect(8, 8, 4, 94)}));

// Unknown values leave the property as it was: shape 9 keeps the circle, and system index 0x40
// lies beyond the last known one and is refused. A transparent border becomes a pen that draws
// nothing.
TEST_F(Widgets, ShapeRefusesUnknownValues)
{
    auto* shp = form.add<Shape>("shpA");
    shp->setShape(vbShapeCircle);
    shp->setShape(9);
    EXPECT_EQ(shp->shape(), vbShapeCircle);
    EXPECT_FALSE(shp->setFillColor(int32_t(0x80000040)));
    EXPECT_TRUE(shp->setFillColor(vbButtonFace));
    shp->setFillStyle(vbFSSolid);
    EXPECT_EQ(shp->fillStyle(), vbFSSolid);
    EXPECT_EQ(shp->pen().color(), QApplication::palette().color(QPalette::Text));
    shp->setBorderStyle(vbTransparentLine);
    EXPECT_EQ(shp->pen().style(), Qt::NoPen);
}

// A menu without a container goes on the menu bar; one with a container becomes an entry of that
// menu's list, in the order of adding. The caption "-" turns an entry into a separator.
TEST_F(Widgets, MenusBuildTheBarAndRaiseClick)
{
    auto* file = form.add<Menu>("mnuFichier");
    file->setCaption("&Fichier");
    auto* open = form.add<Menu>("mnuOuvrir", -1, file);
    open->setCaption("&Ouvrir");
    auto* sep = form.add<Menu>("mnuSep", -1, file);
    sep->setCaption("-");
    auto* quit = form.add<Menu>("mnuQuitter", -1, file);
    quit->setCaption("&Quitter");
    file->onClick = [&] { log("Fichier.Click"); };
    open->onClick = [&] { log("Ouvrir.Click"); };
    ASSERT_EQ(form.menuBar()->actions().size(), 1);
    EXPECT_EQ(form.menuBar()->actions().at(0), file->action());
    const QList<QAction*> items = file->subMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(1)->isSeparator());
    open->action()->trigger();
    // Choosing an entry raises its own Click and not that of the menu above it.
    EXPECT_EQ(log.joined(), "Ouvrir.Click");
    open->setChecked(true);
    EXPECT_TRUE(open->checked());
    quit->setEnabled(false);
    EXPECT_FALSE(quit->action()->isEnabled());
    quit->setVisible(false);
    EXPECT_FALSE(quit->action()->isVisible());
    EXPECT_EQ(file->typeName(), "Menu");
    EXPECT_EQ(open->tabIndex(), -1);
    form.show();
    log.clear();
    // The list announces itself before it opens, within this call, so the Click is logged without
    // waiting for events.
    file->subMenu()->popup(QPoint(0, 0));
    EXPECT_EQ(log.joined(), "Fichier.Click") << "opening the list clicks its item";
    // Closes the list, so that no popup is left open when the form goes.
    file->subMenu()->hide();
}

// A separator's row shows its line alone: the "-" that makes it is no text of the item.
TEST_F(Widgets, MenuSeparatorShowsItsLineAlone)
{
    auto* vue = form.add<Menu>("mnuAffichage");
    vue->setCaption("Affichage");
    auto* tri = form.add<Menu>("mnuTri", -1, vue);
    tri->setCaption("Par nom");
    // It stands between two entries because QMenu by default leaves out a separator at the start
    // or end of its list.
    auto* sep = form.add<Menu>("mnuSep", -1, vue);
    sep->setCaption("-");
    auto* colonnes = form.add<Menu>("mnuColonnes", -1, vue);
    colonnes->setCaption("Colonnes");
    form.show();
    // Counts the separator lines drawn and collects the faults found, which are printed one to a
    // line if the check fails.
    const test::BilanSeparateurs bilan = test::separateursDessines(*vue->subMenu());
    EXPECT_EQ(bilan.nets, 1);
    EXPECT_TRUE(bilan.fautes.isEmpty()) << bilan.fautes.join(u'\n').toStdString();
    EXPECT_EQ(sep->caption(), "-") << "the caption stays as written";

    // An item that stops being a separator shows its text again.
    sep->setCaption("Largeurs");
    EXPECT_EQ(sep->action()->text(), "Largeurs");
    EXPECT_FALSE(sep->action()->isSeparator());
}

// New members of a menu array go behind the last member already there, not at the end of the list,
// so Quitter stays last. Each of them has its own index and its own handler.
TEST_F(Widgets, MenuArrayMembersLoadAfterTheLastMember)
{
    auto* file = form.add<Menu>("mnuFichier");
    auto* recent = form.add<Menu>("mnuRecent", 0, file);
    recent->setCaption("Premier");
    auto* quit = form.add<Menu>("mnuQuitter", -1, file);
    quit->setCaption("Quitter");
    auto* second = form.load(*recent, 1);
    ASSERT_NE(second, nullptr);
    second->setCaption("Deuxième");
    auto* third = form.load(*recent, 2);
    third->setCaption("Troisième");
    QStringList texts;
    for (const QAction* a : file->subMenu()->actions())
        texts.append(a->text());
    EXPECT_EQ(texts, QStringList({"Premier", "Deuxième", "Troisième", "Quitter"}));
    EXPECT_TRUE(third->visible()) << "a loaded menu keeps the Visible of its model";
    int clicked = -1;
    third->onClick = [&] { clicked = third->index(); };
    third->action()->trigger();
    EXPECT_EQ(clicked, 2);
    // Of the four entries three are left, counted once pending events have run.
    EXPECT_TRUE(form.unloadControl(second));
    DoEvents();
    EXPECT_EQ(file->subMenu()->actions().size(), 3);
}

// A picture set in standard style is kept but not shown; changing the style brings it up without
// setting it again. The unknown style 7 is ignored.
TEST_F(Widgets, CommandButtonShowsItsPictureOnlyInGraphicalStyle)
{
    auto* btn = form.add<CommandButton>("cmdRecherche");
    QPixmap picture(32, 32);
    picture.fill(Qt::darkGreen);
    btn->setPicture(picture);
    auto* push = static_cast<QPushButton*>(btn->widget());
    EXPECT_TRUE(push->icon().isNull()) << "standard style shows no picture";
    btn->setStyle(vbButtonGraphical);
    EXPECT_FALSE(push->icon().isNull());
    EXPECT_EQ(push->iconSize(), QSize(32, 32));
    btn->setStyle(7);
    EXPECT_EQ(btn->style(), vbButtonGraphical);
    btn->setCaption("");
    EXPECT_EQ(btn->caption(), "");
}

// A 32-pixel icon on a button of the forms' usual 22-pixel height: drawn whole, scaled down to
// the room inside the frame (its red top and blue bottom edges show), also after a resize; on a
// button with room for it, at its own size.
struct PictureFitCase {
    // Selects the class under test: "CommandButton" makes that one, any other text a Button3D.
    const char* kind;
    int32_t width, height; // twips
    bool scaled;
};

void PrintTo(const PictureFitCase& c, std::ostream* out)
{
    *out << c.kind << ' ' << c.width << 'x' << c.height;
}

// The form belongs to the fixture, so each case gets a new one.
class PictureFit : public ::testing::TestWithParam<PictureFitCase> {
protected:
    Form form{"frmImages"};
};

TEST_P(PictureFit, TheButtonsPictureShowsWhole)
{
    const PictureFitCase& c = GetParam();
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Paints five rows red at the top, 0 to 4, and five blue at the bottom, 27 to 31. The bands
    // are thick enough to leave some clear colour after scaling down.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 32; ++x) {
            image.setPixelColor(x, y, Qt::red);
            image.setPixelColor(x, 31 - y, Qt::blue);
        }
    const QPixmap picture = QPixmap::fromImage(image);
    ButtonControl* bouton = nullptr;
    // Compared as std::string, because == on the two char pointers would compare addresses.
    if (std::string(c.kind) == "CommandButton") {
        auto* b = form.add<CommandButton>("cmdRecherche");
        b->setStyle(vbButtonGraphical);
        b->setPicture(picture);
        bouton = b;
    } else {
        auto* b = form.add<Button3D>("cmdRecherche3D");
        b->setPicture(picture);
        bouton = b;
    }
    bouton->setCaption("");
    // Placed large first: the resize fits the picture again.
    bouton->move(120, 120, 1200, 1200);
    // 465 x 330 twips are 31 x 22 pixels, too small for the 32-pixel picture; 900 x 900 are 60 x
    // 60 and hold it with room to spare.
    bouton->move(120, 120, c.width, c.height);
    ASSERT_TRUE(rttest::showActive(form));
    auto* push = static_cast<QPushButton*>(bouton->widget());
    if (!c.scaled) {
        EXPECT_EQ(push->iconSize(), QSize(32, 32));
        return;
    }
    EXPECT_LT(push->iconSize().height(), 32);
    EXPECT_EQ(push->iconSize().width(), push->iconSize().height()) << "proportions kept";
    const QImage shown = push->grab().toImage();
    // Looks over the grabbed button for at least one pixel that fits the given test. The limits
    // are loose, since scaling blends neighbouring colours, but the dark green of the middle meets
    // neither of them.
    const auto montre = [&](auto proche) {
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (proche(shown.pixelColor(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(montre([](const QColor& p) { return p.red() > 180 && p.green() < 90 && p.blue() < 90; })) << "top edge";
    EXPECT_TRUE(montre([](const QColor& p) { return p.blue() > 180 && p.red() < 90 && p.green() < 90; })) << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(Buttons, PictureFit,
                         ::testing::Values(PictureFitCase{"CommandButton", 465, 330, true},
                                           PictureFitCase{"SSCommand", 465, 330, true},
                                           PictureFitCase{"CommandButton", 900, 900, false},
                                           PictureFitCase{"SSCommand", 900, 900, false}));

// A disabled frame blocks its buttons without greying their pictures: the picture a button
// shows while Qt disables it stays whole unless the button itself is disabled.
TEST_F(Widgets, AGraphicalButtonIsGreyedByItsOwnStateNotByItsFrames)
{
    auto* cadre = form.add<Frame>("fraBoutons");
    auto* btn = form.add<CommandButton>("cmdGraphique", -1, cadre);
    QPixmap picture(32, 32);
    picture.fill(Qt::darkGreen);
    btn->setPicture(picture);
    btn->setStyle(vbButtonGraphical);
    auto* push = static_cast<QPushButton*>(btn->widget());
    // Asks the icon for the picture it has for the disabled state. Left to itself QIcon makes a
    // greyed one, so the button has to supply the whole picture for the time its frame is
    // disabled.
    const auto montree = [&] {
        return push->icon().pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Both images are brought to the same format, so that the comparison is about pixels alone.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);

    cadre->setEnabled(false);
    EXPECT_FALSE(push->isEnabled()) << "the frame blocks it";
    EXPECT_EQ(montree(), image);

    cadre->setEnabled(true);
    // Now the button is disabled on its own account and greying is right; enabling it again must
    // bring the whole picture back.
    btn->setEnabled(false);
    EXPECT_NE(montree(), image) << "greyed";
    btn->setEnabled(true);
    EXPECT_EQ(montree(), image);
}

// Setting Value to true acts as a click, setting it to false does nothing, and a disabled button
// ignores both. One of the three calls therefore counts.
TEST_F(Widgets, ValueTrueClicksAnEnabledCommandButton)
{
    auto* btn = form.add<CommandButton>("cmdOK");
    int clicks = 0;
    btn->onClick = [&] { ++clicks; };
    btn->setValue(true);
    btn->setValue(false);
    btn->setEnabled(false);
    btn->setValue(true);
    EXPECT_EQ(clicks, 1);
}

// With no control on the form, mouse and keys reach the form's own handlers. Pixel (10, 20)
// arrives as 150 and 300 twips, MouseDown comes before Click, and 113 is the code of a small q, as
// no Shift is held.
TEST_F(Widgets, FormMouseAndKeysWithoutAFocusedControl)
{
    form.onClick = [&] { log("Form.Click"); };
    form.onMouseDown = [&](int16_t button, int16_t, float x, float y) {
        log(QStringLiteral("Form.Down(%1,%2,%3)").arg(button).arg(x).arg(y));
    };
    form.onKeyPress = [&](int16_t& ascii) { log(QStringLiteral("Form.KeyPress(%1)").arg(ascii)); };
    ASSERT_TRUE(rttest::showActive(form));
    QTest::mouseClick(form.clientArea(), Qt::LeftButton, {}, QPoint(10, 20));
    QTest::keyClick(form.window(), Qt::Key_Q);
    EXPECT_EQ(log.joined(), "Form.Down(1,150,300) Form.Click Form.KeyPress(113)");
}

} // namespace
