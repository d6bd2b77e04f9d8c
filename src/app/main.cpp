// The test program: starts the library and ends.
#include "core/fichiers.h"
#include "core/initialisation.h"
#include "runtime/app.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dossier = vora::LIB_AjouterBarre(rt::App().path());
    vora::LIB_Initialise(QString(), dossier + QStringLiteral("Vuzuze50"), dossier + QStringLiteral("vuzuze50"),
                         QString(), 1, 1, QString());
    return 0;
}
