// The query grid's search condition with bound values, and the saved-search text.
#include "grids/rechercheRequete.h"

#include "core/catalogue.h"
#include "database/analyse.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "grids/listes.h"

namespace vora {

namespace {

// Applied only when a saved text is read back; AnalyseRequete takes as many lines as it is given.
constexpr qsizetype kNbLignesMax = 10;

bool xLigneUtilisee(const QString& valeur)
{
    const QString v = valeur.trimmed();
    return !v.isEmpty() && v != u"00/00/0000";
}

} // namespace

OperateurRecherche xOperateur(int16_t code, bool decroissant)
{
    // In a descending sort the rows that follow a value are the smaller ones, so "from" (code 1)
    // must give " <= " and "up to" (code 4) " >= ".
    if (decroissant && (code == kRestAPartirDe || code == kRestJusqua))
        code = code == kRestAPartirDe ? kRestJusqua : kRestAPartirDe;
    switch (code) {
    case kRestEgal: return {QStringLiteral(" = "), QStringLiteral(" = ")};
    case kRestAPartirDe: return {QStringLiteral(" >= "), QStringLiteral(" >= ")};
    // AnalyseRequete uses this SQL text only to see that the code has an operator; the condition
    // itself comes from the engine's conditionDebutePar.
    case kRestDebutePar: return {QStringLiteral(" BEGINS WITH "), u' ' + EntLib(76) + u' '};
    case kRestJusqua: return {QStringLiteral(" <= "), QStringLiteral(" <= ")};
    default: return {};
    }
}

QString xValeurLiee(const QString& valeurSQL)
{
    return QString(valeurSQL).replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString AnalyseRequete(int16_t noReq, const QString& requete, const LignesRecherche& lignes, QString& msgGrid,
                       ParametresSQL& parametres)
{
    // Cleared before the early returns, so an unfiltered request never keeps the parameters of an
    // earlier search.
    parametres.clear();
    const qsizetype n = std::min(lignes.noms.size(), lignes.restrictions.size());
    if (n == 0 || lignes.restrictions[0] == kRestAucune)
        return requete;
    qsizetype derniere = 0;
    for (qsizetype i = n - 1; i >= 1; --i) {
        if (xLigneUtilisee(lignes.valeurs.value(i))) {
            derniere = i;
            break;
        }
    }
    const bool decroissant = LIB_InfoReq(noReq, QStringLiteral("BRSDECROISSANT")).toBool();
    const MoteurBD& moteur = xLIB_Moteur();
    QString condition;
    QString description;
    for (qsizetype i = 0; i <= derniere; ++i) {
        const int16_t code = lignes.restrictions[i];
        const OperateurRecherche op = xOperateur(code, decroissant);
        // A skipped line leaves a gap in the numbering, since the parameter name uses the line
        // index: RECH0 may be followed by RECH2.
        if (op.sql.isEmpty())
            continue;
        const QString nom = lignes.noms[i];
        const QString parametre = QStringLiteral("RECH") + QString::number(i);
        QString valeur = xValeurLiee(lignes.valeurs.value(i));
        // Tests the text built so far, not the index, because earlier lines may have been skipped.
        // Each part ends with a space, so AND can follow directly.
        if (!condition.isEmpty()) {
            condition += QStringLiteral("AND ");
            description += EntLib(32) + u' ';
        }
        if (code == kRestDebutePar)
            condition += moteur.conditionDebutePar(nom, parametre, valeur) + u' ';
        else
            condition += nom + op.sql + u'@' + parametre + u' ';
        // Shows the value as the line holds it, apostrophes still doubled; only the bound copy has
        // them undone.
        description += LIB_InfoReq(noReq, QStringLiteral("DESCRIPTION"), nom).toString() + op.description + u'\''
                       + lignes.valeurs.value(i) + QStringLiteral("' ");
        parametres.append({parametre, valeur});
    }
    if (condition.isEmpty())
        return requete;
    msgGrid = description;
    return xLIB_AjouterUneConditionDansLaClauseWhere(requete, condition);
}

int16_t xLierSubstitutionEtRecherche(int16_t noReq, int16_t substNb, const QString& substVarListe,
                                     const QString& substValeur, const ParametresSQL& parametres)
{
    const auto nb = static_cast<int16_t>(std::max<int16_t>(substNb, 0) + parametres.size());
    if (nb == 0)
        return 0;
    // With no substitution the caller's lists are ignored, so that the names, the values and the
    // count nb stay in step. Otherwise both must already end with NUL, because the parameters are
    // appended straight after them.
    QString noms = substNb > 0 ? substVarListe : QString();
    QString valeurs = substNb > 0 ? substValeur : QString();
    for (const auto& [nom, valeur] : parametres) {
        noms += nom + QChar(u'\0');
        valeurs += valeur + QChar(u'\0');
    }
    return LIB_SubstSQL(noReq, nb, noms, valeurs);
}

QString xTexteRecherche(const QString& listeChamps, const LignesRecherche& lignes)
{
    QString texte = listeChamps;
    // Fields "A,B" with lines x, code 0 and y, code 4 give "A,B~x~0~y~4". The codes set the number
    // of lines; a missing value is written empty.
    for (qsizetype i = 0; i < lignes.restrictions.size(); ++i)
        texte += u'~' + lignes.valeurs.value(i) + u'~' + QString::number(lignes.restrictions[i]);
    return texte;
}

std::optional<LignesRecherche> xLireTexteRecherche(const QString& texte, const QString& listeChamps)
{
    const QStringList items = xExtraireListe(texte, u'~');
    if (items.isEmpty() || items[0] != listeChamps)
        return std::nullopt;
    const QStringList noms = xExtraireListe(listeChamps, u',');
    const qsizetype nbLignes = (items.size() - 1) / 2;
    // Item 0 is the field list and the rest must pair up: 5 items make 2 lines. Fewer lines than
    // fields are accepted, and names are then taken in list order.
    if ((items.size() - 1) % 2 != 0 || nbLignes < 1 || nbLignes > noms.size() || nbLignes > kNbLignesMax)
        return std::nullopt;
    LignesRecherche l;
    for (qsizetype i = 0; i < nbLignes; ++i) {
        const QString& code = items[1 + 2 * i + 1];
        // One bad code refuses the whole text, so a search is never restored with some of its
        // lines missing.
        if (code.size() != 1 || code[0] < u'0' || code[0] > u'4')
            return std::nullopt;
        l.noms << noms[i];
        l.valeurs << items[1 + 2 * i];
        l.restrictions << static_cast<int16_t>(code[0].digitValue());
    }
    return l;
}

} // namespace vora
