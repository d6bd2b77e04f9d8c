// Code tables (VORTAB01 for the product line, <software>TAB01 for each software): codes looked
// up through the database's prepared code-table requests, and combo boxes loaded from a code
// table or from any table.
//
// A code-table row holds VALEUR (the code), ABREVIATION, DESCRIPTION, LANGUE and NOMTABLE (the
// list). Codes compare trimmed, in capitals without accents. The prepared requests stay open
// with their database; a lookup moves their current record.
#pragma once

#include "database/requeteinterne.h"

#include <QString>
#include <cstdint>

namespace rt {
class ComboBox;
}

namespace vora {

// The number of the database's prepared request over the code table ("VORTAB01", or the
// product prefix followed by "TAB01", in any case); -1 for any other name.
int16_t xLIB_NoRequeteTAB01(const QString& table);

// Looks the code up in the list: 0 when it is there (the request's current record is then its
// row), 9 when it is not, else the failing status.
int16_t xLIB_LireTAB01(int16_t noRequete, const QString& liste, const QString& code);

// That field of the code's row, trimmed; the empty text when the code or the prepared request
// is missing.
QString LIB_ChampTAB01(const QString& table, const QString& liste, const QString& code,
                       const QString& champ = QStringLiteral("DESCRIPTION"));

// Fills the combo box from a SQL text (its "@" parameters given in `parametres`), or from the
// list `texte` of the prepared code-table request `noRequete`, and writes the Tag keys VALEUR
// (field 0 of each row, L characters and "@") and LONGUEUR. Items show the display field
// (L characters on a drop-down combo, trimmed on other styles), " - " and the second display
// field when there is one, or the code when that text is blank. The option "T" adds a first
// "all" item, "Z" a first entry "0", any other non-empty option a blank entry.
// A query that cannot be opened shows "LIB_ChargerComboBox(<name>) : Erreur / Error = <status>"
// (kind -1) and ends the program. A list holds 100 entries at most (option entry included)
// unless the Tag's VERIFMAX is "FAUX": the rows past the 100th are left out after the message
// "LIB_ChargeComboBox : NbEnr > 100 / <name>" (kind -1), and the program goes on.
void LIB_ChargeComboBox(rt::ComboBox* combo, const QString& texte, const QString& champAffiche,
                        const QString& champAffiche2, int16_t longueur, const QString& option,
                        int16_t noRequete = REQNULL, const ParametresSQL& parametres = {});

} // namespace vora
