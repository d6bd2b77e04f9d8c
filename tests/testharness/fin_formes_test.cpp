// The program's real end (in a child process) from a fatal data-layer error, with the control
// test form and the print test form open: the forms held in statics go while Qt still runs,
// nothing more is shown, and the program leaves with a fatal error's code (1) instead of
// crashing among the C library's exit handlers.
#include "basecontroles.h"

#include "database/lecture.h"
#include "runtime/end.h"
#include "testharness/frmTestImp.h"

#include <cstdlib>

using namespace vora;

namespace {

class FinAvecFormes : public BaseControles {
protected:
    // Run in the child: the fatal error comes while the print test form is shown modally over
    // the control test form.
    [[noreturn]] static void finirSousLesFormes();
};

void FinAvecFormes::finirSousLesFormes()
{
    rt::setEndHook(nullptr);
    int boites = 0;
    // The fatal error's own box is the only one: another, shown by a form going away, leaves
    // with a code of its own.
    rt::setMsgBoxHandler([&boites](const rt::MsgBoxCall& c) -> int16_t {
        if (++boites > 1) {
            fprintf(stderr, "boite de trop : %s\n", c.prompt.toLocal8Bit().constData());
            std::_Exit(40);
        }
        return rt::defaultAnswer(c.buttons);
    });
    charger(4);
    rt::setFormShownHook([](rt::Form& f) {
        if (&f == frmTestImp::instanceExistante())
            LIB_ExecSQL(QStringLiteral("SELECT * FROM PASDETABLE"), true, true, false);
    });
    frmTestImp::instance().ShowForm();
    std::_Exit(41); // the error did not end the program
}

} // namespace

TEST_P(FinAvecFormes, AFatalDataErrorEndsCleanlyWithTheTestFormsOpen)
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit replaces the child's exit code.
    GTEST_SKIP() << "not under the address sanitizer";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(finirSousLesFormes(), ::testing::ExitedWithCode(1), "");
}

INSTANTIATE_TEST_SUITE_P(Moteurs, FinAvecFormes, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);
