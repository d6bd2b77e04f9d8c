// A started program's state by its number: running, then ended once terminated, even before its
// parent has reaped it; a number that names no process is not running.
#include "winapi/process.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Processus, RunsUntilTerminated)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::sleep(30);
        ::_exit(0);
    }
    EXPECT_TRUE(winapi::processRunning(pid));
    EXPECT_TRUE(winapi::terminateProcess(pid));
    // Not reaped yet: a zombie has ended.
    QElapsedTimer t;
    t.start();
    while (winapi::processRunning(pid) && t.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_FALSE(winapi::processRunning(pid));
    int etat = 0;
    EXPECT_EQ(::waitpid(pid, &etat, 0), pid);
    EXPECT_FALSE(winapi::processRunning(pid));
}

TEST(Processus, NoProcessIsNotRunning)
{
    EXPECT_FALSE(winapi::processRunning(0));
    EXPECT_FALSE(winapi::processRunning(-5));
    EXPECT_FALSE(winapi::terminateProcess(0));
}
