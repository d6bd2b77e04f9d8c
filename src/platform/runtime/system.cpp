// DoEvents, Beep and the clipboard.
#include "runtime/system.h"

#include "busy/eventdepth.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace rt {
namespace {

// Holds one piece of state, the beep hook, in a function-local static; the other calls pass
// straight to Qt's application object. The clipboard object keeps no copy of its own, so each read
// asks QGuiApplication::clipboard() for what is there now.
BeepHook& beepSlot()
{
    static BeepHook hook;
    return hook;
}

} // namespace

void DoEvents()
{
    // processEvents leaves deleteLater deletions of the current loop level waiting, so they are
    // sent here first; pointers to such objects are dead after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    busy::processEvents(QEventLoop::AllEvents);
}

void Beep()
{
    if (const BeepHook& hook = beepSlot())
        hook();
    // A program without a screen (a QCoreApplication) has nothing to sound it with.
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHook setBeepHook(BeepHook hook)
{
    // The old hook is handed back so that the caller can restore it; an empty hook brings back the
    // system beep.
    BeepHook previous = std::move(beepSlot());
    beepSlot() = std::move(hook);
    return previous;
}

ClipboardObject& Clipboard()
{
    static ClipboardObject clipboard;
    return clipboard;
}

void ClipboardObject::clear()
{
    QGuiApplication::clipboard()->clear();
}

QString ClipboardObject::getText() const
{
    return QGuiApplication::clipboard()->text();
}

void ClipboardObject::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QImage ClipboardObject::getData() const
{
    return QGuiApplication::clipboard()->image();
}

void ClipboardObject::setData(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

bool ClipboardObject::getFormat(int16_t format) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (format == vbCFText)
        return data->hasText();
    // Qt offers one image for both picture formats, so 2 and 8 get the same answer.
    if (format == vbCFBitmap || format == vbCFDIB)
        return data->hasImage();
    return false;
}

} // namespace rt
