// sonde PREFIX BASE: a program in a folder of its own, on the library installed in PREFIX, finds
// what the library reads and starts in the installation and runs it on the demo database BASE
// (a folder, or "folder;catalog;server"):
// - the library's catalogues, from its start (a missing catalogue ends the start);
// - the line's shared folder, RepertoireInstallation, the installation's;
// - the transfer program the upkeep form starts, and, on the embedded engine, runs it on a work
//   file as the form does;
// - the report program the report runner starts, which writes its report.
// Exit code 0 when all was found and ran; each failure is a line on the error output.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/initialisation.h"
#include "core/installation.h"
#include "database/bases.h"
#include "dictionary/frmLIBGestionBD.h"
#include "messages/rapports.h"
#include "runtime/app.h"
#include "runtime/msgbox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace {

int echecs = 0;

void verifier(bool vrai, const QString& quoi)
{
    std::fprintf(vrai ? stdout : stderr, "%s %s\n", vrai ? "ok" : "ÉCHEC", qUtf8Printable(quoi));
    echecs += vrai ? 0 : 1;
}

QString reel(const QString& chemin)
{
    return QFileInfo(chemin).canonicalFilePath();
}

// Waits for a file another program writes, until it ends with a line end; empty after two
// minutes (a report program that never came).
QByteArray attendreFichier(const QString& chemin)
{
    const QDeadlineTimer limite(120000);
    while (!limite.hasExpired()) {
        QFile f(chemin);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray octets = f.readAll();
            if (octets.endsWith('\n'))
                return octets;
        }
        QThread::msleep(50);
    }
    return {};
}

// The transfer program on a work file, as the upkeep form starts it: it runs the statement and
// removes the work file, and leaves no error file.
void transferer(const QString& programme, const QString& base)
{
    const QString travail = QDir::current().absoluteFilePath(QStringLiteral("VOREXSQL_TRA.SONDE"));
    const QString erreur = QDir::current().absoluteFilePath(QStringLiteral("VOREXSQL_ERR.SONDE"));
    QFile f(travail);
    verifier(f.open(QIODevice::WriteOnly), QStringLiteral("work file written"));
    f.write("CHEMINBD:" + QFile::encodeName(vora::LIB_AjouterBarre(base))
            + "\r\nREQUETE:UPDATE VORTAB01 SET MODULE = 'VOR' WHERE LANGUE = 'FRA' AND NOMTABLE = 'LANGUE'\r\n");
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programme, {QStringLiteral("frmLIBGestionBD:") + travail + u';' + erreur + u';'});
    verifier(p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             QStringLiteral("the transfer program ran"));
    verifier(!QFile::exists(travail) && !QFile::exists(erreur), QStringLiteral("the transfer program did its work"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: sonde PREFIX BASE\n");
        return 2;
    }
    const QString installation = reel(arguments[1] + QStringLiteral("/lib/vora")) + u'/';
    const QString base = arguments[2];
    const bool serveur = base.contains(u';');
    rt::setMsgBoxHandler([](const rt::MsgBoxCall& m) {
        verifier(false, QStringLiteral("no box: ") + m.title + QStringLiteral(" : ") + m.prompt);
        return rt::defaultAnswer(m.buttons);
    });

    vora::ContexteLibrairie& c = vora::ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    const QString dossier = vora::LIB_AjouterBarre(rt::App().path());
    verifier(!QFile::exists(dossier + QStringLiteral("Vuzuze50.FRA")), QStringLiteral("no catalogue beside the program"));
    vora::LIB_Initialise(QString(), dossier + QStringLiteral("Vuzuze50"), dossier + QStringLiteral("Vuzuze50"), QString(),
                         1, 1, QString());
    verifier(c.NbTextesLibrairie > 0 && !vora::EntLib(1).trimmed().isEmpty(),
             QStringLiteral("the installation's catalogue read: ") + vora::EntLib(1).trimmed());
    verifier(vora::xLIB_RepertoireInstalle() == installation, QStringLiteral("installation ") + vora::xLIB_RepertoireInstalle());
    verifier(c.RepertoireInstallation == installation, QStringLiteral("RepertoireInstallation ") + c.RepertoireInstallation);

    QString nom = QStringLiteral("VOR"), usager, motDePasse, emplacement = base, donnees = base, code, chemin;
    if (vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, true, false, code, chemin) != 0) {
        verifier(false, QStringLiteral("database ") + base + QStringLiteral(" opened"));
        return 1;
    }

    vora::frmLIBGestionBD& upkeep = vora::frmLIBGestionBD::instance();
    if (upkeep.LoadForm(false)) {
        const QString transfert = upkeep.CheminTransfertExterne();
        verifier(reel(transfert) == installation + QStringLiteral("VOREXSQL.EXE"),
                 QStringLiteral("the upkeep's transfer program: ") + transfert);
        upkeep.UnloadForm();
        if (!serveur)
            transferer(transfert, base);
    } else {
        verifier(false, QStringLiteral("the upkeep form loaded"));
    }

    // The report the demo gives the report program (VORRAP20), for its user 0001.
    const QString impression = QDir::current().absoluteFilePath(QStringLiteral("impression")) + u'/';
    const QString trace = QDir::current().absoluteFilePath(QStringLiteral("trace")) + u'/';
    QDir().mkpath(impression);
    QDir().mkpath(trace);
    qputenv("VORA_TRACE_RAPPORTS", QFile::encodeName(trace));
    c.RepertoireImpression = impression;
    c.CodeUsager = QStringLiteral("0001");
    c.NoStation = QStringLiteral("7");
    int16_t type = 4;
    QString parametres;
    vora::RAP_ExecuterRapport(nullptr, type, 13, parametres, true);
    verifier(attendreFichier(trace + QStringLiteral("VORRAP32.ARG")) == "VOR,4,13\n",
             QStringLiteral("the installation's report program started"));
    verifier(attendreFichier(trace + QStringLiteral("VORRAP32.LOG")).contains("PDF"),
             QStringLiteral("the report program wrote its report"));
    const QStringList rapports = QDir(impression).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")});
    verifier(!rapports.isEmpty(), QStringLiteral("report PDF ") + rapports.join(u' '));

    nom = QStringLiteral("VOR");
    vora::LIB_FermerBD(nom);
    std::fprintf(echecs ? stderr : stdout, "%d failure(s)\n", echecs);
    return echecs == 0 ? 0 : 1;
}
