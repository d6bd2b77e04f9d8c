// Frame: a captioned container. Controls added with a Frame (or a PictureBox) as container
// sit inside it, at twips from its top-left corner, and follow its Enabled and Visible
// without their own settings changing.
#pragma once

#include "runtime/control.h"

namespace rt {

class Frame : public Control {
    Q_OBJECT

public:
    Frame(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Frame"); }
    bool isContainer() const override { return true; }

    QString caption() const;
    void setCaption(const QString& caption);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);

protected:
    bool takesFocus() const override { return false; }
    bool clicksFromMouse() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    int16_t borderStyle_ = 1;
};

} // namespace rt
