// scripts/run and scripts/test build alike: the compiler cache serves a unit only to the same
// compile line, so the options they configure the build with, CI or not, must be the same but
// for the targets each one builds.
#include "support/chemins.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The commands run from a copy of the scripts, with a cmake that writes down how it was called
// and stops the command there, and a package query that finds every package installed.
class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const QString sources = test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/scripts/");
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("clone/scripts")) && QDir().mkpath(dir_.filePath("bin")));
        for (const char* name : {"lib.sh", "run", "test", "packages.txt"})
            ASSERT_TRUE(QFile::copy(sources + QLatin1String(name), dir_.filePath("clone/scripts/") + QLatin1String(name))) << name;
        stub("cmake", "printf '%s\\n' \"$@\" > \"$VORA_CMAKE_CALL\"\nexit 1\n");
        stub("dpkg-query", "for p; do case $p in -*) ;; *) printf 'ii  %s\\n' \"$p\" ;; esac; done\n");
    }
    void stub(const char* name, const QByteArray& body)
    {
        QFile f(dir_.filePath("bin/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The -D options a command configured the build with, but for the targets it chooses.
    QStringList configured(const QString& command, bool ci)
    {
        const QString call = dir_.filePath("call");
        QFile::remove(call);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir_.filePath("bin") + u':' + env.value("PATH"));
        env.insert("VORA_CMAKE_CALL", call);
        env.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
        env.remove("VORA_BUILD_TYPE");
        env.remove("CCACHE_DIR");
        if (ci)
            env.insert("CI", "true");
        else
            env.remove("CI");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start("bash", {dir_.filePath("clone/scripts/") + command});
        EXPECT_TRUE(p.waitForFinished(120000));
        QFile f(call);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("(cmake not called)")};
        QStringList options;
        for (const QString& a : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (a.startsWith(QLatin1String("-D")) && !a.startsWith(QLatin1String("-DVORA_BUILD_")))
                options << a;
        options.sort();
        return options;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(Commands, ConfigureTheSameCompileLines)
{
    const QStringList run = configured("run", false);
    EXPECT_TRUE(run.contains(QStringLiteral("-DVORA_WERROR=ON"))) << run.join(u' ').toStdString();
    for (const bool ci : {false, true}) {
        SCOPED_TRACE(ci ? "CI" : "not CI");
        EXPECT_EQ(configured("test", ci), run);
        EXPECT_EQ(configured("run", ci), run);
    }
}
