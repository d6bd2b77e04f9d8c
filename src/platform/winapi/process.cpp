// Process state through kill(2) and /proc.
#include "winapi/process.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <csignal>

namespace winapi {

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // A zombie has ended: its state follows the command name's closing parenthesis.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray texte = stat.readAll();
    const qsizetype fin = texte.lastIndexOf(')');
    return fin < 0 || fin + 2 >= texte.size() || (texte[fin + 2] != 'Z' && texte[fin + 2] != 'X');
}

bool terminateProcess(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace winapi
