// The layout thumbnail drawn on a real picture box and checked on its pixels: the page per
// orientation and paper, the columns between the margins, shading, fixed columns, border and
// separators; and the drawing class's cells and texts.
#include "gridprint/apercu.h"
#include "gridprint/clsAppercuImp.h"

#include "support/core/environnement.h"
#include "support/print/boiteimage.h"

#include "core/controles.h"
#include "printer/picturecanvas.h"
#include "runtime/checks.h"
#include "runtime/controls.h"
#include "runtime/pictures.h"

#include <QImage>
#include <cmath>

using namespace vora;

namespace {

constexpr int32_t kFond = 0x808000; // the box's own background (teal)
constexpr double kPpp = 96.0;       // pixels per inch of a picture box

class Apercu : public EnvironnementLibrairie {
protected:
    rt::Form form{QStringLiteral("frmParamImpBrsMan")};
    rt::PictureBox* pic = nullptr;
    clsAppercuImp apercu;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        pic = form.add<rt::PictureBox>(QStringLiteral("picAppercu"));
        pic->move(0, 0, 5760, 5760);
        pic->setBackColor(kFond);
        ASSERT_EQ(apercu.Initialise(form, *pic), 0);
        // A small font keeps the cell texts in the left part of their cells.
        pic->drawing().setFontSize(2);
    }

    const QImage& image() const { return pic->drawing().image(); }

    QRgb pixel(double x, double y) const
    {
        return image().pixel(int(std::floor(x * kPpp)), int(std::floor(y * kPpp)));
    }

    static bool gris(QRgb c) { return c == qRgb(128, 128, 128); }
    static bool blanc(QRgb c) { return c == qRgb(255, 255, 255); }
    static bool fond(QRgb c) { return c == qRgb(0, 128, 128); }
    static bool sombre(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }

    // A black line crosses the point, give or take a pixel across it.
    bool ligneH(double x, double y) const
    {
        const int px = int(std::floor(x * kPpp));
        const int py = int(std::floor(y * kPpp));
        for (int d = -1; d <= 1; ++d)
            if (sombre(image().pixel(px, py + d)))
                return true;
        return false;
    }
    bool ligneV(double x, double y) const
    {
        const int px = int(std::floor(x * kPpp));
        const int py = int(std::floor(y * kPpp));
        for (int d = -1; d <= 1; ++d)
            if (sombre(image().pixel(px + d, py)))
                return true;
        return false;
    }

    // Where the page and its cells lie, as the thumbnail places them.
    struct Page {
        double x0, y0, largeur, hauteur;
        int rangees;
        double gauche;
        double celluleX(int c) const { return gauche + (c - 1) * 0.44; }
        double celluleY(int r) const { return y0 + r * 0.14 + 0.001; }
        // A point of the cell away from its text and its edges.
        double sondeX(int c) const { return celluleX(c) + 0.2; }
        double sondeY(int r) const { return celluleY(r) + 0.03; }
    };

    Page dessiner(const OptionsImpression& o)
    {
        xDessinerApercu(apercu, o, false);
        const FormatApercu f = FormatPageApercu(o.OrientationPapier, o.FormatPapier);
        const double x0 = apercu.LargeurAppercu() / 2 - f.largeur / 2;
        const double y0 = apercu.HauteurAppercu() / 2 - f.hauteur / 2;
        return Page{x0, y0, f.largeur, f.hauteur, f.rangees, x0 + o.MargeGauche};
    }

    static OptionsImpression options(const char* orientation = "1", const char* papier = "1", float gauche = 0.25f,
                                 float droite = 0.25f)
    {
        OptionsImpression o;
        o.FormatPapier = QString::fromLatin1(papier);
        o.OrientationPapier = QString::fromLatin1(orientation);
        o.MargeGauche = gauche;
        o.MargeDroite = droite;
        return o;
    }
};

