// A scripted FTP server on 127.0.0.1 for what a real server never does: greet and then fall
// silent, stop sending in the middle of a file, send a listing that never ends. It runs in
// a thread of its own, so that it keeps its script while the client's call waits.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace inettest {

class ScriptedFtpServer {
public:
    enum class Script {
        Silent,       // accepts and never says a word
        MuteAfterLogin, // logs in, then answers nothing
        StallingFile, // RETR sends `stallAfter` bytes of the file, then nothing
        EndlessList,  // LIST sends lines for ever
    };

    explicit ScriptedFtpServer(Script script, qsizetype stallAfter = 100'000)
        : script_(script), stallAfter_(stallAfter)
    {
        control_ = listenOn(0);
        port_ = portOf(control_);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedFtpServer()
    {
        stop_ = true;
        thread_.join();
        for (int fd : {control_, passive_})
            if (fd >= 0)
                ::close(fd);
    }
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    uint16_t port() const { return port_; }
    static constexpr qsizetype fileSize = 10'000'000;

private:
    static int listenOn(uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        return fd;
    }
    static uint16_t portOf(int fd)
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    // Waits for `fd` to be readable (or writable) until told to stop.
    bool ready(int fd, short events) const
    {
        while (!stop_) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void idle() const
    {
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int accept(int fd) const { return ready(fd, POLLIN) ? ::accept(fd, nullptr, nullptr) : -1; }
    void say(int fd, const QByteArray& line) const { (void)::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL); }
    // Sends everything unless told to stop; false when the client went away.
    bool sendAll(int fd, const QByteArray& bytes) const
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (!ready(fd, POLLOUT))
                return false;
            const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }

    void serve()
    {
        const int client = accept(control_);
        if (client < 0)
            return;
        if (script_ != Script::Silent)
            session(client);
        idle();   // silent to the end
        ::close(client);
    }

    void session(int client)
    {
        say(client, "220 scripted\r\n");
        QByteArray pending;
        while (!stop_) {
            if (!ready(client, POLLIN))
                return;
            char buffer[1024];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, n);
            qsizetype end;
            while ((end = pending.indexOf("\r\n")) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 2);
                const QByteArray verb = line.split(' ').first().toUpper();
                if (qEnvironmentVariableIsSet("VORA_SCRIPTED_FTP_TRACE"))
                    fprintf(stderr, "scripted ftp < %s\n", line.constData());
                if (!answer(client, verb))
                    return;
            }
        }
    }

    // False once the script has nothing more to say.
    bool answer(int client, const QByteArray& verb)
    {
        if (verb == "USER")
            say(client, "331 password please\r\n");
        else if (verb == "PASS")
            say(client, "230 logged in\r\n");
        else if (verb == "PWD")
            say(client, "257 \"/\"\r\n");
        else if (script_ == Script::MuteAfterLogin)
            return false;
        else if (verb == "EPSV") {
            if (passive_ >= 0)
                ::close(passive_);
            passive_ = listenOn(0);
            say(client, "229 Entering Extended Passive Mode (|||" + QByteArray::number(portOf(passive_)) + "|)\r\n");
        } else if (verb == "SIZE")
            say(client, "213 " + QByteArray::number(fileSize) + "\r\n");
        else if (verb == "LIST" && script_ == Script::StallingFile) {
            // One entry: the file that will stall.
            say(client, "150 here it comes\r\n");
            const int data = accept(passive_);
            sendAll(data, "-rw-r--r-- 1 u g " + QByteArray::number(fileSize) + " Jan 02 10:15 f.bin\r\n");
            ::close(data);
            say(client, "226 done\r\n");
        } else if (verb == "RETR" || verb == "LIST" || verb == "NLST") {
            say(client, "150 here it comes\r\n");
            const int data = accept(passive_);
            if (data < 0)
                return false;
            if (verb == "RETR")
                sendAll(data, QByteArray(stallAfter_, 'x'));
            else {
                QByteArray lines;
                for (int i = 0; i < 1000; ++i)
                    lines += "-rw-r--r-- 1 u g 10 Jan 02 10:15 endless-listing-entry.txt\r\n";
                while (sendAll(data, lines)) {}
            }
            idle();   // the rest never comes
            ::close(data);
            return false;
        } else
            say(client, "200 ok\r\n");
        return true;
    }

    const Script script_;
    const qsizetype stallAfter_;
    int control_ = -1;
    int passive_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace inettest
