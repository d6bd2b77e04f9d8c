// Reading a stored model once, and the statements written from what was read.
#include "dictionary/modelelu.h"
#include "database/motsClesSql.h"
#include "dictionary/modele.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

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

bool collationPartagee(const QString& jeton)
{
    return quote(jeton) && jeton.mid(1, jeton.size() - 2).compare(kCollation, Qt::CaseInsensitive) == 0;
}

// The options of an index field that both engines read alike: the server's conversion removes
// MOD and the collating file MINACCEN.ALT and keeps one order, each at most once.
bool optionsPartagees(const QStringList& options)
{
    static const QStringList connues{QStringLiteral("MOD"), QStringLiteral("ASC"), QStringLiteral("DESC")};
    QStringList vues;
    for (const QString& option : options) {
        const QString nom = collationPartagee(option) ? kCollation : option;
        if ((!connues.contains(nom) && nom != kCollation) || vues.contains(nom))
            return false;
        vues << nom;
    }
    return !(vues.contains(QStringLiteral("ASC")) && vues.contains(QStringLiteral("DESC")));
}

// What may follow an index's field list: nothing, or the collating file, MOD before it (the
// shapes the server's conversion removes).
bool suitePartagee(const QStringList& jetons)
{
    if (jetons.size() == 1 && jetons.first().isEmpty())
        return true;
    return collationPartagee(jetons.last())
           && (jetons.size() == 1 || (jetons.size() == 2 && jetons.first() == QStringLiteral("MOD")));
}

// An index statement as normalised; false when it is not one, or has an option above that the
// engines would not build alike. UNIQUE and SEG are no field options: the embedded engine's index
// clause would read them as another index.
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
        if (jetons.first().isEmpty() || !nomSimple(jetons.first()) || !optionsPartagees(jetons.mid(1)))
            return false;
        i.Segments << jetons.join(u' ');
    }
    return suitePartagee(decouper(i.Suite, u' '));
}

// A type with its size and decimals (-1 for none) that both engines build: the
// embedded engine's sizes that the server's conversion of the types turns into one of its own
// (INTEGER(8), FLOAT(8), a bare LOGICAL or LVAR reach the server as written and fail there).
bool typePartage(const QString& type, int taille, int decimales)
{
    constexpr int kLongueurMax = 25000;   // the embedded engine's longest record
    const bool nu = taille < 0 && decimales < 0;
    if (type == QStringLiteral("DECIMAL"))
        return nu || (taille >= 1 && taille <= 10 && decimales <= 2 * taille - 1);
    if (decimales >= 0)
        return false;
    if (type == QStringLiteral("CHARACTER") || type == QStringLiteral("CHAR"))
        return nu || (taille >= 1 && taille <= kLongueurMax);
    if (type == QStringLiteral("INTEGER"))
        return nu || taille == 1 || taille == 2 || taille == 4;
    if (type == QStringLiteral("DATE") || type == QStringLiteral("TIME"))
        return nu || taille == 4;
    if (type == QStringLiteral("INT") || type == QStringLiteral("FLOAT"))
        return nu;
    if (type == QStringLiteral("LOGICAL"))
        return taille == 1;
    if (type == QStringLiteral("LVAR"))
        return taille >= 3 && taille <= kLongueurMax;
    return false;
}

// A column as normalised, written as both engines' readings of the types want it: the size
// against its type, no blank in its bracket ("DECIMAL (6, 2)" becomes "DECIMAL(6,2)"); false for
// anything else than a name, a type and size both engines build (typePartage) and NULL or NOT NULL.
bool lireColonne(const QString& colonne, QString& nom, QString& ecrite)
{
    static const QRegularExpression forme(QStringLiteral(
        "^([A-Z0-9_$]+) ([A-Z]+) ?(?:\\( ?([0-9]{1,6}) ?(?:, ?([0-9]{1,6}) ?)?\\))?((?: NOT NULL| NULL)*)$"));
    const QRegularExpressionMatch c = forme.match(colonne);
    if (!c.hasMatch()
        || !typePartage(c.captured(2), c.captured(3).isEmpty() ? -1 : c.captured(3).toInt(),
                        c.captured(4).isEmpty() ? -1 : c.captured(4).toInt()))
        return false;
    nom = c.captured(1);
    ecrite = nom + u' ' + c.captured(2);
    if (!c.captured(3).isEmpty())
        ecrite += u'(' + c.captured(3) + (!c.captured(4).isEmpty() ? u',' + c.captured(4) : QString()) + u')';
    ecrite += c.captured(5);
    return true;
}

// The first `c` outside quoted texts, or -1.
qsizetype horsChaines(const QString& texte, QChar c)
{
    bool chaine = false;
    for (qsizetype n = 0; n < texte.size(); ++n) {
        if (texte[n] == u'\'')
            chaine = !chaine;
        else if (!chaine && texte[n] == c)
            return n;
    }
    return -1;
}

