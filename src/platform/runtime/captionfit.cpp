// Growing the controls whose caption is wider than they are into the free room beside them,
// and the window for its title or for a control at its edge.
#include "runtime/captionfit.h"

#include "runtime/buttons.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/tabcontrol.h"
#include "runtime/textroom.h"
#include "runtime/twips.h"

#include <QRect>
#include <algorithm>
#include <climits>

namespace rt {

namespace {

// The pixels a control's one-line caption lacks; 0 when it shows whole or the kind keeps its size.
int missingWidth(const Control& control)
{
    if (!qobject_cast<const Label*>(&control) && !qobject_cast<const ButtonControl*>(&control))
        return 0;
    const QList<TextRoom> rooms = textRooms(control);
    if (rooms.size() != 1)
        return 0;
    const TextRoom& t = rooms.front();
    if (t.wraps || t.text.isEmpty() || t.text.contains(u'\n'))
        return 0;
    return std::max(0, neededSize(t).width() - t.room.width());
}

QRect pixelRect(const Control& c)
{
    return QRect(pixelsFromTwips(c.left()), pixelsFromTwips(c.top()), pixelsFromTwips(c.width()),
                 pixelsFromTwips(c.height()));
}

// The page of a control in a tab control (-1 elsewhere): only the controls of one page meet.
int16_t pageIn(const Control& c)
{
    const auto* tabs = qobject_cast<const TabControl*>(c.container());
    return tabs ? tabs->pageOf(c) : -1;
}

// How far a control may reach on either side before it meets a neighbour or its container's edge.
struct Room {
    int left = 0;          // the leftmost x the control may start at
    int right = 0;         // the rightmost x it may end at
    bool rightIsEdge = true;
};

Room roomAround(const Form& form, const Control& control)
{
    const QRect me = pixelRect(control);
    const Control* container = control.container();
    // A control of a tab page not shown sits HiddenOffset twips to the left, its page's
    // neighbours with it: the container's edges move along.
    const auto* tabs = qobject_cast<const TabControl*>(container);
    const int shift = tabs && tabs->pageOf(control) != tabs->tab() ? -pixelsFromTwips(TabControl::HiddenOffset) : 0;
    Room room{shift, shift + pixelsFromTwips(container ? container->width() : form.scaleWidth()), true};
    const int16_t page = pageIn(control);
    for (const Control* other : form.controls()) {
        if (other == &control || other->container() != container || !other->widget() || pageIn(*other) != page)
            continue;
        const QRect them = pixelRect(*other);
        if (them.isEmpty() || them.top() > me.bottom() || them.bottom() < me.top())
            continue;
        if (them.contains(me))
            continue; // drawn behind it
        if (them.left() >= me.left()) {
            if (them.left() < room.right) {
                room.right = them.left();
                room.rightIsEdge = false;
            }
        } else if (them.right() <= me.right()) {
            room.left = std::max(room.left, them.right() + 1);
        } else { // across it already: no room on either side
            room.left = me.left();
            room.right = me.right() + 1;
            room.rightIsEdge = false;
        }
    }
    return room;
}

bool growsLeftFirst(const Control& control)
{
    const auto* label = qobject_cast<const Label*>(&control);
    return label && label->alignment() == vbRightJustify;
}

bool centred(const Control& control)
{
    const auto* label = qobject_cast<const Label*>(&control);
    return label && label->alignment() == vbCenter;
}

// Grows the control by `missing` pixels where it has room; gives the pixels the window must
// grow for the rest (0 when none, or when the control is not at the window's edge).
int grow(const Form& form, Control& control, int missing)
{
    const QRect me = pixelRect(control);
    const Room room = roomAround(form, control);
    const int freeLeft = std::max(0, me.left() - room.left);
    const int freeRight = std::max(0, room.right - (me.right() + 1));
    int left = 0;
    int right = 0;
    if (centred(control)) {
        left = std::min(freeLeft, missing / 2);
        right = std::min(freeRight, missing - left);
        left = std::min(freeLeft, missing - right);
    } else if (growsLeftFirst(control)) {
        left = std::min(freeLeft, missing);
        right = std::min(freeRight, missing - left);
    } else {
        right = std::min(freeRight, missing);
        left = std::min(freeLeft, missing - right);
    }
    int window = 0;
    if (const int rest = missing - left - right; rest > 0 && !control.container() && room.rightIsEdge) {
        right += rest;
        window = rest;
    }
    if (left + right > 0)
        control.move(left ? twipsFromPixels(me.left() - left) : control.left(), control.top(),
                     twipsFromPixels(me.width() + left + right), control.height());
    return window;
}

} // namespace

void fitCaptions(Form& form)
{
    int window = 0;
    for (Control* control : form.controls())
        if (control->widget() && control->width() > 0 && control->height() > 0)
            if (const int missing = missingWidth(*control); missing > 0)
                window = std::max(window, grow(form, *control, missing));
    if (form.borderStyle() != vbBSNone && !form.caption().isEmpty())
        window = std::max(window, titleBarWidth(*form.window(), form.caption()) - pixelsFromTwips(form.width()));
    if (window > 0)
        form.setWidth(twipsFromPixels(pixelsFromTwips(form.width()) + window));
}

} // namespace rt
