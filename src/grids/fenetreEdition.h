// What the three record-edit dialogs share: OK and Annuler through the core's button rule
// (the close box acts as Annuler), the function right of LoadForm, and the edit of one record
// of an open request: read under the one-record lock, shown in the form's data-bound controls,
// copied back and written by OK.
//
// The FONCTION right decides: without read access (level 2) no record is read and nothing is
// shown; with read access only (level 1) the record is shown without a lock and never written.
// A dialog that may write opens its request for writing, so the one-record lock holds on both
// engines (SQL Server takes the lock from the open mode).
#pragma once

#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
} // namespace rt

namespace vora {

class FenetreEdition : public rt::Form {
    Q_OBJECT

public:
    rt::CommandButton* cmdOk = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

protected:
    FenetreEdition(const QString& nom, const QString& caption, int32_t largeur, int32_t hauteur);

    // The two buttons, 1215 x 375 twips, at the given places; `ok` and `annuler` their captions.
    void xBoutons(const QString& ok, int32_t gaucheOk, const QString& annuler, int32_t gaucheAnnuler, int32_t haut);

    // LoadForm's steps: the function number into the Tag as FONCTION (-1: none), then the
    // form's preparation, which applies the right to the controls.
    void xPreparer(int16_t fonction);
    bool lecturePermise() const;
    bool ecriturePermise() const;
    // The open mode the right calls for.
    int16_t modeOuverture() const;

    // Reads the request's first record (locked when writing is allowed); its status.
    int16_t xLireEnregistrement(int16_t noRequete) const;
    // Shows the record in the bound controls, modally; true when OK closed the form.
    bool xAfficher(int16_t noRequete);
    // Copies the bound controls into the record and writes it to `table`; the status.
    int16_t xEcrire(int16_t noRequete, const QString& table, bool afficherErreur);

    // Opens `sql` as the right allows and reads its record, the hourglass on; REQNULL (nothing
    // left open, the hourglass off) when the right, the open or the read refuses.
    int16_t xOuvrirEnregistrement(const QString& sql);
    // Shows the record and, when OK closed the form and writing is allowed, writes it to
    // `table` (text 318 of message kind `genreMessage` when that fails); then closes the
    // request. True when the record was written.
    bool xModifier(int16_t noRequete, const QString& table, int32_t genreMessage);

private:
    int16_t fonction_ = -1;
};

} // namespace vora
