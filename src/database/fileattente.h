// Named waiting queues: the rows of VORLCK01 of one product code (PrefixeProduit) and one
// queue name, ordered by NOSEQ (index VORLCK01_P); a station goes on when its own row heads
// the queue, and waits in the waiting window (frmLIBFileAttente) until then.
//
// The product code, the queue name and the description reach the statements as bound
// parameters; station and task numbers as their digits.
#pragma once

#include "database/parametres.h"

#include <QString>
#include <cstdint>

namespace vora {

// "DEBUT": appends this station and task to the queue (NOSEQ one above the queue's last,
// raised again when another station takes it first) and waits for the head: 0 to go on, -1
// when the wait was cancelled (the station's rows deleted), else the status of the queue's
// read. "ANNULER" or "ECRIRE": deletes every queue row of this station and task (of every
// queue), silent; that status. Any other kind: 0.
int16_t xLIB_FileAttente(const QString& nomFileAttente, const QString& description, const QString& typeTrans,
                         bool detectionAutoEtSuppressionEnrErreur);

// Enters the queue without a transaction and, once at its head, keeps its own row locked
// until LIB_SortirFileAttente; true then. False when the wait failed or was cancelled, or the
// row could not be locked (the station has left the queue again).
bool LIB_EntrerFileAttente(const QString& nomFileAttente, QString& description);

// Releases the row's lock and deletes this station and task's queue rows; true when that
// worked.
bool LIB_SortirFileAttente(const QString& nomFileAttente);

// Shows the waiting window for the queue until the station heads it: 0 to go on, -1 when the
// wait was cancelled, else the status of the queue's read.
int16_t LIB_FileAttente(const QString& nomFileAttente, bool detectionAutoEtSuppressionEnrErreur);

// The bound parameters of a queue's rows: @Logiciel (the product code) and @File.
ParametresSQL xLIB_ParametresFileAttente(const QString& nomFileAttente);

// Deletes every queue row of a station and task, silent; the delete's status.
int16_t xLIB_SupprimerLignesFileAttente(const QString& noStation, const QString& noTache);

// The request holding the locked row of LIB_EntrerFileAttente (-1 when none).
int16_t& xLIB_ReqFileAttente();

} // namespace vora
