// frmParamImpBrsSql: the print set-up dialog of the query grid (clsBrowser), on the frame it
// shares with the hand-filled grid's (frmParamImpBrs.h). It prints or exports the grid's
// active sort order, restricted by bounds on the sort's fields, from a print request of its
// own read block by block (sourceLignesSql.h), never from the grid. Tabs: 0 "Borne" (the
// bounds, shown when the grid allows them), 1 "Rest" (columns, extra header lines), 2 "Imp /
// Ecran" (layout), 3 "P.-p." (clipboard), 4 "Fic." (file).
//
// The bounds: one line per field of the sort order (1 to 10), a start and an end box (a check
// box for a logical field). A line opens when the line before it holds one value (start equal
// to end), so that the bounds select a slice of the sort order; the values reach the engine as
// bound parameters (bornes.h).
//
// Calling order: LoadForm; ShowForm when it answered True; UnloadForm in every case.
// Installer() makes it the dialog of every query grid (clsBrowser::DialogueImpression).
#pragma once

#include "gridprint/frmParamImpBrs.h"
#include "gridprint/requeteImpression.h"
#include "gridprint/sourceLignesSql.h"

#include "core/instanceglobale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vora {

class clsBrowser;
struct DescTri;

class frmParamImpBrsSql : public frmParamImpBrs, public InstanceGlobale<frmParamImpBrsSql> {
    Q_OBJECT

public:
    // Installs the dialog on the query grid's ImprimerGrille.
    static void Installer();
    // What the grid's ImprimerGrille runs: LoadForm, ShowForm with the grid's active sort,
    // direction and substitution values, UnloadForm.
    static void ImprimerGrilleDe(clsBrowser& grille);

    // Prepares the dialog; False when the abbreviation request cannot be opened (its message
    // shown).
    bool LoadForm(rt::Form& pNomForm, clsBrowser& pBrwImprimer, bool pPermettreBorne, bool pSaveDescImpression,
                  const QString& pUtiliserPG_RowLoaded);
    // Builds the bounds of the sort order and shows the dialog modally until "Fermer" or the
    // close box; False without showing it when the sort order has no field or more than 10.
    // KeyAscii, GridId, NomFormRecherche, SauveRecherche, ValeurChamp, RestChamp and
    // TForcerEgaleA are not used.
    bool ShowForm(QString& pDescImpression, QString& pDescOrganisme, int16_t& TNoReq, const DescTri& TNomChamp,
                  QString& RequeteInit, bool& TrierCroissant, int16_t& KeyAscii, QString& MessageDansGrid,
                  const QString& GridId, rt::Form* NomFormRecherche, bool& SauveRecherche, int16_t TSubstNb,
                  const QString& TSubstVarListe, const QString& TSubstValeur,
                  const std::optional<QVariant>& ValeurChamp = std::nullopt,
                  const std::optional<QVariant>& RestChamp = std::nullopt, bool TForcerEgaleA = false);
    // Saves the options and the page set-up string, closes its requests and releases the
    // instance: `this` is gone after.
    void UnloadForm();
    // `Requete` with the bounds of the lines as conditions (their values in `parametres`);
    // unchanged when the first restriction code is 3 or the bounds tab is hidden. `Valeur`
    // holds the lines' start values as they are bound.
    QString AnalyseRequete(int16_t NoReq, int16_t NbElement, const QString& Requete, const QStringList& NomChamp,
                           const QList<int16_t>& Restriction, const QStringList& Valeur, QString& MsgGrid,
                           ParametresSQL& parametres) const;

    // --- the bounds tab ------------------------------------------------------------------------
    rt::Label* Label4 = nullptr;
    rt::Label* Label5 = nullptr;
    rt::Label* Label6 = nullptr;
    QList<rt::Label*> lblRecherche;
    QList<rt::MaskEdBox*> txtRecherche;
    QList<rt::MaskEdBox*> txtRechercheFin;
    QList<rt::CheckBox*> chkRecherche;

    int16_t NbBornes() const { return int16_t(NomChampBorne.size()); }
    // The line's value control (its check box, or its start box) or end control.
    rt::Control* xCtrlBorne(int16_t ligne, bool fin) const;
    // The start-before-end rule of the line; False after message 2691.
    bool xValiderBornes(int16_t ligne, bool numerique);
    // xOuvrirRequeteImpression: 0 when the print request is open; kStatutFinBorneVide,
    // kStatutRequeteVide or the data layer's status otherwise.
    int16_t xOuvrirRequeteImpression();
    const RequeteImpression& Requete() const { return requete_; }
    SourceLignesSql& Source() { return source_; }
    clsBrowser* Grille() const { return grille_; }

    QString xNomGrid() const override;
    // The composition reads the open print request through the dialog's row source.
    std::unique_ptr<CompositionGrille> xComposition(const OptionsImpression& options,
                                                   EtatImpressionGrille& etat) override;
    std::unique_ptr<SourceExport> xSourceExport() override;
    // The parts of a value are kept as they are; a row without any column writes nothing.
    void xReglesExport(OptionsExport& o) const override;
    // Fills the column list with the grid's visible fields (constant ones only when the owner
    // form fills them).
    void xRemplirListeColonnes() override;

private:
    friend class InstanceGlobale<frmParamImpBrsSql>;
    frmParamImpBrsSql();

    bool xInitBornes(int16_t TNoReq, const DescTri& TNomChamp, const QString& RequeteInit, QString& MessageDansGrid);
    bool xDemandeChamps(int16_t noReq);
    void xAjouterChamp(int16_t noReq, int16_t ligne, const QString& nom, const QString& description, int16_t type);
    void xHabiliterLigne(int16_t ligne, bool actif);
    void xOuvrirLignesSuivantes(int16_t ligne);
    void xFermerLignesSuivantes(int16_t ligne);
    void xRelierLigne(int16_t ligne);
    QList<LigneBorne> xLignesBornes() const;
    void xPreparerSource();

    // Opens the print request with the bounds (else message 2767 or 2768) and checks that it
    // has rows (else message 2810 and the request closed); the row source then reads it.
    bool xPreparerRangees() override;
    // Closes the print request.
    void xFermerRangees() override;
    // Empties the row source and its page buffer.
    void xReinitRangees() override;
    // The bounds tab (when the grid allows it) and the column tab.
    void xMontrerOngletsFixes() override;
    bool xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message) override;

    clsBrowser* grille_ = nullptr;
    bool PermettreBorne = true;
    QString UtiliserPG_RowLoaded;
    bool TrierCroissant_ = true;
    int16_t NoReqAbreviation = -1;
    int16_t noReqGrille_ = -1;
    QString RequeteInit_;
    SubstitutionGrille substitution_;
    QStringList NomChampBorne;
    QList<int16_t> TypeBorne;
    bool BornesPretes = false;
    int32_t LargeurBorne = 3090;
    RequeteImpression requete_;
    SourceLignesSql source_;
};

} // namespace vora
