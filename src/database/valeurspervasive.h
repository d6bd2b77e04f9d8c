// Field values of a request's current record on the embedded engine: the stored bytes of a
// column (the request's Tampon holds the record's bytes) turned into the library's text or
// display form, and a text turned back into stored bytes (one character per byte in the
// routines that give them as text). The engine's conversions (XQLConvert
// and the product line's two conversion functions) do the byte-level work.
//
// Text forms: Integer digits with "-"; Float and Decimal with "." as the decimal point; Date
// yyyymmdd and Time hhmmsscc ("00000000" for none); Logical "-1" or "0"; Character, Note,
// LVar and ZString the text itself, never trimmed.
//
// Unlike the old layer, a Decimal that its column cannot hold is refused like an Integer that
// does not fit (error flag, then the packing's message and the end of the program): it is
// never stored as the blanks of a failed conversion.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

struct DescripteurChamp;
struct Requete;

// The engine's data type codes that the library reads and writes by rules of its own.
enum TypeDonnee : int16_t {
    TypeCaractere = 0, TypeEntier = 1, TypeFlottant = 2, TypeDate = 3, TypeHeure = 4, TypeDecimal = 5,
    TypeLogique = 7, TypeLString = 10, TypeZString = 11, TypeNote = 12, TypeLVar = 13,
};

// The value of field `noChamp` of the request's current record: its text form, or its
// display form with `affichage` (Float and Decimal grouped with DecPos decimals in the local
// separator, zero dates and times empty, dates and times in the regional form, Logical the
// six characters of the yes or no item of ListeOuiNon). A record too short for a numeric
// column shows "xLIB_ApiPervasive7_ValeurChampReq : LongChamp" and ends the program. `nul`:
// NUL characters of a Character column read as blanks.
QString xLIB_ApiPervasive7_ValeurChampReq(int16_t positionBD, int16_t noRequete, int16_t noChamp, bool affichage,
                                          bool nul);

// The same for a request and a field already found: only that field's bytes are decoded.
QString xLIB_ValeurChampEnr(const Requete& req, const DescripteurChamp& c, bool affichage, bool nul);

// The same written into `texte`, whose storage serves again for the numbers, dates, times and
// characters read when no other string shares it.
void xLIB_ValeurChampDans(const Requete& req, const DescripteurChamp& c, bool affichage, bool nul, QString& texte);

// The stored bytes of `valeur` for field `noChamp` of the request, one character per byte.
// Character, Note and LVar unchanged; Integer, Date, Time and Decimal through
// xLIB_ApiPervasive7_STRVersSQL (a refusal shows "... : LIB_PackNum" and ends the program);
// Logical one byte 1 or 0 then NULs; any other type through the engine's conversion, whose
// refusal goes to the error report and ends the program. An empty value for a numeric column
// of another type packs as 0.
QString xLIB_ApiPervasive7_PackSQL(int16_t noRequete, int16_t noChamp, const QString& valeur);

// The stored bytes of `valeur` (xLIB_ApiPervasive7_PackSQL's, with its refusals) written over
// field `c` of the request's Tampon as the Mid statement writes: at most the field's length,
// never past the record's end. Numbers, dates and times are packed in place.
void xLIB_PackerChamp(Requete& req, const DescripteurChamp& c, const QString& valeur);

// The Mid statement on a record: at most `longueur` bytes from `position` (from 1) take those
// of `valeur`, never past the record's end.
void xLIB_RemplacerOctets(QByteArray& tampon, int16_t position, int16_t longueur, QByteArrayView valeur);

// A text form to stored bytes. The value is trimmed in place; an empty one is "0" (Integer,
// Decimal) or "00000000" (Date, Time); a Time is completed with zeros to eight digits.
// "" with `erreur` set when the column cannot hold the value.
QString xLIB_ApiPervasive7_STRVersSQL(int16_t type, int16_t taille, int16_t decimales, QString& valeur, bool& erreur);

// The numeric value of stored bytes: an Integer's value, 0 for any other type.
QVariant xLIB_ApiPervasive7_SQLVersSTR(int16_t type, int16_t taille, int16_t decimales, const QString& octets);

} // namespace vora
