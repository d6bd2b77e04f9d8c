// Conversions between loosely typed values and the library's canonical forms.
#include "core/conversions.h"

#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

namespace vora {

using winapi::varType;

// Turns loosely typed values into text, numbers and Booleans, choosing the path by the run time
// type code of the value. Texts headed for a number go through Val, which does not depend on the
// locale, while other types use the general numeric conversion. LIB_CDbl relies on LIB_CStr for
// Singles, and the parameter check relies on TypeDonnee to name the types in its message.
// Conversion errors are left to propagate, so callers that accept doubtful input must catch them.
void xLIB_ValiderParametre(QVariant& parametre, int16_t typeAttendu, bool manquant,
                           const QVariant& defaut, const QString& routine)
{
    if (manquant) {
        parametre = defaut;
        return;
    }
    // The check is one-way: an Integer fits a Long parameter, but a Long is refused where an
    // Integer is expected. The value is not converted, so it keeps its own type code.
    const int16_t type = varType(parametre);
    if (type == typeAttendu || (type == winapi::vbInteger && typeAttendu == winapi::vbLong))
        return;
    LIB_Message(TypeDonnee(type, false) + QStringLiteral(" au lieu de ") + TypeDonnee(typeAttendu, false),
                14, routine + QStringLiteral(" : Paramètre non valide"), 16);
    LIB_Fin();
}

QString LIB_CStr(const QVariant& valeur)
{
    switch (varType(valeur)) {
    case winapi::vbString: return valeur.toString();
    case winapi::vbBoolean: return valeur.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Null has no text, so it raises an error instead of passing for an empty string.
    case winapi::vbNullType: throw winapi::RuntimeError(winapi::vbErrInvalidNull);
    // A Single has its own formatter, because widening it to Double first would expose digits that
    // it does not really hold.
    case winapi::vbSingle: return winapi::StrSingle(valeur.toFloat());
    case winapi::vbDate: {
        // A pure date has no time part; taking the start of its day makes it meet the midnight
        // test below.
        const QDateTime dt = valeur.metaType().id() == QMetaType::QDate ? valeur.toDate().startOfDay()
                                                                         : valeur.toDateTime();
        // Midnight means "date only": 2024-03-05 00:00:00 gives "2024-03-05", while 08:30:00 on
        // that day gives "2024-03-05 08:30:00". A real midnight time therefore is not written out.
        return winapi::formatDateTime(dt, dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd")
                                                                    : QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    }
    default: return winapi::Str(winapi::toDouble(valeur));
    }
}

double LIB_CDbl(const QVariant& valeur)
{
    switch (varType(valeur)) {
    // Val reads the leading number and ignores what follows: "12abc" gives 12, and an empty text
    // gives 0.
    case winapi::vbString: return winapi::Val(valeur.toString());
    // Through its text, so that a Single 0.1 gives the Double 0.1, not its widened binary value.
    case winapi::vbSingle: return winapi::Val(LIB_CStr(valeur));
    default: return winapi::toDouble(valeur);
    }
}

float LIB_CSng(const QVariant& valeur)
{
    // The text is parsed as a Double and narrowed once, at the end.
    if (varType(valeur) == winapi::vbString)
        return static_cast<float>(winapi::Val(valeur.toString()));
    return static_cast<float>(winapi::toDouble(valeur));
}

int16_t LIB_CInt(const QVariant& valeur)
{
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    if (varType(valeur) == winapi::vbString)
        return winapi::roundToInteger(winapi::Val(valeur.toString()));
    return winapi::roundToInteger(winapi::toDouble(valeur));
}

int32_t LIB_CLng(const QVariant& valeur)
{
    const int16_t type = varType(valeur);
    // Byte arrays are caught before the numeric conversion, which is meant for single values.
    if (type == winapi::vbArray + winapi::vbByte)
        return 0;
    if (type == winapi::vbString)
        return winapi::roundToLong(winapi::Val(valeur.toString()));
    return winapi::roundToLong(winapi::toDouble(valeur));
}

// Tests the French words first, then the English ones, and leaves any other text to the numeric
// conversion at the end, so "0" is False and "-1" is True. A text that is neither word nor number
// raises the conversion error there.
bool LIB_CBool(const QVariant& valeur)
{
    if (varType(valeur) == winapi::vbString) {
        const QString t = valeur.toString();
        if (t.isEmpty())
            return false;
        // Capitals without accents let one comparison cover the variants of spelling.
        const QString maj = LIB_MajSansAccent(t);
        if (QStringLiteral("VRAI*FAUX*").contains(maj))
            return maj == QStringLiteral("VRAI");
        const QString trimmed = t.trimmed();
        if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (varType(valeur) == winapi::vbBoolean)
        return valeur.toBool();
    return winapi::toDouble(valeur) != 0;
}

QString TypeDonnee(int16_t code, bool champ)
{
    if (champ) {
        static const char* const noms[] = {"Boolean", "Byte Integer", "Integer", "Long", "Currency",
                                           "Single", "Double", "Date/Time", "String", "Text",
                                           "Long Binary", "Memo"};
        // Codes start at 1 and the table at 0, so code 8 reads entry 7, "Date/Time". The bounds
        // must follow the length of the table.
        if (code >= 1 && code <= 12)
            return QString::fromLatin1(noms[code - 1]);
        return QStringLiteral("Invalid");
    }
    // This numbering is separate from the field types above: 8 is "String" here but "Date/Time"
    // there, so `champ` has to match the origin of the code.
    switch (code) {
    case 0: return QStringLiteral("Empty");
    case 1: return QStringLiteral("Null");
    case 2: return QStringLiteral("Integer");
    case 3: return QStringLiteral("Long integer");
    case 4: return QStringLiteral("Single-precision");
    case 5: return QStringLiteral("Double-precision");
    case 6: return QStringLiteral("Currency");
    case 7: return QStringLiteral("Date");
    case 8: return QStringLiteral("String");
    case 9: return QStringLiteral("OLE Automation object");
    case 10: return QStringLiteral("Error");
    case 11: return QStringLiteral("Boolean");
    case 12: return QStringLiteral("Arrays of Variants");
    case 13: return QStringLiteral("Non-OLE Automation object");
    case 17: return QStringLiteral("Byte");
    // Only the bare array code matches; with an element type added, as for a byte array (8192 +
    // 17), the result is "Invalid".
    case 8192: return QStringLiteral("Array");
    }
    return QStringLiteral("Invalid");
}

} // namespace vora
