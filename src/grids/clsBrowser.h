// clsBrowser, the query grid: shows a named query of the data layer in a data grid control in
// unbound mode, a screen at a time, without ever holding its rows. The grid asks for rows by
// number (UnboundReadData only numbers them); for each row it draws, RowLoaded moves the
// request's cursor from the row it stands on (BRSPOSIENR) to that row, one read a row of
// distance, lets the owner form veto records, and fills the cells. Page and end keys and a
// companion scroll bar resting at 500 page without the grid ever knowing the row count.
//
// The owner form creates one object per grid, calls Initialise, one AjouterTri per sort order
// (each a query text of its own) and Affiche, and relays the grid's UnboundReadData,
// RowLoaded and KeyDown events and the scroll bar's Change to the members of those names
// (relierEvenements does exactly that). Terminer, or the object's end, saves the layout
// (sort order and column widths by field name, in section "AFFICHAGE" of the grid's settings
// file) and closes the request.
//
// Where this differs from the old system:
// - Status 43 restarts the positioning at most kEssais43 times, then the row is given up.
// - A veto that rejects every record ends the move with the records it has; a re-read of
//   the record under the cursor that the owner rejects is counted, so the move always ends.
// - RowLoaded puts TraceAppels and ArretApresMessage back to what they were.
// - A read the user stops while it waits for the server (the window's close box) is not fatal:
//   its failure is said once, and the grid shows no more rows until Affiche shows it again.
// - The keys the scroll bar sends to the grid are direct calls of KeyDown (then the grid's
//   own handling of the key when KeyDown leaves it).
// - An owner form without PG_clsBrowserValiderEnr keeps every record.
// - End shows the last screen in the sort's order, the last record at the bottom (the rows
//   are read from the sort's end and the grid is filled bottom up); Home and End read from the
//   start and from the end of the sort, whichever its direction. Reaching the first record
//   from there goes back to reading from the start.
#pragma once

#include "database/parametres.h"
#include "grids/affichage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace rt {
class Control;
class DataGrid;
class Form;
class Menu;
class RowBuffer;
class ScrollBar;
} // namespace rt

namespace vora {

// One sort order: its fields (as the caller gave them; the search dialog reads them), its
// query with the key and hidden fields inserted after SELECT, its levels (1), its direction.
struct DescTri {
    QString ListeChamps;
    QString Requete;
    int16_t NbNiveau = 1;
    bool TrierCroissant = true;
};

// The owner form's call-backs, late-bound in the old system: a form that offers them derives
// from this class as well as from rt::Form. A member left as is is "not implemented".
class AppelsBrowser {
public:
    virtual ~AppelsBrowser() = default;
    // A cell text for the print set-up; nullopt: not implemented.
    virtual std::optional<QString> PG_RowLoaded(const QString& utiliser, int16_t noRequete, const QString& colonne);
    // The verdict on the record under the request's cursor; false: not implemented.
    virtual bool PG_clsBrowserValiderEnr(int16_t& noRequete, bool& enrValide);
};

class clsBrowser {
public:
    static constexpr int16_t REQNULL = -1;
    static constexpr int16_t kNbTriMax = 61;
    static constexpr int16_t kNbColonnesMax = 201;
    static constexpr int kEssais43 = 20;
    // The highest row number the grid asks for; it also stands for the far end.
    static constexpr int32_t kNoLigneMax = 999999;

    clsBrowser() = default;
    ~clsBrowser();
    clsBrowser(const clsBrowser&) = delete;
    clsBrowser& operator=(const clsBrowser&) = delete;

