// The program's end.
#include "database/fin.h"

#include "runtime/end.h"

namespace vora {
namespace {

bool& finEnCours()
{
    static bool enCours = false;
    return enCours;
}

} // namespace

void LIB_Fin()
{
    if (finEnCours())
        return;
    finEnCours() = true;
    // Open databases are closed here, last opened first, and the call trace is closed,
    // once the data layer exists; with no database open the program simply ends.
    rt::End(0);
}

void xLIB_ReinitialiserFin()
{
    finEnCours() = false;
}

} // namespace vora
