// The main test form's progress-panel test ("Tester" of the frame "frmFlood") and the job the
// panel runs for it: invoices of ten clients, each step a short wait that lets the panel's
// cancel button be pressed.
#include "testharness/frmTestLib.h"

#include "core/conversions.h"
#include "core/systeme.h"

namespace vora {

namespace {

constexpr int32_t kNbClients = 10;
constexpr int32_t kNbFactures = 300;

} // namespace

void frmTestLib::cmdFlood_Click()
{
    frmFlood& f = frmFlood::instance();
    (void)f.LoadForm(*this, QStringLiteral("Versement de facture des clients"), true, true);
    f.InitFlood(QStringLiteral("CLIENTS"), QStringLiteral("Clients"));
    f.InitLabel(QStringLiteral("NOCLIENT"), QStringLiteral("Numéro de client"));
    f.InitFlood(QStringLiteral("FACTURES"), QStringLiteral("Factures"));
    f.InitLabel(QStringLiteral("NOFACTURE"), QStringLiteral("Numéro de facture"));
    f.AfficheFlood(QStringLiteral("CLIENTS"), 0, 2);
    f.AfficheLabel(QStringLiteral("NOCLIENT"), QString());
    f.AfficheFlood(QStringLiteral("FACTURES"), 0, 2);
    f.AfficheLabel(QStringLiteral("NOFACTURE"), QString());
    (void)f.ShowForm();
    f.UnloadForm();
}

void frmTestLib::PG_TraitementMassif(bool& FinTraitement)
{
    frmFlood* f = frmFlood::instanceExistante();
    if (!f)
        return;
    for (int32_t i = 1; i <= kNbClients && !FinTraitement; ++i) {
        f->AfficheFlood(QStringLiteral("CLIENTS"), i, kNbClients);
        f->AfficheLabel(QStringLiteral("NOCLIENT"), LIB_CStr(i));
        // 301 steps on a bar of 300.
        for (int32_t j = 0; j <= kNbFactures; ++j) {
            f->AfficheFlood(QStringLiteral("FACTURES"), j, kNbFactures);
            f->AfficheLabel(QStringLiteral("NOFACTURE"), LIB_CStr(j));
            LIB_Attendre(0.01f);
            if (FinTraitement)
                break;
        }
    }
}

} // namespace vora
