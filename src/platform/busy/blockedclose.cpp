// The X window system's close requests of blocked windows, seen before Qt drops them.
#include "busy/blockedclose.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace busy {
namespace {

// Asks the X server for the atom's number and waits for the reply. The 1 means "only if it
// exists": a name no client has interned yet gives XCB_ATOM_NONE, as a failed request does.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name);
    // xcb allocates the reply with malloc, so it is released with free, not delete.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                               &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QWindow* topLevelOf(xcb_window_t id)
{
    // The handle is tested first because winId() would create a native window for a QWindow that
    // has none yet.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id)
            return w;
    return nullptr;
}

class Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(std::function<bool(QWindow*)> take) : take_(std::move(take)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, as a window manager's close request
        // is: 0xa1 & 0x7f gives 33, XCB_CLIENT_MESSAGE.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        QWindow* window = topLevelOf(client->window);
        // The format is tested before isDeleteWindow reads data32, and the atoms are looked up
        // only for a message to a blocked window.
        if (!window || client->format != 32 || !blockedByModal(window) || !isDeleteWindow(*client))
            return false;
        return take_(window);
    }

private:
    bool isDeleteWindow(const xcb_client_message_event_t& client)
    {
        // Looked up at the first need and kept; while protocols_ is still none, the next message
        // tries again.
        if (!protocols_) {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11)
                return false;
            protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
            deleteWindow_ = atom(x11->connection(), "WM_DELETE_WINDOW");
        }
        // WM_PROTOCOLS messages carry other requests too, such as a ping, so the first data word
        // must name the close.
        return client.type == protocols_ && client.data.data32[0] == deleteWindow_;
    }

    std::function<bool(QWindow*)> take_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

} // namespace

bool blockedByModal(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    // A window-modal window blocks only the windows above it, transient parents included.
    return modal->modality() == Qt::ApplicationModal || window->isAncestorOf(modal, QWindow::IncludeTransients);
}

void watchBlockedCloses(std::function<bool(QWindow*)> take)
{
    // The offscreen platform may answer for X too, without a connection.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Lives as long as the program: Qt keeps the filter until the application goes.
    static Filter filter(std::move(take));
    // Being static, the filter keeps the `take` of the first call that gets here.
    app->installNativeEventFilter(&filter);
}

} // namespace busy
