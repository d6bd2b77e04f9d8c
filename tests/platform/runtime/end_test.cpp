// The end of the program behind its hook.
#include "runtime/end.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace rt;

namespace {

TEST(EndHookTest, TrapTurnsTheEndIntoAnException)
{
    EndTrap trap;
    try {
        End(3);
        FAIL() << "End returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    EXPECT_THROW(End(), ProgramEnded);
}

TEST(EndHookTest, TrapsNestAndRestoreTheHookTheyReplaced)
{
    int seen = -1;
    EndHook original = setEndHook([&](int code) {
        seen = code;
        throw ProgramEnded{code + 100};
    });
    {
        EndTrap trap;
        EXPECT_THROW(End(1), ProgramEnded);
        EXPECT_EQ(seen, -1) << "the trap replaces the outer hook";
    }
    try {
        End(2);
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 102);
    }
    EXPECT_EQ(seen, 2);
    setEndHook(std::move(original));
}

TEST(EndHookTest, WithoutHookTheProcessEndsWithTheCode)
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit replaces the child's exit code.
    GTEST_SKIP() << "not under the address sanitizer";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(End(7), ::testing::ExitedWithCode(7), "");
}

TEST(EndHookTest, TheEndsWorkRunsOnTheRealEndOnlyAndOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the address sanitizer";
#endif
    static int fois = 0;
    static const bool inscrit = atEnd([] { ++fois; });
    ASSERT_TRUE(inscrit);
    {
        // Under a hook the program goes on: nothing is done.
        EndTrap trap;
        prepareEnd();
        EXPECT_THROW(End(1), ProgramEnded);
        EXPECT_EQ(fois, 0);
    }
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Done by prepareEnd, not again by End: the child leaves with the count as its code.
    EXPECT_EXIT(
        {
            prepareEnd();
            prepareEnd();
            atEnd([] { std::_Exit(9); }); // registered after the work was done: never runs
            End(fois);
        },
        ::testing::ExitedWithCode(1), "");
    // End does it when nothing did before, the last registered first.
    EXPECT_EXIT(
        {
            atEnd([] { std::_Exit(20 + fois); });
            End(0);
        },
        ::testing::ExitedWithCode(20), "");
}

} // namespace
