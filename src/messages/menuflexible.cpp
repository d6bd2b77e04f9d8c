// The flexible report and export menu.
#include "messages/menuflexible.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "messages/rapports.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "winapi/vberror.h"

#include <QStringList>

namespace vora {

namespace {

// The key under which loading stores an item's report and execution finds it again; both must use
// the same one.
const QString kListeInfo = QStringLiteral("LISTEINFO");

// The names must match the @Logiciel, @Projet and @Menu markers, since the same set serves both
// the menu type query and the item query.
ParametresSQL parametresMenu(const QString& codeMenu)
{
    const ContexteLibrairie& c = ctx();
    return {{QStringLiteral("Logiciel"), c.PrefixeProduit},
            {QStringLiteral("Projet"), c.CodeProjet},
            {QStringLiteral("Menu"), codeMenu}};
}

// MNU_ChargerMenuFlexible reads these columns by position: 0 and 1 identify the item, 2 is its
// caption, and 3, the global flag, exists for type "01" only. Reordering a SELECT means changing
// that loop too. The joins drop menu rows that have no matching report or export definition.
QString requeteArticles(const QString& typeMenu)
{
    if (typeMenu == u"01")
        return QStringLiteral(
            "SELECT VORRAP15.TYPERAPPORT, VORRAP15.NOSEQRAPP, VORRAP01.DESCRIPTION, VORRAP01.RAPPORTGLOBAL "
            "FROM VORRAP15, VORRAP01 WHERE VORRAP15.LOGICIEL = @Logiciel AND VORRAP15.PROJETDEV = @Projet "
            "AND VORRAP15.CODEMENU = @Menu AND VORRAP01.LOGICIEL = VORRAP15.LOGICIEL "
            "AND VORRAP01.TYPERAPPORT = VORRAP15.TYPERAPPORT AND VORRAP01.NOSEQRAPP = VORRAP15.NOSEQRAPP "
            "ORDER BY VORRAP15_X1");
    if (typeMenu == u"02")
        return QStringLiteral(
            "SELECT VOREXP02.TYPEEXPORT, VOREXP02.CODEEXPORT, VOREXP01.DESCRIPTION FROM VOREXP02, VOREXP01 "
            "WHERE VOREXP02.LOGICIEL = @Logiciel AND VOREXP02.PROJETDEV = @Projet AND VOREXP02.CODEMENU = @Menu "
            "AND VOREXP01.LOGICIEL = VOREXP02.LOGICIEL AND VOREXP01.TYPEEXPORT = VOREXP02.TYPEEXPORT "
            "AND VOREXP01.CODEEXPORT = VOREXP02.CODEEXPORT ORDER BY VOREXP02_X1");
    // A menu of another type lists the rows of its own query, with no report behind them.
    return QStringLiteral("SELECT TYPEMENU FROM VORPRO04 WHERE LANGUE = 'FRA' AND LOGICIEL = @Logiciel "
                          "AND PROJETDEV = @Projet AND CODEMENU = @Menu ORDER BY VORPRO04_P");
}

// The user's right to a report that is not global. The rights rows are kept with report
// type 0, whatever the report's own type.
bool droitRapport(const QString& noSeqRapp)
{
    // The user's own rights rows are counted first; the group is looked up only when there are
    // none. One matching row in either table is enough.
    const ContexteLibrairie& c = ctx();
    const QString condition =
        QStringLiteral("LOGICIEL = @Logiciel AND TYPERAPPORT = 0 AND NOSEQRAPP = ") + xLIB_NombreSQL(noSeqRapp);
    if (xLIB_CompterParametres(QStringLiteral("VORRAP12"), condition + QStringLiteral(" AND USAGER = @Usager"),
                               {{QStringLiteral("Logiciel"), c.PrefixeProduit}, {QStringLiteral("Usager"), c.CodeUsager}})
        > 0)
        return true;
    QStringList groupe(1);
    xLIB_LireEnrParametres(QStringLiteral("SELECT GROUPEUSAGER FROM ZUREDE01 WHERE USAGER = @Usager"),
                           {{QStringLiteral("Usager"), c.CodeUsager}}, groupe, SQL_PREMIER);
    return xLIB_CompterParametres(QStringLiteral("VORRAP11"), condition + QStringLiteral(" AND GROUPEUSAGER = @Groupe"),
                                  {{QStringLiteral("Logiciel"), c.PrefixeProduit}, {QStringLiteral("Groupe"), groupe[0]}})
           > 0;
}

// Item k of the array: item 0 and the items already there are reused, the others loaded.
rt::Menu* article(rt::Menu& menu, int16_t k)
{
    // Matches on the control's index, not its place in the array, because the two can differ. A
    // match that is not a menu gives null, which makes the caller stop loading.
    for (rt::Control* membre : menu.form().controlArray(menu.name()))
        if (membre->index() == k)
            return qobject_cast<rt::Menu*>(membre);
    return menu.form().load(menu, k);
}

} // namespace

// Reads the menu's type, runs the query for that type and turns its rows into items. Both early
// returns come before the first change to the menu.
int16_t MNU_ChargerMenuFlexible(rt::Menu& pMenu, const QString& pCodeMenu)
{
    const ParametresSQL parametres = parametresMenu(pCodeMenu);
    QStringList typeMenu(1);
    if (xLIB_LireEnrParametres(QStringLiteral("SELECT TYPEMENU FROM VORPRO04 WHERE LANGUE = 'FRA' AND LOGICIEL = @Logiciel "
                                              "AND PROJETDEV = @Projet AND CODEMENU = @Menu ORDER BY VORPRO04_P"),
                               parametres, typeMenu, SQL_PREMIER)
        != 0)
        return 0;
    // Trimmed so that a blank-padded column value still equals "01" or "02".
    const QString type = typeMenu[0].trimmed();
    const bool rapports = type == u"01";
    const bool exportations = type == u"02";

    int16_t req = REQNULL;
    if (xLIB_OuvrirSQLParametres(req, requeteArticles(type), parametres, true, SQL_LECTURE) != 0) {
        LIB_FermerSQL(req);
        return 0;
    }
    int16_t nombre = 0;
    for (int16_t statut = LIB_LireSQL(req, SQL_PREMIER); statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT)) {
        // The order of the tests saves queries: rights are looked up only for reports, and only
        // for those not marked global. A refused row does not advance `nombre`, so items stay
        // consecutive: if the second of three reports is refused, the third becomes item 1.
        if (rapports && !LIB_CBool(LIB_Champ(req, 3)) && !droitRapport(LIB_Champ(req, 1)))
            continue;
        rt::Menu* item = article(pMenu, nombre);
        // Items filled so far are kept and counted; the clean-up below still runs.
        if (!item)
            break;
        // Report type 2 with number 15 is stored as "2,15", the form MNU_ExecuterMenuFlexible
        // splits again. A menu of another type stores an empty value.
        QString info;
        if (rapports)
            info = LIB_Champ(req, 0) + u',' + LIB_Champ(req, 1);
        else if (exportations)
            info = LIB_Champ(req, 0) + u',' + LIB_Champ(req, 1).trimmed();
        // The added blank keeps the caption from ever being empty; for a menu of another type it
        // is the whole caption.
        item->setCaption((rapports || exportations ? LIB_Champ(req, 2).trimmed() : QString()) + u' ');
        item->setTag(LIB_EcrireTag(item->tag(), kListeInfo, info));
        ++nombre;
    }
    // After this, `nombre` is the first index no longer needed: if an earlier load made 6 items
    // and this one 4, items 4 and 5 are unloaded.
    LIB_FermerSQL(req);
    // Items of an earlier, longer load.
    for (rt::Control* membre : pMenu.form().controlArray(pMenu.name()))
        if (membre->index() >= nombre && membre->index() > 0)
            pMenu.form().unloadControl(membre);
    return nombre;
}

// Relies on the tag written by MNU_ChargerMenuFlexible and does not query the menu tables or the
// rights again. An index without a loaded item does nothing.
void MNU_ExecuterMenuFlexible(rt::Form* pFrm, rt::Menu& pMenu, int16_t pIndex)
{
    rt::Menu* item = nullptr;
    for (rt::Control* membre : pMenu.form().controlArray(pMenu.name()))
        if (membre->index() == pIndex)
            item = qobject_cast<rt::Menu*>(membre);
    if (!item)
        return;
    // Room for one item more than an item runs on: more than that is no report either.
    QStringList valeurs(3);
    // A tag that cannot be split is treated like one with the wrong number of values: the click
    // does nothing, and the error does not leave this function.
    try {
        if (LIB_ExtraireValeur(LIB_LireTag(item->tag(), kListeInfo), valeurs, QStringLiteral(","), false, true) != 2)
            return;
    } catch (const winapi::RuntimeError&) {
        return;
    }
    // From "2,15", valeurs[0] gives type 2 and valeurs[1] gives number 15.
    int16_t type = LIB_CInt(valeurs[0]);
    QString parametres;
    RAP_ExecuterRapport(pFrm, type, LIB_CLng(valeurs[1]), parametres, true);
}

} // namespace vora
