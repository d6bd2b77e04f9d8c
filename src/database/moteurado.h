// The SQL Server driver, over the ADO stand-in (src/platform/ado): the database's connection,
// seen by the status normalisation through its error list, a recordset per request (with a
// command when the request has parameters) and the describe from its fields.
//
// Its statuses come normalised (statuts.h), as the layer reads every SQL Server status.
#pragma once

#include "ado/connection.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/statuts.h"

#include <QVariantList>
#include <array>
#include <memory>
#include <vector>

namespace ado {
class Recordset;
class Command;
} // namespace ado

namespace vora {

// The ADO error number of an object that is not there (a request never opened on the server).
constexpr int32_t kErreurObjetAbsent = 91;

// The SQL Server objects of one request position: the recordset, and the command that carries
// the parameters of a request that has any.
struct ObjetsAdo {
    std::shared_ptr<ado::Recordset> RecordsetAdo;
    std::shared_ptr<ado::Command> CommandeAdo;
    // Its rows went with the program's connection, lost: opened again at its next first or last
    // move (moteurado.h, reprendre).
    bool ARouvrir = false;
    // Its save was refused: the user's values stay in the recordset's edit, read as given and
    // written by the next save, but given up by any move, which never writes them.
    bool EditionRefusee = false;
};

class MoteurADO final : public MoteurBD, public ErreursConnexion {
public:
    // Opens the connection of the text with the session's settings (date order mdy, lock
    // time-out 0, no implicit transactions, cursors kept across commits, statements may run
    // 300 seconds, read committed). The ADO error number, 0 when connected.
    int32_t connecter(const QString& texteConnexion);
    // The connection the layer's statements go on: the jobs' for those a job issues itself
    // while it runs on it (see MoteurBD::ouvrirSessionTravaux), else the program's own. What
    // runs from an event delivered during the job (a timer, a click: in a wait of any session's,
    // a box the job shows, its progress refresh) runs deeper in the events than the job
    // (busy/eventdepth.h): its statements go on the program's own.
    //   The program's own connection lost (the server stopped or restarted and ended it) is
    // opened again at the next use, as a job's session is, once the server answers again (one cut
    // after a statement the server did not answer in time is not: its calls go on failing at once
    // with that time-out, until the database is opened again); but not while a transaction was
    // open on it, whoever began it (DEBUT, or the caller's own BEGIN), which went with it: its
    // steps, statements and reads fail (2103) until the caller ends it (ANNULER or ECRIRE, or its
    // own COMMIT or ROLLBACK, which fail too), and none runs alone on a new connection. The
    // requests it carried lost their rows: each is opened again at its next first or last move
    // (on the values it was last given); any other move, and a save of the row read before,
    // answers the lost connection's status (2103) until then. An insert request inserts again at
    // its next insert, with the values given. A write or an insert that fails on the lost
    // connection tells the loss as a read does; nothing that failed is done again. Meanwhile every
    // use tries the login again, and answers its failure.
    ado::Connection& connexion();
    const ado::Connection& connexion() const;

