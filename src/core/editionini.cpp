// The settings file's text editor of the library's own writer.
#include "core/editionini.h"

#include "core/textes.h"

namespace vora {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Position of the key's entry ("KEY=", in capitals without accents) in the section's lines,
// compared in capitals without accents, where the key begins the lines or follows a blank, CR
// or LF; -1 when absent.
qsizetype chercherEntree(QStringView lignes, const QString& entree)
{
    for (qsizetype pos = xLIB_ChercherSansAccent(lignes, entree); pos >= 0;
         pos = xLIB_ChercherSansAccent(lignes, entree, pos + 1)) {
        if (pos == 0)
            return pos;
        const QChar avant = lignes[pos - 1];
        if (avant == u' ' || avant == u'\r' || avant == u'\n')
            return pos;
    }
    return -1;
}

} // namespace

void xLIB_EditerIni(QString& contenu, const QString& section, const QString& cle, const QString& valeur)
{
    const QString entete = QLatin1Char('[') + section + QLatin1Char(']');
    const QString entree = cle + QLatin1Char('=') + valeur + kCrLf;
    if (contenu.isEmpty()) {
        contenu = entete + kCrLf + entree;
        return;
    }
    while (contenu.endsWith(u' '))
        contenu.chop(1);

    // Found without a copy of the file in capitals, and edited in place.
    const qsizetype debutSection = xLIB_ChercherSansAccent(contenu, LIB_MajSansAccent(entete));
    if (debutSection < 0) {
        contenu += kCrLf + entete + kCrLf + entree;
    } else {
        const qsizetype apresEntete = debutSection + entete.size();
        qsizetype suite = contenu.indexOf(u'[', apresEntete);
        if (suite < 0)
            suite = contenu.size();
        const QStringView lignes = QStringView(contenu).mid(apresEntete, suite - apresEntete);
        const qsizetype pos = chercherEntree(lignes, LIB_MajSansAccent(cle) + QLatin1Char('='));
        if (pos >= 0) {
            const qsizetype debutValeur = pos + cle.size() + 1;
            const qsizetype finLigne = lignes.indexOf(kCrLf, debutValeur);
            if (finLigne < 0)
                contenu.replace(apresEntete + debutValeur, lignes.size() - debutValeur, valeur + kCrLf);
            else
                contenu.replace(apresEntete + debutValeur, finLigne - debutValeur, valeur);
        } else {
            const bool finDeLigne = lignes.isEmpty() || lignes.endsWith(kCrLf);
            contenu.insert(suite, finDeLigne ? entree : kCrLf + entree);
        }
        // The entries start on the line after the header (a second line end would go below).
        if (!QStringView(contenu).mid(apresEntete).startsWith(kCrLf))
            contenu.insert(apresEntete, kCrLf);
    }
    contenu = LIB_Remplacer(contenu, kCrLf + kCrLf, kCrLf, false, true, false);
}

} // namespace vora
