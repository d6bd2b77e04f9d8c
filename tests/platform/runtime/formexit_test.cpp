// Forms kept in static objects of the program, as a bench or a host keeps them: the run
// time's own lists are made later and so go first at the program's exit, and the forms are
// destroyed after them.
#include "runtime/buttons.h"
#include "runtime/form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Made before main: destroyed after every static made while the program runs.
struct KeptForms {
    std::vector<std::unique_ptr<rt::Form>> forms;
    ~KeptForms()
    {
        forms.clear();
        std::fputs("forms destroyed\n", stderr);
    }
} kept;

TEST(FormsAtExit, FormsDestroyedAfterTheRunTimesListsEndTheProgramCleanly)
{
    // A child of its own, so that the lists are made in it after `kept`; no leak check there,
    // which would replace its exit code.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");
    EXPECT_EXIT(
        {
            for (const char* name : {"frmUn", "frmDeux", "frmTrois"}) {
                auto form = std::make_unique<rt::Form>(QString::fromLatin1(name));
                form->add<rt::CommandButton>(QStringLiteral("cmdOk"));
                form->show();
                kept.forms.push_back(std::move(form));
            }
            kept.forms[1]->unload();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "forms destroyed");
    if (asan.isEmpty())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", asan);
}

} // namespace
