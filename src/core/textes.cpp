// Search and replace, accents, list splitting and code-page conversion.
#include "core/textes.h"

#include "winapi/codepage.h"
#include "winapi/vberror.h"

#include <algorithm>
#include <vector>

namespace vora {
namespace {

// The two strings are read in parallel, so a letter and its plain form must stand at the same
// index: "É" is at 8, and so is its "E". A letter added to one needs its partner at the same place
// in the other.
const QString kAccentues = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ");
const QString kSimples = QStringLiteral("AAAAAACEEEEIIIINOOOOOUUUU");

// Capitals one character for one, so that positions in the result are positions in the text
// (QString::toUpper turns "ß" into "SS").
QString majuscules(const QString& texte)
{
    QString out = texte;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

// One character of LIB_MajSansAccent (ASCII without the Unicode tables).
inline QChar majSansAccent(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) [[likely]]
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - (u'a' - u'A'))) : c;
    // Capitals come first, so the table needs no small letters: "é" becomes "É", then "E". A
    // letter missing from the table keeps its accent.
    const QChar majuscule = c.toUpper();
    const qsizetype i = kAccentues.indexOf(majuscule);
    return i >= 0 ? kSimples[i] : majuscule;
}

} // namespace

QString LIB_MajSansAccent(const QString& texte)
{
    QString out = texte;
    for (QChar& c : out)
        c = majSansAccent(c);
    return out;
}

qsizetype xLIB_ChercherSansAccent(QStringView texte, QStringView cherche, qsizetype depart)
{
    // A negative start counts as 0, which keeps the index into the text valid.
    depart = std::max<qsizetype>(depart, 0);
    // Negative when the searched text is the longer one; the loop then makes no pass and the
    // answer is -1.
    const qsizetype dernier = texte.size() - cherche.size();
    // Must come before the first character is read, which an empty text does not have.
    if (cherche.isEmpty())
        return depart <= texte.size() ? depart : -1;
    const QChar premier = cherche[0];
    for (qsizetype i = depart; i <= dernier; ++i) {
        if (majSansAccent(texte[i]) != premier)
            continue;
        qsizetype j = 1;
        while (j < cherche.size() && majSansAccent(texte[i + j]) == cherche[j])
            ++j;
        if (j == cherche.size())
            return i;
    }
    return -1;
}

QString LIB_Remplacer(const QString& texte, const QString& cherche, const QString& remplacement,
                      bool sansCasse, bool recommencer, bool premierSeul)
{
    if (cherche.isEmpty())
        return texte;
    // Only the replacement goes through this, for the test below; `cherche` is compared as given.
    auto forme = [sansCasse](const QString& t) { return sansCasse ? LIB_MajSansAccent(t) : t; };
    // Replacing "a" by "aa" from the start would find a new "a" each time. With sansCasse the
    // replacement is compared in its plain capitals, so "é" counts as holding "E".
    if (recommencer && forme(remplacement).contains(cherche))
        recommencer = false;
    QString resultat = texte;
    qsizetype depart = 0;
    for (;;) {
        const qsizetype pos =
            sansCasse ? xLIB_ChercherSansAccent(resultat, cherche, depart) : resultat.indexOf(cherche, depart);
        if (pos < 0)
            break;
        // The position found in plain capitals fits the real text, and so does the length, because
        // that form keeps one character for one.
        resultat.replace(pos, cherche.size(), remplacement);
        if (premierSeul)
            break;
        // With four blanks in a row and two blanks replaced by one, going on after the replacement
        // leaves two blanks; restarting leaves one.
        depart = recommencer ? 0 : pos + remplacement.size();
    }
    return resultat;
}

QString LIB_RemplacerTexte(const QString& texte, const QString& cherche, const QString& remplacement)
{
    return LIB_Remplacer(texte, cherche, remplacement);
}

QString LIB_TexteApres(const QString& texte, const QString& marqueur, bool videSiAbsent)
{
    // Accents still count here: "é" matches "É" but not "E". An empty marker is found at 0, so the
    // whole text follows it.
    const qsizetype pos = majuscules(texte).indexOf(majuscules(marqueur));
    if (pos < 0)
        return videSiAbsent ? QString() : texte;
    return texte.mid(pos + marqueur.size());
}

QString LIB_TexteAvant(const QString& texte, const QString& marqueur, bool videSiAbsent)
{
    const qsizetype pos = majuscules(texte).indexOf(majuscules(marqueur));
    if (pos < 0)
        return videSiAbsent ? QString() : texte;
    return texte.left(pos);
}

QString LIB_DoublerApostrophe(const QString& texte)
{
    QString t = texte;
    return t.replace(u'\'', QStringLiteral("''"));
}

QString LIB_SautLigne(int16_t nombre)
{
    return nombre > 0 ? QStringLiteral("\r\n").repeated(nombre) : QString();
}

// Parentheses are not counted: in "(a(b),c)" the first ")" ends the protection and the comma after
// it stays. A "(" never closed protects up to the end.
QString xLIB_ProtegerVirgules(const QString& texte)
{
    QString out = texte;
    bool dedans = false;
    for (QChar& c : out) {
        if (c == u'(')
            dedans = true;
        else if (c == u')')
            dedans = false;
        else if (c == u',' && dedans)
            c = u'@';
    }
    return out;
}

int16_t LIB_ExtraireValeur(const QString& texte, QStringList& tableau, const QString& separateur,
                           bool proteger, bool trim, bool effacer)
{
    // Done before the test for an empty text, so that an empty text also leaves no old items
    // behind.
    if (effacer)
        for (QString& e : tableau)
            e.clear();
    if (texte.isEmpty())
        return 0;
    const QChar sep = separateur.isEmpty() ? QChar(u',') : separateur.front();
    // This copy only serves to find the separators. Its positions match those of `texte`, from
    // which the items are cut, so protected commas come back as commas and not as "@".
    QString travail = proteger ? xLIB_ProtegerVirgules(texte) : texte;
    // The loop stores an item only on meeting a separator, so the last one needs its own: "a,b"
    // and "a,b," both give 2 items, "a,,b" gives 3.
    if (!travail.endsWith(sep))
        travail += sep;
    int16_t nombre = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < travail.size(); ++i) {
        if (travail[i] != sep)
            continue;
        if (nombre >= tableau.size())
            throw winapi::RuntimeError(winapi::vbErrSubscript);
        const QString item = texte.mid(debut, i - debut);
        tableau[nombre] = trim ? item.trimmed() : item;
        ++nombre;
        debut = i + 1;
    }
    return nombre;
}

QString LIB_ConvCodePage(const QString& texte, int16_t codePage, bool versDos)
{
    if (texte.isEmpty())
        return texte;
    QString resultat = texte;
    const auto paires = winapi::codePagePairs(codePage);
    // Every pair looks at the input, so a character is converted once; a later pair wins.
    for (const winapi::CodePagePair& p : paires) {
        const int cherche = versDos ? p.windows : p.dos;
        // The DOS code is stored as the Windows-1252 character of that number: a pair of Windows
        // 233 and DOS 130 turns "é" into "‚". Characters that match no pair stay as they are.
        const QChar remplace = winapi::windows1252Char(versDos ? p.dos : p.windows);
        for (qsizetype i = 0; i < texte.size(); ++i)
            if (winapi::windows1252Code(texte[i]) == cherche)
                resultat[i] = remplace;
    }
    return resultat;
}

QString LIB_ConvDos(const QString& texte, int16_t codePage)
{
    return LIB_ConvCodePage(texte, codePage, true);
}

} // namespace vora
