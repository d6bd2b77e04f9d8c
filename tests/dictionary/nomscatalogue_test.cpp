// Names of the catalogues compared as the engines compare them: whatever their case and
// trailing blanks.
#include "dictionary/nomscatalogue.h"

#include <gtest/gtest.h>

using namespace vora;

TEST(NomsCatalogue, CaseAndTrailingBlanksDoNotCount)
{
    // Case and a trailing blank differ at once, so ignoring just one of them would fail here.
    EXPECT_TRUE(memeNomCatalogue(QStringLiteral("client01"), QStringLiteral("CLIENT01 ")));
    EXPECT_FALSE(memeNomCatalogue(QStringLiteral("CLIENT01"), QStringLiteral("CLIENT02")));
    EXPECT_TRUE(nomCommencePar(QStringLiteral("dicCli01"), QStringLiteral("DIC")));
    EXPECT_FALSE(nomCommencePar(QStringLiteral("QWAART01"), QStringLiteral("DIC")));
    // The match is the second entry, in small letters: stopping at the first, or comparing case,
    // would miss it.
    EXPECT_TRUE(listeNommeTable(QStringLiteral("DICFLX01*vorflx01*"), QStringLiteral("VORFLX01")));
    EXPECT_FALSE(listeNommeTable(QStringLiteral("DICFLX01*"), QStringLiteral("DICFLX02")));
    EXPECT_TRUE(requeteNommeChamp(QStringLiteral("CREATE TABLE T ( nom CHAR(4) )"), QStringLiteral("NOM")));
    // NOMS contains NOM, so a plain substring search would wrongly find the field; the whole name
    // must match.
    EXPECT_FALSE(requeteNommeChamp(QStringLiteral("CREATE TABLE T ( NOMS CHAR(4) )"), QStringLiteral("NOM")));
}
