// The bridge's process and its line protocol.
#include "word/pontwriter.h"

#include "scriptpont.h"

#include "busy/busy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace word {

namespace {

// Sets a flag for the length of a scope.
class Drapeau {
public:
    explicit Drapeau(bool& drapeau) : drapeau_(drapeau) { drapeau_ = true; }
    ~Drapeau() { drapeau_ = false; }
    Drapeau(const Drapeau&) = delete;
    Drapeau& operator=(const Drapeau&) = delete;

private:
    bool& drapeau_;
};

const QString kOccupe = QStringLiteral("Writer est occupé par une autre demande");
// The bridge's work folders in the temporary folder (winapi::WorkFolder).
const QString kPrefixeDossier = QStringLiteral("vora-writer-");

} // namespace

// Debian's own interpreter, whatever PATH puts first.
QString PontWriter::interpreteurSysteme()
{
    const QString systeme = QStringLiteral("/usr/bin/python3");
    return QFileInfo(systeme).isExecutable() ? systeme : QStringLiteral("python3");
}

PontWriter::Commande PontWriter::commandeScript(bool visible, const QString& interpreteur)
{
    // -I: no user site nor PYTHON* variables between us and the system's modules.
    return {interpreteur, {QStringLiteral("-I"), QStringLiteral("-c"), QString::fromUtf8(kScriptPont),
                           visible ? QStringLiteral("visible") : QStringLiteral("cache")}};
}

PontWriter::PontWriter(bool visible, QString interpreteur) : PontWriter(commandeScript(visible, interpreteur)) {}

PontWriter::PontWriter(Commande commande) : commande_(std::move(commande))
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

PontWriter::~PontWriter()
{
    arreter();
}

bool PontWriter::demarrer(QString& raison)
{
    if (actif())
        return true;
    arreter();   // the folder of a bridge that ended
    // The folders of bridges whose program was killed go first: nothing else removes them.
    const QString temporaire = QDir::tempPath();
    winapi::removeDeadWorkFolders(temporaire, kPrefixeDossier);
    dossier_ = std::make_unique<winapi::WorkFolder>(temporaire, kPrefixeDossier);
    if (!dossier_->ok()) {
        raison = temporaire + QStringLiteral(" : ") + QString::fromLocal8Bit(std::strerror(errno));
        dossier_.reset();
        return false;
    }
    // A pipe whose only writer is this program: the bridge's watcher, which outlives Writer,
    // seals the folder when the pipe ends without a word, the program gone (pontwriter.py);
    // arreter() says a word first. Its reading end goes to the bridge only.
    int vie[2] = {-1, -1};
    if (::pipe2(vie, O_CLOEXEC) != 0) {
        raison = QStringLiteral("pipe : ") + QString::fromLocal8Bit(std::strerror(errno));
        dossier_.reset();
        return false;
    }
    const winapi::Fd lecture(vie[0]);
    vie_ = winapi::Fd(vie[1]);
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("VORA_WRITER_DOSSIER"), dossier_->path());
    environnement.insert(QStringLiteral("VORA_WRITER_VIE"), QString::number(lecture.get()));
    process_.setProcessEnvironment(environnement);
    // The bridge leads a process group that its Writer joins: ending the group ends them all,
    // even when the bridge is stuck in a call. It dies with the thread that starts it, this
    // program's (the bridge then ends its Writer: pontwriter.py); one whose program is already
    // gone does not start.
    const pid_t programme = ::getpid();
    const int bout = lecture.get();
    process_.setChildProcessModifier([programme, bout] {
        ::setpgid(0, 0);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != programme || ::fcntl(bout, F_SETFD, 0) != 0)
            ::_exit(127);
    });
    process_.start(commande_.programme, commande_.arguments);
    if (!process_.waitForStarted(kDelaiCommande)) {
        raison = QFileInfo(commande_.programme).fileName() + QStringLiteral(" : ") + process_.errorString();
        arreter();
        return false;
    }
    const Reponse pret = lireReponse(delaiSansProgres_, true);
    if (!pret.ok) {
        raison = pret.raison;
        arreter();
        return false;
    }
    return true;
}

PontWriter::Reponse PontWriter::appeler(const QString& commande, QJsonObject arguments)
{
    if (occupe_)
        return {false, {}, kOccupe};
    if (!actif())
        return {false, {}, QStringLiteral("Writer n'est pas démarré")};
    arguments.insert(QStringLiteral("cmd"), commande);
    process_.write(QJsonDocument(arguments).toJson(QJsonDocument::Compact) + '\n');
    return lireReponse(kDelaiCommande);
}

