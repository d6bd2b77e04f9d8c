// frmMessages: the library's message list. A caller builds its lists (LoadForm, AjouterCol,
// AjouterTri, InitChamp, AjouterLigne; the lists themselves live in ModeleMessages), shows
// them with ShowForm and ends with UnloadForm. Each view shows in its member of the grid
// array grdMessage; the user picks a view, narrows it to one substitution group through the
// cascade of substitution combos (the grid is refilled by the one-shot timer once the whole
// cascade has run), sorts, searches, restores the default widths and prints it, and leaves
// by one of the caller's buttons, but only after every view with lines was looked at.
//
// The library dialog protocol: one default instance (instance()), released by UnloadForm
// when LoadForm was given the instance mode 0.
//
// Where it differs from the old form: ShowForm without any button caption shows the one
// "Fermer" button (the form could not be left otherwise); a substitution field whose values
// are all empty gets a combo of one character (a combo of no length lists nothing).
#pragma once

#include "core/instanceglobale.h"
#include "messages/modeleMessages.h"
#include "runtime/form.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
class ComboBox;
class CommandButton;
class DataGrid;
class Label;
class Line;
class Menu;
class Timer;
} // namespace rt

namespace vora {

class frmMessages : public rt::Form, public InstanceGlobale<frmMessages> {
    Q_OBJECT

public:
    // --- building the lists (the current view) ----------------------------------------
    bool LoadForm(int16_t iLargeurChampMessage = 80, const QString& sTitresVues = QString(QChar(0)),
                  const std::optional<QString>& descOrganismeImpression = std::nullopt, int16_t pModeInstance = 0);
    int16_t VueCourante() const { return modele_.VueCourante(); }
    void setVueCourante(int16_t iNoVue) { modele_.setVueCourante(iNoVue); }
    int16_t NbVues() const { return modele_.NbVues(); }
    void AjouterVue(const QString& pTitresVues, int16_t pLargeurChampMessage = 80);
    void AjouterCol(const QString& sNomChamp, int16_t iLongChamp, const std::optional<QString>& sEnteteCol = std::nullopt,
                    int16_t iTypeChamp = 1, const QString& sMasque = QString(), bool bChampCombo = false,
                    std::optional<bool> bAfficherImp = std::nullopt, const QString& sRequeteDescriptions = QString(),
                    int16_t nbDec = 0)
    {
        modele_.AjouterCol(sNomChamp, iLongChamp, sEnteteCol, iTypeChamp, sMasque, bChampCombo, bAfficherImp,
                           sRequeteDescriptions, nbDec);
    }
    QString DescriptionChamp(const QString& sNomChamp, const QString& sValeur) const
    {
        return modele_.DescriptionChamp(sNomChamp, sValeur);
    }
    void setDescriptionChamp(const QString& sNomChamp, const QString& sValeur, const QString& sDescription)
    {
        modele_.setDescriptionChamp(sNomChamp, sValeur, sDescription);
    }
    void AjouterTri(const QString& sListeChampTri = QStringLiteral("NO_SUBST"),
                    const QString& sListeOrdreChamp = QString())
    {
        modele_.AjouterTri(sListeChampTri, sListeOrdreChamp);
    }
    void InitChamp(const QString& sNomChamp, const QString& sValeur) { modele_.InitChamp(sNomChamp, sValeur); }
    void AjouterLigne() { modele_.AjouterLigne(); }
    // Releases the views, deletes the log file and unloads the form; with the instance mode 0
    // the default instance is released too: the object is gone after this call.
    void UnloadForm();

    // --- showing ------------------------------------------------------------------------
    // The number of the button that closed the form (1 for the first caption), or -1 when no
    // view has a line (nothing is shown). The captions are each followed by NUL (default
    // "Fermer"); Esc presses the button whose caption is sEnteteBoutonCancel (default
    // "Fermer"). The two print flags are kept for the callers and change nothing.
    int16_t ShowForm(const QString& sTitreForm, bool bBoutonImprimer = true, bool bImpressionPaysage = true,
                     const std::optional<QString>& sEntetesBoutons = std::nullopt,
                     const std::optional<QString>& sEnteteBoutonCancel = std::nullopt);

    const ModeleMessages& Modele() const { return modele_; }
    int16_t BoutonChoisi() const { return boutonChoisi_; }
    int16_t NbBoutons() const { return nbBoutons_; }
    float LargeurMinimale() const { return largeurMinimale_; }
    float HauteurMinimale() const { return hauteurMinimale_; }

    rt::Label* lblEntVue = nullptr;
    rt::ComboBox* cboVue = nullptr;
    rt::Line* Line2 = nullptr;
    rt::Line* Line1 = nullptr;
    QList<rt::Label*> lblEntChampSubst;
    QList<rt::ComboBox*> cboChampSubst;
    rt::CommandButton* cmdRecherche = nullptr;
    rt::CommandButton* cmdImprimerBrsMAn = nullptr;
    QList<rt::CommandButton*> cmdFermer;
    rt::Timer* tmrAffiche = nullptr;
    rt::Menu* MnuAff = nullptr;
    rt::Menu* mnuTris = nullptr;
    QList<rt::Menu*> mnuTri;
    rt::Menu* MnuSepare = nullptr;
    rt::Menu* MnuDefaut = nullptr;
    // The grid of a view (its member of grdMessage).
    rt::DataGrid* grdMessage(int16_t vue) const { return modele_.vue(vue).Grille; }

private:
    friend class InstanceGlobale<frmMessages>;
    frmMessages();

    // frmMessages.cpp: buttons, closing and the form's own events.
    void xInitBoutons(const QString& sEntetesBoutons, const QString& sEnteteBoutonCancel);
    void cmdFermer_Click(int16_t index);
    void cmdImprimerBrsMAn_Click();
    void xRelierGrilles();
    void grdMessage_KeyPress(int16_t vue, int16_t& keyAscii);

    // frmMessages_vues.cpp: views, substitution fields and sorts of the current view.
    float largeurTexte(const QString& texte) const;
    void xAjusterLargeurs();
    void cboVue_Click();
    void xInitChampsSubst();
    void xRemplirChampSubst(int16_t k);
    void cboChampSubst_Click(int16_t k);
    void xAppliquerChoixSubst();
    void xInitMenuTri();
    void mnuTri_Click(int16_t j);
    int16_t nbChampsSubst() const { return static_cast<int16_t>(modele_.vue().ChampsSubst.size()); }

    ModeleMessages modele_;
    int16_t boutonChoisi_ = 0;
    int16_t nbBoutons_ = 0;
    float largeurMinimale_ = 0;
    float hauteurMinimale_ = 0;
};

} // namespace vora