    // --- set-up and display ---------------------------------------------------------------
    // Sets the grid up (unbound, style sets LIGNECOURANTE and BROWSER when absent, row
    // selection, row height 225) and the bar (1 to 1000, resting at 500). A non-blank
    // UtiliserPG_RowLoaded is probed once on the form; a form that does not answer switches
    // it off. NomFicIni defaults to CodeProjet ".INI", DescOrganisme to NomOrganisme.
    void Initialise(rt::Form& NomForm, rt::DataGrid& NomGrid, rt::ScrollBar& NomScroll, const QString& ChampClePrimaire,
                    bool SauveColonne = false, rt::Menu* NomMenu = nullptr, const QString& ChampNonVisible = QString(),
                    const std::optional<QString>& NomFicIni = std::nullopt, const QString& Identification = QString(),
                    bool LigneVar = false, const QString& DescImpression = QString(),
                    const std::optional<QString>& DescOrganisme = std::nullopt, bool ActiverHotKey = false,
                    bool PermettreBorneImp = true, bool SaveDescImpression = true,
                    const QString& UtiliserPG_RowLoaded = QString());
    // Adds a sort order: the query with the key and hidden fields put after SELECT; with a
    // menu, its item gets EnteteTri or the fields' abbreviations joined by ", ".
    void AjouterTri(const QString& ListeChamps, const QString& Requete, bool TrierCroissant = true,
                    const QString& EnteteTri = QString());
    // Keeps "@" values (names and values each followed by NUL) for the next opening; 0.
    int16_t SubstSQL(int16_t NbVar, const QString& VarListe, const QString& Valeur);
    // Opens the current sort's query (unless it is open on the same text and not forced),
    // builds the columns, applies the saved layout and re-binds the grid. The opening's
    // status (shown by the data layer); 0 and nothing opened for a query with "@" and no values.
    int16_t Affiche(int16_t NbVar = 0, const QString& VarListe = QString(), const QString& Valeur = QString(),
                    bool ForceOuverture = false);
    // Loads the rows on screen again, re-binding when a backward read reached the start.
    void AffichePage();
    // Saves the layout and closes the request.
    void Terminer();

    int16_t NoTri() const { return noTri_; }
    // Saves the layout with the new sort number and shows that sort.
    void setNoTri(int16_t Numero);
    int16_t NoRequete() const { return NoRequete_; }
    bool PermChangerLargCol() const;
    void setPermChangerLargCol(bool value);
    bool AfficherChampTimeHrMin() const { return AfficherChampTimeHrMin_; }
    void setAfficherChampTimeHrMin(bool value) { AfficherChampTimeHrMin_ = value; }
    QString EnteteGrid() const;
    void setEnteteGrid(const QString& texte);

    // --- paging -----------------------------------------------------------------------------
    // Numbers the rows the grid asks for from StartLocation (Null: 0 forward, 999999 backward).
    void UnboundReadData(rt::RowBuffer& RowBuf, const QVariant& StartLocation, bool ReadPriorRows);
    // Moves the cursor to row TRowNum and fills the row; true when a record was there.
    bool RowLoaded(const QVariant& TRowNum, bool ExclureEnr = false);
    // Page Down, Page Up, Up, Down, Home, End (KeyCode 0 when used), Ctrl+P and Ctrl+I.
    void KeyDown(int16_t& KeyCode, int16_t Shift);
    // The companion bar moved: one row, one page or an end, and the bar back at 500.
    void ScrollChange();
    // The current row holds a record (a key field that is not empty).
    bool EnrValide() const;

    // --- columns and values -------------------------------------------------------------------
    // Caption, width (twips), justification and display format of a field's column.
    void EnteteCol(const QString& NomChamp, const QString& Entete = QString(), float Largeur = 0,
                   int16_t Justification = -1, const QString& MasqueAff = QString());
    QString xChamp(const QVariant& IdChamp) const;
    QString Champ(const QVariant& IdChamp) const;
    QString ChampAff(const QVariant& IdChamp) const { return xChamp(IdChamp); }
    void InitChamp(const QVariant& IdChamp, const QString& Valeur);
    void VisibleCol(const QString& IdChamp, bool Visible);
    // Nested suspension of the grid's drawing.
    void Redraw(bool Mode);
    void LargeurColDefaut();
    // Shows another grid of the same control array with its scroll bar.
    void ChangeVue(rt::DataGrid& NomGrid, rt::ScrollBar& NomScroll, bool NouveauMode, bool Multiple);
    // Hands a search to the query grid's search dialog (when one is installed).
    void Recherche(std::optional<int16_t> KeyAscii = std::nullopt, const std::optional<QStringList>& ValeurChamp = std::nullopt,
                   const std::optional<QList<int16_t>>& RestChamp = std::nullopt, bool ForcerEgaleA = false,
                   bool RechDateAnterieure = true);
    // Visible (1), Width (2), Alignment (3) or NumberFormat (4) of grid column `Colonne`;
    // another code shows "clsBrowser.InfoColonne : Info invalide" and gives an empty value.
    QVariant InfoColonne(int16_t Colonne, int16_t Info) const;
    void ImprimerGrille();

