// Search and replace, accents, list splitting and code pages.
#include "core/textes.h"
#include "winapi/codepage.h"
#include "winapi/vberror.h"

#include <gtest/gtest.h>

using namespace vora;

namespace {
// The literals are UTF-8: decoded this way, an accented letter such as "é" is one character of the
// string, which the positions and codes below count on.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TEST(Remplacer, Cases)
{
    // sansCasse ignores case, and accents with it; recommencer searches again in the result;
    // premier stops after the first replacement.
    struct Case { const char* texte; const char* cherche; const char* par; bool sansCasse, recommencer, premier; const char* attendu; };
    // Without a restart the five spaces of "a     b" are two pairs and one left over, so three
    // remain; with it, passes go on until no pair is left. In the last row "aab" becomes "ab",
    // then "b".
    const Case cases[] = {
        {"aaa", "a", "aa", false, false, false, "aaaaaa"},
        {"a     b  c", "  ", " ", false, true, false, "a b c"},
        {"a     b", "  ", " ", false, false, false, "a   b"},
        {"x-x-x", "-", "+", false, false, true, "x+x-x"},
        {"Élève ELEVE", "ELEVE", "X", true, false, false, "X X"},
        {"Élève", "ELEVE", "X", false, false, false, "Élève"},
        {"abc", "", "z", false, false, false, "abc"},
        {"abc", "", "z", false, true, false, "abc"},
        {"aa", "a", "aa", false, true, false, "aaaa"},   // a restart that never ends makes one pass
        {"aab", "ab", "b", false, true, false, "b"},     // patterns the replacement makes go too
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_Remplacer(s(c.texte), s(c.cherche), s(c.par), c.sansCasse, c.recommencer, c.premier), s(c.attendu))
            << c.texte << " / " << c.cherche;
    // The short form makes one pass and minds case: the capital A of "Aba" stays.
    EXPECT_EQ(LIB_RemplacerTexte(s("aaa"), s("a"), s("aa")), s("aaaaaa"));
    EXPECT_EQ(LIB_RemplacerTexte(s("Aba"), s("a"), s("x")), s("Abx"));
}

TEST(TexteApresAvant, MarkerInAnyCase)
{
    EXPECT_EQ(LIB_TexteApres(s("Nom=Jorel"), s("nom=")), s("Jorel"));
    EXPECT_EQ(LIB_TexteAvant(s("Nom=Jorel"), s("=")), s("Nom"));
    // A marker that is not found gives the whole text back, or an empty one when the last argument
    // is true.
    EXPECT_EQ(LIB_TexteApres(s("abc"), s("x")), s("abc"));
    EXPECT_EQ(LIB_TexteApres(s("abc"), s("x"), true), s(""));
    EXPECT_EQ(LIB_TexteAvant(s("abc"), s("x"), true), s(""));
    // "=" is at position 6. Capitals that turned "ß" into "SS" would find it at 7, and the text
    // after it would be "ord".
    EXPECT_EQ(LIB_TexteApres(s("Straße=Nord"), s("=")), s("Nord"));   // "ß" keeps its one place
    EXPECT_EQ(LIB_TexteAvant(s("Straße=Nord"), s("=")), s("Straße"));
}

TEST(MajSansAccent, PlainCapitals)
{
    // One character stays one character: "ß" is kept and "œ" becomes "Œ", so positions in the
    // capitals hold in the original text.
    EXPECT_EQ(LIB_MajSansAccent(s("éàçÜñ straße")), s("EACUN STRAßE"));
    EXPECT_EQ(LIB_MajSansAccent(s("œ")), s("Œ"));
}

// The search finds what a search in the text made capitals without accents finds.
TEST(ChercherSansAccent, AsInTheTextInCapitals)
{
    struct Cas {
        const char* texte;
        const char* cherche;
        qsizetype depart;
        qsizetype position;
    };
    // Positions count from 0 in the whole text, wherever the search starts: in "xk=1\r\nK=2", "K="
    // is at 1, and from 2 on at 6. An empty search is found at its starting point.
    const Cas cas[] = {
        {"[Réglages]\r\nclé=1", "[REGLAGES]", 0, 0},
        {"xk=1\r\nK=2", "K=", 0, 1},
        {"xk=1\r\nK=2", "K=", 2, 6},
        {"Straße", "STRAßE", 0, 0},
        {"Straße", "STRASSE", 0, -1},
        {"abc", "ABCD", 0, -1},
        {"abc", "C", 3, -1},
        {"abc", "", 1, 1},
        {"ÀÉÎÕÜçñ", "AEIOUCN", 0, 0},
        {"añb", "aNB", 0, -1}, // a searched text not in capitals is never found
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(xLIB_ChercherSansAccent(s(c.texte), s(c.cherche), c.depart), c.position) << c.texte << " / " << c.cherche;
        // The same expectation is checked against the plain way, capitals first and then indexOf,
        // so the two cannot drift apart.
        EXPECT_EQ(LIB_MajSansAccent(s(c.texte)).indexOf(s(c.cherche), c.depart), c.position) << c.texte;
    }
}

TEST(Petits, ApostrophesAndLineBreaks)
{
    EXPECT_EQ(LIB_DoublerApostrophe(s("l'été d'or")), s("l''été d''or"));
    EXPECT_EQ(LIB_SautLigne(2), s("\r\n\r\n"));
    // Zero and negative counts both give an empty text.
    EXPECT_EQ(LIB_SautLigne(0), s(""));
    EXPECT_EQ(LIB_SautLigne(-3), s(""));
}

TEST(ExtraireValeur, Cases)
{
    struct Case { const char* texte; const char* sep; bool proteger, trim; QStringList attendu; };
    // An empty item between two separators counts, but a separator at the end opens no new item:
    // "a,b," gives two. With proteger, a comma within parentheses does not split.
    const Case cases[] = {
        {"a, b,,c", ",", false, true, {"a", "b", "", "c"}},
        {"a, b,,c", ",", false, false, {"a", " b", "", "c"}},
        {"f(x,y),z", ",", true, true, {"f(x,y)", "z"}},
        {"f(x,y),z", ",", false, true, {"f(x", "y)", "z"}},
        {"a,b,", ",", false, true, {"a", "b"}},
        {"a;b", ";", false, true, {"a", "b"}},
        {"", ",", false, true, {}},
    };
    for (const Case& c : cases) {
        // Ten places are more than any case needs; only the first n, the count returned, are
        // compared.
        QStringList tableau(10);
        const int16_t n = LIB_ExtraireValeur(s(c.texte), tableau, s(c.sep), c.proteger, c.trim, true);
        EXPECT_EQ(tableau.mid(0, n), c.attendu) << c.texte;
    }
}

TEST(ExtraireValeur, ClearsAndNeverWritesPastTheEnd)
{
    QStringList tableau = {"x", "y", "z"};
    // No item is found, yet the last argument blanks all the old values; the size stays 3.
    EXPECT_EQ(LIB_ExtraireValeur(QString(), tableau, s(","), false, true, true), 0);
    EXPECT_EQ(tableau, QStringList({"", "", ""}));
    // The caller sizes the list: a third item for two places raises the subscript error instead of
    // growing it. ADD_FAILURE is reached only if nothing was thrown.
    QStringList petit(2);
    try {
        LIB_ExtraireValeur(s("a,b,c"), petit);
        ADD_FAILURE();
    } catch (const winapi::RuntimeError& e) {
        EXPECT_EQ(e.number(), winapi::vbErrSubscript);
    }
    EXPECT_EQ(petit.size(), 2);
}

TEST(ConvCodePage, BothWaysByCodePage)
{
    // A DOS byte travels as the windows-1252 character of the same code, so its number is read
    // back through that table. The text must not be empty.
    auto code = [](const QString& t) { return winapi::windows1252Code(t.at(0)); };
    struct Case { const char* windows; int16_t page; int dos; };
    // The same letter has a code for each page: "È" is 212 in 850 and 145 in 863. Each row must
    // also survive the way back.
    const Case cases[] = {
        {"é", 850, 130}, {"ö", 850, 148}, {"È", 850, 212}, {"È", 863, 145}, {"Ö", 863, 214},
        {"«", 850, 174}, {"«", 863, 171}, {"µ", 437, 230},
    };
    for (const Case& c : cases) {
        const QString dos = LIB_ConvCodePage(s(c.windows), c.page, true);
        EXPECT_EQ(code(dos), c.dos) << c.windows << " " << c.page;
        EXPECT_EQ(LIB_ConvCodePage(dos, c.page, false), s(c.windows)) << c.windows << " " << c.page;
    }
    // Only the 21 shared pairs for another code page.
    EXPECT_EQ(LIB_ConvDos(s("È"), 437), s("È"));
    // Each character is converted once: é→130 is not converted again by a later pair.
    EXPECT_EQ(LIB_ConvDos(s("éÉ")), QString(winapi::windows1252Char(130)) + winapi::windows1252Char(144));
    // In 863 the DOS codes 132, 148 and 149 come back as Â, Ë and Ï (the later pair wins).
    const QString dos863 = QString(winapi::windows1252Char(132)) + winapi::windows1252Char(148) + winapi::windows1252Char(149);
    // These three codes are therefore not used in the 863 rows above, which go both ways.
    EXPECT_EQ(LIB_ConvCodePage(dos863, 863, false), s("ÂËÏ"));
    EXPECT_EQ(LIB_ConvCodePage(QString(), 850, true), QString());
}
