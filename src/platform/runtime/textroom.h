// What a control shows in a room of fixed size (a caption, a tab, a column header, a title)
// and whether it shows whole there: what the forms' font is checked against.
#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace rt {

class Control;
class Form;

struct TextRoom {
    QString part;   // which of the control's texts: empty for its caption, "Tab(1)", "Columns(2)"
    QString text;   // as shown (access markers gone)
    QFont font;
    QRect room;     // where the text may go, in the widget's pixels
    bool wraps = false;
};

// The size the text takes in its font: on one line (or its own lines), or wrapped within the
// room's width (wider than the room when a word alone is).
QSize neededSize(const TextRoom& t);
bool fits(const TextRoom& t);

// The texts a control shows in rooms of its own size: the caption of a label, a button, a
// check or option box, a frame or a 3-D panel, and the tabs of a tab control. None for the
// kinds whose text scrolls or sizes them.
QList<TextRoom> textRooms(const Control& control);

// A text that does not show whole, with the control (or the form, for its title) it is in.
struct CutText {
    QString where;  // "frmX.lblY", "frmX.grdZ.Columns(2)", "frmX" for the title
    QString text;
    QSize needed;
    QSize room;
};

// Every text of the form, its controls' (shown or hidden) and its title, that does not show
// whole; `more` gives the rooms of the kinds this layer does not know (the data grid's headers).
using TextRoomsOf = std::function<QList<TextRoom>(const Control&)>;
QList<CutText> cutTexts(const Form& form, const TextRoomsOf& more = {});

// The width a window needs for its title to show whole in the window frame's bar: the title
// (often bold in the frame's font) beside the window's icon and the frame's buttons, centred
// between them as many frames draw it.
int titleBarWidth(const QWidget& window, const QString& title);

} // namespace rt