TEST_F(Apercu, PageColumnsAndRowsPerOrientationAndPaper)
{
    struct Cas {
        const char* orientation;
        const char* papier;
        double largeur, hauteur;
        int colonnes, rangees;
    };
    const Cas cas[] = {
        {"1", "1", 2.2, 2.7, 3, 17},
        {"1", "5", 2.2, 3.2, 3, 21},
        {"2", "1", 2.7, 2.2, 5, 14},
        {"2", "5", 3.2, 2.2, 6, 14},
    };
    for (const Cas& c : cas) {
        OptionsImpression o = options(c.orientation, c.papier);
        o.OmbragerEntete = true;
        o.ImpIntervalleOmbrage = true;
        const Page p = dessiner(o);
        EXPECT_DOUBLE_EQ(p.largeur, c.largeur);
        EXPECT_DOUBLE_EQ(p.hauteur, c.hauteur);
        // The white page on the box's background.
        EXPECT_TRUE(blanc(pixel(p.x0 + 0.05, p.y0 + 0.05))) << c.orientation << c.papier;
        EXPECT_TRUE(blanc(pixel(p.x0 + c.largeur - 0.03, p.y0 + c.hauteur - 0.03)));
        EXPECT_TRUE(fond(pixel(p.x0 - 0.03, p.y0 + 0.05)));
        EXPECT_TRUE(fond(pixel(p.x0 + c.largeur + 0.03, p.y0 + 0.05)));
        EXPECT_TRUE(fond(pixel(p.x0 + 0.05, p.y0 + c.hauteur + 0.03)));
        // Every cell shaded: as many columns as fit the margins, then the white page.
        EXPECT_TRUE(gris(pixel(p.sondeX(c.colonnes), p.sondeY(1))));
        EXPECT_TRUE(blanc(pixel(p.sondeX(c.colonnes + 1), p.sondeY(1))));
        EXPECT_TRUE(gris(pixel(p.sondeX(1), p.sondeY(c.rangees))));
        EXPECT_TRUE(blanc(pixel(p.sondeX(1), p.sondeY(c.rangees + 1))));
        // Above the first row: the page's edge.
        EXPECT_TRUE(blanc(pixel(p.sondeX(1), p.y0 + 0.07)));
    }
}

TEST_F(Apercu, MarginsLeavingNoColumnDrawOnlyTheBorderSide)
{
    OptionsImpression o = options("1", "1", 1.2f, 1.0f);
    o.ImprimerBordure = true;
    o.OmbragerEntete = true;
    o.ImpIntervalleOmbrage = true;
    const Page p = dessiner(o);
    for (int r : {1, 9, 17})
        EXPECT_TRUE(ligneV(p.gauche, p.sondeY(r))) << r;
    EXPECT_FALSE(ligneV(p.gauche, p.celluleY(18) + 0.05));
    int grisOuSombre = 0;
    for (int y = 0; y < image().height(); ++y)
        for (int x = 0; x < image().width(); ++x)
            grisOuSombre += gris(image().pixel(x, y)) || sombre(image().pixel(x, y));
    // The line alone: one pixel wide down 17 rows.
    EXPECT_LE(grisOuSombre, int(17 * 0.14 * kPpp) + 4);
}

TEST_F(Apercu, FixedColumnsKeepTheirShadeWhileTheOthersAlternate)
{
    OptionsImpression o = options();
    o.ColonneFixe = 2;
    o.OmbragerColFixe = true;
    o.ImpIntervalleOmbrage = true;
    o.IntervalleOmbrage = 2;
    const Page p = dessiner(o);
    for (int r = 1; r <= 17; ++r) {
        EXPECT_TRUE(gris(pixel(p.sondeX(1), p.sondeY(r)))) << r;
        EXPECT_TRUE(gris(pixel(p.sondeX(2), p.sondeY(r)))) << r;
        // Data rows 2, 4, 6 ... (thumbnail rows 3, 5, 7 ...) are shaded; not the titles.
        EXPECT_EQ(gris(pixel(p.sondeX(3), p.sondeY(r))), r > 1 && r % 2 == 1) << r;
    }
    // Without the fixed columns' shade every column alternates, fixed ones included.
    o.OmbragerColFixe = false;
    dessiner(o);
    EXPECT_FALSE(gris(pixel(p.sondeX(1), p.sondeY(2))));
    EXPECT_TRUE(gris(pixel(p.sondeX(1), p.sondeY(3))));
    EXPECT_FALSE(gris(pixel(p.sondeX(1), p.sondeY(1))));
}

