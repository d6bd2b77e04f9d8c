// MaskEdBox: the masked edit control, our own over QLineEdit (Qt's input masks give the
// mask characters other meanings and are not used).
//
// Mask characters: "#" digit, "9" digit or nothing, "?" letter, "A" and "a" letter or digit,
// "&" and "C" any character, ">" and "<" turn the letters that follow to capitals or small
// letters, "\" makes the next character a literal; every other character is a literal that
// the input skips. An empty position shows PromptChar.
// Text: with PromptInclude, the display (literals and prompts); without it, the characters of
// the placeholders alone, an empty position read as a blank, trailing blanks dropped.
// Setting Text spreads its characters over the placeholders, skipping the literals (a
// character equal to the literal in its place is taken as that literal); a character that a
// placeholder refuses makes the whole setting fail (false), VB's invalid property value.
// FormattedText: the display; empty while no placeholder holds a character (an empty box
// reads as empty, whatever its literals); without a mask and out of focus, Format applied
// to Text.
// ClipText: the characters typed into placeholders, without literals and empty positions.
// Setting Mask empties the box and sets MaxLength to the mask's length; without a mask
// MaxLength limits the text (0 no limit).
// Events: Change when the text changes (by the user or by code), KeyPress, LostFocus.
// Left out: AllowPrompt, AutoTab, HideSelection, the ValidationError event, data binding,
// the regional meaning of "." "," ":" "/" in masks (taken as literals).
#pragma once

#include "runtime/control.h"
#include "winapi/vbformat.h"

#include <QList>

class QLineEdit;

namespace rt {

class MaskEdBox : public Control {
    Q_OBJECT

public:
    MaskEdBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("MaskEdBox"); }

    const QString& mask() const { return mask_; }
    void setMask(const QString& mask);
    const QString& format() const { return format_; }
    void setFormat(const QString& format);
    // The regional characters of Format's "." and ",".
    void setSeparators(const winapi::NumberSeparators& separators);
    QChar promptChar() const { return prompt_; }
    // False for a text that is not one character.
    bool setPromptChar(const QString& prompt);
    bool promptInclude() const { return promptInclude_; }
    void setPromptInclude(bool on);
    // Prompts shown as blanks and left out of the text: how the library's forms design every
    // masked box, since its masks read the typed characters only.
    void setBlankPrompt();
    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t length);

    QString text() const;
    bool setText(const QString& text);
    QString formattedText() const;
    QString clipText() const;

    int32_t selStart() const;
    void setSelStart(int32_t start);
    int32_t selLength() const;
    void setSelLength(int32_t length);
    QString selText() const;

    // The user's typing, as the widget passes it on (also for tests without a keyboard).
    void typeCharacter(QChar c);
    void backspace();
    void deleteForward();

private:
    friend class MaskLineEdit;
    struct Slot {
        QChar placeholder; // null for a literal
        QChar literal;
        int casing = 0;    // 1 capitals, -1 small letters
        QChar value;       // null while empty
    };
    QLineEdit* edit() const;
    bool accepts(const Slot& slot, QChar& c) const;
    QString display() const;
    void refresh(int cursor);
    void changed(const QString& before);
    void focusChanged(bool focused);
    int nextPlaceholder(int from) const;

    QString mask_;
    QString format_;
    winapi::NumberSeparators separators_;
    QChar prompt_ = QLatin1Char('_');
    bool promptInclude_ = true;
    int32_t maxLength_ = 64;
    QList<Slot> slots_;
    QString plain_; // the text without a mask
    bool updating_ = false;
    bool focused_ = false;
};

} // namespace rt
