// The zip dialog zipping and deleting: folder names and recursion, wildcards, encryption with
// the archive password setting, the options call-back, the display, and the cancel button
// pressed from inside each status event.
#include "compression.h"

#include "core/systeme.h"
#include "runtime/system.h"
#include "support/runtime/gestionnairefenetres.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace vora;
using namespace ziptest;

namespace {

const QChar NUL(0);

struct CasZip {
    bool sousRep;
    const char* liste;
    QStringList entrees;
};

class ZipDialogue : public Compression, public ::testing::WithParamInterface<CasZip> {};

TEST_P(ZipDialogue, ZipsWhatTheListNamesWithTheFolderSettingsOfTheCall)
{
    Options options;
    bool sansNoms = false, recursif = false;
    options.zip = [&](zipctl::ZipControl& c) {
        sansNoms = c.NoDirectoryNamesFlag();
        recursif = c.RecurseFlag();
        EXPECT_EQ(c.CompressionFactor(), 5);
        EXPECT_FALSE(c.EncryptFlag());
        EXPECT_TRUE(c.EncryptCode().isEmpty());
    };
    QString liste = QString::fromUtf8(GetParam().liste);
    liste.replace(QStringLiteral("%"), dir.path());
    EXPECT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), liste, true, GetParam().sousRep, false, 4, &options));
    EXPECT_EQ(options.appels, 1);
    EXPECT_EQ(sansNoms, !GetParam().sousRep);
    EXPECT_EQ(recursif, GetParam().sousRep);
    EXPECT_EQ(entryNames(chemin("a.zip")), GetParam().entrees);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Listes, ZipDialogue,
    ::testing::Values(CasZip{false, "%/src/*.*", {"deux.dat", "un.txt"}},
                      CasZip{true, "%/src/*.*", {"deux.dat", "sous/", "sous/trois.txt", "un.txt"}},
                      CasZip{true, "   %/src/*.txt   ", {"sous/", "sous/trois.txt", "un.txt"}},
                      CasZip{false, "%/src/un.txt", {"un.txt"}}));

