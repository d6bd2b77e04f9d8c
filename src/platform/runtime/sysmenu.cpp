// The system-menu model and its pop-up.
#include "runtime/sysmenu.h"

#include "runtime/form.h"
#include "runtime/windowproc.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>

namespace rt {

// Keeps the menu as a list of items and builds a new QMenu from it at each pop-up, so added items
// appear and the enabled states match the window at that moment. Alt+Space and a context-menu
// event on the form's window both open it. A picked entry goes to the form as WM_SYSCOMMAND with
// the item's id, and choose sends the same message without showing a menu.
SystemMenu::SystemMenu(Form& form) : form_(form)
{
    items_ = {
        {SC_RESTORE, QStringLiteral("&Restore"), false},
        {SC_MOVE, QStringLiteral("&Move"), false},
        {SC_SIZE, QStringLiteral("&Size"), false},
        {SC_MINIMIZE, QStringLiteral("Mi&nimize"), false},
        {SC_MAXIMIZE, QStringLiteral("Ma&ximize"), false},
        {0, QString(), true},
        {SC_CLOSE, QStringLiteral("&Close"), false},
    };
    QWidget* window = form_.window();
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { popup(); });
    window->installEventFilter(this);
}

SystemMenu::~SystemMenu()
{
    delete open_.data();
}

bool SystemMenu::validItem(uint32_t flags, const QString& text)
{
    // A separator needs no text; any other item without text is refused.
    return (flags & MF_SEPARATOR) || !text.isEmpty();
}

SystemMenu::Item SystemMenu::makeItem(uint32_t flags, int32_t id, const QString& text)
{
    if (flags & MF_SEPARATOR)
        return {0, QString(), true};
    return {id, text, false};
}

bool SystemMenu::append(uint32_t flags, int32_t id, const QString& text)
{
    if (!validItem(flags, text))
        return false;
    items_.append(makeItem(flags, id, text));
    return true;
}

bool SystemMenu::insert(int32_t position, uint32_t flags, int32_t id, const QString& text)
{
    if (position < 0 || !validItem(flags, text))
        return false;
    // A position past the end appends: with the seven starting items, 20 becomes 7, while 5 puts
    // the item just before the separator.
    items_.insert(std::min<qsizetype>(position, items_.size()), makeItem(flags, id, text));
    return true;
}

bool SystemMenu::popup()
{
    return popup(form_.window()->mapToGlobal(QPoint(0, 0)));
}

bool SystemMenu::popup(const QPoint& global)
{
    // Checked before the old menu is deleted, so a refused call leaves an open one alone.
    if (!form_.controlBox() || !form_.visible())
        return false;
    delete open_.data();
    auto* menu = new QMenu(form_.window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int16_t state = form_.windowState();
    for (const Item& item : items_) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.text);
        // The id is copied because the queued call runs later, when the list may have changed and
        // the item reference may no longer hold.
        const int32_t id = item.id;
        switch (id) {
        // For a maximized window Restore is enabled and Maximize is grey; Move, Size, Close and
        // added items stay enabled in any state.
        case SC_RESTORE: action->setEnabled(state != vbNormal); break;
        case SC_MINIMIZE: action->setEnabled(form_.minButton() && state != vbMinimized); break;
        case SC_MAXIMIZE: action->setEnabled(form_.maxButton() && state != vbMaximized); break;
        default: break;
        }
        // Queued: the command may close the form, and the menu with it.
        connect(action, &QAction::triggered, this, [this, id] { form_.sendMessage(WM_SYSCOMMAND, id, 0); },
                Qt::QueuedConnection);
    }
    open_ = menu;
    menu->popup(global);
    return true;
}

bool SystemMenu::choose(int32_t id)
{
    for (const Item& item : items_) {
        // Separators carry id 0 and must be skipped, or choose(0) would match one. With duplicate
        // ids the first item answers, and the enabled rules of the pop-up are not applied.
        if (!item.separator && item.id == id) {
            form_.sendMessage(WM_SYSCOMMAND, id, 0);
            return true;
        }
    }
    return false;
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_.window() && event->type() == QEvent::ContextMenu) {
        popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true ends the event here, so the window does not handle it as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rt
