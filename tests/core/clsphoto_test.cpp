// The picture class over the imaging control and the two image controls, painted offscreen.
#include "core/clsPhoto.h"
#include "imaging/image.h"
#include "imaging/lead.h"
#include "runtime/form.h"
#include "runtime/pictures.h"
#include "support/core/environnement.h"

#include <QImage>

using namespace vora;

namespace {

const QColor kRouge(255, 0, 0);
const QColor kBleu(0, 0, 255);

int compter(const QImage& image, const QColor& couleur)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == couleur.rgb() ? 1 : 0;
    return n;
}

// Each half of the window shows its colour (the seam is blended by the smooth scaling).
void moitiesCouvertes(const QImage& vue)
{
    const int moitie = vue.width() / 2 * vue.height();
    EXPECT_GT(compter(vue, kRouge), moitie * 9 / 10);
    EXPECT_GT(compter(vue, kBleu), moitie * 9 / 10);
    EXPECT_EQ(vue.pixelColor(0, 0), kRouge);
    EXPECT_EQ(vue.pixelColor(vue.width() - 1, vue.height() - 1), kBleu);
}


} // namespace

class Photo : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        form = std::make_unique<rt::Form>(QStringLiteral("frmPhoto"));
        // moitie.png: 20 by 10, left half red, right half blue; bleu.png: 4 by 4 blue.
        QImage moitie(20, 10, QImage::Format_RGB32);
        moitie.fill(kRouge);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                moitie.setPixelColor(x, y, kBleu);
        ASSERT_TRUE(moitie.save(windows.filePath(QStringLiteral("moitie.png"))));
        QImage bleu(4, 4, QImage::Format_RGB32);
        bleu.fill(kBleu);
        ASSERT_TRUE(bleu.save(windows.filePath(QStringLiteral("bleu.png"))));
    }
    QString chemin(const char* nom) const { return windows.filePath(QLatin1String(nom)); }

    std::unique_ptr<rt::Form> form;
};

TEST_F(Photo, TheImagingControlDrawsThePictureOverItsWholeWindow)
{
    imaging::Lead lead;
    lead.resize(200, 100);
    clsPhoto photo;
    photo.Initialise(*form, lead);
    EXPECT_EQ(photo.typeControle(), "LEAD");
    EXPECT_FALSE(lead.AutoRepaint());
    EXPECT_EQ(photo.largeurInitiale(), 3000);
    EXPECT_EQ(photo.hauteurInitiale(), 1500);

    photo.Affiche(chemin("moitie.png"));
    EXPECT_EQ(photo.fichierCourant(), chemin("moitie.png"));
    EXPECT_TRUE(lead.AutoScroll());
    moitiesCouvertes(lead.grab().toImage());

    // A missing file changes nothing; a resize draws the picture over the new size.
    photo.Affiche(chemin("absente.png"));
    EXPECT_EQ(photo.fichierCourant(), chemin("moitie.png"));
    lead.resize(100, 50);
    photo.Resize();
    const QImage vue = lead.grab().toImage();
    ASSERT_EQ(vue.size(), QSize(100, 50));
    moitiesCouvertes(vue);
    EXPECT_EQ(lead.bitmap().size(), QSize(20, 10));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Photo, AnImageControlIsStretchedAndEmptiedFirst)
{
    imaging::Image image;
    image.resize(200, 100);
    clsPhoto photo;
    photo.Initialise(*form, image);
    EXPECT_EQ(photo.typeControle(), "IMAGE");
    EXPECT_TRUE(image.Stretch());
    photo.Affiche(chemin("moitie.png"));
    EXPECT_EQ(image.size(), QSize(200, 100));
    moitiesCouvertes(image.grab().toImage());
    // A missing file leaves the control empty; so does a resize.
    photo.Affiche(chemin("absente.png"));
    EXPECT_TRUE(image.Picture().isNull());
    photo.Affiche(chemin("bleu.png"));
    EXPECT_EQ(image.Picture().size(), QSize(4, 4));
    photo.Resize();
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_EQ(photo.fichierCourant(), chemin("bleu.png"));
}

TEST_F(Photo, TheFormsImageControlWorksAlike)
{
    rt::Image* image = form->add<rt::Image>(QStringLiteral("imgPhoto"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->move(0, 0, 1500, 750));
    clsPhoto photo;
    photo.Initialise(*form, *image);
    EXPECT_EQ(photo.typeControle(), "IMAGE");
    EXPECT_EQ(photo.largeurInitiale(), 1500);
    EXPECT_TRUE(image->stretch());
    // Names are found whatever their case, as the library's paths are.
    photo.Affiche(chemin("MOITIE.PNG"));
    EXPECT_EQ(image->picture().size(), QSize(20, 10));
    photo.Affiche(chemin("absente.png"));
    EXPECT_TRUE(image->picture().isNull());
    photo.Terminer();
    photo.Affiche(chemin("moitie.png")); // released: nothing happens
    EXPECT_TRUE(image->picture().isNull());
}
