// One reset of the program's state, for tests: every module that keeps state between calls
// (the App object, the library context, the catalogues, the data layer's tables, the named
// masks ...) registers how to put it back as the program starts, and the tests' entry runs
// them all before each test, so that tests do not depend on their order.
// Hooks that a test installs through a scope (ScriptedMsgBox, EndTrap, FakeClockScope ...)
// are not state: the scope puts them back.
#pragma once

#include <functional>

namespace rt {

using Reset = std::function<void()>;

// Registers a module's reset; returns true so that a module registers once, as its file's
// statics are made:  [[maybe_unused]] const bool remis = rt::registerReset(&reinitialiser);
bool registerReset(Reset reset);

// Runs every registered reset, the last registered first.
void resetAll();

} // namespace rt
