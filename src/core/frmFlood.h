// frmFlood: the progress panel under which a long job runs. The caller loads it, adds its
// lines (text lines and progress-bar lines, each named by a code of its own), then shows it
// modally: at its first activation the panel calls the caller's PG_TraitementMassif, and the
// whole job runs inside that call, writing its progress through AfficheLabel/AfficheFlood and
// watching its FinTraitement argument, which is the panel's cancel flag. When the call
// returns the panel hides and ShowForm returns.
//
// Calling order: LoadForm; InitLabel/InitFlood in display order (optionally first values);
// ShowForm; UnloadForm (also when ShowForm was not called). One application-wide instance.
//
// Progress is redrawn, and queued events (the cancel click, the one-second timer) run, only
// when a bar's whole percentage changes. The remaining time is estimated on the first bar
// from the seconds counted by the panel's timer; a job first estimated at five minutes or
// less never shows it. The cancel button asks the question (kind 14, the panel's caption,
// titled by library text 20); Yes sets the cancel flag for good; the time the question is
// open is not counted.
// Failures: a code added twice shows "<code> : existe déjà" (kind 12) and ends the program;
// 106 % or more on a bar is shown as 100 % with, in development mode, the warning
// "frmFlood  > 100%" (kind -2) once per panel. A code never added is ignored (CtrlLabel
// gives nullptr); a 22nd line, or a code of the other kind, are the caller's faults.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>
#include <array>
#include <cstdint>
#include <utility>

namespace rt {
class CommandButton;
class Image;
class Label;
class Line;
class PictureBox;
class ProgressBar;
class Timer;
} // namespace rt

namespace vora {

// The caller's side of the panel: the job itself.
class TraitementMassif {
public:
    virtual ~TraitementMassif() = default;
    // Runs the whole job; returns early once FinTraitement turns True.
    virtual void PG_TraitementMassif(bool& FinTraitement) = 0;
};

class frmFlood : public rt::Form, public InstanceGlobale<frmFlood> {
    Q_OBJECT

public:
    static constexpr int kNbLignes = 21;

    // True between LoadForm and UnloadForm.
    bool ChargerEnMemoire() const { return charge_; }
    // Prepares the panel for one job; always True.
    bool LoadForm(TraitementMassif& TProcAppelant, const QString& TitreForm, bool BoutonAnnulerVisible,
                  bool AfficheTempsRestant);
    // Shows the panel modally and runs the job; False when the user confirmed the cancel.
    bool ShowForm();
    // Unloads the panel and releases the instance: `this` is gone after.
    void UnloadForm();
    bool Cancel() const { return annule_; }

    void InitLabel(const QString& Code, const QString& Entete);
    void InitFlood(const QString& Code, const QString& Entete);
    void AfficheLabel(const QString& Code, const QString& Valeur);
    void AfficheFlood(const QString& Code, int32_t NbFait, int32_t NbEnr);
    // The value label of a text line, for the caller's other settings (nullptr for no line).
    rt::Label* CtrlLabel(const QString& Code) const;

    // Controls (arrays as their element 0; the others through control()).
    rt::PictureBox* picLogo = nullptr;
    rt::Image* imgSignatureVORA = nullptr;
    rt::Line* Line1 = nullptr;
    rt::Label* lblTempsRestant = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;
    rt::Timer* tmrFlood = nullptr;
    rt::Label* lblTitre(int16_t i) const;
    rt::Label* lblInfo(int16_t i) const;
    rt::Label* lblPourcent(int16_t i) const;
    rt::ProgressBar* PrbInfo(int16_t i) const;

    // The seconds counted since ShowForm.
    int32_t secondesEcoulees() const { return secondes_; }

private:
    friend class InstanceGlobale<frmFlood>;
    frmFlood();

    // The line's row in the table, or -1.
    int16_t rangee(const QString& code) const;
    // The line's index among the lines of its kind, or -1.
    int16_t chercher(const QString& code) const;
    // Loads and places the heading of a new line; its top, or -1 for a code already there.
    int32_t ajouterLigne(const QString& code);
    // Writes the heading, moves the bottom of the panel under it and records the line.
    void terminerLigne(const QString& code, int16_t indice, const QString& entete);
    void placerBas(const rt::Label& titre);
    void estimer(int32_t fait, int32_t total);
    void premiereActivation();
    void cmdAnnuler_Click();

    bool charge_ = false;
    TraitementMassif* appelant_ = nullptr;
    bool annule_ = false;
    bool premiereActivation_ = false;
    bool boutonAnnuler_ = false;
    bool tempsRestant_ = false;
    int16_t barreChrono_ = -1;
    int16_t nbLignes_ = 0;
    int16_t nbTextes_ = 0;
    int16_t nbBarres_ = 0;
    std::array<std::pair<QString, QString>, kNbLignes> lignes_;
    int32_t secondes_ = 0;
    bool averti_ = false;
};

// The duration of a number of seconds in words: days, hours, minutes and seconds as the
// units matter (seconds only under ten minutes, minutes only under a day), then library
// text 2848; empty for 0.
QString xLIB_TexteDuree(int32_t secondes);

} // namespace vora