    bool parEnregistrement() const override { return false; }
    DialecteSQL dialecte() const override
    {
        return {.ParametresMarques = true, .OrdreQualifie = true, .PartieAnsi = true};
    }
    // The dialect of analyse.h (xLIB_ConvertirRequeteSqlServer).
    void convertirDialecte(Requete& req) const override;
    // LIKE with "!" escaping the value's own wildcards.
    QString conditionDebutePar(const QString& colonne, const QString& parametre, QString& valeur) const override;
    int16_t deconnecter() override;
    int16_t rendreCourante() override { return 0; }
    int16_t allouerCurseur(int16_t& curseur) override;
    int16_t ouvrirCurseur(int16_t noRequete) override;
    int16_t decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes) override;
    int16_t liberer(int16_t noRequete) override;
    // Each name fills every @parameter of that name (case ignored) of the request's command,
    // trimmed values typed by the parameter (Booleans read as the library reads them, dates
    // "mm/dd/yyyy" with "00/00/0000" for none), and the recordset is opened again on it.
    // Lists whose counts do not match NbVar are refused with kStatutListesInvalides.
    int16_t substituer(int16_t noRequete) override;
    // The lock value plays no part: the lock type comes from the open mode.
    int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QByteArray& enregistrement) override;
    int16_t deverrouiller(int16_t noRequete) override;
    int32_t rejets(int16_t) override { return 0; }
    int16_t executer(const QString& texteMoteur, const QString& texteSQL) override;
    int16_t executerLie(const Requete& req, const QStringList& noms, const QStringList& valeurs) override;
    bool reessaieEcritures() const override { return false; }
    int16_t nouvelleLigne(int16_t noRequete) override;
    // The connection's BeginTrans, CommitTrans and RollbackTrans.
    int16_t transaction(EtapeTransaction etape, bool exclusif, const ExecuteurSQL& executer) override;
    int16_t tenirTable(const QString& table, const ExecuteurSQL& executer) override;
    void relacherTable(const QString& table) override;
    int16_t prendreTable(const QString& table, const ExecuteurSQL& executer) override;
    int16_t garderTable(const QString& table, const ExecuteurSQL& executer) override;
    // A partitioned table, or a partition of one.
    int16_t partitions(const QString& table, bool& liee) override;
    int16_t attendreVerrous(int32_t ms, const ExecuteurSQL& executer) override;
    // A second connection with the program's settings, its own lock time-out and transactions.
    int16_t ouvrirSessionTravaux() override;
    void fermerSessionTravaux() override;
    // Current for the code that runs at the event depth of this call.
    void surSessionTravaux(bool actif) override;
    bool surSessionTravaux() const override { return surTravaux_; }
    int16_t ouvrirSessionCopie() override;
    void fermerSessionCopie() override;
    void surSessionCopie(bool actif) override { surCopie_ = actif; }
    int16_t reserverTempo(const ExecuteurSQL& executer) override;
    int16_t marquerCopie(const QString& table, const ExecuteurSQL& executer) override;
    int16_t abandonnerCopie(const QString& table, const ExecuteurSQL& executer) override;
    int16_t reprendreCommentaires(const QString& table, const QString& copie, const ExecuteurSQL& executer) override;
    // The program's connection or a job's session is lost, and not opened again yet.
    bool connexionPerdue() override;
    int16_t inserer(int16_t noRequete, const QString& table) override;
    int16_t mettreAJour(int16_t noRequete, const QString& table) override;
    bool sansEnregistrement(int16_t) const override { return false; }
    // An error while reading the field leaves the text of a Null; a character field reads
    // padded to its length.
    int32_t lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte) override;
    int32_t ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur) override;
    QString dateVide() const override;
    // SQL Server's numbering of its errors, with this connection's error list.
    int16_t statutNormalise(int32_t resultat) const override;
    QString instructionModeOuverture(bool) const override { return {}; }
    int16_t partagerSession(int32_t&) override { return 0; }
    bool moteurLocal() const override { return false; }
    // With its catalog and server: "emplacement;catalog;server".
    QString emplacementOuverture(const BaseDonnees& bd) const override;
    bool rapportParStatut() const override { return false; }
    QString detailEchec() const override { return {}; }
    bool typeHeure() const override { return false; }
    ColonneMoteur colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const override;
    // Eight digits, completed with zeros: a time is a number there.
    QString heureSQL(const QString& heure) const override;
    QString requeteVersion() const override { return QStringLiteral("SELECT @@version"); }
    // What the first line of @@version holds between its "-" and "(".
    QString versionMoteur(const QString& reponse, QString& type) const override;
    // SYSOBJECTS and SYSCOLUMNS; a table has no file of its own there.
    RequeteCatalogue catalogueTable() const override;
    RequeteCatalogue catalogueChamp(int32_t idTable) const override;
    // SYSINDEXES, SYSINDEXKEYS and SYSCOLUMNS.
    QString catalogueIndex() const override;
    bool tablesAvecFichier() const override { return false; }
    QString instructionRenommerTable(const QString& de, const QString& vers) const override;
    bool indexAvecTable() const override { return false; }
    QString requeteNomsTables(const QString& prefixe) const override;
    int16_t typeCatalogue(int16_t type, int16_t taille) const override;
    CatalogueDictionnaire catalogueDictionnaire() const override;
    QString requeteTablesDictionnaire(const QStringList& champs, bool ddf) const override;

    // A new row of the request's recordset; with `copie` it takes valeurs[i] into field i.
    int16_t ajouter(int16_t noRequete, bool copie, const QVariantList& valeurs);
    // Writes the request's pending row (added or changed); a change that fails keeps the user's
    // values for a new try (EditionRefusee).
    int16_t ecrire(int16_t noRequete);
    // After an insert: a new row carrying the values just written.
    int16_t recommencerAjout(int16_t noRequete);
    // Runs a statement on the connection; with `seul` in a transaction begun for it (refused
    // inside one), committed when it succeeds, rolled back when it fails.
    int16_t executerSurConnexion(const QString& texte, bool seul);

    std::optional<int32_t> erreurNative(int index) const override;
    QString descriptionErreur(int32_t numero) const override;

    // The library type code (typeschamp.h) of an ADO column type and numeric scale (apiado.h
    // lists them).
    static int16_t typeBibliotheque(int32_t typeAdo, uint8_t echelle);
    // A column as the layer describes a field of that ADO type, defined size and scale.
    static ColonneMoteur colonne(int32_t typeAdo, int32_t taille, int echelle);
    // Lock type of a request's recordset: pessimistic for SQL_ECRITURE, else optimistic.
    static ado::LockType typeLock(int16_t modeOuverture);
    // The lock type its recordset is opened with: read-only for a request that only reads
    // (SQL_LECTURE), whose rows then come without their address; else typeLock.
    static ado::LockType typeLockOuverture(int16_t modeOuverture);
    // Closes a recordset, cancelling a pending change that prevents it; the error number left.
    static int32_t fermerRecordset(ado::Recordset& recordset);
    // The SQL Server objects of a request (0 to 200); outside: the run time's subscript error.
    ObjetsAdo& objets(int16_t noRequete);

