// The bounds of a query grid's print: one line per field of the grid's active sort order,
// equalities on the leading lines and a range on the last line in use, so that the bounds
// select a contiguous slice of the sort order. This file holds the rules of the lines (which
// field types they take, their defaults, the start-before-end check) and the conditions they
// add to the print statement; the bounds tab of frmParamImpBrsSql drives the controls.
//
// Every value typed in a bound reaches the engine as a bound parameter (@BORNE0, @BORNE0FIN
// ...), never as text of the statement, so that an apostrophe or a keyword typed in a box only
// ever compares as a value. An empty start of a date or a time line adds no condition: the line
// is bounded above only (an empty date has no statement form).
#pragma once

#include "database/parametres.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace vora {

// Library field types a bound line takes.
constexpr int16_t kBorneCaractere = 0;
constexpr int16_t kBorneEntier = 1;
constexpr int16_t kBorneDate = 3;
constexpr int16_t kBorneHeure = 4;   // float fields too: the engine's type 4
constexpr int16_t kBorneDecimal = 5;
constexpr int16_t kBorneLogique = 7;
constexpr int16_t kBorneTexteVariable = 13;

// A sort order gives 1 to this many lines.
constexpr int16_t kNbBornesMax = 10;

// Whether a line can be built for the type (0, 1, 3, 4, 5, 7, 13).
bool xTypeBorneAdmis(int16_t type);
// Numbers compare as numbers in the start-before-end check (1 and 5).
bool xTypeBorneNumerique(int16_t type);

// xValiderBornes' rule: an empty end (trimmed) is always valid; else numbers compare as LIB_CDbl
// values and anything else as texts in character-code order, without folding case.
bool xBornesEnOrdre(const QString& debut, const QString& fin, bool numerique);

// The highest value a mask lets the user type: "9" for every "9" or "#", "z" for every letter
// place of "&AaC?" ("Z" after ">", until "<"), nothing for the other characters.
QString xPlusGrandeValeurMasque(const QString& masque);
// The same for a mask of the register (LIB_Masque) given by its name.
QString xValeurMaxMasque(const QString& nomMasque);
// The default end of a number line by the field's length: 1 gives "99", 2 "9999", 3 "999999",
// 4 nine "9" and any other length eleven "9".
QString xFinNumeriqueDefaut(int16_t longueur);

// One line as the print statement reads it.
struct LigneBorne {
    QString nom;        // the field's name in the statement
    int16_t type = kBorneCaractere;
    QString debut;      // as typed (trailing blanks removed); "TRUE" or "FALSE" on a logical line
    QString fin;        // as typed; not read on a logical line
    bool active = false;   // the line's value control is enabled
};

// The value as it is bound for a field of the type: dates "yyyymmdd" as LIB_DateSQL gives
// them, times as LIB_HeureSQL does, any other value unchanged (apostrophes are not doubled:
// a bound value is never parsed).
QString xValeurBorneLiee(int16_t type, const QString& valeur);

// The conditions of the lines: each enabled line up to the last one (L) gives its piece, a
// logical line " ( F = TRUE ) ", a line before L " ( F = @BORNEi ) " and line L
// " ( F >= @BORNEi AND F <= @BORNEiFIN ) "; `parametres` receives the values, `resume` a
// readable summary (the fields' descriptions come from request `noReq`, names without one).
// An empty start or end of a date or a time line drops that comparison, both empty the piece.
QStringList xConditionsBornes(int16_t noReq, const QList<LigneBorne>& lignes, ParametresSQL& parametres,
                              QString& resume);

} // namespace vora
