// TextBox: single-line over QLineEdit, multi-line over QPlainTextEdit. Text, SelStart and
// SelLength count a line break as VB does, as the two characters CR LF.
// MaxLength 0 means no limit; Locked keeps the text selectable and scrollable but read-only.
// Left out: HideSelection, OLEDrag, LinkTopic/DDE, data binding.
#pragma once

#include "runtime/control.h"

class QLineEdit;
class QPlainTextEdit;

namespace rt {

enum ScrollBars : int16_t { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };

class TextBox : public Control {
    Q_OBJECT

public:
    TextBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("TextBox"); }

    QString text() const;
    // Raises Change when the text changes.
    void setText(const QString& text);

    bool multiLine() const { return multiLine_; }
    void setMultiLine(bool on);
    int16_t scrollBars() const { return scrollBars_; }
    void setScrollBars(int16_t bars);
    bool locked() const { return locked_; }
    void setLocked(bool on);
    const QString& passwordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& c);
    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t length);
    int16_t alignment() const { return alignment_; }
    void setAlignment(int16_t alignment);

    int32_t selStart() const;
    void setSelStart(int32_t start);
    int32_t selLength() const;
    void setSelLength(int32_t length);
    QString selText() const;
    void setSelText(const QString& text);

protected:
    bool keepsEnter() const override { return multiLine_; }
    void copyFrom(const Control& other) override;

private:
    QLineEdit* line() const;
    QPlainTextEdit* area() const;
    void build();
    void edited();
    // Positions in VB's counting (CR LF) against the widget's (LF).
    int vbPosition(int widgetPosition) const;
    int widgetPosition(int vbPosition) const;
    void select(int vbStart, int vbLength);

    bool multiLine_ = false;
    int16_t scrollBars_ = vbSBNone;
    bool locked_ = false;
    QString passwordChar_;
    int32_t maxLength_ = 0;
    int16_t alignment_ = 0;
    QString lastText_;
    bool updating_ = false;
};

} // namespace rt
