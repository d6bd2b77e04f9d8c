// Another program for the tests of what two programs do to the same files: the test program
// forked, running one function and ending with its answer as its exit status; and the pipes
// through which the test and such programs tell each other where they stand.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// A pipe, both ends closed with it.
class Tube {
public:
    Tube()
    {
        int bouts[2];
        if (::pipe2(bouts, O_CLOEXEC) == 0) {
            lecture_ = bouts[0];
            ecriture_ = bouts[1];
        }
    }
    ~Tube()
    {
        fermerLecture();
        fermerEcriture();
    }
    Tube(const Tube&) = delete;
    Tube& operator=(const Tube&) = delete;

    bool ok() const { return lecture_ >= 0; }
    int lecture() const { return lecture_; }
    int ecriture() const { return ecriture_; }
    void fermerLecture() { fermer(lecture_); }
    void fermerEcriture() { fermer(ecriture_); }

    void envoyer(char c = 'g') const { (void)!::write(ecriture_, &c, 1); }
    // The next byte; 0 when every writing end is closed (its programs ended); -1 when nothing
    // came within `delaiMs`, a guard against a hang only.
    int attendre(int delaiMs = 120000) const
    {
        pollfd p{lecture_, POLLIN, 0};
        int n = 0;
        while ((n = ::poll(&p, 1, delaiMs)) < 0 && errno == EINTR) {
        }
        if (n <= 0)
            return -1;
        char c = 0;
        return ::read(lecture_, &c, 1) == 1 ? int(static_cast<unsigned char>(c)) : 0;
    }

private:
    static void fermer(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int lecture_ = -1;
    int ecriture_ = -1;
};

// The test program forked: the child runs `corps` and ends at once with its answer (nothing of
// the test runs in it after); killed when the object goes, if still running.
class Fourche {
public:
    explicit Fourche(const std::function<int()>& corps) : pid_(::fork())
    {
        if (pid_ == 0)
            ::_exit(corps());
    }
    ~Fourche() { tuer(); }
    Fourche(const Fourche&) = delete;
    Fourche& operator=(const Fourche&) = delete;

    bool ok() const { return pid_ > 0; }

    // Its exit status once it ended; 128 + the signal that ended it.
    int attendreFin()
    {
        if (pid_ <= 0)
            return fin_;
        int statut = 0;
        while (::waitpid(pid_, &statut, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        fin_ = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
        return fin_;
    }

    // Ends it as a crash would (SIGKILL), and waits for its end.
    void tuer()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        attendreFin();
    }

private:
    pid_t pid_;
    int fin_ = -1;
};

} // namespace test
