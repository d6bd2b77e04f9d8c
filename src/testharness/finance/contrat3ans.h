// "Générer - Contrat 3 ans Terminé": marks the description of the three-year contract items
// of the active clients' open invoices of a period.
#pragma once

#include <QString>
#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamContrat3Ans {
    QString debut = QStringLiteral("20050101");   // invoice period, dates "yyyymmdd"
    QString fin = QStringLiteral("20051130");
    QString genre = QStringLiteral("DA3");        // item kind, positions 12 to 14 of the code
    QString texte = QStringLiteral("2004");       // sought in the description
    QString marque = QStringLiteral("CONTRAT DE 3 ANS TERMINÉ : ");
    QString fichierTravail;                       // the work file; empty: none
};

// Each item of the kind whose description holds the text gets the mark before its
// description, written back at once. An item already marked is left alone, so that a second
// run marks nothing twice; the work file is opened without being emptied. A settled invoice
// that is not cancelled makes the developer's stop (the rows written before stay). Shows
// "Terminé" on the status line and answers the number of items marked.
int32_t Contrat3Ans(const ParamContrat3Ans& p, const BaseFinance& base);

} // namespace vora::finance
