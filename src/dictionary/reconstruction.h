// The rebuild of a table through the temporary table RECTABLE: the table gets the structure
// that the stored model defines for the recorded version of its software without losing a row.
// RECTABLE is created from the new definition, the rows are copied into it in the order of the
// table's key (by one INSERT ... SELECT, or for a large table of the embedded engine by the
// external transfer program VOREXSQL.EXE), counted, approved by the conversion's call-back,
// and RECTABLE takes the table's place: on the embedded engine its data file becomes the
// table's, on the server engine it is renamed. A definition whose data file ends in ".TAB"
// keeps its data file: only the definition is renewed around it.
//
// Statuses (xDescriptionStatut gives their texts): 204 the table is not in the engine's
// dictionary, -2 no index <table>_P, the reading's statuses (modele.h), -6 the data file is not
// named or not found, the count's status, and -7 for every failure of the copy phase (-8
// RECTABLE not created, -5 no transfer statement, the transfer's or an index's status, -1 the
// external transfer failed, -10 the counts differ, -11 the call-back refused, -3 the
// replacement failed); DetailStatut names the failing index, or the statement at fault with
// the engine's status (xEnFaute) when RECTABLE's definition or the transfer failed. For an empty
// table, the status of the re-creation, with DetailStatut naming its failing statement. -17
// another program's rebuild runs in the folder (embedded engine: RECTABLE and the journal are
// one per folder), or one left half done could not be settled; DetailStatut names its table.
//
// Where we differ from the old form:
// - The table is held against every other station's writes from before its count to the end
//   of the rebuild (moteur.h, tenirTable): a write meanwhile answers 84 and is tried again
//   later, so that no row written during the copy is lost. On the server engine the whole
//   rebuild, the empty table's too, is one transaction whose first statement is the hold. A
//   hold that cannot be taken is the rebuild's status, nothing touched.
// - The model's data file must be the table's own (embedded engine): one that names another
//   existing file, another table's or any other, is refused with -7 before anything is
//   touched (DetailStatut names it). The table's own file keeps the spelling the engine's
//   dictionary holds, whatever case the model writes it in.
// - A ".TAB" table whose new definition's fields differ from its file's is refused with -7
//   (DetailStatut: the difference, as the validation words it) before anything is touched.
// - While the call-back gives its verdict, its transaction steps are refused (transactions.h).
// - Every statement is written from the model as read once (modelelu.h): RECTABLE's definition
//   and data file are the model's with RECTABLE for the table, never a text replacement.
// - On the server engine, with a call-back, RECTABLE and the copy are made on a second session
//   of the rebuild's and committed, so that the call-back reads them on the program's own
//   session, where its statements meet the rebuild's hold as another program's would and none
//   of them reaches the rebuild's transaction; without one they are made inside that
//   transaction. It holds the table from before the count to the end, and RECTABLE from the
//   call-back's verdict on; the drop, the rename and the table's indexes under the model's names
//   are one step of it: a failure, or the death of the program at any point, leaves the table
//   as it was. A committed RECTABLE is dropped after a failure; one left by a dead program
//   carries the rebuild's mark and is dropped by the next rebuild. One rebuild of a database at
//   a time: another waits for it as for a held table. A failing index is named by its whole
//   statement.
// - RECTABLE holding rows (or whose rows cannot be counted) is not dropped: it may hold the
//   only copy of another table's rows after a replacement that failed, so the rebuild stops
//   with -8 ( RECTABLE ). On the server engine, where a rebuild of an earlier version could leave
//   it, it is dropped when it is a whole copy of the table being rebuilt (as many rows, every
//   field of the new definition, and each of its rows one of the table's, field for field).
// - A count that fails is a failure (its status), never "no rows".
// - The replacement leaves the original table whole when it fails: on the server engine the
//   drop and the rename run in one transaction; on the embedded engine the table's data file
//   is first set aside, the drop and the new definition run in one transaction, and only the
//   swap of the two data files follows; any failure before that swap puts everything back.
// - On the embedded engine the rebuild keeps a journal of its steps, so that a rebuild cut short
//   by the death of its program is finished or undone at the next login (journalreconstruction.h).
//   A rebuild never starts on another's: once it holds its table it settles a rebuild left half
//   done (every committed row kept), and refuses with -17 naming the other's table while that
//   one runs or cannot be settled, before anything is counted or touched.
// - The wait for the external program also ends when the program has ended (a failure when
//   its work file remains or its error file exists), and the cancel button ends the program.
// - The external program's work files lie in the folder of the setting
//   RepertoireTravailTransfert (empty: the program's own folder).
// - A field of the old table joins the copy when the new definition names it as a whole word.
// - An empty table, or the definition of a ".TAB" table, is dropped and made again in one
//   transaction: a new definition that fails leaves the table as it was, and the ".TAB" file
//   gets its name back. When that rename back fails, the rebuild fails and DetailStatut names
//   the file that holds the rows and its status.
#pragma once

#include "dictionary/journalreconstruction.h"
#include "dictionary/modele.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

constexpr int16_t kStatutRemplacement = -3;
constexpr int16_t kStatutRequeteTransfert = -5;
constexpr int16_t kStatutFichierPhysique = -6;
constexpr int16_t kStatutTransfert = -7;
constexpr int16_t kStatutTableTemporaire = -8;
constexpr int16_t kStatutPerteEnregistrement = -10;
constexpr int16_t kStatutCallBack = -11;
constexpr int16_t kStatutAutreReconstruction = -17;
constexpr int16_t kStatutPartitions = -18; // a partitioned table, or a partition: not made anew from its model
constexpr int16_t kStatutTableInexistante = 204;

