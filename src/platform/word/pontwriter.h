// The Writer bridge: our Python process (pontwriter.py, run by the system's python3, which
// holds LibreOffice's UNO module) that starts its own Writer and answers one JSON line per
// request. Every exchange has a time limit; a bridge that does not answer in time is ended,
// so that no call can hang the program.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>

namespace word {

class PontWriter {
public:
    struct Reponse {
        bool ok = false;
        QJsonValue valeur;
        QString raison; // Writer's or the bridge's reason when not ok
    };

    // `visible`: Writer shows its windows; else it runs headless. `interpreteur`: the Python
    // that runs the bridge (Debian's own by default, the one python3-uno installs into).
    explicit PontWriter(bool visible, QString interpreteur = interpreteurSysteme());
    ~PontWriter();
    PontWriter(const PontWriter&) = delete;
    PontWriter& operator=(const PontWriter&) = delete;

    // Starts the bridge and its Writer unless they run; false with the reason when they cannot.
    bool demarrer(QString& raison);
    bool actif() const { return process_.state() == QProcess::Running; }

    // One request {"cmd": commande, arguments...}; a bridge that is not running answers not ok.
    Reponse appeler(const QString& commande, QJsonObject arguments = {});

    // Time limits of the start (a first Writer start builds its profile) and of one command.
    static constexpr int kDelaiDemarrage = 90000;
    static constexpr int kDelaiCommande = 30000;

    static QString interpreteurSysteme();

private:
    Reponse lireReponse(int delaiMs);
    void arreter();

    QProcess process_;
    bool visible_;
    QString interpreteur_;
};

} // namespace word
