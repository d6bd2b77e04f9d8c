// Status, elapsed-time and journal texts of the upkeep form.
#include "dictionary/textesgestionbd.h"
#include "dictionary/nomscatalogue.h"

#include "core/masques.h"
#include "core/reglages.h"
#include "database/statuts.h"

#include <cmath>
#include <map>

namespace vora {

namespace {

// Turns the outcome of work on a table into text: a status into a sentence, two clock readings
// into an elapsed time, and the pieces of one result into a journal line. The functions keep no
// changing state and do not call one another; the caller passes the texts of the first two on to
// the third.
constexpr int32_t kSecondesJour = 86400;

// Padded with blanks and cut to `longueur`.
QString colonne(const QString& texte, int longueur)
{
    // The last argument cuts longer texts: "CLIENTS TAB FLX" just fills 15 characters, and a
    // longer name loses the end of its suffixes.
    return texte.leftJustified(longueur, u' ', true);
}

} // namespace

QString xDescriptionStatut(int16_t statut, const QString& detail)
{
    static const std::map<int16_t, QString> textes = {
        {0, QStringLiteral("Succès")},
        {-2, QStringLiteral("Erreur, aucun index pour la clé primaire")},
        {-3, QStringLiteral("Erreur, renommer la table temporaire en table")},
        {-4, QStringLiteral("Erreur, Table non défini dans la MRD")},
        {-5, QStringLiteral("Erreur, requête de transfert")},
        {-6, QStringLiteral("Erreur, fichier physique non-trouvé")},
        {-7, QStringLiteral("Erreur de transfert de données (Table -> Table tempo)")},
        {-8, QStringLiteral("Erreur de création de la table temporaire")},
        {-9, QStringLiteral("Erreur de création d'un index de la table")},
        {-10, QStringLiteral("Erreur, perte d'enregistrement")},
        {-11, QStringLiteral("Erreur, procedure de call back")},
        {-12, QStringLiteral("Erreur, incohérence VORFLX01 et cette table flexible")},
        {-13, QStringLiteral("Erreur, champ d'un type non-supporté")},
        {-14, QStringLiteral("Erreur, cette table est défini dans le MRD")},
        {-15, QStringLiteral("Erreur, nom de table invalide")},
        {-16, QStringLiteral("Erreur, index du modèle incohérent")},
        {-17, QStringLiteral("Erreur, une autre reconstruction est en cours")},
        {-18, QStringLiteral("Erreur, table partitionnée ou partition d'une table, non reconstruite")},
    };
    const auto t = textes.find(statut);
    // A status missing from the map, such as -1, takes this branch and starts with "Statut = -1 ".
    QString texte = t != textes.end()
                        ? t->second
                        : QStringLiteral("Statut = ") + QString::number(statut) + u' ' + LIB_TexteStatut(statut);
    if (!detail.isEmpty())
        texte += QStringLiteral(" ( ") + detail + QStringLiteral(" )");
    return texte;
}

QString xDelaiEcoule(float debut, float maintenant)
{
    // Each reading is rounded before the subtraction: 10.4 and 12.6 become 10 and 13, which gives
    // 3 seconds.
    const auto m = static_cast<int32_t>(std::lround(maintenant));
    const auto s = static_cast<int32_t>(std::lround(debut));
    int32_t e = 0;
    // A reading below the start means that midnight has passed: from 86390 to 5 gives 5 + 10 = 15
    // seconds. A start beyond 86400 counts as one whole day.
    if (m >= s)
        e = m - s;
    else
        e = s <= kSecondesJour ? m + (kSecondesJour - s) : kSecondesJour;
    if (e == 0)
        e = 1;
    const int32_t heures = e / 3600;
    const int32_t minutes = (e - heures * 3600) / 60;
    const int32_t secondes = e - heures * 3600 - minutes * 60;
    const auto nombre = [](int32_t n) { return Remplir(n, QStringLiteral(" "), 3); };
    QString texte = nombre(heures) + u'h' + nombre(minutes) + u'm' + nombre(secondes) + u's';
    // The blank in the pattern keeps " 10h" intact, since its 0 follows a 1. Three characters
    // replace three, so the width stays the same: 3605 seconds read "  1h      5s".
    texte.replace(QStringLiteral(" 0h"), QStringLiteral("   "));
    texte.replace(QStringLiteral(" 0m"), QStringLiteral("   "));
    return texte;
}

QString xLigneJournal(const QString& texte, const QString& table, const QString& operation, const QString& resultat,
                      const QString& delai, const QString& definitionTable, bool validation)
{
    if (table.isEmpty())
        return texte;
    QString nom = table;
    const QString definition = definitionTable + u' ';
    if (definition.contains(table + u'.') && definition.contains(QStringLiteral(".TAB")))
        nom += QStringLiteral(" TAB");
    if (listeNommeTable(xLIB_Reglage(QStringLiteral("ListeTablesFlexibles")), nom))
        nom += QStringLiteral(" FLX");
    // In validation the result starts at character 17; in the longer layout below it starts at
    // character 43, after the operation and the delay.
    if (validation)
        return colonne(nom, 15) + u' ' + resultat;
    return colonne(nom, 15) + u' ' + colonne(operation, 15) + u' ' + colonne(delai, 9) + u' ' + resultat;
}

} // namespace vora
