// Captions on forms laid out in twips: drawn in the font the twips were made for, whatever
// the desktop's own font, and every text that does not show whole in its control found.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/checks.h"
#include "runtime/formfont.h"
#include "runtime/frame.h"
#include "runtime/label.h"
#include "runtime/tabcontrol.h"
#include "runtime/textroom.h"
#include "runtime/threed.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;

namespace {

// Checks two things about captions: that text is drawn in the forms' own font whatever the desktop
// uses, and that cutTexts reports the texts lacking room. Each test builds a Form, adds controls,
// gives them a size in twips and then reads either the widget's resolved font or the list of cut
// texts. The table of rooms goes through addKind, which turns a kind's name into a control.
// Showing comes before sizing where a cut is expected, because a form enlarges what is cut as it
// comes up. The helper here lists the places of the cut texts for failure messages.
QStringList where(const QList<CutText>& cut)
{
    QStringList out;
    for (const CutText& c : cut)
        out << c.where;
    return out;
}

// The desktop's font as a real X session gives it: wider than the forms' own.
class DesktopFont {
public:
    // The old font is saved in the initialiser, before setFont replaces it. The destructor puts it
    // back, so the wide font does not leak into later tests of the same process.
    DesktopFont() : before_(QApplication::font())
    {
        QFont wide(QStringLiteral("DejaVu Sans"));
        wide.setPointSizeF(10);
        QApplication::setFont(wide);
    }
    ~DesktopFont() { QApplication::setFont(before_); }
    // A copy would restore the application font a second time, at a moment nobody expects.
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont before_;
};

TEST(FormFont, ControlsDrawInTheFontTheTwipsWereMadeForWhateverTheDesktopsFont)
{
    // Declared before the form, so the wide font is in place when the controls are built and is
    // taken away only after the form is destroyed.
    const DesktopFont desktop;
    Form form("frmPolice");
    auto* cmd = form.add<CommandButton>("Command40");
    cmd->setCaption("VORBAT01 lecture Avec lock et Unlock");
    cmd->move(360, 960, 3300, 375);
    // QFontInfo gives the font really used after matching, not the one asked for, so Liberation
    // Sans has to be installed for this to hold.
    const QFontInfo shown(cmd->widget()->font());
    EXPECT_EQ(shown.family(), "Liberation Sans");
    EXPECT_EQ(shown.pixelSize(), 11);
    form.show();
    EXPECT_TRUE(cutTexts(form).isEmpty()) << where(cutTexts(form)).join(' ').toStdString();
}

// The pixels are points * 96 / 72: 8.25 points give 11, 9.75 give 13 and 12 give 16.
struct PointsCase {
    const char* family;
    double points;
    const char* shownFamily;
    int pixels;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type to appear in failure messages.
void PrintTo(const PointsCase& c, std::ostream* out)
{
    *out << c.family << ' ' << c.points;
}

class PointSizes : public ::testing::TestWithParam<PointsCase> {};

// A size in points is drawn at its pixels at 96 dpi, as twips are, and a family of the old
// desktop through its installed stand-in.
TEST_P(PointSizes, AreDrawnAtTheirPixelsAt96Dpi)
{
    const PointsCase& c = GetParam();
    Form form("frmPolice");
    auto* lbl = form.add<Label>("lblTitre");
    QFont font(QString::fromLatin1(c.family));
    font.setPointSizeF(c.points);
    // Two fonts come out of this call: the widget's, with the installed family and a pixel size,
    // and the property's, which keeps the points asked for. The sizes in the table are exact in
    // binary, so they can be compared with ==.
    lbl->setFont(font);
    const QFontInfo shown(lbl->widget()->font());
    EXPECT_EQ(shown.family(), QString::fromLatin1(c.shownFamily));
    EXPECT_EQ(shown.pixelSize(), c.pixels);
    EXPECT_EQ(lbl->font().pointSizeF(), c.points); // the property reads back as set
}

INSTANTIATE_TEST_SUITE_P(Table, PointSizes,
                         ::testing::Values(PointsCase{"MS Sans Serif", 8.25, "Liberation Sans", 11},
                                           PointsCase{"Arial", 9.75, "Liberation Sans", 13},
                                           PointsCase{"Courier New", 12, "Liberation Mono", 16}));

// --- texts that do not show whole ------------------------------------------------------------

struct RoomCase {
    // One of the names addKind tests for; any other text, "Tab" included, gives a tab control.
    const char* kind;
    const char* caption;
    // In twips, 15 to the pixel: 900 is 60 pixels.
    int32_t width, height;
    bool cut;
};

void PrintTo(const RoomCase& c, std::ostream* out)
{
    *out << c.kind << " \"" << c.caption << "\" " << c.width << 'x' << c.height;
}

class CaptionRooms : public ::testing::TestWithParam<RoomCase> {};

// Every kind gets the same name, "ctl", which the test then looks for in the place reported.
Control* addKind(Form& form, const QString& kind, const QString& caption)
{
    const QString name = QStringLiteral("ctl");
    if (kind == u"Label" || kind == u"WrappedLabel") {
        auto* l = form.add<Label>(name);
        l->setWordWrap(kind == u"WrappedLabel");
        l->setCaption(caption);
        return l;
    }
    if (kind == u"FramedLabel") {
        auto* l = form.add<Label>(name);
        l->setBorderStyle(1);
        l->setCaption(caption);
        return l;
    }
    if (kind == u"CommandButton") {
        auto* b = form.add<CommandButton>(name);
        b->setCaption(caption);
        return b;
    }
    if (kind == u"CheckBox") {
        auto* b = form.add<CheckBox>(name);
        b->setCaption(caption);
        return b;
    }
    if (kind == u"OptionButton") {
        auto* b = form.add<OptionButton>(name);
        b->setCaption(caption);
        return b;
    }
    if (kind == u"Frame") {
        auto* f = form.add<Frame>(name);
        f->setCaption(caption);
        return f;
    }
    if (kind == u"Panel") {
        auto* p = form.add<Panel3D>(name);
        p->setCaption(caption);
        return p;
    }
    auto* t = form.add<TabControl>(name);
    // The tabs must exist before one gets a caption. Tabs count from 0, so the text goes on the
    // second.
    t->setTabs(2);
    t->setTabCaption(1, caption);
    return t;
}

TEST_P(CaptionRooms, ATextIsCutWhenItsControlLacksTheRoom)
{
    const RoomCase& c = GetParam();
    Form form("frmPieces");
    // cutTexts reports the form's title too, so the window is made wide to keep that out of the
    // count.
    form.move(0, 0, 9000, 3000);
    Control* control = addKind(form, QString::fromLatin1(c.kind), QString::fromUtf8(c.caption));
    // Sized once shown: the form grows what it shows cut only as it comes up.
    form.show();
    control->move(120, 120, c.width, c.height);
    const QList<CutText> cut = cutTexts(form);
    // An assertion that stops the test, since first() below needs a list that is not empty.
    ASSERT_EQ(cut.size(), c.cut ? 1 : 0) << where(cut).join(' ').toStdString();
    if (c.cut) {
        EXPECT_TRUE(cut.first().where.startsWith(QStringLiteral("frmPieces.ctl")));
        // Ampersands mark access keys and are not drawn, so the expected text drops them:
        // "&Fermer" becomes "Fermer".
        EXPECT_EQ(cut.first().text, QString::fromUtf8(c.caption).remove(u'&'));
        // Lacking one dimension is enough: the label 120 twips high has only 8 pixels of height,
        // though its 2000 twips of width suffice.
        EXPECT_TRUE(cut.first().needed.width() > cut.first().room.width()
                    || cut.first().needed.height() > cut.first().room.height());
    }
}

// Most kinds come with a room that suffices and one that does not. The framed label is cut at 1320
// twips (88 pixels) and whole at 1800 (120 pixels); the wrapped one needs 450 twips of height for
// its two lines and is cut at 255.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionRooms,
    ::testing::Values(RoomCase{"Label", "Nb. pages horizontales", 2000, 255, false},
                      RoomCase{"Label", "Nb. pages horizontales", 900, 255, true},
                      RoomCase{"Label", "Nb. pages horizontales", 2000, 120, true}, // lower than a line
                      RoomCase{"FramedLabel", "Ne s'applique pas", 1320, 255, true}, // the frame takes its share
                      RoomCase{"FramedLabel", "Ne s'applique pas", 1800, 255, false},
                      RoomCase{"WrappedLabel", "Une consigne qui tient sur deux lignes", 1500, 450, false},
                      RoomCase{"WrappedLabel", "Une consigne qui tient sur deux lignes", 1500, 255, true},
                      RoomCase{"WrappedLabel", "Anticonstitutionnellement", 600, 900, true}, // one word, too wide
                      RoomCase{"CommandButton", "&Fermer", 1215, 330, false},
                      RoomCase{"CommandButton", "VORBAT01 lecture Avec lock et Unlock", 2400, 375, true},
                      RoomCase{"CheckBox", "Sql server", 2700, 255, false},
                      RoomCase{"CheckBox", "Sql server", 700, 255, true}, // the box takes its share
                      RoomCase{"OptionButton", "Portrait", 600, 255, true},
                      RoomCase{"Frame", "Orientation", 2000, 900, false},
                      RoomCase{"Frame", "Orientation du papier", 900, 900, true},
                      RoomCase{"Panel", "Traitement en cours", 1000, 255, true},
                      RoomCase{"Tab", "Fichier", 6000, 1500, false},
                      RoomCase{"Tab", "Paramètres de la mise en page", 1800, 1500, true}));

TEST(FormTitle, IsCutWhenTheWindowIsNarrowerThanItsBarNeeds)
{
    Form form("frmEtroite");
    form.setCaption("Paramètres d'impression de la grille");
    form.show();
    // Narrowed after the show, as the show itself would have widened the window for its title. The
    // place reported is then the form's name alone, with no control after it.
    form.move(0, 0, 1500, 1200);
    ASSERT_EQ(cutTexts(form).size(), 1);
    EXPECT_EQ(cutTexts(form).first().where, "frmEtroite");
    form.move(0, 0, 9000, 1200);
    EXPECT_TRUE(cutTexts(form).isEmpty());
}

} // namespace
