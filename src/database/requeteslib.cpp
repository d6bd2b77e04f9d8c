// The library's requests of a database and the closing of its requests.
#include "database/requeteslib.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/lecture.h"
#include "database/apimoteur.h"
#include "database/requetes.h"
#include "database/trace.h"

namespace vora {
namespace {

// Opens one library request with its errors shown; one that cannot be opened ends the program.
void ouvrirRequeteLib(int16_t& noRequete, const QString& texte, int16_t mode)
{
    // The number goes straight into the database's own member through the reference, so a
    // successful open needs no further step.
    if (LIB_OuvrirSQL(noRequete, texte, true, mode) != 0)
        LIB_Fin();
}

// The first open request (a SQL text) of the current database, -1 when none.
int16_t premiereRequeteOuverte()
{
    // A request counts as open here while its text is not empty; LIB_FermerSQL empties it by
    // resetting the record.
    for (int16_t n = 0; n <= kDerniereRequete; ++n) {
        if (!xLIB_Req(n).TexteSQL.isEmpty())
            return n;
    }
    return REQNULL;
}

} // namespace

QStringList xLIB_TextesRequetesLib(const QString& code)
{
    // The language is written into the text when it is built, so a later change of LangueUsager
    // needs the requests prepared again. The "@" names stay in the text to be given values at each
    // use.
    const QString langue = QStringLiteral("'") + LIB_DoublerApostrophe(ctx().LangueUsager) + QStringLiteral("'");
    QStringList textes = {
        QStringLiteral("SELECT * FROM VORDES01 WHERE LANGUE = ") + langue
            + QStringLiteral(" AND Champ = @Champ AND NOMCHAMPBD = @NomChamp ORDER BY VORDES01_P"),
        QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION, LANGUE, NOMTABLE FROM VORTAB01 WHERE LANGUE = ") + langue
            + QStringLiteral(" AND NOMTABLE = @CodeTable AND VALEUR >= @Valeur ORDER BY VORTAB01_P"),
    };
    // For "VOR" this text would repeat the VORTAB01 one, so the list then has two entries instead
    // of three.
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
    // All three are closed before the first is opened, which frees their positions for the new
    // ones. On a first call with the members at REQNULL, the closes do nothing.
    LIB_FermerSQL(bd.ReqDescChamp);
    LIB_FermerSQL(bd.ReqTableCode);
    LIB_FermerSQL(bd.ReqTableLogiciel);
    const QStringList textes = xLIB_TextesRequetesLib(code);
    ouvrirRequeteLib(bd.ReqDescChamp, textes[0], SQL_LECTURE);
    ouvrirRequeteLib(bd.ReqTableCode, textes[1], SQL_LECTURE);
    // With the code "VOR" ReqTableLogiciel stays at REQNULL after the close above.
    if (textes.size() > 2)
        ouvrirRequeteLib(bd.ReqTableLogiciel, textes[2], SQL_LECTURE);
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
    int16_t noRequete = REQNULL;
    if (LIB_OuvrirSQL(noRequete, xLIB_TexteRequeteTache(), false, SQL_ECRITURE) != 0)
        return;
    // Kept before the lock is tried, and the read's status is not looked at, so the request stays
    // held even if the lock is not obtained.
    xLIB_BD().ReqTache = noRequete;
    // The lock on the program's own row tells other stations that the program runs.
    if (xLIB_StationTacheConnues() && !ctx().ModeDeveloppement)
        LIB_LireSQL(noRequete, SQL_PREMIER, SQL_LOCK, false);
}

void xLIB_FermerRequetesLib(const QString& nomBD, std::optional<int16_t> position)
{
    // With a position given, the current database is closed as it stands, so the caller must have
    // selected it. A name that is not found closes nothing.
    if (!position) {
        const int16_t p = xLIB_NoBD(nomBD);
        if (p < 0)
            return;
        QString nom = nomBD;
        LIB_SelectBD(nom);
    }
    // Taken after the selection, since it refers to the database that is current at this moment.
    BaseDonnees& bd = xLIB_BD();
    // These four are closed through their own members, which puts them back to REQNULL. The loop
    // below closes through a local number and would leave the old numbers in them.
    LIB_FermerSQL(bd.ReqDescChamp);
    LIB_FermerSQL(bd.ReqTableCode);
    LIB_FermerSQL(bd.ReqTableLogiciel);
    LIB_FermerSQL(bd.ReqTache);
    // The search starts again after each close, and ends because every close empties one more
    // text.
    for (int16_t n = premiereRequeteOuverte(); n != REQNULL; n = premiereRequeteOuverte())
        LIB_FermerSQL(n);
}

void xLIB_ModeRequete(int16_t noRequete, int16_t modeOuverture)
{
    xLIB_Req(noRequete).OuvertePar = modeOuverture;
}

} // namespace vora