PontWriter::Reponse PontWriter::lireReponse(int delaiMs, bool demarrage)
{
    const Drapeau occupe(occupe_);
    // The user's clicks and keys made meanwhile are discarded: nothing the user does can
    // start another request in the middle of this one.
    const busy::Wait attente;
    QDeadlineTimer fin(delaiMs);
    const QDeadlineTimer garde(demarrage ? kDelaiDemarrage : delaiMs);
    QList<qint64> vu = demarrage ? progres() : QList<qint64>();
    while (!process_.canReadLine()) {
        if (demarrage) {
            if (QList<qint64> maintenant = progres(); maintenant != vu) {
                vu = std::move(maintenant);
                fin.setRemainingTime(delaiMs);
            }
        }
        if (fin.hasExpired() || garde.hasExpired() || process_.state() != QProcess::Running) {
            const bool expire = process_.state() == QProcess::Running;
            // A bridge that does not answer reads no more either: it is ended at once.
            arreter(!expire);
            return {false, {}, expire ? QStringLiteral("Writer ne répond pas (délai dépassé)")
                                      : QStringLiteral("le pont Writer s'est arrêté")};
        }
        // A start's progress is looked at every second.
        const qint64 reste = std::min(fin.remainingTime(), garde.remainingTime());
        attendre(attente, static_cast<int>(std::clamp<qint64>(reste, 0, demarrage ? 1000 : reste)));
    }
    const QJsonObject reponse = QJsonDocument::fromJson(process_.readLine()).object();
    if (reponse.isEmpty())
        return {false, {}, QStringLiteral("réponse illisible du pont Writer")};
    return {reponse.value(QStringLiteral("ok")).toBool(), reponse.value(QStringLiteral("valeur")),
            reponse.value(QStringLiteral("raison")).toString()};
}

void PontWriter::attendre(const busy::Wait& attente, int delaiMs)
{
    if (!attente.mayRunEvents()) {
        process_.waitForReadyRead(delaiMs);
        return;
    }
    QEventLoop boucle;
    QTimer delai;
    delai.setSingleShot(true);
    QObject::connect(&delai, &QTimer::timeout, &boucle, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &boucle, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::finished, &boucle, &QEventLoop::quit);
    delai.start(delaiMs);
    // Data may have come between the caller's look and the connections.
    if (process_.canReadLine() || process_.state() != QProcess::Running)
        return;
    attente.exec(boucle);
}

QList<qint64> PontWriter::progres() const
{
    QList<qint64> etat;
    // Processor time and page faults of the processes of the bridge's group: Writer's once it
    // runs (the bridge's own polls for Writer are no progress), the bridge's before.
    const qint64 groupe = process_.processId();
    qint64 pont = 0, writer = 0;
    bool writerLance = false;
    const QStringList processus = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processus) {
        bool nombre = false;
        const qint64 id = pid.toLongLong(&nombre);
        if (!nombre || groupe <= 0)
            continue;
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ... utime stime cutime cstime ...": the name may hold
        // anything, the fields after its last ')' are numbers.
        const QByteArray ligne = stat.readAll();
        const QList<QByteArray> champs = ligne.mid(ligne.lastIndexOf(')') + 2).split(' ');
        if (champs.size() < 15 || champs.at(2).toLongLong() != groupe)
            continue;
        // Page faults too: a start on a cold machine mostly waits for its libraries to be read.
        qint64 temps = 0;
        for (const int champ : {7, 9, 11, 12, 13, 14})   // minflt, majflt, utime, stime, cutime, cstime
            temps += champs.at(champ).toLongLong();
        // The bridge's watcher (pontwriter.py) neither works nor is Writer.
        if (ligne.contains("(vora-garde) "))
            continue;
        if (id == groupe) {
            pont = temps;
        } else {
            writer += temps;
            writerLance = true;
        }
    }
    etat << (writerLance ? writer : pont) << (writerLance ? 1 : 0);
    // The profile: its files, their sizes and their latest change.
    qint64 fichiers = 0, octets = 0, dernier = 0;
    if (dossier_) {
        for (QDirIterator it(dossier_->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QFileInfo f = it.nextFileInfo();
            ++fichiers;
            octets += f.size();
            dernier = std::max(dernier, f.lastModified().toMSecsSinceEpoch());
        }
    }
    etat << fichiers << octets << dernier;
    return etat;
}

void PontWriter::arreter(bool poliment)
{
    // Whatever way the bridge ends, the profile's folder goes after it, removed here: the
    // bridge's watcher is told so, and leaves it unsealed.
    if (vie_.ok()) {
        (void)!::write(vie_.get(), "f", 1);
        vie_.close();
    }
    const auto menage = qScopeGuard([this] { dossier_.reset(); });
    if (process_.state() == QProcess::NotRunning)
        return;
    const qint64 groupe = process_.processId();
    // An idle bridge ends Writer when its input closes; what is left of the group goes after it.
    if (poliment) {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(15000))
            process_.kill();
    }
    if (groupe > 0)
        ::kill(static_cast<pid_t>(-groupe), SIGKILL);
    process_.waitForFinished(5000);
}

} // namespace word
