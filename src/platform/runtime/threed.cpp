// Panel3D over a painted QFrame; Button3D over QPushButton.
#include "runtime/threed.h"

#include "runtime/colors.h"
#include "runtime/label.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace rt {

// Draws a bevelled panel that can fill up like a progress bar, and wraps a push button whose
// clicks go out as control events. The panel's setters store a value, after a range check where
// there is one, and ask for a repaint. The painting widget holds no values of its own: it reads
// the panel back through floodRect(), shownText() and innerRect(). The button sends mouse clicks
// and presses from code alike through raiseClick().
Qt::Alignment panelAlignment(int16_t alignment)
{
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (alignment < ssLeftTop || alignment > ssCenterBottom)
        return Qt::AlignCenter;
    // The values run top, middle, bottom within left, then right, then centre, so the quotient
    // picks the column and the remainder the row: 5 gives 5 / 3 = 1 (right) and 5 % 3 = 2
    // (bottom).
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

namespace {

// Keeps a reference to its panel, not a copy of its values, so the panel must outlive every paint.
class PanelWidget : public QFrame {
public:
    PanelWidget(QWidget* parent, const Panel3D& panel) : QFrame(parent), panel_(panel) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        QRect r = rect();
        // Shrinks r as it draws, so whatever follows starts inside this bevel.
        const auto bevel = [&](int16_t kind) {
            if (kind == ssNoBevel)
                return;
            const QColor light = kind == ssRaised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
            const QColor dark = kind == ssRaised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
            // One ring per pixel of width. On a panel too small for its bevel the loop stops
            // before the rectangle turns inside out.
            for (int i = 0; i < panel_.bevelWidth() && r.width() > 1 && r.height() > 1; ++i) {
                p.setPen(light);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(dark);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
                r.adjust(1, 1, -1, -1);
            }
        };
        bevel(panel_.bevelOuter());
        // The border gap is used only with an inner bevel, as in innerRect(); changing one without
        // the other would put flood and text out of line with the bevels.
        if (panel_.bevelInner() != ssNoBevel) {
            r.adjust(panel_.borderWidth(), panel_.borderWidth(), -panel_.borderWidth(), -panel_.borderWidth());
            bevel(panel_.bevelInner());
        }
        const QRect flood = panel_.floodRect();
        if (!flood.isEmpty())
            p.fillRect(flood, colorFromVb(panel_.floodColor(), pal));
        const QString text = panel_.shownText();
        if (!text.isEmpty()) {
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(panel_.innerRect(), int(panelAlignment(panel_.alignment())) | Qt::TextWordWrap, text);
        }
    }

private:
    const Panel3D& panel_;
};

} // namespace

// --- Panel3D ---------------------------------------------------------------------------------

Panel3D::Panel3D(Form& form, Control* container) : Control(form, container)
{
    setWidget(new PanelWidget(parentWidget(), *this));
}

void Panel3D::changed()
{
    if (widget())
        widget()->update();
}

void Panel3D::setCaption(const QString& caption)
{
    caption_ = caption;
    changed();
}

bool Panel3D::setAlignment(int16_t alignment)
{
    if (alignment < ssLeftTop || alignment > ssCenterBottom)
        return false;
    alignment_ = alignment;
    changed();
    return true;
}

bool Panel3D::setBevelOuter(int16_t bevel)
{
    if (bevel < ssNoBevel || bevel > ssRaised)
        return false;
    bevelOuter_ = bevel;
    changed();
    return true;
}

bool Panel3D::setBevelInner(int16_t bevel)
{
    if (bevel < ssNoBevel || bevel > ssRaised)
        return false;
    bevelInner_ = bevel;
    changed();
    return true;
}

bool Panel3D::setBevelWidth(int16_t pixels)
{
    if (pixels < 0 || pixels > 30)
        return false;
    bevelWidth_ = pixels;
    changed();
    return true;
}

bool Panel3D::setBorderWidth(int16_t pixels)
{
    if (pixels < 0 || pixels > 30)
        return false;
    borderWidth_ = pixels;
    changed();
    return true;
}

bool Panel3D::setFloodType(int16_t type)
{
    if (type < ssFloodNone || type > ssFloodBottomToTop)
        return false;
    floodType_ = type;
    changed();
    return true;
}

