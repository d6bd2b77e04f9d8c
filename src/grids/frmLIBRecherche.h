// frmLIBRecherche: the search of the query grid. It turns the search lines into one condition
// of the sort order's query, re-opens the grid's request with it (values bound, the grid's
// own substitution values put back), writes the description the grid shows and saves the
// search in VORAUSR.INI (section CodeProjet, key <owner form>.<grid id>.Recherche) as
// "fields~value~code~..." or "*" when the key "*" cleared it.
//
// Where this differs from the old system:
// - Values never enter the statement: they are bound as @RECH0.. parameters; a saved search
//   read back is checked (codes 0 to 4, no more lines than fields) before it is bound.
// - A re-opening that fails answers False and the search is not saved.
// - Given restriction codes outside 0 to 4 are refused (False).
//
// Installer() puts ShowForm and DerniereREQ into the grid's hooks.
#pragma once

#include "grids/clsBrowser.h"
#include "grids/rechercheRequete.h"

#include <QString>
#include <cstdint>

namespace vora {

class frmLIBRecherche {
public:
    static void Installer();

    // True when a search was applied or cleared ("*"). A sort without search fields, or with
    // more than 10, shows "Le nombre d'élément doit être entre 1 et 10 dans
    // frmRecherche.ShowForm" and answers False.
    static bool ShowForm(clsBrowser::ArgumentsRecherche& a);

    // Re-applies the grid's saved search on its request: the query text now open (with its
    // values bound), or "" when none applies or it could not be re-opened.
    static QString DerniereREQ(clsBrowser::ArgumentsRecherche& a);

    // Closes the request and opens `texte` into it, then binds the grid's substitution values
    // and the search's; the status.
    static int16_t xReouvrirRequete(clsBrowser::ArgumentsRecherche& a, const QString& texte,
                                    const ParametresSQL& parametres = {});
};

} // namespace vora
