// One invoice of the open-invoice report: its heading and items when it has an item of kind
// "DA", else a line that flags a recurring invoice without one.
#pragma once

#include <QString>

namespace vora::finance {

class FichierRapport;
class RequeteFinance;

// `facture` stands on a QWDFAC01 row. With a prefix every line of the printout starts with
// the prefix and a blank. True when the invoice has an item whose code holds "DA" at
// positions 12 and 13. Nothing is printed when its client or its items cannot be read.
bool ImprimerFacture(const RequeteFinance& facture, const QString& prefixe, FichierRapport& fichier);

} // namespace vora::finance
