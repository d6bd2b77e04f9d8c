// Field values of a request's current record on the embedded engine: the stored bytes of a
// column (one character per byte in the request's Tampon) turned into the library's text
// form. The engine's own conversion (XQLConvert) does the byte-level work.
//
// Text forms: Integer digits with "-"; Float and Decimal with "." as the decimal point; Date
// yyyymmdd and Time hhmmsscc ("00000000" for none); Logical "-1" or "0"; Character, Note,
// LVar and ZString the text itself, never trimmed.
//
// Display forms (LIB_ChampAff), packing and writes come with the record routines.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// The value of field `noChamp` of the request's current record in text form. A record too
// short for a numeric column shows "xLIB_ApiPervasive7_ValeurChampReq : LongChamp" and ends
// the program. `nul`: NUL characters of a Character column read as blanks.
QString xLIB_ApiPervasive7_ValeurChampReq(int16_t positionBD, int16_t noRequete, int16_t noChamp, bool nul);

// The numeric value of stored bytes: an Integer's value, 0 for any other type.
QVariant xLIB_ApiPervasive7_SQLVersSTR(int16_t type, int16_t taille, int16_t decimales, const QString& octets);

// The field (by name or number) of the request's current record as text. In development
// mode a request -1 or a last read that failed ends the program; a request without a current
// record shows "Aucun ENR." and gives the empty text.
QString LIB_Champ(int16_t noRequete, const QVariant& champ);

// Every NUL character becomes a blank.
void xLIB_RemplacerNul(QString& texte);

// The empty value of a type: blanks of the length (0), "0" (1, 2, 5, 6, 7), "00000000" (3),
// "000000" (4), else "".
QString xLIB_ValeurVide(int16_t type, int16_t longueur);

// Counts the rows of a table under a condition (only whether one exists when asked); -1
// when the query does not open.
int32_t LIB_CompterSQL(const QString& table, const QString& condition, bool existenceSeulement = false,
                       const QString& colonne = QStringLiteral("*"));

// Reads one record of the text with the operation into `valeurs` (its size is the room);
// elements without a field, or all of them when no record is read, become empty.
int16_t LIB_LireEnrSQL(const QString& texteSQL, QStringList& valeurs, int16_t operation);

} // namespace vora
