// Why a fixture's server cannot serve this process's cases, and what such a case does. A program
// run directly, without ctest, has no fixture, or the fixture's facts outlived its server: its
// server cases skip with the reason. Under ctest, an entry that requires a fixture (its
// registration names it in VORA_FIXTURES_EXIGEES) fails instead: a fixture that died or a stale
// facts file must not pass as a run of skips.
#pragma once

#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace test {

// The fixtures that the CTest entry running this process requires; empty when run by hand.
inline std::string fixturesExigees()
{
    return qEnvironmentVariable("VORA_FIXTURES_EXIGEES").toStdString();
}

// The end of an absence's reason, after what is missing: what becomes of the case. `fixture` is
// the CTest name of the fixture whose server is missing, which the reason names even when the
// entry requires it only through another fixture (the test program's FTP fixture brings
// PostgreSQL and SMTP along).
inline std::string suiteAbsence(const std::string& fixture)
{
    const std::string exigees = fixturesExigees();
    if (exigees.empty())
        return " (ctest starts the " + fixture + " fixture): server case skipped";
    const QStringList directes = QString::fromStdString(exigees).split(u',');
    if (directes.contains(QString::fromStdString(fixture)))
        return ": this CTest entry requires the " + fixture + " fixture, so its server case fails";
    return ": the " + fixture + " fixture is missing under this CTest entry (it requires " + exigees
           + "), so its server case fails";
}

// True once `sonde` succeeds. A loaded machine may miss one probe: it is tried three times, a
// second apart, before the server is taken for absent.
inline bool repondApresEssais(const std::function<bool()>& sonde)
{
    for (int essai = 1;; ++essai) {
        if (sonde())
            return true;
        if (essai == 3)
            return false;
        QThread::msleep(1000);
    }
}

// Empty when the server of `fixture`, described by the facts file `faits` (host and port read
// from it), answers on its port. Asked of the server once a process.
inline std::string absenceServeur(const char* fixture, const QString& faits, const QString& hote, int port)
{
    static std::map<QString, std::string> connus;
    const auto connu = connus.find(faits);
    if (connu != connus.end())
        return connu->second;
    std::string absence;
    if (hote.isEmpty() || port == 0) {
        absence = std::string("no ") + fixture + " fixture facts at " + faits.toStdString() + suiteAbsence(fixture);
    } else if (!repondApresEssais([&] {
                   QTcpSocket sonde;
                   sonde.connectToHost(hote, quint16(port));
                   const bool connecte = sonde.waitForConnected(3000);
                   sonde.abort();
                   return connecte;
               })) {
        absence = "no server answers at " + hote.toStdString() + ':' + std::to_string(port) + suiteAbsence(fixture);
    }
    connus.emplace(faits, absence);
    return absence;
}

// When `absence` is not empty: skips the current case with it (run by hand) or fails it (under a
// CTest entry that requires a fixture), and answers true. The case's own code goes no further
// only when the caller returns at once; from a fixture's constructor or SetUp gtest then runs
// nothing more of the case.
[[nodiscard]] inline bool arreterSansServeur(const std::string& absence)
{
    if (absence.empty())
        return false;
    if (fixturesExigees().empty())
        [&] { GTEST_SKIP() << absence; }();
    else
        [&] { FAIL() << absence; }();
    return true;
}

} // namespace test
