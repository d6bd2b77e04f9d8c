// Questions about the structure and the meaning of the current database's tables and fields:
// whether a table, field or index exists, a table's engine identifier and file, the fields of
// an index, and the labels, masks and validation table of a field or table.
//
// Structure comes from the engine's catalogue as its driver queries it (X$File and X$Field on
// the embedded engine, SYSOBJECTS and SYSCOLUMNS on SQL Server) and from the database's index
// dictionary; meaning from VORDES01 (through the database's prepared description request)
// and, for the flexible fields of the tables named by the installation setting
// "ListeTablesFlexibles", from VORFLX01.
// Names looked up go to the engine as bound parameters. A query that cannot be opened or read
// answers "not found"; the opening's failure is shown by the request routines.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// A table in the catalogue. IdTable 0 and Chemin empty when it is not there; Chemin is
// always empty on SQL Server.
struct InfoTableDDF {
    int32_t IdTable = 0;
    QString Chemin;
    QString Abreviation;
    QString Description;
};

// A field's description row (VORDES01) or flexible field (VORFLX01).
struct InfoChampDesc {
    QString CodeMasque;
    QString Masque;
    QString Abreviation;
    QString Description;
    QString NomTableValidation;
    QString NomCodeValidation;
};

// A field in the catalogue.
struct InfoChampDDF {
    int32_t IdChamp = 0;
    int16_t Type = 0;
    int16_t Taille = 0;
    int16_t NbDecimales = 0;
};

// What xLIB_InitDescChamp finds in a description row.
struct DescChamp {
    bool Trouve = false;
    QString Masque;
    QString MasqueAffichage;
    QString NomMasque;   // the named mask's name when the row's mask names one
    QString Description;
    QString TableCode;   // NOMTABLEBD: the code table that validates the field
    QString NomListe;    // NOMTABLE: the list within that code table
};

// Fills `info`; true when the table is in the catalogue. With `descriptionSeulement` only the
// labels are looked up and the answer is true.
bool LIB_InfoTable(const QString& table, InfoTableDDF& info, bool descriptionSeulement = false);

// The catalogue row of a table alone (its identifier and file, no description); false when
// there is none.
bool xLIB_InfoTableCatalogue(const QString& table, InfoTableDDF& info);

// The table exists and, when given, the field is in it (the field wins over the index) or
// the index has fields.
bool LIB_ExisteDansDDF(const QString& table, const QString& champ = QString(), const QString& index = QString());

// The field of the table whose catalogue identifier is `idTable`; true when found.
bool xLIB_InfoChampDDF(int32_t idTable, const QString& champ, InfoChampDDF& info);

// The field's labels, masks and validation table; returns its abbreviation (empty when not
// found). A non-key field of a flexible table is read from VORFLX01.
QString LIB_InfoChamp(const QString& champ, InfoChampDesc& info, const QString& nomTableBD = QString());

// The names of the index keys whose name holds the text, in dictionary order, separated by
// ", "; the field list of the index key named exactly so. Empty when there is none.
QString LIB_NomsIndex(const QString& texte);
QString LIB_ChampsIndex(const QString& nomIndex);
QString xLIB_ChercherIndex(const QString& texte, bool champs);

// The description row of a field (`champ` true) or table (false): the name is that of field
// `noChamp` of request `noRequete`, or `nom` when the request is -1; a table prefix ("T.")
// and anything after a blank (a sort word) are left out. Returns the abbreviation, or the
// name looked up when no row is found (or the database has no description request).
QString xLIB_InitDescChamp(int16_t noRequete, int16_t noChamp, DescChamp& desc, const QString& nom = QString(),
                           bool champ = true);

// True when the table and each named field are in the current database's catalogue (a
// field's table prefix is left out). Otherwise shows "<routine> : <name> inexistant"
// (kind -2) for the first name missing. Guards the identifiers that routines put into SQL
// texts of their own.
bool xLIB_IdentifiantsConnus(const QString& routine, const QString& table, const QStringList& champs);

} // namespace vora
