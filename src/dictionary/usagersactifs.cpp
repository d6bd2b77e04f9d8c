// Clean-up of the task and station rows of programs that have ended.
#include "dictionary/usagersactifs.h"

#include "core/contexte.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/valeurs.h"

#include <QRegularExpression>

namespace vora {

namespace {

// Finds the rows left by ended programs by trying to lock each one: a lock obtained means that
// nobody holds the row. The rows are first copied into memory and the list request is closed, so
// that no list is being read while rows are locked or deleted. The clean-up then deletes what it
// could lock and names the projects of the other rows, while the count uses the same attempt and
// deletes nothing. The locking request stays open on return, so each caller closes it.
const QString kMenu = QStringLiteral("VORMNU");

// One row as text. Station and task are padded to five digits, so they can be compared as strings
// and placed in statements; for VORUSA07 the task and the project stay empty.
struct Ligne {
    QString station;
    QString tache;
    QString projet;
};

// False for an empty text too, so a caller that accepts an empty station must test for that first.
bool chiffres(const QString& texte)
{
    static const QRegularExpression n(QStringLiteral("^[0-9]+$"));
    return n.match(texte).hasMatch();
}

// The rows of a list statement on `table`; `lu` false when it could not be opened. A table the
// database lacks is not read at all: its key index would be unknown to the analysis.
QList<Ligne> lignes(const QString& table, const QString& sql, bool avecTache, bool afficherErreur, bool& lu)
{
    QList<Ligne> l;
    int16_t req = REQNULL;
    // The open is not tried when the table is missing. The caller gets an empty list in both
    // failures, and `lu` tells them from a table without rows.
    lu = LIB_ExisteDansDDF(table) && LIB_OuvrirSQL(req, sql, afficherErreur, SQL_LECTURE) == 0;
    if (!lu)
        return l;
    // Any status other than 0 ends the reading, and the rows read so far are returned with `lu`
    // still true.
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
        Ligne x;
        x.station = xCinqChiffres(LIB_Champ(req, QStringLiteral("NOSTATION")).trimmed());
        if (avecTache) {
            x.tache = xCinqChiffres(LIB_Champ(req, QStringLiteral("TACHE")).trimmed());
            x.projet = LIB_Champ(req, QStringLiteral("PROJETDEV")).trimmed();
        }
        l << x;
    }
    LIB_FermerSQL(req);
    return l;
}

QString conditionTache(const Ligne& x)
{
    // The numbers stand unquoted, so their leading zeros do not change the value: 00012 is 12.
    return QStringLiteral(" WHERE NOSTATION = ") + x.station + QStringLiteral(" AND TACHE = ") + x.tache;
}

// Opens the row for writing and locks it: 0 when nobody else holds it (the lock ends with
// the request), else the status of the open or the read. The request stays open in `req`.
int16_t verrouiller(int16_t& req, const QString& sql)
{
    int16_t statut = LIB_OuvrirSQL(req, sql, false, SQL_ECRITURE);
    // The read that takes the lock follows only a successful open, so the status comes from the
    // first step that failed.
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false);
    return statut;
}

// True for the station this program runs on, when the program is the menu itself. Both sides have
// five digits, so a context value of "12" matches a row's "00012".
bool proprePoste(const QString& station)
{
    return ctx().CodeProjet == kMenu && station == xCinqChiffres(ctx().NoStation);
}

} // namespace

QString xCinqChiffres(const QString& nombre)
{
    // Pads but does not cut: "12" gives "00012", an empty text "00000", and a number of six digits
    // stays whole.
    return nombre.trimmed().rightJustified(5, u'0');
}

