// The query grid's set-up, sort orders, opening and re-display.
#include "grids/clsBrowser.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/souris.h"
#include "core/textes.h"
#include "database/analyse.h"
#include "database/lecture.h"
#include "database/motsClesSql.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/substitution.h"
#include "database/suspension.h"
#include "grids/rechercheRequete.h"
#include "datagrid/datagrid.h"
#include "runtime/colors.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "runtime/scrollbar.h"

namespace vora {
namespace {

constexpr int32_t kHauteurLigne = 225;
const QString kStyleLigneCourante = QStringLiteral("LIGNECOURANTE");
const QString kStyleBrowser = QStringLiteral("BROWSER");

// The fields of a list, commas inside parentheses kept, items trimmed.
QStringList decouper(const QString& liste, int16_t& nb)
{
    // Sized to kNbColonnesMax places for the extraction, then cut to the count found, which `nb`
    // also hands to the caller.
    QStringList items(clsBrowser::kNbColonnesMax);
    nb = LIB_ExtraireValeur(liste, items, QStringLiteral(","), true, true);
    items.resize(nb);
    return items;
}

// A sort's query without ORDER BY is read in the order of the sort's own fields: the grid then
// shows the sort it names, and the search has the ORDER BY it puts its condition before.
// Each part of a text holding "//ANSI_SQL" gets its own.
QString xOrdonnerParTri(const QString& requete, const QString& listeChamps)
{
    // Without sort fields there is nothing to order by, and a blank query stays blank instead of
    // becoming a lone ORDER BY.
    if (listeChamps.trimmed().isEmpty() || requete.trimmed().isEmpty())
        return requete;
    const QString marqueur = QStringLiteral("//ANSI_SQL");
    const auto ordonner = [&](const QString& partie) {
        // An ORDER BY written by the caller wins over the sort's fields.
        if (xChercherMotCle(partie, QStringLiteral("ORDER BY")).trouve())
            return partie;
        return xAjouterALaFin(partie, QStringLiteral(" ORDER BY ") + listeChamps.trimmed());
    };
    // Only the first marker splits the text. Each side is tested on its own, so one may keep its
    // ORDER BY while the other receives the sort's; the marker is put back between them.
    const qsizetype m = requete.indexOf(marqueur);
    if (m < 0)
        return ordonner(requete);
    return ordonner(requete.left(m)) + u' ' + marqueur + u' ' + ordonner(requete.mid(m + marqueur.size()));
}

} // namespace

std::optional<QString> AppelsBrowser::PG_RowLoaded(const QString&, int16_t, const QString&)
{
    return std::nullopt;
}

bool AppelsBrowser::PG_clsBrowserValiderEnr(int16_t&, bool&)
{
    return false;
}

std::function<bool(clsBrowser::ArgumentsRecherche&)>& clsBrowser::DialogueRecherche()
{
    // One function shared by all grids, returned by reference so that a dialog installs itself by
    // assignment. It is empty until then, so it must be tested before it is called.
    static std::function<bool(ArgumentsRecherche&)> dialogue;
    return dialogue;
}

std::function<QString(clsBrowser::ArgumentsRecherche&)>& clsBrowser::DerniereRecherche()
{
    static std::function<QString(ArgumentsRecherche&)> dialogue;
    return dialogue;
}

std::function<void(clsBrowser&)>& clsBrowser::DialogueImpression()
{
    static std::function<void(clsBrowser&)> dialogue;
    return dialogue;
}

clsBrowser::~clsBrowser()
{
    Terminer();
}

void clsBrowser::Initialise(rt::Form& NomForm, rt::DataGrid& NomGrid, rt::ScrollBar& NomScroll,
                            const QString& ChampClePrimaire_, bool SauveColonne_, rt::Menu* NomMenu,
                            const QString& ChampNonVisible_, const std::optional<QString>& NomFicIni,
                            const QString& Identification, bool LigneVar_, const QString& DescImpression_,
                            const std::optional<QString>& DescOrganisme_, bool ActiverHotKey_, bool PermettreBorneImp_,
                            bool SaveDescImpression_, const QString& UtiliserPG_RowLoaded)
{
    const ContexteLibrairie& c = ctx();
    EntetesImpression.clear();
    UtiliserPG_RowLoaded_ = UtiliserPG_RowLoaded;
    // The probe passes -1 as request number and an empty column name. The name is dropped if the
    // form does not derive from AppelsBrowser or answers nullopt, so a name still set later means
    // the form does answer.
    if (!UtiliserPG_RowLoaded_.trimmed().isEmpty()) {
        auto* appels = dynamic_cast<AppelsBrowser*>(&NomForm);
        if (!appels || !appels->PG_RowLoaded(UtiliserPG_RowLoaded_, -1, QString()))
            UtiliserPG_RowLoaded_.clear();
    }
    EnrCharge = false;
    RequeteAffichee = false;
    FichierIni_ = c.PrefixeIni + NomFicIni.value_or(c.CodeProjet + QStringLiteral(".INI"));
    RelectureDemandee = false;
    LigneVar = LigneVar_;
    DescImpression = DescImpression_;
    DescOrganisme = DescOrganisme_.value_or(c.NomOrganisme);
    ActiverHotKey = ActiverHotKey_;
    PermettreBorneImp = PermettreBorneImp_;
    SaveDescImpression = SaveDescImpression_;
    NomForm_ = &NomForm;
    NomGrid_ = &NomGrid;
    NomScroll_ = &NomScroll;
    NomMenu_ = NomMenu;
    DernierNoLu = -1;
    IndexGrid = NomGrid.index();
    // A grid in a control array needs its index in the name, or its siblings would share one
    // settings key: a grid "Liste" of index 2 gives "Liste(2)", and CleIni_ becomes
    // "<form>.Liste(2)".
    Identification_ = !Identification.isEmpty() ? Identification
                      : IndexGrid >= 0 ? QStringLiteral("%1(%2)").arg(NomGrid.name()).arg(IndexGrid)
                                       : NomGrid.name();
    ChampNonVisible = ChampNonVisible_;
    NoFinAtteinte = -1;
    SubstNb = 0;
    SubstVarListe.clear();
    SubstValeur.clear();
    TabEnteteCol.clear();

    // Suspensions are nested, so this one must be matched by the Redraw(true) that follows the
    // grid settings.
    Redraw(false);
    NomGrid.dataMode = rt::ssDataModeUnbound;
    // Style sets a former Initialise made stay as they are.
    if (rt::StyleSet* courante = NomGrid.styleSets().add(kStyleLigneCourante)) {
        // Reached only when LIGNECOURANTE was newly added. BROWSER may already exist on its own,
        // in which case add gives null and the existing set is fetched and coloured instead.
        courante->setBackColor(rt::vbHighlight);
        courante->setForeColor(rt::vbHighlightText);
        rt::StyleSet* browser = NomGrid.styleSets().add(kStyleBrowser);
        if (!browser)
            browser = NomGrid.styleSets().item(kStyleBrowser);
        browser->setBackColor(rt::vbWindowBackground);
        browser->setForeColor(rt::vbWindowText);
    }
    NomGrid.setActiveRowStyleSet(kStyleLigneCourante);
    NomGrid.selectTypeCol = 0;
    NomGrid.selectTypeRow = rt::ssSelectionTypeSingleSelect;
    NomGrid.selectByCell = false;
    NomGrid.rowSelectionStyle = 0;
    NomGrid.tabNavigation = rt::ssTabNavigationControl;
    NomGrid.setRecordSelectors(LigneVar);
    NomGrid.allowRowSizing = LigneVar;
    NomGrid.setStyleSet(kStyleBrowser);
    NomGrid.setBackColorEven(0xFFFFFF);
    NomGrid.setBackColorOdd(0xFFFFFF);
    NomGrid.setScrollBars(rt::ssScrollBarsHorizontal);
    NomGrid.allowDelete = NomGrid.allowAddNew = NomGrid.allowUpdate = NomGrid.allowGroupMoving = false;
    NomGrid.allowGroupSizing = NomGrid.allowGroupShrinking = true;
    NomGrid.allowGroupSwapping = NomGrid.allowColumnMoving = false;
    NomGrid.allowColumnSizing = NomGrid.allowColumnShrinking = true;
    NomGrid.allowColumnSwapping = NomGrid.balloonHelp = false;
    NomGrid.setRowHeight(kHauteurLigne);
    Redraw(true);

    SauveRecherche = false;
    SauveColonne = SauveColonne_;
    ChampClePrimaire = ChampClePrimaire_;
    TabChampCle = decouper(ChampClePrimaire, NbChampCle);
    TabChampNonVisible = decouper(ChampNonVisible, NbChampNonVisible);
    TexteGrille.clear();
    // The sort list restarts empty, so AjouterTri has to be called after Initialise, and again
    // after each new call of it.
    NbTri_ = 0;
    noTri_ = 0;
    // Makes the next Affiche take the saved sort number and the last saved search, where those
    // options are on.
    PremierAffichage = true;
    CleIni_ = NomForm.name() + u'.' + Identification_;

    // The bar rests at 500, in the middle of 1 to 1000, so that it can be moved either way; its
    // value is no row position.
    NomScroll.setMin(1);
    NomScroll.setMax(1000);
    NomScroll.setValue(500);
    NomScroll.setLargeChange(2);
    NomScroll.setSmallChange(1);
    setEnteteGrid(QString());
}

void clsBrowser::AjouterTri(const QString& ListeChamps, const QString& Requete, bool TrierCroissant,
                            const QString& EnteteTri)
{
    // Key fields come first, then hidden ones: "ID" and "ETAT" give "ID, ETAT, ". Affiche counts
    // on these leading columns when it passes NbChampCle + NbChampNonVisible to InitColonne.
    QString prefixe;
    if (!ChampClePrimaire.isEmpty())
        prefixe = ChampClePrimaire + QStringLiteral(", ");
    if (!ChampNonVisible.isEmpty())
        prefixe += ChampNonVisible + QStringLiteral(", ");
    // Precondition: at most kNbTriMax sorts after an Initialise. Sorts are numbered from 0 in the
    // order they are added, the number setNoTri expects.
    Q_ASSERT(NbTri_ < kNbTriMax);
    DescTri& tri = TabTri[size_t(NbTri_)];
    ++NbTri_;
    tri.ListeChamps = ListeChamps;
    tri.Requete = xLIB_InsererApresSelect(xOrdonnerParTri(Requete, ListeChamps), prefixe);
    tri.NbNiveau = 1;
    tri.TrierCroissant = TrierCroissant;
    if (!NomMenu_)
        return;
    // Menu items follow the sorts, the third sort having index 2. An item that already exists is
    // reused, and otherwise one is loaded; the first sort falls back on the menu itself when the
    // form finds no item 0.
    rt::Form& form = NomMenu_->form();
    rt::Menu* item = qobject_cast<rt::Menu*>(form.control(NomMenu_->name(), int16_t(NbTri_ - 1)));
    if (!item && NbTri_ > 1)
        item = form.load(*NomMenu_, int16_t(NbTri_ - 1));
    if (!item)
        item = NbTri_ == 1 ? NomMenu_ : nullptr;
    if (!item)
        return;
    if (!EnteteTri.isEmpty()) {
        item->setCaption(EnteteTri);
        return;
    }
    // Call tracing is held off while the fields are looked up one by one for the caption.
    const ValeurTemporaire<bool> pause(ctx().TraceAppels, false);
    QStringList champs(21);
    const int16_t nb = LIB_ExtraireValeur(ListeChamps, champs);
    QStringList noms;
    for (int16_t i = 0; i < nb; ++i) {
        DescChamp desc;
        noms << xLIB_InitDescChamp(REQNULL, 0, desc, champs[i]);
    }
    item->setCaption(noms.join(QStringLiteral(", ")));
}

int16_t clsBrowser::SubstSQL(int16_t NbVar, const QString& VarListe, const QString& Valeur)
{
    // The values are only kept here; ReOuvrirSQL binds them at the next opening, and later
    // openings use them again until they are replaced.
    SubstNb = NbVar;
    SubstVarListe = VarListe;
    SubstValeur = Valeur;
    setEnteteGrid(QString());
    return 0;
}

int16_t clsBrowser::ReOuvrirSQL(const QString& Requete, bool& Reouvert, bool ForceOuverture,
                                const ParametresSQL& parametres)
{
    // The text is compared with the open request's base text. When it is the same and nothing is
    // forced the request stays open, and Reouvert tells the caller that the columns need no
    // rebuilding.
    Reouvert = true;
    if (NoRequete_ != REQNULL && !ForceOuverture && LIB_InfoReq(NoRequete_, QStringLiteral("REQUETEBASE")).toString() == Requete)
        Reouvert = false;
    if (Reouvert) {
        // A failed opening returns before any binding.
        const int16_t statut = LIB_ReouvrirSQL(NoRequete_, Requete, true);
        if (statut != 0)
            return statut;
    }
    // Done even when the request was not re-opened, so that new "@" values or search values take
    // effect on an unchanged text.
    return xLierSubstitutionEtRecherche(NoRequete_, SubstNb, SubstVarListe, SubstValeur, parametres);
}

int16_t clsBrowser::Affiche(int16_t NbVar, const QString& VarListe, const QString& Valeur, bool ForceOuverture)
{
    // LIB_Souris() without argument is called before both returns of this method; a further early
    // return would need it too.
    LIB_Souris(11);
    RequeteAffichee = false;
    DernierNoLu = -1;
    RelectureDemandee = false;
    if (NbVar > 0)
        SubstSQL(NbVar, VarListe, Valeur);
    // The layout is saved while the old columns are still there, before the new query rebuilds
    // them.
    if (NoRequete_ != REQNULL)
        xSauverAffichage();
    // Has to come before `tri` is chosen, as the saved sort number decides which query is opened.
    if (PremierAffichage && SauveColonne)
        xLireAffichage(true);
    const DescTri& tri = TabTri[size_t(noTri_)];
    // The query waits for its "@" values. PremierAffichage is left true, so the call that brings
    // the values still counts as the first display.
    if (SubstNb == 0 && tri.Requete.contains(u'@')) {
        LIB_Souris();
        return 0;
    }
    bool reouvert = false;
    int16_t statut = ReOuvrirSQL(tri.Requete, reouvert, ForceOuverture);
    if (statut == 0) {
        NomScroll_->setValue(500);
        LIB_InitBrowser(NoRequete_, !tri.TrierCroissant);
        LectureDepuisFin = false;
        // Columns are rebuilt only for a request that was re-opened; otherwise those on the grid
        // still fit the query.
        if (reouvert)
            InitColonne(int16_t(NbChampCle + NbChampNonVisible));
        RequeteAffichee = true;
        {
            // No row is read while the row is set.
            const ValeurTemporaire<int16_t> sansRequete(NoRequete_, REQNULL);
            NomGrid_->setRow(0);
        }
        // The widths can only be applied once the columns exist, hence this second, full read
        // after InitColonne.
        if (SauveColonne)
            xLireAffichage(false);
        if (PremierAffichage && SauveRecherche && DerniereRecherche()) {
            // The last saved search comes back through the search dialog.
            DescTri courant = tri;
            // The dialog gets a copy of the sort, as its argument is a modifiable reference and
            // TabTri must keep the original. NoRequete_, TexteGrille and SauveRecherche are passed
            // by reference and can be changed by it.
            ArgumentsRecherche args{*this, NoRequete_, courant, tri.Requete, 0, TexteGrille, CleIni_ + QStringLiteral(".Recherche"),
                                    *NomForm_, SauveRecherche, SubstNb, SubstVarListe, SubstValeur, std::nullopt,
                                    std::nullopt, false, true};
            const QString requete = DerniereRecherche()(args);
            if (!requete.isEmpty()) {
                // The search's own values go along with its text, since ReOuvrirSQL binds them
                // beside the substitution values.
                statut = ReOuvrirSQL(requete, reouvert, false, args.ParametresRecherche);
                // A saved search whose first record cannot be read, for instance because nothing
                // matches any more, is given up: the sort's own query is opened again and the
                // caption text emptied, so that the grid does not start blank.
                if (LIB_LireSQL(NoRequete_, SQL_PREMIER) != 0) {
                    statut = ReOuvrirSQL(tri.Requete, reouvert);
                    TexteGrille.clear();
                }
            }
        }
        // Re-binding comes last, once the final query is open, so that the rows the grid asks for
        // are those of the search or sort kept above.
        NomGrid_->reBind();
        setEnteteGrid(TexteGrille);
    }
    // Also done after a failed opening: a second try does not read the saved sort or search again.
    PremierAffichage = false;
    LIB_Souris();
    return statut;
}

void clsBrowser::setNoTri(int16_t Numero)
{
    LIB_Souris(11);
    setEnteteGrid(QString());
    // Set before the save, so that the line written holds the new sort number. Affiche is then
    // called without values and keeps the "@" values already stored.
    noTri_ = Numero;
    xSauverAffichage();
    Affiche();
    LIB_Souris();
}

void clsBrowser::AffichePage()
{
    // Forgets the last row number read and any earlier request to read again, so that the flag
    // tested after the refresh can only come from that refresh.
    DernierNoLu = -1;
    RelectureDemandee = false;
    // Taken before the refresh, because the row has to be put back after a re-bind.
    const int32_t ligne = NomGrid_->row();
    NomGrid_->refresh();
    if (RelectureDemandee) {
        RelectureDemandee = false;
        NomGrid_->reBind();
        NomGrid_->setRow(ligne);
    }
}

void clsBrowser::xRelire()
{
    Redraw(false);
    // Cleared before the rows are read, so that a request raised by this very reading is not lost.
    RelectureDemandee = false;
    // After End the rows are numbered from the far end, so the grid is refilled from its last row;
    // a re-bind would start it from the top.
    if (LectureDepuisFin)
        NomGrid_->moveLast();
    else
        NomGrid_->reBind();
    Redraw(true);
}

void clsBrowser::Terminer()
{
    // Does nothing without an open request, so the destructor can call it on an object that was
    // never displayed. The layout is saved before the request is closed.
    if (NoRequete_ != REQNULL) {
        xSauverAffichage();
        LIB_FermerSQL(NoRequete_);
    }
}

bool clsBrowser::PermChangerLargCol() const
{
    return NomGrid_ && NomGrid_->allowColumnSizing;
}

void clsBrowser::setPermChangerLargCol(bool value)
{
    if (!NomGrid_)
        return;
    // Both properties move together, and PermChangerLargCol reads only the first.
    NomGrid_->allowColumnSizing = value;
    NomGrid_->allowColumnShrinking = value;
}

QString clsBrowser::EnteteGrid() const
{
    return NomGrid_ ? NomGrid_->caption() : QString();
}

void clsBrowser::setEnteteGrid(const QString& texte)
{
    if (NomGrid_)
        NomGrid_->setCaption(texte);
}

void relierEvenements(clsBrowser& brs, rt::DataGrid& grid, rt::ScrollBar& bar)
{
    // The handlers hold `brs` by reference, so the object must outlive every event the grid and
    // the bar can still send.
    grid.onUnboundReadData = [&brs](rt::RowBuffer& buf, const QVariant& debut, bool arriere) {
        brs.UnboundReadData(buf, debut, arriere);
    };
    grid.onRowLoaded = [&brs](const QVariant& signet) { brs.RowLoaded(signet); };
    // `code` is passed on by reference: KeyDown sets it to 0 for a key it has used, and the grid
    // sees that.
    grid.onKeyDown = [&brs](int16_t& code, int16_t shift) { brs.KeyDown(code, shift); };
    bar.onChange = [&brs] { brs.ScrollChange(); };
}

} // namespace vora
