// The main test form's conversions and validations through the upkeep form.
#include "testharness/frmTestLib.h"

#include "dictionary/frmLIBGestionBD.h"
#include "testharness/testlib/reglagestestlib.h"

namespace vora {

void frmTestLib::conversion(const QString&, const QString&, bool)
{
}

void frmTestLib::validation(const QString&)
{
}

} // namespace vora
