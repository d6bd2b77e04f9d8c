// Field values of a request's current record as texts: the value read (LIB_Champ), its
// display form (LIB_ChampAff) and the way back from a display form, the empty value of each
// type, and two conveniences built on reading (counting rows, one record into texts).
// The embedded engine's conversions are in valeurspervasive.h; setting a field is in champs.h.
//
// Text forms: Integer digits with "-"; Float and Decimal with "." as the decimal point; Date
// yyyymmdd and Time hhmmsscc ("00000000" for none); Logical "-1" or "0"; Character, Note,
// LVar and ZString the text itself, never trimmed.
//
// The engine's driver reads the value (moteur.h); a field the engine's record lacks, or a
// value it cannot read, ends the program after the error report "LIB_BD110".
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// The field (by name or number) of the request's current record as text. In development
// mode a request -1 or a last read that failed ends the program; a request without a current
// record shows "Aucun ENR." and gives the empty text.
QString LIB_Champ(int16_t noRequete, const QVariant& champ);

// The field's display form: Float and Decimal grouped with their decimals in the local
// separator, dates and times in the regional form (none: the empty text), logicals the six
// characters of the yes or no item of ListeOuiNon, the rest as read. No development checks;
// a request without a current record shows "Aucun ENR." and gives the empty text.
QString LIB_ChampAff(int16_t noRequete, const QVariant& champ);

// A display form back to the field's text form: an empty text is "00000000" for a date and
// empty otherwise; numbers lose their grouping, dates and times their regional form, and a
// logical is "-1" when it reads as the yes item of ListeOuiNon, else "0".
QString xLIB_FormaterValeurChamp(int16_t noRequete, const QVariant& champ, const QString& valeur);

// The engine's empty date: "00000000" on the embedded engine, "18000101" on SQL Server.
// (Asked of the current database's driver.)
QString xLIB_DateVide();

// A value given for a field as text: texts as they are, an empty or Null value empty, anything
// else its invariant text (LIB_CStr).
QString xLIB_TexteValeur(const QVariant& valeur);

// Every NUL character becomes a blank.
void xLIB_RemplacerNul(QString& texte);

// The empty value of a type: blanks of the length (0), "0" (1, 2, 5, 6, 7), "00000000" (3),
// "000000" (4), else "".
QString xLIB_ValeurVide(int16_t type, int16_t longueur);

// Counts the rows of a table under a condition (only whether one exists when asked); -1
// when the query does not open.
int32_t LIB_CompterSQL(const QString& table, const QString& condition, bool existenceSeulement = false,
                       const QString& colonne = QStringLiteral("*"));

// The same count with "@" parameters in the condition, whose values (names and codes read
// from outside) reach the engine as bound values.
int32_t xLIB_CompterParametres(const QString& table, const QString& condition,
                               const QList<QPair<QString, QString>>& parametres);

// Reads one record of the text with the operation into `valeurs` (its size is the room);
// elements without a field, or all of them when no record is read, become empty.
int16_t LIB_LireEnrSQL(const QString& texteSQL, QStringList& valeurs, int16_t operation);

} // namespace vora
