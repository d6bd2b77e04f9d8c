// The mouse-pointer stack over the screen's pointer and the application's override cursor.
#include "core/initialisation.h"
#include "core/souris.h"
#include "runtime/screen.h"
#include "support/core/environnement.h"

#include <QCursor>
#include <QGuiApplication>

using namespace vora;

namespace {

// The screen's pointer and the override cursor outlive a test, so the fixture puts both back after
// each one.
class Souris : public EnvironnementLibrairie {
protected:
    void TearDown() override
    {
        rt::Screen().setMousePointer(rt::vbDefault);
        // Qt stacks override cursors and one restore removes one of them, hence the loop until
        // none is left.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        EnvironnementLibrairie::TearDown();
    }

    static Qt::CursorShape forme()
    {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::BitmapCursor;   // BitmapCursor stands for "none set"
    }
};

} // namespace

TEST_F(Souris, PairsRestoreThePointer)
{
    struct Etape { int16_t code; int16_t ecran; Qt::CursorShape forme; int16_t profondeur; };
    // The steps follow on from one another and cannot be reordered. A code other than 0 pushes, 0
    // pops: after 11, 1, 3 the depth is 3, and the next 0 brings back 1 at depth 2. Popping at
    // depth 0 leaves it at 0, never below.
    const Etape etapes[] = {
        {11, 11, Qt::WaitCursor, 1},
        {1, 1, Qt::ArrowCursor, 2},
        {3, 3, Qt::IBeamCursor, 3},
        {0, 1, Qt::ArrowCursor, 2},
        {0, 11, Qt::WaitCursor, 1},
        {0, 0, Qt::BitmapCursor, 0},   // back to what was there: no pointer set
        {0, 0, Qt::BitmapCursor, 0},   // an empty stack shows the default pointer
    };
    for (const Etape& e : etapes) {
        LIB_Souris(e.code);
        EXPECT_EQ(xLIB_PointeurEcran(), e.ecran) << e.code;
        EXPECT_EQ(forme(), e.forme) << e.code;
        EXPECT_EQ(xLIB_ProfondeurSouris(), e.profondeur) << e.code;
    }
}

TEST_F(Souris, PopWithEmptyStackClearsAPointerSetElsewhere)
{
    // Set without going through the stack, so the depth is still 0 when LIB_Souris is called;
    // without an argument it pops.
    rt::Screen().setMousePointer(rt::vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    LIB_Souris();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(xLIB_PointeurEcran(), 0);
    EXPECT_EQ(rt::Screen().mousePointer(), rt::vbDefault);
}

TEST_F(Souris, FortyFirstPushIsRefused)
{
    // Codes alternate so that the last push, i = 39, is 11; the 3 refused below would show if it
    // replaced the pointer.
    for (int i = 0; i < kProfondeurSouris; ++i)
        LIB_Souris(i % 2 ? 11 : 2);
    EXPECT_EQ(xLIB_ProfondeurSouris(), 40);
    EXPECT_EQ(xLIB_PointeurEcran(), 11);
    LIB_Souris(3);
    EXPECT_EQ(xLIB_ProfondeurSouris(), 40);
    EXPECT_EQ(xLIB_PointeurEcran(), 11);   // refused: the pointer stays
    // One message for the one refused push: the forty before it were silent.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("LIB_Souris : pile des pointeurs pleine (40) / Mouse pointer stack full (40)"));
    // As many pops as accepted pushes bring the depth back to 0, which shows the refused one left
    // nothing on the stack.
    for (int i = 0; i < kProfondeurSouris; ++i)
        LIB_Souris();
    EXPECT_EQ(xLIB_ProfondeurSouris(), 0);
    EXPECT_EQ(xLIB_PointeurEcran(), 0);
}

TEST_F(Souris, StackReadsAndWritesTheScreensPointer)
{
    // The first push must save the pointer it finds on the screen, not assume the default one, or
    // the pop below could not bring the I-beam back.
    rt::Screen().setMousePointer(rt::vbIbeam);   // set by the program itself
    LIB_Souris(rt::vbHourglass);
    EXPECT_EQ(rt::Screen().mousePointer(), rt::vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    LIB_Souris();
    EXPECT_EQ(rt::Screen().mousePointer(), rt::vbIbeam);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
}

TEST_F(Souris, StartUpEmptiesTheStack)
{
    QTemporaryDir dossier;
    rt::App().setPath(dossier.path());
    // Two pushes, so that a start-up that popped just once would leave a depth of 1 and fail.
    LIB_Souris(11);
    LIB_Souris(11);
    LIB_Initialise(QString(), QString(), QString(), QString(), 1, 1, QString());
    EXPECT_EQ(xLIB_ProfondeurSouris(), 0);
}