    // --- the print description the print set-up reads --------------------------------------
    // The Caption of grid column `NoColonne` (empty without one).
    QString DescEnteteCol(int16_t NoColonne) const;
    // The print's row height and title lines, whatever the grid control's own settings.
    float RowHeight() const { return 239; }
    int16_t NbLigneEntete() const { return 1; }
    // Key fields plus hidden fields (the columns put first in every sort's query).
    int16_t NbChampBrowser() const { return int16_t(NbChampCle + NbChampNonVisible); }
    // Extra header lines: "<line as 2 digits>~<left position>~<True|False>~<text>"; Initialise
    // empties them.
    void ImprimerGrilleViderEntete() { EntetesImpression.clear(); }
    void ImprimerGrilleAjouterEntete(int32_t PosY, float PosX, const QString& TexteAImprimer, bool TypeEntete = false);
    // The index of the last line, -1 when there is none.
    int16_t ImprimerGrilleNbChampEntete() const { return int16_t(EntetesImpression.size() - 1); }
    // An index outside the lines gives an empty text.
    QString ImprimerGrilleChampEntete(const QVariant& NoLigne) const;

    // --- what the search dialog and the print set-up are handed -------------------------
    struct ArgumentsRecherche {
        clsBrowser& brs;
        int16_t& NoRequete;   // the grid's own: a re-opening may change it
        DescTri& TNomChamp;
        QString RequeteInit;
        int16_t KeyAscii;
        QString& MessageDansGrid;
        QString GridId;
        rt::Form& NomForm;
        bool& SauveRecherche;
        int16_t SubstNb;
        QString SubstVarListe;
        QString SubstValeur;
        std::optional<QStringList> ValeurChamp;
        std::optional<QList<int16_t>> RestChamp;
        bool ForcerEgaleA;
        bool RechDateAnterieure;
        // Out of DerniereRecherche: the saved search's values, bound beside the substitution
        // values when the grid re-opens its request on the text returned.
        ParametresSQL ParametresRecherche{};
    };
    // The search dialog of the query grid installs itself here; without it a search finds
    // nothing. True when the dialog re-opened the request with a search.
    static std::function<bool(ArgumentsRecherche&)>& DialogueRecherche();
    // The last saved search of the grid (the dialog's DerniereREQ): its query text, "" for none,
    // and its values in ParametresRecherche; the grid opens the text itself.
    static std::function<QString(ArgumentsRecherche&)>& DerniereRecherche();
    // The print set-up of the grids installs itself here.
    static std::function<void(clsBrowser&)>& DialogueImpression();

    const DescTri& Tri(int16_t noTri) const { return TabTri[size_t(noTri)]; }
    int16_t NbTri() const { return NbTri_; }
    rt::DataGrid* NomGrid() const { return NomGrid_; }
    rt::Form* NomForm() const { return NomForm_; }
    const QString& CleIni() const { return CleIni_; }
    const QString& FichierIni() const { return FichierIni_; }
    const QString& Identification() const { return Identification_; }
    const QString& UtiliserPG_RowLoaded() const { return UtiliserPG_RowLoaded_; }
    // The "@" values kept for the query (names and values each followed by NUL); their count.
    int16_t Substitution(QString& VarListe, QString& Valeur) const
    {
        VarListe = SubstVarListe;
        Valeur = SubstValeur;
        return SubstNb;
    }

