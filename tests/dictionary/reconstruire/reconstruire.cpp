// A second program for the rebuild's recovery tests: it opens the database of its first argument
// and rebuilds the table of its second, with nothing else around, so that a test can end it at
// any of the rebuild's file calls. Its third argument is the application folder. It prints the
// rebuild's status and result text and ends with 0 when the rebuild succeeded.
#include "core/contexte.h"
#include "database/bases.h"
#include "dictionary/reconstruction.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"

#include <QApplication>
#include <QTemporaryDir>
#include <iostream>

using namespace vora;

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::ScriptedMsgBox boites;
    QTemporaryDir catalogues;
    test::chargerCatalogueLibrairieNumerote(catalogues.path());
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.LangueUsager = QStringLiteral("FRA");
    c.RepertoireApplication = QString::fromLocal8Bit(argv[3]);
    c.CheminBD = QString::fromLocal8Bit(argv[1]);

    QString nom = QStringLiteral("BASE"), usager, secret, emplacement = c.CheminBD, chemin = c.CheminBD, code, logiciel;
    const int16_t ouverture = LIB_OuvrirBD(nom, usager, secret, emplacement, chemin, false, false, false, false, code, logiciel);
    if (ouverture != 0) {
        std::cout << "ouverture " << ouverture << std::endl;
        return 3;
    }
    DefinitionModele definition;
    const OptionsModele options;
    const ContexteReconstruction contexte;
    Reconstruction reconstruction(definition, options, contexte);
    QString resultat;
    const int16_t statut = reconstruction.xReconstruireTable(QString::fromLocal8Bit(argv[2]), resultat);
    std::cout << statut << ' ' << resultat.toStdString() << std::endl;
    LIB_FermerBD(nom);
    return statut == 0 ? 0 : 1;
}
