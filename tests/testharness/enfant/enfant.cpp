// A second copy of the test program for the two-program tests of the main test form: it
// clicks the form's buttons as the test asks, one command a line on its standard input,
// each answered "ok <value>" on one line of its standard output.
//
//   cocher <0|1>                        the "Sql server" box of the lock tests
//   cliquer <button>                    clicks the button of frmTestLib ("ok fini" at its end)
//   ouvrir <location> <station> <task>  opens the database as that program (its task row is
//                                       taken) ("ok <status>")
//   fermer                              closes that database
// A message box shown during a click is announced as "boite <text>"; it stays open (holding
// whatever the test holds at that moment) until the next line of the standard input.
#include "core/contexte.h"
#include "database/bases.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "testharness/frmTestLib.h"

#include <QApplication>
#include <QTemporaryDir>
#include <iostream>
#include <string>

using namespace vora;

namespace {

QString executer(const QStringList& m)
{
    const QString verbe = m.value(0);
    if (verbe == u"cocher") {
        frmTestLib::instance().chkSqlServer->setValue(int16_t(m.value(1).toInt()));
        return QStringLiteral("coche");
    }
    if (verbe == u"cliquer") {
        auto* bouton = dynamic_cast<rt::CommandButton*>(frmTestLib::instance().control(m.value(1)));
        if (!bouton)
            return QStringLiteral("?");
        bouton->raiseClick();
        return QStringLiteral("fini");
    }
    if (verbe == u"ouvrir") {
        ctx().NoStation = m.value(2);
        ctx().NoTache = m.value(3);
        QString nom = QStringLiteral("BASE"), usager, mdp, emplacement = m.value(1), chemin = m.value(1), code, cl;
        return QString::number(LIB_OuvrirBD(nom, usager, mdp, emplacement, chemin, false, false, true, false, code, cl));
    }
    if (verbe == u"fermer") {
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
        return QStringLiteral("ferme");
    }
    return QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::setMsgBoxHandler([](const rt::MsgBoxCall& b) -> int16_t {
        std::cout << "boite " << b.prompt.simplified().toStdString() << std::endl;
        std::string suite;
        std::getline(std::cin, suite);
        return rt::vbOK;
    });
    // The library catalogue of the tests: text k is "L<k>".
    QTemporaryDir catalogues;
    test::chargerCatalogueLibrairieNumerote(catalogues.path());
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.LangueUsager = QStringLiteral("FRA");
    c.CodeProjet = QStringLiteral("VORBAT");
    c.CodeUsager = QStringLiteral("0001");
    c.PrenomUsager = QStringLiteral("Jorel");
    c.NomUsager = QStringLiteral("Vasquin");
    c.JournalTransactions = true;
    if (argc > 1)
        c.RepertoireApplication = QString::fromLocal8Bit(argv[1]);
    std::cout << "pret" << std::endl;
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        const QString texte = QString::fromStdString(ligne).trimmed();
        if (texte.isEmpty())
            continue;
        const QString reponse = executer(texte.split(u' ', Qt::SkipEmptyParts));
        std::cout << "ok " << reponse.toStdString() << std::endl;
    }
    frmTestLib::liberer();
    return 0;
}