    // State read by the print set-up and the tests.
    bool SauveRecherche = false;
    bool EnrCharge = false;
    bool RelectureDemandee = false;
    bool RequeteAffichee = false;
    bool PremierAffichage = false;
    int32_t DernierNoLu = -1;
    int32_t NoFinAtteinte = -1;
    QString DescImpression;
    QString DescOrganisme;
    bool ActiverHotKey = false;
    bool PermettreBorneImp = true;
    bool SaveDescImpression = true;
    QString TexteGrille;

private:
    struct EnteteColonne {
        QString NomChamp;
        QString Entete;
        QString Largeur;
        QString Justification;
        QString MasqueAff;
    };

    // Opens `Requete` unless it is the open one (or forced), then binds the substitution
    // values and the search's `parametres`.
    int16_t ReOuvrirSQL(const QString& Requete, bool& Reouvert, bool ForceOuverture = false,
                        const ParametresSQL& parametres = {});
    void xRelire();
    // Home (false) or End (true): reading from the sort's start, or from its end with the
    // grid filled bottom up.
    void xLireDepuis(bool fin);
    bool xFinAlEcran(int32_t& ligne) const;
    void InitColonne(int16_t nbCache);
    void xAppliquerEnteteCol(const QString& nom, QString& entete, float& largeur, int16_t& alignement, QString& format) const;
    void xRemplirCellule(int16_t c, const QString& texte);
    void xRemplirLigne();
    // The rows on screen read again once the statement's wait that refused them is over.
    void xRelireApresAttente();
    // Layout in the settings file.
    void xLireAffichage(bool triSeulement);
    void xAppliquerLargeurs(bool defaut);
    void xSauverAffichage();
    QString xNomColIni(int16_t c) const;
    // Positions the request's cursor on row `a`; the last status.
    int16_t xPositionner(int32_t a, int32_t pos, bool exclure, const std::array<int16_t, 4>& ops, int16_t& operation);
    bool xValider();
    void xEnvoyerTouche(int16_t keyCode);

    int16_t NoRequete_ = REQNULL;
    rt::Form* NomForm_ = nullptr;
    rt::DataGrid* NomGrid_ = nullptr;
    rt::ScrollBar* NomScroll_ = nullptr;
    rt::Menu* NomMenu_ = nullptr;
    int16_t IndexGrid = -1;
    QString Identification_;
    QString CleIni_;
    QString FichierIni_;
    QString ChampClePrimaire;
    QStringList TabChampCle;
    int16_t NbChampCle = 0;
    QString ChampNonVisible;
    QStringList TabChampNonVisible;
    int16_t NbChampNonVisible = 0;
    std::array<DescTri, kNbTriMax> TabTri{};
    int16_t NbTri_ = 0;
    int16_t noTri_ = 0;
    int16_t SubstNb = 0;
    QString SubstVarListe;
    QString SubstValeur;
    bool SauveColonne = false;
    bool LigneVar = false;
    bool AfficherChampTimeHrMin_ = false;
    QString UtiliserPG_RowLoaded_;
    QList<EnteteColonne> TabEnteteCol;
    QStringList EntetesImpression;
    std::array<float, kNbColonnesMax> TabLargeur{};
    std::array<float, kNbColonnesMax> TabLargeurDefaut{};
    int16_t NiveauRedraw = 0;
    // After End: row number n is bookmark kNoLigneMax - n, so that the grid, filled from the
    // bottom, shows the last rows in the sort's order.
    bool LectureDepuisFin = false;
    // A read again is waiting for the end of a statement's wait; the work put off goes with
    // the object.
    bool RelectureApresAttente_ = false;
    QObject apresAttente_;
};

// What the owner form's event procedures do: the grid's UnboundReadData, RowLoaded and
// KeyDown and the bar's Change go to the object (the grid acts on a key KeyDown leaves).
void relierEvenements(clsBrowser& brs, rt::DataGrid& grid, rt::ScrollBar& bar);

} // namespace vora
