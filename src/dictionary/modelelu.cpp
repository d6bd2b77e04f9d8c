// Reading a stored model once, and the statements written from what was read.
#include "dictionary/modelelu.h"
#include "database/motsClesSql.h"
#include "dictionary/modele.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vora {

namespace {

const QString kCollation = QStringLiteral("MINACCEN.ALT");

bool nomSimple(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^[A-Z0-9_$]+$"));
    return forme.match(nom).hasMatch();
}

// The text cut at the separator outside quoted texts, items trimmed. With `derniereFin`, a
// separator that ends the text ends the last item (a model may end its last statement or not).
QStringList decouper(const QString& texte, QChar separateur, bool derniereFin = false)
{
    QStringList items;
    QString item;
    bool chaine = false;
    for (const QChar c : texte) {
        if (c == u'\'')
            chaine = !chaine;
        if (c == separateur && !chaine) {
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    if (!derniereFin || !item.trimmed().isEmpty() || items.isEmpty())
        items << item.trimmed();
    return items;
}

bool quote(const QString& jeton)
{
    return jeton.size() >= 2 && jeton.startsWith(u'\'') && jeton.endsWith(u'\'');
}

// A collating file spelled as the engines know it: MINACCEN.ALT in capitals, or `collation`.
QString collation(const QString& jeton, const QString& chemin)
{
    if (!quote(jeton) || jeton.mid(1, jeton.size() - 2).compare(kCollation, Qt::CaseInsensitive) != 0)
        return jeton;
    return u'\'' + (chemin.isEmpty() ? kCollation : chemin) + u'\'';
}

QString avecCollation(const QString& texte, const QString& chemin)
{
    QStringList jetons = decouper(texte, u' ');
    for (QString& j : jetons)
        j = collation(j, chemin);
    return jetons.join(u' ');
}

// An index statement as normalised; false when it is not one. A field's option may be any word
// or quoted text but UNIQUE and SEG, which the embedded engine's index clause reads as another
// index.
bool lireIndex(const QString& instruction, IndexModele& i)
{
    static const QRegularExpression forme(
        QStringLiteral("^CREATE (UNIQUE )?INDEX (\\S+) ON ([^ (]+) ?\\(([^()]*)\\) ?([^()]*)$"));
    const QRegularExpressionMatch m = forme.match(instruction);
    if (!m.hasMatch() || !nomSimple(m.captured(2)) || !nomSimple(m.captured(3)))
        return false;
    i = IndexModele{m.captured(2), m.captured(3), {}, !m.captured(1).isEmpty(), m.captured(5).trimmed()};
    for (const QString& segment : decouper(m.captured(4), u',')) {
        const QStringList jetons = decouper(segment, u' ');
        if (jetons.first().isEmpty() || !nomSimple(jetons.first()))
            return false;
        for (const QString& option : jetons.mid(1)) {
            if (!quote(option) && (!nomSimple(option) || option == QStringLiteral("UNIQUE") || option == QStringLiteral("SEG")))
                return false;
        }
        i.Segments << jetons.join(u' ');
    }
    for (const QString& option : decouper(i.Suite, u' ')) {
        if (!option.isEmpty() && !quote(option) && !nomSimple(option))
            return false;
    }
    return true;
}

// The data file of a table's body (USING '<file>') replaced by what `nouveau` makes of it.
template <typename Fonction>
void remplacerFichier(QString& corps, Fonction nouveau)
{
    static const QRegularExpression using_(QStringLiteral(" USING '([^']*)'"));
    if (const QRegularExpressionMatch u = using_.match(corps); u.hasMatch())
        corps.replace(u.capturedStart(1), u.capturedLength(1), nouveau(u.captured(1)));
}

// "CREATE TABLE <name><body>"; false when it is not one.
bool lireTable(const QString& instruction, ModeleLu& m)
{
    static const QRegularExpression forme(QStringLiteral("^CREATE TABLE ([A-Z0-9_$]+)((?: |\\().*)$"));
    const QRegularExpressionMatch t = forme.match(instruction);
    if (!t.hasMatch())
        return false;
    m.Table = t.captured(1);
    m.Corps = t.captured(2);
    // The data file is a file name: as case-blind as the table's.
    remplacerFichier(m.Corps, [](const QString& fichier) { return fichier.toUpper(); });
    return true;
}

} // namespace

QString xNormaliserModele(const QString& texte)
{
    QString t = xBlancsSimples(texte);
    bool chaine = false;
    for (QChar& c : t) {
        if (c == u'\'')
            chaine = !chaine;
        else if (!chaine)
            c = c.toUpper();
    }
    return t;
}

int16_t xLireTexteModele(const QString& texte, const QString& table, ModeleLu& m, QString& enFaute)
{
    m = ModeleLu();
    const QString cible = table.toUpper();
    const QString normalise = xNormaliserModele(texte);
    if (normalise.isEmpty())
        return kStatutNonDefini;
    const QStringList items = decouper(normalise, u';', true);
    const auto refuser = [&](const QString& instruction) {
        enFaute = instruction.isEmpty() ? QStringLiteral("instruction vide") : instruction;
        m = ModeleLu();
        return kStatutIndexModele;
    };
    if (!lireTable(items.first(), m) || m.Table != cible)
        return refuser(items.first());
    for (const QString& instruction : items.mid(1)) {
        IndexModele i;
        if (!lireIndex(instruction, i) || i.Table != cible)
            return refuser(instruction);
        m.Index << i;
    }
    const QString cle = cible + QStringLiteral("_P");
    if (m.Index.isEmpty() || m.Index.first().Nom != cle) {
        enFaute = cle;
        m = ModeleLu();
        return kStatutPasDIndexPrimaire;
    }
    return 0;
}

QString xFichierPour(const QString& fichier, const QString& table, const QString& cible)
{
    if (fichier.contains(table, Qt::CaseInsensitive))
        return QString(fichier).replace(table, cible, Qt::CaseInsensitive);
    const QString extension = QFileInfo(fichier).suffix();
    return extension.isEmpty() ? cible : cible + u'.' + extension;
}

QString xInstructionTable(const ModeleLu& m, const QString& cible)
{
    QString corps = m.Corps;
    if (cible != m.Table)
        remplacerFichier(corps, [&](const QString& fichier) { return xFichierPour(fichier, m.Table, cible); });
    return QStringLiteral("CREATE TABLE ") + cible + corps;
}

void xNommerFichierDonnees(ModeleLu& m, const QString& fichier)
{
    remplacerFichier(m.Corps, [&](const QString&) { return fichier; });
}

QString xInstructionIndex(const IndexModele& i, const QString& cible, const QString& chemin)
{
    QString nom = i.Nom;
    if (cible != i.Table && nom.startsWith(i.Table))
        nom = cible + nom.mid(i.Table.size());
    QStringList segments;
    for (const QString& segment : i.Segments)
        segments << avecCollation(segment, chemin);
    QString instruction = QStringLiteral("CREATE ") + (i.Unique ? QStringLiteral("UNIQUE ") : QString())
                          + QStringLiteral("INDEX ") + nom + QStringLiteral(" ON ") + cible + QStringLiteral(" (")
                          + segments.join(QStringLiteral(", ")) + u')';
    if (!i.Suite.isEmpty())
        instruction += u' ' + avecCollation(i.Suite, chemin);
    return instruction;
}

QString xClauseIndex(const ModeleLu& m)
{
    QStringList listes;
    for (const IndexModele& i : m.Index) {
        QStringList segments;
        for (qsizetype n = 0; n < i.Segments.size(); ++n) {
            segments << avecCollation(i.Segments[n], QString()) + (i.Unique ? QStringLiteral(" UNIQUE") : QString())
                            + (n + 1 < i.Segments.size() ? QStringLiteral(" SEG") : QString());
        }
        listes << segments.join(QStringLiteral(", "));
    }
    return listes.join(u',');
}

} // namespace vora
