// Form1: tries the keeping of a window's position and of control values from one run to the
// next through Tag keys (SAUVEPOSI on the form, SAUVEVALEUR on Text1 and Check1), under a
// header strip of labels. Only Command1 closes it (the close box is refused); it saves what
// the Tags ask for and unloads. The main test form's "Standard de Panel" shows it modally
// through ShowModal, each time as designed, then restored by the form preparation.
//
// TaskWindow and TexteDeLaFenetre read a window's style and title; only the program's own
// windows can be read (runtime/windowinfo.h).
#pragma once

#include "runtime/form.h"

#include <QList>
#include <cstdint>

namespace rt {
class CheckBox;
class CommandButton;
class Label;
class PictureBox;
class TextBox;
} // namespace rt

namespace vora {

class Form1 : public rt::Form {
    Q_OBJECT

public:
    Form1();

    // A new Form1 shown modally until Command1.
    static void ShowModal();

    rt::PictureBox* Picture1 = nullptr;
    QList<rt::Label*> Label1;
    rt::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
    rt::CheckBox* Check1 = nullptr;
    rt::Label *Label2 = nullptr, *Label3 = nullptr;
    rt::PictureBox *Picture2 = nullptr, *Picture3 = nullptr;
    rt::CommandButton* Command1 = nullptr;

    // True when the window is visible and has a border (a window of the task list).
    bool TaskWindow(int32_t hwCurr) const;
    // The window's title without NUL characters; empty for a window without one.
    QString TexteDeLaFenetre(int32_t hWnd) const;
};

} // namespace vora
