// Why a fixture's server cannot serve this process's cases: a program run directly, without
// ctest, has no fixture, or the fixture's facts outlived its server. Its cases then skip with
// the reason instead of failing.
#pragma once

#include <QString>
#include <QTcpSocket>
#include <map>
#include <string>

namespace test {

// Empty when the server of `fixture`, described by the facts file `faits` (host and port read
// from it), answers on its port. Asked of the server once a process.
inline std::string absenceServeur(const char* fixture, const QString& faits, const QString& hote, int port)
{
    static std::map<QString, std::string> connus;
    const auto connu = connus.find(faits);
    if (connu != connus.end())
        return connu->second;
    const std::string conseil = std::string(" (ctest starts the ") + fixture + " fixture): server case skipped";
    std::string absence;
    if (hote.isEmpty() || port == 0) {
        absence = std::string("no ") + fixture + " fixture facts at " + faits.toStdString() + conseil;
    } else {
        QTcpSocket sonde;
        sonde.connectToHost(hote, quint16(port));
        if (!sonde.waitForConnected(3000))
            absence = "no server answers at " + hote.toStdString() + ':' + std::to_string(port) + conseil;
        sonde.abort();
    }
    connus.emplace(faits, absence);
    return absence;
}

} // namespace test
