// The form's window: window-system events onto the form's VB events.
#include "runtime/formwindow.h"

#include "busy/busy.h"
#include "runtime/activation.h"
#include "runtime/form.h"
#include "runtime/formfont.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace rt {
namespace {

// The client area: the form's BackColor (the palette), then its Picture at the top-left.
class FormClient : public QWidget {
public:
    FormClient(QWidget* parent, const QPixmap& picture) : QWidget(parent), picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!picture_.isNull())
            QPainter(this).drawPixmap(0, 0, picture_);
    }

private:
    const QPixmap& picture_;
};

} // namespace

FormWindow::FormWindow(Form& form)
    : QWidget(nullptr, Qt::Window), form_(form), client_(new FormClient(this, clientPicture_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form's size is what code or the user sets; the layout only places the menu bar.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(client_, 1);
    setFocusPolicy(Qt::NoFocus);
    setFont(defaultFormFont());
}

void FormWindow::setClientPicture(const QPixmap& picture)
{
    clientPicture_ = picture;
    client_->update();
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Activated in the middle of one of the library's waits: Activate comes after it.
        if (busy::putsOff(this))
            busy::afterWait(this, [this] {
                if (isActiveWindow())
                    Activation::instance().systemActivated(&form_);
            });
        else
            Activation::instance().systemActivated(&form_);
    }
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (form_.unloading_ || !form_.isLoaded() || form_.unload(vbFormControlMenu))
        event->accept();
    else
        event->ignore();
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form_.windowResized(size());
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    form_.windowMoved(pos());
}

void FormWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window being minimized: the form stays shown.
    if (!event->spontaneous() && !reshowing)
        form_.windowHidden();
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !settingState && form_.isLoaded() && form_.shownOnce_)
        form_.raiseResize();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // The form's own keys are those typed while no control holds the focus; a key that a
    // control's widget leaves unused climbs up here and has been seen already.
    if (Control::of(QApplication::focusWidget()) || !form_.formKey(event))
        QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (Control::of(QApplication::focusWidget()) || !form_.formKey(event))
        QWidget::keyReleaseEvent(event);
}

void FormWindow::mouse(QMouseEvent* event, bool down)
{
    const QPointF at = client_->mapFrom(this, event->position());
    const MouseHandler& handler = down ? form_.onMouseDown : form_.onMouseUp;
    if (handler)
        handler(vbButton(event->button()), vbShift(event->modifiers()), float(at.x() * TwipsPerPixel),
                float(at.y() * TwipsPerPixel));
}

void FormWindow::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    mouse(event, true);
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event)
{
    mouse(event, false);
    if (pressed_ && rect().contains(event->position().toPoint()) && form_.onClick)
        form_.onClick();
    pressed_ = false;
}

void FormWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed_ = true;
    if (form_.onDblClick)
        form_.onDblClick();
    mouse(event, true);
}

} // namespace rt
