// The message box and its replaceable handler.
#include "runtime/msgbox.h"

#include "runtime/app.h"
#include "runtime/textroom.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cstdio>

namespace rt {
namespace {

MsgBoxHandler& handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}

struct ButtonDef {
    const char* text;
    int16_t answer;
    QMessageBox::ButtonRole role;
};

QList<ButtonDef> buttonsOf(int32_t buttons)
{
    switch (buttons & 0xF) {
    case vbOKCancel: return {{"OK", vbOK, QMessageBox::AcceptRole}, {"Annuler", vbCancel, QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
        return {{"Abandonner", vbAbort, QMessageBox::RejectRole}, {"Réessayer", vbRetry, QMessageBox::AcceptRole},
                {"Ignorer", vbIgnore, QMessageBox::AcceptRole}};
    case vbYesNoCancel:
        return {{"Oui", vbYes, QMessageBox::YesRole}, {"Non", vbNo, QMessageBox::NoRole},
                {"Annuler", vbCancel, QMessageBox::RejectRole}};
    case vbYesNo: return {{"Oui", vbYes, QMessageBox::YesRole}, {"Non", vbNo, QMessageBox::NoRole}};
    case vbRetryCancel: return {{"Réessayer", vbRetry, QMessageBox::AcceptRole}, {"Annuler", vbCancel, QMessageBox::RejectRole}};
    default: return {{"OK", vbOK, QMessageBox::AcceptRole}};
    }
}

int defaultIndex(int32_t buttons, qsizetype count)
{
    int index = 0;
    if (buttons & vbDefaultButton3) index = 2;
    else if (buttons & vbDefaultButton2) index = 1;
    return index < count ? index : 0;
}

ButtonDef defaultButton(int32_t buttons)
{
    const QList<ButtonDef> defs = buttonsOf(buttons);
    return defs.at(defaultIndex(buttons, defs.size()));
}

// The window frame draws the title, often in bold, beside the window's icon and the frame's
// buttons; QMessageBox sizes itself by its text and leaves little room for them, so a short
// text cut the title to "...". This box is at least as wide as its title needs, within the
// screen: widened after each of Qt's own sizings, at the show and at every later layout
// request (which would otherwise shrink it back to its text).
// The widening starts from the size Qt's sizing fixed, never from the window's size of the
// moment: a window manager's late answer can give the window a size it had before its first
// sizing (a strip of 30 pixels) for a while, and that size would have been fixed for good.
// Its height is what its text and buttons need at the new width.
class TitledBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        widen();
    }
    bool event(QEvent* event) override
    {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            widen();
        return done;
    }

private:
    void widen()
    {
        // Before the show Qt has not sized the box yet: the show widens it.
        if (!isVisible() || !layout())
            return;
        int needed = titleBarWidth(*this, windowTitle());
        if (const QScreen* s = screen())
            needed = std::min(needed, s->availableGeometry().width());
        const QSize sized = minimumSize();
        if (sized.width() >= needed)
            return;
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(needed)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(needed, std::max(height, sized.height()));
    }
};

int16_t showDialog(const MsgBoxCall& call)
{
    TitledBox box(QApplication::activeWindow());
    box.setText(call.prompt);
    box.setWindowTitle(call.title.isEmpty() ? App().title() : call.title);
    switch (call.buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<ButtonDef> defs = buttonsOf(call.buttons);
    QList<QPushButton*> pushed;
    for (const ButtonDef& def : defs)
        pushed.append(box.addButton(QString::fromUtf8(def.text), def.role));
    box.setDefaultButton(pushed.at(defaultIndex(call.buttons, defs.size())));
    box.exec();
    for (qsizetype i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed.at(i))
            return defs.at(i).answer;
    // Closed through the close box: VB answers Cancel when there is one, else the default.
    for (const ButtonDef& def : defs)
        if (def.answer == vbCancel)
            return vbCancel;
    return defaultAnswer(call.buttons);
}

// A program without a screen (a QCoreApplication) cannot show a box: the message goes to its
// error output, with the button that answers it, the box's default.
int16_t writeToStandardError(const MsgBoxCall& call)
{
    const ButtonDef answer = defaultButton(call.buttons);
    const QString title = call.title.isEmpty() ? App().title() : call.title;
    const QString text = title + u'\n' + QString(call.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                         + QStringLiteral("\n[") + QString::fromUtf8(answer.text) + QStringLiteral("]\n");
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return answer.answer;
}

} // namespace

int16_t defaultAnswer(int32_t buttons)
{
    return defaultButton(buttons).answer;
}

int16_t MsgBox(const QString& prompt, int32_t buttons, const QString& title)
{
    const MsgBoxCall call{prompt, buttons, title};
    const MsgBoxHandler& handler = handlerSlot();
    if (handler)
        return handler(call);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return writeToStandardError(call);
    return showDialog(call);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler)
{
    MsgBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

ScriptedMsgBox::ScriptedMsgBox()
{
    previous_ = setMsgBoxHandler([this](const MsgBoxCall& call) {
        calls_.append(call);
        return answers_.isEmpty() ? defaultAnswer(call.buttons) : answers_.takeFirst();
    });
}

ScriptedMsgBox::~ScriptedMsgBox()
{
    setMsgBoxHandler(std::move(previous_));
}

} // namespace rt
