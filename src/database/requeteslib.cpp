// The library's requests of a database and the closing of its requests.
#include "database/requeteslib.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/pervasive.h"
#include "database/trace.h"

namespace vora {
namespace {

constexpr int32_t kRejetsSignales = 1000;

// Closes one request of the current database and sets its number to -1. LIB_FermerSQL of the
// request routines takes this place once they exist.
void fermerRequete(int16_t& noRequete)
{
    if (noRequete == REQNULL)
        return;
    const int16_t statut = xLIB_ApiFree(noRequete);
    if (statut > 0)
        xLIB_ErreurBD(noRequete, statut, QString(), QStringLiteral("LIB_FermerSQL"), true, QString());
    Requete& req = xLIB_Req(noRequete);
    if (ctx().ControleRejets && req.NbRejeterEnr > kRejetsSignales)
        xLIB_EcrireJournal(QStringLiteral("NbRejeterEnr > ") + QString::number(kRejetsSignales) + QStringLiteral(" : ")
                           + req.TexteSQL);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_FermerSQL"), noRequete, statut, QString());
    req = Requete();
    --xLIB_BD().NbRequete;
    noRequete = REQNULL;
}

// The first open request (a SQL text) of the current database, -1 when none.
int16_t premiereRequeteOuverte()
{
    for (int16_t n = 0; n <= kDerniereRequete; ++n) {
        if (!xLIB_Req(n).TexteSQL.isEmpty())
            return n;
    }
    return REQNULL;
}

} // namespace

QStringList xLIB_TextesRequetesLib(const QString& code)
{
    const QString langue = QStringLiteral("'") + LIB_DoublerApostrophe(ctx().LangueUsager) + QStringLiteral("'");
    QStringList textes = {
        QStringLiteral("SELECT * FROM VORDES01 WHERE LANGUE = ") + langue
            + QStringLiteral(" AND Champ = @Champ AND NOMCHAMPBD = @NomChamp ORDER BY VORDES01_P"),
        QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION, LANGUE, NOMTABLE FROM VORTAB01 WHERE LANGUE = ") + langue
            + QStringLiteral(" AND NOMTABLE = @CodeTable AND VALEUR >= @Valeur ORDER BY VORTAB01_P"),
    };
    if (code != QStringLiteral("VOR"))
        textes << QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION, LANGUE, NOMTABLE FROM ") + code
                      + QStringLiteral("TAB01 WHERE LANGUE = ") + langue
                      + QStringLiteral(" AND NOMTABLE = @CodeTable AND VALEUR >= @Valeur ORDER BY ") + code
                      + QStringLiteral("TAB01_P");
    return textes;
}

void xLIB_PreparerRequetesLib(const QString& code)
{
    BaseDonnees& bd = xLIB_BD();
    fermerRequete(bd.ReqDescChamp);
    fermerRequete(bd.ReqTableCode);
    fermerRequete(bd.ReqTableLogiciel);
    // The request routines open xLIB_TextesRequetesLib(code) here, in SQL_LECTURE with their
    // errors shown, into ReqDescChamp, ReqTableCode and ReqTableLogiciel; a refused one ends
    // the program (LIB_Fin).
    Q_UNUSED(code);
}

QString xLIB_TexteRequeteTache()
{
    const ContexteLibrairie& c = ctx();
    if (xLIB_StationTacheConnues() && !c.ModeDeveloppement)
        return QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = ") + QString::number(LIB_CLng(c.NoStation))
               + QStringLiteral(" AND TACHE = ") + QString::number(LIB_CLng(c.NoTache))
               + QStringLiteral(" ORDER BY VORUSA04_P");
    return QStringLiteral("SELECT * FROM VORUSA04 ORDER BY VORUSA04_P");
}

void xLIB_PrendreTache()
{
    // The request routines open xLIB_TexteRequeteTache() here in SQL_ECRITURE without error
    // display into ReqTache and, for the program's own row, read its first row with the
    // single-record lock (1024); every failure is silent.
}

void xLIB_FermerRequetesLib(const QString& nomBD, std::optional<int16_t> position)
{
    if (!position) {
        const int16_t p = xLIB_NoBD(nomBD);
        if (p < 0)
            return;
        QString nom = nomBD;
        LIB_SelectBD(nom);
    }
    BaseDonnees& bd = xLIB_BD();
    fermerRequete(bd.ReqDescChamp);
    fermerRequete(bd.ReqTableCode);
    fermerRequete(bd.ReqTableLogiciel);
    fermerRequete(bd.ReqTache);
    for (int16_t n = premiereRequeteOuverte(); n != REQNULL; n = premiereRequeteOuverte())
        fermerRequete(n);
}

void xLIB_ModeRequete(int16_t noRequete, int16_t modeOuverture)
{
    xLIB_Req(noRequete).OuvertePar = modeOuverture;
}

} // namespace vora
