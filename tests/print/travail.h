// A print job of the tests: the preview's drawing, the print output over it, and a settings
// folder of its own in which the print file lands.
#pragma once

#include "print/clsVorSortieImp.h"

#include "core/contexte.h"

#include "printer/picturecanvas.h"
#include "printer/printer.h"
#include "printer/printers.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace testprint {

class PrintTest : public ::testing::Test {
protected:
    PrintTest() = default;
    // The print folder made from `modele` (QTemporaryDir's template) instead of in TMPDIR.
    explicit PrintTest(const QString& modele) : dossier(modele) {}

    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        vora::reinitialiserContexte();
        vora::ctx().RepertoireIni = chemin(QString());
        vora::ctx().RepertoireImpression = chemin(QString());
        vora::ctx().CodeUsager = QStringLiteral("TEST");
        vora::ctx().NoTache = QStringLiteral("1");
    }
    void TearDown() override { vora::reinitialiserContexte(); }

    QString chemin(const QString& nom) const { return dossier.path() + u'/' + nom; }

    // A screen job on `ecran`, its file open for writing, portrait.
    void commencerEcran(vora::clsVorSortieImp& sortie, prn::PictureCanvas& ecran,
                        int32_t marges = 1)
    {
        sortie.Initialise(&ecran, 1, 0, 0, marges, 0, false, QStringLiteral("CLE"));
        sortie.setSortieEcran(true);
        QString nom;
        ASSERT_TRUE(sortie.OuvrirFicImpression(nom, 2));
        sortie.setOrientation(1);
    }

    // Ends the job and gives the bytes of its file.
    QByteArray terminer(vora::clsVorSortieImp& sortie)
    {
        sortie.EndDoc();
        sortie.FermerFicImpression();
        QFile f(sortie.NomFichierImpression());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Reopens a closed file for the preview on `ecran`.
    bool rouvrir(vora::clsVorSortieImp& sortie, prn::PictureCanvas& ecran)
    {
        QString nom = sortie.NomFichierImpression();
        sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
        sortie.setSortieEcran(true);
        return sortie.OuvrirFicImpression(nom, 1);
    }

    // A small picture file with a red square on white.
    QString ecrireImage(const QString& nom)
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 4; y < 28; ++y)
            for (int x = 4; x < 44; ++x)
                image.setPixel(x, y, qRgb(200, 0, 0));
        const QString path = chemin(nom);
        image.save(path);
        return path;
    }

    QTemporaryDir dossier;
};

// A one-page screen job of `texte`, ended and its file opened again for the preview, as a
// program leaves it while its preview shows: the file's name, or empty when it could not. Free
// of the fixture, so that a forked program can call it.
inline QString imprimerPourApercu(vora::clsVorSortieImp& sortie, prn::PictureCanvas& ecran, const QString& texte)
{
    sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
    sortie.setSortieEcran(true);
    QString vide;
    if (!sortie.OuvrirFicImpression(vide, 2))
        return QString();
    sortie.ImprimeTexte(texte, false);
    sortie.NewPage();
    sortie.EndDoc();
    sortie.FermerFicImpression();
    QString nom = sortie.NomFichierImpression();
    return sortie.OuvrirFicImpression(nom, 1) ? nom : QString();
}

inline int32_t entier(const QByteArray& octets, qsizetype position)
{
    return qFromLittleEndian<qint32>(octets.constData() + position);
}

} // namespace testprint