inline const QString kTableTemporaire = QStringLiteral("RECTABLE");

// Rows from which a table of the embedded engine goes to the external transfer program.
constexpr int32_t kSeuilTransfertExterne = 50000;

// What a rebuild needs of the upkeep form, and the seams of its statements and file renames.
struct ContexteReconstruction {
    std::function<void(const QString&)> operation;    // lblOperation
    std::function<void(const QString&)> info;         // lblInfo, repainted
    std::function<void(const QString&)> rotation;     // lblRotation, repainted
    std::function<bool()> annule;                     // the cancel button was pressed
    // The caller's verdict on the table whose rows stand in RECTABLE; empty without call-back.
    std::function<int16_t(const QString& table)> verdict;
    QString CheminTransfertExterne;                   // VOREXSQL.EXE, or empty
    int32_t SeuilTransfertExterne = kSeuilTransfertExterne;
    // LIB_ExecSQL(statement, shown, false, false), LIB_RenommerFic(from, to, false) and
    // LIB_SupprimerFichier(file, false).
    std::function<int16_t(const QString& sql, bool afficher)> executer;
    std::function<int32_t(const QString& de, const QString& vers)> renommer;
    std::function<int32_t(const QString& fichier)> supprimer;
};

// The state of one rebuild.
struct EtatReconstruction {
    int32_t NbEnrAvant = 0;
    int32_t NbEnrApres = 0;
    QString FichierDonnees;        // the table's data file (embedded engine)
    QString FichierDonneesTempo;   // RECTABLE's data file
    QString BaseExtensions;        // base name of the table's extension files
    QString BaseExtensionsTempo;
};

class Reconstruction {
public:
    Reconstruction(DefinitionModele& definition, const OptionsModele& options, const ContexteReconstruction& contexte);

    // The whole rebuild; `resultat` receives the journal's result text: "Succès :" with the
    // rows on 9 characters and library text 2341, else the status's text.
    int16_t xReconstruireTable(const QString& table, QString& resultat);

    // The steps, in order.
    int16_t xTransfererTable();
    int16_t xCreerTableTemporaire();
    QString xRequeteTransfert(const QString& table);
    // The table's indexes, one statement each, where the definition does not make them (server).
    int16_t xCreerIndex();
    // `tableTouchee` turns true once the table can no longer be put back: RECTABLE then holds
    // its rows and must stay.
    int16_t xRemplacerTable(bool& tableTouchee);
    // Renames from + ".^01" .. ".^09" to to + the same, up to the first missing or failing one.
    void xRenommerExtensions(const QString& de, const QString& vers) const;
    int16_t xTransfererExterne(const QString& transfert);

    const EtatReconstruction& etat() const { return etat_; }

    // The rows of a table, with the status of the count (0, or the open's or read's).
    static int16_t compterLignes(const QString& table, int32_t& lignes);

private:
    // The copy phase on each engine, and the steps they share: RECTABLE, the copy, its check and
    // the replacement.
    // The model's data file is the table's own, spelled as the engine's dictionary holds it;
    // -7 when it names another existing file (embedded engine).
    int16_t fichierDeLaTable();
    // The server's rebuild in one transaction, and the rebuild from the table's hold on.
    int16_t reconstruireServeur();
    int16_t reconstruireTenue();
    // A busy status (another program still holds the table after the wait) names the table.
    int16_t enUsage(int16_t statut);
    // Server: the table taken from every other session before its drop, once the programs that
    // still read it have let go (the busy status past the wait names the table).
    int16_t prendreTable();
    // Embedded engine: a rebuild of the folder left half done is settled first; -17 naming its
    // table while it stays (another program's rebuild runs, or it could not be settled).
    int16_t reglerAutreReconstruction();
    // -17 naming the table of the folder's journal when there is one, else 0.
    int16_t autreReconstruction();
    int16_t transfererFichiers();
    int16_t transfererServeur();
    int16_t etapesCopie(bool& tableTouchee);
    // RECTABLE holds rows, or its rows cannot be counted: it must not be dropped.
    static bool tempoOccupee();
    // The server's RECTABLE left by an earlier rebuild dropped when it carries the rebuild's
    // mark or copieDeLaTable, else -8.
    int16_t libererTempo();
    bool copieDeLaTable(int32_t lignes) const;
    // Every row of RECTABLE is one of the table's, field for field.
    bool lignesDansLaTable() const;
    // The rows into RECTABLE, in process or by the transfer program.
    int16_t copier();
    // RECTABLE's rows counted against the table's, then the caller's verdict.
    int16_t verifierCopie();
    // The table dropped and made again from the new definition, in one transaction.
    int16_t recreer();
    int16_t xRenouvelerTab();
    // The ".TAB" rows set aside take the table's file name again, over any file of that name;
    // `apresEchec`: the new definition failed, and DetailStatut keeps its statement too.
    int16_t rendreFichierTab(bool apresEchec);
    int16_t remplacerServeur();
    int16_t remplacerFichiers(bool& tableTouchee);
    int16_t executer(const QString& sql, bool afficher) const;
    int32_t renommer(const QString& de, const QString& vers) const;
    void info(const QString& texte) const;

    DefinitionModele& d_;
    const OptionsModele& o_;
    const ContexteReconstruction& c_;
    QString table_;
    EtatReconstruction etat_;
    JournalReconstruction journal_;   // embedded engine: what a recovery needs (journalreconstruction.h)
    bool tempoFaite_ = false;         // server: RECTABLE was made and committed by this rebuild (copy session)
};

} // namespace vora
