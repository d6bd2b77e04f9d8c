/*
 * Keeps the sorted index of the rows together with the field lists and the display order. AddRow
 * and ModifierIndex both place entries through inserer, and FindRecord halves the range the same
 * way, so equal keys are met in a predictable place. The display order is a list of constant
 * length in which NbCols marks the part in use. Keys must change only through ModifierIndex,
 * because the searches rely on ascending order.
 */
#include "grids/clsTri.h"

#include "grids/cles.h"
#include "grids/listes.h"

#include <algorithm>

namespace vora {

namespace {

QString lire(const QStringList& liste, int16_t ind)
{
    return ind >= 0 && ind < liste.size() ? liste[ind] : QString();
}

void ecrire(QStringList& liste, int16_t ind, const QString& valeur)
{
    // Writing never lengthens the list, so the group, level and display-order lists keep the size
    // they were built with.
    if (ind >= 0 && ind < liste.size())
        liste[ind] = valeur;
}

bool remplacerListe(const QString& valeur, QString& liste, QStringList& champs)
{
    QStringList items = xExtraireListe(valeur, QLatin1Char(','));
    // The count is checked before either member is touched: a refusal leaves the text and its
    // split names matching each other.
    if (items.size() > clsTri::kNbChampsMax)
        return false;
    liste = valeur;
    champs = std::move(items);
    return true;
}

} // namespace

bool clsTri::setListeChampsTri(const QString& valeur)
{
    return remplacerListe(valeur, listeTri_, champsTri_);
}

bool clsTri::setListeChampsRech(const QString& valeur)
{
    return remplacerListe(valeur, listeRech_, champsRech_);
}

QString clsTri::NomChampTri(int16_t ind) const { return lire(champsTri_, ind); }
QString clsTri::NomChampRech(int16_t ind) const { return lire(champsRech_, ind); }
QString clsTri::InfoGroupe(int16_t ind) const { return lire(infoGroupe_, ind); }
void clsTri::setInfoGroupe(int16_t ind, const QString& valeur) { ecrire(infoGroupe_, ind, valeur); }
QString clsTri::InfoNiveau(int16_t ind) const { return lire(infoNiveau_, ind); }
void clsTri::setInfoNiveau(int16_t ind, const QString& valeur) { ecrire(infoNiveau_, ind, valeur); }
QString clsTri::NomCol(int16_t colGrd) const { return lire(ordre_, colGrd); }
void clsTri::setNomCol(int16_t colGrd, const QString& nom) { ecrire(ordre_, colGrd, nom); }

int32_t clsTri::LigneRef(int32_t position) const
{
    return positionValide(position) ? entrees_.at(position).ligne : -1;
}

void clsTri::setLigneRef(int32_t position, int32_t ligne)
{
    // The row number plays no part in the ordering, so it can change in place without moving the
    // entry.
    if (positionValide(position))
        entrees_.at(position).ligne = ligne;
}

bool clsTri::ChampAffiche(int32_t position) const
{
    return positionValide(position) && entrees_.at(position).affiche;
}

void clsTri::setChampAffiche(int32_t position, bool affiche)
{
    if (positionValide(position))
        entrees_.at(position).affiche = affiche;
}

QByteArray clsTri::Cle(int32_t position) const
{
    return positionValide(position) ? entrees_.at(position).cle : QByteArray();
}

int16_t clsTri::NoColGrd(const QString& nom) const
{
    // Names stored at or beyond NbCols are not found, even if setNomCol put them there.
    for (int16_t p = 0; p < NbCols && p < ordre_.size(); ++p) {
        if (ordre_[p] == nom)
            return p;
    }
    return -1;
}

bool clsTri::AjouterCol(const QString& nom)
{
    if (NbCols < 0 || NbCols >= kNbChampsMax)
        return false;
    ordre_[NbCols] = nom;
    ++NbCols;
    return true;
}

void clsTri::SupprimerCol(const QString& nom)
{
    const int16_t p = NoColGrd(nom);
    if (p < 0)
        return;
    ordre_.removeAt(p);
    // The empty name restores the length lost by the removal, so AjouterCol can still index every
    // place up to the limit.
    ordre_.append(QString());
    --NbCols;
}

int32_t clsTri::inserer(EntreeTri entree, bool ajout)
{
    const int32_t nbEnr = NbEnr();
    if (nbEnr == 0 || (ajout && listeTri_.trimmed().isEmpty())) {
        entrees_.inserer(nbEnr, std::move(entree));
        return nbEnr;
    }
    // The search's exact steps: rows of equal keys must land where they always did. Each
    // step's comparison follows from where the equal keys lie, so the steps are replayed on
    // positions alone: an entry before `premier` is smaller, one from `apres` on larger.
    const auto [premier, apres] = entrees_.bornes(xTeteCle(entree.cle), entree.cle);
    // With keys A B B B C and a new B, premier is 1 and apres is 4; the first mid is 2, an equal
    // key, so the entry goes in at 2. With keys A C and a new B, both bounds are 1; hi drops to 0
    // and the maximum with premier gives 1.
    int32_t lo = 0;
    int32_t hi = nbEnr - 1;
    bool trouve = false;
    while (!trouve && lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (mid >= apres)
            hi = mid - 1;
        else if (mid < premier)
            lo = mid + 1;
        else {
            hi = mid;
            trouve = true;
        }
    }
    // Then on past the smaller keys.
    const int32_t p = std::max(hi, premier);
    entrees_.inserer(p, std::move(entree));
    return p;
}

int32_t clsTri::AddRow(const QByteArray& cle, int32_t ligne, bool affiche)
{
    return inserer(EntreeTri{cle, ligne, affiche}, true);
}

int32_t clsTri::FindRecord(const QByteArray& cle) const
{
    // The binary search's steps replayed on the positions of the equal keys (see inserer):
    // the first equal entry it meets.
    const auto [premier, apres] = entrees_.bornes(xTeteCle(cle), cle);
    // Equal bounds mean an empty run: no entry has this key.
    if (premier == apres)
        return -1;
    int32_t lo = 0;
    int32_t hi = NbEnr() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (mid >= apres)
            hi = mid - 1;
        else if (mid < premier)
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

void clsTri::ModifierIndex(int32_t position, const QByteArray& cle)
{
    // An unchanged key leaves at once; taking the entry out and back in could move it among its
    // equals.
    if (!positionValide(position) || entrees_.at(position).cle == cle)
        return;
    if (NbEnr() == 1) {
        entrees_.changerCle(position, cle);
        return;
    }
    // The entry comes out before the search, so the bounds are computed on the other entries
    // alone. Its row number and shown flag travel with it.
    EntreeTri entree = entrees_.retirer(position);
    entree.cle = cle;
    // Passing false makes the entry go by its key even when the order has no sort fields, where a
    // new row would be appended.
    inserer(std::move(entree), false);
}

void clsTri::DeleteRow(int32_t position)
{
    if (positionValide(position))
        entrees_.retirer(position);
}

} // namespace vora
