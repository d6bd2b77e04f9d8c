// The data layer's shared state: the request descriptor and its field descriptors, the
// database record with its index dictionary, the table of three databases with their
// request tables, and the data layer's switches. Every request routine works on the
// current database (`BDCourante`).
//
// The tables never grow and are never written past their ends: the accessors below raise
// the run time's subscript error (winapi::RuntimeError 9) for a position outside a table,
// and the routines that fill a table (a fourth database, a 22nd parameter) refuse with a
// message and a status instead.
#pragma once

#include "database/memoirechamps.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vora {

class MoteurBD;

constexpr int16_t kNbPositionsBD = 3;       // database positions 0 to 2
constexpr int16_t kDerniereRequete = 200;   // request positions 1 to 200 (0 never used)
constexpr int16_t kDernierChamp = 200;      // field descriptors 0 to 200
constexpr int16_t kNbParametresMax = 21;    // SQL Server parameter names 0 to 20
constexpr int16_t kNbJointuresMax = 10;     // LEFT OUTER JOINs one request may hold
constexpr int16_t kDernierIndex = 15000;    // index keys 0 to 15000 of a database

constexpr int16_t REQNULL = -1;
constexpr int16_t SQL_LECTURE = 0;
constexpr int16_t SQL_ECRITURE = 1;

// Status of an opening refused because three databases are already open.
constexpr int16_t kStatutTropDeBD = 2200;

// One column of a described request.
struct DescripteurChamp {
    QString Nom;
    int16_t LongNom = 0;
    int16_t Type = 0;
    int16_t Alignement = 0;
    int16_t Longueur = 0;
    int16_t Position = 0;
    int16_t LongAffiche = 0;
    int16_t PositionAffiche = 0;
    int16_t DecPos = 0;
};

// One numbered request. A free position always holds these fresh values.
struct Requete {
    bool Utilisee = false;
    bool Compilee = false;
    int16_t StatutCompilation = 0;
    bool AfficherErreur = false;
    QString Commande;
    QString TexteSQL;
    QString TexteMoteur;
    QString TexteMoteurMaj;
    QString ListeSelect;
    QString NomTable;
    QString ClauseWhere;
    QString ClauseOrderBy;
    int16_t ModeOuverture = -1;
    bool AnsiSQL = false;
    bool PlusieursTables = false;
    bool AvecJoin = false;
    bool IncluCount = false;
    int16_t NbVar = 0;
    QString Variables;
    QString Valeurs;
    bool SubstAppliquee = false;
    int16_t NbChamp = 0;
    // Fields found by a text (as given): their number and the name they had then.
    MemoireChamps NumerosChamps;
    int16_t LongueurEnr = 0;
    // The current record as the embedded engine stores it: its Windows-1252 bytes, fields at
    // their positions (from 1). A field is decoded only when it is read.
    QByteArray Tampon;
    bool ChampVariable = false;
    bool EnrLu = false;
    int32_t NbRejeterEnr = 0;
    int16_t OuvertePar = 1;
    bool EnrModifie = false;
    int16_t DernierStatut = 1;
    int32_t BrsPosiEnr = -1;
    int32_t BrsNbEnr = 0;
    bool BrsDecroissant = false;
    bool BrsVide = true;
    int16_t NoCurseur = -1;
    int16_t NbParametres = 0;
    std::array<QString, kNbParametresMax> Parametres;

    // Stores the next parameter name; false (nothing written) when all 21 are taken.
    bool ajouterParametre(const QString& nom);
};

// One open database.
struct BaseDonnees {
    int16_t NbRequete = 0;
    int16_t NbReqLib = 0;
    int16_t IdSession = 0;
    QString NomBD;
    QString Usager;
    QString Emplacement;
    QString CheminDonnees;
    QString NomBDAdo;
    QString NomServeurAdo;
    int16_t ReqDescChamp = REQNULL;
    int16_t ReqTableCode = REQNULL;
    int16_t ReqTableLogiciel = REQNULL;
    int16_t ReqTache = REQNULL;
    int16_t NbIndex = 0;
    QString NomIndex;   // 12 blank-padded characters per index key
    bool DOS = false;
    bool Partager = false;
    bool LectureSeulParDefaut = false;
    QString CodeLogiciel;
    QString CheminLogiciel;
    bool EstPervasive = true;
    // The engine's driver (moteur.h), from the login on.
    std::shared_ptr<MoteurBD> Moteur;
    // The field list of index key n at position n. A member, so that it always moves with
    // the record; sized on first use.
    std::vector<QString> ChampsIndex;

    // Index key n's name (trimmed) and field list; empty outside 0 to NbIndex - 1.
    QString nomIndex(int16_t n) const;
    QString champsIndex(int16_t n) const;
    // Appends one key; false (nothing written) once 15001 keys are held.
    bool ajouterIndex(const QString& nom, const QString& champs);
    // The key whose 12-character name slot holds exactly `nom`, case ignored; -1 when none.
    int16_t chercherIndex(const QString& nom) const;
};