QString xNettoyerUsagersActifs(const DemandeUsagersActifs& demande, const std::function<void(const QString&)>& info)
{
    QString ouverts;
    if (!demande.NoStationMenu.isEmpty() && !chiffres(demande.NoStationMenu))
        return ouverts;
    LIB_Attendre(0.3f);
    const bool tous = demande.TousLesPostes();
    // A project list takes precedence over a station when both are given. It is applied row by row
    // in the loop below, so the whole table is read for it; a station alone is filtered by the
    // statement.
    const QString sql = tous || !demande.ListeProjetDevDelimVirgule.isEmpty()
                            ? QStringLiteral("SELECT NOSTATION, TACHE, PROJETDEV FROM VORUSA04 ORDER BY VORUSA04_P")
                            : QStringLiteral("SELECT NOSTATION, TACHE, PROJETDEV FROM VORUSA04 WHERE NOSTATION = ")
                                  + xCinqChiffres(demande.NoStationMenu) + QStringLiteral(" ORDER BY VORUSA04_P");
    bool lu = false;
    QList<Ligne> candidats;
    for (const Ligne& x : lignes(QStringLiteral("VORUSA04"), sql, true, true, lu)) {
        info(x.station + u' ' + x.tache);
        bool candidat = false;
        // A clean-up of every station spares the menu's row on this station, and one limited to a
        // station spares all menu rows there.
        if (tous)
            candidat = !(x.projet == kMenu && proprePoste(x.station));
        else if (!demande.ListeProjetDevDelimVirgule.isEmpty())
            candidat = demande.ListeProjetDevDelimVirgule.contains(x.projet);
        else
            candidat = x.projet != kMenu;
        if (candidat)
            candidats << x;
    }
    if (!lu)
        return ouverts;
    for (const Ligne& x : std::as_const(candidats)) {
        info(x.station + u' ' + x.tache);
        int16_t req = REQNULL;
        const QString ligne = QStringLiteral("SELECT * FROM VORUSA04") + conditionTache(x) + QStringLiteral(" ORDER BY VORUSA04_P");
        const int16_t statut = verrouiller(req, ligne);
        // Without a request no lock was tried, so nothing is known about the row: it is neither
        // deleted nor reported.
        if (req == REQNULL)
            continue;
        if (statut == 0) {
            // Nobody holds it: its program has ended.
            LIB_FermerSQL(req);
            // The DELETE is a statement of its own, run once the request and its lock are closed.
            // Its status is ignored, so a failure leaves the row in place and the loop goes on.
            LIB_ExecSQL(QStringLiteral("DELETE FROM VORUSA04") + conditionTache(x), false, false, false);
            continue;
        }
        LIB_FermerSQL(req);
        // The row is read again through a request for reading: on the server, a move of the
        // request opened for writing would try the lock again.
        QStringList projet(1);
        if (LIB_LireEnrSQL(QStringLiteral("SELECT PROJETDEV FROM VORUSA04") + conditionTache(x)
                               + QStringLiteral(" ORDER BY VORUSA04_P"),
                           projet, SQL_PREMIER)
            != 0)
            continue;
        // A project without a description in the user's language adds nothing to the result. One
        // that is open in several tasks is named once for each row.
        QStringList description(1);
        if (LIB_LireEnrSQL(QStringLiteral("SELECT DESCRIPTION FROM VORPRO01 WHERE PROJETDEV = '")
                               + LIB_DoublerApostrophe(projet[0].trimmed()) + QStringLiteral("' AND LANGUE = '")
                               + LIB_DoublerApostrophe(ctx().LangueUsager) + u'\'',
                           description, SQL_PREMIER)
            == 0)
            ouverts += description[0].trimmed() + QStringLiteral("\r\n");
    }
    if (!tous)
        return ouverts;
    // Station rows are gathered first and tried afterwards, like the task rows. If VORUSA07 cannot
    // be read, both loops have nothing to do.
    QList<Ligne> postes;
    for (const Ligne& x : lignes(QStringLiteral("VORUSA07"), QStringLiteral("SELECT NOSTATION FROM VORUSA07 ORDER BY VORUSA07_P"), false, true, lu)) {
        info(x.station);
        if (!proprePoste(x.station))
            postes << x;
    }
    for (const Ligne& x : std::as_const(postes)) {
        info(x.station);
        int16_t req = REQNULL;
        const QString condition = QStringLiteral(" WHERE NOSTATION = ") + x.station;
        const int16_t statut =
            verrouiller(req, QStringLiteral("SELECT * FROM VORUSA07") + condition + QStringLiteral(" ORDER BY VORUSA07_P"));
        // The status was kept beforehand, so the request can be closed on both paths and the
        // DELETE runs after the lock has ended.
        LIB_FermerSQL(req);
        if (statut == 0)
            LIB_ExecSQL(QStringLiteral("DELETE FROM VORUSA07") + condition, false, false, false);
    }
    return ouverts;
}

// Adds held task rows and held station rows, so the result counts rows and not programs: one that
// holds a row in each table counts twice.
int32_t xCompterUsagersActifs()
{
    const ContexteLibrairie& c = ctx();
    const QString moiStation = xCinqChiffres(c.NoStation);
    const QString moiTache = xCinqChiffres(c.NoTache);
    int32_t actifs = 0;
    bool lu = false;
    for (const Ligne& x : lignes(QStringLiteral("VORUSA04"), QStringLiteral("SELECT NOSTATION, TACHE, PROJETDEV FROM VORUSA04 ORDER BY VORUSA04_P"), true,
                                 false, lu)) {
        // Compares the five-digit forms, as the context may hold the numbers without leading
        // zeros.
        if (x.station == moiStation && x.tache == moiTache)
            continue;
        int16_t req = REQNULL;
        const int16_t statut =
            verrouiller(req, QStringLiteral("SELECT * FROM VORUSA04") + conditionTache(x) + QStringLiteral(" ORDER BY VORUSA04_P"));
        LIB_FermerSQL(req);
        // Status 0 means that this attempt got the lock itself, so no other program held the row.
        if (statut != 0 && statut != 9)
            ++actifs;
    }
    for (const Ligne& x : lignes(QStringLiteral("VORUSA07"), QStringLiteral("SELECT NOSTATION FROM VORUSA07 ORDER BY VORUSA07_P"), false, false, lu)) {
        int16_t req = REQNULL;
        const int16_t statut = verrouiller(
            req, QStringLiteral("SELECT * FROM VORUSA07 WHERE NOSTATION = ") + x.station + QStringLiteral(" ORDER BY VORUSA07_P"));
        LIB_FermerSQL(req);
        if (statut != 0 && statut != 9)
            ++actifs;
    }
    return actifs;
}

} // namespace vora
