// The word search over the pages of a print file, and the search word drawn in blue.
#include "travail.h"

using namespace vora;

namespace {

class SearchTest : public testprint::PrintTest {
protected:
    // Page 1 "Bonjour", 2 "Été chaud", 3 "ete" only in a picture's name and in the font of a
    // vertical text turned 22 degrees, 4 "L'ÉTÉ", 5 nothing with it.
    void SetUp() override
    {
        PrintTest::SetUp();
        commencerEcran(sortie, ecran);
        const QString image = ecrireImage(QStringLiteral("ete.png"));
        const auto page = [&](auto&& dessiner) {
            sortie.setCurrentX(1440);
            sortie.setCurrentY(1440);
            dessiner();
            sortie.NewPage();
        };
        page([&] { sortie.ImprimeTexte(QStringLiteral("Bonjour"), false); });
        page([&] { sortie.ImprimeTexte(QStringLiteral("Été chaud"), false); });
        page([&] {
            sortie.ChargerImage(QStringLiteral("été"), image);
            sortie.ImprimeTexteVertical(QStringLiteral("rien"), 1, 1, 22, QStringLiteral("ete"),
                                        10, false, false, false);
            sortie.ImprimeTexte(QStringLiteral("122"), false);
        });
        page([&] { sortie.ImprimeTexte(QStringLiteral("L'ÉTÉ"), false); });
        page([&] { sortie.ImprimeTexte(QStringLiteral("Fin"), false); });
        terminer(sortie);
        ASSERT_TRUE(rouvrir(sortie, ecran));
        ASSERT_EQ(sortie.NbPage(), 5);
    }

    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
};

TEST_F(SearchTest, ThreeDirections_IgnoreCaseAndAccents)
{
    int32_t page = -1;
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("ete"), 3, page));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(sortie.MotRechercher(), QStringLiteral("ETE"));
    EXPECT_EQ(sortie.PageCourante(), 0); // the search draws nothing

    sortie.ImprimerPage(2);
    EXPECT_TRUE(sortie.RechercherUnMot(QString(), 2, page)); // the same word again
    EXPECT_EQ(page, 4); // page 3 holds it only outside its printed texts

    sortie.ImprimerPage(4);
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("ÉtÉ"), 1, page));
    EXPECT_EQ(page, 2);

    EXPECT_FALSE(sortie.RechercherUnMot(QStringLiteral("bonjour"), 2, page));
    EXPECT_EQ(page, 0);
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("bonjour"), 1, page));
    EXPECT_EQ(page, 1);
}

TEST_F(SearchTest, NothingBeforeTheFirstPageOrAfterTheLast)
{
    int32_t page = -1;
    sortie.ImprimerPage(1);
    EXPECT_FALSE(sortie.RechercherUnMot(QStringLiteral("ete"), 1, page));
    EXPECT_EQ(page, 0);
    sortie.ImprimerPage(5);
    EXPECT_FALSE(sortie.RechercherUnMot(QStringLiteral("ete"), 2, page));
    EXPECT_EQ(page, 0);
    EXPECT_FALSE(sortie.RechercherUnMot(QStringLiteral("ete"), 4, page));
    // A number ending in 22 is not a printed text; the text "122" is.
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("122"), 3, page));
    EXPECT_EQ(page, 3);
}

int pixelsBleus(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    return n;
}

TEST_F(SearchTest, AfterASearch_MatchingTextsAreBlueOnTheScreen)
{
    sortie.ImprimerPage(2);
    EXPECT_EQ(pixelsBleus(ecran.image()), 0);
    int32_t page = 0;
    sortie.RechercherUnMot(QStringLiteral("chaud"), 3, page);
    sortie.ImprimerPage(page);
    EXPECT_GT(pixelsBleus(ecran.image()), 10);
    EXPECT_EQ(sortie.ForeColor(), 0); // the colour comes back after the text
    sortie.ImprimerPage(1);
    EXPECT_EQ(pixelsBleus(ecran.image()), 0);
}

TEST_F(SearchTest, PagesReplayOutOfOrder_WithTheirOwnProperties)
{
    sortie.ImprimerPage(4);
    EXPECT_EQ(sortie.PageCourante(), 4);
    EXPECT_FLOAT_EQ(sortie.CurrentY(), 1440);
    sortie.ImprimerPage(9);
    EXPECT_EQ(sortie.PageCourante(), 4);
}

} // namespace
