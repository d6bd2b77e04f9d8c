// NUL-separated file lists and path helpers of the FTP transfer dialog.
#include "network/listesftp.h"

namespace vora {
namespace {

// VB's Trim: spaces only.
QString rognerBlancs(const QString& t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    while (debut < fin && t.at(debut) == u' ')
        ++debut;
    // A text made only of spaces has already brought debut up to fin, so this loop does nothing
    // and the result is empty.
    while (fin > debut && t.at(fin - 1) == u' ')
        --fin;
    return t.mid(debut, fin - debut);
}

} // namespace

QStringList xDecouperListe(const QString& texte, QChar separateur, bool rogner)
{
    QStringList items;
    if (texte.isEmpty())
        return items;
    // With the separator guaranteed at the end, the loop needs no special case for the last item:
    // "a;b" and "a;b;" both give two items, while "a;;b" gives three, the middle one empty.
    QString t = texte;
    if (!t.endsWith(separateur))
        t += separateur;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != separateur)
            continue;
        const QString item = t.mid(debut, i - debut);
        items.append(rogner ? rognerBlancs(item) : item);
        debut = i + 1;
    }
    return items;
}

QString xNormaliserSeparateurs(const QString& texte, QChar separateur)
{
    if (texte.trimmed().isEmpty())
        return texte;
    QString r = texte;
    const QChar cible = separateur == u'/' ? u'/' : u'\\';
    for (QChar& c : r) {
        if (c == u'/' || c == u'\\')
            c = cible;
    }
    return r;
}

QString xNomFichierSeul(const QString& chemin)
{
    // A missing separator gives -1, so the larger index is the last separator of either kind:
    // "a/b\c" gives "c". A path ending in a separator gives an empty name, which nomLocalSur
    // refuses.
    const qsizetype i = std::max(chemin.lastIndexOf(u'/'), chemin.lastIndexOf(u'\\'));
    return i < 0 ? chemin : chemin.mid(i + 1);
}

bool nomLocalSur(const QString& nom)
{
    return !nom.trimmed().isEmpty() && nom != u"." && nom != u".." && !nom.contains(u'/') && !nom.contains(u'\\') &&
           !nom.contains(QChar(0));
}

} // namespace vora
