// The engine of one open database as the data layer reaches it: one interface, two drivers
// (moteurxql.h over the embedded XQL engine, moteurado.h over the ADO stand-in for SQL
// Server). Each open database owns its driver from its login to its logout; the layer's
// xLIB_Api... routines forward to the current database's.
//
// A driver works on the request table's records (donnees.h) and answers the statuses the
// layer's routines give for it (the compile's normalised, the session's as the engine gave
// them); it never calls back up into the request routines: reports of a request, retries and
// the field rules stay above. Where an engine's step is made of statements (its transactions),
// the layer lends its statement routine.
#pragma once

#include "database/donnees.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vora {

// Status of a record that no record buffer holds.
constexpr int16_t kStatutEnregistrementTropLong = 22;
// The read that leaves the current record, releasing its lock (SQL_UNLOCK of lecture.h).
constexpr int16_t kOperationDeverrouiller = 7;
// Error number of a field the engine's current record does not have.
constexpr int32_t kErreurChampInexistant = 3265;

// Status of substitution lists the engine refuses: names and values that do not match their
// count (SQL Server), or a list longer than the engine's call takes.
constexpr int16_t kStatutListesInvalides = 10001;
// Names and values a SQL Server substitution takes at most.
constexpr int16_t kNbVariablesMax = 101;

// The items of a substitution list (each followed by NUL), trimmed.
QStringList xLIB_ElementsListe(const QString& liste);

// How the request analysis turns the library's SQL (the embedded engine's) into an engine's.
struct DialecteSQL {
    // Outer joins are marked "(+)": a LEFT OUTER JOIN is rewritten into that form. Elsewhere
    // the library's "(+)" marks are dropped.
    bool JointuresMarquees = false;
    // "@" parameters become "?" markers, bound in their order.
    bool ParametresMarques = false;
    // The fields of an index named after ORDER BY are qualified by the first table of a
    // request that reads several.
    bool OrdreQualifie = false;
    // The report program takes the part after "//ANSI_SQL" of a text of two parts.
    bool PartieAnsi = false;
};

// A step of a transaction.
enum class EtapeTransaction { Debut, Ecrire, Annuler };

