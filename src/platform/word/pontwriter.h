// The Writer bridge: our Python process (pontwriter.py, run by the system's python3, which
// holds LibreOffice's UNO module) that starts its own Writer and answers one JSON line per
// request. Writer's profile goes in a "vora-writer-XXXXXX" folder of the temporary folder that
// the bridge's object makes and removes when the bridge ends, however it ends. A program killed
// leaves it: the bridge's watcher seals it once the program, the bridge and Writer are all gone,
// and the next start of a bridge removes it, unless something was put in it or changed since
// (winapi/workfolder.h). A start goes
// on as long as it progresses (Writer's processes use the processor, its profile grows): on a
// busy machine a first start takes minutes. A start that makes no progress for
// kDelaiSansProgres, or a command that does not answer in time, ends the bridge, so that no
// call can hang the program. While it waits for an answer the program's events
// run (timers, painting; the user's input waits its turn), so the windows stay alive through
// a Writer start of several seconds or a macro that never returns; a request made from such
// an event while another one waits is refused at once.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

#include "winapi/workfolder.h"
#include "word/word.h"

namespace busy {
class Wait;
}

namespace word {

class PontWriter {
public:
    struct Reponse {
        bool ok = false;
        QJsonValue valeur;
        QString raison; // Writer's or the bridge's reason when not ok
    };

    using Commande = CommandePont;

    // `visible`: Writer shows its windows; else it runs headless. `interpreteur`: the Python
    // that runs the bridge (Debian's own by default, the one python3-uno installs into).
    explicit PontWriter(bool visible, QString interpreteur = interpreteurSysteme());
    // Another program speaking the bridge's protocol (tests stand one in for Writer).
    explicit PontWriter(Commande commande);
    ~PontWriter();
    PontWriter(const PontWriter&) = delete;
    PontWriter& operator=(const PontWriter&) = delete;

    // Starts the bridge and its Writer unless they run; false with the reason when they cannot.
    bool demarrer(QString& raison);
    bool actif() const { return process_.state() == QProcess::Running; }

    // One request {"cmd": commande, arguments...}; a bridge that is not running, or that
    // waits for another request's answer, answers not ok.
    Reponse appeler(const QString& commande, QJsonObject arguments = {});

    // Time limits of a start without progress, of a whole start however it progresses (a
    // guard against a Writer spinning in place), and of one command.
    static constexpr int kDelaiSansProgres = 90000;
    static constexpr int kDelaiDemarrage = 15 * 60000;
    static constexpr int kDelaiCommande = 30000;
    // Another time limit of a start without progress (tests).
    void setDelaiSansProgres(int delaiMs) { delaiSansProgres_ = delaiMs; }

    static QString interpreteurSysteme();
    // The bridge of pontwriter.py under `interpreteur`.
    static Commande commandeScript(bool visible, const QString& interpreteur = interpreteurSysteme());

private:
    // The answer to the last request; `delaiMs` is the time left without a line, set again
    // whenever the start progresses when `demarrage`.
    Reponse lireReponse(int delaiMs, bool demarrage = false);
    // What shows a start's progress: the processor time of Writer's processes (of the bridge
    // itself until Writer runs) and the state of its profile.
    QList<qint64> progres() const;
    // Until a line comes, the bridge ends or `delaiMs` passes, with the program's events running
    // under `attente`'s rules.
    void attendre(const busy::Wait& attente, int delaiMs);
    // Ends the bridge and its Writer: `poliment` lets an idle bridge close Writer first.
    void arreter(bool poliment = true);

    QProcess process_;
    Commande commande_;
    bool occupe_ = false;
    int delaiSansProgres_ = kDelaiSansProgres;
    std::unique_ptr<winapi::WorkFolder> dossier_;   // Writer's profile and work files
    winapi::Fd vie_;   // the pipe the bridge's watcher reads: ends with the program
};

} // namespace word
