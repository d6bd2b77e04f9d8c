// The extra header lines, the drawn check box and the last line of a title.
#include "gridprint/entetesImpression.h"

#include "print/libimpri.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/textes.h"

namespace vora {

namespace {

// Draws parts of a page header through the IMP_ print calls and picks the last line of a caption.
// xImprimerEntetesSup parses an entry with lire, looks ahead to the next one to know where the
// text must stop, and reports misplaced or surplus entries through avertir without ending the
// print. Nothing is remembered between calls here, but the print position and font are shared with
// whatever is printed next.
constexpr int16_t kLignesMax = 20;
const QString kCrLf = QStringLiteral("\r\n");

struct Entree {
    QString ligne;
    QString gauche;
    bool gras = false;
    QString texte;
};

Entree lire(const QString& texte)
{
    // The text itself may hold "~": it is all that follows the third separator.
    const auto champ = [&texte](int n) { return texte.section(u'~', n, n).trimmed(); };
    // "02~1.5~True~Phone~Fax" gives line "02", left "1.5", bold, and the text "Phone~Fax".
    return {champ(0), champ(1), LIB_CBool(champ(2)), texte.section(u'~', 3).trimmed()};
}

void avertir(int32_t numero, const QString& suite = QString())
{
    if (ctx().ModeDeveloppement)
        LIB_Message(EntLib(numero) + suite, 6);
}

} // namespace

int16_t xImprimerEntetesSup(const QStringList& entrees, float MargeGauche, float MargeDroite)
{
    int16_t nbLignes = 0;
    if (entrees.isEmpty())
        return nbLignes;
    IMP_Police(8, QStringLiteral("NORMAL"));
    QString lignePrecedente;
    QString gauchePrecedente;
    for (qsizetype i = 0; i < entrees.size(); ++i) {
        const Entree e = lire(entrees[i]);
        const bool suivante = i + 1 < entrees.size();
        const Entree s = suivante ? lire(entrees[i + 1]) : Entree{};
        // Positions are compared as text, not as numbers, so they need the same number of digits:
        // "10" after "09" is in order, "10" after "9" is not.
        if (e.ligne != lignePrecedente) {
            gauchePrecedente.clear();
            // No line is ended before the first one, which prints at the current height.
            if (!lignePrecedente.isEmpty())
                IMP_FinLigne(1);
            ++nbLignes;
            if (e.ligne > lignePrecedente)
                lignePrecedente = e.ligne;
            else
                avertir(2821);
        } else if (e.gauche != gauchePrecedente) {
            if (e.gauche > gauchePrecedente)
                gauchePrecedente = e.gauche;
            else
                avertir(2821);
        }
        if (e.gras)
            IMP_Police(8, QStringLiteral("GRAS"));
        if (nbLignes <= kLignesMax) {
            const float gauche = LIB_CSng(e.gauche);
            float largeur = IMP_LargeurPage() - MargeDroite - gauche;
            // Leaves 0.1 inch before the neighbour on the same line: a text at 1.0 followed by one
            // at 3.0 gets 1.9 inches.
            if (suivante && s.ligne == e.ligne)
                largeur = LIB_CSng(s.gauche) - 0.1f - gauche;
            QString coupe;
            IMP_TexteDecoupe(e.texte, coupe, largeur, 1, true);
            IMP_Texte(coupe, gauche + MargeGauche, IMP_YCourant());
            if (e.gras)
                IMP_Police(8, QStringLiteral("NORMAL"));
        } else {
            avertir(2820, QStringLiteral(" 20"));
        }
    }
    IMP_FinLigne(2);
    return nbLignes;
}

void xImprimerCaseACocher(float X, float Y, const QString& texte, bool coche, float cote, bool ecran)
{
    IMP_Rectangle(X, Y, cote, cote);
    // The square must be drawn first, because the text is placed from the current X that it leaves
    // behind.
    IMP_Texte(texte, IMP_XCourant() + 0.1f, Y);
    if (!coche)
        return;
    const float epaisseur = ecran ? 2 : 6;
    // The two strokes of the mark meet at this low point, 0.0125 inch inside the square. For a
    // side of 0.125 at X = 1, basX is 1.05.
    const float basX = X + cote / 2 - 0.0125f;
    const float basY = Y + cote - 0.0125f;
    IMP_Ligne(X + 0.0125f, Y + cote / 2, basX, basY, epaisseur, 0);
    IMP_Ligne(X + cote - 0.0125f, Y + 0.0125f, basX, basY, epaisseur, 0);
}

QString xDerniereLigneTexte(const QString& texte)
{
    // A title that ends with CR LF gives an empty text.
    const qsizetype i = texte.lastIndexOf(kCrLf);
    return i < 0 ? texte : texte.mid(i + kCrLf.size());
}

} // namespace vora
