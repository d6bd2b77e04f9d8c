// Small services of the run time: DoEvents, Beep (behind a hook so that tests can count
// beeps) and the clipboard (text and pictures).
#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace rt {

// Lets every pending event run (also the deferred deletions), then returns.
void DoEvents();

// Sounds the system's default beep; a program without a screen stays silent.
void Beep();
using BeepHook = std::function<void()>;
BeepHook setBeepHook(BeepHook hook);

enum ClipboardFormat : int16_t { vbCFText = 1, vbCFBitmap = 2, vbCFDIB = 8 };

class ClipboardObject {
public:
    void clear();
    QString getText() const;
    void setText(const QString& text);
    QImage getData() const;
    void setData(const QImage& image);
    // Whether the clipboard holds text (vbCFText) or a picture (vbCFBitmap, vbCFDIB).
    bool getFormat(int16_t format) const;
};

ClipboardObject& Clipboard();

} // namespace rt
