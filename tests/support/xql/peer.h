#pragma once
// Another program on the same database folder: a forked process that logs in by itself and
// runs the commands it is sent, one per line, answering each with its status.
//   open <sql>      compile a query on the peer's cursor
//   fetch <option>  fetch on it
//   xupdate         write the last fetched record back through xUpdate
//   free            free the cursor
//   run <sql>       compile (and so run) a statement on a cursor of its own
//   logout          log out; login logs in again
//   hold <table>    hold the table (XQLHoldTable); release <table> lets it go
//   mark <n> <table>  mark the held table (0 settled, 1 writes, 2 reads too: XQLMarkTable)
// call sends a command and waits for its answer; send and reply do the two apart. A peer given
// a user runs as that user (which needs root): a command then answers -1000 when it could not
// become that user.
#include "xql/xql.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xqltest {

class Peer {
public:
    explicit Peer(const QString& folder, const passwd* as = nullptr)
    {
        const uid_t uid = as ? as->pw_uid : 0;
        const gid_t gid = as ? as->pw_gid : 0;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            if (as && (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0))
                _exit(10);
            serve(folder, toChild[0], fromChild[1]);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        out_ = toChild[1];
        in_ = fromChild[0];
    }
    ~Peer()
    {
        if (pid_ > 0) {
            kill9();
        }
        if (out_ >= 0) close(out_);
        if (in_ >= 0) close(in_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool started() const { return pid_ > 0; }

    int call(const QString& command) { return send(command) ? reply() : -1000; }

    // A command sent without waiting for its answer (a hold that waits for this program),
    // and the answer read later.
    bool send(const QString& command)
    {
        const QByteArray line = command.toUtf8() + '\n';
        return write(out_, line.constData(), line.size()) == line.size();
    }
    int reply()
    {
        QByteArray reply;
        char c = 0;
        while (read(in_, &c, 1) == 1 && c != '\n')
            reply += c;
        return reply.isEmpty() ? -1000 : reply.toInt();
    }

    void kill9()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    static QByteArray readLine(int fd, bool& ok)
    {
        QByteArray line;
        char c = 0;
        while ((ok = read(fd, &c, 1) == 1) && c != '\n')
            line += c;
        return line;
    }

    static void serve(const QString& folder, int in, int out)
    {
        int16_t login = xql::XQLLogin("", "", folder, folder, "", 0);
        int16_t cursor = -1;
        QByteArray last;
        for (;;) {
            bool ok = false;
            const QString line = QString::fromUtf8(readLine(in, ok));
            if (!ok)
                return;
            const QString verb = line.section(' ', 0, 0);
            const QString arg = line.section(' ', 1);
            if (verb == "login")
                login = xql::XQLLogin("", "", folder, folder, "", 0);
            int16_t st = login;
            if (login != 0 || verb == "login") {
                // every command answers the failed login's status
            } else if (verb == "open") {
                if (cursor < 0)
                    xql::XQLCursor(cursor);
                int32_t len = static_cast<int32_t>(arg.size()) + 1;
                st = xql::XQLCompile(cursor, len, arg);
            } else if (verb == "fetch") {
                QByteArray buf(25002, '\0');
                int32_t len = static_cast<int32_t>(buf.size()), count = 1;
                st = xql::XQLFetch(cursor, static_cast<int16_t>(arg.toInt()), len, buf, count, 0, 0);
                if (st == 0 && arg.toInt() != 7)
                    last = buf.left(2 + qFromLittleEndian<quint16>(buf.constData()));
            } else if (verb == "xupdate") {
                int32_t one = 1, one2 = 1;
                st = xql::xUpdate(cursor, one, QString(), one2, last);
            } else if (verb == "free") {
                st = xql::XQLFree(cursor);
                cursor = -1;
            } else if (verb == "run") {
                int16_t c = -1;
                xql::XQLCursor(c);
                int32_t len = static_cast<int32_t>(arg.size()) + 1;
                st = xql::XQLCompile(c, len, arg);
                xql::XQLFree(c);
            } else if (verb == "hold" || verb == "release") {
                st = xql::XQLHoldTable(arg, verb == "hold");
            } else if (verb == "mark") {
                st = xql::XQLMarkTable(arg.section(' ', 1), static_cast<xql::HoldMark>(arg.section(' ', 0, 0).toInt()));
            } else if (verb == "logout") {
                st = xql::XQLLogout();
                cursor = -1;
            }
            const QByteArray reply = QByteArray::number(st) + '\n';
            if (write(out, reply.constData(), reply.size()) != reply.size())
                return;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, in_ = -1;
};

} // namespace xqltest
