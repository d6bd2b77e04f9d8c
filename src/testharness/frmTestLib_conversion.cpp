// The main test form's conversions and validations through the upkeep form (loaded by the
// caller), into the journal of the settings.
#include "testharness/frmTestLib.h"

#include "dictionary/frmLIBGestionBD.h"
#include "testharness/testlib/reglagestestlib.h"

namespace vora {

void frmTestLib::conversion(const QString& reconstruire, const QString& supprimer, bool rappel)
{
    frmLIBGestionBD::instance().Conversion(QString(), reconstruire, supprimer, testlib::fichierConversion(),
                                           rappel ? this : nullptr, rappel);
}

void frmTestLib::validation(const QString& tables)
{
    frmLIBGestionBD::instance().ValiderModelDeDonnee(tables, testlib::fichierConversion());
}

} // namespace vora
