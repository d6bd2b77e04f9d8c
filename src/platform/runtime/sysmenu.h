// The system menu of a form. On Linux the window manager owns the title bar's menu, so each
// form keeps a model of its own: the run time's items (Restore, Move, Size, Minimize,
// Maximize, a separator, Close) to which the program may add numbered items. It opens with
// Alt+Space and with the form's context menu (a right click on the form itself); choosing an
// item sends WM_SYSCOMMAND with the item's number to the form's window procedure.
// A form without ControlBox has no system menu to open.
// Left out: bitmaps, check marks, removing or changing items, sub-menus.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class QPoint;

namespace rt {

class Form;

// Menu flags as the program passes them.
constexpr uint32_t MF_STRING = 0x0, MF_BYPOSITION = 0x400, MF_SEPARATOR = 0x800;

class SystemMenu : public QObject {
    Q_OBJECT

public:
    struct Item {
        int32_t id = 0;     // the command sent when chosen; 0 for a separator
        QString text;       // "&" marks the access letter
        bool separator = false;
    };

    explicit SystemMenu(Form& form);
    ~SystemMenu() override;

    const QList<Item>& items() const { return items_; }
    // Adds an item at the end; false for a string item without text.
    bool append(uint32_t flags, int32_t id, const QString& text);
    // Inserts before the item at `position` (from 0); a position past the end appends.
    // Positions count by place only (MF_BYPOSITION); false for a negative position.
    bool insert(int32_t position, uint32_t flags, int32_t id, const QString& text);

    // Opens the menu at a point of the screen (the form's top left corner when none is
    // given) without waiting; false when the form shows no control box or is hidden.
    bool popup();
    bool popup(const QPoint& global);
    // The menu while it is open, nullptr otherwise.
    QMenu* openMenu() const { return open_; }
    // Chooses an item as the user would, open or not: sends its command to the form.
    // False when no item has that number.
    bool choose(int32_t id);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    static bool validItem(uint32_t flags, const QString& text);
    static Item makeItem(uint32_t flags, int32_t id, const QString& text);

    Form& form_;
    QList<Item> items_;
    QPointer<QMenu> open_;
};

} // namespace rt
