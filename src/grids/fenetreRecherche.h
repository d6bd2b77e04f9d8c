// The window the two grids' search dialogs share: a label, a masked value box and a
// restriction combo per search field, 375 twips apart (line 0 is designed, the others are
// loaded at run time), OK and Annuler under the last line. The value boxes select their text
// and put the caret at its end on focus, validate their value when left, and drop "~", typed
// or pasted, since it separates the items of the saved search.
//
// A Change of a box or a Click of a combo reaches the dialog's line chaining only when the
// lines are built (Pret) and no chaining is at work, so the boxes a chaining empties do not
// start it again.
#pragma once

#include "runtime/form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace rt {
class ComboBox;
class CommandButton;
class Label;
class MaskEdBox;
} // namespace rt

namespace vora {

class FenetreRecherche : public rt::Form {
    Q_OBJECT

public:
    rt::Label* Label1 = nullptr;
    rt::Label* Label2 = nullptr;
    rt::Label* Label3 = nullptr;
    QList<rt::Label*> lblRecherche;
    QList<rt::MaskEdBox*> txtRecherche;
    QList<rt::ComboBox*> cboRecherche;
    rt::CommandButton* CmdOk = nullptr;
    rt::CommandButton* CmdAnnuler = nullptr;

    // The restriction code of a line's selected entry; -1 when none.
    int16_t codeLigne(int16_t ligne) const;

protected:
    // The design places where the two dialogs differ.
    struct Dessin {
        const char* nomForm;
        const char* nomBoite;
        int32_t largeur;
        int32_t hauteur;
        int32_t hauteurCombo;
        int32_t gaucheOk;
        int32_t gaucheAnnuler;
    };
    explicit FenetreRecherche(const Dessin& dessin);

    // Loads the label, box and combo of line `ligne` (1 or more): 375 twips below line 0,
    // Tags and mask emptied, the box's TYPE and MASQUE keys empty, TabIndex 2 x line and
    // 2 x line + 1, disabled and visible; the combo without entries.
    void xChargerLigne(int16_t ligne);
    // The box's width for its MaxLength (at most LargeurTexte), the label's caption and the
    // line's events.
    void xFinirLigne(int16_t ligne, const QString& description);
    // OK and Annuler 200 twips under the last line; the form `marge` lower still.
    void xPlacerBoutons(int32_t marge);

    static void ajouterCode(rt::ComboBox* combo, int32_t texte, int16_t code);
    // Selects the first entry holding `code` (the first entry when none does).
    static void choisirCode(rt::ComboBox* combo, int16_t code);
    void ouvrirLigne(int16_t ligne);
    // Disabled, its box emptied, its combo on `code`.
    void fermerLigne(int16_t ligne, int16_t code);

    // The line chaining of a box's Change and of a combo's Click.
    virtual void changement(int16_t ligne) = 0;
    virtual void cboClick(int16_t ligne) = 0;
    // Runs the chaining of a line when it may run (see the header).
    void enchainer(int16_t ligne, bool clic);

    float largeurTexte_ = 0;
    bool pret_ = false;

private:
    bool occupe_ = false;
};

// False, after the message every search dialog gives, when there is no field or more than 10.
bool xNombreChampsRecherche(const QStringList& champs);

// Writes the saved-search text of a grid: key <owner form>.<grid id>.Recherche of section
// CodeProjet in VORAUSR.INI.
void xSauverRecherche(const rt::Form& nomForm, const QString& gridId, const QString& texte);

} // namespace vora
