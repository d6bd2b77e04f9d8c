// What /proc shows of a process: its state letter ('T' once stopped; 0 when it is gone). A
// signal is taken when the process next runs: a test that stops a process counts on it once
// this says so.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace test {

inline char processState(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end < 0 || end + 2 >= text.size() ? 0 : text[end + 2];
}

} // namespace test
