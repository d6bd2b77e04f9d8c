// frmLIBRecherche: the search dialog of the query grid. One line per search field of the
// grid's sort order (a label, a masked value box prepared from the request's dictionary and a
// restriction combo, 375 twips apart), or the values a program gave (nothing shown). The lines
// become one condition of the sort order's query, the grid's request is re-opened with it (the
// grid's own substitution values put back), the description the grid shows is written, and the
// search is saved in VORAUSR.INI (section CodeProjet, key <owner form>.<grid id>.Recherche)
// as "fields~value~code~..." or "*" when the key "*" cleared it.
//
// Where this differs from the old system:
// - Values never enter the statement: they are bound as @RECH0.. parameters; a saved search
//   read back is checked (codes 0 to 4, no more lines than fields) before it is bound.
// - A re-opening that fails answers False and the search is not saved.
// - Given restriction codes outside 0 to 4 are refused (False).
// - A "~" pasted into a value box is dropped like a typed one.
//
// Installer() puts ShowForm and DerniereREQ into the grid's hooks.
#pragma once

#include "core/instanceglobale.h"
#include "grids/clsBrowser.h"
#include "grids/fenetreRecherche.h"
#include "grids/rechercheRequete.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vora {

class frmLIBRecherche : public FenetreRecherche, public InstanceGlobale<frmLIBRecherche> {
    Q_OBJECT

public:
    static void Installer();

    // True when a search was applied or cleared ("*": nothing shown, the request re-opened
    // on RequeteInit). A key that the first field refuses answers False without showing
    // anything and leaves KeyAscii; Annuler, or OK with every value empty, answers False with
    // KeyAscii 0. A sort without search fields, or with more than 10, shows "Le nombre
    // d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm" and answers False.
    static bool ShowForm(clsBrowser::ArgumentsRecherche& a);

    // The grid's saved search: the query text with its condition and, in a.ParametresRecherche,
    // the values to bind; "" when none applies. Nothing is opened: the grid opens the text.
    static QString DerniereREQ(clsBrowser::ArgumentsRecherche& a);

    // Closes the request and opens `texte` into it, then binds the grid's substitution values
    // and the search's; the status.
    static int16_t xReouvrirRequete(clsBrowser::ArgumentsRecherche& a, const QString& texte,
                                    const ParametresSQL& parametres = {});

    // instanceExistante(): the form while ShowForm runs (for the owner's tests), else nullptr.

private:
    friend class InstanceGlobale<frmLIBRecherche>;
    explicit frmLIBRecherche(clsBrowser::ArgumentsRecherche& a);

    bool xDemandeChamps(int16_t& keyAscii, const QStringList& noms);
    void xAjouterChamp(int16_t ligne, const QString& nom, const QString& description, int16_t type);
    void xRemplirRestriction(rt::ComboBox* combo, int16_t type, bool defautIntervalle) const;
    void changement(int16_t ligne) override;
    void cboClick(int16_t ligne) override;

    clsBrowser::ArgumentsRecherche& a_;
    LignesRecherche lignes_;
    std::array<int16_t, 11> typeChamp_{};
};

} // namespace vora
