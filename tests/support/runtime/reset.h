// Every test of a program starts from the program's state as it starts: the tests' entry
// installs a listener that runs rt::resetAll before each test, so that no test depends on
// what another one left behind (tests pass in any order, --gtest_shuffle).
#pragma once

namespace test {

void remettreAvantChaqueTest();

} // namespace test
