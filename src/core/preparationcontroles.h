// The per-control preparation that LIB_InitForm runs on every control of a form: access
// rights, standard colours, picture buttons and their tooltips, caption translation, tab
// pages, label colours, spin buttons, toolbar buttons and menus, and the lists and keys the
// layout and closing routines read later (the save list, the tab-page list, FRMSSTAB,
// FRMTABINDEX0). Each step is skipped on a control that lacks what it sets.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// The standard background of panels and flat controls: the system colour of button faces.
constexpr int32_t kCouleurFaceBouton = int32_t(0x8000000F);

// What the preparation of one form collects over its controls.
struct PreparationForm {
    QString listeSauvegarde;  // "3,7," : controls whose values are saved on unload
    QString listeOnglets;     // "2,5,9": controls that tab pages switch
    std::array<int, 11> onglets{};  // the form's tab controls; later ones are not recorded
    int nbOnglets = 0;
};

// Prepares the control at `index` of the form's control collection.
void xLIB_PreparerControle(rt::Form& form, rt::Control* controle, int index, int32_t fonctionForm,
                           int32_t modeAcces, PreparationForm& preparation);

// The picture-button codes: a command button whose caption is exactly one of them gets the
// standard caption, picture and tooltip. False for any other caption (nothing changes).
bool xLIB_BoutonImage(rt::Control* bouton);

} // namespace vora