// The layer's statement routine, which a driver's own statements go through (with its
// reports): the status.
using ExecuteurSQL = std::function<int16_t(const QString&)>;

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

    // How the analysis writes the engine's SQL.
    virtual DialecteSQL dialecte() const = 0;
    // Rewrites the analysed request's TexteMoteur into the engine's SQL (types, functions,
    // transactions, Booleans, empty dates); nothing where the engine takes the library's.
    virtual void convertirDialecte(Requete& req) const = 0;
    // The condition that column `colonne` starts with the value of parameter `parametre` (its
    // "@" name); `valeur` becomes the value the parameter takes, the engine's wildcards in it
    // standing for themselves.
    virtual QString conditionDebutePar(const QString& colonne, const QString& parametre, QString& valeur) const = 0;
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

    // Gives the request's parameters the values of its lists (Variables and Valeurs) and runs
    // it again: the embedded engine's status as it gave it, the server's normalised.
    virtual int16_t substituer(int16_t noRequete) = 0;

    // --- reading
    // Reads with the operation (1 first, 2 next, 3 previous, 4 last; 0, 5 and 6 the current
    // record again), adding the lock value where the engine locks on reading; `enregistrement`
    // receives the record from an engine that exchanges records. 0, 9 at either end, else
    // the normalised status (-2 on SQL Server for a cursor lost).
    virtual int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QByteArray& enregistrement) = 0;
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
    // The same for an analysed statement whose "@" names take the values given (`noms` without
    // "@", in the order of `valeurs`) as bound parameters: the values never become part of the
    // text the engine compiles.
    virtual int16_t executerLie(const Requete& req, const QStringList& noms, const QStringList& valeurs) = 0;
    // The layer tries a refused write again (an UPDATE or DELETE, an insert) rather than once.
    virtual bool reessaieEcritures() const = 0;

    // --- transactions
    // One step of a transaction, exclusive on an engine that has such: through statements run
    // by `executer` where the engine's transactions are statements, else through the session's
    // own calls (their normalised status).
    virtual int16_t transaction(EtapeTransaction etape, bool exclusif, const ExecuteurSQL& executer) = 0;
    // Holds `table` against the writes of every other session (they answer 84 meanwhile), so
    // that a routine reads and replaces a table that no other station changes. Where the hold
    // is a statement (run by `executer`) it is the first of an open transaction and ends with
    // it; elsewhere it lasts until relacherTable. 0, or the busy status when another session
    // holds the table or keeps writing it. Where the hold is a lock, a session that keeps the
    // table is waited for without holding back the others' reads meanwhile.
    virtual int16_t tenirTable(const QString& table, const ExecuteurSQL& executer) = 0;
    virtual void relacherTable(const QString& table) = 0;
    // Within the open transaction of a hold, the table taken from every other session, their
    // reads too, before it is dropped: the sessions that still read it are waited for as
    // tenirTable waits, without holding back the others' reads meanwhile. 0, or the busy status.
    // Nothing where the hold is not a lock (0).
    virtual int16_t prendreTable(const QString& table, const ExecuteurSQL& executer)
    {
        (void)table;
        (void)executer;
        return 0;
    }
    // Whether the table is bound up with others the engine keeps as one (a partitioned table and
    // its partitions): a rebuild, which makes the table anew from its model alone, would leave
    // a partitioned table without its partitions and take a partition's rows out of the table
    // it is part of. Asked while the table is held. 0, or the status of the question.
    virtual int16_t partitions(const QString& table, bool& liee)
    {
        (void)table;
        liee = false;
        return 0;
    }
    // A table the library just made (a creation, a rebuild), its indexes made: it gets at once
    // what keeps its held records, where the engine keeps them by something given to the table.
    // 0, or the statement's status.
    virtual int16_t garderTable(const QString& table, const ExecuteurSQL& executer)
    {
        (void)table;
        (void)executer;
        return 0;
    }
    // The library's own jobs (a rebuild) on a session of their own, apart from the program's:
    // their holds, lock waits and transactions meet the program's statements (its call-backs,
    // its timers) as another program's would, and nothing the program runs ends them. Closing
    // it rolls back what it left open and closes its requests; the engine may keep the session
    // itself for the next job. Nothing where holds are not a session's (0).
    virtual int16_t ouvrirSessionTravaux() { return 0; }
    virtual void fermerSessionTravaux() {}
    // Whether the layer's statements, requests and transactions go on the jobs' session.
    virtual void surSessionTravaux(bool actif) { (void)actif; }
    virtual bool surSessionTravaux() const { return false; }
    // Beside the jobs' session, a second one of theirs whose every statement commits: what it
    // makes (a rebuild's copy) is read by the program's own session (its call-back) while the
    // jobs' session keeps its hold. Current within the jobs' for the life of SessionCopie.
    virtual int16_t ouvrirSessionCopie() { return 0; }
    virtual void fermerSessionCopie() {}
    virtual void surSessionCopie(bool actif) { (void)actif; }
    // For the open transaction of the jobs' session: the database's temporary table of a
    // rebuild is this one's, a second rebuild waits for it as for a held table. 0 or the busy
    // status; nothing where the temporary table is not shared by sessions.
    virtual int16_t reserverTempo(const ExecuteurSQL& executer)
    {
        (void)executer;
        return 0;
    }
    // A copy made on the copy session is marked as the jobs' own, and such a copy, left by a
    // rebuild that ended without its replacement, dropped: the table it copied was never
    // touched (its drop and the copy's rename are one transaction). 0 when marked / dropped;
    // otherwise the engine's status, -1 where copies are not marked or this one is not.
    virtual int16_t marquerCopie(const QString& table, const ExecuteurSQL& executer)
    {
        (void)table;
        (void)executer;
        return 0;
    }
    virtual int16_t abandonnerCopie(const QString& table, const ExecuteurSQL& executer)
    {
        (void)table;
        (void)executer;
        return -1;
    }
    // Within the replacement's transaction, before `table` is dropped: the marked `copie` that
    // takes its place takes, instead of its mark, the comments the engine keeps with `table`
    // (the table's own, none when it has none, and those of the columns both have). 0, or the
    // engine's status; nothing where copies are not marked.
    virtual int16_t reprendreCommentaires(const QString& table, const QString& copie, const ExecuteurSQL& executer)
    {
        (void)table;
        (void)copie;
        (void)executer;
        return 0;
    }
    // The engine's session with its server is gone (it stopped, the path to it broke): nothing
    // more can be read or written until the database is opened again. Never on an engine that
    // keeps no session with a server.
    virtual bool connexionPerdue() { return false; }
    // Lets the open transaction's statements wait for a lock another session holds up to `ms`
    // (the library's own jobs), where a user's statement gives up at once; the wait ends with
    // the transaction. 0, or the status of the statement run by `executer`. Nothing where a
    // busy table is tried again instead.
    virtual int16_t attendreVerrous(int32_t ms, const ExecuteurSQL& executer)
    {
        (void)ms;
        (void)executer;
        return 0;
    }
    // Where a mark of the hold can outlive its session (the embedded engine: on disk), what the
    // held table refuses the other sessions whatever becomes of the holder: their writes
    // (Ecritures), their reads too while its files are exchanged (Lectures), or nothing
    // (Reglee, the table whole again). A hold let go, or ended with its program, while marked
    // keeps refusing until a later holder settles it or reglerTenues runs; one marked Lectures
    // is settled where a statement meets it (the settlement hooks, crochetsouverture.h).
    // Nothing elsewhere.
    enum class MarqueTenue { Reglee, Ecritures, Lectures };
    virtual int16_t marquerTable(const QString& /*table*/, MarqueTenue /*marque*/) { return 0; }
    // Clears the marks of holds whose sessions are gone (nothing left to settle).
    virtual void reglerTenues() {}

    // --- writing
    // Makes the request ready for a new record: a new row of the recordset; nothing where
    // the record is the request's Tampon.
    virtual int16_t nouvelleLigne(int16_t noRequete) = 0;
    // Inserts the request's new record into `table`; where the engine keeps no record in
    // place, the next new record starts with the values just written. The embedded engine's
    // status as it gave it, the server's normalised.
    virtual int16_t inserer(int16_t noRequete, const QString& table) = 0;
    // Writes the request's changed current record into `table`; the normalised status. A
    // change that failed leaves the user's values in the record for a new try; no later move
    // writes them.
    virtual int16_t mettreAJour(int16_t noRequete, const QString& table) = 0;

    // --- field values (by number; the layer finds the field and keeps the field rules)
    // No record is there to read or set a field of: where the record is the request's
    // Tampon, none was read yet.
    virtual bool sansEnregistrement(int16_t noRequete) const = 0;
    // Field `noChamp` of the request's current record in the library's text form (valeurs.h),
    // its display form with `affichage`. 0, or the engine's error number
    // (kErreurChampInexistant for a field its record lacks); `texte` is then a Null's.
    virtual int32_t lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte) = 0;
    // Sets field `noChamp` of the request's current record from a value in the library's
    // form. 0, or the engine's error number (the run time's for a value it cannot convert).
    virtual int32_t ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur) = 0;
    // The text of one of the engine's error numbers.
    virtual QString descriptionErreur(int32_t numero) const = 0;
    // The date stored for no date, as "yyyymmdd".
    virtual QString dateVide() const = 0;

    // --- the engine's own rules
    // The status of one raw result of the engine's calls (statuts.h).
    virtual int16_t statutNormalise(int32_t resultat) const = 0;
    // The statement that puts the session in normal open mode (or back to read-only); empty
    // where the engine has no open mode.
    virtual QString instructionModeOuverture(bool normal) const = 0;
    // Lets `valeur` other programs share the session; `valeur` receives the engine's answer.
    // 0 and nothing changed where sessions are not shared.
    virtual int16_t partagerSession(int32_t& valeur) = 0;
    // The engine runs on this station (the engine type of the settings says "LOCAL").
    virtual bool moteurLocal() const = 0;
    // The location of the open database `bd` as LIB_OuvrirBD takes it.
    virtual QString emplacementOuverture(const BaseDonnees& bd) const = 0;
    // A failure is reported by its status (its description; 84 and 85, a record or file in
    // use, as a notice); else by the provider's last error (DerniereErreurADO).
    virtual bool rapportParStatut() const = 0;
    // What the engine knew of its last failure of status 30 or 2103 beyond the status: the
    // damaged file, or the file it could not use and why; empty where it named none.
    virtual QString detailEchec() const = 0;
    // The engine's SQL takes a TIME column type.
    virtual bool typeHeure() const = 0;
    // A time "hhmm[ss]" as the engine's SQL writes it.
    virtual QString heureSQL(const QString& heure) const = 0;

    // --- version
    // The query whose one value the engine's version is read from; empty where the engine
    // answers a call of its own.
    virtual QString requeteVersion() const = 0;
    // The engine's version "major.minor" from the query's value (`reponse`) or the engine's
    // call, and in `type` the kind of engine shown to the user; empty when none is known.
    virtual QString versionMoteur(const QString& reponse, QString& type) const = 0;

    // --- catalogue
    // A table's row by name: its identifier and its file.
    virtual RequeteCatalogue catalogueTable() const = 0;
    // A field's row by name in the table `idTable`: its identifier, type, size and decimals.
    virtual RequeteCatalogue catalogueChamp(int32_t idTable) const = 0;
    // The index keys of the database, a row a column of a key in the key's order: the key's
    // name, the column's; empty where the dictionary's own file names them (NOMINDEX.DDF).
    virtual QString catalogueIndex() const = 0;
    // A table of the catalogue has a file of its own, whose location the catalogue keeps (the
    // library records a software's version there, else in a table of its own). The upkeep then
    // works on the files: a rebuild renews or swaps them, the external transfer copies them.
    virtual bool tablesAvecFichier() const = 0;
    // The statement that renames table `de` to `vers`; empty where a table is renamed with its
    // file (tablesAvecFichier).
    virtual QString instructionRenommerTable(const QString& de, const QString& vers) const = 0;
    // The engine creates a table's indexes in its CREATE TABLE ("WITH INDEX"); they name the
    // collating file of the database's folder (MINACCEN.ALT).
    virtual bool indexAvecTable() const = 0;
    // The names of the database's own tables (none of the catalogue's), in order; only those
    // starting with `prefixe` when one is given. One column.
    virtual QString requeteNomsTables(const QString& prefixe = {}) const = 0;
    // How a request on a table describes a column that the table's definition in the library's
    // dialect declares as `type` ("CHARACTER", "INTEGER", "DECIMAL", "LVAR" ...) of that length
    // and decimals (0 where the definition gives none), once the engine made the table: its
    // type code, length and decimals as `decrire` gives them (the name is left empty).
    virtual ColonneMoteur colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const = 0;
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
inline MoteurBD& xLIB_Moteur(int16_t position = -1);

