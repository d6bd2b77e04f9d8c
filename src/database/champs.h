// Fields of a request: finding a field by name or number, and setting a field of the
// request's current record.
#pragma once

#include <QVariant>
#include <cstdint>

namespace vora {

struct DescripteurChamp;
struct Requete;

// The field's number from 0. A number (or a text that reads as one) outside 0 to NbChamp - 1
// shows "Champ > NbChamp" and ends the program; a name is compared in upper case with the
// fields' names in order, and one that the request does not have gives -1, or with `fatal`
// shows "'<NAME>' inexistant" and ends the program. -1 also comes back once the program is
// ending.
int16_t xLIB_NoChamp(int16_t positionBD, int16_t noRequete, const QVariant& champ, bool fatal);

// xLIB_NoChamp on the current database, fatal.
int16_t LIB_NoChampReq(int16_t noRequete, const QVariant& champ);

// Sets the field (by name or number) in the request's current record and marks the record
// changed. The value may be a text, a number, a date or a Boolean; an empty or Null value is
// the empty text. On the embedded engine the field's bytes in Tampon are replaced
// (Windows-1252; a character the code page lacks becomes '?'):
// - Character: the text cut or padded with blanks; a NUL in it (unless `accepterNul`) ends
//   the program ("Erreur / LIB_InitChamp() : Chr(0)"); in development mode a text too long
//   is warned of ("Erreur : LIB_InitChamp") and cut.
// - Logical: "FALSE", "TRUE", "VRAI", "FAUX", "0", "-1" (any case, the empty text too), 16-bit
//   0 or -1, or a value of another kind; in development mode another value is refused with a
//   message and the field keeps its value. A value that cannot be read as true or false ends
//   the program through the error report ("LIB_BD110").
// - Note, LVar: the record is cut at the field, which becomes the value and two NULs.
// - Integer, Decimal: a text under 15 characters is read as a number first. A text holding a
//   comma is refused rather than cut at the comma (the decimal point is "."), and so is a
//   value the column cannot hold: the packing's message ("... : LIB_PackNum"), the field
//   unchanged and the end of the program.
// - Other types: the text trimmed, packed by the engine's conversion.
// On SQL Server the recordset's field takes the value (valeursado.h). The rules above on NULs,
// lengths and logical values hold on both engines, and so does a warning in development mode
// of a time that is not "hhmm", "hhmmss" or eight digits, or whose hours pass 24 or minutes
// or seconds 60 (stored all the same). A value the engine cannot take ends the program
// through the error report ("LIB_BD110").
// A request without a current record shows "Aucun ENR." and changes nothing. A request opened
// for reading on a database read-only by default ends the program ("Requête ouverte en
// LECTURE").
void LIB_InitChamp(int16_t noRequete, const QVariant& champ, const QVariant& valeur, bool accepterNul = false);

// Development mode: a character value longer than its field is warned of ("Erreur :
// LIB_InitChamp"); the caller cuts it.
void xLIB_AvertirLongueurChamp(const DescripteurChamp& c, const Requete& req, const QString& valeur);

// Development mode: a value the logical rule refuses is shown ("Valeur invalide pour un champ
// de type LOGICAL"); false then, and the field keeps its value.
bool xLIB_LogiqueAcceptee(const DescripteurChamp& c, const Requete& req, const QVariant& valeur);

} // namespace vora
