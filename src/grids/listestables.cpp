// The drop-down list of a list column filled from a code table or another table through the
// data layer; outside values (the code family, the language) travel as bound values.
#include "grids/clsColonneBrs.h"

#include "core/contexte.h"
#include "core/fin.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/motsClesSql.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "grids/listes.h"

namespace vora {

namespace {

struct ChampsListe {
    QString valeur;
    QString description;
    QString description2;   // when set, the description is both fields trimmed joined by " - "
};

// Clears the list, then adds one entry per record of the query; a query that does not open
// ends the program after the data layer's message.
void xRemplirListe(clsColonneBrs& colonne, const QString& texteSQL, const ParametresSQL& parametres,
                   const ChampsListe& champs)
{
    int16_t req = REQNULL;
    if (xLIB_OuvrirSQLParametres(req, texteSQL, parametres, true, SQL_LECTURE) != 0) {
        LIB_FermerSQL(req);
        LIB_Fin();
        return;
    }
    colonne.BRS_ComboBox(0);
    for (int16_t statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK); statut == 0;
         statut = LIB_LireSQL(req, SQL_SUIVANT, SQL_NOLOCK)) {
        QString valeur = LIB_Champ(req, champs.valeur);
        QString description = LIB_Champ(req, champs.description).trimmed();
        if (!champs.description2.isEmpty())
            description += QStringLiteral(" - ") + LIB_Champ(req, champs.description2).trimmed();
        colonne.BRS_ComboBox(1, valeur, description);
    }
    LIB_FermerSQL(req);
}

} // namespace

void clsColonneBrs::xInitComboBoxTable()
{
    if (!cboSelection)
        return;
    QString sql;
    QString ordre;
    ChampsListe champs;
    ParametresSQL parametres;
    if (!cboTab01.trimmed().isEmpty()) {
        const QStringList it = xExtraireListe(cboTab01, u',');
        if (it.size() != 3 || !it[0].endsWith(QStringLiteral("TAB01")))
            return;
        sql = QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION FROM ") + it[0]
              + QStringLiteral(" WHERE NOMTABLE = @Famille AND LANGUE = @Langue");
        parametres = {{QStringLiteral("Famille"), it[1]}, {QStringLiteral("Langue"), ctx().LangueUsager}};
        ordre = it[0] + QStringLiteral("_P");
        champs.valeur = QStringLiteral("VALEUR");
        const QString& option = it[2];
        if (option == u"VDS" || option == u"VDC") {
            champs.description = QStringLiteral("VALEUR");
            champs.description2 = option == u"VDS" ? QStringLiteral("ABREVIATION") : QStringLiteral("DESCRIPTION");
        } else {
            champs.description = option == u"DC" ? QStringLiteral("DESCRIPTION") : QStringLiteral("ABREVIATION");
        }
    } else if (!cboTableAutre.trimmed().isEmpty()) {
        const QStringList it = xExtraireListe(cboTableAutre, u',');
        if (it.size() != 4)
            return;
        champs.valeur = it[1];
        sql = QStringLiteral("SELECT ") + it[1];
        if (it[2].isEmpty()) {
            champs.description = it[1];
        } else {
            sql += QStringLiteral(", ") + it[2];
            if (it[3] == u"VD") {
                champs.description = it[1];
                champs.description2 = it[2];
            } else {
                champs.description = it[3] == u"D" ? it[2] : it[1];
            }
        }
        sql += QStringLiteral(" FROM ") + it[0];
    } else {
        return;
    }
    const QString where = cboClauseWhere.trimmed();
    // The program's texts may end with a comment: what is added never goes inside it.
    if (!where.isEmpty())
        sql = xAjouterConditionAppelant(sql, where);
    if (!cboOrderBy.trimmed().isEmpty())
        ordre = cboOrderBy.trimmed();
    if (!xChercherMotCle(sql, QStringLiteral("ORDER BY")).trouve() && !ordre.isEmpty())
        sql = xAjouterALaFin(sql, QStringLiteral(" ORDER BY ") + ordre);
    xRemplirListe(*this, sql, parametres, champs);
}

} // namespace vora
