// Names of tables and fields as the engines' catalogues keep them. Neither engine tells capital
// from small letters in a name, nor counts trailing blanks: the dictionary and the upkeep
// compare names the same way, here.
#pragma once

#include <QString>

namespace vora {

// The same table or field name.
bool memeNomCatalogue(const QString& a, const QString& b);

// The name begins with `debut` (a software code, for instance).
bool nomCommencePar(const QString& nom, const QString& debut);

// The text names the table followed by "*" (the setting ListeTablesFlexibles).
bool listeNommeTable(const QString& liste, const QString& table);

// The statement holds the name as a word of its own: a blank, the name, a blank.
bool requeteNommeChamp(const QString& requete, const QString& nom);

} // namespace vora
