// The Screen object.
#include "runtime/screen.h"

#include "runtime/form.h"
#include "runtime/reset.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace rt {

ScreenObject& Screen()
{
    static ScreenObject screen;
    return screen;
}

int32_t ScreenObject::twipsPerPixelX() const
{
    return TwipsPerPixel;
}

int32_t ScreenObject::twipsPerPixelY() const
{
    return TwipsPerPixel;
}

int32_t ScreenObject::width() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? twipsFromPixels(screen->geometry().width()) : 0;
}

int32_t ScreenObject::height() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? twipsFromPixels(screen->geometry().height()) : 0;
}

Form* ScreenObject::activeForm() const
{
    return rt::activeForm();
}

Control* ScreenObject::activeControl() const
{
    const Form* form = activeForm();
    return form ? form->activeControl() : nullptr;
}

bool ScreenObject::setMousePointer(int16_t pointer)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor, Qt::ArrowCursor, Qt::CrossCursor, Qt::IBeamCursor, Qt::ArrowCursor,
        Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor, Qt::WaitCursor, Qt::ForbiddenCursor, Qt::BusyCursor, Qt::WhatsThisCursor,
        Qt::SizeAllCursor,
    };
    if (pointer < vbDefault || pointer > vbSizeAll)
        return false;
    const int16_t previous = mousePointer_;
    mousePointer_ = pointer;
    // A program without a screen keeps the number only.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    // One override at a time: the application's stack holds at most the one we put there.
    if (previous != vbDefault)
        QApplication::restoreOverrideCursor();
    if (pointer != vbDefault)
        QApplication::setOverrideCursor(QCursor(shapes[pointer]));
    return true;
}

namespace {
// The program starts with the default pointer, whatever a program that ended in the middle of
// an hourglass left.
[[maybe_unused]] const bool remis = registerReset([] { Screen().setMousePointer(vbDefault); });
} // namespace

} // namespace rt
