// The bridge's process and its line protocol.
#include "word/pontwriter.h"

#include "scriptpont.h"

#include "busy/busy.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

#include <csignal>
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
    // The bridge leads a process group that its Writer joins: ending the group ends them all,
    // even when the bridge is stuck in a call.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
}

PontWriter::~PontWriter()
{
    arreter();
}

bool PontWriter::demarrer(QString& raison)
{
    if (actif())
        return true;
    process_.start(commande_.programme, commande_.arguments);
    if (!process_.waitForStarted(kDelaiCommande)) {
        raison = QFileInfo(commande_.programme).fileName() + QStringLiteral(" : ") + process_.errorString();
        return false;
    }
    const Reponse pret = lireReponse(kDelaiDemarrage);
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

PontWriter::Reponse PontWriter::lireReponse(int delaiMs)
{
    const Drapeau occupe(occupe_);
    const QDeadlineTimer fin(delaiMs);
    while (!process_.canReadLine()) {
        if (fin.hasExpired() || process_.state() != QProcess::Running) {
            const bool expire = process_.state() == QProcess::Running;
            // A bridge that does not answer reads no more either: it is ended at once.
            arreter(!expire);
            return {false, {}, expire ? QStringLiteral("Writer ne répond pas (délai dépassé)")
                                      : QStringLiteral("le pont Writer s'est arrêté")};
        }
        attendre(static_cast<int>(std::max<qint64>(fin.remainingTime(), 0)));
    }
    const QJsonObject reponse = QJsonDocument::fromJson(process_.readLine()).object();
    if (reponse.isEmpty())
        return {false, {}, QStringLiteral("réponse illisible du pont Writer")};
    return {reponse.value(QStringLiteral("ok")).toBool(), reponse.value(QStringLiteral("valeur")),
            reponse.value(QStringLiteral("raison")).toString()};
}

void PontWriter::attendre(int delaiMs)
{
    // The user's clicks and keys made meanwhile are discarded: nothing the user does can
    // start another request in the middle of this one.
    const busy::Wait attente;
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

void PontWriter::arreter(bool poliment)
{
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
