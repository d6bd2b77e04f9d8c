// frmSelectionner: the selection list. The user picks one record of a query shown in a query
// grid; the dialog writes the chosen value into the caller's text box and its description
// into the caller's label, returns the value, and keeps the values of the returned fields
// for Champ. Either a code-table list (the caller names the table and the code family; the
// dialog makes its two sort orders, by code and by description) or any query with the
// caller's own sort orders. Around the grid: a sort menu, a menu of substitution choices that
// re-runs the query with another value of one parameter, up to two option buttons calling
// back the owner form, a search button (the query grid's search dialog) and a print button
// (the query grid's print set-up, shown when the host sets ImprimerListeSelection).
//
// Calling order: LoadForm, Initialise, then EnteteCol, AjouterTri, InitSubstSQL with
// ValeurSubstSQL, AjouterOption in any order, ShowForm, Champ, UnloadForm. A list used without
// LoadForm (a new instance after another caller's UnloadForm, or a form unloaded under it)
// loads itself on the first Initialise, AjouterTri or ValeurSubstSQL. Before Initialise (or
// after UnloadForm) the list has no grid: EnteteCol and AjouterTri do nothing, and ShowForm
// shows nothing and returns False.
//
// Where this differs from the old system:
// - The code family and the user's language reach the engine as bound parameters of the
//   code-table queries (@CodeTable01, @LangueUsager); the table name is the program's own.
// - A 41st sort order, an 11th choice, a third option button or more than 21 returned fields
//   are refused with a message (kind -2) instead of overrunning the form's arrays; of
//   returned fields, the first 21 are kept.
// - An option button whose form does not offer PG_frmSelectionnerOption does nothing.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace rt {
class CommandButton;
class Control;
class DataGrid;
class Label;
class Menu;
class VScrollBar;
} // namespace rt

namespace vora {

class clsBrowser;
// The option call-back of the owner form, late-bound in the old system.
class AppelsSelection {
public:
    virtual ~AppelsSelection() = default;
    // Option button `index` was clicked; false: not implemented.
    virtual bool PG_frmSelectionnerOption(int16_t& index);
};

class frmSelectionner : public rt::Form, public InstanceGlobale<frmSelectionner> {
    Q_OBJECT

public:
    static constexpr int16_t kNbTriMax = 40;
    static constexpr int16_t kNbChoixMax = 10;
    static constexpr int16_t kNbOptionMax = 2;
    static constexpr int16_t kNbChampsRetourMax = 21;

    ~frmSelectionner() override;

    bool LoadForm();
    // txtChamp: a text box or masked edit box receiving the value; lblChamp a label receiving
    // the description. With NomTable01 the field names default to VALEUR and DESCRIPTION.
    // TNomSelection names the grid whose layout is kept (only under a product prefix).
    void Initialise(rt::Control* txtChamp = nullptr, const QString& NomChampTxt = QString(), rt::Label* lblChamp = nullptr,
                    const QString& NomChampLbl = QString(), const QString& NomTable01 = QString(),
                    const QString& CodeTable01 = QString(), const QString& champsARetourner = QString(),
                    rt::Form* NomFormOption = nullptr, const QString& EnteteForm = QString(),
                    const QString& TNomSelection = QString());
    void EnteteCol(const QString& NomChamp, const QString& Entete = QString(), float Largeur = 0,
                   int16_t Justification = -1);
    void AjouterTri(const QString& ListeChamps, const QString& Requete, const QString& EnteteTri = QString(),
                    bool TrierCroissant = true);
    void InitSubstSQL(const QString& Entete, const QString& VarSubst);
    void ValeurSubstSQL(const QString& Entete, const QString& Valeur);
    void AjouterOption(const QString& Entete);
    // True when a row was selected; `Valeur` (when given) receives the first returned field.
    // ValeurChampRech and RestChampRech start a search with those values before the display.
    bool ShowForm(QString* Valeur = nullptr, const std::optional<QStringList>& ValeurChampRech = std::nullopt,
                  const std::optional<QList<int16_t>>& RestChampRech = std::nullopt, bool AffBoutonSel = true,
                  bool ForcerEgaleA = false);
    // The value of a returned field (names compared in capitals); "" when none matches.
    QString Champ(const QString& NomChamp) const;
    void UnloadForm();

    clsBrowser* BrwSelection() const { return brs_.get(); }

    rt::DataGrid* grdSelection = nullptr;
    rt::VScrollBar* vsbSelection = nullptr;
    rt::CommandButton* cmdSelectionner = nullptr;
    rt::CommandButton* cmdRecherche = nullptr;
    rt::CommandButton* cmdImprimerGrille = nullptr;
    QList<rt::CommandButton*> cmdOption;
    rt::CommandButton* cmdFermer = nullptr;
    rt::Menu* MnuAff = nullptr;
    rt::Menu* SMnuTri = nullptr;
    QList<rt::Menu*> mnuTri;
    rt::Menu* mnuChoix = nullptr;
    QList<rt::Menu*> mnuListChoix;
    rt::Menu* MnuVide = nullptr;
    rt::Menu* MnuDefaut = nullptr;

private:
    friend class InstanceGlobale<frmSelectionner>;
    frmSelectionner();

    // The substitution lists of the next display: the code table's values, then the choice's.
    struct Substitution {
        int16_t nb = 0;
        QString noms;
        QString valeurs;
    };
    Substitution xSubstitution(int16_t choix) const;
    void xSelectionner();
    void xAppliquerChoix(int16_t index);
    void xChoisirTri(int16_t index);
    void xOption(int16_t index);
    void xImprimer();
    // LoadForm when the form is not loaded: the sort and choice menus exist from then on.
    void xChargerAuBesoin();
    QString xDescChamp(const QString& nom) const;

    std::unique_ptr<clsBrowser> brs_;
    rt::Control* txtChamp_ = nullptr;
    rt::Label* lblChamp_ = nullptr;
    rt::Form* formOption_ = nullptr;
    QString nomChampTxt_;
    QString nomChampLbl_;
    QString nomTable01_;
    QString codeTable01_;
    QString champsCle_;
    QString descChampTxt_;
    QString champsARetourner_;
    QStringList champsRetour_;
    QStringList valeursRetour_;
    int16_t nbTri_ = 0;
    int16_t nbChoix_ = 0;
    int16_t noChoix_ = -1;
    QString varSubst_;
    int16_t nbOption_ = 0;
    bool forcerEgaleA_ = false;
    bool selectionne_ = false;
};

} // namespace vora
