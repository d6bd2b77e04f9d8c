// frmInfoDialogWord: the hint shown before a mail merge, telling the user what to answer
// when the word processor asks for the merge file's separators. A picture of that question
// with two circles and two lines joining the blinking label "Important" to the two fields.
//
// Dialog protocol: LoadForm, ShowForm (modal, until Ok or the close box), UnloadForm
// (releases the global instance). The timer tmrCercle turns lblImportant on and off every
// 500 ms; a click on the picture beeps.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

namespace rt {
class CommandButton;
class Label;
class Line;
class PictureBox;
class Shape;
class Timer;
} // namespace rt

namespace vora {

class frmInfoDialogWord : public rt::Form, public InstanceGlobale<frmInfoDialogWord> {
    Q_OBJECT

public:
    void LoadForm();
    void ShowForm();
    // Unloads the dialog and releases the global instance: the object is gone after this call.
    void UnloadForm();

    rt::Label* lblInfo = nullptr;
    rt::PictureBox* picDialogWord = nullptr;
    rt::Shape* Cercle[2] = {};
    rt::Line* Line1[2] = {};
    rt::Label* lblImportant = nullptr;
    rt::Timer* tmrCercle = nullptr;
    rt::CommandButton* cmdOk = nullptr;

private:
    friend class InstanceGlobale<frmInfoDialogWord>;
    frmInfoDialogWord();
};

} // namespace vora
