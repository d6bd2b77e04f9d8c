// The listener that resets the program's state before each test.
#include "support/runtime/reset.h"

#include "runtime/reset.h"

#include <gtest/gtest.h>

namespace test {
namespace {

class Remise : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { rt::resetAll(); }
};

} // namespace

void remettreAvantChaqueTest()
{
    // The listeners' list owns it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new Remise);
}

} // namespace test