TEST_F(Compression, TheDialogShowsTheArchiveAndRecordsEachItem)
{
    Options options;
    QString repertoire, nom, titre, fichier;
    QList<int16_t> lignes;
    options.zip = [&](zipctl::ZipControl& c) {
        envelopper(c.MinorStatus, [&](frmCompression& f) {
            repertoire = LIB_LireCtrl(f.lblRepertoire);
            nom = LIB_LireCtrl(f.lblInfoZIP);
            titre = f.caption();
            fichier = LIB_LireCtrl(f.lblFichier);
            lignes.append(f.nbElements());
            EXPECT_TRUE(f.visible());
        });
    };
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/*.*"), false, false, false, 4, &options));
    EXPECT_EQ(repertoire, dir.path() + u'/');
    EXPECT_EQ(nom, QStringLiteral("a.zip"));
    EXPECT_EQ(titre, QStringLiteral("L2031"));
    EXPECT_EQ(fichier, QStringLiteral("L2043"));
    // One row per item, however many reports it gets.
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(lignes.first(), 0); // seen before the dialog records the report
    EXPECT_EQ(lignes.last(), 2);
    EXPECT_EQ(xLIB_ProfondeurSouris(), 0);
}

TEST_F(Compression, EncryptionTakesThePasswordOrElseTheSetting)
{
    reglage(QStringLiteral("MotDePasseArchiveDefaut"), QStringLiteral("réglage"));
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("r.zip"), chemin("src/*.*"), true, false, true));
    EXPECT_EQ(encryptionOf(chemin("r.zip"), QStringLiteral("un.txt")), ZIP_EM_TRAD_PKWARE);
    Options options;
    QString code;
    options.zip = [&](zipctl::ZipControl& c) { code = c.EncryptCode(); };
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("p.zip"), chemin("src/*.*"), true, false, true, 4, &options,
                                            QStringLiteral("propre")));
    EXPECT_EQ(code, QStringLiteral("propre"));

    // Each opens with its own password only; the setting answers an empty one.
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("r.zip"), chemin("r"), QStringLiteral("*.*"), true, false, true));
    EXPECT_EQ(readFile(chemin("r/deux.dat")), QByteArray("22"));
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("p.zip"), chemin("p"), QStringLiteral("*.*"), true, false, true,
                                               nullptr, true));
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("p.zip"), chemin("p"), QStringLiteral("*.*"), true, false, true,
                                              nullptr, true, false, QStringLiteral("propre")));
    // No message ever shows the password.
    EXPECT_FALSE(textes().contains(QStringLiteral("réglage")));
    EXPECT_FALSE(textes().contains(QStringLiteral("propre")));

    // Without a setting nor a password nothing is written.
    reglage(QStringLiteral("MotDePasseArchiveDefaut"), QString());
    boites.clear();
    EXPECT_FALSE(frmCompression::ZIPFichiers(chemin("v.zip"), chemin("src/*.*"), true, false, true));
    EXPECT_FALSE(QFile::exists(chemin("v.zip")));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2089")); // the control's error 16
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("L2102 ") + chemin("v.zip"));
}

TEST_F(Compression, DeletesEntriesAndTellsWhenNothingMatchedUnlessQuiet)
{
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/*.*"), true, true));
    EXPECT_TRUE(frmCompression::SupprimerFichiersZipper(chemin("a.zip"), QStringLiteral(" sous/* "), true, true, false));
    EXPECT_EQ(entryNames(chemin("a.zip")), (QStringList{"deux.dat", "un.txt"}));
    const QByteArray avant = readFile(chemin("a.zip"));
    EXPECT_FALSE(frmCompression::SupprimerFichiersZipper(chemin("a.zip"), QStringLiteral("*.none"), true, false, true));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
    EXPECT_FALSE(frmCompression::SupprimerFichiersZipper(chemin("a.zip"), QStringLiteral("*.none"), true, false, false));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2085")); // the control's error 12
    EXPECT_EQ(readFile(chemin("a.zip")), avant);
}

// Cancel pressed from inside an event of the control, answered Yes or No.
struct CasAnnuler {
    bool global;
    int16_t action;
    int16_t reponse;
};

class AnnulerDialogue : public Compression, public ::testing::WithParamInterface<CasAnnuler> {};

TEST_P(AnnulerDialogue, ACancelConfirmedFromAnEventGivesFalseAndLeavesTheArchive)
{
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/deux.dat"), true));
    const QByteArray avant = readFile(chemin("a.zip"));
    Options options;
    int presse = 0;
    bool desactive = false;
    options.zip = [&](zipctl::ZipControl& c) {
        envelopper(GetParam().global ? c.MajorStatus : c.MinorStatus, [&](frmCompression& f) {
            if (presse++ == 0) {
                boites.queue(GetParam().reponse);
                f.cmdAnnuler_Click();
                desactive = !f.cmdAnnuler->enabled();
            }
        });
    };
    const QString liste = GetParam().action == 2 ? QStringLiteral("deux.dat") : chemin("src/*.*");
    const bool oui = GetParam().reponse == 6;
    EXPECT_EQ(frmCompression::ZIPFichiers(chemin("a.zip"), liste, true, false, false, GetParam().action, &options,
                                          QString(), true),
              !oui);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2031"));
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("L20"));
    EXPECT_EQ(boites.calls().at(0).buttons, 36);
    EXPECT_EQ(desactive, oui);
    if (oui)
        EXPECT_EQ(readFile(chemin("a.zip")), avant);
    else
        EXPECT_NE(readFile(chemin("a.zip")), avant);
}

INSTANTIATE_TEST_SUITE_P(Evenements, AnnulerDialogue,
                         ::testing::Values(CasAnnuler{true, 4, 6}, CasAnnuler{false, 4, 6}, CasAnnuler{true, 2, 6},
                                           CasAnnuler{false, 2, 6}, CasAnnuler{false, 4, 7}));

// A timer that runs in the events of a call's work and makes a second call: the dialog, at work
// for the first, refuses it at once (a beep, False, nothing done) instead of showing its window a
// second time and waiting there for ever; the first call ends as if nothing happened.
TEST_F(Compression, ACallMadeWhileTheDialogWorksIsRefusedAndTheFirstGoesOn)
{
    ASSERT_TRUE(frmCompression::ZIPFichiers(chemin("c.zip"), chemin("src/deux.dat"), true));
    const struct {
        const char* what;
        std::function<bool()> second;
    } cases[] = {
        {"a zip", [this] { return frmCompression::ZIPFichiers(chemin("b.zip"), chemin("src/deux.dat"), true); }},
        {"an unzip",
         [this] { return frmCompression::UnZIPFichiers(chemin("c.zip"), chemin("dest"), QStringLiteral("*.*"), true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(chemin("a.zip"));
        int beeps = 0;
        const rt::BeepHook beepAvant = rt::setBeepHook([&] { ++beeps; });
        // A second modal display of the dialog would wait for ever: hidden at once, and counted.
        int seconde = 0;
        const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
            if (f.name() == u"frmCompression" && f.isModal()) {
                ++seconde;
                f.hide();
            }
        });
        bool pendant = false;
        std::optional<bool> refusee;
        QTimer::singleShot(0, [&] {
            pendant = frmCompression::instanceExistante() != nullptr;
            refusee = !c.second();
        });
        // The dialog's events run at most once a second: the next pass runs them.
        xLIB_ReinitialiserDoEvents();
        EXPECT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/*.*"), true));
        rt::setFormShownHook(avant);
        rt::setBeepHook(beepAvant);
        ASSERT_TRUE(pendant) << "the timer ran during the first call";
        EXPECT_EQ(seconde, 0);
        EXPECT_EQ(refusee, std::optional<bool>(true));
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(entryNames(chemin("a.zip")), (QStringList{QStringLiteral("deux.dat"), QStringLiteral("un.txt")}));
        EXPECT_FALSE(QFile::exists(chemin("b.zip")));
        EXPECT_FALSE(QFile::exists(chemin("dest/deux.dat")));
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
        EXPECT_EQ(frmCompression::instanceExistante(), nullptr);
    }
}

// The main window's close box pressed while the dialog works, shown modally over it: answered
// once the call is done, as during any other wait. On a real display the window manager's close
// of a window that a modal one blocks; offscreen, the request as the window system queues it.
TEST_F(Compression, TheCloseBoxOfTheMainWindowPressedDuringACallIsAnsweredAfterIt)
{
    rt::Form principale(QStringLiteral("frmPrincipale"));
    bool dechargee = false;
    principale.onUnload = [&](int16_t&) { dechargee = true; };
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(principale.window()));
    test::FermeturePendantUnTravail fermeture(
        principale.window()->windowHandle(),
        [] {
            const frmCompression* f = frmCompression::instanceExistante();
            return f != nullptr && f->visible();
        },
        [&] { return !dechargee; });
    // The dialog's events run at most once a second: the next pass runs them.
    xLIB_ReinitialiserDoEvents();
    EXPECT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/*.*"), true));
    ASSERT_TRUE(fermeture.pressee) << "the dialog let the events run while it worked";
    ASSERT_TRUE(fermeture.venue) << "the window manager sent no close";
    EXPECT_TRUE(fermeture.restee) << "answered in the middle of the call";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dechargee) << "the close was lost";
}

TEST_F(Compression, WithoutItsButtonTheCallCannotBeCancelledAndTheFormIsShorter)
{
    Options options;
    int32_t hauteurSans = 0, hauteurAvec = 0;
    options.zip = [&](zipctl::ZipControl& c) {
        envelopper(c.MinorStatus, [&](frmCompression& f) {
            f.cmdAnnuler_Click();
            hauteurSans = f.height() + f.cmdAnnuler->height();
            EXPECT_FALSE(f.cmdAnnuler->visible());
        });
    };
    EXPECT_TRUE(frmCompression::ZIPFichiers(chemin("a.zip"), chemin("src/*.*"), true, false, false, 4, &options));
    EXPECT_TRUE(boites.calls().isEmpty());
    options.zip = [&](zipctl::ZipControl& c) {
        envelopper(c.MinorStatus, [&](frmCompression& f) { hauteurAvec = f.height(); });
    };
    EXPECT_TRUE(frmCompression::ZIPFichiers(chemin("b.zip"), chemin("src/*.*"), true, false, false, 4, &options,
                                            QString(), true));
    EXPECT_EQ(hauteurSans, hauteurAvec);
}

TEST(CheminsCompression, FolderAndNameParts)
{
    struct Cas {
        const char* chemin;
        const char* repertoire;
        const char* nom;
    };
    for (const Cas& c : {Cas{"/d/x/a.zip", "/d/x/", "a.zip"}, Cas{"a.zip", "", "a.zip"}, Cas{"f:\\tst\\t.zip", "f:\\tst\\", "t.zip"},
                         Cas{"c:t.zip", "c:", "t.zip"}}) {
        EXPECT_EQ(xRepertoire(QString::fromUtf8(c.chemin)), QString::fromUtf8(c.repertoire)) << c.chemin;
        EXPECT_EQ(xNomFichier(QString::fromUtf8(c.chemin)), QString::fromUtf8(c.nom)) << c.chemin;
    }
}

} // namespace
