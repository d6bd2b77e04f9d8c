// CheckBox (Value 0 clear, 1 ticked, 2 greyed) and OptionButton (the option buttons of one
// container exclude each other). A click anywhere on them counts, and Click also comes
// when code changes Value.
// Left out: Alignment, Style 1 (graphical) check and option buttons.
#pragma once

#include "runtime/buttons.h"

namespace rt {

enum CheckValue : int16_t { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public ButtonControl {
    Q_OBJECT

public:
    CheckBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("CheckBox"); }

    // 0 clear, 1 ticked, 2 greyed. The user's click goes 0 -> 1 -> 0, and from 2 to 0.
    int16_t value() const;
    bool setValue(int16_t value);

protected:
    void copyFrom(const Control& other) override;
};

// Option buttons of one container exclude each other.
class OptionButton : public ButtonControl {
    Q_OBJECT

public:
    OptionButton(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("OptionButton"); }

    bool value() const;
    void setValue(bool on);

protected:
    void copyFrom(const Control& other) override;
};

} // namespace rt
