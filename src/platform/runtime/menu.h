// Menu: an item of the form's menu bar (no container) or of a parent menu (the container).
// A Caption of "-" makes a separator; "&" marks the access letter. Click comes when the
// item is chosen, and for an item with sub-items when its list opens, as in VB.
// Members of a menu array loaded at run time are placed after the array's last member
// and keep the Visible of the member they copy.
// Left out: Shortcut keys, WindowList, NegotiatePosition, pop-up menus.
#pragma once

#include "runtime/control.h"

class QAction;
class QMenu;

namespace rt {

class Menu : public Control {
    Q_OBJECT

public:
    static constexpr bool isMenuKind = true;

    Menu(Form& form, Control* container);
    ~Menu() override;
    QString typeName() const override { return QStringLiteral("Menu"); }
    bool hasTabIndex() const override { return false; }
    bool isContainer() const override { return true; }

    QString caption() const;
    void setCaption(const QString& caption);
    bool checked() const;
    void setChecked(bool on);
    QAction* action() const { return action_; }
    // The list of sub-items, made when the first one is added.
    QMenu* subMenu();
    Menu* parentMenu() const;

protected:
    bool takesFocus() const override { return false; }
    void applyEnabled() override;
    void applyVisible() override;
    void copyFrom(const Control& other) override;
    void placeAfter(const Control& lastMember) override;

private:
    QWidget* holder() const;
    QPointer<QAction> action_;
    QPointer<QMenu> subMenu_;
    QString caption_;
};

} // namespace rt
