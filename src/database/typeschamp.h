// Library field types: the type codes (the Pervasive dictionary's own, 0 to 18, and -1 for a
// type the library does not handle), their names, how each engine's column types and the
// user-defined (flexible) types map onto them, column definitions in the Pervasive dialect,
// and the date and time literals of SQL statements.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vora {

constexpr int16_t kTypeInconnu = -1;

// Column kinds of a field in a data model.
enum GenreColonne : int16_t {
    GenreTexte = 1, GenreNombre = 2, GenreTexteLong = 3, GenreOuiNon = 4, GenreDate = 5, GenreHeure = 6,
};

// A column's library type and size. `tailleAffichee` is what its definition shows: the size,
// except for a long text (the length + 4, while the size is 4).
struct DefinitionColonne {
    int16_t type = kTypeInconnu;
    int16_t taille = 0;
    int16_t tailleAffichee = 0;
};

// The type's name ("Character" ... "NumericSA"), or "Invalid=<code>". With `court`, a name
// longer than four characters gives its short form ("Int ", "Deci", "Inva").
QString xLIB_TypeChamp(int16_t code, bool court = false);

// A model's SQL type name (any case) to its library type: CHARACTER 0, INTEGER 1, DATE 3,
// FLOAT 4, TIME 4, DECIMAL 5, LOGICAL 7, LVAR 13, else -1. On SQL Server TIME is no column
// type: the message kind 6 "Erreur : xLIB_TypeSQLToTypeMKE=TIME" and 0.
int16_t xLIB_TypeSQLToTypeMKE(const QString& nom);

// A SQL Server system type number (SYSCOLUMNS XTYPE) to its library type; the length is not
// used.
int16_t xLIB_TypeSqlServerToTypeMKE(int16_t xtype, int16_t longueur = 0);

// A column kind's library type and size; none for an unknown kind.
std::optional<DefinitionColonne> xLIB_DefinitionColonne(int16_t genre, int16_t longueur, int16_t decimales);

// The column kind of a flexible type "01" to "08"; none for any other value.
std::optional<GenreColonne> xLIB_GenreFlexible(const QString& typeFlexible);

// A flexible type's library type and size; none for an invalid type.
std::optional<DefinitionColonne> xLIB_DefinitionFlexible(const QString& typeFlexible, int16_t longueur, int16_t decimales);

// The column definition of a kind in the Pervasive dialect: "DECIMAL(4,2)", "LVAR(104)" ...
// `taille` and `type` receive the size and the library type when given. An unknown kind shows
// "xLIB_BatirChampSQL : Type de champ invalide" (kind -1) and ends the program.
QString xLIB_BatirChampSQL(int16_t genre, int16_t longueur, int16_t decimales, int16_t* taille = nullptr,
                           int16_t* type = nullptr);

// "yyyymmdd" as "mm/dd/yyyy".
QString LIB_DateSQL(const QString& date);

// "hhmm" or "hhmmss" as the current database's time literal: "hh:mm:ss" on Pervasive,
// "hhmmsscc" on SQL Server.
QString LIB_HeureSQL(const QString& heure);

} // namespace vora
