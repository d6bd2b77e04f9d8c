// The test program's entry routine.
#include "testharness/entree.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/initialisation.h"
#include "core/masques.h"
#include "core/systeme.h"
#include "network/frmtestFTP.h"
#include "runtime/app.h"
#include "testharness/frmTestLib.h"

namespace vora {

void Main()
{
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.AideEnLigne = true;
    c.MenuSystemeNotes = true;
    c.CodeProjet = QStringLiteral("VORADM");

    const QString dossier = LIB_AjouterBarre(rt::App().path());
    LIB_Initialise(QString(), dossier + QStringLiteral("Vuzuze50"), dossier + QStringLiteral("vuzuze50"), QString(), 1,
                   1, QString());

    // The report libraries of the report menu are built beside the program: its folder is the
    // installation's until a button names another.
    if (c.RepertoireInstallation.isEmpty())
        c.RepertoireInstallation = c.RepertoireApplication;
    c.LangueUsager = QStringLiteral("FRA");
    c.CodeProjet = QStringLiteral("VORBAT");
    c.CodeUsager = QStringLiteral("0001");
    c.PrenomUsager = QStringLiteral("Jorel");
    c.NomUsager = QStringLiteral("Vasquin");

    LIB_AfficheIntro();
    LIB_Attendre(0.1f);
    LIB_EffaceIntro();

    LIB_Masque(QStringLiteral("MSKTST"), QStringLiteral("(@@@/@@@/@@@)"));

    // The main test window first; the FTP test window once it is closed.
    frmTestLib::instance().ShowForm();
    frmTestLib::liberer();

    frmtestFTP::instance().show(rt::vbModal);
    frmtestFTP::liberer();
    LIB_Fin();
}

} // namespace vora
