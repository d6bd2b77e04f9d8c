// The condition of a query grid's search: one part per search line, the field compared with
// a bound parameter (@RECH0, @RECH1 ...) so that no value typed or read back from the
// settings file ever becomes part of the statement, and the one-line description the grid
// shows. Also the saved-search text of VORAUSR.INI ("fields~value~code~...") and its
// checked reading.
//
// Values are kept in the form the settings file holds (dates as mm/dd/yyyy, apostrophes
// doubled); the doubling is undone when a value is bound. "begins with" is a prefix test on
// the embedded engine and, on SQL Server, a LIKE whose wildcards in the value are escaped.
// A later line whose code is 3 (no restriction) is left out of the condition instead of
// giving a comparison without operator.
#pragma once

#include "database/parametres.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vora {

// Restriction codes of a search line.
constexpr int16_t kRestEgal = 0;
constexpr int16_t kRestAPartirDe = 1;
constexpr int16_t kRestDebutePar = 2;
constexpr int16_t kRestAucune = 3;
constexpr int16_t kRestJusqua = 4;

// The SQL operator and the description operator of a code; codes 1 and 4 exchange theirs
// when the sort is descending. Code 3 and unknown codes give empty operators.
struct OperateurRecherche {
    QString sql;
    QString description;
};
OperateurRecherche xOperateur(int16_t code, bool decroissant);

// One search, line by line (at most 10 lines).
struct LignesRecherche {
    QStringList noms;
    QStringList valeurs;          // SQL form: dates mm/dd/yyyy, apostrophes doubled
    QList<int16_t> restrictions;
};

// The value as it is bound: its apostrophes no longer doubled.
QString xValeurLiee(const QString& valeurSQL);

// `requete` with the lines' condition in its WHERE clause and `msgGrid` the description, the
// parameters to bind in `parametres`; `requete` unchanged (and msgGrid left alone) when the
// first code is 3. Descriptions and the descending flag come from request `noReq`.
QString AnalyseRequete(int16_t noReq, const QString& requete, const LignesRecherche& lignes, QString& msgGrid,
                       ParametresSQL& parametres);

// Binds to request `noReq` the grid's substitution lists (names and values each followed by
// NUL, `substNb` of them; none when 0) followed by a search's `parametres`: one list, since a
// binding replaces the whole list. 0 when there is nothing to bind, else LIB_SubstSQL's status.
int16_t xLierSubstitutionEtRecherche(int16_t noReq, int16_t substNb, const QString& substVarListe,
                                     const QString& substValeur, const ParametresSQL& parametres);

// The saved-search text: the field list as given, then "~value~code" per line.
QString xTexteRecherche(const QString& listeChamps, const LignesRecherche& lignes);

// The lines of a saved-search text of field list `listeChamps`; nullopt when the text is
// empty, "*", of another field list, or not well formed (a value without its code, a code
// that is not 0 to 4, more lines than fields).
std::optional<LignesRecherche> xLireTexteRecherche(const QString& texte, const QString& listeChamps);

} // namespace vora
