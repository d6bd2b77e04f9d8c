// Reads with bound parameters.
#include "database/parametres.h"

#include "core/conversions.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "winapi/vberror.h"

namespace vora {

// Opens statements with their outside values kept apart from the text, and turns station and task
// numbers into digits for statements that hold them directly. xLIB_LireEnrParametres builds on the
// opening step, then reads, copies the fields and closes. A failed substitution leaves the request
// open here, so closing it falls to the caller.
int16_t xLIB_OuvrirSQLParametres(int16_t& noRequete, const QString& texteSQL, const ParametresSQL& parametres,
                                 bool afficherErreur, int16_t mode)
{
    const int16_t statut = LIB_OuvrirSQL(noRequete, texteSQL, afficherErreur, mode);
    if (statut != 0 || parametres.empty())
        return statut;
    QString noms;
    QString valeurs;
    // A null character ends each name and each value, so position alone pairs them: CODE = X1 and
    // an empty NOM give CODE, null, NOM, null beside X1, null, null.
    for (const auto& [nom, valeur] : parametres) {
        noms += nom + QChar(u'\0');
        valeurs += valeur + QChar(u'\0');
    }
    return LIB_SubstSQL(noRequete, static_cast<int16_t>(parametres.size()), noms, valeurs);
}

int16_t xLIB_LireEnrParametres(const QString& texteSQL, const ParametresSQL& parametres, QStringList& valeurs,
                               int16_t operation, bool afficherErreur)
{
    // A one-record read needs no ORDER BY of its own; the warning would only be noise.
    DonneesBD& d = donnees();
    const bool verifierOrderBy = d.VerifierOrderBy;
    d.VerifierOrderBy = false;
    int16_t req = REQNULL;
    int16_t statut = xLIB_OuvrirSQLParametres(req, texteSQL, parametres, afficherErreur, SQL_LECTURE);
    if (statut == 0)
        statut = LIB_LireSQL(req, operation, SQL_NOLOCK, afficherErreur);
    const int16_t nbChamp = req == REQNULL ? 0 : xLIB_Req(req).NbChamp;
    // The fields are copied before the request is closed. With room for three values and a
    // two-field record, the third becomes empty; after a failure, all do.
    for (qsizetype i = 0; i < valeurs.size(); ++i)
        valeurs[i] = statut == 0 && i < nbChamp ? LIB_Champ(req, static_cast<int>(i)) : QString();
    LIB_FermerSQL(req);
    d.VerifierOrderBy = verifierOrderBy;
    return statut;
}

QString xLIB_NombreSQL(const QString& texte)
{
    try {
        return QString::number(LIB_CLng(texte));
    } catch (const winapi::RuntimeError&) {
        return QStringLiteral("0");
    }
}

QString xLIB_ConditionTache(const QString& noStation, const QString& noTache)
{
    return QStringLiteral("NOSTATION = ") + xLIB_NombreSQL(noStation) + QStringLiteral(" AND TACHE = ")
           + xLIB_NombreSQL(noTache);
}

} // namespace vora
