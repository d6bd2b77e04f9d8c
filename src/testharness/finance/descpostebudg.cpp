// Budget items of the year from the year before.
#include "testharness/finance/descpostebudg.h"

#include "database/champs.h"
#include "database/ecriture.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

// Walks the active QWCPOS01 rows of p.annee, looks up the row with the same POSTEBUD in
// p.anneePrecedente, puts its DESCRIPTION and CATEGPOSTEBUD into the current row's fields and
// writes that row back. The year before is read without a filter on ACTIF, so an item that was
// inactive then still gives its values. The base parameter serves only to check that the database
// opened: the queries do not receive it.
int32_t DescPosteBudg(const ParamDescPosteBudg& p, const BaseFinance& base)
{
    if (!base.ouverte()) {
        signalerBaseFermee(base);
        return 0;
    }
    int32_t ecrits = 0;
    RequeteFinance postes(QStringLiteral("SELECT * FROM QWCPOS01 WHERE ANNEEFIN = @Annee AND ACTIF = 'TRUE' "
                                         "ORDER BY QWCPOS01_P"),
                          {{QStringLiteral("Annee"), QString::number(p.annee)}});
    for (bool lu = postes.premier(); lu; lu = postes.suivant()) {
        RequeteFinance avant(QStringLiteral("SELECT * FROM QWCPOS01 WHERE ANNEEFIN = @Annee AND POSTEBUD = @Poste"),
                             {{QStringLiteral("Annee"), QString::number(p.anneePrecedente)},
                              {QStringLiteral("Poste"), postes.champ(QStringLiteral("POSTEBUD")).trimmed()}});
        if (!avant.premier())
            continue;
        LIB_InitChamp(postes.numero(), QStringLiteral("DESCRIPTION"), avant.champ(QStringLiteral("DESCRIPTION")));
        LIB_InitChamp(postes.numero(), QStringLiteral("CATEGPOSTEBUD"), avant.champ(QStringLiteral("CATEGPOSTEBUD")));
        // A write that answers anything but 0 is not counted, so the result can be lower than the
        // number of matches.
        if (LIB_ModifierSQL(postes.numero(), QStringLiteral("QWCPOS01"), true) == 0)
            ++ecrits;
    }
    return ecrits;
}

} // namespace vora::finance
