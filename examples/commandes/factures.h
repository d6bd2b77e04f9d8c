// The invoices of the demo database (table QWDFAC01), read and written through the library's
// data layer on either engine: the customer's reference of one invoice, saved under the
// record's lock so that two programs never overwrite each other, and the list printed to PDF.
#pragma once

#include <QString>
#include <cstdint>

namespace commandes {

// The data layer's status when another program holds the record (both engines).
constexpr int16_t kEnUtilisation = 84;

// Writes `reference` into invoice `noFacture`, holding the record while it writes. 0 saved;
// kEnUtilisation when another program holds the invoice (the user is told, nothing is written);
// 9 when there is no such invoice; another status when the data layer refused (it said why).
int16_t EnregistrerReference(int32_t noFacture, const QString& reference);

// The reference of invoice `noFacture` as the database holds it now; empty when there is none.
QString LireReference(int32_t noFacture);

// Prints the list of invoices into the PDF file `fichierPdf` (replaced). False when the print
// could not be made.
bool ImprimerListe(const QString& fichierPdf);

// Holds invoice `noFacture` as an edit does, says "tenue" on the output once it holds it, and
// keeps it until its input ends: a second program meets it. The read's status when it could not.
int16_t TenirFacture(int32_t noFacture);

} // namespace commandes
