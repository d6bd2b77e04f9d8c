// The run time's message box: VB button and icon values in, VB answers out.
// Every box goes through one replaceable handler: a QMessageBox for a person, a scripted
// handler in tests (ScriptedMsgBox) that records each box and returns queued answers. A
// program without a screen (a QCoreApplication) and no handler of its own gets the box on its
// error output (title, text, "[button]") and the default button's answer.
#pragma once

#include <QString>
#include <QList>
#include <cstdint>
#include <functional>

namespace rt {

// Buttons, icons and default button, added together as in VB.
enum MsgBoxStyle : int32_t {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
    vbApplicationModal = 0, vbSystemModal = 4096,
};

enum MsgBoxResult : int16_t {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

struct MsgBoxCall {
    QString prompt;
    int32_t buttons = vbOKOnly;
    QString title;
};

using MsgBoxHandler = std::function<int16_t(const MsgBoxCall&)>;

// Shows a box and returns the answer. An empty title takes the application's title.
int16_t MsgBox(const QString& prompt, int32_t buttons = vbOKOnly, const QString& title = QString());

// Installs a handler (an empty one restores the real dialog); returns the previous one.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// The answer a box gives when nobody chooses: its default button.
int16_t defaultAnswer(int32_t buttons);

// For tests: records every box while alive; answers from the queue, else the default button.
class ScriptedMsgBox {
public:
    ScriptedMsgBox();
    ~ScriptedMsgBox();
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    void queue(int16_t answer) { answers_.append(answer); }
    const QList<MsgBoxCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    QList<MsgBoxCall> calls_;
    QList<int16_t> answers_;
    MsgBoxHandler previous_;
};

} // namespace rt
