// The NUL-separated file lists and the path helpers of the FTP transfer dialog.
#include "network/listesftp.h"

#include <gtest/gtest.h>

using namespace vora;

namespace {

// Checks the helpers that cut a NUL-separated list into items and that rewrite, shorten or judge
// paths; neither a server nor a fixture is needed. Each list case pairs a raw text with the items
// it must give, while the path helpers are called directly in one test.
struct CasListe {
    QString texte;
    QStringList items;
};

class DecoupageListe : public testing::TestWithParam<CasListe> {};

TEST_P(DecoupageListe, SplitsAtNulAndTrimsBlanks)
{
    EXPECT_EQ(xDecouperListe(GetParam().texte, QChar(0), true), GetParam().items);
}

const QString N(QChar(0));

// A NUL ends an item, so "a" plus NUL gives one item and a lone NUL gives one empty item, while an
// empty text gives none. An empty item in the middle is kept: "a", NUL, NUL, "b" gives three.
INSTANTIATE_TEST_SUITE_P(
    Listes, DecoupageListe,
    testing::Values(CasListe{QString(), {}}, CasListe{QStringLiteral("a.txt"), {QStringLiteral("a.txt")}},
                    CasListe{QStringLiteral("a") + N, {QStringLiteral("a")}},
                    CasListe{QStringLiteral(" a ") + N + QStringLiteral("b c") + N,
                             {QStringLiteral("a"), QStringLiteral("b c")}},
                    CasListe{QStringLiteral("a") + N + N + QStringLiteral("b"),
                             {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                    CasListe{N, {QString()}}));

TEST(CheminsFTP, SeparatorsFileNamesAndSafeNames)
{
    EXPECT_EQ(xNormaliserSeparateurs(QStringLiteral("\\pub/docs\\"), u'/'), QStringLiteral("/pub/docs/"));
    EXPECT_EQ(xNormaliserSeparateurs(QStringLiteral("C:/data/a.txt"), u'\\'), QStringLiteral("C:\\data\\a.txt"));
    // A text of blanks comes back untouched, not trimmed.
    EXPECT_EQ(xNormaliserSeparateurs(QStringLiteral("  "), u'/'), QStringLiteral("  "));
    EXPECT_EQ(xNomFichierSeul(QStringLiteral("/pub\\docs/a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(xNomFichierSeul(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    // Nothing follows the last separator, so the file name is empty.
    EXPECT_EQ(xNomFichierSeul(QStringLiteral("pub/")), QString());
    EXPECT_TRUE(nomLocalSur(QStringLiteral("a.txt")));
    // Two leading dots alone do not condemn a name; ".." itself is refused.
    EXPECT_TRUE(nomLocalSur(QStringLiteral("..a")));
    for (const QString& n : {QString(), QStringLiteral(" "), QStringLiteral("."), QStringLiteral(".."),
                             QStringLiteral("a/b"), QStringLiteral("a\\b")})
        EXPECT_FALSE(nomLocalSur(n)) << n.toStdString();
}

} // namespace
