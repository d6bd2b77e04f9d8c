// The print query of a query grid: the active sort's statement restricted by the bounds, opened
// as a request of its own with the grid's substitution values and the bounds' values bound, and
// the test whether it has rows. The dialog opens it before every run and closes it after.
#pragma once

#include "database/donnees.h"
#include "gridprint/bornes.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace vora {

// What xOuvrirRequeteImpression answers when the end of the last line is empty.
constexpr int16_t kStatutFinBorneVide = -42;
// ... and when the statement came back empty.
constexpr int16_t kStatutRequeteVide = -1;

// The grid's "@" values: the count, then names and values each followed by NUL.
struct SubstitutionGrille {
    int16_t nb = 0;
    QString noms;
    QString valeurs;
};

// AnalyseRequete: `requete` with the lines' conditions in its WHERE clause (before its ORDER BY)
// and their values in `parametres`; unchanged when `restriction` is 3 (no restriction) or the
// bounds tab is hidden. `msgGrid` receives a summary of the conditions.
QString xAnalyseRequeteBornes(int16_t noReq, const QString& requete, const QList<LigneBorne>& lignes,
                              int16_t restriction, bool bornesVisibles, ParametresSQL& parametres, QString& msgGrid);

// The print request. Closed by its owner's end at the latest.
class RequeteImpression {
public:
    RequeteImpression() = default;
    ~RequeteImpression() { fermer(); }
    RequeteImpression(const RequeteImpression&) = delete;
    RequeteImpression& operator=(const RequeteImpression&) = delete;

    // Builds the statement from the sort's statement of grid request `noReqGrille` and the
    // lines, and opens it (errors shown, read mode) with the substitution values. 0: open and
    // ready to read; kStatutFinBorneVide: the last line is not logical and its end is empty
    // (nothing opened); kStatutRequeteVide: no statement; else the status of the opening or
    // the substitution, shown by the data layer. A request that opened stays open after a
    // failed substitution (ouverte() then says so). An open request is closed first.
    int16_t ouvrir(int16_t noReqGrille, const QString& requeteInit, const QList<LigneBorne>& lignes, bool bornesVisibles,
                   const SubstitutionGrille& substitution);
    // Closes the request when open; nothing otherwise.
    void fermer();

    // xRequeteContientEnr: 1 when the statement returns a row, else 0. Opens "SELECT 0" and the
    // statement from its FROM (its ORDER BY kept) in a request of its own, with the same values,
    // errors shown, and closes it whatever happened.
    int32_t xRequeteContientEnr() const;

    // Gives the request its values again (LIB_SubstSQL); 0 without any.
    int16_t substituer(int16_t noRequete) const;

    int16_t& NoReqImpression() { return noReq_; }
    int16_t numero() const { return noReq_; }
    bool ouverte() const { return ouverte_; }
    // The statement last built (RequeteImpression) and the values it is given.
    const QString& texte() const { return texte_; }
    const ParametresSQL& bornes() const { return bornes_; }

private:
    int16_t noReq_ = REQNULL;
    bool ouverte_ = false;
    QString texte_;
    ParametresSQL bornes_;
    SubstitutionGrille substitution_;
};

} // namespace vora