private:
    // Opens `connexion` on the text with the session's settings; the ADO error number.
    static int32_t ouvrir(ado::Connection& connexion, const QString& texteConnexion);
    // A session of the jobs opened on the login's text (0, or the normalised status), and
    // closed with the requests opened on it.
    int16_t ouvrirSession(std::unique_ptr<ado::Connection>& session);
    void fermerSession(std::unique_ptr<ado::Connection>& session);
    // At a job's end: its requests closed and what it left open rolled back, the session is kept
    // for the next job until the database closes (a login costs as much as a small table's
    // rebuild); one that went wrong is closed. One the server dropped may mean the server is gone:
    // the program's own session is asked then (connexionPerdue).
    void garderSession(std::unique_ptr<ado::Connection>& session);
    static bool surSession(const ObjetsAdo& o, const ado::Connection& session);
    void fermerRequetes(const ado::Connection& session);
    // After a failure on the program's own connection: when the connection is gone, its requests
    // are marked to be opened again, and the connection is opened again at the next use.
    void noterPerte();
    // The edit a refused save kept, given up before a move or a new row (which would write it).
    static void abandonnerRefus(ObjetsAdo& o);
    // executerSurConnexion on the connection the statements go on now.
    int16_t executerSurSession(const QString& texte, bool seul);
    // The program's connection, lost, opened again on the login's text (outside a transaction of
    // the caller's): 0 when it is open, else the status of the failure. The lost one is kept while
    // a request's recordset is on it: its current row stays readable until the request moves.
    int16_t reprendre();
    // The lost connections no request is on any more, closed.
    void oublierPerdues();
    // The program's connection was lost inside a transaction (the caller's, however begun): its
    // steps and statements go on failing until the caller ends it.
    bool transactionPerdue() const;
    // An insert request whose rows went with the lost connection, opened again on the new one
    // with the new row's values as the user gave them (reprendre first): 0 or the status.
    int16_t rouvrirAjout(int16_t noRequete);
    // Whether the layer's statements go on the program's own connection now.
    bool surConnexionProgramme() const { return &connexion() == connexion_.get(); }
    // The table's lock in `mode` for the open transaction, with `enregistrements` once no other
    // program holds a record of it (0, or the busy status past the jobs' lock wait).
    static int16_t verrouiller(const QString& table, const char* mode, bool enregistrements, const ExecuteurSQL& executer);

    std::unique_ptr<ado::Connection> connexion_ = std::make_unique<ado::Connection>();
    // The program's connections lost and replaced, while a request's recordset is on one.
    std::vector<std::unique_ptr<ado::Connection>> perdues_;
    // The text of the login, for the jobs' connection (the connection forgets its password).
    QString texteConnexion_;
    std::unique_ptr<ado::Connection> travaux_;
    std::unique_ptr<ado::Connection> copie_;   // the jobs' second session, committing as it goes
    bool surTravaux_ = false;
    int profondeurTravaux_ = 0; // the event depth the job runs at
    bool surCopie_ = false;
    bool perdue_ = false; // the program's connection was lost and is not open again yet
    // After the connection: the recordsets go before it does.
    std::array<ObjetsAdo, kDerniereRequete + 1> objets_;
};

} // namespace vora
