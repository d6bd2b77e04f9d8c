// frmManRecherche: the search dialog of the hand-filled grid. One line per search field of
// the current sort order (a label, a masked value box and a restriction combo, 375 twips
// apart); the first line also offers code 3 (no restriction). It builds no SQL: the values
// and restriction codes go back to the grid, which filters its own rows, and the search is
// saved in VORAUSR.INI (section CodeProjet, key <owner form>.<grid id>.Recherche) as
// "fields~value~code~..." or "*" when the key "*" cleared it.
//
// A "~" typed or pasted into a value box is dropped (it separates the saved items).
//
// ShowForm makes the form anew, loads it, shows it modally (or, in automatic mode, takes the
// values given without showing anything) and unloads it; instanceExistante() reaches it while
// ShowForm runs. The grid's columns and sort orders are read
// from its model; SauveRecherche, which nothing consulted, is left out.
#pragma once

#include "core/instanceglobale.h"
#include "grids/fenetreRecherche.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace rt {
class MaskEdBox;
} // namespace rt

namespace vora {

class ModeleBrowserMan;
class clsColonneBrs;

class frmManRecherche : public FenetreRecherche, public InstanceGlobale<frmManRecherche> {
    Q_OBJECT

public:
    // True when values were confirmed (OK), given (automatic) or cleared by "*" (key 42:
    // nothing shown, code 3 in slot 0). `valeurChamp` and `restChamp` receive the lines' values
    // and codes only then. A key that the first field refuses answers False without showing
    // anything; Annuler answers False with `keyAscii` 0. A sort without search fields, or
    // with more than 10, shows "Le nombre d'élément doit être entre 1 et 10 dans
    // frmRecherche.ShowForm" and answers False.
    static bool ShowForm(const ModeleBrowserMan& grille, int16_t noTri, int16_t& keyAscii, const QString& gridId,
                         rt::Form& nomForm, QStringList& valeurChamp, QList<int16_t>& restChamp,
                         bool automatique = false);

    // The value boxes, named txtRechercheMan on this form.
    QList<rt::MaskEdBox*>& txtRechercheMan = txtRecherche;

private:
    friend class InstanceGlobale<frmManRecherche>;
    frmManRecherche();

    bool DemandeChamps(const ModeleBrowserMan& grille, const QStringList& champs, int16_t& keyAscii,
                       const QStringList& valeurChamp, const QList<int16_t>& restChamp, bool automatique);
    void xAjouterChamp(const clsColonneBrs& colonne, int16_t ligne);
    static bool xPreparerCtrl(const clsColonneBrs& colonne, rt::MaskEdBox* boite, int16_t keyAscii = -1);
    static void xRemplirRestriction(rt::ComboBox* combo, int16_t type, bool premiere);
    void changement(int16_t ligne) override;
    void cboClick(int16_t ligne) override;

    int16_t nbElement_ = 0;
    std::array<QString, 11> valeur_;
    std::array<int16_t, 11> restriction_{};
};

} // namespace vora
