// The window manager of a real display (X): asked to close a window as its close box does, and
// the messages it then sends that window seen, before anything of the program. Absent on the
// offscreen platform (which may answer for X, without a connection).
#pragma once

#include "busy/busy.h"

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
#include <cstring>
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
    // run, `passe` at a time, until its close request to the window came (WM_DELETE_WINDOW; the
    // manager's other messages, such as the focus it gives the window, may come first; a frozen
    // manager never sends it: the limit is far). False when none came.
    template <class Passe>
    bool fermer(QWindow* fenetre, Passe passe)
    {
        surveillee_ = xcb_window_t(fenetre->winId());
        messageVenu_ = false;
        if (!installe_)
            QCoreApplication::instance()->installNativeEventFilter(this);
        installe_ = true;
        xcb_connection_t* c = x11_->connection();
        protocoles_ = atome(c, "WM_PROTOCOLS");
        fermeture_ = atome(c, "WM_DELETE_WINDOW");
        const xcb_atom_t fermerFenetre = atome(c, "_NET_CLOSE_WINDOW");
        if (protocoles_ == XCB_ATOM_NONE || fermeture_ == XCB_ATOM_NONE || fermerFenetre == XCB_ATOM_NONE)
            return false;
        xcb_client_message_event_t demande{};
        demande.response_type = XCB_CLIENT_MESSAGE;
        demande.format = 32;
        demande.window = surveillee_;
        demande.type = fermerFenetre;
        demande.data.data32[0] = XCB_CURRENT_TIME;
        demande.data.data32[1] = 2; // the user's own request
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
        if (type != "xcb_generic_event_t" || (evenement->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window == surveillee_ && client->format == 32 && client->type == protocoles_
            && client->data.data32[0] == fermeture_)
            messageVenu_ = true;
        return false;
    }

private:
    static xcb_atom_t atome(xcb_connection_t* c, const char* nom)
    {
        xcb_intern_atom_reply_t* reponse = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nom)), nom), nullptr);
        const xcb_atom_t a = reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reponse);
        return a;
    }

    QNativeInterface::QX11Application* x11_;
    xcb_window_t surveillee_ = 0;
    bool installe_ = false;
    bool messageVenu_ = false;
    xcb_atom_t protocoles_ = XCB_ATOM_NONE;
    xcb_atom_t fermeture_ = XCB_ATOM_NONE;
};

// The close box of a window pressed once from inside a job's events, the first time `auTravail`
// says the job is at work and its wait runs them (before, a modal window the job shows may be up
// without working yet, and it blocks the close as any modal window does): whether it was
// pressed, whether the request came, and whether `presente` still said so right after (the
// close not answered in the middle of the job).
class FermeturePendantUnTravail {
public:
    FermeturePendantUnTravail(QWindow* fenetre, std::function<bool()> auTravail, std::function<bool()> presente)
    {
        QObject::connect(&sonde_, &QTimer::timeout, [this, fenetre, auTravail, presente] {
            if (pressee || !busy::inWaitEvents() || !auTravail())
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
