/*
 * Builds the message list in memory and feeds it to one grid object per view, with or without a
 * screen. A view first collects its columns; the first sort copies them to the grid object, so
 * columns and their widths must be settled before it. Each line is then made from the values held
 * in the columns: its substitution fields pick a group, the group's number goes into NO_SUBST, and
 * the same NUL-separated value list goes to the grid, the log and the group. The methods share a
 * current view index, which moves to a view as soon as it is added.
 */
#include "messages/modeleMessages.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "grids/clsColonneBrs.h"
#include "datagrid/datagrid.h"
#include "runtime/form.h"
#include "runtime/msgbox.h"

namespace vora {

namespace {

const QChar kNul(0);
const QString kMessage = QStringLiteral("MESSAGE");
const QString kNoSubst = QStringLiteral("NO_SUBST");

// Items of a NUL-separated text; a last item without NUL counts too.
QStringList decouperNul(const QString& texte)
{
    // Sized for the most items the text can hold, one more than its NULs, then cut to the number
    // extracted.
    QStringList items(static_cast<qsizetype>(texte.count(kNul) + 1));
    const int16_t n = LIB_ExtraireValeur(texte, items, QString(kNul));
    return items.mid(0, n);
}

// Index of the description entry whose code is `code`; -1 when none.
qsizetype indexDescription(const QStringList& descriptions, const QString& code)
{
    // The NUL is part of the search text, so code "1" does not match an entry for code "12".
    const QString debut = code + kNul;
    for (qsizetype k = 0; k < descriptions.size(); ++k) {
        if (descriptions.at(k).startsWith(debut))
            return k;
    }
    return -1;
}

} // namespace

QString xFormaterDescription(const QString& entree)
{
    // Cuts at the first NUL: "A1", NUL, "Actif" gives "A1 - Actif". The entry must hold a NUL;
    // without one the whole text would stand on both sides of the dash.
    const qsizetype p = entree.indexOf(kNul);
    return entree.left(p) + QStringLiteral(" - ") + entree.mid(p + 1);
}

// Old views are released before new ones are built, and the organisation's name is settled first
// because each view passes it to its grid object. When several titles are given, the last view is
// the current one on return, since AjouterVue selects what it adds.
bool ModeleMessages::LoadForm(int16_t iLargeurChampMessage, const QString& sTitresVues,
                              const std::optional<QString>& descOrganismeImpression, int16_t pModeInstance)
{
    if (form_ != nullptr)
        LIB_InitForm(*form_, true, {}, 0);
    const ContexteLibrairie& c = ctx();
    // Only a reminder for developers: loading goes on, with the context's organisation name in
    // place of the absent one.
    if (c.PrefixeProduit == QStringLiteral("QWA") && c.ModeDeveloppement && !descOrganismeImpression)
        rt::MsgBox(QStringLiteral("frmMessages.LoadForm aurait dû recevoir le nom de l'organisme du module de finance "
                                  "(DescOrganismeImpression)."),
                   rt::vbOKOnly);
    descOrganisme_ = descOrganismeImpression.value_or(c.NomOrganisme);
    xLibererVues();
    vueCourante_ = 0;
    for (const QString& titre : decouperNul(sTitresVues))
        AjouterVue(titre, iLargeurChampMessage);
    modeInstance_ = pModeInstance;
    return journal_.Ouvrir();
}

void ModeleMessages::setVueCourante(int16_t iNoVue)
{
    // Without any view every number is refused, 0 included. The return after LIB_Fin keeps the old
    // index should that call come back.
    if (iNoVue < 0 || iNoVue >= NbVues()) {
        LIB_Message(QStringLiteral("La vue doit être entre 0 et ") + QString::number(NbVues() - 1) +
                        QStringLiteral(" -> LIB_Fin"),
                    14, QStringLiteral("frmMessages.VueCourante"), rt::vbCritical);
        LIB_Fin();
        return;
    }
    vueCourante_ = iNoVue;
}

void ModeleMessages::AjouterVue(const QString& pTitresVues, int16_t pLargeurChampMessage)
{
    Vue v;
    v.Titre = pTitresVues;
    v.Browser = std::make_unique<clsBrowserMan>();
    // The index is taken before the view is stored, so the first view gets 0 and uses the given
    // grid itself; later ones load a new member of the array under their own number. Only view 0
    // starts visible.
    const auto no = static_cast<int16_t>(vues_.size());
    if (form_ != nullptr && grille0_ != nullptr) {
        v.Grille = no == 0 ? grille0_ : form_->load(*grille0_, no);
        LIB_CtrlVisible(v.Grille, no == 0);
    }
    // A grid is set only when there is a form, so the form can be dereferenced here. Without a
    // screen the grid object just receives its print title and organisation.
    if (v.Grille != nullptr) {
        v.Browser->Initialise(*form_, *v.Grille, false, false, false, false, false, false, false, false, std::nullopt,
                              QString(), true, form_->caption(), descOrganisme_, true, false, false, false, QString(), 0);
    } else {
        v.Browser->DescImpression = Caption;
        v.Browser->DescOrganisme = descOrganisme_;
    }
    v.Colonnes.reserve(11);
    vues_.push_back(std::move(v));
    // AjouterCol works on the current view, so the new view must be stored and selected before its
    // columns are added.
    vueCourante_ = static_cast<int16_t>(vues_.size() - 1);
    // MESSAGE has to be added first: the column hand-over and the display order both look for it
    // at index 0. With a width of 0 or less, NO_SUBST takes index 0 instead.
    if (pLargeurChampMessage > 0)
        AjouterCol(kMessage, pLargeurChampMessage, EntLib(1783));
    AjouterCol(kNoSubst, 4, QStringLiteral("no.subst"), 2, QString(), false, false);
    vue().Colonnes.back().Visible = false;
}

// Adds a column to the current view and keeps ListeChamps in the same order as Colonnes, an order
// that AjouterLigne relies on when it pairs names with values.
void ModeleMessages::AjouterCol(const QString& sNomChamp, int16_t iLongChamp, const std::optional<QString>& sEnteteCol,
                                int16_t iTypeChamp, const QString& sMasque, bool bChampCombo,
                                std::optional<bool> bAfficherImp, const QString& sRequeteDescriptions, int16_t nbDec)
{
    if (vues_.empty())
        return;
    Vue& v = vue();
    Colonne col;
    col.NomChamp = sNomChamp;
    col.NomEntete = sEnteteCol.value_or(sNomChamp);
    col.TypeChamp = iTypeChamp;
    col.Masque = sMasque;
    col.LongChamp = iLongChamp;
    col.NbDec = nbDec;
    col.ChampCombo = bChampCombo;
    // Unless the caller says otherwise, a substitution field has this flag set and an ordinary
    // column does not.
    col.AfficherImp = bAfficherImp.value_or(bChampCombo);
    v.ListeChamps += sNomChamp + kNul;
    // The column is not stored yet, so the present size is the index it is about to get.
    if (bChampCombo)
        v.ChampsSubst.push_back(ChampSubst{static_cast<int16_t>(v.Colonnes.size()), 0, 0});
    if (!sRequeteDescriptions.isEmpty()) {
        int16_t req = -1;
        // The query must give the code first and the description second. If it cannot be opened
        // the column is still added, without descriptions, and its values show as they are.
        if (LIB_OuvrirSQL(req, sRequeteDescriptions, true, SQL_LECTURE) == 0) {
            for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
                col.Descriptions.append(LIB_Champ(req, 0).trimmed() + kNul + LIB_Champ(req, 1).trimmed());
            LIB_FermerSQL(req);
        }
    }
    v.Colonnes.push_back(std::move(col));
}

// The comparison is exact, case included, and the first of two columns with the same name wins.
int16_t ModeleMessages::xNoColonne(const QString& nom) const
{
    if (vues_.empty())
        return -1;
    const auto& cols = vue().Colonnes;
    for (size_t k = 0; k < cols.size(); ++k) {
        if (cols[k].NomChamp == nom)
            return static_cast<int16_t>(k);
    }
    return -1;
}

QString ModeleMessages::DescriptionChamp(const QString& sNomChamp, const QString& sValeur) const
{
    const int16_t no = xNoColonne(sNomChamp);
    if (no < 0)
        return sValeur;
    const QStringList& desc = vue().Colonnes[static_cast<size_t>(no)].Descriptions;
    // The value is trimmed for the search only; when no code matches, the caller gets it back with
    // its spaces.
    const qsizetype k = indexDescription(desc, sValeur.trimmed());
    return k < 0 ? sValeur : xFormaterDescription(desc.at(k));
}

void ModeleMessages::setDescriptionChamp(const QString& sNomChamp, const QString& sValeur, const QString& sDescription)
{
    const int16_t no = xNoColonne(sNomChamp);
    if (no < 0)
        return;
    Colonne& col = vue().Colonnes[static_cast<size_t>(no)];
    // The message does not stop the call: the description is stored all the same.
    if (!col.Masque.isEmpty())
        LIB_Message(QStringLiteral("masque VS description"), 6);
    const QString code = sValeur.trimmed();
    const QString entree = code + kNul + sDescription.trimmed();
    const qsizetype k = indexDescription(col.Descriptions, code);
    if (k < 0)
        col.Descriptions.append(entree);
    else
        col.Descriptions[k] = entree;
    // The cell shows "code - description": three characters more than the entry less its NUL.
    const auto longueur = static_cast<int16_t>(entree.size() + 2);
    // With "A1" and "Actif" the entry has 8 characters and the width becomes 10. The column only
    // grows, so a shorter description put in later does not narrow it.
    if (col.LongChamp < longueur)
        col.LongChamp = longueur;
}

// Copies the columns as they stand, so later changes to a Colonne do not reach the grid object.
// AjouterTri calls it once per view, before the first sort.
void ModeleMessages::xDonnerColonnesAuBrowser()
{
    Vue& v = vue();
    const auto donner = [&v](const Colonne& c) {
        auto col = std::make_unique<clsColonneBrs>();
        col->NomChamp = c.NomChamp;
        col->NomEntete = c.NomEntete;
        col->TypeChamp = c.TypeChamp;
        col->Masque = c.Masque;
        col->LongChamp = c.LongChamp;
        col->NbDec = c.NbDec;
        col->LargeurCol = c.LargeurCol;
        col->Visible = c.Visible;
        v.Browser->AjouterCol(col);
    };
    // Column 0 last: the MESSAGE column, when there is one, ends the grid.
    for (size_t k = 1; k < v.Colonnes.size(); ++k)
        donner(v.Colonnes[k]);
    if (!v.Colonnes.empty())
        donner(v.Colonnes.front());
}

QString ModeleMessages::xOrdreAffichage(const QString& sListeOrdreChamp) const
{
    const Vue& v = vue();
    // The list is kept between commas so that a whole name is matched: "NO" is not found in
    // ",NOM,". Names in the caller's list need to be written without spaces. With columns MESSAGE,
    // NO_SUBST, A, B and the list "B", the text grows from ",B," to ",B,A,MESSAGE," and comes back
    // as "B,A,MESSAGE".
    QString ordre = sListeOrdreChamp.isEmpty() ? QStringLiteral(",") : QLatin1Char(',') + sListeOrdreChamp + QLatin1Char(',');
    for (size_t k = 1; k < v.Colonnes.size(); ++k) {
        const Colonne& c = v.Colonnes[k];
        // Substitution fields and NO_SUBST are not added here; they appear only if the caller's
        // list names them.
        if (c.NomChamp == kNoSubst || c.ChampCombo)
            continue;
        if (!ordre.contains(QLatin1Char(',') + c.NomChamp + QLatin1Char(',')))
            ordre += c.NomChamp + QLatin1Char(',');
    }
    if (!v.Colonnes.empty() && v.Colonnes.front().NomChamp == kMessage)
        ordre += kMessage + QLatin1Char(',');
    return ordre.mid(1, ordre.size() - 2);
}

void ModeleMessages::AjouterTri(const QString& sListeChampTri, const QString& sListeOrdreChamp)
{
    if (vues_.empty())
        return;
    Vue& v = vue();
    // An empty title means the first sort had no field besides substitution fields, and such a
    // view takes no second sort.
    if (!v.Tris.empty() && v.Tris.front().Titre.isEmpty()) {
        LIB_Message(QStringLiteral("Puisqu'il n'y a pas de champs dans le premier tri, il ne peut y avoir d'autres tris"),
                    6);
        return;
    }
    const bool premier = v.Tris.empty();
    if (premier)
        xDonnerColonnesAuBrowser();
    const QString ordre = xOrdreAffichage(sListeOrdreChamp);
    TriVue tri;
    for (const QString& nom : sListeChampTri.split(QLatin1Char(','))) {
        const int16_t no = xNoColonne(nom.trimmed());
        if (no < 0)
            continue;
        const Colonne& c = v.Colonnes[static_cast<size_t>(no)];
        // With DEPT a substitution field and NOM an ordinary one, "DEPT,NOM" gives both headers in
        // TitreComplet but only NOM's in Titre. Unknown names are skipped, and the leading ", " is
        // cut off after the loop.
        tri.TitreComplet += QStringLiteral(", ") + c.NomEntete;
        if (!c.ChampCombo)
            tri.Titre += QStringLiteral(", ") + c.NomEntete;
    }
    tri.Titre = tri.Titre.mid(2);
    tri.TitreComplet = tri.TitreComplet.mid(2);
    // A later sort made only of substitution fields is dropped silently; the first one is kept
    // even so, since it fixes the view's columns.
    if (tri.Titre.isEmpty() && !premier)
        return;
    // The search left out: it covers the sort's fields (an empty list would search nothing).
    v.Browser->AjouterTri(sListeChampTri, ordre, std::nullopt, false);
    v.Tris.push_back(std::move(tri));
}

// The value stays in the column until it is set again: AjouterLigne does not clear it, so a field
// left unset repeats the previous line's value. An unknown name is ignored.
void ModeleMessages::InitChamp(const QString& sNomChamp, const QString& sValeur)
{
    const int16_t no = xNoColonne(sNomChamp);
    if (no >= 0)
        vue().Colonnes[static_cast<size_t>(no)].Valeur = sValeur;
}

void ModeleMessages::AjouterLigne()
{
    if (vues_.empty())
        return;
    Vue& v = vue();
    QString cle;
    for (ChampSubst& s : v.ChampsSubst) {
        const QString valeur = v.Colonnes[static_cast<size_t>(s.NoColonne)].Valeur.trimmed();
        // The NUL after each value keeps "A","BC" apart from "AB","C". A view without substitution
        // fields has an empty key, which puts its lines in group 0.
        cle += valeur + kNul;
        s.LongueurMax = std::max(s.LongueurMax, static_cast<int16_t>(valeur.size()));
    }
    size_t noGroupe = 0;
    // Groups are numbered in order of first appearance: keys A, B, A give 0, 1, 0. A new group is
    // appended, so its number is its index.
    while (noGroupe < v.Groupes.size() && v.Groupes[noGroupe].Cle != cle)
        ++noGroupe;
    if (noGroupe == v.Groupes.size())
        v.Groupes.push_back(Groupe{cle, {}});
    // Must be set before the value list is built below, which reads it like any other column.
    // AjouterVue gives each view this column, so the index is valid.
    v.Colonnes[static_cast<size_t>(xNoColonne(kNoSubst))].Valeur = QString::number(noGroupe);

    QString valeurs;
    for (const Colonne& c : v.Colonnes) {
        QString texte = c.Valeur;
        // Only trailing spaces are removed, so a message keeps its indentation; the description
        // search then trims both ends.
        while (!texte.isEmpty() && texte.back() == QLatin1Char(' '))
            texte.chop(1);
        const qsizetype k = indexDescription(c.Descriptions, texte.trimmed());
        if (k >= 0)
            texte = xFormaterDescription(c.Descriptions.at(k));
        valeurs += texte + kNul;
    }
    v.Browser->AddRow(static_cast<int16_t>(v.Colonnes.size()), v.ListeChamps, valeurs, kStyleBrowser);
    xEcrireLog(valeurs);
    v.Groupes[noGroupe].Lignes.append(valeurs);
}

void ModeleMessages::xEcrireLog(const QString& valeurs)
{
    if (!journal_.Ouvert())
        return;
    // The header is written once, from the view that is current at the first logged line; lines of
    // other views follow under it.
    if (!enteteLogEcrite_) {
        QStringList entetes;
        for (const Colonne& c : vue().Colonnes)
            entetes.append(c.NomEntete);
        journal_.Ecrire(entetes.mid(0, JournalMessages::kEntetesMax));
        enteteLogEcrite_ = true;
    }
    QStringList items = valeurs.split(kNul);
    items.removeLast();   // the list ends with NUL
    journal_.Ecrire(items);
}

void ModeleMessages::xLibererVues()
{
    // The grids are noted before the views are cleared, since the pointers go with them. The grid
    // of view 0 came from the caller and is not unloaded.
    std::vector<rt::DataGrid*> chargees;
    for (const Vue& v : vues_) {
        if (v.Grille != nullptr && v.Grille != grille0_)
            chargees.push_back(v.Grille);
    }
    vues_.clear();   // the grid objects go before their grids
    for (rt::DataGrid* g : chargees)
        form_->unloadControl(g);
    vueCourante_ = 0;
}

void ModeleMessages::UnloadForm()
{
    xLibererVues();
    journal_.Fermer();
    // The form's default instance is released: its next use writes a new log header. A
    // caller's own instance keeps its state until the caller releases it.
    if (modeInstance_ == 0)
        enteteLogEcrite_ = false;
}

} // namespace vora
