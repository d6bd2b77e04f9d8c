// Texts in rooms of fixed size: how much room a text needs, where each kind of control puts
// its texts, and the texts of a form that lack room.
#include "runtime/textroom.h"

#include "runtime/control.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/threed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>

namespace rt {

namespace {

TextRoom labelRoom(const QLabel& label)
{
    // QLabel keeps half an "x" from a framed label's edge on the side its text leans on.
    const int indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    QRect room = label.contentsRect();
    if (label.alignment() & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    else if (label.alignment() & Qt::AlignRight)
        room.setRight(room.right() - indent);
    return {QString(), label.text(), label.font(), room, label.wordWrap()};
}

TextRoom buttonRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    QRect room = button.style()->subElementRect(contents, &option, &button);
    if (!button.icon().isNull())
        room.setLeft(room.left() + button.iconSize().width() + 4);
    return {QString(), withoutAccessMarkers(button.text()), button.font(), room, false};
}

TextRoom frameRoom(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // The style sizes the title's own rectangle by the title: the room is the frame's width
    // less the title's indent on either side.
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return {QString(), withoutAccessMarkers(box.title()), box.font(),
            QRect(label.left(), label.top(), box.width() - 2 * label.left(), label.height()), false};
}

QList<TextRoom> tabRooms(const QTabBar& bar)
{
    QList<TextRoom> rooms;
    const int padding = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int page = 0; page < bar.count(); ++page) {
        if (!bar.isTabVisible(page))
            continue;
        // A tab pushed past the bar's end is cut as well.
        QRect room = bar.tabRect(page).intersected(bar.rect());
        room.setWidth(std::max(0, room.width() - padding));
        rooms.append({QStringLiteral("Tab(%1)").arg(page), withoutAccessMarkers(bar.tabText(page)), bar.font(), room,
                      false});
    }
    return rooms;
}

} // namespace

QSize neededSize(const TextRoom& t)
{
    const QFontMetrics metrics(t.font);
    if (!t.wraps && !t.text.contains(u'\n')) {
        // One line shows whole when its ink does: a low label keeps "0%" whole though it is
        // lower than the font's full line.
        return {metrics.horizontalAdvance(t.text), metrics.tightBoundingRect(t.text).height()};
    }
    if (!t.wraps)
        return metrics.size(0, t.text);
    // Qt breaks between words only: a word longer than the room comes out wider than it.
    const QRect bounds(0, 0, std::max(1, t.room.width()), 1 << 20);
    const QSize wrapped = metrics.boundingRect(bounds, Qt::TextWordWrap, t.text).size();
    int widest = 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : t.text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return {std::max(wrapped.width(), widest), wrapped.height()};
}

bool fits(const TextRoom& t)
{
    const QSize needed = neededSize(t);
    return needed.width() <= t.room.width() && needed.height() <= t.room.height();
}

QList<TextRoom> textRooms(const Control& control)
{
    if (const auto* panel = qobject_cast<const Panel3D*>(&control))
        return {{QString(), panel->shownText(), panel->widget()->font(), panel->innerRect(), true}};
    const QWidget* w = control.widget();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return {labelRoom(*label)};
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return {buttonRoom(*button)};
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return {frameRoom(*box)};
    if (const auto* bar = w ? w->findChild<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        return tabRooms(*bar);
    return {};
}

int titleBarWidth(const QWidget& window, const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // Many frames centre the title in the whole bar: the three buttons on one side then take
    // their room on the other side too; the icon and the gaps take two buttons' more.
    const int button = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(title) + 8 * button;
}

QList<CutText> cutTexts(const Form& form, const TextRoomsOf& more)
{
    QList<CutText> cut;
    const QWidget& window = *form.window();
    const QString title = form.caption();
    if (const int needed = titleBarWidth(window, title); !title.isEmpty() && needed > window.width())
        cut.append({form.name(), title, QSize(needed, 0), QSize(window.width(), 0)});
    for (const Control* control : form.controls()) {
        if (control->width() <= 0 || control->height() <= 0 || !control->widget())
            continue;
        QString name = control->name();
        if (control->index() >= 0)
            name += QStringLiteral("(%1)").arg(control->index());
        QList<TextRoom> rooms = textRooms(*control);
        if (more)
            rooms += more(*control);
        for (const TextRoom& t : rooms)
            if (!t.text.isEmpty() && !fits(t))
                cut.append({form.name() + u'.' + name + (t.part.isEmpty() ? QString() : u'.' + t.part), t.text,
                            neededSize(t), t.room.size()});
    }
    return cut;
}

} // namespace rt
