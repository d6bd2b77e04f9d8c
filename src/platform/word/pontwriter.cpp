// The bridge's process and its line protocol.
#include "word/pontwriter.h"

#include "scriptpont.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>

#include <csignal>
#include <unistd.h>

namespace word {

// Debian's own interpreter, whatever PATH puts first.
QString PontWriter::interpreteurSysteme()
{
    const QString systeme = QStringLiteral("/usr/bin/python3");
    return QFileInfo(systeme).isExecutable() ? systeme : QStringLiteral("python3");
}

PontWriter::PontWriter(bool visible, QString interpreteur) : visible_(visible), interpreteur_(std::move(interpreteur))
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
    // -I: no user site nor PYTHON* variables between us and the system's modules.
    process_.start(interpreteur_, {QStringLiteral("-I"), QStringLiteral("-c"), QString::fromUtf8(kScriptPont),
                                    visible_ ? QStringLiteral("visible") : QStringLiteral("cache")});
    if (!process_.waitForStarted(kDelaiCommande)) {
        raison = QStringLiteral("python3 : ") + process_.errorString();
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
    if (!actif())
        return {false, {}, QStringLiteral("Writer n'est pas démarré")};
    arguments.insert(QStringLiteral("cmd"), commande);
    process_.write(QJsonDocument(arguments).toJson(QJsonDocument::Compact) + '\n');
    return lireReponse(kDelaiCommande);
}

PontWriter::Reponse PontWriter::lireReponse(int delaiMs)
{
    const QDeadlineTimer fin(delaiMs);
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(static_cast<int>(std::max<qint64>(fin.remainingTime(), 0)))) {
            const bool expire = fin.hasExpired();
            arreter();
            return {false, {}, expire ? QStringLiteral("Writer ne répond pas (délai dépassé)")
                                      : QStringLiteral("le pont Writer s'est arrêté")};
        }
    }
    const QJsonObject reponse = QJsonDocument::fromJson(process_.readLine()).object();
    if (reponse.isEmpty())
        return {false, {}, QStringLiteral("réponse illisible du pont Writer")};
    return {reponse.value(QStringLiteral("ok")).toBool(), reponse.value(QStringLiteral("valeur")),
            reponse.value(QStringLiteral("raison")).toString()};
}

void PontWriter::arreter()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    const qint64 groupe = process_.processId();
    // The bridge ends Writer when its input closes; what is left of the group goes after it.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(15000))
        process_.kill();
    process_.waitForFinished(5000);
    if (groupe > 0)
        ::kill(static_cast<pid_t>(-groupe), SIGKILL);
}

} // namespace word
