// VORRAP32.EXE, the report program of the product line: started beside the program with one
// argument "<software>,<type>,<number>" followed by the caller's extra text, it opens the
// database that the runner named in VORAUSR.INI (canalRapports.h) with the installation's
// default login, writes the report asked for into the print folder named there (its own
// folder when none is), as a text file and as a PDF printed through the print engine, and
// records beside itself the arguments it received (VORRAP32.ARG, one a line, UTF-8) and any
// message the library gave (VORRAP32.LOG): nobody answers a box.
//
// Exit codes: 0 written; 1 arguments not understood; 2 a file could not be written; 3 the
// database did not open; 4 no such report. A fatal error of the
// library ends the program through its own end.
#include "rapport.h"

#include "core/contexte.h"
#include "core/profils.h"
#include "database/bases.h"
#include "messages/canalRapports.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

bool ecrire(const QString& chemin, const QByteArray& octets, QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | mode) && f.write(octets) == octets.size();
}

int executer(const QDir& ici, const QStringList& arguments)
{
    vorrap::Demande demande;
    if (arguments.size() != 1 || !vorrap::lireDemande(arguments.first(), demande))
        return 1;

    vora::ContexteLibrairie& c = vora::ctx();
    c.RepertoireApplication = ici.path() + u'/';
    c.PrefixeProduit = demande.Logiciel;
    c.CodeProjet = QStringLiteral("VORRAP");
    QString tache;
    vora::LIB_LireProfile(QStringLiteral("VORAMENU"), QStringLiteral("Tache"), QString(), tache,
                          QStringLiteral("VORAUSR.INI"));
    const vora::CanalRapport canal = vora::xRAP_LireCanal();

    QString nom = canal.NomBD, usager, motDePasse, emplacement = canal.Emplacement, donnees = canal.CheminDonnees;
    QString code, chemin;
    if (nom.isEmpty()
        || vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, true, true, code, chemin) != 0)
        return 3;
    const QString texte = vora::xRAP_TexteRapport(demande, tache.trimmed());
    vora::LIB_FermerBD(nom);
    if (texte.isEmpty())
        return 4;
    const QString dossier = canal.RepertoireImpression.isEmpty() ? c.RepertoireApplication : canal.RepertoireImpression;
    if (!ecrire(dossier + vorrap::nomRapport(demande), winapi::toWindows1252(texte)))
        return 2;
    return vora::xRAP_ImprimerTexte(texte, c.NomOrganisme, dossier + vora::xRAP_NomPdfRapport(demande)) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir ici(QCoreApplication::applicationDirPath());
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!ecrire(ici.filePath(QStringLiteral("VORRAP32.ARG")), arguments.join(u'\n').toUtf8() + '\n'))
        return 2;
    const QString journal = ici.filePath(QStringLiteral("VORRAP32.LOG"));
    rt::setMsgBoxHandler([&journal](const rt::MsgBoxCall& m) {
        ecrire(journal, (m.title + QStringLiteral(" : ") + m.prompt + u'\n').toUtf8(), QIODevice::Append);
        return rt::defaultAnswer(m.buttons);
    });
    return executer(ici, arguments);
}
