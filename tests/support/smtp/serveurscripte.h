// A scripted SMTP server on 127.0.0.1 for the failures a real server does not show: silence,
// refusals at each step, replies split across packets, multi-line replies, "250" to "quit".
// It records each command line and the bytes of the data phase, and can speed up the test
// clock at a given step so that the client's 25-second waits pass at once.
#pragma once

#include "support/runtime/chronoaccelerable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace nettest {

struct Etape {
    QByteArray reponse;       // empty: no reply at all
    bool accelerer = false;   // speed the clock up once this step is reached
    bool enMorceaux = false;  // send the reply in two pieces, the second a little later
};

class ServeurScripte : public QObject {
public:
    // Steps: "accueil" (on connection), "HELO", "MAIL", "RCPT", "DATA", "." (end of data), "QUIT".
    QMap<QString, Etape> script{
        {"accueil", {"220 fake ready\r\n"}}, {"HELO", {"250 hello\r\n"}}, {"MAIL", {"250 sender ok\r\n"}},
        {"RCPT", {"250 recipient ok\r\n"}}, {"DATA", {"354 go ahead\r\n"}}, {".", {"250 queued\r\n"}},
        {"QUIT", {"221 bye\r\n"}}};
    QStringList commandes;    // each command line, without its line end, and "." for the data's end
    QByteArray donnees;       // the data phase, up to its final "."
    bool clientParti = false; // the client closed the connection

    explicit ServeurScripte(ChronoAccelerable& chrono) : chrono_(chrono)
    {
        serveur_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serveur_, &QTcpServer::newConnection, this, [this] { accueillir(); });
    }
    quint16 port() const { return serveur_.serverPort(); }

private:
    void accueillir()
    {
        client_ = serveur_.nextPendingConnection();
        QObject::connect(client_, &QTcpSocket::readyRead, this, [this] { lire(); });
        QObject::connect(client_, &QTcpSocket::disconnected, this, [this] { clientParti = true; });
        repondre(QStringLiteral("accueil"));
    }

    void lire()
    {
        tampon_ += client_->readAll();
        for (;;) {
            if (enDonnees_) {
                const qsizetype fin = tampon_.indexOf("\r\n.\r\n");
                if (fin < 0)
                    return;
                donnees += tampon_.left(fin + 2);
                tampon_.remove(0, fin + 5);
                enDonnees_ = false;
                commandes << QStringLiteral(".");
                repondre(QStringLiteral("."));
                continue;
            }
            const qsizetype fin = tampon_.indexOf("\r\n");
            if (fin < 0)
                return;
            const QString ligne = QString::fromLatin1(tampon_.left(fin));
            tampon_.remove(0, fin + 2);
            commandes << ligne;
            const QString verbe = ligne.section(u' ', 0, 0).toUpper();
            if (verbe == QStringLiteral("DATA"))
                enDonnees_ = true;
            repondre(verbe);
        }
    }

    void repondre(const QString& etape)
    {
        const Etape e = script.value(etape);
        if (e.enMorceaux && e.reponse.size() > 2) {
            const qsizetype moitie = e.reponse.size() / 2;
            client_->write(e.reponse.left(moitie));
            client_->flush();
            QPointer<QTcpSocket> client = client_;
            QTimer::singleShot(50, this, [client, reste = e.reponse.mid(moitie)] {
                if (client)
                    client->write(reste);
            });
        } else if (!e.reponse.isEmpty()) {
            client_->write(e.reponse);
        }
        if (e.accelerer)
            chrono_.accelerer();
    }

    ChronoAccelerable& chrono_;
    QTcpServer serveur_;
    QTcpSocket* client_ = nullptr; // owned by serveur_
    QByteArray tampon_;
    bool enDonnees_ = false;
};

} // namespace nettest
