// Text cutting with a fixed-width measurer: every character is 100 units wide.
#include "print/decoupage.h"

#include <gtest/gtest.h>

using namespace vora;

namespace {

// Width depends only on the count of UTF-16 units, so a case's limit reads directly as characters:
// 500 holds five, and the three dots take 300 of it.
double fixe(const QString& texte)
{
    return 100.0 * static_cast<double>(texte.size());
}

struct Cas {
    const char* nom;
    QString texte;
    float largeur;
    // A negative value stands for no maximum given; the loop turns it into an empty optional.
    int16_t nbMax;
    bool points;
    QStringList lignes; // what the array holds afterwards (5 elements, "-" left untouched)
    int16_t nb;
};

TEST(Decoupage, TableOfCases)
{
    const QString u = QStringLiteral("-");
    // Pads the expected lines to the array's five elements, so L({"abc"}) becomes "abc" and four
    // "-". Comparing whole lists then also checks that elements past the last line were not
    // written.
    const auto L = [&](QStringList debut) {
        while (debut.size() < 5)
            debut.append(u);
        return debut;
    };
    // Worked case: "abcdefghij" is 1000 wide against 500. With dots, 200 remain for text, giving
    // "ab..."; without them five characters fit. At a limit of 300 the dots would fill the line
    // alone, so "def" is expected without them.
    const Cas cas[] = {
        {"empty", QString(), 1000, 3, true, L({}), 0},
        {"blanks only", QStringLiteral("   "), 1000, 3, true, L({}), 0},
        {"no line allowed", QStringLiteral("abc"), 1000, 0, true, L({}), 0},
        {"one line stops at CR", QStringLiteral("abc\rdef"), 1000, 1, true, L({"abc..."}), 1},
        {"one line stops at CR, no dots", QStringLiteral("abc\rdef"), 1000, 1, false, L({"abc"}), 1},
        {"one line twice too wide", QStringLiteral("abcdefghij"), 500, 1, true, L({"ab..."}), 1},
        {"one line twice too wide, no dots", QStringLiteral("abcdefghij"), 500, 1, false,
         L({"abcde"}), 1},
        {"breaks after the blank", QStringLiteral("hello world foo"), 1200, 3, true,
         L({"hello world ", "foo"}), 2},
        {"two lines of three words", QStringLiteral("aaa bbb ccc"), 500, 2, true,
         L({"aaa ", "bb..."}), 2},
        {"two lines of three words, no dots", QStringLiteral("aaa bbb ccc"), 500, 2, false,
         L({"aaa ", "bbb "}), 2},
        {"CR LF line breaks", QStringLiteral("abc\r\n\r\ndef"), 1000, 5, true,
         L({"abc", "", "def"}), 3},
        {"a lone LF is a character", QStringLiteral("ab\ncd"), 1000, 5, true, L({"ab\ncd"}), 1},
        {"after a hyphen", QStringLiteral("porte-fenêtre"), 800, 2, true,
         L({"porte-", "fenêtre"}), 2},
        {"a word split in pieces", QStringLiteral("abcdefghij"), 300, 5, true,
         L({"abc", "def", "ghi", "j"}), 4},
        {"a split word cut short", QStringLiteral("abcdefghijklmnop"), 600, 2, true,
         L({"abcdef", "ghi..."}), 2},
        {"a split word with no room for dots", QStringLiteral("abcdefghij"), 300, 2, true,
         L({"abc", "def"}), 2},
        {"trailing blanks go, inner ones stay", QStringLiteral("ab \rcd   "), 1000, 5, true,
         L({"ab ", "cd"}), 2},
        {"the default is the array's size", QStringLiteral("a\rb\rc\rd\re\rf\rg"), 1000, -1, false,
         L({"a", "b", "c", "d", "e"}), 5},
        {"never past the array", QStringLiteral("a\rb\rc\rd\re\rf\rg"), 1000, 9, false,
         L({"a", "b", "c", "d", "e"}), 5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Built anew for each case, so lines left by an earlier one can't pass for a result.
        QStringList lignes(5, u);
        const std::optional<int16_t> nbMax = c.nbMax < 0 ? std::nullopt : std::optional(c.nbMax);
        EXPECT_EQ(IMP_DecouperTexte(fixe, c.texte, lignes, c.largeur, nbMax, c.points), c.nb);
        EXPECT_EQ(lignes, c.lignes);
    }
}

TEST(Decoupage, ASingleTextGetsOneLineWhateverTheMaximum)
{
    QString ligne = QStringLiteral("avant");
    // The text needs 700 of the 500 available, and a maximum of 3 still yields one shortened line.
    EXPECT_EQ(IMP_DecouperTexte(fixe, QStringLiteral("aaa bbb"), ligne, 500, 3), 1);
    EXPECT_EQ(ligne, QStringLiteral("aa..."));
    // Blank text must empty the string, which still holds "aa..." here; in the array form, the
    // elements keep their "-".
    EXPECT_EQ(IMP_DecouperTexte(fixe, QStringLiteral("   "), ligne, 500), 0);
    EXPECT_EQ(ligne, QString());
}

} // namespace
