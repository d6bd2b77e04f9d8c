// LIB_Fin: the program's one way out. Runs once (a second call, also one made while it runs,
// returns at once). When the program really ends (no end hook), it first destroys the forms
// held in statics (rt::prepareEnd), while Qt runs and their databases are open. It runs the
// closing hooks that the layers above core registered, the last registered first (the data
// layer's closes every open database, last opened first, each with its requests and its
// session, stops the engine and switches the call trace off, which closes the trace file and
// shows it in the viewer); then it ends the program through rt::End.
// The process's exit code tells the two ends apart: 0 only for the end its user asked for (the
// main window closed, the system shutting down); a fatal error of the library (a catalogue
// missing, a broken rule, a database that cannot go on) exits 1, so that whoever started the
// program does not take its failure for success. A fatal error met while the end runs (a
// closing hook's) makes it a failure too.
#pragma once

#include <functional>

namespace vora {

enum class IssueFin { Normale, Erreur };

// The library's own calls, all on a fatal error, pass nothing; the program's end that its user
// asked for passes IssueFin::Normale.
void LIB_Fin(IssueFin issue = IssueFin::Erreur);

// Lets LIB_Fin run again (for tests that end the program more than once).
void xLIB_ReinitialiserFin();

// A layer's work at the program's end. Registered once, at the layer's start-up; core calls
// it without knowing the layer.
using CrochetFin = std::function<void()>;
void xLIB_InscrireFin(CrochetFin crochet);

} // namespace vora
