// Reading the rules and the sources' includes, and checking one against the other.
#include "inclusions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace archi {

// Checks the include lines of a source tree against layer rules written as text. Regles::lire
// stores, for each layer, the layers directly under it, plus the exceptions granted to single
// files; inclusionsDe lists the quoted includes, and verifier compares the two. Errors in the
// rules are collected in erreurs_ and reading goes on. verifier does not look at them, so a caller
// has to examine both them and the verdict.
Regles Regles::lire(const QString& texte)
{
    Regles r;
    // "layer core: runtime winapi" gives the key "core" with two names. The list may be empty,
    // which suits a bottom layer.
    static const QRegularExpression couche(QStringLiteral(R"(^layer\s+(\w+)\s*:\s*(.*)$)"));
    // The text after the colon is required: without a reason the line does not match and is
    // reported as unreadable.
    static const QRegularExpression exception(QStringLiteral(R"(^except\s+(\S+)\s*->\s*(\w+)\s*:\s*(\S.*)$)"));
    const QStringList lignes = texte.split(u'\n');
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString ligne = lignes[i].trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        if (const QRegularExpressionMatch m = couche.match(ligne); m.hasMatch())
            r.dessous_[m.captured(1)] = m.captured(2).split(u' ', Qt::SkipEmptyParts);
        else if (const QRegularExpressionMatch e = exception.match(ligne); e.hasMatch())
            r.exceptions_[{e.captured(1), e.captured(2)}] = e.captured(3);
        else
            r.erreurs_ << QStringLiteral("line %1 unreadable: %2").arg(i + 1).arg(ligne);
    }
    // Done once all lines are read, because a layer may name another that is declared further
    // down.
    for (auto it = r.dessous_.cbegin(); it != r.dessous_.cend(); ++it) {
        for (const QString& d : it.value()) {
            if (!r.dessous_.contains(d))
                r.erreurs_ << QStringLiteral("%1 sits over %2, which is no layer").arg(it.key(), d);
        }
    }
    for (const auto& [fichier, dossier] : r.exceptions_.keys()) {
        if (!r.dessous_.contains(dossier))
            r.erreurs_ << QStringLiteral("%1 may reach %2, which is no layer").arg(fichier, dossier);
    }
    return r;
}

// Follows the direct links to their end: if a sits over b and b over c, the result for a is a, b
// and c. The folder itself is always included, and `vus` makes the walk end even when layers form
// a circle.
QSet<QString> Regles::permis(const QString& dossier) const
{
    QSet<QString> vus;
    QStringList aVoir{dossier};
    while (!aVoir.isEmpty()) {
        const QString d = aVoir.takeLast();
        if (vus.contains(d))
            continue;
        vus.insert(d);
        aVoir += dessous_.value(d);
    }
    return vus;
}

QList<Inclusion> inclusionsDe(const QString& racineSrc)
{
    // Only includes in quotes match; those in angle brackets are left out. The anchor at the line
    // start also leaves out a line that begins with //.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QDir racine(racineSrc);
    QList<Inclusion> resultat;
    QDirIterator it(racineSrc, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString fichier = racine.relativeFilePath(chemin);
        int numero = 0;
        while (!f.atEnd()) {
            ++numero;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch())
                resultat.append({fichier, numero, m.captured(1)});
        }
    }
    return resultat;
}

namespace {

// The folder of a path under src/: its first part, src/platform/* being one folder.
QString dossierDuFichier(const QString& fichier)
{
    // "core/menu.cpp" gives "core". A file directly under the root gives its own name, such as
    // "main.cpp", which a layer rule cannot declare because \w+ accepts no dot, so verifier
    // reports its includes.
    return fichier.section(u'/', 0, 0);
}

} // namespace

Verdict verifier(const Regles& regles, const QList<Inclusion>& inclusions, const QStringList& plateforme)
{
    Verdict v;
    QSet<QPair<QString, QString>> servies;
    for (const Inclusion& i : inclusions) {
        const QString source = dossierDuFichier(i.fichier);
        const QString ou = QStringLiteral("%1:%2 includes %3").arg(i.fichier).arg(i.ligne).arg(i.cible);
        if (!regles.couches().contains(source)) {
            v.fautes << ou + QStringLiteral(" (%1 is no layer)").arg(source);
            continue;
        }
        if (!i.cible.contains(u'/'))
            continue; // a file of its own folder
        const QString premier = i.cible.section(u'/', 0, 0);
        // Folders listed in `plateforme` are included by their own name but judged as the single
        // layer "platform"; the message below still uses the name as written.
        const QString cible = plateforme.contains(premier) ? QStringLiteral("platform") : premier;
        if (!regles.couches().contains(cible)) {
            v.fautes << ou + QStringLiteral(" (%1 is no folder of src/)").arg(premier);
            continue;
        }
        // An include of the file's own folder by its full path passes here too, since permis
        // contains the starting folder.
        if (regles.permis(source).contains(cible))
            continue;
        // Asked only after the layers have refused. An exception for something the layers already
        // allow is thus never marked as used and ends up in exceptionsInutiles, like one whose
        // include is gone.
        if (regles.exception(i.fichier, cible)) {
            servies.insert({i.fichier, cible});
            continue;
        }
        v.fautes << ou + QStringLiteral(" (%1 may not reach %2)").arg(source, cible);
    }
    for (const auto& e : regles.exceptions()) {
        if (!servies.contains(e))
            v.exceptionsInutiles << e.first + QStringLiteral(" -> ") + e.second;
    }
    return v;
}

} // namespace archi
