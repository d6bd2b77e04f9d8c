// RichTextBox: the rich text control as the library uses it, a multi-line plain text over
// QTextEdit with Text, SelStart, SelLength, Locked and the Change event. Line breaks count as
// CR LF in Text.
// Left out: RTF text and every character-format property, file loading, printing.
#pragma once

#include "runtime/control.h"

class QTextEdit;

namespace rt {

class RichTextBox : public Control {
    Q_OBJECT

public:
    RichTextBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("RichTextBox"); }

    QString text() const;
    void setText(const QString& text);
    bool locked() const { return locked_; }
    void setLocked(bool on);
    int32_t selStart() const;
    void setSelStart(int32_t start);
    int32_t selLength() const;
    void setSelLength(int32_t length);

protected:
    bool keepsEnter() const override { return true; }

private:
    QTextEdit* edit() const;
    bool locked_ = false;
    bool updating_ = false;
};

} // namespace rt
