// A window run on DoEvents has no event loop of its own: its events come in passes run by hand.
// A close held by a wait begun in such a pass is answered in a later pass of that level, once
// the caller is done with its answer: never inside the box the caller shows at once, which the
// user must be able to read, and not lost once the box is gone.
#include "formtest.h"

#include "busy/busy.h"
#include "runtime/system.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HeldCloseInAPass, TheBoxShownAtOnceStaysOpenAndTheWindowClosesInTheNextPass)
{
    rt::Form form{"frmPasses"};
    ASSERT_TRUE(rttest::showActive(form));
    bool boxOpenAfterAWhile = false;
    bool loadedUnderTheBox = false;
    bool heard = false;
    // The window's click, run in one of its passes: a wait that holds the close box, then a box.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            heard = true;
            {
                const busy::Wait wait;
                QCoreApplication::postEvent(form.window()->windowHandle(), new QCloseEvent);
                wait.runEvents();
            }
            QMessageBox box(QMessageBox::Information, QStringLiteral("VORA"), QStringLiteral("Statut"),
                            QMessageBox::Ok, form.window());
            // The box's loop runs a while (the held close's answer comes from there when due),
            // then the user presses OK.
            QTimer::singleShot(200, &box, [&] {
                boxOpenAfterAWhile = box.isVisible();
                loadedUnderTheBox = form.isLoaded();
                box.done(QMessageBox::Ok);
            });
            box.exec();
        },
        Qt::QueuedConnection);
    for (int pass = 0; pass < 50 && form.isLoaded(); ++pass)
        rt::DoEvents();
    ASSERT_TRUE(heard);
    EXPECT_TRUE(boxOpenAfterAWhile) << "the held close closed the box";
    EXPECT_TRUE(loadedUnderTheBox);
    EXPECT_FALSE(form.isLoaded()) << "the close was lost";
}
