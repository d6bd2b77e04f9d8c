// LIB_Fin: the program's one way out. Runs once (a second call, also one made while it runs,
// returns at once). When the program really ends (no end hook), it first destroys the forms
// held in statics (rt::prepareEnd), while Qt runs and their databases are open. It runs the closing hooks that the layers above core registered, the last
// registered first (the data layer's closes every open database, last opened first, each with
// its requests and its session, stops the engine and switches the call trace off, which closes
// the trace file and shows it in the viewer); then it ends the program through rt::End.
#pragma once

#include <functional>

namespace vora {

void LIB_Fin();

// Lets LIB_Fin run again (for tests that end the program more than once).
void xLIB_ReinitialiserFin();

// A layer's work at the program's end. Registered once, at the layer's start-up; core calls
// it without knowing the layer.
using CrochetFin = std::function<void()>;
void xLIB_InscrireFin(CrochetFin crochet);

} // namespace vora
