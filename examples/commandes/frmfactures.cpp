// The invoices form: built in code, sizes in twips, the grid driven by the library's clsBrowser.
#include "frmfactures.h"

#include "factures.h"

#include "core/afficher.h"
#include "core/fichierpdf.h"
#include "core/initform.h"
#include "runtime/controls.h"
#include "datagrid/datagrid.h"

#include <QVariant>

#include <QDateTime>

namespace commandes {

// Lets the user browse the invoices, edit the reference of the current one and print the list. The
// constructor places the controls and ties their events to the methods; LoadForm then fills the
// grid through grille_, and UnloadForm ends it. The grid's current row is the only record of which
// invoice is chosen: showing and saving both ask FactureCourante for it each time.
frmFactures::frmFactures() : rt::Form(QStringLiteral("frmFactures"))
{
    setCaption(QStringLiteral("Factures"));
    move(0, 0, 9000, 6200);
    grdFactures = add<rt::DataGrid>(QStringLiteral("grdFactures"));
    grdFactures->move(120, 120, 8220, 4200);
    vsbFactures = add<rt::VScrollBar>(QStringLiteral("vsbFactures"));
    // Flush with the grid's right edge (120 + 8220 = 8340), with the same top and height.
    vsbFactures->move(8340, 120, 255, 4200);
    lblReference = add<rt::Label>(QStringLiteral("lblReference"));
    lblReference->setCaption(QStringLiteral("Référence du client"));
    lblReference->move(120, 4530, 2000, 255);
    txtReference = add<rt::TextBox>(QStringLiteral("txtReference"));
    txtReference->setMaxLength(10);
    // Label, box and button differ in height but share a centre line: 4530 + 127.5, 4500 + 157.5
    // and 4470 + 187.5 all give 4657.5.
    txtReference->move(2200, 4500, 2000, 315);
    cmdEnregistrer = add<rt::CommandButton>(QStringLiteral("cmdEnregistrer"));
    cmdEnregistrer->setCaption(QStringLiteral("Enregistrer"));
    cmdEnregistrer->move(4400, 4470, 1500, 375);
    cmdImprimer = add<rt::CommandButton>(QStringLiteral("cmdImprimer"));
    cmdImprimer->setCaption(QStringLiteral("Imprimer"));
    cmdImprimer->move(120, 5400, 1500, 375);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer"));
    cmdFermer->setCancel(true);
    cmdFermer->move(7080, 5400, 1500, 375);

    vora::relierEvenements(grille_, *grdFactures, *vsbFactures);
    grdFactures->onRowColChange = [this](const QVariant&, int16_t) { AfficherReference(); };
    cmdEnregistrer->onClick = [this] { Enregistrer(); };
    // The time in the name goes down to the second, so a later print gets a file of its own.
    // Folder and name are joined directly, so the folder has to end with its separator.
    cmdImprimer->onClick = [this] {
        Imprimer(vora::xRepertoireImpression() + QStringLiteral("Factures-")
                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".pdf"));
    };
    // Only hides the form; the grid's browser stays up until UnloadForm is called.
    cmdFermer->onClick = [this] { hide(); };
}

void frmFactures::LoadForm()
{
    load();
    vora::LIB_InitFormSimple(*this, true, 0);
    // The browser needs its grid and key first, then the query and the columns, before Affiche
    // shows them.
    grille_.Initialise(*this, *grdFactures, *vsbFactures, QStringLiteral("NOFACTCR"));
    grille_.AjouterTri(QStringLiteral("NOFACTCR"),
                       QStringLiteral("SELECT NOFACTCR, NOCLIENT, DATEFACT, MNTSOUSTOT, REFERENCE1 FROM QWDFAC01"));
    // Captions and widths in twips (the grid keeps the key's own column hidden, so the query
    // shows the number once more).
    grille_.EnteteCol(QStringLiteral("NOFACTCR"), QStringLiteral("Facture"), 1000);
    grille_.EnteteCol(QStringLiteral("NOCLIENT"), QStringLiteral("Client"), 1200);
    grille_.EnteteCol(QStringLiteral("DATEFACT"), QStringLiteral("Date"), 1400);
    grille_.EnteteCol(QStringLiteral("MNTSOUSTOT"), QStringLiteral("Montant"), 1400);
    grille_.EnteteCol(QStringLiteral("REFERENCE1"), QStringLiteral("Référence"), 1800);
    grille_.Affiche();
    AfficherReference();
}

void frmFactures::UnloadForm()
{
    // The browser is ended before the form whose controls it was given.
    grille_.Terminer();
    vora::LIB_FrmTerminer(*this);
}

// 0 stands for no invoice: there is no valid row, or its number does not read as an integer.
// Callers test for it before using the number.
int32_t frmFactures::FactureCourante() const
{
    return grille_.EnrValide() ? grille_.Champ(QStringLiteral("NOFACTCR")).trimmed().toInt() : 0;
}

// Walks down from the first row. A bookmark that moveNext leaves unchanged marks the end, so a
// missing invoice gives false with the grid left on its last row.
bool frmFactures::AllerA(int32_t facture)
{
    grdFactures->moveFirst();
    QVariant precedente;
    while (FactureCourante() != facture) {
        precedente = grdFactures->bookmark();
        grdFactures->moveNext();
        if (grdFactures->bookmark() == precedente)
            return false; // the last row
    }
    AfficherReference();
    return true;
}

void frmFactures::AfficherReference()
{
    const int32_t facture = FactureCourante();
    // Read from the database rather than from the grid's row, so the box shows what is saved now
    // even if the row was drawn earlier.
    txtReference->setText(facture > 0 ? LireReference(facture) : QString());
}

int16_t frmFactures::Enregistrer()
{
    const int32_t facture = FactureCourante();
    // The same status as for an invoice that does not exist, but returned without a message.
    if (facture <= 0)
        return 9;
    // When saving fails, the page is not redrawn and this method leaves the typed text in the box
    // for another try.
    const int16_t statut = EnregistrerReference(facture, txtReference->text());
    // The grid shows the row as it now stands.
    if (statut == 0)
        grille_.AffichePage();
    return statut;
}

bool frmFactures::Imprimer(const QString& fichierPdf)
{
    return ImprimerListe(fichierPdf);
}

} // namespace commandes
