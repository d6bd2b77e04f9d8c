// Field values of a request's current record as texts.
#include "database/valeurs.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurspervasive.h"

#include "winapi/vbvalues.h"

#include <QStringList>

namespace vora {
namespace {

// Reads fields of a request's current record as text, converts display forms back, and builds row
// counts and one-record reads on top of that. LIB_Champ and LIB_ChampAff share one path: check
// that a record is there, resolve the field's number, let the engine's driver fill the text, then
// report a read error. LIB_Champ adds its checks in development mode only. The counting and
// one-record helpers open their own request, read once, take values through LIB_Champ and close
// it; meanwhile they change a shared setting that must be put back on each way out.
QString routineChamp(bool affichage)
{
    return affichage ? QStringLiteral("LIB_ChampAff") : QStringLiteral("LIB_Champ");
}

void signalerSansEnregistrement(int16_t noRequete, const QVariant& champ, bool affichage)
{
    LIB_Message(QStringLiteral("NoRequête = ") + QString::number(noRequete) + QStringLiteral("\r\nChamp = ")
                    + champ.toString() + LIB_SautLigne(2) + QStringLiteral("Requête = ") + xLIB_Req(noRequete).TexteSQL,
                14, QStringLiteral("Erreur / ") + routineChamp(affichage) + QStringLiteral(" : Aucun ENR."));
}

void signalerErreurLecture(int16_t noRequete, const QVariant& champ, bool affichage, int32_t erreur)
{
    const QString& sql = xLIB_Req(noRequete).TexteSQL;
    const QString routine = routineChamp(affichage);
    if (erreur == kErreurChampInexistant)
        xLIB_ErreurBD(noRequete, -1,
                      routine + QStringLiteral("('") + champ.toString() + QStringLiteral("') inexistant")
                          + LIB_SautLigne(2) + sql,
                      QStringLiteral("LIB_BD110"), true, QString());
    else
        xLIB_ErreurBD(noRequete, -1,
                      routine + QStringLiteral(" : Erreur = ") + QString::number(erreur) + u' '
                          + xLIB_Moteur().descriptionErreur(erreur) + LIB_SautLigne(2) + sql,
                      QStringLiteral("LIB_BD110"), true, QString());
}

// The field's number: one given as a number within the request's fields needs no search
// (fields are read by the million, mostly by number); any other through xLIB_NoChamp.
inline int16_t numeroChamp(int16_t noRequete, const Requete& req, const QVariant& champ)
{
    if (champ.typeId() == QMetaType::Int) {
        // The stored int is read in place, without a conversion; this is valid only because the
        // type was tested just above. A number outside 0 to NbChamp - 1 goes on to xLIB_NoChamp
        // like a name.
        const int n = *static_cast<const int*>(champ.constData());
        if (n >= 0 && n < req.NbChamp)
            return static_cast<int16_t>(n);
    }
    return xLIB_NoChamp(-1, noRequete, champ, true);
}

// LIB_Champ and LIB_ChampAff once the development checks are passed (inline: every field
// read goes through here).
inline QString lireChamp(int16_t noRequete, const QVariant& champ, bool affichage)
{
    const Requete& req = xLIB_Req(noRequete);
    MoteurBD& moteur = xLIB_Moteur();
    // This comes before the field is resolved, so a request without a record gives its message and
    // an empty text whatever the field asked for.
    if (moteur.sansEnregistrement(noRequete)) {
        signalerSansEnregistrement(noRequete, champ, affichage);
        return QString();
    }
    const int16_t no = numeroChamp(noRequete, req, champ);
    if (no < 0)
        return QString();
    QString texte;
    const int32_t erreur = moteur.lireValeur(noRequete, no, affichage, texte);
    // The named code is tested apart from the positive ones. Zero and other negative codes are not
    // reported, and the text is returned as the driver left it.
    if (erreur == kErreurChampInexistant || erreur > 0)
        signalerErreurLecture(noRequete, champ, affichage, erreur);
    return texte;
}

} // namespace

QString xLIB_TexteValeur(const QVariant& valeur)
{
    // Texts, most values set, without asking the value's kind.
    if (valeur.typeId() == QMetaType::QString)
        return valeur.toString();
    const int16_t t = winapi::varType(valeur);
    if (t == winapi::vbEmpty || t == winapi::vbNullType)
        return QString();
    return LIB_CStr(valeur);
}

void xLIB_RemplacerNul(QString& texte)
{
    texte.replace(QChar(u'\0'), u' ');
}

QString xLIB_ValeurVide(int16_t type, int16_t longueur)
{
    switch (type) {
    // A negative length counts as 0 and gives an empty text; a length of 3 gives three blanks.
    case 0: return QString(std::max<int16_t>(longueur, 0), u' ');
    case 1: case 2: case 5: case 6: case 7: return QStringLiteral("0");
    case 3: return QStringLiteral("00000000");
    case 4: return QStringLiteral("000000");
    default: return QString();
    }
}

QString xLIB_DateVide()
{
    return xLIB_Moteur().dateVide();
}

namespace {

// LIB_Champ's development checks: false, after the message and the end of the program, for a
// request not open or whose last read failed.
bool lectureVerifiee(int16_t noRequete, const QVariant& champ)
{
    // The two tests are chained so that REQNULL is never looked up as a request. A request marked
    // IncluCount is let through whatever its last status.
    QString erreur;
    if (noRequete == REQNULL)
        erreur = QStringLiteral("Requête non ouverte");
    else if (!xLIB_Req(noRequete).IncluCount && xLIB_Req(noRequete).DernierStatut != 0)
        erreur = QStringLiteral("Dernière lecture statut<>0");
    if (erreur.isEmpty())
        return true;
    LIB_Message(erreur, 14, QStringLiteral("Erreur : LIB_Champ('") + champ.toString() + QStringLiteral("')"));
    LIB_Fin();
    return false;
}

} // namespace

QString LIB_Champ(int16_t noRequete, const QVariant& champ)
{
    // The mode is tested first, so outside development a read costs no more than this one test
    // before lireChamp.
    if (ctx().ModeDeveloppement && !lectureVerifiee(noRequete, champ))
        return QString();
    return lireChamp(noRequete, champ, false);
}

QString LIB_ChampAff(int16_t noRequete, const QVariant& champ)
{
    return lireChamp(noRequete, champ, true);
}

QString xLIB_FormaterValeurChamp(int16_t noRequete, const QVariant& champ, const QString& valeur)
{
    const int16_t no = xLIB_NoChamp(-1, noRequete, champ, true);
    if (no < 0)
        return QString();
    const int16_t type = xLIB_DescChamp(noRequete, no).Type;
    // Empty input is settled before the type's conversion, so an empty logical stays empty and
    // does not become "0".
    if (valeur.isEmpty())
        return type == TypeDate ? QStringLiteral("00000000") : QString();
    switch (type) {
    case TypeEntier: case TypeDecimal: return LIB_DeformaterNombre(valeur);
    case TypeDate: return LIB_DeformaterDate(valeur);
    case TypeHeure: return LIB_DeformaterTime(valeur, true);
    case TypeLogique:
        // The yes item is the first six characters of the list, padded with blanks, so both sides
        // are trimmed before comparing. The comparison is case-sensitive, and any other text gives
        // "0".
        return valeur.trimmed() == ctx().ListeOuiNon.texte().left(6).trimmed() ? QStringLiteral("-1")
                                                                                : QStringLiteral("0");
    default: return valeur;
    }
}

namespace {

int32_t compter(const QString& table, const QString& condition, bool existenceSeulement, const QString& colonne,
                const ParametresSQL& parametres)
{
    ContexteLibrairie& c = ctx();
    const bool traceAppels = c.TraceAppels;
    // Call tracing is off while the helper's own calls run. The previous value is kept and must be
    // restored before each return, or tracing would stay off for the rest of the program.
    c.TraceAppels = false;
    // An existence test needs no count: it selects a constant and looks only at whether a first
    // row can be read.
    QString sql = existenceSeulement ? QStringLiteral("SELECT 0 FROM ") + table
                                     : QStringLiteral("SELECT COUNT(") + colonne + QStringLiteral(") FROM ") + table;
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    int16_t req = REQNULL;
    // The condition is part of the SQL text, while the values of its "@" parameters travel
    // separately in `parametres`.
    if (xLIB_OuvrirSQLParametres(req, sql, parametres, true, SQL_LECTURE) != 0) {
        LIB_FermerSQL(req);
        c.TraceAppels = traceAppels;
        return -1;
    }
    int32_t resultat = 0;
    const int16_t statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
    // For existence, status 0 gives 1 and any other gives 0 without a message. For a count, status
    // 9 silently leaves 0, and other failures show a message and also leave 0; -1 is kept for a
    // query that does not open.
    if (existenceSeulement)
        resultat = statut == 0 ? 1 : 0;
    else if (statut != 0 && statut != 9)
        LIB_Message(QStringLiteral("LIB_CompterSQL(") + table + QStringLiteral(") : Statut")
                        + (statut >= 0 ? QStringLiteral(" ") : QString()) + QString::number(statut),
                    -1, QString());
    else if (statut == 0)
        resultat = static_cast<int32_t>(LIB_Champ(req, 0).trimmed().toDouble());
    LIB_FermerSQL(req);
    c.TraceAppels = traceAppels;
    return resultat;
}

} // namespace

int32_t LIB_CompterSQL(const QString& table, const QString& condition, bool existenceSeulement, const QString& colonne)
{
    return compter(table, condition, existenceSeulement, colonne, {});
}

int32_t xLIB_CompterParametres(const QString& table, const QString& condition, const ParametresSQL& parametres)
{
    return compter(table, condition, false, QStringLiteral("*"), parametres);
}

int16_t LIB_LireEnrSQL(const QString& texteSQL, QStringList& valeurs, int16_t operation)
{
    DonneesBD& d = donnees();
    // The flag is off only while this request is opened and read. It is set to true on both ways
    // out, whatever it was before, so a new return must set it too.
    d.VerifierOrderBy = false;
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, texteSQL, true, SQL_LECTURE);
    // Leaving here skips the loop below, so `valeurs` keeps what the caller had in it.
    if (statut != 0) {
        d.VerifierOrderBy = true;
        return statut;
    }
    statut = LIB_LireSQL(req, operation, SQL_NOLOCK, true);
    // The field count is taken while the request is still open, since the loop needs it as its
    // limit.
    const int16_t nbChamp = xLIB_Req(req).NbChamp;
    // The list is never resized: with 5 elements and 3 fields, the last two become empty, and
    // fields beyond the list are not read. The status is tested first, so LIB_Champ is not called
    // after a failed read.
    for (qsizetype i = 0; i < valeurs.size(); ++i)
        valeurs[i] = statut == 0 && i < nbChamp ? LIB_Champ(req, static_cast<int>(i)) : QString();
    LIB_FermerSQL(req);
    d.VerifierOrderBy = true;
    return statut;
}

} // namespace vora
