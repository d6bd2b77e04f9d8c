// A letter template for the word processor: an OpenDocument text template (the product's
// LET101.DOT) whose Basic module "Menus" holds the macro OuvrirMenu that the letters run once
// the template is attached; the macro writes a text at the end of the document it runs on.
#pragma once

#include <QString>

namespace vora::demo {

// Writes the template at `chemin` (replaced); OuvrirMenu appends a blank and `texteMacro`.
// False when the file could not be written.
bool EcrireModeleLettre(const QString& chemin, const QString& texteMacro);

} // namespace vora::demo