TEST_F(Apercu, CellsHoldTheirTextsAndShadedNeighboursAWhiteGap)
{
    OptionsImpression o = options();
    o.OmbragerEntete = true;
    const Page p = dessiner(o);
    // Ink: what is neither the cell's white nor its grey.
    const auto encre = [&](int c, int r) {
        int n = 0;
        for (double x = p.celluleX(c) + 0.01; x < p.celluleX(c) + 0.4; x += 1 / kPpp)
            for (double y = p.celluleY(r) + 0.01; y < p.celluleY(r) + 0.13; y += 1 / kPpp)
                n += !blanc(pixel(x, y)) && !gris(pixel(x, y));
        return n;
    };
    EXPECT_GT(encre(1, 1), 0);
    EXPECT_GT(encre(2, 5), 0);
    // Two shaded title cells are parted by their white outlines.
    EXPECT_TRUE(blanc(pixel(p.celluleX(2), p.sondeY(1))));
    EXPECT_TRUE(gris(pixel(p.celluleX(2) + 2 / kPpp, p.sondeY(1))));
}

TEST_F(Apercu, BorderAndSeparators)
{
    OptionsImpression o = options();
    o.ImprimerBordure = true;
    Page p = dessiner(o);
    const double milieu = 0.3;
    EXPECT_TRUE(ligneH(p.celluleX(2) + milieu, p.celluleY(1)));  // top of the border
    EXPECT_TRUE(ligneH(p.celluleX(2) + milieu, p.celluleY(2)));  // under the titles
    EXPECT_FALSE(ligneH(p.celluleX(2) + milieu, p.celluleY(3)));
    EXPECT_TRUE(ligneH(p.celluleX(2) + milieu, p.celluleY(18))); // the bottom
    EXPECT_TRUE(ligneV(p.celluleX(1), p.sondeY(8)));             // the left side
    EXPECT_TRUE(ligneV(p.celluleX(4), p.sondeY(8)));             // the right side
    EXPECT_FALSE(ligneV(p.celluleX(2), p.sondeY(8)));

    // Separators every third data row: above thumbnail rows 5, 8, 11 ...; the bottom only
    // when the data row count (16) is a multiple of the interval.
    o = options();
    o.LignesHorizontales = true;
    o.IntervalleLigneHor = 3;
    o.LignesVerticales = true;
    p = dessiner(o);
    for (int r = 2; r <= 17; ++r)
        EXPECT_EQ(ligneH(p.celluleX(2) + milieu, p.celluleY(r)), r > 2 && (r - 2) % 3 == 0) << r;
    EXPECT_FALSE(ligneH(p.celluleX(2) + milieu, p.celluleY(18)));
    EXPECT_TRUE(ligneV(p.celluleX(2), p.sondeY(8)));
    EXPECT_TRUE(ligneV(p.celluleX(3), p.sondeY(8)));
    EXPECT_FALSE(ligneV(p.celluleX(1), p.sondeY(8)));
    EXPECT_FALSE(ligneV(p.celluleX(4), p.sondeY(8)));
    o.IntervalleLigneHor = 4;
    p = dessiner(o);
    EXPECT_TRUE(ligneH(p.celluleX(2) + milieu, p.celluleY(18)));
    EXPECT_TRUE(ligneH(p.celluleX(2) + milieu, p.celluleY(6)));
    EXPECT_FALSE(ligneH(p.celluleX(2) + milieu, p.celluleY(5)));
}

