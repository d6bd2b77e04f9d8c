// frmStandardDePanel: a demonstration of looks for a header strip (a picture box of captions
// and values above a tab control). Its buttons switch the strip between flat and raised,
// between background colours and a texture, and its captions between bold and normal; each
// changes one look and leaves the others, so looks combine. No routine of the program opens
// it: a developer shows it with instance().show().
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

namespace rt {
class CommandButton;
class Label;
class PictureBox;
class TabControl;
class TextBox;
} // namespace rt

namespace vora {

class frmStandardDePanel : public rt::Form, public InstanceGlobale<frmStandardDePanel> {
    Q_OBJECT

public:
    // Forgets the instance.
    static void liberer();

    rt::PictureBox* Picture1 = nullptr;
    // Captions "Numéro", "Code permanent", "Nom", "Prenom", and the sample person's values.
    rt::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    rt::Label *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    rt::TabControl* SSTab1 = nullptr;
    // Command1 "Flat" (the strip's border pushed out of sight), Command2 "3D", Command3
    // "Blanc", Command4 "Bouton", Command5 "Bold", Command6 "Normal", Command7 "Gris",
    // Command8 "Bouton 3d", Command9 "Flat" (flat look, no border), Command10 "Texture".
    rt::CommandButton* Command[11] = {}; // Command[n] is the button Commandn; 0 is unused

private:
    friend class InstanceGlobale<frmStandardDePanel>;
    frmStandardDePanel();
    // Labels 1 to 4 bold or not.
    void captionsGras(bool gras);
    // The texture "papier.jpg" of the program's folder; a missing or unreadable one changes nothing.
    void texture();
};

} // namespace vora
