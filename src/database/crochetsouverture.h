// Work that the layers above the data layer do at each login, once the new database is the
// current one (the upkeep settles there a table rebuild that a killed program left half done),
// and where a statement meets such a rebuild.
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

// Work of the layers above when a statement of a program already logged in meets what a killed
// job left half done on the engine (a rebuild's hold whose program died while it exchanged the
// table's files): the upkeep settles it there, with the database's location.
void xLIB_InscrireReglement(CrochetOuverture crochet);
void xLIB_AppelerCrochetsReglement(const QString& emplacement);

} // namespace vora