TEST_F(Apercu, NoOptionNoLine)
{
    const Page p = dessiner(options());
    for (int r = 1; r <= 18; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_FALSE(ligneH(p.celluleX(c) + 0.3, p.celluleY(r))) << r << "," << c;
    for (int c = 1; c <= 4; ++c)
        EXPECT_FALSE(ligneV(p.celluleX(c), p.sondeY(8))) << c;
}

TEST_F(Apercu, BoldLastRowWhenAsked)
{
    pic->drawing().setFontSize(4);
    const auto encre = [&](const Page& p, int r) {
        int n = 0;
        for (double x = p.celluleX(1); x < p.celluleX(4); x += 1 / kPpp)
            for (double y = p.celluleY(r) + 0.02; y < p.celluleY(r) + 0.12; y += 1 / kPpp)
                n += sombre(pixel(x, y));
        return n;
    };
    OptionsImpression o = options();
    Page p = dessiner(o);
    const int normale = encre(p, 17);
    EXPECT_EQ(normale, encre(p, 16));
    o.ImpLigneTotal = true;
    p = dessiner(o);
    EXPECT_GT(encre(p, 17), normale);
    EXPECT_EQ(encre(p, 16), normale);
}

TEST_F(Apercu, WhileLoadingOnlyClears)
{
    OptionsImpression o = options();
    o.ImprimerBordure = true;
    o.OmbragerEntete = true;
    dessiner(o);
    xDessinerApercu(apercu, o, true);
    EXPECT_EQ(apercu.MesureAUtiliser(), 5);
    for (int y = 0; y < image().height(); y += 7)
        for (int x = 0; x < image().width(); x += 7)
            ASSERT_TRUE(fond(image().pixel(x, y))) << x << "," << y;
}

TEST_F(Apercu, DrawingClassDefaultsCellsAndTexts)
{
    EXPECT_EQ(apercu.CouleurFondPictureBox(), 8421504);
    EXPECT_EQ(apercu.CouleurFondCellule(), 0xFFFFFF);
    EXPECT_FLOAT_EQ(apercu.LargeurColonne(), 0.5f);
    EXPECT_FLOAT_EQ(apercu.HauteurRangee(), 0.2f);
    EXPECT_EQ(pic->backColor(), kFond); // Initialise leaves the box as it is
    EXPECT_FALSE(apercu.Terminer().isValid());

    apercu.setMesureAUtiliser(5);
    apercu.setCouleurFondPictureBox(0xFFFFFF);
    EXPECT_EQ(pic->backColor(), 0xFFFFFF);
    apercu.ViderAppercu();
    prn::PictureCanvas& d = pic->drawing();

    // An empty text: the box only, the position at its far corner.
    apercu.setStyleFondCellule(0);
    apercu.setCouleurFondCellule(0x0000FF);
    apercu.AjouterCellule(0.5f, 0.5f, 1.5f, 1.0f, QString(), false, 0);
    EXPECT_DOUBLE_EQ(d.CurrentX(), 1.5);
    EXPECT_DOUBLE_EQ(d.CurrentY(), 1.0);
    EXPECT_EQ(pixel(1.0, 0.75), qRgb(255, 0, 0));
    EXPECT_TRUE(sombre(pixel(1.0, 0.5)));

    // Right-aligned text ends 0.025 inch before the cell's right side; the position is kept.
    d.setFontSize(8);
    apercu.setCouleurFondCellule(0xFFFFFF);
    apercu.setHauteurRangee(0.5f);
    apercu.AjouterCellule(0.5f, 1.5f, 2.5f, 2.0f, QStringLiteral("WWW"), true, 2);
    EXPECT_DOUBLE_EQ(d.CurrentX(), 2.5);
    EXPECT_DOUBLE_EQ(d.CurrentY(), 2.0);
    int droite = -1;
    for (int x = int(0.6 * kPpp); x < int(2.49 * kPpp); ++x)
        for (int y = int(1.55 * kPpp); y < int(1.95 * kPpp); ++y)
            if (sombre(image().pixel(x, y)))
                droite = x;
    EXPECT_NEAR(droite / kPpp, 2.5 - 0.025, 3 / kPpp);

    // Centred in a column of LargeurColonne that ends at the right side.
    apercu.setLargeurColonne(1.0f);
    apercu.AjouterCellule(0.5f, 2.5f, 2.5f, 3.0f, QStringLiteral("WWW"), false, 1);
    int gauche = -1;
    droite = -1;
    for (int x = int(0.6 * kPpp); x < int(2.49 * kPpp); ++x)
        for (int y = int(2.55 * kPpp); y < int(2.95 * kPpp); ++y)
            if (sombre(image().pixel(x, y))) {
                droite = x;
                gauche = gauche < 0 ? x : gauche;
            }
    EXPECT_NEAR((gauche + droite) / 2.0 / kPpp, 2.0, 3 / kPpp);
}

} // namespace

