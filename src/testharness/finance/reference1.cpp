// The invoices' reference "MM YYYY".
#include "testharness/finance/reference1.h"

#include "database/champs.h"
#include "database/ecriture.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

// Sets REFERENCE1 on the invoices whose ANNEEFIN is p.annee or later, from the settlement date
// when there is one and from the invoice date otherwise. The date is cut by position, so
// "20050314" gives "03 2005". GenererReference1 compares the result with the stored value before
// it writes, and counts only the writes that answer 0.
QString reference(const QString& date)
{
    return date.mid(4, 2) + u' ' + date.left(4);
}

int32_t GenererReference1(const ParamReference1& p, const BaseFinance& base)
{
    // Only the length is checked, not that the characters are digits. This return comes before the
    // database is looked at and skips the final status line.
    if (p.annee.size() != 4) {
        arretDeveloppeur();
        return 0;
    }
    int32_t ecrites = 0;
    if (base.ouverte()) {
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE ANNEEFIN >= @Annee"),
                                {{QStringLiteral("Annee"), p.annee}});
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            afficherEtat(factures.champ(QStringLiteral("NOFACTCR")));
            const QString versee = factures.champ(QStringLiteral("DATEVERSE"));
            const QString ref =
                reference(versee != u"00000000" ? versee : factures.champ(QStringLiteral("DATEFACT")));
            if (factures.champ(QStringLiteral("REFERENCE1")).trimmed() == ref)
                continue;
            LIB_InitChamp(factures.numero(), QStringLiteral("REFERENCE1"), ref);
            if (LIB_ModifierSQL(factures.numero(), QStringLiteral("QWDFAC01"), true) == 0)
                ++ecrites;
        }
    } else {
        signalerBaseFermee(base);
    }
    afficherEtat(QStringLiteral("Terminé"));
    return ecrites;
}

} // namespace vora::finance
