// Tables from the data model that the database stores (VORSYS01): the definition of a table for
// the version of its software recorded in the database, with the flexible columns of VORFLX01
// for the tables of the setting ListeTablesFlexibles, turned into the statements of the engine
// in use; and the create and drop built on it. The upkeep form keeps the definition between
// the steps of one operation.
//
// Table names reach the statements unchanged, so every entry refuses a name other than
// letters, digits and "_" (kStatutNomInvalide) before any statement runs.
#pragma once

#include "dictionary/modelelu.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// Statuses of the upkeep besides the engine's.
constexpr int16_t kStatutNonDefini = -4;         // no definition for the recorded version
constexpr int16_t kStatutIncoherenceFlexible = -12;
constexpr int16_t kStatutTypeNonSupporte = -13;
constexpr int16_t kStatutDefiniDansModele = -14; // a drop of a table the model defines
constexpr int16_t kStatutNomInvalide = -15;      // a table name that may not reach a statement
constexpr int16_t kStatutCreationIndex = -9;     // an index of the table not made
constexpr int16_t kStatutPasDIndexPrimaire = -2; // no index <table>_P (in the table, or first in its model)
constexpr int16_t kStatutIndexModele = -16;      // a model's statement unreadable, or not about its table

// The definition of the current table.
struct DefinitionModele {
    QString TexteVersion;       // "GES 1.2 révision 3"
    // The model as read (modelelu.h), which every statement of the upkeep is written from; the
    // two statements below are the table's own. All empty after a failed reading.
    ModeleLu Modele;
    QString DefinitionTable;    // the CREATE TABLE statement, with the engine's index clause
    QStringList IndexTable;     // one statement per index (NbIndex is its size)
    QString DetailStatut;       // the flexible fields, model or statement at fault, or their counts
};

// What the reading needs of the form.
struct OptionsModele {
    QString CheminMinAccen;     // the collating file that replaces MINACCEN.ALT, or empty
    bool Validation = false;    // validation: the flexible fields are not checked against the table
};

// Letters, digits and "_" only, not empty.
bool xNomTableValide(const QString& table);

// Reads the definition of the table for the version of its software (xLIB_CodeModule) that
// the database records; 0 when the model defines it, else -4, -12, -13 or the status of a
// failed open or read. TexteVersion is set in every case.
// The model is read once (xLireTexteModele), whatever its spelling: its names in capitals, any
// white space a separator. A model is refused, on either engine and before any statement runs,
// when its first statement does not create the table itself, a later one is not an index
// statement of the table or one holds what the engines would not build alike (-16, modelelu.h),
// or when its first index is not <table>_P (-2); DetailStatut then names the model and the
// statement or index at fault. On the embedded engine a collating file
// MINACCEN.ALT becomes CheminMinAccen in the index statements.
int16_t xLireDefinitionTable(const QString& table, DefinitionModele& d, const OptionsModele& o);
int16_t xLireModele(const QString& module, const QString& table, const QString& majeure, const QString& mineure,
                    const QString& revision, DefinitionModele& d, const OptionsModele& o);

// Stored flexible type ("01" to "08"), length and decimals -> library type, physical length
// and decimals; true when the length is above 0. Another type shows "xConvertirType
// ChampLogiqueEnPhysique : Type de champ invalide : <type>" (kind -2) and ends the program.
bool xConvertirTypeChampLogiqueEnPhysique(const QString& type, int16_t longueur, int16_t decimales, int16_t& typeLib,
                                          int16_t& longueurPhys, int16_t& decimalesPhys);
// "CHARACTER(10)", "DECIMAL(4,2)", "DATE(4)" ...
QString xTypeChampSQL(int16_t type, int16_t longueur, int16_t decimales);

// Drops the table (silently) and creates it from the definition and its index statements;
// the status of the first statement that failed, else 0, and then DetailStatut names that
// statement (xEnFaute). The caller decides whether the drop and the statements stand or fall
// together (a transaction around the call).
// Where we differ from the old form: a definition that makes its indexes with the table (WITH
// INDEX, the embedded engine) gives them no names, and the engine calls them <table>_P,
// <table>_1 ...; each then takes the name of its stored statement, so that the index
// dictionary of the next opening lists the model's names (a request ordered by <table>_X1
// found no index after a create or a rebuild). They are named in an order in which no name is
// asked while another of the table's indexes still holds it (a model may name its second index
// <table>_2, the engine's name for the third). A stored index statement whose name cannot be
// read gives kStatutCreationIndex.
int16_t xCreerTable(const QString& table, DefinitionModele& d);
// A statement that failed, for DetailStatut: "<statement>( Statut = <status> )".
QString xEnFaute(const QString& instruction, int16_t statut);
// The stored index statement `index` naming the table's index number `numero` (from 0)
// instead of making one: "CREATE INDEX T_X1 USING 1 IN DICTIONARY ON T (A)", or with the name
// `nom` when given; empty when the statement names no index.
QString xInstructionNommerIndex(const QString& index, qsizetype numero, const QString& nom = QString());
// Drops the table, silently; its status.
int16_t xSupprimerTable(const QString& table);
// The data file that the definition's USING clause names; empty without one.
QString xFichierDonnees(const QString& definition);

} // namespace vora
