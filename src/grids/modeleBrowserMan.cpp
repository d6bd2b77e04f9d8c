/*
 * Holds the rows, columns and sort orders of a hand-filled grid and answers by display position.
 * Cell values and styles live in the columns under a fixed row number, while a clsTri maps sorted
 * positions to those numbers by a byte key built from the row's sort fields. Columns come first,
 * then a sort order over them, which must be chosen before AddRow accepts rows. Adding, deleting
 * and editing rows updates the current order alone, so another order needs xReconstruireTri to
 * catch up. A search hides positions of the current order without removing them.
 */
#include "grids/modeleBrowserMan.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/textes.h"
#include "grids/cles.h"
#include "grids/listes.h"
#include "grids/valeurs.h"
#include "winapi/vbformat.h"

namespace vora {

namespace {

constexpr QChar kNul = u'\0';

// Tells a column position from a column name: these signed integer types are positions, and any
// other variant, an unsigned number included, is read as a name through its text.
bool estPosition(const QVariant& id)
{
    switch (id.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

// A message and the program's end; in tests the end is trapped and the caller goes on with
// its default answer.
void arreter(const QString& texte, int32_t genre, const QString& titre = QString())
{
    LIB_Message(texte, genre, titre);
    LIB_Fin();
}

// The number a text begins with ("." decimal point); 0 when none.
double nombreDebut(const QString& texte) { return LIB_CDbl(texte); }

} // namespace

ModeleBrowserMan::ModeleBrowserMan() : supprimees_(1, false) {}
ModeleBrowserMan::~ModeleBrowserMan() = default;

// Names are compared trimmed and in capitals, so " Nom" and "NOM" are the same column; lookups and
// inserts in indexColonnes_ must both go through here.
QString ModeleBrowserMan::cleNom(const QString& nom)
{
    return nom.trimmed().toUpper();
}

// ---------------------------------------------------------------- columns

bool ModeleBrowserMan::AjouterCol(std::unique_ptr<clsColonneBrs>& colonne)
{
    // On refusal the caller still owns the column; it is moved from only at the end, once nothing
    // can refuse it any more.
    if (!colonne)
        return false;
    clsColonneBrs& c = *colonne;
    const QString nom = c.NomChamp.trimmed();
    if (nom.isEmpty() || NbColonne() >= kNbColonnesMax || indexColonnes_.contains(cleNom(nom)))
        return false;
    c.NomChamp = nom;
    if (c.TypeChamp == kColNombre) {
        c.Alignement = 1;
        if (c.MasqueAff.trimmed().isEmpty() && c.Masque.trimmed().isEmpty() && c.NbDec > 0)
            c.Masque = QStringLiteral("NOMBRE");
    }
    if (c.TypeChamp == kColDate)
        c.LongChamp = 10;
    if (c.TypeChamp == kColCase)
        c.LongChamp = 4;
    // A column is editable only if the grid is too. This must be settled before the selection
    // flags below, since a drop-down list is dropped from a column that is not editable.
    c.AllowUpdate = c.AllowUpdate && AllowUpdate;
    const QString masque = c.Masque.trimmed();
    if (!masque.isEmpty() && masque != u"NOMBRE" && masque != u"MONTANT")
        c.MasqueAff = LIB_Masque(masque).FormatEspace;
    c.NoCol = NbColonne();
    if (c.NomEntete.isEmpty())
        c.NomEntete = c.NomChamp;
    // At most one selection aid survives, and the order of the three tests decides which. An
    // editable text column asking for both a button and a list loses the button here, so the next
    // test keeps its list. A check box remains only on a kColCase column.
    if (c.chkSelection || c.cboSelection)
        c.BtnSelection = false;
    if (c.BtnSelection || !c.AllowUpdate || c.chkSelection || c.TypeChamp != kColTexte)
        c.cboSelection = false;
    if (c.cboSelection || c.BtnSelection || c.TypeChamp != kColCase)
        c.chkSelection = false;
    // Runs once cboSelection is final, as it does nothing when that flag is off; a list query that
    // fails to open ends the program.
    c.xInitComboBoxTable();
    // Sort orders that already exist must learn of the column too, because positions are resolved
    // through their own column order.
    for (const auto& tri : tris_)
        tri->AjouterCol(nom);
    indexColonnes_.insert(cleNom(nom), c.NoCol);
    colonnes_.push_back(std::move(colonne));
    return true;
}

clsColonneBrs* ModeleBrowserMan::Colonne(int16_t noCol) const
{
    // The pointer is borrowed from colonnes_ and dies with its column in SupprimerCol. Null for a
    // number out of range lets callers pass the -1 of xTrouverNoCol straight in.
    return noCol >= 0 && noCol < NbColonne() ? colonnes_[static_cast<size_t>(noCol)].get() : nullptr;
}

clsColonneBrs* ModeleBrowserMan::Colonne(const QString& nom) const
{
    const auto it = indexColonnes_.constFind(cleNom(nom));
    return it == indexColonnes_.cend() ? nullptr : Colonne(*it);
}

// Turns a position or a name into the column's index in colonnes_, or -1. A bad position fails
// silently, whereas an unknown name shows a message and ends the program. nomChamp is written only
// on success.
int16_t ModeleBrowserMan::xTrouverNoCol(const QVariant& idChamp, QString& nomChamp) const
{
    if (estPosition(idChamp)) {
        const qlonglong p = idChamp.toLongLong();
        const clsTri* tri = TriCourant();
        if (tri == nullptr || p < 0 || p >= tri->NbCols)
            return -1;
        // A position counts in the current order's column sequence, not in colonnes_: if that
        // order shows the third added column first, position 0 gives NoCol 2.
        const QString nom = tri->NomCol(static_cast<int16_t>(p));
        const clsColonneBrs* c = Colonne(nom);
        if (c == nullptr)
            return -1;
        nomChamp = nom;
        return c->NoCol;
    }
    const QString nom = idChamp.toString();
    const clsColonneBrs* c = Colonne(nom);
    if (c == nullptr) {
        arreter(QStringLiteral("Champ : '") + nom + QStringLiteral("' inexistant"), 14,
                QStringLiteral("Erreur / Browsman.xTrouverNoCol()"));
        return -1;
    }
    nomChamp = c->NomChamp;
    return c->NoCol;
}

QString ModeleBrowserMan::DescEnteteCol(const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c == nullptr ? QString() : c->NomEntete;
}

int16_t ModeleBrowserMan::TypeChamp(const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c == nullptr ? int16_t{kColTexte} : c->TypeChamp;
}

bool ModeleBrowserMan::chkSelection(const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c != nullptr && c->chkSelection;
}

QString ModeleBrowserMan::NomCol(int16_t noCol) const
{
    const clsTri* tri = TriCourant();
    return tri != nullptr && noCol >= 0 && noCol < NbColonne() ? tri->NomCol(noCol) : QString();
}

bool ModeleBrowserMan::SupprimerCol(const QVariant& idChamp)
{
    QString nom;
    const int16_t noCol = xTrouverNoCol(idChamp, nom);
    if (noCol < 0)
        return false;
    // A column is refused if any sort order, current or not, sorts on it, because the keys of that
    // order are built from its values.
    const QString cle = LIB_MajSansAccent(nom.trimmed());
    for (const auto& tri : tris_) {
        for (int16_t i = 0; i < tri->NbChampsTri(); ++i) {
            if (LIB_MajSansAccent(tri->NomChampTri(i).trimmed()) == cle) {
                arreter(QStringLiteral("Impossible de supprimer une colonne qui fait partie de la cle de recherche!"), 12);
                return false;
            }
        }
    }
    const QString nomColonne = colonnes_[static_cast<size_t>(noCol)]->NomChamp;
    for (const auto& tri : tris_)
        tri->SupprimerCol(nomColonne);
    // Erasing destroys the column with its values and shifts those after it, so NoCol and the name
    // index are rebuilt: with four columns, removing number 1 turns 2 into 1 and 3 into 2.
    colonnes_.erase(colonnes_.begin() + noCol);
    indexColonnes_.clear();
    for (size_t i = 0; i < colonnes_.size(); ++i) {
        colonnes_[i]->NoCol = static_cast<int16_t>(i);
        indexColonnes_.insert(cleNom(colonnes_[i]->NomChamp), static_cast<int16_t>(i));
    }
    return true;
}

// ---------------------------------------------------------------- sort orders

clsTri* ModeleBrowserMan::Tri(int16_t noTri) const
{
    return noTri >= 0 && noTri < NbTri() ? tris_[static_cast<size_t>(noTri)].get() : nullptr;
}

// Adds a sort order over columns that already exist, searching on the sort fields when no search
// list is given. A refusal leaves tris_ unchanged, since the order is stored last. The new order
// is neither chosen nor filled here; ChoisirTri does that.
void ModeleBrowserMan::AjouterTri(const QString& listeChampsTri, const QString& listeOrdreChamp,
                                  const std::optional<QString>& listeChampsRech, bool triDecroissant)
{
    const QString rech = listeChampsRech.value_or(listeChampsTri);
    const QStringList champsTri = xExtraireListe(listeChampsTri, u',');
    const QStringList champsRech = xExtraireListe(rech, u',');
    const QStringList ordre = xExtraireListe(listeOrdreChamp, u',');
    // Stops at the first field that is unknown or editable. The unknown ones have already been
    // reported by xTrouverNoCol, hence no second message.
    const auto verifier = [this](const QStringList& champs, const QString& message) {
        for (const QString& champ : champs) {
            QString nom;
            const clsColonneBrs* c = Colonne(xTrouverNoCol(champ, nom));
            if (c == nullptr)
                return false;
            if (c->AllowUpdate) {
                arreter(message, 12);
                return false;
            }
        }
        return true;
    };
    if (!verifier(champsTri, QStringLiteral("Une colonne ne peut pas faire partie du tri si elle est éditable"))
        || !verifier(champsRech, QStringLiteral("Une colonne ne peut pas faire partie de la recherche si elle est éditable")))
        return;
    auto tri = std::make_unique<clsTri>();
    if (!tri->setListeChampsTri(listeChampsTri) || !tri->setListeChampsRech(rech) || ordre.size() > clsTri::kNbChampsMax) {
        arreter(QStringLiteral("clsBrowserMan.AjouterTri : plus de %1 champs").arg(clsTri::kNbChampsMax), -2);
        return;
    }
    for (const QString& nom : ordre) {
        QString nomChamp;
        if (xTrouverNoCol(nom, nomChamp) < 0)
            return;
        tri->AjouterCol(nom);
    }
    // The columns left out of the given order follow in the sequence they were added: with A, B,
    // C, D and the order "C,A", the calls add C, A, B, D.
    for (const auto& c : colonnes_) {
        if (tri->NbCols >= NbColonne())
            break;
        if (!ordre.contains(c->NomChamp))
            tri->AjouterCol(c->NomChamp);
    }
    // Taken before the push_back, so it equals the index the order is about to get in tris_.
    tri->NoTriRef = NbTri();
    tri->TriDecroissant = triDecroissant;
    tri->NbNiveau = 1;
    tris_.push_back(std::move(tri));
}

bool ModeleBrowserMan::ChoisirTri(int16_t numero, bool reconstruire)
{
    // An order that does not exist would lose the current one: refused like 20 and above.
    if (numero >= kNbTrisSelectionnables || Tri(numero) == nullptr)
        return false;
    noTri_ = numero;
    // Without the rebuild the order keeps the entries it had, and rows added or deleted under
    // another order are not reflected in it.
    if (reconstruire)
        xReconstruireTri();
    return true;
}

std::vector<const clsColonneBrs*> ModeleBrowserMan::colonnesCle(const QStringList& champs) const
{
    std::vector<const clsColonneBrs*> colonnes;
    colonnes.reserve(static_cast<size_t>(champs.size()));
    for (const QString& champ : champs) {
        QString nom;
        // An unknown field keeps its place as a null pointer, so that column i still matches value
        // i in cleDe.
        colonnes.push_back(Colonne(xTrouverNoCol(champ, nom)));
    }
    return colonnes;
}

// Joins one part per column into the sort key, in field order, so earlier fields weigh more.
// Numbers and texts are encoded differently, both from the column's LongChamp. A TriInverse part
// is inverted alone and a descending order inverts the whole key, so such a column in a descending
// order is inverted twice. Keys can be compared only when built with the same columns and the same
// triDecroissant.
QByteArray ModeleBrowserMan::cleDe(const std::vector<const clsColonneBrs*>& colonnes,
                                   const std::function<QString(size_t)>& valeur, bool triDecroissant)
{
    QByteArray cle;
    for (size_t i = 0; i < colonnes.size(); ++i) {
        const clsColonneBrs* c = colonnes[i];
        if (c == nullptr)
            continue;
        const QString v = valeur(i);
        QByteArray partie = c->TypeChamp == kColNombre ? xCleNombre(v, c->NbDec, c->LongChamp) : xCleTexte(v, c->LongChamp);
        cle += c->TriInverse ? xInverserTexte(partie) : partie;
    }
    return triDecroissant ? xInverserTexte(cle) : cle;
}

// Builds the key of values that need not belong to a row, as FindRecord does. Values pair with
// fields by index; a missing value counts as empty, and surplus ones are ignored.
QByteArray ModeleBrowserMan::xBatirCle(const QStringList& valeurs, const std::optional<QString>& listeChamps,
                                       bool triDecroissant) const
{
    const clsTri* tri = TriCourant();
    const QString liste = listeChamps.value_or(tri != nullptr ? tri->ListeChampsTri() : QString());
    return cleDe(colonnesCle(xExtraireListe(liste, u',')), [&](size_t i) { return valeurs.value(static_cast<qsizetype>(i)); },
                 triDecroissant);
}

QByteArray ModeleBrowserMan::cleRangee(const std::vector<const clsColonneBrs*>& colonnes, int32_t noRangee,
                                       bool triDecroissant)
{
    return cleDe(colonnes, [&](size_t i) { return colonnes[i] == nullptr ? QString() : colonnes[i]->Rangee(noRangee); },
                 triDecroissant);
}

QByteArray ModeleBrowserMan::xCleRangee(int32_t noRangee) const
{
    const clsTri* tri = TriCourant();
    return tri == nullptr ? QByteArray() : cleRangee(colonnesTri(*tri), noRangee, tri->TriDecroissant);
}

std::vector<const clsColonneBrs*> ModeleBrowserMan::colonnesTri(const clsTri& tri) const
{
    QStringList champs;
    for (int16_t i = 0; i < tri.NbChampsTri(); ++i)
        champs.append(tri.NomChampTri(i));
    return colonnesCle(champs);
}

// Refills the current order from the stored cells. Emptying it first keeps rows from being entered
// twice, and deleted rows are skipped. Each row goes in as shown, whatever an earlier search had
// hidden.
void ModeleBrowserMan::xReconstruireTri()
{
    clsTri* tri = TriCourant();
    if (tri == nullptr)
        return;
    LIB_Souris(11);
    tri->ViderValeur();
    // Resolved once before the loop, as the fields are the same for each row and looking them up
    // goes by name.
    const std::vector<const clsColonneBrs*> colonnes = colonnesTri(*tri);
    for (int32_t r = 0; r < nbRangee_; ++r) {
        if (!RangeeSupprimee(r))
            tri->AddRow(cleRangee(colonnes, r, tri->TriDecroissant), r, true);
    }
    LIB_Souris();
}

// ---------------------------------------------------------------- rows

int32_t ModeleBrowserMan::NbRow() const
{
    // Counts the entries of the current order, those hidden by a search included; nbRangee_ also
    // counts deleted rows, so the two differ after a DeleteRow.
    const clsTri* tri = TriCourant();
    return tri == nullptr ? 0 : tri->NbEnr();
}

bool ModeleBrowserMan::RangeeSupprimee(int32_t noRangee) const
{
    return noRangee >= 0 && static_cast<size_t>(noRangee) < supprimees_.size() && supprimees_[static_cast<size_t>(noRangee)];
}

void ModeleBrowserMan::refuserParametres(const QString& texte) const
{
    arreter(texte, 14, QStringLiteral("Erreur / clsBrowsman.AddRow"));
}

// Stores one row and files it in the current order, returning its position there or -1. The three
// lists are parallel and NUL separated, and each must hold nbChamp items, except that a single
// style serves the whole row. Values are not trimmed, unlike names and styles.
int32_t ModeleBrowserMan::AddRow(int16_t nbChamp, const QString& varListe, const QString& valListe,
                                 const QString& styleListe)
{
    const QStringList noms = xExtraireListe(varListe, kNul);
    const QStringList valeurs = xExtraireListe(valListe, kNul, false);
    const QStringList styles = xExtraireListe(styleListe, kNul);
    if (noms.size() != nbChamp || valeurs.size() != nbChamp || (styles.size() != nbChamp && styles.size() != 1)
        || nbChamp > kNbItemsLigneMax) {
        // The NUL separators become "~" in the message so that the reader can see where the items
        // divide.
        const auto lisible = [](QString t) { return t.replace(kNul, u'~'); };
        const QString crlf = QStringLiteral("\r\n");
        refuserParametres(QStringLiteral("Paramètres invalides") + crlf + QStringLiteral("Variable = ") + lisible(varListe)
                          + crlf + QStringLiteral("Valeur = ") + lisible(valListe) + crlf + QStringLiteral("StyleListe = ")
                          + lisible(styleListe) + crlf + QStringLiteral("NbChamp = ") + QString::number(nbChamp) + crlf);
        return -1;
    }
    clsTri* tri = TriCourant();
    if (tri == nullptr)
        return -1;   // rows need a sort order to live in
    // The new row number is the count so far. Deleted rows keep theirs, so a number is not reused
    // until ViderBrowser restarts at 0.
    const int32_t r = nbRangee_;
    for (int16_t i = 0; i < nbChamp; ++i) {
        clsColonneBrs* c = Colonne(noms[i]);
        if (c == nullptr)
            continue;   // a name that is no column is skipped
        const QString& style = styles.size() == 1 ? styles[0] : styles[i];
        if (style != kStyleBrowser)
            StylesParticuliers = true;
        c->setRangee(r, xNormaliserValeur(valeurs[i], *c));
        c->setStyle(r, style);
    }
    bool affiche = true;
    // While a search is active a new row must pass it as well, or it is filed hidden. The test
    // stops at the first field that fails; a field without a stored restriction gets code 3, which
    // lets everything through.
    if (RechercheActive) {
        for (int16_t k = 0; k < tri->NbChampsRech() && affiche; ++k) {
            const QString champ = tri->NomChampRech(k);
            const clsColonneBrs* c = Colonne(champ);
            affiche = xRespecteRestriction(c == nullptr ? QString() : c->Rangee(r), champ, ValeurRecherche.value(k),
                                           RestRecherche.value(k, 3));
        }
    }
    // The cells must be stored before this, because xCleRangee reads them back to build the key.
    // The position holds only until the order changes again.
    const int32_t position = tri->AddRow(xCleRangee(r), r, affiche);
    if (RechercheActive && affiche)
        ++NbRangeeRecherche;
    // Grows the flags ahead of need: the first row takes the size from 1 to 50, and row 49 takes
    // it to 99. New flags start as not deleted.
    if (static_cast<size_t>(r) + 1 >= supprimees_.size())
        supprimees_.resize(static_cast<size_t>(r) + 50, false);
    ++nbRangee_;
    return position;
}

// Takes a position, not a row number. The cells stay in the columns; the flag is what keeps
// xReconstruireTri and FindRecord from bringing the row back.
void ModeleBrowserMan::DeleteRow(int32_t rowNum)
{
    clsTri* tri = TriCourant();
    if (tri == nullptr || rowNum < 0 || rowNum >= tri->NbEnr())
        return;
    const int32_t ligne = tri->LigneRef(rowNum);
    if (ligne >= 0 && static_cast<size_t>(ligne) < supprimees_.size())
        supprimees_[static_cast<size_t>(ligne)] = true;
    // The shown state must be read before the entry leaves the order, since the position then no
    // longer stands for this row.
    if (RechercheActive && tri->ChampAffiche(rowNum))
        --NbRangeeRecherche;
    tri->DeleteRow(rowNum);
}

void ModeleBrowserMan::ViderBrowser()
{
    supprimees_.assign(1, false);
    for (const auto& c : colonnes_)
        c->ViderValeur();
    // Only the current order is emptied here; xReconstruireTri empties another one when it is
    // rebuilt.
    if (clsTri* tri = TriCourant())
        tri->ViderValeur();
    PremierAffichage = true;
    nbRangee_ = 0;
}

// Tests one value against one search value: 0 equal, 1 at least, 2 begins with, 3 no restriction,
// 4 less than. An unknown code fails. The column type decides between comparing numbers and
// comparing texts, and a name that is no column is compared as text.
bool ModeleBrowserMan::xRespecteRestriction(const QString& valeur, const QString& nomChamp,
                                            const QString& valeurRecherche, int16_t code) const
{
    const clsColonneBrs* c = Colonne(nomChamp);
    if (code == 3)
        return true;
    if (c != nullptr && c->TypeChamp == kColNombre) {
        const double v = nombreDebut(valeur);
        const double r = nombreDebut(valeurRecherche);
        switch (code) {
        case 0: return v == r;
        case 1: return v >= r;
        // Compares as numbers as many leading characters as the search text has: "1234" searched
        // with "12" gives 12 == 12 and passes.
        case 2: return nombreDebut(valeur.left(valeurRecherche.size())) == r;
        case 4: return v < r;
        default: return false;
        }
    }
    // Both sides go through the same folding, so case and accents do not count. Trailing blanks
    // are ignored too, except by "begins with": "AB" does not begin with "A ", while an empty
    // search text matches any value.
    const QString v = LIB_MajSansAccent(valeur);
    const QString r = LIB_MajSansAccent(valeurRecherche);
    switch (code) {
    case 0: return xSansBlancsFinaux(v) == xSansBlancsFinaux(r);
    case 1: return QString::compare(xSansBlancsFinaux(v), xSansBlancsFinaux(r), Qt::CaseSensitive) >= 0;
    case 2: return v.left(r.size()) == r;
    case 4: return QString::compare(xSansBlancsFinaux(v), xSansBlancsFinaux(r), Qt::CaseSensitive) < 0;
    default: return false;
    }
}

// ---------------------------------------------------------------- search and find

namespace {

QString texteRestriction(int16_t code)
{
    switch (code) {
    case 0: return QStringLiteral(" = ");
    case 1: return QStringLiteral(" >= ");
    case 2: return u' ' + EntLib(76) + u' ';
    case 4: return QStringLiteral(" < ");
    default: return QString();
    }
}

} // namespace

// Shows the hidden positions of the current order again. It returns false, touching nothing, when
// no search was active.
bool ModeleBrowserMan::AnnulerRecherche()
{
    if (!RechercheActive)
        return false;
    if (clsTri* tri = TriCourant()) {
        for (int32_t p = 0; p < tri->NbEnr(); ++p)
            tri->setChampAffiche(p, true);
    }
    RechercheActive = false;
    return true;
}

// Filters the current order by the search fields and returns the criteria as text for display,
// such as "Ville >= 'Laval' " for code 1 if the value displays unchanged. The previous search is
// cancelled first, so a first restriction of 3 just leaves the grid unfiltered and returns an
// empty text.
QString ModeleBrowserMan::xAppliquerRecherche()
{
    AnnulerRecherche();
    clsTri* tri = TriCourant();
    if (tri == nullptr || RestRecherche.value(0) == 3)
        return QString();
    NbRangeeRecherche = 0;
    const int16_t n = std::min<int16_t>(NbChampRecherche, kNbChampsRechercheMax);
    QStringList parties;
    std::vector<const clsColonneBrs*> colonnes;
    for (int16_t i = 0; i < n; ++i) {
        const clsColonneBrs* c = Colonne(tri->NomChampRech(i));
        // Null pointers are kept so that indexes match the criteria; in the loop below such a
        // field is tested with an empty value.
        colonnes.push_back(c);
        if (c != nullptr)
            parties << c->NomEntete + texteRestriction(RestRecherche.value(i)) + u'\''
                           + xValeurAffichee(*c, ValeurRecherche.value(i)) + QStringLiteral("' ");
    }
    for (int32_t p = 0; p < tri->NbEnr(); ++p) {
        const int32_t ligne = tri->LigneRef(p);
        bool passe = true;
        for (int16_t i = 0; i < n && passe; ++i) {
            const clsColonneBrs* c = colonnes[static_cast<size_t>(i)];
            passe = xRespecteRestriction(c == nullptr ? QString() : c->Rangee(ligne), tri->NomChampRech(i),
                                         ValeurRecherche.value(i), RestRecherche.value(i));
        }
        // Set for each position whether it passes or not, and NbRangeeRecherche counts those that
        // do; AddRow and DeleteRow keep that count up to date afterwards.
        tri->setChampAffiche(p, passe);
        if (passe)
            ++NbRangeeRecherche;
    }
    RechercheActive = true;
    return parties.join(EntLib(32) + u' ');
}

// Finds where a row number stands in the current order, or -1 if it is deleted or not there. The
// key search may land on another row with the same key, so the neighbours are walked backwards,
// then forwards: landing on 11 among equal keys at 10 to 12, it tries 11, 10, then 12.
int32_t ModeleBrowserMan::PositionRangee(int32_t noRangee) const
{
    const clsTri* tri = TriCourant();
    if (tri == nullptr || noRangee < 0 || noRangee >= nbRangee_ || RangeeSupprimee(noRangee))
        return -1;
    const QByteArray cle = xCleRangee(noRangee);
    const int32_t p = tri->FindRecord(cle);
    if (p < 0)
        return -1;
    // Rows of equal keys stand together: the one holding this row is among them.
    for (int32_t q = p; q >= 0 && tri->Cle(q) == cle; --q) {
        if (tri->LigneRef(q) == noRangee)
            return q;
    }
    for (int32_t q = p + 1; q < tri->NbEnr() && tri->Cle(q) == cle; ++q) {
        if (tri->LigneRef(q) == noRangee)
            return q;
    }
    return -1;
}

// Looks for a row by field values and gives its position in noRow, which stays -1 on failure.
// Field names are separated by commas but values by NUL, so a value may contain a comma. Without
// varListe the current sort fields are used.
bool ModeleBrowserMan::FindRecord(int32_t& noRow, const std::optional<QString>& varListe, const QString& valListe) const
{
    noRow = -1;
    const clsTri* tri = TriCourant();
    const QString liste = varListe.value_or(tri != nullptr ? tri->ListeChampsTri() : QString());
    if (liste.trimmed().isEmpty()) {
        arreter(QStringLiteral("Recherche impossible : colonne de recherche manquante!"), 12);
        return false;
    }
    if (tri == nullptr || tri->NbEnr() == 0)
        return false;
    const QStringList noms = xExtraireListe(liste, u',');
    const QStringList valeurs = xExtraireListe(valListe, kNul, false);
    if (noms.isEmpty() || noms.size() != valeurs.size())
        return false;
    // When the fields are those of the sort, the order's own index answers, with a key built in
    // the same direction as the stored ones. Lists that differ only in inner spacing, "A, B" and
    // "A,B", fail this test and take the slower scan below.
    if (LIB_MajSansAccent(liste.trimmed()) == LIB_MajSansAccent(tri->ListeChampsTri().trimmed())) {
        noRow = tri->FindRecord(xBatirCle(valeurs, liste, tri->TriDecroissant));
        return noRow >= 0;
    }
    const std::vector<const clsColonneBrs*> colonnes = colonnesCle(noms);
    // Both sides of the scan use false for the direction: only equality matters here, but the two
    // keys must be built alike. The lowest matching row number wins.
    const QByteArray cle = cleDe(colonnes, [&](size_t i) { return valeurs.value(static_cast<qsizetype>(i)); }, false);
    for (int32_t r = 0; r < nbRangee_; ++r) {
        if (RangeeSupprimee(r) || cleRangee(colonnes, r, false) != cle)
            continue;
        // The position of this very row, not of another row of the same sort key.
        noRow = PositionRangee(r);
        return noRow >= 0;
    }
    return false;
}

// ---------------------------------------------------------------- cells

QString ModeleBrowserMan::xValeurRangee(const clsColonneBrs& colonne, int32_t rowNum) const
{
    // Cell reads go from position to row number through the current order, and a position outside
    // it reads as empty.
    const clsTri* tri = TriCourant();
    if (tri == nullptr || rowNum < 0 || rowNum >= tri->NbEnr())
        return QString();
    return colonne.Rangee(tri->LigneRef(rowNum));
}

QString ModeleBrowserMan::GetChamp(int32_t rowNum, const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c == nullptr ? QString() : xValeurRangee(*c, rowNum);
}

QString ModeleBrowserMan::GetChampAff(int32_t rowNum, const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c == nullptr ? QString() : GetChampAff(rowNum, *c);
}

QString ModeleBrowserMan::GetChampAff(int32_t rowNum, const clsColonneBrs& colonne) const
{
    // The value is first put in its displayed form, then the column's mask, if it has one, is
    // applied to that form and not to the stored value.
    const QString affichee = xValeurAffichee(colonne, xValeurRangee(colonne, rowNum));
    return colonne.MasqueAff.isEmpty() ? affichee : winapi::format(affichee, colonne.MasqueAff);
}

QString ModeleBrowserMan::GetStyle(int32_t rowNum, const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    return c == nullptr ? kStyleBrowser : GetStyle(rowNum, *c);
}

QString ModeleBrowserMan::GetStyle(int32_t rowNum, const clsColonneBrs& colonne) const
{
    const clsTri* tri = TriCourant();
    if (tri == nullptr || rowNum < 0 || rowNum >= tri->NbEnr())
        return kStyleBrowser;
    return colonne.Style(tri->LigneRef(rowNum));
}

// Writes one cell at a position and hands the normalised value back through valeur. With an
// unknown column or a bad position, both the cell and valeur stay as they were.
void ModeleBrowserMan::InitChamp(const QVariant& idChamp, QString& valeur, int32_t rowNum)
{
    QString nom;
    clsColonneBrs* c = Colonne(xTrouverNoCol(idChamp, nom));
    clsTri* tri = TriCourant();
    if (c == nullptr || tri == nullptr || rowNum < 0 || rowNum >= tri->NbEnr())
        return;
    valeur = xNormaliserValeur(valeur, *c);
    const int32_t ligne = tri->LigneRef(rowNum);
    c->setRangee(ligne, valeur);
    // Comes after the cell is written, since the key is read back from the cells; the edited
    // column may be a sort field, so the entry is refiled under its new key.
    tri->ModifierIndex(rowNum, xCleRangee(ligne));
}

} // namespace vora
