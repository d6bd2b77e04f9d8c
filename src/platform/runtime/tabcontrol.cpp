// TabControl: a QTabBar over a painted page area; the pages' controls are children of the
// whole control, placed in twips from its top-left corner.
#include "runtime/tabcontrol.h"

#include "runtime/focusframe.h"
#include "runtime/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShortcutEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace rt {
namespace {

// The bar never takes the focus itself (the control does): it marks the shown page's tab
// while the control has the focus, so that a keyboard user sees where the focus is.
class TabBar : public QTabBar {
public:
    explicit TabBar(QWidget* control) : QTabBar(control) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The tabs are drawn first, since the focus frame has to lie on top of them.
        QTabBar::paintEvent(event);
        if (!parentWidget()->hasFocus() || currentIndex() < 0)
            return;
        QPainter p(this);
        drawFocusFrame(*this, p, tabRect(currentIndex()).adjusted(3, 3, -3, -3));
    }
    // A page's letter that other controls share shows the page and brings the focus to the
    // control, as the next stop of that letter's round.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || !static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QTabBar::event(event);
        // The base class picks the tab whose letter it was, which shows the page through
        // currentChanged; only then may the focus move.
        const bool used = QTabBar::event(event);
        QWidget* control = parentWidget();
        if (used && control->focusPolicy() != Qt::NoFocus && control->isEnabled()) {
            // Qt sets this itself when Tab moves the focus; styles that hide focus marks until the
            // keyboard is used look at it.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            control->setFocus(Qt::ShortcutFocusReason);
        }
        return used;
    }
};

class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget* parent) : QWidget(parent), bar(new TabBar(this))
    {
        // The line under the tabs is left out because paintEvent of the control draws the whole
        // page frame.
        bar->setDrawBase(false);
        bar->setExpanding(true);
    }
    QTabBar* bar;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The bar is a widget of its own and reads the control's focus while painting, so it must
        // be repainted whenever that focus changes.
        bar->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        bar->update();
    }
    // With the focus on the control, the arrow keys go to the neighbouring usable page.
    void keyPressEvent(QKeyEvent* event) override
    {
        // The bar has no focus and would not get these keys by itself. QTabBar skips hidden and
        // disabled tabs, and its currentChanged then leads to showPage.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
            QCoreApplication::sendEvent(bar, event);
        else
            QWidget::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        bar->setGeometry(0, 0, event->size().width(), bar->sizeHint().height());
    }
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        // The frame starts on the bar's last pixel row so that the two join: a bar 30 high gives a
        // frame from 29.
        option.rect = rect().adjusted(0, bar->height() - 1, 0, 0);
        p.drawPrimitive(QStyle::PE_FrameTabWidget, option);
    }
};

} // namespace

TabControl::TabControl(Form& form, Control* container) : Control(form, container)
{
    auto* w = new TabWidget(parentWidget());
    bar_ = w->bar;
    setWidget(w);
    setTabs(3);
    // Only a choice made on the bar gets here, as the methods below block the bar's signals while
    // they change it. The index is -1 when the bar has no current tab.
    connect(bar_, &QTabBar::currentChanged, this, [this](int page) {
        if (page >= 0 && page != tab_)
            showPage(int16_t(page));
    });
}

int16_t TabControl::tabs() const
{
    return int16_t(bar_->count());
}

bool TabControl::setTabs(int16_t count)
{
    if (count < 1)
        return false;
    // Adding the first tab or removing the current one makes QTabBar emit currentChanged, which
    // would run showPage in the middle of the change.
    const QSignalBlocker block(bar_);
    while (bar_->count() < count)
        bar_->addTab(QStringLiteral("Tab %1").arg(bar_->count()));
    // The shown page is changed before its tab goes, so its controls are parked while tab_ still
    // names it: with page 4 of 5 shown, setTabs(3) shows page 2 first.
    if (tab_ >= count)
        showPage(int16_t(count - 1));
    while (bar_->count() > count)
        bar_->removeTab(bar_->count() - 1);
    syncBar();
    return true;
}

bool TabControl::setTab(int16_t page)
{
    if (!validPage(page) || !tabVisible(page))
        return false;
    showPage(page);
    return true;
}

void TabControl::showPage(int16_t page)
{
    // Showing the page already shown raises no Click; the bar's index is only put back in line.
    if (page == tab_) {
        syncBar();
        return;
    }
    // Must run before tab_ changes: controls that joined since the last call belong to the page
    // now going out, and would otherwise be recorded on the new one.
    adoptNewControls();
    // The focus leaves the page going out for the tab control, not for the next control Qt
    // would pick on that page or a later one.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != widget() && widget()->isAncestorOf(focus) && canTakeFocus())
        widget()->setFocus(Qt::OtherFocusReason);
    // Only the two pages involved are touched; controls of other pages are already parked and
    // would be shifted twice.
    for (Control* c : inside()) {
        const int16_t p = pages_.value(c);
        if (p == tab_)
            park(*c, true);
        else if (p == page)
            park(*c, false);
    }
    // Both fields and the bar are set before Click, so a handler reads the new state: going from
    // page 0 to 2 gives tab() 2 and previousTab() 0.
    previous_ = tab_;
    tab_ = page;
    syncBar();
    raiseClick();
}

