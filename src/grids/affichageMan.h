// The hand-filled grid's layout in its settings file: the sort number, "False", the groups,
// the splitter position, then each column object's width by its field name, in the order of
// the column collection. The grid on screen keeps this state and calls these routines; the
// widths are kept by column object (0 for the first), the grid column of each coming from
// the current sort order.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace rt {
class DataGrid;
}

namespace vora {

class ModeleBrowserMan;

struct AffichageMan {
    bool SauveColonne = false;
    QString FichierIni;
    QString CleIni;
    // The splitter option, and the position the display applies (set by the read).
    bool AvecSplitter = false;
    int16_t PositionSplitter = 0;
    // Width of each column object, in twips.
    std::vector<float> TabLargeur;
};

// Writes the line with `noTri` and the splitter position `splitterPos` (-1 without splitter);
// nothing when SauveColonne is off.
void xSauverAffichage(const AffichageMan& affichage, const ModeleBrowserMan& modele, const rt::DataGrid& grid,
                      int16_t noTri, int16_t splitterPos);

// Reads the line. Sort only: the saved sort number (0 when missing or out of range) and
// nothing else. Otherwise the splitter position (with the splitter option) and, with at
// least five items, the saved widths, applied to the grid; returns the current sort.
int16_t xLireAffichage(AffichageMan& affichage, const ModeleBrowserMan& modele, rt::DataGrid& grid, bool triSeulement);

// Puts TabLargeur onto the grid's groups and columns for the current sort.
void xAppliquerLargeurs(const AffichageMan& affichage, const ModeleBrowserMan& modele, rt::DataGrid& grid);

} // namespace vora
