// VOREXSQL.EXE, the product line's transfer program for large tables. The upkeep form starts it
// with one argument, "frmLIBGestionBD:<work file>;<error file>;". The work file (Windows-1252,
// lines ended by CR LF) names the embedded engine's database folder on its "CHEMINBD:" line and
// the statements to run, in order, on its "REQUETE:" lines: the copy into RECTABLE, then
// RECTABLE's index statements. The program opens the database through the data layer, runs
// the statements, and deletes the work file when it has finished, which is what the form waits
// for. When it fails (unreadable work file, database not opened, a failing statement, a fatal
// error of the library) it first writes the error file: the failing step and the messages the
// library showed. An index statement on a table that has indexes already (the WITH INDEX clause
// of its CREATE made them all) is left out.
//
// Test hook: VOREXSQL_ARRET=1 ends the program at once once the database is open, before any
// statement, as if it had been killed; VOREXSQL_PAUSE=<ms> waits that long before the statements.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/structure.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>

using namespace vora;

namespace {

const QString kPrefixeArgument = QStringLiteral("frmLIBGestionBD:");

struct Travail {
    QString cheminBD;
    QStringList requetes;
};

bool lireTravail(const QString& chemin, Travail& t)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QString& ligne : winapi::fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"))) {
        if (ligne.startsWith(QStringLiteral("CHEMINBD:")))
            t.cheminBD = ligne.mid(9);
        else if (ligne.startsWith(QStringLiteral("REQUETE:")))
            t.requetes << ligne.mid(8);
    }
    return !t.cheminBD.isEmpty() && !t.requetes.isEmpty();
}

// The table of an index statement ("CREATE [UNIQUE] INDEX name ON table (...)"), else empty.
QString tableDIndex(const QString& sql)
{
    static const QRegularExpression index(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+\S+\s+ON\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = index.match(sql);
    return m.hasMatch() ? m.captured(2) : QString();
}

// Runs the work; the failure's text, empty on success.
QString transferer(const Travail& t)
{
    QString nom = QStringLiteral("VOREXSQL"), usager, motDePasse, emplacement = t.cheminBD, chemin = t.cheminBD, code,
            cheminLogiciel;
    const int16_t ouvert =
        LIB_OuvrirBD(nom, usager, motDePasse, emplacement, chemin, false, false, false, false, code, cheminLogiciel);
    if (ouvert != 0)
        return QStringLiteral("LIB_OuvrirBD : ") + QString::number(ouvert);
    if (qEnvironmentVariableIntValue("VOREXSQL_ARRET") == 1)
        std::_Exit(3);
    if (const int pause = qEnvironmentVariableIntValue("VOREXSQL_PAUSE"); pause > 0)
        QThread::msleep(static_cast<unsigned long>(pause));
    QString echec;
    for (const QString& sql : t.requetes) {
        const QString table = tableDIndex(sql);
        if (!table.isEmpty() && !LIB_NomsIndex(table).isEmpty())
            continue;
        const int16_t statut = LIB_ExecSQL(sql, false, false, false);
        if (statut != 0) {
            echec = QStringLiteral("Statut = ") + QString::number(statut) + QStringLiteral(" : ") + sql;
            break;
        }
    }
    LIB_FermerBD(nom);
    return echec;
}

void ecrireErreur(const QString& chemin, const QString& echec, const QStringList& messages)
{
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(winapi::toWindows1252((QStringList{echec} + messages).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString argument = QCoreApplication::arguments().value(1);
    if (!argument.startsWith(kPrefixeArgument))
        return 1;
    const QStringList fichiers = argument.mid(kPrefixeArgument.size()).split(u';');
    const QString travail = winapi::toUnixSeparators(fichiers.value(0));
    const QString erreur = winapi::toUnixSeparators(fichiers.value(1));
    if (travail.isEmpty() || erreur.isEmpty())
        return 1;

    // Nobody sees this program: its messages go to the error file, and a fatal end of the
    // library becomes a failure of the transfer.
    QStringList messages;
    rt::setMsgBoxHandler([&messages](const rt::MsgBoxCall& b) {
        messages << b.title + QStringLiteral(" : ") + b.prompt.simplified();
        return rt::defaultAnswer(b.buttons);
    });
    rt::setEndHook([](int code) { throw rt::ProgramEnded{code}; });
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.CodeProjet = QStringLiteral("VOREXS");
    c.LangueUsager = QStringLiteral("FRA");

    Travail t;
    QString echec;
    if (!lireTravail(travail, t)) {
        echec = QStringLiteral("Fichier de travail illisible : ") + travail;
    } else {
        try {
            echec = transferer(t);
        } catch (const rt::ProgramEnded&) {
            echec = QStringLiteral("Fin du programme");
        }
    }
    if (!echec.isEmpty())
        ecrireErreur(erreur, echec, messages);
    QFile::remove(travail);
    return echec.isEmpty() ? 0 : 2;
}
