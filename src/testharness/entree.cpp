// The test program's entry routine.
#include "testharness/entree.h"

#include "core/catalogue.h"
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

void DemarrerProgramme(const QString& dossier)
{
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.AideEnLigne = true;
    c.MenuSystemeNotes = true;
    c.CodeProjet = QStringLiteral("VORADM");

    LIB_Initialise(QString(), dossier + QStringLiteral("Vuzuze50"), dossier + QStringLiteral("vuzuze50"), QString(), 1,
                   1, QString());

    // The report libraries of the report menu are built beside the program: its folder is the
    // installation's until a button names another.
    if (c.RepertoireInstallation.isEmpty())
        c.RepertoireInstallation = c.RepertoireApplication;
    // The program speaks French whatever language its user chose (VORAUSR.INI's Langue, which
    // the start-up opened the catalogues in), so that no text is looked up in a language left
    // unloaded.
    xLIB_ChangerLangue(QStringLiteral("FRA"));
    c.CodeProjet = QStringLiteral("VORBAT");
    c.CodeUsager = QStringLiteral("0001");
    c.PrenomUsager = QStringLiteral("Jorel");
    c.NomUsager = QStringLiteral("Vasquin");

    // The buttons switch the product to the finance module, the dictionary's and the lock
    // tests' (QWA, KZD, JRV), whose forms read application texts: the program's catalogue
    // holds them, and a cached catalogue is found by the product's prefix. Without the cache
    // the catalogue file opened at start serves every product.
    if (c.CatalogueEnMemoire) {
        for (const char* prefixe : {"QWA", "KZD", "JRV"}) {
            int32_t fichier = -1;
            xLIB_OuvrirEntete(fichier, c.BaseCatalogueApplication, c.LangueUsager, QLatin1String(prefixe));
            xLIB_FermerEntete(fichier);
        }
    }
}

void Main()
{
    DemarrerProgramme(LIB_AjouterBarre(rt::App().path()));

    LIB_AfficheIntro();
    LIB_Attendre(0.1f);
    LIB_EffaceIntro();

    LIB_Masque(QStringLiteral("MSKTST"), QStringLiteral("(@@@/@@@/@@@)"));

    // The main test window first; the FTP test window once it is closed.
    frmTestLib::instance().ShowForm();
    frmTestLib::liberer();

    frmtestFTP::instance().show(rt::vbModal);
    frmtestFTP::liberer();
    LIB_Fin(IssueFin::Normale);
}

} // namespace vora
