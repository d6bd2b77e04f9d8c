// The window manager of a real display (X): asked to close a window as its close box does, and
// the messages it then sends that window seen, before anything of the program. Absent on the
// offscreen platform (which may answer for X, without a connection).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

namespace test {

class GestionnaireFenetres : public QAbstractNativeEventFilter {
public:
    GestionnaireFenetres() : x11_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {}
    ~GestionnaireFenetres() override
    {
        if (installe_)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    GestionnaireFenetres(const GestionnaireFenetres&) = delete;
    GestionnaireFenetres& operator=(const GestionnaireFenetres&) = delete;

    bool present() const { return x11_ != nullptr && QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Asks it to close `fenetre` (_NET_CLOSE_WINDOW, the user's own request) and lets the events
    // run, `passe` at a time, until its message to the window came (a frozen manager never sends
    // it: the limit is far). False when none came.
    template <class Passe>
    bool fermer(QWindow* fenetre, Passe passe)
    {
        surveillee_ = xcb_window_t(fenetre->winId());
        messageVenu_ = false;
        if (!installe_)
            QCoreApplication::instance()->installNativeEventFilter(this);
        installe_ = true;
        xcb_connection_t* c = x11_->connection();
        const char nom[] = "_NET_CLOSE_WINDOW";
        xcb_intern_atom_reply_t* atome =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(sizeof nom - 1), nom), nullptr);
        if (atome == nullptr)
            return false;
        xcb_client_message_event_t demande{};
        demande.response_type = XCB_CLIENT_MESSAGE;
        demande.format = 32;
        demande.window = surveillee_;
        demande.type = atome->atom;
        demande.data.data32[0] = XCB_CURRENT_TIME;
        demande.data.data32[1] = 2; // the user's own request
        std::free(atome);
        xcb_send_event(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&demande));
        xcb_flush(c);
        const QDeadlineTimer limite(std::chrono::seconds(30));
        while (!messageVenu_ && !limite.hasExpired()) {
            passe();
            QThread::msleep(5);
        }
        return messageVenu_;
    }

    // Closes `fenetre` as the user's close box does, from inside the events of a job: through the
    // window manager where there is one, else as the window system queues the request; the
    // events run until it came. False when it never came.
    bool fermerParSaCase(QWindow* fenetre)
    {
        if (present())
            return fermer(fenetre, [] { QCoreApplication::processEvents(); });
        QCoreApplication::postEvent(fenetre, new QCloseEvent);
        QCoreApplication::processEvents();
        return true;
    }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* evenement = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (evenement->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && static_cast<const xcb_client_message_event_t*>(message)->window == surveillee_)
            messageVenu_ = true;
        return false;
    }

private:
    QNativeInterface::QX11Application* x11_;
    xcb_window_t surveillee_ = 0;
    bool installe_ = false;
    bool messageVenu_ = false;
};

// The close box of a window pressed once from inside a job's events, the first time `auTravail`
// says the job is at work: whether it was pressed, whether the request came, and whether
// `presente` still said so right after (the close not answered in the middle of the job).
class FermeturePendantUnTravail {
public:
    FermeturePendantUnTravail(QWindow* fenetre, std::function<bool()> auTravail, std::function<bool()> presente)
    {
        QObject::connect(&sonde_, &QTimer::timeout, [this, fenetre, auTravail, presente] {
            if (pressee || !auTravail())
                return;
            pressee = true;
            venue = gestionnaire_.fermerParSaCase(fenetre);
            restee = presente();
        });
        sonde_.start(0);
    }
    bool pressee = false;
    bool venue = false;
    bool restee = false;

private:
    GestionnaireFenetres gestionnaire_;
    QTimer sonde_;
};

} // namespace test
