// commandes: a small order-entry program on the VORA library.
//
//   commandes [BASE]                           the invoices form
//   commandes --enregistrer N REF PDF [BASE]   the form used without a person: invoice N's row,
//                                              REF typed and saved, read back, the list printed
//                                              into the file PDF
//   commandes --tenir N [BASE]                 no window: holds invoice N until its input ends
//
// BASE is the demo database: a folder of the embedded engine, or "folder;catalog;server" for
// PostgreSQL; by default the one scripts/run makes (~/.local/share/vora/demo-db). Without a
// person each box the library would show is written on the error output instead, and the exit
// code says whether all went well (0) or not (1).
#include "factures.h"
#include "frmfactures.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/initialisation.h"
#include "database/bases.h"
#include "runtime/app.h"
#include "runtime/msgbox.h"
#include "runtime/textbox.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace {

QString baseParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vora/demo-db");
}

// The library started as every program of the line starts it: the catalogues named from the
// program's own folder, where the library finds them, or else in its installation.
void demarrer()
{
    vora::ContexteLibrairie& c = vora::ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    const QString dossier = vora::LIB_AjouterBarre(rt::App().path());
    vora::LIB_Initialise(QString(), dossier + QStringLiteral("Vuzuze50"), dossier + QStringLiteral("Vuzuze50"),
                         QString(), 1, 1, QString());
}

// 0 when the database opened; the data layer has said why it did not.
int16_t ouvrirBase(const QString& base)
{
    QString nom = QStringLiteral("VOR"), usager, motDePasse, emplacement = base, donnees = base, code, chemin;
    return vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, true, false, code, chemin);
}

// Without a person, a box is a line on the error output and takes its default answer.
void boitesSurLaSortie()
{
    rt::setMsgBoxHandler([](const rt::MsgBoxCall& m) {
        std::fprintf(stderr, "%s : %s\n", qUtf8Printable(m.title), qUtf8Printable(m.prompt));
        return rt::defaultAnswer(m.buttons);
    });
}

// What a user does in the form: the invoice's row, its reference typed, "Enregistrer", then
// "Imprimer".
bool enregistrer(int32_t facture, const QString& reference, const QString& pdf)
{
    commandes::frmFactures form;
    form.LoadForm();
    form.show();
    if (!form.AllerA(facture)) {
        std::printf("facture %d : introuvable\n", facture);
        form.UnloadForm();
        return false;
    }
    form.txtReference->setText(reference);
    const int16_t statut = form.Enregistrer();
    if (statut == commandes::kEnUtilisation) {
        std::printf("facture %d : en utilisation\n", facture);
        form.UnloadForm();
        return false;
    }
    const QString relue = commandes::LireReference(facture);
    std::printf("facture %d : statut %d, référence relue \"%s\"\n", facture, statut, qUtf8Printable(relue));
    const bool imprime = form.Imprimer(pdf);
    std::printf("liste : %s\n", imprime ? qUtf8Printable(pdf) : "non imprimée");
    form.UnloadForm();
    return statut == 0 && relue == reference.trimmed() && imprime;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const QString mode = arguments.value(0).startsWith(QStringLiteral("--")) ? arguments.takeFirst() : QString();
    const int attendus = mode == u"--enregistrer" ? 3 : mode == u"--tenir" ? 1 : 0;
    if ((!mode.isEmpty() && attendus == 0) || arguments.size() < attendus || arguments.size() > attendus + 1) {
        std::fprintf(stderr, "usage: commandes [--enregistrer N REF PDF | --tenir N] [BASE]\n");
        return 2;
    }
    const QString base = arguments.size() > attendus ? arguments.last() : baseParDefaut();
    if (!mode.isEmpty())
        boitesSurLaSortie();

    demarrer();
    if (ouvrirBase(base) != 0)
        vora::LIB_Fin();

    bool reussi = true;
    if (mode == u"--enregistrer") {
        reussi = enregistrer(arguments[0].toInt(), arguments[1], QDir::current().absoluteFilePath(arguments[2]));
    } else if (mode == u"--tenir") {
        reussi = commandes::TenirFacture(arguments[0].toInt()) == 0;
    } else {
        commandes::frmFactures form;
        form.LoadForm();
        form.show(rt::vbModal);
        form.UnloadForm();
    }
    vora::LIB_Fin(reussi ? vora::IssueFin::Normale : vora::IssueFin::Erreur);
    return reussi ? 0 : 1;
}
