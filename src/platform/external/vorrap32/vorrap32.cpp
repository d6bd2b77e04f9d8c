// VORRAP32.EXE, the report program of the product line: started beside the program with one
// argument "<software>,<type>,<number>" followed by the caller's extra text, it writes the
// report asked for as a text file beside itself, named by the task the runner took
// (VORAUSR.INI, section VORAMENU, key Tache), and records the arguments it received in
// VORRAP32.ARG (one a line, UTF-8), so that the caller's side can be checked.
#include "winapi/codepage.h"
#include "winapi/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

bool ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir ici(QCoreApplication::applicationDirPath());
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!ecrire(ici.filePath(QStringLiteral("VORRAP32.ARG")), arguments.join(u'\n').toUtf8() + '\n'))
        return 2;
    if (arguments.size() != 1)
        return 1;

    // "<software>,<type>,<number><extra>": the extra text starts after the third item's digits.
    const QString& argument = arguments.first();
    const QStringList parties = argument.split(u',');
    if (parties.size() < 3)
        return 1;
    qsizetype fin = 0;
    const QString& troisieme = parties[2];
    while (fin < troisieme.size() && (troisieme[fin].isDigit() || (fin == 0 && troisieme[fin] == u'-')))
        ++fin;
    const QString logiciel = parties[0];
    const QString type = parties[1];
    const QString numero = troisieme.left(fin);
    const QString extra = argument.mid(parties[0].size() + parties[1].size() + 2 + fin);

    const QString tache =
        winapi::getPrivateProfileString(QStringLiteral("VORAMENU"), QStringLiteral("Tache"), QString(),
                                        QStringLiteral("VORAUSR.INI")).trimmed();
    const QString nom = QStringLiteral("RAP%1-%2-%3.TXT").arg(logiciel, type, numero);
    const QString rapport = QStringLiteral("Rapport %1,%2 (%3)\r\nTache : %4\r\nParametres : %5\r\n")
                                .arg(type, numero, logiciel, tache, extra);
    return ecrire(ici.filePath(nom), winapi::toWindows1252(rapport)) ? 0 : 2;
}
