// The journal of a table rebuild on the embedded engine, and the recovery of a rebuild that a
// killed program left half done.
//
// A rebuild replaces the table's data file by RECTABLE's in several steps that no single
// transaction covers (a rename aside to <file>.SAV, the new definition, the swap of the files,
// RECTABLE's drop). Before RECTABLE is made, the rebuild writes RECTABLE.JNL in the database
// folder: the table, its data file, RECTABLE's and the new definition; then, each time before it
// passes a point of no return, the step it enters. Every line is synced before the step runs, and
// the rebuild holds an OFD lock on the journal while it works, so that nobody recovers a live
// rebuild.
//
// Recovery (at each login, through the data layer's login hook; where a statement of a program
// already logged in meets the table's hold left by the dead rebuild, through the data layer's
// settlement hook; before another rebuild starts; or by hand): a journal that no live rebuild
// holds is settled by its last step:
// - copy: the table was not touched; RECTABLE is dropped (undone);
// - replacement: when the table's file was not yet set aside, as copy; otherwise the rows
//   stand approved in RECTABLE and the old ones in .SAV: the new definition is made again around
//   a fresh empty file, and the swap follows (finished);
// - swap: RECTABLE's file takes the table's name (unless done), RECTABLE is dropped, .SAV goes.
// Each step of the recovery can be cut short in turn: it leaves the journal for the next login.
#pragma once

#include "dictionary/modele.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

inline const QString kJournalReconstruction = QStringLiteral("RECTABLE.JNL");

enum class EtapeReconstruction { Copie, Remplacement, Echange };

// The files of a rebuild, by full path: the table's data file, RECTABLE's, and the base names
// of their extension files.
struct FichiersReconstruction {
    QString donnees, tempo, baseExtensions, baseExtensionsTempo;
};

// The statement, rename and delete calls of a swap (the rebuild's seams, or the plain ones;
// no delete: LIB_SupprimerFichier).
struct OperationsFichiers {
    std::function<int16_t(const QString& sql, bool afficher)> executer;
    std::function<int32_t(const QString& de, const QString& vers)> renommer;
    std::function<int32_t(const QString& fichier)> supprimer;
};

// The swap once the table has its new definition: RECTABLE's data file, while it is there,
// takes the table's name (over the new empty file), its extension files the table's base name,
// RECTABLE's definition is dropped while it is in the dictionary, and the .SAV copy goes.
// Runs again to the same end after a cut. 0, or -3 when a delete, rename or the drop failed.
int16_t xEchangerFichiers(const FichiersReconstruction& f, const OperationsFichiers& op);

// The journal of one rebuild; its destructor lets the lock go and leaves the file (a rebuild that
// failed once the table was touched is finished at the next login).
class JournalReconstruction {
public:
    JournalReconstruction() = default;
    ~JournalReconstruction();
    JournalReconstruction(const JournalReconstruction&) = delete;
    JournalReconstruction& operator=(const JournalReconstruction&) = delete;

    // Writes and syncs the journal of the table's rebuild in step Copie: the file names are those
    // of the folder `dossier`. False when it cannot be written, or a journal is there already (an
    // unsettled rebuild, or a live one elsewhere).
    bool commencer(const QString& dossier, const QString& table, const QString& fichier, const QString& fichierTempo,
                   const DefinitionModele& d);
    // Records, synced, that the rebuild enters the step; false when it could not.
    bool noter(EtapeReconstruction etape);
    // The rebuild ended with the table whole and RECTABLE gone: the journal goes.
    void terminer();
    // The rebuild failed before the table was touched: the journal goes once RECTABLE and the
    // .SAV copy are gone; otherwise it stays for the recovery.
    void abandonner();

private:
    void fermer();

    int fd_ = -1;
    QString chemin_, dossier_, fichier_;
};

// Settles the rebuild that the folder's journal describes, unless a live rebuild holds it; on the
// current database, whose folder `dossier` is. 0 when there was nothing to settle or it is
// settled (journal removed); else the status of the step that failed (the journal stays).
int16_t xReprendreReconstruction(const QString& dossier);

// The table that the folder's journal names (a rebuild running, or one left to settle);
// RECTABLE when the journal names none yet; empty when there is no journal.
QString xTableEnReconstruction(const QString& dossier);

} // namespace vora
