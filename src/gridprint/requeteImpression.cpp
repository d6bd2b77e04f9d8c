// The print query of a query grid, opened with the bounds' values bound.
#include "gridprint/requeteImpression.h"

#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/motsClesSql.h"

namespace vora {

namespace {

// Bounds enter the statement as conditions while their values travel apart in bornes_, so ouvrir
// first builds the text, then opens the request, and only then hands over the values.
// xRequeteContientEnr repeats that path on a second request from the same texte_, bornes_ and
// substitution_, so it answers for the statement last built, whether or not the print request is
// still open.
constexpr int16_t kRestrictionAucune = 3;

} // namespace

QString xAnalyseRequeteBornes(int16_t noReq, const QString& requete, const QList<LigneBorne>& lignes,
                              int16_t restriction, bool bornesVisibles, ParametresSQL& parametres, QString& msgGrid)
{
    // Emptied before the early return too, so an unrestricted statement never carries values left
    // from an earlier run.
    parametres.clear();
    if (restriction == kRestrictionAucune || !bornesVisibles)
        return requete;
    return xAjouterConditionsWhere(requete, xConditionsBornes(noReq, lignes, parametres, msgGrid));
}

int16_t RequeteImpression::ouvrir(int16_t noReqGrille, const QString& requeteInit, const QList<LigneBorne>& lignes,
                                  bool bornesVisibles, const SubstitutionGrille& substitution)
{
    fermer();
    substitution_ = substitution;
    bornes_.clear();
    if (!lignes.isEmpty() && lignes.last().type != kBorneLogique && lignes.last().fin.isEmpty())
        return kStatutFinBorneVide;
    QString resume;
    texte_ = xAnalyseRequeteBornes(noReqGrille, requeteInit, lignes, 0, bornesVisibles, bornes_, resume);
    if (texte_.isEmpty())
        return kStatutRequeteVide;
    int16_t statut = LIB_OuvrirSQL(noReq_, texte_, true, SQL_LECTURE);
    if (statut != 0)
        return statut;
    ouverte_ = true;
    return substituer(noReq_);
}

void RequeteImpression::fermer()
{
    LIB_FermerSQL(noReq_);
    ouverte_ = false;
}

int16_t RequeteImpression::substituer(int16_t noRequete) const
{
    QString noms = substitution_.nb > 0 ? substitution_.noms : QString();
    QString valeurs = substitution_.nb > 0 ? substitution_.valeurs : QString();
    // The grid's values come first, then the bounds' in list order. Names and values grow in step,
    // each entry closed by NUL, and the count must match them: 2 grid values and 3 bounds give 5.
    for (const auto& [nom, valeur] : bornes_) {
        noms += nom + QChar(u'\0');
        valeurs += valeur + QChar(u'\0');
    }
    const int nb = std::max<int>(substitution_.nb, 0) + int(bornes_.size());
    if (nb == 0)
        return 0;
    return LIB_SubstSQL(noRequete, int16_t(nb), noms, valeurs);
}

int32_t RequeteImpression::xRequeteContientEnr() const
{
    const PositionMotCle from = xChercherMotCle(texte_, QStringLiteral("FROM"));
    if (!from.trouve())
        return 0;
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT 0 ") + texte_.mid(from.debut), true, SQL_LECTURE);
    // Each step runs only when the one before gave 0, so a failed opening, substitution or read
    // ends in the same answer as a statement without rows.
    if (statut == 0)
        statut = substituer(req);
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
    LIB_FermerSQL(req);
    return statut == 0 ? 1 : 0;
}

} // namespace vora
