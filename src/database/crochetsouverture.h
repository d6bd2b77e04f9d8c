// Work that the layers above the data layer do at each login, once the new database is the
// current one (the upkeep settles there a table rebuild that a killed program left half done).
#pragma once

#include <QString>
#include <functional>

namespace vora {

// Called with the location of the database just opened. Registered once, at the layer's
// start-up; the data layer calls it without knowing the layer.
using CrochetOuverture = std::function<void(const QString& emplacement)>;
void xLIB_InscrireOuverture(CrochetOuverture crochet);

// Runs the registered hooks, first registered first.
void xLIB_AppelerCrochetsOuverture(const QString& emplacement);

} // namespace vora