// The column list of a table's body, from its first bracket to the one that closes it, which
// ends the body: each column written as lireColonne writes it, the blanks around it kept; the
// columns' names in `noms`. False when a column cannot be read (then in `enFaute`, as read) or
// anything follows the list.
bool lireColonnes(QString& corps, QStringList& noms, QString& enFaute)
{
    const qsizetype ouvrante = horsChaines(corps, u'(');
    if (ouvrante < 0)
        return false;
    QList<std::pair<qsizetype, qsizetype>> items;   // each column's start and end
    qsizetype debut = ouvrante + 1;
    qsizetype fermante = -1;
    int profondeur = 0;
    bool chaine = false;
    for (qsizetype n = ouvrante; n < corps.size() && fermante < 0; ++n) {
        const QChar c = corps[n];
        if (c == u'\'')
            chaine = !chaine;
        if (chaine)
            continue;
        if (c == u'(') {
            ++profondeur;
        } else if ((c == u')' && --profondeur == 0) || (c == u',' && profondeur == 1)) {
            items.append({debut, n});
            debut = n + 1;
            if (c == u')')
                fermante = n;
        }
    }
    if (fermante < 0 || !corps.mid(fermante + 1).trimmed().isEmpty())
        return false;
    // From the last column back, so that the positions of those before stay right.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        const QString texte = corps.mid(item->first, item->second - item->first);
        const QString colonne = texte.trimmed();
        QString nom, ecrite;
        if (!lireColonne(colonne, nom, ecrite)) {
            enFaute = colonne;
            return false;
        }
        corps.replace(item->first + texte.indexOf(colonne), colonne.size(), ecrite);
        noms.prepend(nom);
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

// A data file between apostrophes named alone: the table's file is in the database's folder,
// never in another one.
bool fichierDuDossier(const QString& jeton)
{
    return quote(jeton) && !jeton.contains(u'/') && !jeton.contains(u'\\');
}

// What comes between a table's name and its column list: its data file (USING '<file>') and its
// page size (PAGESIZE <n>), each at most once in any order, the words both engines take there.
bool entetePartagee(const QString& entete)
{
    const QStringList jetons = decouper(entete.trimmed(), u' ');
    if (jetons.size() == 1 && jetons.first().isEmpty())
        return true;
    static const QRegularExpression nombre(QStringLiteral("^[0-9]{1,6}$"));
    QStringList vus;
    for (qsizetype n = 0; n < jetons.size(); n += 2) {
        const QString& mot = jetons[n];
        if (n + 1 >= jetons.size() || vus.contains(mot))
            return false;
        const QString& valeur = jetons[n + 1];
        if (!(mot == QStringLiteral("USING") && fichierDuDossier(valeur))
            && !(mot == QStringLiteral("PAGESIZE") && nombre.match(valeur).hasMatch()))
            return false;
        vus << mot;
    }
    return true;
}

// "CREATE TABLE <name><body>"; false when it is not one, with the column at fault in `enFaute`
// when it is one.
bool lireTable(const QString& instruction, ModeleLu& m, QString& enFaute)
{
    static const QRegularExpression forme(QStringLiteral("^CREATE TABLE ([A-Z0-9_$]+)((?: |\\().*)$"));
    const QRegularExpressionMatch t = forme.match(instruction);
    if (!t.hasMatch())
        return false;
    m.Table = t.captured(1);
    m.Corps = t.captured(2);
    if (!entetePartagee(m.Corps.left(horsChaines(m.Corps, u'('))) || !lireColonnes(m.Corps, m.Colonnes, enFaute))
        return false;
    // The data file is a file name: as case-blind as the table's.
    remplacerFichier(m.Corps, [](const QString& fichier) { return fichier.toUpper(); });
    return true;
}

// The text on one line as the reading sees it (white space and capitals, above).
QString normaliser(const QString& texte)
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

} // namespace

int16_t xLireTexteModele(const QString& texte, const QString& table, ModeleLu& m, QString& enFaute)
{
    m = ModeleLu();
    const QString cible = table.toUpper();
    const QString normalise = normaliser(texte);
    if (normalise.isEmpty())
        return kStatutNonDefini;
    const QStringList items = decouper(normalise, u';', true);
    const auto refuser = [&](const QString& instruction) {
        enFaute = instruction.isEmpty() ? QStringLiteral("instruction vide") : instruction;
        m = ModeleLu();
        return kStatutIndexModele;
    };
    QString colonne;
    if (!lireTable(items.first(), m, colonne) || m.Table != cible)
        return refuser(colonne.isEmpty() || m.Table != cible ? items.first() : colonne);
    for (const QString& instruction : items.mid(1)) {
        IndexModele i;
        // Index names are the server's relations too: none twice, none the table's.
        const auto memeNom = [&](const IndexModele& autre) { return autre.Nom == i.Nom; };
        if (!lireIndex(instruction, i) || i.Table != cible || i.Nom == cible
            || std::any_of(m.Index.cbegin(), m.Index.cend(), memeNom))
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
