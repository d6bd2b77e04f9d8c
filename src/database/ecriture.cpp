// Inserts, updates and deletes through the request table.
#include "database/ecriture.h"

#include "core/contexte.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/essais.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/statuts.h"
#include "database/trace.h"
#include "database/valeurs.h"
#include "winapi/vbvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vora {
namespace {

constexpr int16_t kCleEnDouble = 5;
constexpr int16_t kEnregistrementEnUsage = 84;
// Tries allowed when the driver says that it repeats writes; other drivers get a single try.
constexpr int kEssaisPervasive = 20;

// The development check of a protocol's routine: a request opened by another routine is
// warned of and then taken as opened by the expected one.
void verifierOuvertePar(int16_t noRequete, int16_t attendu, const QString& ouvreur, const QString& routine)
{
    // Outside development mode the test stops at its first half and the request is not looked up.
    if (!ctx().ModeDeveloppement || xLIB_Req(noRequete).OuvertePar == attendu)
        return;
    LIB_Message(QStringLiteral("Requête non ouverte par ") + ouvreur, 14, QStringLiteral("Erreur : ") + routine);
    // Recording the expected opener keeps the same request from being warned of again at the next
    // write.
    xLIB_ModeRequete(noRequete, attendu);
}

// The counter field's value as a whole number.
int32_t compteurLu(int16_t noRequete, const QString& champ)
{
    // Val reads the number at the start of the text and gives 0 when there is none; a half rounds
    // away from zero, so "2.5" gives 3.
    const double v = std::round(winapi::Val(LIB_Champ(noRequete, champ)));
    // Limited before the cast, because converting a double outside the range of int32_t is
    // undefined behaviour.
    return static_cast<int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// Runs `appel` with VerifierOuverture off, so that the inner routine does not check again.
template <typename Appel>
int16_t sansVerifierOuverture(Appel appel)
{
    DonneesBD& d = donnees();
    // The outer routine has already checked the request against its own opener. The inner one
    // expects a different opener and would warn of a request that was opened correctly.
    d.VerifierOuverture = false;
    const int16_t statut = appel();
    d.VerifierOuverture = true;
    return statut;
}

} // namespace

void xLIB_InitTamponAjout(int16_t noRequete)
{
    // Nothing below may run on an uncompiled request: the record length and the field descriptors
    // describe its columns.
    if (!xLIB_VerifierCompilation(noRequete))
        return;
    xLIB_Moteur().nouvelleLigne(noRequete);   // on SQL Server a refused new row is not looked at here
    Requete& req = xLIB_Req(noRequete);
    // The whole record is made blank first, so bytes that belong to no field are blanks as well. A
    // negative length counts as zero.
    req.Tampon = QByteArray(std::max<int16_t>(req.LongueurEnr, 0), ' ');
    for (int16_t n = 0; n < req.NbChamp; ++n) {
        const DescripteurChamp& c = xLIB_DescChamp(noRequete, n);
        // Fields are addressed by number, not by name, so each column gets its empty value even if
        // two columns share a name.
        LIB_InitChamp(noRequete, static_cast<int>(n), xLIB_ValeurVide(c.Type, c.Longueur));
    }
}

int16_t LIB_InitAjoutSQL(int16_t& noRequete, const QString& table)
{
    DonneesBD& d = donnees();
    // The request opened here has no ORDER BY, so that check is off for the opening and is put
    // back on before the return, whether the opening succeeded or not.
    d.VerifierOrderBy = false;
    int16_t statut = LIB_OuvrirSQL(noRequete, QStringLiteral("SELECT * FROM ") + table, true, SQL_ECRITURE);
    if (statut == 0) {
        xLIB_ModeRequete(noRequete, kOuvertParInitAjout);
        // The status of the new row is taken here because xLIB_InitTamponAjout, which asks for one
        // again, does not look at it. When it is refused, the record is not emptied and the
        // request is not closed here.
        statut = xLIB_Moteur().nouvelleLigne(noRequete);
        if (statut == 0)
            xLIB_InitTamponAjout(noRequete);
        xLIB_Req(noRequete).DernierStatut = statut;
    }
    if (d.TraceActive)
        xLIB_Trace(QStringLiteral("LIB_InitAjoutSQL"), noRequete, statut, table);
    d.VerifierOrderBy = true;
    return statut;
}

// Combines three parts: the driver's `inserer` does one insert, xLIB_EssayerEcriture repeats it,
// and `reprendre` prepares the record between tries after a duplicate key.
int16_t LIB_AjouterSQL(int16_t noRequete, const QString& table, bool afficherErreur, const QString& champCompteur)
{
    if (donnees().VerifierOuverture)
        verifierOuvertePar(noRequete, kOuvertParInitAjout, QStringLiteral("LIB_InitAjoutSql()"),
                           QStringLiteral("LIB_AjouterSQL"));
    MoteurBD& moteur = xLIB_Moteur();
    const int nbEssais = moteur.reessaieEcritures() ? kEssaisPervasive : 1;
    // Stays empty when no counter field is named; a duplicate key then ends the tries at once.
    std::optional<int32_t> compteur;
    if (!champCompteur.isEmpty())
        compteur = compteurLu(noRequete, champCompteur);
    // A duplicate key takes the counter's next number and tries again; any other refusal ends
    // the tries.
    const auto reprendre = [&](int16_t refus) {
        if (refus != kCleEnDouble || !compteur)
            return false;
        // The number is read from the record once and then raised here at each duplicate: starting
        // from 41, two duplicates lead to a third try with 43. The field keeps the last number
        // tried, so the caller can read it after the insert.
        ++*compteur;
        // As the run time writes a number: a leading blank when it is positive.
        const QString texte = winapi::Str(*compteur);
        LIB_InitChamp(noRequete, champCompteur, *compteur >= 0 ? u' ' + texte : texte);
        return true;
    };
    const EssaisEcriture essais =
        xLIB_EssayerEcriture(nbEssais, [&] { return moteur.inserer(noRequete, table); }, reprendre);
    const int16_t statut = essais.statut;
    // Takes success and negative statuses only; positive ones are reported below instead.
    if (statut <= 0 && essais.nombre > 1)   // one try is never journaled: no line made for it
        xLIB_JournaliserEssais(statut, essais.nombre, u"  Ajouter : ", table);
    // With `afficherErreur` false, a duplicate key or a busy record is left to the caller, who
    // sees it only in the returned status. Any other positive status is reported regardless.
    if (statut > 0 && (afficherErreur || (statut != kCleEnDouble && statut != kEnregistrementEnUsage))) {
        QString texte = QStringLiteral("Table = ") + table;
        // The key's values help only for a duplicate, so they are added in that case alone.
        if (statut == kCleEnDouble)
            texte += LIB_SautLigne(2) + xLIB_TexteCle(noRequete, table + QStringLiteral("_P"));
        xLIB_ErreurBD(noRequete, statut, texte, QStringLiteral("LIB_AjouterSQL"), false, QString(), AppelBD::Ecriture);
    }
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_AjouterSQL"), noRequete, statut, table);
    return statut;
}

void LIB_FinAjoutSQL(int16_t& noRequete)
{
    // Traced before the close, which sets `noRequete` to -1 and would lose the number.
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_FinAjoutSQL"), noRequete, 0, QString());
    LIB_FermerSQL(noRequete);
}

int16_t LIB_ModifierSQL(int16_t noRequete, const QString& table, bool afficherErreur)
{
    if (donnees().VerifierOuverture)
        verifierOuvertePar(noRequete, kOuvertParOuvrirSQL, QStringLiteral("LIB_OuvrirSql()"),
                           QStringLiteral("LIB_ModifierSQL"));
    if (ctx().ModeDeveloppement && (table.contains(u' ') || table.contains(u'*') || table.contains(u',')))
        LIB_Message(QStringLiteral("LIB_ModifierSQL : 'Syntaxe invalide de NomFichier' = ") + table, -1);
    const int16_t statut = xLIB_Moteur().mettreAJour(noRequete, table);
    // Unlike the insert, negative statuses are reported too, and with `afficherErreur` false no
    // failure is: the returned status is then the only sign.
    if (statut != 0 && afficherErreur)
        xLIB_ErreurBD(noRequete, statut,
                      table + LIB_SautLigne(2) + xLIB_TexteCle(noRequete, table + QStringLiteral("_P")),
                      QStringLiteral("LIB_ModifierSQL"), false, QString(), AppelBD::Ecriture);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_ModifierSQL"), noRequete, statut, table);
    return statut;
}

int16_t LIB_OuvrirSqlEcriture(int16_t& noRequete, const QString& table, const QString& condition,
                              bool afficherErreur)
{
    // The two endings exclude each other: a condition brings no order of its own, so a caller who
    // needs one must write it at the end of `condition`. For table T, an empty condition gives "
    // ORDER BY T_P".
    const QString suite = condition.isEmpty() ? QStringLiteral(" ORDER BY ") + table + QStringLiteral("_P")
                                              : QStringLiteral(" WHERE ") + condition;
    const int16_t statut =
        LIB_OuvrirSQL(noRequete, QStringLiteral("SELECT * FROM ") + table + suite, afficherErreur, SQL_ECRITURE);
    // Marked only once open; LIB_AjouterEnr and LIB_ModifierEnr look for this mark in development
    // mode.
    if (statut == 0)
        xLIB_ModeRequete(noRequete, kOuvertParSqlEcriture);
    return statut;
}

int16_t LIB_AjouterEnr(int16_t noRequete, bool afficherErreur, const QString& champCompteur)
{
    verifierOuvertePar(noRequete, kOuvertParSqlEcriture, QStringLiteral("LIB_OuvrirSqlEcriture()"),
                       QStringLiteral("LIB_AjouterEnr"));
    return sansVerifierOuverture([&] {
        // The table comes from the request's descriptor, so the record goes back to the table it
        // was opened on.
        return LIB_AjouterSQL(noRequete, xLIB_Req(noRequete).NomTable, afficherErreur, champCompteur);
    });
}

int16_t LIB_ModifierEnr(int16_t noRequete, bool afficherErreur)
{
    // Done here, before LIB_ModifierSQL, whose own check expects a request opened by
    // LIB_OuvrirSQL.
    verifierOuvertePar(noRequete, kOuvertParSqlEcriture, QStringLiteral("LIB_OuvrirSqlEcriture()"),
                       QStringLiteral("LIB_ModifierEnr"));
    return sansVerifierOuverture(
        [&] { return LIB_ModifierSQL(noRequete, xLIB_Req(noRequete).NomTable, afficherErreur); });
}

void LIB_InitEnr(int16_t noRequete)
{
    xLIB_InitTamponAjout(noRequete);
    // Clears the status left by an earlier read, even when the request could not be compiled and
    // its record was left as it was.
    xLIB_Req(noRequete).DernierStatut = 0;
}

int16_t LIB_SupprimerENR(const QString& table, const QString& condition, bool afficherErreur)
{
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    // `condition` is part of the statement's text, so values in it must already be written as SQL
    // literals.
    const int16_t statut = LIB_ExecSQL(sql, afficherErreur, true, true);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_SupprimerENR"), REQNULL, statut, sql);
    return statut;
}

int16_t xLIB_SupprimerEnrParametres(const QString& table, const QString& condition, const ParametresSQL& parametres,
                                    bool afficherErreur)
{
    // WHERE is written in every case, so `condition` must not be empty; deleting all rows is left
    // to LIB_SupprimerENR.
    const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + condition;
    const int16_t statut = xLIB_ExecSQLParametres(sql, parametres, afficherErreur, true, true);
    // The trace gets the statement with its "@" names, not the bound values.
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("xLIB_SupprimerEnrParametres"), REQNULL, statut, sql);
    return statut;
}

} // namespace vora
