// TabControl (SSTab): a container of pages 0 to Tabs - 1 with their captions, of which one,
// Tab, is shown. Controls inside it belong to one page: the page shown when they first join
// it (as a control is dropped on the page shown in a form designer), or the one given with
// setPageOf. The controls of the pages not shown are kept 75000 twips to the left of their
// place, as the original control does, so that code can tell them by a negative Left;
// showing a page puts its controls back. They are also hidden from the user (without changing
// their Visible), so that neither Tab, nor an access key, nor SetFocus reaches them; the focus
// on a page that goes out moves to the tab control.
// Tab changes, by the user or by code, raise Click once the new page is in place;
// previousTab() then gives the page that was shown before. A page that is not visible
// cannot be shown: hiding the shown page shows the next visible one (or the one before).
// A disabled page cannot be chosen by the user; code can still show it. With the focus on
// the tab control, the Left and Right keys show the neighbouring page the user could choose.
// Left out: TabsPerRow, TabHeight, TabOrientation, WordWrap, Picture of the pages.
#pragma once

#include "runtime/control.h"

#include <QHash>

class QTabBar;

namespace rt {

enum TabStyle : int16_t { ssStyleTabbedDialog = 0, ssStylePropertyPage = 1 };

class TabControl : public Control {
    Q_OBJECT

public:
    static constexpr int32_t HiddenOffset = 75000;

    TabControl(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("SSTab"); }
    bool isContainer() const override { return true; }

    int16_t tabs() const;
    // At least 1; new pages are captioned "Tab n". Fewer pages show the last one left when
    // the shown page goes; controls of a removed page stay hidden.
    bool setTabs(int16_t count);
    int16_t tab() const { return tab_; }
    // false for a page out of range or not visible.
    bool setTab(int16_t page);
    int16_t previousTab() const { return previous_; }

    // Page arguments out of range answer an empty text / false.
    QString tabCaption(int16_t page) const;
    bool setTabCaption(int16_t page, const QString& caption);
    bool tabVisible(int16_t page) const;
    bool setTabVisible(int16_t page, bool visible);
    bool tabEnabled(int16_t page) const;
    bool setTabEnabled(int16_t page, bool enabled);
    // The caption of the shown page.
    QString caption() const { return tabCaption(tab_); }
    void setCaption(const QString& caption) { setTabCaption(tab_, caption); }
    int16_t style() const { return style_; }
    bool setStyle(int16_t style);

    // The page of a control inside the tab control; -1 for a control that is not inside it.
    int16_t pageOf(const Control& control) const;
    // Moves a control inside the tab control to another page (hiding or showing it).
    bool setPageOf(Control& control, int16_t page);

    QTabBar* tabBar() const { return bar_; }

protected:
    void copyFrom(const Control& other) override;

private:
    bool validPage(int16_t page) const { return page >= 0 && page < tabs(); }
    void showPage(int16_t page);
    // Moves a control of a page out of sight (or back) and hides it from the user.
    void park(Control& control, bool out);
    // Records the page of the controls that joined since the last look: the page shown.
    void adoptNewControls();
    void syncBar();
    QList<Control*> inside() const;

    QTabBar* bar_ = nullptr;
    int16_t tab_ = 0;
    int16_t previous_ = 0;
    int16_t style_ = ssStyleTabbedDialog;
    QHash<const Control*, int16_t> pages_;
};

} // namespace rt
