// One sort order of the hand-filled grid: its sort and search fields, the order in which the
// columns show while it is current (display order), and one entry per row (key, row number,
// shown flag) in ascending key order. Positions and indexes from callers are checked: a read
// outside gives the empty answer, a write outside is ignored.
#pragma once

#include "grids/entreestri.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

class clsTri {
public:
    static constexpr int16_t kNbChampsMax = 301;   // sort fields, search fields, display order
    static constexpr int16_t kNbInfoGroupe = 11;
    static constexpr int16_t kNbInfoNiveau = 21;

    bool TriDecroissant = false;
    int16_t NoTriRef = 0;
    int16_t NbGroupe = 0;
    int16_t NbNiveau = 0;
    int16_t NbCols = 0;

    int32_t NbEnr() const { return entrees_.taille(); }
    int16_t NbChampsTri() const { return static_cast<int16_t>(champsTri_.size()); }
    int16_t NbChampsRech() const { return static_cast<int16_t>(champsRech_.size()); }

    // Field lists: "," separated names, items trimmed. A list of more than 301 names is
    // refused (False) and the old one stays.
    bool setListeChampsTri(const QString& valeur);
    const QString& ListeChampsTri() const { return listeTri_; }
    bool setListeChampsRech(const QString& valeur);
    const QString& ListeChampsRech() const { return listeRech_; }
    QString NomChampTri(int16_t ind) const;    // "" outside the list
    QString NomChampRech(int16_t ind) const;

    QString InfoGroupe(int16_t ind) const;
    void setInfoGroupe(int16_t ind, const QString& valeur);
    QString InfoNiveau(int16_t ind) const;
    void setInfoNiveau(int16_t ind, const QString& valeur);

    // Entries by position: -1, False or an empty key outside 0 to NbEnr - 1.
    int32_t LigneRef(int32_t position) const;
    void setLigneRef(int32_t position, int32_t ligne);
    bool ChampAffiche(int32_t position) const;
    void setChampAffiche(int32_t position, bool affiche);
    QByteArray Cle(int32_t position) const;

    // Display order: the name shown in grid column `colGrd` (0 to 300).
    QString NomCol(int16_t colGrd) const;
    void setNomCol(int16_t colGrd, const QString& nom);
    // First position below NbCols whose name is `nom` exactly; -1 when none.
    int16_t NoColGrd(const QString& nom) const;
    // Appends a name to the display order; False when it is full.
    bool AjouterCol(const QString& nom);
    // Removes the first name equal to `nom`; the later names move up one place.
    void SupprimerCol(const QString& nom);

    // Inserts an entry by binary search (or at the end when the order has no sort fields);
    // an equal key goes just before the equal key the search meets. Returns its position.
    int32_t AddRow(const QByteArray& cle, int32_t ligne, bool affiche);
    // A position holding that key, -1 when none.
    int32_t FindRecord(const QByteArray& cle) const;
    // Gives an entry a new key and moves it into order; a bad position is ignored.
    void ModifierIndex(int32_t position, const QByteArray& cle);
    // Removes an entry; a bad position is ignored.
    void DeleteRow(int32_t position);
    void ViderValeur() { entrees_.vider(); }

private:
    bool positionValide(int32_t position) const { return position >= 0 && position < NbEnr(); }
    // `ajout`: a new row, which an order without sort fields appends.
    int32_t inserer(EntreeTri entree, bool ajout);

    QString listeTri_;
    QStringList champsTri_;
    QString listeRech_;
    QStringList champsRech_;
    QStringList infoGroupe_ = QStringList(kNbInfoGroupe);
    QStringList infoNiveau_ = QStringList(kNbInfoNiveau);
    QStringList ordre_ = QStringList(kNbChampsMax);
    EntreesTri entrees_;
};

} // namespace vora
