// Label: a caption the user cannot edit or focus. "&" marks an access letter as in VB
// ("&&" is a plain "&"): Alt+letter moves the focus to the next control in TabIndex order
// that can take it. The caption is kept as set and shown without the markers.
// Left out: UseMnemonic, LinkTopic/DDE, DataSource.
#pragma once

#include "runtime/control.h"

class QLabel;
class QShortcut;

namespace rt {

enum Alignment : int16_t { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };
enum BackStyle : int16_t { vbTransparent = 0, vbOpaque = 1 };

class Label : public Control {
    Q_OBJECT

public:
    Label(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Label"); }

    const QString& caption() const { return caption_; }
    // Raises Change when the caption changes.
    void setCaption(const QString& caption);
    int16_t alignment() const { return alignment_; }
    void setAlignment(int16_t alignment);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool wordWrap() const;
    void setWordWrap(bool on);
    int16_t backStyle() const { return backStyle_; }
    void setBackStyle(int16_t style);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);

protected:
    bool takesFocus() const override { return false; }
    bool clicksFromMouse() const override { return true; }
    void applyColors() override;
    void copyFrom(const Control& other) override;

private:
    QLabel* label() const;
    void fitToText();
    void focusNext();

    QString caption_;
    int16_t alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    int16_t backStyle_ = vbOpaque;
    int16_t borderStyle_ = 0;
    QShortcut* accessKey_ = nullptr;
};

// The caption as shown: access-letter markers taken out ("&&" gives "&").
QString withoutAccessMarkers(const QString& caption);

} // namespace rt
