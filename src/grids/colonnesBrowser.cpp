// The query grid's columns: built from the request's fields and the field descriptions, the
// owner's overrides, cell values by field, code-table literals, drawing suspension, the view
// change between grids of one control array and the hand-off to the search dialog.
#include "grids/clsBrowser.h"

#include "core/afficher.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/message.h"
#include "database/champs.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/valeurs.h"
#include "datagrid/datagrid.h"
#include "grids/constantesCodes.h"
#include "grids/entetesImpression.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"
#include "runtime/system.h"

#include <algorithm>

namespace vora {
namespace {

constexpr int kLongueurMax = 200;
// Width given to each character: the first applies when a field description was found, the second
// when none was.
constexpr float kLargeurDecrite = 110;
constexpr float kLargeurNue = 150;

} // namespace

void clsBrowser::EnteteCol(const QString& NomChamp, const QString& Entete, float Largeur, int16_t Justification,
                           const QString& MasqueAff)
{
    // Names are kept in capitals, and xAppliquerEnteteCol raises its own name the same way, so the
    // match ignores case.
    const QString nom = NomChamp.toUpper();
    // A second call for the same field replaces its whole entry, including attributes set by the
    // first call.
    auto it = std::find_if(TabEnteteCol.begin(), TabEnteteCol.end(), [&](const EnteteColonne& e) { return e.NomChamp == nom; });
    if (it == TabEnteteCol.end()) {
        Q_ASSERT(TabEnteteCol.size() < kNbColonnesMax);
        TabEnteteCol.append(EnteteColonne{});
        it = TabEnteteCol.end() - 1;
    }
    *it = EnteteColonne{nom, Entete, LIB_CStr(QVariant(Largeur)), LIB_CStr(QVariant(Justification)), MasqueAff};
}

void clsBrowser::xAppliquerEnteteCol(const QString& nom, QString& entete, float& largeur, int16_t& alignement,
                                     QString& format) const
{
    const QString cle = nom.toUpper();
    for (const EnteteColonne& e : TabEnteteCol) {
        if (e.NomChamp != cle)
            continue;
        // Each attribute is overridden only by a meaningful value: an empty heading, a width of 0
        // or less, a justification of -1 or a blank mask leaves what the caller computed.
        if (!e.Entete.isEmpty())
            entete = e.Entete;
        if (LIB_CSng(e.Largeur) > 0)
            largeur = LIB_CSng(e.Largeur);
        if (LIB_CInt(e.Justification) != -1)
            alignement = LIB_CInt(e.Justification);
        if (!e.MasqueAff.trimmed().isEmpty())
            format = e.MasqueAff;
        return;
    }
}

void clsBrowser::InitColonne(int16_t nbCache)
{
    // Balanced by the Redraw(true) at the end; a return added between the two would leave the
    // suspension count raised.
    Redraw(false);
    rt::DataGrid& grid = *NomGrid_;
    const int16_t nb = LIB_CInt(LIB_InfoReq(NoRequete_, QStringLiteral("NBCHAMPS")));
    grid.groups().removeAll();
    grid.columns().removeAll();
    grid.setLevelCount(TabTri[size_t(noTri_)].NbNiveau);
    bool trouve = false;   // a literal column reuses the previous column's answer
    for (int16_t d = 0; d < nb && d < kNbColonnesMax; ++d) {
        rt::Column* colonne = grid.columns().add(d);
        colonne->level = 0;
        const QString nom = LIB_InfoReq(NoRequete_, QStringLiteral("NOM"), int(d)).toString();
        QString texte = nom;
        bool parNom = false;
        if (xEstConstanteCodeTable(nom)) {
            // The quotes are removed and the second item kept: 'XYZTAB01,PAYS,S' gives PAYS, whose
            // description then supplies the heading.
            texte = nom.mid(1, nom.size() - 2).section(u',', 1, 1).trimmed();
            parNom = true;
        }
        QString entete;
        QString format;
        if (texte.startsWith(u'\'')) {
            entete = texte;
        } else {
            DescChamp desc;
            // A code-table constant is described by the field name it contains, without the
            // request; other columns are described by their position in the request.
            entete = parNom ? xLIB_InitDescChamp(REQNULL, 0, desc, texte) : xLIB_InitDescChamp(NoRequete_, d, desc);
            trouve = desc.Trouve;
            format = desc.MasqueAffichage;
        }
        // The longer of heading and display length counts, up to 200. A heading of 8 characters
        // over a display length of 12 gives 12, hence 1320 with a description and 1800 without.
        int g = int(entete.size());
        g = std::max(g, int(LIB_CInt(LIB_InfoReq(NoRequete_, QStringLiteral("LONGAFFICHE"), int(d)))));
        g = std::min(g, kLongueurMax);
        float largeur = float(g) * (trouve ? kLargeurDecrite : kLargeurNue);
        int16_t alignement = LIB_CInt(LIB_InfoReq(NoRequete_, QStringLiteral("ALIGNEMENT"), int(d)));
        // Applied last so that the owner's choices win over the computed ones. The name passed is
        // the request's own, so a code-table column is matched by its full quoted text, not by the
        // field inside it.
        xAppliquerEnteteCol(nom, entete, largeur, alignement, format);
        colonne->caption = entete;
        colonne->captionAlignment = alignement;
        colonne->alignment = colonne->captionAlignment;
        if (!format.isEmpty())
            colonne->numberFormat = format;
        // The first nbCache columns stay in the grid, so column numbers still equal field numbers,
        // but they are hidden and recorded with width 0.
        if (d < nbCache) {
            colonne->visible = false;
            colonne->setWidth(0);
            TabLargeur[size_t(d)] = 0;
        } else {
            colonne->setWidth(largeur);
            TabLargeur[size_t(d)] = largeur;
        }
        TabLargeurDefaut[size_t(d)] = TabLargeur[size_t(d)];
    }
    RequeteAffichee = true;
    Redraw(true);
}

void clsBrowser::xRemplirCellule(int16_t c, const QString& texte)
{
    QString cellule = texte;
    const QString t = texte.trimmed();
    // The cell text comes without the quotes that the test looks for, so they are put back for the
    // test only. Text that is not a constant is stored untrimmed.
    if (xEstConstanteCodeTable(u'\'' + t + u'\''))
        cellule = xTexteConstanteCodeTable(NoRequete_, t);
    if (rt::Column* colonne = NomGrid_->columns().item(c))
        colonne->setValue(cellule);
}

QString clsBrowser::xChamp(const QVariant& IdChamp) const
{
    if (NoRequete_ == REQNULL || !NomGrid_)
        return {};
    // The column number is the field's number in the request, which holds because InitColonne adds
    // one column per field in the same order.
    const rt::Column* colonne = NomGrid_->columns().item(LIB_NoChampReq(NoRequete_, IdChamp));
    return colonne ? colonne->text() : QString();
}

QString clsBrowser::Champ(const QVariant& IdChamp) const
{
    return xLIB_FormaterValeurChamp(NoRequete_, IdChamp, xChamp(IdChamp));
}

void clsBrowser::InitChamp(const QVariant& IdChamp, const QString& Valeur)
{
    if (NoRequete_ == REQNULL || !NomGrid_)
        return;
    if (rt::Column* colonne = NomGrid_->columns().item(LIB_NoChampReq(NoRequete_, IdChamp)))
        colonne->setValue(Valeur);
}

void clsBrowser::VisibleCol(const QString& IdChamp, bool Visible)
{
    if (NoRequete_ == REQNULL || !NomGrid_)
        return;
    if (rt::Column* colonne = NomGrid_->columns().item(LIB_NoChampReq(NoRequete_, IdChamp))) {
        colonne->visible = Visible;
        NomGrid_->refresh();
    }
}

void clsBrowser::Redraw(bool Mode)
{
    // Suspensions nest through a counter: after two calls with False, the first True leaves it at
    // 1 and drawing stays off, and the second turns it on. A surplus True stops at 0.
    if (!Mode) {
        ++NiveauRedraw;
        NomGrid_->setRedraw(false);
        return;
    }
    NiveauRedraw = int16_t(std::max(0, NiveauRedraw - 1));
    if (NiveauRedraw == 0)
        NomGrid_->setRedraw(true);
}

void clsBrowser::LargeurColDefaut()
{
    xAppliquerLargeurs(true);
}

QVariant clsBrowser::InfoColonne(int16_t Colonne, int16_t Info) const
{
    // A missing grid or column gives an invalid QVariant quietly; an unknown Info gives the same
    // answer after a message.
    const rt::Column* colonne = NomGrid_ ? NomGrid_->columns().item(Colonne) : nullptr;
    if (!colonne)
        return {};
    switch (Info) {
    case 1: return colonne->visible;
    case 2: return colonne->width();
    case 3: return colonne->alignment;
    case 4: return colonne->numberFormat;
    default:
        LIB_Message(QStringLiteral("clsBrowser.InfoColonne : Info invalide"), -2);
        return {};
    }
}

QString clsBrowser::DescEnteteCol(int16_t NoColonne) const
{
    const rt::Column* colonne = NomGrid_ ? NomGrid_->columns().item(NoColonne) : nullptr;
    return colonne ? colonne->caption : QString();
}

void clsBrowser::ImprimerGrilleAjouterEntete(int32_t PosY, float PosX, const QString& TexteAImprimer, bool TypeEntete)
{
    xAjouterEnteteImpression(EntetesImpression, PosY, PosX, TexteAImprimer, TypeEntete);
}

QString clsBrowser::ImprimerGrilleChampEntete(const QVariant& NoLigne) const
{
    return xEnteteImpression(EntetesImpression, NoLigne);
}

void clsBrowser::ChangeVue(rt::DataGrid& NomGrid, rt::ScrollBar& NomScroll, bool NouveauMode, bool Multiple)
{
    rt::Form& form = *NomForm_;
    const QString cleTop = QStringLiteral("CTRLOLDTOP");
    // NomGrid_ is not reassigned in this method, so it still means the grid being left, both here
    // and in the last test.
    if (NomGrid.index() != NomGrid_->index()) {
        xSauverAffichage();
        if (Multiple)
            NomGrid.setTop(NomGrid_->top());
    }
    if (!Multiple) {
        // Back from off screen, the grid returns to the position saved in its tag when it was
        // moved away; without a saved position it stays where it is.
        const QString top = LIB_LireTag(NomGrid.tag(), cleTop);
        if (!top.isEmpty())
            NomGrid.setTop(LIB_CLng(top));
    }
    rt::Control* actif = form.activeControl();
    NomGrid.setVisible(true);
    // Showing the grid may move the focus; it goes back to the control that had it, unless that
    // control bears the name of the grid array.
    if (actif && actif != form.activeControl() && actif->name() != NomGrid.name())
        actif->setFocus();
    NomGrid.setTabStop(true);
    NomScroll.setVisible(true);
    for (rt::Control* membre : form.controlArray(NomGrid_->name())) {
        if (membre->index() == NomGrid.index())
            continue;
        // Saved only when the tag has no position yet. On a later change the member may already
        // stand at -30000, and saving again would lose its real place.
        if (!Multiple && LIB_LireTag(membre->tag(), cleTop).isEmpty())
            membre->setTag(LIB_EcrireTag(membre->tag(), cleTop, LIB_CStr(membre->top())));
        membre->setTop(-30000);
        // A grid moved off screen remains visible to the form, so it must also leave the tab order
        // or the keyboard could still reach it.
        membre->setTabStop(false);
        if (rt::Control* barre = form.control(NomScroll_->name(), membre->index()))
            barre->setVisible(false);
    }
    if (NoRequete_ != REQNULL && NomGrid.index() != NomGrid_->index()) {
        xSauverAffichage();
        // In the new mode the request stays open when the view moves to another grid; otherwise it
        // is closed once the display has been saved.
        if (!NouveauMode)
            LIB_FermerSQL(NoRequete_);
    }
}

void clsBrowser::Recherche(std::optional<int16_t> KeyAscii, const std::optional<QStringList>& ValeurChamp,
                           const std::optional<QList<int16_t>>& RestChamp, bool ForcerEgaleA, bool RechDateAnterieure)
{
    DescTri& tri = TabTri[size_t(noTri_)];
    QString message;
    auto arguments = [&](int16_t touche) {
        return ArgumentsRecherche{*this, NoRequete_, tri, tri.Requete, touche, message, Identification_, *NomForm_,
                                  SauveRecherche, SubstNb, SubstVarListe, SubstValeur, ValeurChamp, RestChamp,
                                  ForcerEgaleA, RechDateAnterieure};
    };
    // With values supplied, the dialogue's answer is not consulted: the heading is set and the
    // rows are read again in every case.
    if (ValeurChamp) {
        ArgumentsRecherche args = arguments(0);
        if (DialogueRecherche())
            DialogueRecherche()(args);
        setEnteteGrid(message);
        xRelire();
        return;
    }
    const int16_t touche = KeyAscii.value_or(6);
    // Code 6 is the default when no key is given, so it must pass this filter, which drops the
    // other codes below 32.
    if (touche < 32 && touche != 6)
        return;
    // From here on there is no early return, so the form is made available again whether the
    // search is accepted or abandoned.
    if (!LIB_FrmDisponible(*NomForm_, false))
        return;
    ArgumentsRecherche args = arguments(touche);
    if (DialogueRecherche() && DialogueRecherche()(args)) {
        setEnteteGrid(message);
        xRelire();
    }
    // Pending events run before the form is marked available again.
    rt::DoEvents();
    LIB_FrmDisponible(*NomForm_, true);
}

} // namespace vora
