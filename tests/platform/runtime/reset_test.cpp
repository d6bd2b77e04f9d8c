// The one reset of the program's state: every registered module's reset runs, the last
// registered first, and the App object and the pointer come back as the program starts.
#include "runtime/app.h"
#include "runtime/reset.h"
#include "runtime/screen.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

using namespace rt;

TEST(Reset, RunsEveryRegisteredResetLastRegisteredFirst)
{
    static QStringList ordre;
    static bool inscrits = false;
    if (!inscrits) {
        registerReset([] { ordre << QStringLiteral("premier"); });
        registerReset([] { ordre << QStringLiteral("second"); });
        inscrits = true;
    }
    ordre.clear();
    resetAll();
    EXPECT_EQ(ordre, (QStringList{QStringLiteral("second"), QStringLiteral("premier")}));
}

TEST(Reset, PutsTheAppObjectBackAsTheProgramStarts)
{
    App().setTitle(QStringLiteral("Paie"));
    App().setExeName(QStringLiteral("VORPAIE"));
    App().helpFile = QStringLiteral("PAIE.HLP");
    App().setVersion(7, 2, 31);
    resetAll();
    EXPECT_EQ(App().exeName(), QStringLiteral("test_platform_runtime"));
    EXPECT_EQ(App().title(), QStringLiteral("test_platform_runtime"));
    EXPECT_TRUE(App().helpFile.isEmpty());
    EXPECT_EQ(App().major(), 0);
}

// A program that ended under the hourglass leaves the next start the default pointer.
TEST(Reset, PutsTheDefaultPointerBack)
{
    ASSERT_TRUE(Screen().setMousePointer(vbHourglass));
    resetAll();
    EXPECT_EQ(Screen().mousePointer(), vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
