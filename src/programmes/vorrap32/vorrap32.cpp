// VORRAP32.EXE, the report program of the product line: started beside the program with one
// argument "<software>,<type>,<number>" followed by the caller's extra text, it opens the
// database that the runner named in VORAUSR.INI (canalRapports.h) with the installation's
// default login and writes the report asked for into the print folder named there (the print
// engine's own when none is), as a text file and as a PDF printed through the print engine,
// then tells its user where the PDF is, as a print job does. It writes nothing beside itself:
// it is installed where its user seldom may write. A report it cannot make, or a database the
// runner did not name, is the runner's failure message, shown to its user in the words of the
// library catalogue installed beside it (in the user's language, VORAUSR.INI).
//
// For the tests only, VORA_TRACE_RAPPORTS names a folder where it records the arguments it
// received (VORRAP32.ARG, one a line, UTF-8) and each message instead of showing it
// (VORRAP32.LOG), since nobody answers a box there.
//
// Exit codes: 0 written; 1 arguments not understood; 2 a file could not be written; 3 no
// database named, or it did not open; 4 no such report. A fatal error of the library (its
// catalogue missing among them) ends the program through its own end.
#include "rapport.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichierpdf.h"
#include "core/initialisation.h"
#include "core/profils.h"
#include "database/bases.h"
#include "messages/canalRapports.h"
#include "messages/rapports.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The library catalogue of the installation, beside the programs; the user's language.
void ouvrirCatalogue()
{
    vora::ContexteLibrairie& c = vora::ctx();
    vora::xLIB_LireLangue();
    c.CatalogueEnMemoire = true;
    c.BaseCatalogueLibrairie = c.RepertoireApplication + QStringLiteral("Vuzuze50");
    c.NbTextesLibrairie = vora::xLIB_OuvrirEntete(vora::FichierCatalogueLibrairie(), c.BaseCatalogueLibrairie,
                                                  c.LangueUsager, QStringLiteral("VOR"));
}

bool ecrire(const QString& chemin, const QByteArray& octets, QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | mode) && f.write(octets) == octets.size();
}

int executer(const QStringList& arguments)
{
    vorrap::Demande demande;
    if (arguments.size() != 1 || !vorrap::lireDemande(arguments.first(), demande))
        return 1;

    vora::ContexteLibrairie& c = vora::ctx();
    c.RepertoireApplication = QDir(QCoreApplication::applicationDirPath()).path() + u'/';
    c.PrefixeProduit = demande.Logiciel;
    c.CodeProjet = QStringLiteral("VORRAP");
    ouvrirCatalogue();
    QString tache;
    vora::LIB_LireProfile(QStringLiteral("VORAMENU"), QStringLiteral("Tache"), QString(), tache,
                          QStringLiteral("VORAUSR.INI"));
    const vora::CanalRapport canal = vora::xRAP_LireCanal();
    c.RepertoireImpression = canal.RepertoireImpression;

    QString nom = canal.NomBD, usager, motDePasse, emplacement = canal.Emplacement, donnees = canal.CheminDonnees;
    QString code, chemin;
    if (nom.isEmpty()) {
        vora::xRAP_MessageEchec(vora::EntLib(4905)); // no database named: started without the runner
        return 3;
    }
    // A database that does not open has said why.
    if (vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, true, true, code, chemin) != 0)
        return 3;
    const QString texte = vora::xRAP_TexteRapport(demande, tache.trimmed());
    vora::LIB_FermerBD(nom);
    if (texte.isEmpty()) {
        vora::xRAP_MessageEchec(vora::xRAP_RaisonIntrouvable(demande));
        return 4;
    }
    const QString dossier = vora::xRAP_DossierRapport();
    const QString fichierTexte = dossier + vorrap::nomRapport(demande);
    const QString pdf = dossier + vora::xRAP_NomPdfRapport(demande);
    const QString manque = !ecrire(fichierTexte, winapi::toWindows1252(texte))          ? fichierTexte
                           : !vora::xRAP_ImprimerTexte(texte, c.NomOrganisme, pdf) ? pdf
                                                                                    : QString();
    if (manque.isEmpty()) {
        vora::xLIB_AnnoncerFichierPdf(pdf);
        return 0;
    }
    vora::xRAP_MessageEchec(vora::xRAP_RaisonImpression(manque));
    return 2;
}

// The tests' record of what the program received and said (see the top).
void tracer(const QString& dossier, const QStringList& arguments)
{
    const QDir trace(dossier);
    ecrire(trace.filePath(QStringLiteral("VORRAP32.ARG")), arguments.join(u'\n').toUtf8() + '\n');
    rt::setMsgBoxHandler([journal = trace.filePath(QStringLiteral("VORRAP32.LOG"))](const rt::MsgBoxCall& m) {
        ecrire(journal, (m.title + QStringLiteral(" : ") + m.prompt + u'\n').toUtf8(), QIODevice::Append);
        return rt::defaultAnswer(m.buttons);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (const QString trace = qEnvironmentVariable("VORA_TRACE_RAPPORTS"); !trace.isEmpty())
        tracer(trace, arguments);
    return executer(arguments);
}
