// Menu items over QAction, in the form's QMenuBar or a parent item's QMenu.
#include "runtime/menu.h"

#include "runtime/form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace rt {

// Puts one menu item on screen as a QAction, held by the form's menu bar or by its parent item's
// QMenu. An item gets a QMenu of its own when a first child asks for it through holder(). Choosing
// a plain item and opening a list both end in raiseClick. Top-level items also tell the form when
// they are added or when their caption or visibility changes.
Menu::Menu(Form& form, Control* container) : Control(form, container)
{
    action_ = new QAction(form.window());
    connect(action_, &QAction::triggered, this, [this] { raiseClick(); });
    holder()->addAction(action_);
    if (!container)
        form.menuBarChanged();
}

Menu::~Menu()
{
    delete subMenu_.data();
    delete action_.data();
}

Menu* Menu::parentMenu() const
{
    return static_cast<Menu*>(container());
}

QWidget* Menu::holder() const
{
    // Asking the parent for its list creates it, so adding a first child is what turns the parent
    // into a submenu.
    if (Menu* parent = parentMenu())
        return parent->subMenu();
    return form().menuBar();
}

QMenu* Menu::subMenu()
{
    if (!subMenu_) {
        subMenu_ = new QMenu(form().window());
        subMenu_->setTitle(action_->text());
        // Opening the list is the parent item's Click.
        connect(subMenu_, &QMenu::aboutToShow, this, [this] { raiseClick(); });
        action_->setMenu(subMenu_);
    }
    return subMenu_;
}

QString Menu::caption() const
{
    return caption_;
}

void Menu::setCaption(const QString& caption)
{
    // Kept apart from the action's text, which is empty for a separator, so that caption() still
    // gives "-".
    caption_ = caption;
    const bool separator = caption == QLatin1String("-");
    action_->setSeparator(separator);
    // A separator with a text is a section heading to Qt's styles, which draw the "-".
    action_->setText(separator ? QString() : caption);
    if (subMenu_)
        subMenu_->setTitle(caption);
    if (!parentMenu())
        form().menuBarChanged();
}

bool Menu::checked() const
{
    return action_->isChecked();
}

void Menu::setChecked(bool on)
{
    // Comes first because QAction ignores setChecked while it is not checkable. Unchecking an item
    // that was never checked leaves it uncheckable.
    action_->setCheckable(on || action_->isCheckable());
    action_->setChecked(on);
}

void Menu::applyEnabled()
{
    if (action_)
        action_->setEnabled(enabled());
}

void Menu::applyVisible()
{
    if (!action_)
        return;
    action_->setVisible(visible());
    if (!parentMenu())
        form().menuBarChanged();
}

void Menu::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const Menu&>(other);
    setCaption(from.caption_);
    setChecked(from.checked());
    setVisible(from.visible());
}

void Menu::placeAfter(const Control& lastMember)
{
    const auto& last = static_cast<const Menu&>(lastMember);
    QWidget* place = holder();
    // A snapshot from before the removal, so this item may still stand right after the last
    // member; the entry beyond it is then the one to insert before.
    const QList<QAction*> actions = place->actions();
    const qsizetype at = actions.indexOf(last.action_.data());
    if (at < 0)
        return;
    place->removeAction(action_);
    QAction* before = at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    if (before == action_.data())
        before = at + 2 < actions.size() ? actions.at(at + 2) : nullptr;
    // A null before appends. With actions A, Exit, B, placing B after A inserts it before Exit and
    // gives A, B, Exit.
    place->insertAction(before, action_);
}

} // namespace rt
