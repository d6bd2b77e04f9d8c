// The test program's entry routine.
#include "testharness/entree.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/initialisation.h"
#include "core/langueqt.h"
#include "core/masques.h"
#include "core/systeme.h"
#include "network/frmtestFTP.h"
#include "runtime/app.h"
#include "testharness/frmTestLib.h"

namespace vora {

namespace {

// The program speaks French whatever language its user chose (VORAUSR.INI's Langue, which the
// start-up read and opened the catalogues in): its catalogues, titles and Qt's own texts are
// reopened in French, so that no text is looked up in a language left unloaded, and the
// separators and masks read again from the French locale, as a French start reads them.
void parlerFrancais()
{
    ContexteLibrairie& c = ctx();
    const QString francais = QStringLiteral("FRA");
    if (c.LangueUsager == francais)
        return;
    c.LangueUsager = francais;
    xLIB_AppliquerLangueQt(francais);
    xLIB_LireRegionaux();
    c.ListeOuiNon = QStringLiteral("Oui   Non   ");
    LIB_RouvrirEntete();
    if (c.TitreLong.trimmed().isEmpty())
        c.TitreLong = c.TitreApplication;
    rt::App().setTitle(QStringLiteral("VORA - ") + c.TitreLong);
}

} // namespace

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
    parlerFrancais();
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
