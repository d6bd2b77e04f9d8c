// frmLIBFileAttente: the window a station waits in until its row heads a named queue. It shows
// who heads the queue (with the seconds since this station first saw that head, when the
// watchdog is on) and up to nine stations behind, this station marked "*". Its timer reads
// the queue afresh (a server cursor would show it as it was) 1 ms after the window shows, then
// every 3 seconds; the cancel button and the close box end the wait with -1, also while a
// tick's read waits on the server (the window owns the waits while it shows; a close held by
// the read is answered before the station goes on, even when that read found it at the head).
//
// The watchdog (auto-detection) removes the rows of a head that stayed at the head longer than
// the delay (30 s, 600 s with AttenteFileProlongee) only when its program no longer runs: its
// task row in VORUSA04 can be locked, or it has none and its queue row can be locked. A live
// program keeps its place however long its work lasts. Ages are measured on a monotonic clock.
//
// A queue whose name (upper case, without accents) is the setting FileAttenteHorsEcran waits
// off the screen.
#pragma once

#include "runtime/form.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace rt {
class CommandButton;
class Label;
class ListBox;
class Timer;
} // namespace rt

namespace vora {

class frmLIBFileAttente : public rt::Form {
    Q_OBJECT

public:
    frmLIBFileAttente();
    ~frmLIBFileAttente() override;

    // 0 the station may go on, -1 cancelled, else the status of the queue's open or read.
    int16_t ShowForm(const QString& nomFileAttente, bool detectionAutoEtSuppressionEnrErreur);

    rt::Label* lblUsagerActif = nullptr;
    rt::ListBox* lstUsager = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;
    rt::Timer* tmrUsager = nullptr;

private:
    void construire();
    // (Re)opens the queue's rows into req_; the open's status, shown when it fails.
    int16_t ouvrirFile();
    // Reads the head of the queue; true when this station may go on.
    bool verifierTete();
    bool teteTerminee(int32_t station, int32_t tache) const;
    void tmrUsager_Timer();
    void cmdAnnuler_Click();
    // The window's result takes a read's status, unless the wait was cancelled meanwhile.
    void garder(int16_t statut);
    // The next tick in 3 seconds, unless the wait was cancelled meanwhile.
    void reprendre();
    void vider();

    QString nomFileAttente_;
    int16_t req_ = -1;
    int16_t resultat_ = 0;
    bool annule_ = false;
    int32_t teteStation_ = 0;
    int32_t teteTache_ = 0;
    int64_t teteDepuis_ = 0;
    bool detection_ = false;
    int32_t delai_ = 30;
};

} // namespace vora
