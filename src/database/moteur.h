// The engine of one open database as the data layer reaches it: one interface, two drivers
// (moteurxql.h over the embedded XQL engine, moteurado.h over the ADO stand-in for SQL
// Server). Each open database owns its driver from its login to its logout; the layer's
// xLIB_Api... routines forward to the current database's.
//
// A driver works on the request table's records (donnees.h) and answers the statuses the
// layer's routines give for it (the compile's normalised, the session's as the engine gave
// them); it never calls back up into the request routines: reports of a request, retries and
// the field rules stay above.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace vora {

// Status of a record that no record buffer holds.
constexpr int16_t kStatutEnregistrementTropLong = 22;

// One column of a compiled request as the engine describes it.
struct ColonneMoteur {
    QString Nom;              // as the engine names it, before the layer's upper-casing
    int16_t LongNom = -1;     // the length of that name the engine gave; -1 when it gives none
    int16_t Type = 0;         // the library's type code (typeschamp.h), as the engine reports it
    int16_t Longueur = 0;
    int16_t DecPos = 0;
    int16_t LongAffiche = 0;  // the engine's display width
};

// A query of the engine's catalogue (its one parameter is @Nom) and the columns the layer
// reads of its row, in the order the routine names them; an empty name for a value the
// engine does not keep.
struct RequeteCatalogue {
    QString Texte;
    QStringList Colonnes;
};

// The data dictionary's queries of the catalogue and the columns it reads of their rows: the
// fields of a table (@NOFICHIER; @NOMCHAMP for one field), its index keys (@NOFICHIER, one row
// per key field in key order), whether a table has a field (@NomTable, @NomChamp). The table
// list's columns are read with Prefixe before their names.
struct CatalogueDictionnaire {
    QString Prefixe;
    QString TableNom, TableId, TableChemin;   // TableChemin empty: the engine keeps no file
    bool ListeMoteur = false;                 // the table list holds the engine's own tables
    QString UnChamp, Champs;
    QString ChampNom, ChampId, ChampType, ChampLongueur, ChampDecimales;
    QString Index, IndexNumero, IndexChamp;
    QString ChampExiste;
};

class MoteurBD {
public:
    virtual ~MoteurBD() = default;

    // Which engine runs: asked only where the user sees it (the about box, LIB_InfoBD) and by
    // the dialect conversion of the request text.
    virtual bool estPervasive() const = 0;
    // The engine exchanges whole records (the request's Tampon, fields at their positions)
    // rather than values field by field.
    virtual bool parEnregistrement() const = 0;

    // --- session
    // Closes the session (the engine's current one on the embedded engine).
    virtual int16_t deconnecter() = 0;
    // Makes the database's session the engine's current one.
    virtual int16_t rendreCourante() = 0;

    // --- a request's cursor
    // A cursor of its own for a statement; the embedded engine's handle.
    virtual int16_t allouerCurseur(int16_t& curseur) = 0;
    // Compiles the request's TexteMoteur on a new cursor (or recordset); a refusal is shown
    // as the engine's routine shows it.
    virtual int16_t ouvrirCurseur(int16_t noRequete) = 0;
    // The columns of the compiled request; stops at the first status other than 0 (804 is the
    // embedded engine's normal end of the list).
    virtual int16_t decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes) = 0;
    // Frees what the compile allocated.
    virtual int16_t liberer(int16_t noRequete) = 0;

    // --- reading
    // Reads with the operation (1 first, 2 next, 3 previous, 4 last; 0, 5 and 6 the current
    // record again), adding the lock value where the engine locks on reading; `enregistrement`
    // receives the record from an engine that exchanges records. 0, 9 at either end, else
    // the normalised status (-2 on SQL Server for a cursor lost).
    virtual int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QString& enregistrement) = 0;
    // Leaves the request's current record, releasing its lock (821 when it held none).
    virtual int16_t deverrouiller(int16_t noRequete) = 0;
    // Records the engine examined and rejected during the request's last read; 0 when it
    // does not tell.
    virtual int32_t rejets(int16_t noRequete) = 0;

    // --- statements
    // Runs a statement that returns no rows, once, on a cursor of its own; `texteSQL` is the
    // text as the caller wrote it. On SQL Server a statement that changes rows or a table
    // outside a transaction of the library runs in a transaction of its own.
    virtual int16_t executer(const QString& texteMoteur, const QString& texteSQL) = 0;
    // The layer tries a refused write again (an UPDATE or DELETE, an insert) rather than once.
    virtual bool reessaieEcritures() const = 0;

    // --- writing
    // Makes the request ready for a new record: a new row of the recordset; nothing where
    // the record is the request's Tampon.
    virtual int16_t nouvelleLigne(int16_t noRequete) = 0;
    // Inserts the request's new record into `table`; where the engine keeps no record in
    // place, the next new record starts with the values just written. The embedded engine's
    // status as it gave it, the server's normalised.
    virtual int16_t inserer(int16_t noRequete, const QString& table) = 0;
    // Writes the request's changed current record into `table`; the normalised status. A
    // change that failed is dropped, so that no later move writes it.
    virtual int16_t mettreAJour(int16_t noRequete, const QString& table) = 0;

    // --- catalogue
    // A table's row by name: its identifier and its file.
    virtual RequeteCatalogue catalogueTable() const = 0;
    // A field's row by name in the table `idTable`: its identifier, type, size and decimals.
    virtual RequeteCatalogue catalogueChamp(int32_t idTable) const = 0;
    // The library's type code (typeschamp.h) of a type of the catalogue, of that size.
    virtual int16_t typeCatalogue(int16_t type, int16_t taille) const = 0;
    // The data dictionary's catalogue queries.
    virtual CatalogueDictionnaire catalogueDictionnaire() const = 0;
    // The table list; with `champs` (plain names) only the tables holding one of them; `ddf`
    // lists every kind of object where the engine's catalogue holds others.
    virtual QString requeteTablesDictionnaire(const QStringList& champs, bool ddf) const = 0;
};

// The current database's driver (-1), or that of the database at `position`. A position
// without one (no login yet) is the caller's fault: the run time's subscript error.
MoteurBD& xLIB_Moteur(int16_t position = -1);

} // namespace vora
