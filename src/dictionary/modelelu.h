// A table's stored model (VORSYS01's REQUETE) read once into one structure: the table, its
// definition and each index with its name, table, fields and uniqueness. Every statement the
// upkeep runs for the model (the table's, RECTABLE's, the index clause of the embedded engine,
// the index statements of both engines and the journal's) is written from this structure;
// nothing rewrites the stored text itself.
//
// The reading is blind to the writer's spelling: outside quoted texts every run of white space
// (blank, tab, CR, LF) is one separator and every name and keyword is folded to capitals, the
// spelling the engines' dictionaries store; the data file of the USING clause is folded too
// (file names are case-blind to the system). Other quoted texts are kept as written, but a
// collating file named MINACCEN.ALT is spelled so whatever its case. A column's type is written
// with its size against it and no blank in its bracket ("DECIMAL (6, 2)" is DECIMAL(6,2)), the one
// spelling the server's conversion of the types reads.
//
// It accepts only what both engines build alike: USING '<file>' and PAGESIZE <n> at most between the
// table's name and its column list; each column "<name> <type>[(<size>[,<decimals>])]" of a type
// and size both build (CHARACTER(1 to 25000), INTEGER(1, 2 or 4), DATE(4), TIME(4), FLOAT,
// DECIMAL(1 to 10[,0 to 2 x size - 1]), LOGICAL(1), LVAR(3 to 25000); CHAR as CHARACTER, INT,
// and CHARACTER, INTEGER, DATE, TIME, DECIMAL without a size too) with NULL or NOT NULL at most,
// nothing after the column list, index field options MOD, ASC, DESC
// and the collating file MINACCEN.ALT (MOD and that file after the field list), each index name
// once and none the table's own.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// One index statement of a model: "CREATE [UNIQUE] INDEX <name> ON <table> (<field> [options],
// ...) [options]".
struct IndexModele {
    QString Nom;
    QString Table;
    QStringList Segments;   // each field with its options ("NOM MOD")
    bool Unique = false;
    QString Suite;          // what follows the field list ("'MINACCEN.ALT'"), or empty
};

struct ModeleLu {
    QString Table;          // the table that its CREATE TABLE makes
    QString Corps;          // that statement after the table's name: " USING 'T.MKD' (...)"
    QStringList Colonnes;   // the names of its columns, in order
    QList<IndexModele> Index;
};

// Reads the model of `table` from its stored text. 0, or:
// - kStatutNonDefini (-4): no statement at all;
// - kStatutIndexModele (-16): a statement that is not "CREATE TABLE <table> ... (<columns>)" first
//   and then index statements of the table as above, or one the engines would not build alike (a
//   column or an index option above, an index name twice or the table's, a USING data file
//   with a folder);
// - kStatutPasDIndexPrimaire (-2): no index, or a first index not named <table>_P.
// `enFaute` then names the statement or the column at fault as read ("instruction vide" for an empty one), or
// <table>_P.
int16_t xLireTexteModele(const QString& texte, const QString& table, ModeleLu& m, QString& enFaute);

// The model's CREATE TABLE statement making `cible` (the table, or RECTABLE): for another table
// than the model's, its USING data file becomes that table's own (xFichierPour).
QString xInstructionTable(const ModeleLu& m, const QString& cible);

// The model's data file (its USING clause) named `fichier`, spelled as given.
void xNommerFichierDonnees(ModeleLu& m, const QString& fichier);

// The index statement on `cible`: named as the model names it on its own table, or with that
// table's name at the head of its name replaced by `cible` on another table. A non-empty
// `collation` replaces a collating file MINACCEN.ALT (the embedded engine's path to it).
QString xInstructionIndex(const IndexModele& i, const QString& cible, const QString& collation = QString());

// The embedded engine's WITH INDEX segment list: each index's segments joined by " SEG, ", each
// with " UNIQUE" in a unique index; the indexes joined by ",".
QString xClauseIndex(const ModeleLu& m);

// The data file of `cible` beside the file `fichier` of `table`: the table's name in it replaced by
// `cible` (case ignored); a file that does not hold the name gives `cible` and its extension, so
// that the two never share a file.
QString xFichierPour(const QString& fichier, const QString& table, const QString& cible);

} // namespace vora