namespace {

using test::boiteDes;

// The box of the set-up dialogs (2280 twips, about an inch and a half) is smaller than every
// page: the page shows whole, drawn smaller, its shape kept, with the box's background round it.
TEST_F(Apercu, APageLargerThanTheBoxShowsWholeAtAReducedScale)
{
    rt::PictureBox* boite = form.add<rt::PictureBox>(QStringLiteral("picDialogue"));
    boite->move(0, 0, 2280, 2280);
    boite->setBackColor(kFond);
    clsAppercuImp petit;
    ASSERT_EQ(petit.Initialise(form, *boite), 0);
    const QSize taille = boite->drawing().image().size();
    struct Cas {
        const char* orientation;
        const char* papier;
        double largeur, hauteur;
    };
    const Cas cas[] = {{"1", "1", 2.2, 2.7}, {"1", "5", 2.2, 3.2}, {"2", "1", 2.7, 2.2}, {"2", "5", 3.2, 2.2}};
    for (const Cas& c : cas) {
        OptionsImpression o = options(c.orientation, c.papier);
        o.OmbragerEntete = true;
        xDessinerApercu(petit, o, false);
        petit.Affiche();
        const QImage& im = boite->drawing().image();
        ASSERT_EQ(im.size(), taille) << "the box keeps its size";
        // The page's white: its bounding box lies inside the picture, the background all round.
        const QRect page = boiteDes(im, blanc);
        ASSERT_FALSE(page.isEmpty()) << c.orientation << c.papier;
        EXPECT_GT(page.left(), 0) << c.orientation << c.papier;
        EXPECT_GT(page.top(), 0) << c.orientation << c.papier;
        EXPECT_LT(page.right(), im.width() - 1) << c.orientation << c.papier;
        EXPECT_LT(page.bottom(), im.height() - 1) << c.orientation << c.papier;
        EXPECT_NEAR(double(page.width()) / page.height(), c.largeur / c.hauteur, 0.04) << c.orientation << c.papier;
        // Its longer side fills most of the box.
        EXPECT_GT(std::max(page.width(), page.height()), im.width() * 8 / 10) << c.orientation << c.papier;
        // The shaded title row is drawn near the page's top, scaled with it: the row of the
        // picture with the most grey lies there.
        int rangeeGrise = -1, plusDeGris = 0;
        for (int y = 0; y < im.height(); ++y) {
            int nombre = 0;
            for (int x = 0; x < im.width(); ++x)
                nombre += gris(im.pixel(x, y)) ? 1 : 0;
            if (nombre > plusDeGris) {
                plusDeGris = nombre;
                rangeeGrise = y;
            }
        }
        EXPECT_GT(plusDeGris, page.width() / 2) << c.orientation << c.papier;
        EXPECT_GT(rangeeGrise, page.top()) << c.orientation << c.papier;
        EXPECT_LT(rangeeGrise, page.top() + page.height() * 0.15) << c.orientation << c.papier;
    }
}

} // namespace