bool Panel3D::setFloodColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    floodColor_ = vbColor;
    changed();
    return true;
}

bool Panel3D::setFloodPercent(int16_t percent)
{
    if (percent < 0 || percent > 100)
        return false;
    floodPercent_ = percent;
    changed();
    return true;
}

void Panel3D::setFloodShowPct(bool on)
{
    floodShowPct_ = on;
    changed();
}

QString Panel3D::shownText() const
{
    // A flood at 0 percent still shows "0%" here, although floodRect() is empty then.
    if (floodType_ != ssFloodNone && floodShowPct_)
        return QStringLiteral("%1%").arg(floodPercent_);
    return withoutAccessMarkers(caption_);
}

QRect Panel3D::innerRect() const
{
    if (!widget())
        return {};
    // With the default bevel width 1 and border 3, an outer bevel alone takes 1 pixel a side;
    // adding an inner one takes 1 + 3 + 1 = 5.
    int inset = 0;
    if (bevelOuter_ != ssNoBevel)
        inset += bevelWidth_;
    if (bevelInner_ != ssNoBevel)
        inset += borderWidth_ + bevelWidth_;
    return widget()->rect().adjusted(inset, inset, -inset, -inset);
}

QRect Panel3D::floodRect() const
{
    const QRect inner = innerRect();
    if (floodType_ == ssFloodNone || floodPercent_ == 0 || inner.isEmpty())
        return {};
    // Whole pixels, rounded down: 42 percent of 198 is 83. A small share of a narrow panel can
    // come to 0, which leaves an empty rectangle and paints nothing.
    const int across = inner.width() * floodPercent_ / 100;
    const int down = inner.height() * floodPercent_ / 100;
    switch (floodType_) {
    case ssFloodLeftToRight: return QRect(inner.left(), inner.top(), across, inner.height());
    // QRect::right() is the last pixel inside, hence the + 1: in an inner area from 1 to 198, a
    // flood of 83 starts at 116 and ends at 198.
    case ssFloodRightToLeft: return QRect(inner.right() + 1 - across, inner.top(), across, inner.height());
    case ssFloodTopToBottom: return QRect(inner.left(), inner.top(), inner.width(), down);
    default: return QRect(inner.left(), inner.bottom() + 1 - down, inner.width(), down);
    }
}

// The cast is unchecked, so other must be a Panel3D. Fields are copied directly, as they passed
// their checks in the source, and one changed() at the end repaints for all.
void Panel3D::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const Panel3D&>(other);
    caption_ = from.caption_;
    alignment_ = from.alignment_;
    bevelOuter_ = from.bevelOuter_;
    bevelInner_ = from.bevelInner_;
    bevelWidth_ = from.bevelWidth_;
    borderWidth_ = from.borderWidth_;
    font3D_ = from.font3D_;
    floodType_ = from.floodType_;
    floodColor_ = from.floodColor_;
    floodPercent_ = from.floodPercent_;
    floodShowPct_ = from.floodShowPct_;
    changed();
}

// --- Button3D --------------------------------------------------------------------------------

Button3D::Button3D(Form& form, Control* container) : ButtonControl(form, container)
{
    auto* push = new QPushButton(parentWidget());
    push->setAutoDefault(false);
    connect(push, &QPushButton::clicked, this, [this] { raiseClick(); });
    setWidget(push);
}

void Button3D::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    showPicture(picture.isNull() ? QIcon() : QIcon(picture), picture.size());
}

bool Button3D::setBevelWidth(int16_t pixels)
{
    if (pixels < 0 || pixels > 10)
        return false;
    bevelWidth_ = pixels;
    return true;
}

// Raises the click without going through QPushButton, so the enabled state has to be tested here;
// a disabled button stays silent.
void Button3D::press()
{
    if (widget()->isEnabled())
        raiseClick();
}

void Button3D::setValue(bool on)
{
    if (on)
        press();
}

void Button3D::copyFrom(const Control& other)
{
    ButtonControl::copyFrom(other);
    const auto& from = static_cast<const Button3D&>(other);
    // Goes through the setter so that this button's own widget gets the icon; the other fields
    // have nothing to refresh.
    setPicture(from.picture_);
    outline_ = from.outline_;
    bevelWidth_ = from.bevelWidth_;
    font3D_ = from.font3D_;
}

} // namespace rt
