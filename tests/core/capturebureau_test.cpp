// The desktop capture: the file's name from the organisation code, and the picture written
// in a private folder, copied to the configured place and removed, with CodeOrganisme left
// as it was. Offscreen the picture is whatever the platform gives: the tests look at files.
#include "core/frmLIBenvoyerImageDuBureau.h"
#include "runtime/msgbox.h"
#include "support/core/environnement.h"
#include "support/runtime/horloge.h"

#include <QDir>
#include <QImageReader>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class CaptureBureau : public EnvironnementLibrairie {
protected:
    QTemporaryDir destination;
    QTemporaryDir temporaire; // the temporary folder of this test alone
    const QDateTime debut{QDate(2026, 12, 14), QTime(9, 5, 7)};
    int appelsHorloge = 0;
    test::HorlogeScope horloge;
    // What the clock saw of the private folder while the capture waited.
    QString dossierVu, fichierVu;
    QFile::Permissions droitsVus;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        fixer("TMPDIR", temporaire.path().toUtf8());
        ctx().LangueUsager = s("FRA");
        // Each reading of the clock is half a second after the previous one, so that the
        // two-second wait ends at once; each also looks for the capture's private folder.
        horloge->regler([this] {
            regarderDossierPrive();
            return debut.addMSecs(500 * appelsHorloge++);
        });
    }

    void reglages(const QString& code, const QString& cible) const
    {
        ecrire(s("VORA.INI"), ("[REGLAGES]\r\nCodeOrganismeDefaut=" + code + "\r\nDestinationImageBureau=" + cible + "\r\n").toUtf8());
    }

    static QStringList dossiersPrives()
    {
        return QDir(QDir::tempPath()).entryList({s("VORA_ImageDuBureau-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    void regarderDossierPrive()
    {
        for (const QString& d : dossiersPrives()) {
            const QString chemin = QDir(QDir::tempPath()).filePath(d);
            const QStringList fichiers = QDir(chemin).entryList({s("VORA_ImageDuBureau_*.JPG")}, QDir::Files);
            if (!fichiers.isEmpty()) {
                dossierVu = chemin;
                fichierVu = fichiers.first();
                droitsVus = QFile(chemin).permissions();
            }
        }
    }
};

} // namespace

TEST_F(CaptureBureau, FileNameFromAPlainOrganisationCodeOnly)
{
    horloge->regler([this] { return debut; });
    struct Cas { const char* code; const char* defaut; const char* nom; };
    const Cas cas[] = {
        {"123456", "", "VORA_ImageDuBureau_123456_20261214_090507.JPG"},
        {"42    ", "", "VORA_ImageDuBureau_42_20261214_090507.JPG"},
        {"ABCDEF", "000777", "VORA_ImageDuBureau_000777_20261214_090507.JPG"},
        {"", "B52", "VORA_ImageDuBureau_B52_20261214_090507.JPG"},
        {"ABCDEF", "", ""},
        {"ABCDEF", "../../x", ""},
        {"ABCDEF", "a b", ""},
        {"12/../", "", ""},   // reads as 12, but is no plain code
        {"000000", "x*", ""},
    };
    for (const Cas& c : cas) {
        reglages(s(c.defaut), s("/nulle/part"));
        EXPECT_EQ(xNomImageBureau(s(c.code)), s(c.nom)) << c.code << " / " << c.defaut;
    }
    EXPECT_EQ(xNomImageBureau(TexteFixe<6>()), QString()) << "a code never set, no default";
}

TEST_F(CaptureBureau, ThePictureGoesThroughAPrivateFolderToTheDestination)
{
    const QString cible = destination.filePath(s("bureau.jpg"));
    reglages(s("000777"), cible);
    ctx().CodeOrganisme = s("ABCDEF");
    frmLIBenvoyerImageDuBureau capture;
    EXPECT_EQ(capture.EnvoyerAvora(), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_FALSE(capture.isLoaded());

    QImageReader lecteur(cible);
    EXPECT_EQ(lecteur.format(), QByteArray("jpeg"));
    EXPECT_FALSE(lecteur.read().isNull());
    EXPECT_EQ(QString(ctx().CodeOrganisme), s("ABCDEF")) << "the default code does not stay";

    ASSERT_FALSE(dossierVu.isEmpty()) << "no private folder seen while waiting";
    EXPECT_EQ(droitsVus & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                           QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(fichierVu.startsWith(s("VORA_ImageDuBureau_000777_20261214_09050"))) << fichierVu.toStdString();
    EXPECT_FALSE(QDir(dossierVu).exists()) << "the private folder is removed";
}

TEST_F(CaptureBureau, ARefusedCodeOrAFailedCopyIsShownAsANumber)
{
    reglages(s("../x"), destination.filePath(s("bureau.jpg")));
    ctx().CodeOrganisme = s("ABCDEF");
    EXPECT_EQ(frmLIBenvoyerImageDuBureau().EnvoyerAvora(), frmLIBenvoyerImageDuBureau::kErreurNomFichier);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, s("52"));
    EXPECT_TRUE(QDir(destination.path()).isEmpty());

    boites.clear();
    reglages(s("000777"), destination.filePath(s("absent/bureau.jpg")));
    boites.queue(rt::vbCancel); // the copy's Retry/Cancel question
    EXPECT_EQ(frmLIBenvoyerImageDuBureau().EnvoyerAvora(), 76);
    ASSERT_EQ(boites.calls().size(), 2);
    EXPECT_TRUE(boites.calls().at(0).prompt.contains(s("absent/bureau.jpg")));
    EXPECT_EQ(boites.calls().at(1).prompt, s("76"));
    EXPECT_FALSE(dossierVu.isEmpty());
    EXPECT_FALSE(QDir(dossierVu).exists()) << "removed after a failed copy too";
}
