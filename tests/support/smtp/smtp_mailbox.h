// Reading what the smtp fixture's server received: its facts file and the session folders it
// keeps (scripts/fixtures/smtp_server.py describes their files).
#pragma once

#include "support/chemins.h"
#include "support/serveurabsent.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace wstest {

struct SmtpFacts {
    QString host;
    int port = 0;
    QString mailDir;
    qint64 pid = 0;

    // The facts of a running server; port 0 when the file is missing.
    static SmtpFacts read(const QString& envFile)
    {
        SmtpFacts facts;
        QFile f(envFile);
        if (!f.open(QIODevice::ReadOnly))
            return facts;
        QMap<QString, QString> values;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        facts.host = values.value("SMTP_HOST");
        facts.port = values.value("SMTP_PORT").toInt();
        facts.mailDir = values.value("SMTP_MAIL_DIR");
        facts.pid = values.value("SMTP_PID").toLongLong();
        return facts;
    }

    // The facts of the "smtp" fixture's server.
    static SmtpFacts fromFixture() { return read(test::chemin("VORA_SMTP_ENV")); }

    // Why the fixture's server cannot serve this process; empty when it can.
    std::string absence() const { return test::absenceServeur("smtp", test::chemin("VORA_SMTP_ENV"), host, port); }

    // The folder of the latest session that came from `clientPort`; empty when there is none.
    QString sessionFolder(int clientPort) const
    {
        const QStringList found = QDir(mailDir).entryList({QStringLiteral("*-%1").arg(clientPort)},
                                                          QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return found.isEmpty() ? QString() : mailDir + "/" + found.last();
    }
};

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace wstest
