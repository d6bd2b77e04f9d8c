// Monthly settled totals of two fiscal years.
#include "testharness/finance/statistiquefinance.h"

#include "core/conversions.h"
#include "core/masques.h"
#include "testharness/finance/cadre.h"

#include <array>

namespace vora::finance {

namespace {

QString montant(double valeur)
{
    return aDroite(LIB_FormaterNombre(LIB_CStr(valeur), false, 2), 20);
}

} // namespace

QString StatistiqueFinance(const ParamStatistiqueFinance& p, const BaseFinance& base)
{
    // For the year 2005 the bounds are "20041201" and "20051130", both included.
    const QString an = QString::number(p.annee), anPrecedent = QString::number(p.annee - 1);
    const QString debut = anPrecedent + QStringLiteral("1201"), fin = an + QStringLiteral("1130");
    // An invoice date holding this value counts as not set.
    const QString vide = QStringLiteral("00000000");
    // Indexed by calendar month less one, not by rank in the fiscal year: December of the year
    // before goes to index 11 and is written last, as "Mois 12".
    std::array<double, 12> mois{};
    double total = 0;
    if (base.ouverte()) {
        // This only narrows the reading to the two years the period touches; the exact bounds are
        // applied to each invoice in the loop.
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE ANNEEFIN >= @AnneeDebut AND ANNEEFIN <= "
                                               "@AnneeFin ORDER BY QWDFAC01_A5"),
                                {{QStringLiteral("AnneeDebut"), anPrecedent}, {QStringLiteral("AnneeFin"), an}});
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            afficherEtat(factures.champ(QStringLiteral("NOCLIENT")) + QStringLiteral(" - ")
                         + factures.champ(QStringLiteral("NOFACTCR")));
            // A date before the period: an invoice neither cancelled nor settled keeps it and is
            // dropped by the range test.
            QString date = QStringLiteral("19000101");
            double valeur = 0;
            const QString annulee = factures.champ(QStringLiteral("DATEANNULEE"));
            const QString versee = factures.champ(QStringLiteral("DATEVERSE"));
            // Cancellation is tested first and excludes the settlement. An invoice of 100 settled
            // on "20050110" and cancelled on "20050305" gives -100 in March and nothing in
            // January.
            if (annulee != vide) {
                date = annulee;
                valeur = -LIB_CDbl(factures.champ(QStringLiteral("MNTSOUSTOT")));
            } else if (versee != vide) {
                date = versee;
                valeur = LIB_CDbl(factures.champ(QStringLiteral("MNTSOUSTOT")));
            }
            // Comparing the texts compares the dates, since both sides are written year, month,
            // day at a fixed width.
            if (date < debut || date > fin)
                continue;
            // Characters 4 and 5 are the month, so "20041215" gives 12 and index 11. The date must
            // carry a month from 01 to 12.
            mois[static_cast<size_t>(date.mid(4, 2).toInt() - 1)] += valeur;
            total += valeur;
        }
    }
    const QString chemin = cheminDans(p.dossierRapports, QStringLiteral("VORA_StatClient") + an + QStringLiteral(".txt"));
    FichierRapport fichier(chemin);
    for (size_t m = 0; m < mois.size(); ++m)
        fichier.ligne(QStringLiteral("Mois %1\t").arg(m + 1) + montant(mois[m]));
    fichier.ligne(QString());
    fichier.ligne(QStringLiteral("Total\t") + montant(total));
    fichier.fermer();
    signalerFichier(base, fichier);
    return chemin;
}

} // namespace vora::finance
