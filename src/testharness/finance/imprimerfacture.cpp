// An invoice of the open-invoice report, with its items and what was received for each.
#include "testharness/finance/imprimerfacture.h"

#include "core/conversions.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

namespace {

// The line of one item; the amount received is read only for a settled invoice.
QString ligneItem(const RequeteFinance& items, const QString& p, bool versee)
{
    // Used twice: printed at the head of the line, and as the key of the amounts received for this
    // item.
    const QString no = items.champ(QStringLiteral("NOITEMFACTCR"));
    QString ligne = p + no + QStringLiteral("..") + items.champ(QStringLiteral("CODEITEM")) + QStringLiteral("..")
                    + items.champ(QStringLiteral("MNTSOUSTOT"));
    if (versee) {
        const auto somme = lireEnr(QStringLiteral("SELECT SUM(MNTENCAISVERSE) FROM QWDFAC04 WHERE NOFACTCR = @Facture "
                                                  "AND NOITEMFACTCR = @Item"),
                                   {{QStringLiteral("Facture"), items.champ(QStringLiteral("NOFACTCR"))},
                                    {QStringLiteral("Item"), no}},
                                   1);
        // The received amount stands in brackets right after the item's amount; the brackets stay
        // empty when the sum could not be read.
        ligne += u'[' + (somme ? somme->at(0) : QString()) + QStringLiteral("]..");
    } else {
        ligne += QStringLiteral("..");
    }
    // Trimming first removes line breaks at both ends, so sansSautLigne only has to deal with
    // those inside the text.
    return ligne + sansSautLigne(items.champ(QStringLiteral("DESCITEM")).trimmed());
}

} // namespace

bool ImprimerFacture(const RequeteFinance& facture, const QString& prefixe, FichierRapport& fichier)
{
    // The blank is added only to a real prefix, so an empty p still marks an invoice printed
    // without one, which is tested further down.
    const QString p = prefixe.isEmpty() ? QString() : prefixe + u' ';
    const QString noFacture = facture.champ(QStringLiteral("NOFACTCR"));
    const QString client = facture.champ(QStringLiteral("NOCLIENT"));
    // The client's name and the items are obtained before anything is written, so that a return of
    // false from these checks leaves the report untouched.
    const auto nom = lireEnr(QStringLiteral("SELECT NOMCLIENT FROM QWDCLI01 WHERE NOCLIENT = @Client"),
                             {{QStringLiteral("Client"), client}}, 1);
    if (!nom)
        return false;
    RequeteFinance items(QStringLiteral("SELECT * FROM QWDFAC02 WHERE NOFACTCR = @Facture"),
                         {{QStringLiteral("Facture"), noFacture}});
    if (!items.ouverte())
        return false;

    bool da = false;
    // First pass over the items, only to learn whether one has "DA" at positions 12 and 13,
    // counted from 1. "FACT    IMMED " has "ED" there and does not qualify. The pass stops early
    // and leaves the cursor moved on, which is why the printing below starts again with premier().
    for (bool lu = items.premier(); lu && !da; lu = items.suivant())
        da = positions(items.champ(QStringLiteral("CODEITEM")), 12, 2) == u"DA";

    // The display form is for the printout; the test for a recurring invoice below reads the plain
    // field value instead.
    const QString recurrent = facture.champAff(QStringLiteral("RECURRENT"));
    const QString fiche = noFacture + QStringLiteral("..") + client + QStringLiteral("..") + nom->at(0)
                          + QStringLiteral("..") + facture.champAff(QStringLiteral("DATEFACT")) + QStringLiteral("..")
                          + facture.champ(QStringLiteral("MNTSOUSTOT"));
    if (da) {
        // The double rule sets off an invoice printed without a prefix; history lines go without
        // it.
        if (p.isEmpty())
            fichier.ligne(trait(u'=', 100));
        fichier.ligne(p + fiche + QStringLiteral(" Recurrent : ") + recurrent);
        const bool versee = facture.champ(QStringLiteral("DATEVERSE")) != u"00000000";
        for (bool lu = items.premier(); lu; lu = items.suivant()) {
            // Items with this code are left out of the list. The comparison includes the inner and
            // the final blanks, so the field must not be trimmed before it.
            if (items.champ(QStringLiteral("CODEITEM")) != u"FACT    IMMED ")
                fichier.ligne(ligneItem(items, p, versee));
        }
        fichier.ligne(p + trait(u'-', 100));
    } else if (LIB_CBool(facture.champ(QStringLiteral("RECURRENT")))) {
        fichier.ligne(QStringLiteral("ERREUR Recurrent : ") + recurrent + QStringLiteral("  ") + fiche);
        fichier.ligne(p + trait(u'-', 100));
    }
    // False therefore also covers an invoice without a "DA" item, whether it was flagged as
    // recurring or, when it is not recurring, printed nothing.
    return da;
}

} // namespace vora::finance