QList<Control*> TabControl::inside() const
{
    QList<Control*> result;
    // Direct children only: a control inside a frame on a page has the frame as its container and
    // moves along with it.
    for (Control* c : form().controls())
        if (c->container() == this)
            result.append(c);
    return result;
}

void TabControl::park(Control& control, bool out)
{
    // The shift is relative, so each move out needs exactly one move back: a Left of 1200 becomes
    // -73800 and then 1200 again.
    control.setLeft(control.left() + (out ? -HiddenOffset : HiddenOffset));
    control.setParked(out);
}

void TabControl::adoptNewControls()
{
    const QList<Control*> controls = inside();
    for (Control* c : controls) {
        if (pages_.contains(c))
            continue;
        int16_t page = tab_;
        // A member of a control array loaded while its page is out goes to that page.
        if (c->parked())
            for (const Control* autre : controls)
                if (autre != c && autre->name() == c->name() && pages_.contains(autre)) {
                    page = pages_.value(autre);
                    break;
                }
        pages_.insert(c, page);
        // The pointer serves only as a key here. Without the removal, a later control created at
        // the same address would inherit the old page.
        connect(c, &QObject::destroyed, this, [this, c] { pages_.remove(c); });
    }
}

int16_t TabControl::pageOf(const Control& control) const
{
    if (control.container() != this)
        return -1;
    // A control not recorded yet counts as being on the shown page, which is where
    // adoptNewControls puts it unless it is parked.
    return pages_.value(&control, tab_);
}

bool TabControl::setPageOf(Control& control, int16_t page)
{
    if (control.container() != this || !validPage(page))
        return false;
    // Without this, a control not recorded yet would read as page 0, the hash's default value.
    adoptNewControls();
    const int16_t from = pages_.value(&control);
    if (from == page)
        return true;
    // A move between two pages that are both out changes only the record, since the control is
    // parked already.
    if (from == tab_)
        park(control, true);
    else if (page == tab_)
        park(control, false);
    pages_.insert(&control, page);
    return true;
}

void TabControl::syncBar()
{
    // tab_ is the truth and the bar follows it; blocking the signal keeps this from coming back as
    // a user's choice.
    const QSignalBlocker block(bar_);
    bar_->setCurrentIndex(tab_);
}

QString TabControl::tabCaption(int16_t page) const
{
    return validPage(page) ? bar_->tabText(page) : QString();
}

bool TabControl::setTabCaption(int16_t page, const QString& caption)
{
    if (!validPage(page))
        return false;
    bar_->setTabText(page, caption);
    return true;
}

bool TabControl::tabVisible(int16_t page) const
{
    return validPage(page) && bar_->isTabVisible(page);
}

bool TabControl::setTabVisible(int16_t page, bool visible)
{
    if (!validPage(page))
        return false;
    {
        // QTabBar picks another current tab by itself when the current one is hidden; that pick is
        // kept silent, and the loops below decide instead.
        const QSignalBlocker block(bar_);
        bar_->setTabVisible(page, visible);
    }
    if (!visible && page == tab_) {
        // The nearest visible page after the hidden one wins, then the nearest before it: hiding
        // page 1 of 0 to 3 with page 2 hidden too shows 3. With no visible page left, tab_ stays.
        int16_t next = -1;
        for (int16_t p = int16_t(page + 1); p < tabs() && next < 0; ++p)
            if (tabVisible(p))
                next = p;
        for (int16_t p = int16_t(page - 1); p >= 0 && next < 0; --p)
            if (tabVisible(p))
                next = p;
        if (next >= 0)
            showPage(next);
    }
    syncBar();
    return true;
}

bool TabControl::tabEnabled(int16_t page) const
{
    return validPage(page) && bar_->isTabEnabled(page);
}

bool TabControl::setTabEnabled(int16_t page, bool enabled)
{
    if (!validPage(page))
        return false;
    {
        const QSignalBlocker block(bar_);
        bar_->setTabEnabled(page, enabled);
    }
    // Disabling the current tab makes QTabBar move on to another, but the page stays shown, so the
    // bar is set back to it.
    syncBar();
    return true;
}

bool TabControl::setStyle(int16_t style)
{
    if (style != ssStyleTabbedDialog && style != ssStylePropertyPage)
        return false;
    style_ = style;
    return true;
}

void TabControl::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const TabControl&>(other);
    // The pages must exist before their captions and flags can be set.
    setTabs(from.tabs());
    for (int16_t p = 0; p < from.tabs(); ++p) {
        setTabCaption(p, from.tabCaption(p));
        setTabVisible(p, from.tabVisible(p));
        setTabEnabled(p, from.tabEnabled(p));
    }
    style_ = from.style_;
    // Comes last, because hiding pages above may have changed the shown page.
    setTab(from.tab_);
}

} // namespace rt
