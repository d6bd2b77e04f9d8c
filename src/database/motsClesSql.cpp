// Keywords of a statement outside its texts, names and sub-queries; where an "@" name ends.
#include "database/motsClesSql.h"

#include "sqltext/scanner.h"

namespace vora {

QString xBlancsSimples(const QString& instruction)
{
    QString t;
    t.reserve(instruction.size());
    bool blanc = false;
    sqltext::forEachPiece(instruction, [&](const sqltext::Piece& p) {
        // A comment is white space; one never closed stays as written, for the engine to refuse.
        if (p.kind == sqltext::Kind::Comment && p.closed) {
            blanc = true;
            return true;
        }
        for (qsizetype i = p.begin; i < p.end; ++i) {
            const QChar c = instruction[i];
            if (p.kind == sqltext::Kind::Code && c.isSpace()) {
                blanc = true;
                continue;
            }
            if (blanc && !t.isEmpty())
                t += u' ';
            blanc = false;
            t += c;
        }
        return true;
    });
    return t;
}

bool xCaractereDeParametre(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
}

qsizetype xFinParametre(const QString& texte, qsizetype arobase)
{
    qsizetype fin = arobase + 1;
    while (fin < texte.size() && xCaractereDeParametre(texte[fin]))
        ++fin;
    return fin;
}

bool xMemeParametre(QStringView nom, QStringView parametre)
{
    const QStringView sans = nom.trimmed();
    return parametre.size() == sans.size() + 1 && parametre.startsWith(u'@')
           && parametre.mid(1).compare(sans, Qt::CaseInsensitive) == 0;
}

namespace {

// A character that continues a word or a name: a keyword touching one is part of a longer word
// (a parameter, "T.WHERE").
bool xCaractereDeNom(QChar c)
{
    return xCaractereDeParametre(c) || c == u'@' || c == u'.';
}

// Where the words of `mots` stand at `i` (case ignored, white space between them), up to the
// end of the last; -1 when they do not.
qsizetype xFinDesMots(const QString& texte, qsizetype i, const QStringList& mots)
{
    for (qsizetype m = 0; m < mots.size(); ++m) {
        if (m > 0) {
            const qsizetype blancs = i;
            while (i < texte.size() && texte[i].isSpace())
                ++i;
            if (i == blancs)
                return -1;
        }
        if (QStringView(texte).mid(i, mots[m].size()).compare(mots[m], Qt::CaseInsensitive) != 0)
            return -1;
        i += mots[m].size();
    }
    return i < texte.size() && xCaractereDeNom(texte[i]) ? -1 : i;
}

} // namespace

PositionMotCle xChercherMotCle(const QString& requete, const QString& motCle, qsizetype depuis)
{
    const QStringList mots = motCle.split(u' ', Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return {};
    int profondeur = 0;
    PositionMotCle trouve;
    sqltext::forEachCode(requete, [&](qsizetype i) {
        const QChar c = requete[i];
        if (c == u'(') {
            ++profondeur;
        } else if (c == u')') {
            profondeur = std::max(0, profondeur - 1);
        } else if (profondeur == 0 && i >= depuis && (i == 0 || !xCaractereDeNom(requete[i - 1]))) {
            const qsizetype fin = xFinDesMots(requete, i, mots);
            if (fin >= 0) {
                trouve = {i, fin - i};
                return false;
            }
        }
        return true;
    });
    return trouve;
}

QList<PositionMotCle> xMotsArobase(const QString& instruction)
{
    QList<PositionMotCle> mots;
    qsizetype suite = 0;   // a word's characters are not looked at again
    sqltext::forEachCode(instruction, [&](qsizetype i) {
        if (i < suite || instruction[i] != u'@')
            return true;
        const qsizetype debut = i;
        if (i + 1 < instruction.size() && instruction[i + 1] == u'@')
            ++i;
        suite = xFinParametre(instruction, i);
        mots.append({debut, suite - debut});
        return true;
    });
    return mots;
}

QStringList xParametresNommes(const QString& instruction)
{
    QStringList noms;
    for (const PositionMotCle& p : xMotsArobase(instruction)) {
        // One "@" and a name: neither a server variable (@@version) nor an "@" alone.
        const QString mot = instruction.mid(p.debut, p.longueur);
        if (mot.size() > 1 && mot[1] != u'@')
            noms << mot;
    }
    return noms;
}

QString xAjouterConditionsWhere(const QString& texte, const QStringList& pieces)
{
    if (pieces.isEmpty())
        return texte;
    const QString requete = sqltext::withoutComments(texte);
    const PositionMotCle orderBy = xChercherMotCle(requete, QStringLiteral("ORDER BY"));
    QString tete = orderBy.trouve() ? requete.left(orderBy.debut) : requete;
    const QString queue = orderBy.trouve() ? requete.mid(orderBy.debut) : QString();
    QString joint = QStringLiteral(" WHERE ");
    const PositionMotCle where = xChercherMotCle(tete, QStringLiteral("WHERE"));
    if (where.trouve()) {
        joint = QStringLiteral(" AND ");
        // "A OR B AND bound" would keep every row of A: the clause is closed first.
        const QString clause = tete.mid(where.fin());
        if (xChercherMotCle(clause, QStringLiteral("OR")).trouve())
            tete = tete.left(where.fin()) + QStringLiteral(" (") + clause.trimmed() + QStringLiteral(") ");
    }
    return tete + joint + sqltext::withoutComments(pieces.join(QStringLiteral(" AND "))) + queue;
}

QString xAjouterConditionAppelant(const QString& requete, const QString& condition)
{
    const QString terme = sqltext::withoutComments(condition).trimmed();
    if (terme.isEmpty())
        return requete;
    return xAjouterConditionsWhere(requete, {QStringLiteral(" ( ") + terme + QStringLiteral(" ) ")});
}

QString xAjouterALaFin(const QString& requete, const QString& suite)
{
    return sqltext::withoutComments(requete).trimmed() + suite;
}

bool xInstructionCommencePar(const QString& instruction, const QStringList& mots)
{
    // What the scanner reads as white space goes first: a keyword then stands at a statement's
    // head when nothing but a ";" or the start of the text comes before it.
    const QString t = xBlancsSimples(instruction);
    for (const QString& mot : mots) {
        for (PositionMotCle p = xChercherMotCle(t, mot); p.trouve(); p = xChercherMotCle(t, mot, p.fin())) {
            const QString avant = t.left(p.debut).trimmed();
            if (avant.isEmpty() || avant.endsWith(u';'))
                return true;
        }
    }
    return false;
}

} // namespace vora
