// frmTesterSecurite: shows how the form preparation applies the function access table to the
// Tag key FONCTION. Opening it writes levels for functions 0 to 9 (they stay in the table);
// its menu gives the six buttons one, several or no function numbers, and its last item runs
// LIB_InitForm again so that the developer sees which buttons stay usable. The labels above
// the buttons show their Tags, lblForm the form's Tag, lblInfo the levels of functions 1 to 9.
// The main test form's "Tester Securité" opens it: LoadForm, ShowForm, UnloadForm.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <cstdint>

namespace rt {
class CommandButton;
class Label;
class Menu;
} // namespace rt

namespace vora {

// The name of a function access level: "Ecriture" (0), "Lecture" (1), "Aucun" (2), else empty.
QString nomNiveauAcces(int16_t niveau);

class frmTesterSecurite : public rt::Form, public InstanceGlobale<frmTesterSecurite> {
    Q_OBJECT

public:
    rt::CommandButton *cmdAjouter = nullptr, *cmdModifier = nullptr, *cmdSupprimer = nullptr;
    rt::CommandButton *cmdOK = nullptr, *cmdAnnuler = nullptr, *cmdFermer = nullptr;
    rt::Label *lblAjouter = nullptr, *lblModifier = nullptr, *lblSupprimer = nullptr;
    rt::Label *lblOk = nullptr, *lblAnnuler = nullptr, *lblFermer = nullptr;
    rt::Label *lblForm = nullptr, *lblInfo = nullptr;
    rt::Menu *mnuSysteme = nullptr, *mnuAffFonction = nullptr, *mnuAffFonctionMultiples = nullptr,
             *mnuVderFonction = nullptr, *mnuLIBinitform = nullptr;

    // Writes the access levels of functions 0 to 9, loads the form and fills its labels; True.
    bool LoadForm();
    // Shows the form modally until one of OK, Annuler, Fermer or the close box; False.
    bool ShowForm();
    // Unloads the form and forgets the instance.
    void UnloadForm();

    void mnuAffFonction_Click();
    void mnuAffFonctionMultiples_Click();
    void mnuVderFonction_Click();
    void mnuLIBinitform_Click();

private:
    friend class InstanceGlobale<frmTesterSecurite>;
    frmTesterSecurite();
    // Each button label shows its button's Tag.
    void afficherTags();
    // The six Tags, in the order Fermer, OK, Annuler, Ajouter, Modifier, Supprimer.
    void ecrireTags(const QStringList& tags);
};

} // namespace vora