// The driver made on first use (see xLIB_Moteur).
MoteurBD& xLIB_CreerMoteur(BaseDonnees& bd);

// Asked on every field read: inline.
inline MoteurBD& xLIB_Moteur(int16_t position)
{
    BaseDonnees& bd = xLIB_BD(position);
    return bd.Moteur ? *bd.Moteur : xLIB_CreerMoteur(bd);
}

// A session of the jobs open, and current, for the life of the object (the one current before
// it again after it). statut(): the opening's.
template <int16_t (MoteurBD::*Ouvrir)(), void (MoteurBD::*Fermer)(), void (MoteurBD::*Courante)(bool)>
class SessionOuverte {
public:
    explicit SessionOuverte(MoteurBD& moteur) : moteur_(moteur), statut_((moteur.*Ouvrir)())
    {
        if (statut_ == 0)
            (moteur_.*Courante)(true);
    }
    ~SessionOuverte()
    {
        if (statut_ == 0) {
            (moteur_.*Courante)(false);
            (moteur_.*Fermer)();
        }
    }
    SessionOuverte(const SessionOuverte&) = delete;
    SessionOuverte& operator=(const SessionOuverte&) = delete;
    int16_t statut() const { return statut_; }

private:
    MoteurBD& moteur_;
    const int16_t statut_;
};

// The jobs' session; within it, their copy session.
using SessionTravaux = SessionOuverte<&MoteurBD::ouvrirSessionTravaux, &MoteurBD::fermerSessionTravaux,
                                      static_cast<void (MoteurBD::*)(bool)>(&MoteurBD::surSessionTravaux)>;
using SessionCopie = SessionOuverte<&MoteurBD::ouvrirSessionCopie, &MoteurBD::fermerSessionCopie,
                                    &MoteurBD::surSessionCopie>;

// The program's own session current for the life of the object, within a job's: a call out to
// the program (its call-back, the progress refresh where its timers run).
class HorsSessionTravaux {
public:
    explicit HorsSessionTravaux(MoteurBD& moteur) : moteur_(moteur), avant_(moteur.surSessionTravaux())
    {
        moteur_.surSessionTravaux(false);
    }
    ~HorsSessionTravaux() { moteur_.surSessionTravaux(avant_); }
    HorsSessionTravaux(const HorsSessionTravaux&) = delete;
    HorsSessionTravaux& operator=(const HorsSessionTravaux&) = delete;

private:
    MoteurBD& moteur_;
    const bool avant_;
};


} // namespace vora