// The request table of one database position: requests 0 to 200, and fields 0 to 200 of
// each request.
struct TableRequetes {
    std::array<Requete, kDerniereRequete + 1> requetes;
    std::vector<DescripteurChamp> champs =
        std::vector<DescripteurChamp>((kDerniereRequete + 1) * (kDernierChamp + 1));
};

// The data layer's module state.
struct DonneesBD {
    std::array<BaseDonnees, kNbPositionsBD> bases;
    std::array<TableRequetes, kNbPositionsBD> tables;
    int16_t NbBD = 0;
    int16_t BDCourante = 0;
    bool VerifierRequetes = false;
    bool VerifierOrderBy = false;
    bool VerifierOuverture = false;   // set by every opening of a database; read by the inserts
    bool TransactionEnCours = false;
    // A routine of the library keeps the transaction its own while it hands over to its
    // caller's code (a rebuild's call-back): LIB_TransactionBD refuses every step meanwhile.
    bool TransactionsRefusees = false;
    // A job of the library that stops at the loss of its server's connection and says so once
    // itself runs (the upkeep): the layer's reports of failures on the lost connection go to the
    // journal only.
    bool PerteConnexionDiteParAppelant = false;
    // The opening of a request under way reports its failure itself (its errors are shown):
    // a server that did not answer in time is said once, by that report.
    bool EchecDitParOuverture = false;
    QString DerniereErreurADO;
    int16_t NbEssai = 20;
    bool LireSQLAverti = false;    // the read-only request locked warning was given this run
    bool ComptageRejets = false;   // count rejected records in development mode
    int32_t NbLoginsXQL = 0;
    QString DerniereBDChoisie;
    QString ListeCodesLogiciel;
    // The journal folder (with its trailing "/"), empty for no journal.
    QString RepertoireJournal;
    // The call trace: switched on, and its open file (none: no trace is written).
    bool TraceActive = false;
    std::unique_ptr<QFile> FichierTrace;
};

// The process-wide state.
inline DonneesBD& donnees();

// Puts the state back to its loading values (for tests).
void reinitialiserDonnees();

// Position -1 is the current database. Outside 0 to 2: the run time's subscript error.
inline BaseDonnees& xLIB_BD(int16_t position = -1);

// A request (0 to 200) and a field descriptor (0 to 200) of the current database.
// Outside the table: the run time's subscript error.
inline Requete& xLIB_Req(int16_t noRequete);
inline DescripteurChamp& xLIB_DescChamp(int16_t noRequete, int16_t noChamp);

// Every field read goes through these look-ups several times: they are inline.
namespace interne {
extern DonneesBD* etatDonnees;   // null until the state is first made
DonneesBD& creerDonnees();
[[noreturn]] void horsTable();   // the run time's subscript error

inline void verifierBorne(int valeur, int dernier)
{
    if (valeur < 0 || valeur > dernier)
        horsTable();
}
} // namespace interne

inline DonneesBD& donnees()
{
    DonneesBD* d = interne::etatDonnees;
    return d ? *d : interne::creerDonnees();
}

inline BaseDonnees& xLIB_BD(int16_t position)
{
    DonneesBD& d = donnees();
    const int p = position == -1 ? d.BDCourante : position;
    interne::verifierBorne(p, kNbPositionsBD - 1);
    return d.bases[static_cast<size_t>(p)];
}

inline Requete& xLIB_Req(int16_t noRequete)
{
    DonneesBD& d = donnees();
    interne::verifierBorne(d.BDCourante, kNbPositionsBD - 1);
    interne::verifierBorne(noRequete, kDerniereRequete);
    return d.tables[static_cast<size_t>(d.BDCourante)].requetes[static_cast<size_t>(noRequete)];
}

inline DescripteurChamp& xLIB_DescChamp(int16_t noRequete, int16_t noChamp)
{
    DonneesBD& d = donnees();
    interne::verifierBorne(d.BDCourante, kNbPositionsBD - 1);
    interne::verifierBorne(noRequete, kDerniereRequete);
    interne::verifierBorne(noChamp, kDernierChamp);
    return d.tables[static_cast<size_t>(d.BDCourante)]
        .champs[static_cast<size_t>(noRequete * (kDernierChamp + 1) + noChamp)];
}

// The position the next opened database takes; -1 after the message "<routine> ( <name> )",
// two line breaks and "Trop de bases de données ouvertes (3 au plus)" (kind -1) when the
// table is full. The opening then returns kStatutTropDeBD.
int16_t xLIB_PositionBDLibre(const QString& routine, const QString& nomBD);

// Makes a database position current (-1: the current one stays) for a scope and puts the
// previous one back. A position outside the table is the run time's subscript error.
class BDTemporaire {
public:
    explicit BDTemporaire(int16_t position);
    ~BDTemporaire();
    BDTemporaire(const BDTemporaire&) = delete;
    BDTemporaire& operator=(const BDTemporaire&) = delete;

private:
    int16_t ancienne_;
};

// The database at `position` (-1 the current one) runs on Pervasive. Asked where the user
// sees which engine runs; everything else asks the database's driver (moteur.h).
bool xLIB_EstPervasive(int16_t position = -1);

} // namespace vora
