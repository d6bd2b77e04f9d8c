// The zip dialog unzipping: the test of an archive and its message, the overwrite question
// and its four answers, passwords of both methods, entries refused for leaving the
// destination, the mass unzip with its item matrix, and the message texts for callers.
#include "compression.h"

#include <unistd.h>

using namespace vora;
using namespace ziptest;

namespace {

// Separates the patterns in the list given to UnZIPFichiersMassif. The tests below pass lists with
// and without one after the last pattern.
const QChar NUL(0);

class Decompression : public Compression {
protected:
    // Gives a file at the root, a folder entry with no data, and a file in that folder. A failed
    // ASSERT in here leaves only this helper: the calling test goes on without its archive.
    void archiveSimple(const char* nom = "a.zip")
    {
        ASSERT_TRUE(makeArchive(chemin(nom), {{"un.txt", "1"}, {"sous/", ""}, {"sous/deux.txt", "22"}}));
    }
};

// The fifth argument decides the layout. With true, sous/deux.txt keeps its folder; left out, it
// lands as deux.txt straight in the destination and the entry sous/ creates nothing.
TEST_F(Decompression, ExtractsWithOrWithoutTheFolders)
{
    archiveSimple();
    Options options;
    // Starts at the opposite of the value expected, so the check after the call also fails if the
    // options were not run.
    bool sansNoms = true;
    QString destination, filtre;
    options.unzip = [&](zipctl::UnzipControl& c) {
        sansNoms = c.NoDirectoryNamesFlag();
        destination = c.Destination();
        filtre = c.Filespec();
        EXPECT_FALSE(c.DecryptFlag());
        EXPECT_TRUE(c.RecurseFlag());
    };
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("a.zip"), chemin("d"), QStringLiteral("*.*"), true, true, false,
                                              &options));
    EXPECT_FALSE(sansNoms);
    EXPECT_EQ(destination, chemin("d"));
    EXPECT_EQ(filtre, QStringLiteral("*.*"));
    EXPECT_EQ(tree(chemin("d")), (QStringList{"sous", "sous/deux.txt", "un.txt"}));
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("a.zip"), chemin("plat"), QStringLiteral("*.*"), true));
    EXPECT_EQ(tree(chemin("plat")), (QStringList{"deux.txt", "un.txt"}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
}

TEST_F(Decompression, ADamagedArchiveFailsItsTestWithTheCodeShownWhenAsked)
{
    archiveSimple();
    const QByteArray bon = readFile(chemin("a.zip"));
    // An archive without comment ends with a 22-byte end record. Cutting 10 bytes leaves 12 of
    // them, so the list of entries can no longer be located. The failure comes before any
    // extraction, which is why the folder d must not exist.
    ASSERT_TRUE(writeFile(chemin("abime.zip"), bon.left(bon.size() - 10)));
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("abime.zip"), chemin("d"), QStringLiteral("*.*"), true));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L3776 3"));
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("L58"));
    EXPECT_FALSE(QFile::exists(chemin("d")));

    // The box list is emptied once for the two calls that follow: the check at the end covers
    // both, so neither may show anything.
    boites.clear();
    // The fourth argument is false here: the same damage still gives False, but the code is not
    // shown.
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("abime.zip"), chemin("d"), QStringLiteral("*.*"), false));
    // An empty archive fails with 48, which is never told.
    ASSERT_TRUE(writeFile(chemin("vide.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
    // The file is a bare end record, 4 signature bytes and 18 zeros, which announces no entries.
    // The fourth argument is true, so the silence comes from the code itself and not from the
    // caller's choice.
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("vide.zip"), chemin("d"), QStringLiteral("*.*"), true));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
}

// The user's answers to the overwrite question and what they leave.
struct CasEcraser {
    // Answers in the order the boxes open, 6 for Yes and 7 for No. A Yes to the overwrite question
    // opens a second box, whose answer must be in the list too.
    QList<int16_t> reponses;
    bool resultat;
    QByteArray un, deux;
    // Counts the overwrite questions only, not the second box that follows a Yes, so it can be
    // smaller than the number of answers.
    int questions;
};

class Ecraser : public Decompression, public ::testing::WithParamInterface<CasEcraser> {};

TEST_P(Ecraser, EachAnswerOfTheQuestionDoesWhatItSays)
{
    ASSERT_TRUE(makeArchive(chemin("a.zip"), {{"un.txt", "1"}, {"deux.txt", "22"}}));
    ASSERT_TRUE(writeFile(chemin("d/un.txt"), "vieux1"));
    ASSERT_TRUE(writeFile(chemin("d/deux.txt"), "vieux2"));
    // Older than the entries: the question does not add that the file is newer.
    for (const char* nom : {"d/un.txt", "d/deux.txt"}) {
        // The time can only be set on an open file. ReadWrite keeps the old content, where
        // WriteOnly alone would truncate it and spoil the cases that expect vieux1 or vieux2 to
        // survive.
        QFile f(chemin(nom));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    // Queued before the call, because the boxes open and are answered inside it.
    for (int16_t r : GetParam().reponses)
        boites.queue(r);
    EXPECT_EQ(frmCompression::UnZIPFichiers(chemin("a.zip"), chemin("d"), QStringLiteral("*.*"), true), GetParam().resultat);
    EXPECT_EQ(readFile(chemin("d/un.txt")), GetParam().un);
    EXPECT_EQ(readFile(chemin("d/deux.txt")), GetParam().deux);
    // The value 51 in buttons marks the overwrite question; the box that follows a Yes has 52 and
    // is left out of the count.
    QList<rt::MsgBoxCall> questions;
    for (const rt::MsgBoxCall& c : boites.calls())
        if (c.buttons == 51)
            questions.append(c);
    // Stops the test on a wrong count, since the next lines read the first question by index.
    ASSERT_EQ(questions.size(), GetParam().questions) << textes().toStdString();
    EXPECT_EQ(questions.at(0).prompt, QStringLiteral("L1020 un.txt L255.\r\n\r\nL2099"));
    EXPECT_EQ(questions.at(0).title, QStringLiteral("L59"));
    if (GetParam().reponses.first() == 6) {
        EXPECT_EQ(boites.calls().at(1).prompt, QStringLiteral("L2137"));
        EXPECT_EQ(boites.calls().at(1).buttons, 52);
    }
}

// In {6, 7, 7}, un.txt is overwritten, the second box is refused, so deux.txt gets its own
// question and is kept: two questions. In {6, 6}, the Yes to the second box covers deux.txt as
// well, so one question is enough. Two No answers keep both files and the call still succeeds. The
// answer 2 ends the call at the first question with False.
INSTANTIATE_TEST_SUITE_P(Reponses, Ecraser,
                         ::testing::Values(CasEcraser{{6, 7, 7}, true, "1", "vieux2", 2},
                                           CasEcraser{{6, 6}, true, "1", "22", 1},
                                           CasEcraser{{7, 7}, true, "vieux1", "vieux2", 2},
                                           CasEcraser{{2}, false, "vieux1", "vieux2", 1}));

TEST_F(Decompression, OverwriteAndQuietAskNothing)
{
    archiveSimple();
    ASSERT_TRUE(writeFile(chemin("d/un.txt"), "vieux"));
    // The last argument here makes the call quiet: the existing file is kept without a question,
    // and skipping it is not a failure.
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("a.zip"), chemin("d"), QStringLiteral("*.*"), true, false, false,
                                              nullptr, true));
    EXPECT_EQ(readFile(chemin("d/un.txt")), QByteArray("vieux"));
    // Quiet is off and the argument after it, overwrite, is on. This relies on the call above
    // having left the old content in place.
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("a.zip"), chemin("d"), QStringLiteral("*.*"), true, false, false,
                                              nullptr, false, true));
    EXPECT_EQ(readFile(chemin("d/un.txt")), QByteArray("1"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().toStdString();
}

TEST_F(Decompression, OpensPkwareArchivesWithTheSettingAndAesArchivesWithTheirPassword)
{
    reglage(QStringLiteral("MotDePasseArchiveDefaut"), QStringLiteral("Ancien!2"));
    ASSERT_TRUE(makeArchive(chemin("pk.zip"), {{"pk.txt", "pkware", false, ZIP_EM_TRAD_PKWARE, "Ancien!2"}}));
    ASSERT_TRUE(makeArchive(chemin("aes.zip"), {{"aes.txt", "aes", false, ZIP_EM_AES_256, "clef"}}));
    // No password is passed, so the one from the setting is used.
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("pk.zip"), chemin("d"), QStringLiteral("*.*"), true, false, true));
    EXPECT_EQ(readFile(chemin("d/pk.txt")), QByteArray("pkware"));
    // A password given by the caller is used in place of the setting, which is still in force here
    // and would not open this archive.
    EXPECT_TRUE(frmCompression::UnZIPFichiers(chemin("aes.zip"), chemin("d"), QStringLiteral("*.*"), true, false, true,
                                              nullptr, false, false, QStringLiteral("clef")));
    EXPECT_EQ(readFile(chemin("d/aes.txt")), QByteArray("aes"));
    // Without decryption the entry is not opened.
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("aes.zip"), chemin("e"), QStringLiteral("*.*"), true, false, false,
                                               nullptr, true));
    EXPECT_TRUE(tree(chemin("e")).isEmpty());
}

TEST_F(Decompression, ACraftedArchiveLeavesNothingOutsideTheDestination)
{
    // The first three entries must be refused: a name that climbs out of the destination, an
    // absolute name, and an entry whose content is the path of a folder above it. The fourth is
    // harmless and shows that the run goes on after a refusal.
    ASSERT_TRUE(makeArchive(chemin("piege.zip"), {{"../x", "haut"},
                                                  {QFile::encodeName(chemin("absolu.txt")), "absolu"},
                                                  {"lien", QFile::encodeName(dir.path()), true},
                                                  {"bon.txt", "bon"}}));
    // The destination is one level below boite, so ../x would land in boite/x, where the tree
    // check sees it. One refused entry is enough for False, even though bon.txt is extracted.
    EXPECT_FALSE(frmCompression::UnZIPFichiers(chemin("piege.zip"), chemin("boite/d"), QStringLiteral("*.*"), true));
    EXPECT_EQ(tree(chemin("boite")), (QStringList{"d", "d/bon.txt"}));
    EXPECT_FALSE(QFile::exists(chemin("boite/x")));
    EXPECT_FALSE(QFile::exists(chemin("absolu.txt")));
    // Each refusal names its entry, under the dialog's title.
    ASSERT_EQ(boites.calls().size(), 3) << textes().toStdString();
    // The boxes come in the order of the entries. Only the end of each text is compared, where the
    // entry's name stands.
    EXPECT_TRUE(boites.calls().at(0).prompt.endsWith(QStringLiteral("../x")));
    EXPECT_TRUE(boites.calls().at(1).prompt.endsWith(chemin("absolu.txt")));
    EXPECT_TRUE(boites.calls().at(2).prompt.endsWith(QStringLiteral("lien")));
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("L2097 piege.zip"));
}

class Massif : public Decompression {
protected:
    // Two folders of archives; the second holds one whose data is damaged.
    void preparer()
    {
        ASSERT_TRUE(QDir().mkpath(chemin("lot1")));
        ASSERT_TRUE(QDir().mkpath(chemin("lot2")));
        ASSERT_TRUE(makeArchive(chemin("lot1/a.zip"), {{"a1.txt", "a1"}, {"a2.txt", "a2"}}));
        ASSERT_TRUE(makeArchive(chemin("lot2/b.zip"), {{"b1.txt", QByteArray("texte qui se comprime\n").repeated(300)}}));
        ASSERT_TRUE(makeArchive(chemin("lot2/c.zip"), {{"c1.txt", "c1"}}));
        // Matches no *.zip pattern, so it must give neither a row nor an error.
        ASSERT_TRUE(writeFile(chemin("lot2/pas-une-archive.txt"), "x"));
        QByteArray b = readFile(chemin("lot2/b.zip"));
        // A local header takes 30 bytes and the name b1.txt 6 more, so without an extra field the
        // data starts at 36 and byte 50 falls inside it. The XOR with a non-zero value is sure to
        // change the byte. The directory at the end of the archive stays intact, so the entry is
        // still listed and its row can say BAD.
        b[50] = char(b[50] ^ 0x5A);
        ASSERT_TRUE(writeFile(chemin("lot2/b.zip"), b));
    }
};

TEST_F(Massif, ExtractsEveryArchiveOfEachPatternAndMarksTheBadOne)
{
    preparer();
    MatriceElements lignes;
    // The blanks before the second pattern and the separator after it are deliberate: neither may
    // hide an archive or add one.
    const QString liste = chemin("lot1/*.zip") + NUL + QStringLiteral("  ") + chemin("lot2/*.zip") + NUL;
    Options options;
    QList<int16_t> pourcents;
    options.unzip = [&](zipctl::UnzipControl& c) {
        // Wraps the event on the first run only; wrapping again at each archive would nest the
        // wrappers and record a report several times.
        if (options.appels == 1)
            envelopper(c.MinorStatus, [&](frmCompression& f) { pourcents.append(f.pnlInfoZIP->floodPercent()); });
    };
    // The damaged archive makes the whole run False, but c.zip after it is still extracted.
    EXPECT_FALSE(frmCompression::UnZIPFichiersMassif(liste, chemin("d"), QStringLiteral("*.*"), true, lignes, false,
                                                     false, &options));
    EXPECT_EQ(options.appels, 4); // once before the first archive, then once per extraction
    // Two items from a.zip, one each from b.zip and c.zip, and a blank row that closes the matrix.
    ASSERT_EQ(lignes.size(), 5) << textes().toStdString();
    const auto ligne = [&](int i) { return QStringList(lignes.at(i).begin(), lignes.at(i).end()); };
    // The last column is the progress by archives, not by items: 1 of 3 gives 33, then 2 of 3
    // gives 67 and 3 of 3 gives 100.
    EXPECT_EQ(ligne(0), (QStringList{chemin("lot1/a.zip"), "a1.txt", "OK", "0", "33"}));
    EXPECT_EQ(ligne(1).mid(1, 2), (QStringList{"a2.txt", "OK"}));
    EXPECT_EQ(ligne(2).mid(0, 3), (QStringList{chemin("lot2/b.zip"), "b1.txt", "BAD"}));
    EXPECT_EQ(ligne(2).at(4), QStringLiteral("67"));
    EXPECT_EQ(ligne(3).mid(0, 3), (QStringList{chemin("lot2/c.zip"), "c1.txt", "OK"}));
    EXPECT_EQ(ligne(3).at(4), QStringLiteral("100"));
    EXPECT_EQ(ligne(4), QStringList(5));
    // The damaged b1.txt leaves no file behind.
    EXPECT_EQ(tree(chemin("d")), (QStringList{"a1.txt", "a2.txt", "c1.txt"}));
    ASSERT_FALSE(pourcents.isEmpty());
    EXPECT_LT(pourcents.first(), 100);
}

TEST_F(Massif, AnArchiveThatFailsItsTestIsToldSkippedAndFailsTheRun)
{
    preparer();
    ASSERT_TRUE(writeFile(chemin("lot1/z.zip"), "pas une archive"));
    MatriceElements lignes;
    // The last argument asks for each archive to be tested before it is extracted.
    EXPECT_FALSE(frmCompression::UnZIPFichiersMassif(chemin("lot1/*.zip"), chemin("d"), QStringLiteral("*.*"), true,
                                                     lignes, false, false, nullptr, true));
    ASSERT_EQ(boites.calls().size(), 1) << textes().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L3776 3"));
    EXPECT_EQ(tree(chemin("d")), (QStringList{"a1.txt", "a2.txt"}));
    // The two items of a.zip and the closing blank row: an archive that fails its test gets no
    // row.
    EXPECT_EQ(lignes.size(), 3);
}

TEST_F(Massif, PatternsThatFindNothingAreToldAndSucceed)
{
    // Starts with a filled row, to show that the call clears what the caller's matrix held even
    // when no archive is found.
    MatriceElements lignes{LigneElement{"x", "y", "z", "", ""}};
    EXPECT_TRUE(frmCompression::UnZIPFichiersMassif(chemin("rien/*.zip"), chemin("d"), QStringLiteral("*.*"), true,
                                                    lignes));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2133"));
    EXPECT_EQ(lignes.size(), 1);
    EXPECT_EQ(QStringList(lignes.at(0).begin(), lignes.at(0).end()), QStringList(5));
}

TEST_F(Massif, ACancelStopsBeforeTheNextArchive)
{
    preparer();
    MatriceElements lignes;
    Options options;
    options.unzip = [&](zipctl::UnzipControl& c) {
        if (options.appels == 1)
            envelopper(c.MinorStatus, [&](frmCompression& f) {
                // The event can fire again after the cancel is confirmed; without this check a
                // second answer would be queued and the button pressed again.
                if (!f.annule()) {
                    // Must come before the click, which opens the confirmation and needs its
                    // answer at once.
                    boites.queue(6);
                    f.cmdAnnuler_Click();
                }
            });
    };
    // The last argument, true, gives the dialog its cancel button.
    EXPECT_FALSE(frmCompression::UnZIPFichiersMassif(chemin("lot1/*.zip") + NUL + chemin("lot2/*.zip"), chemin("d"),
                                                     QStringLiteral("*.*"), true, lignes, false, false, &options, false,
                                                     QString(), true));
    // One run before the first archive and one for lot1/a.zip; the archive of lot2 is never
    // reached.
    EXPECT_EQ(options.appels, 2);
    EXPECT_TRUE(tree(chemin("d")).isEmpty());
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2045"));
}

TEST_F(Compression, UnzipMessageTextsForCallersThatShowThemThemselves)
{
    struct Cas {
        int32_t id, p1, p2;
        const char* sz1;
        const char* sz2;
    };
    // With id 0, a p1 or p2 of -1 selects a text of its own instead of the one with a number. With
    // id 11, only the p1 of 48 fills the texts; 47, like id 8, must leave both strings as they
    // came.
    for (const Cas& c : {Cas{0, 2, 5, "L828 3", "L825"}, Cas{0, -1, 5, "L826", "L825"}, Cas{0, 2, -1, "L827", "L825"},
                         Cas{11, 48, 0, "L829", "L58"}, Cas{11, 47, 0, "avant", "avant"}, Cas{8, 1, 0, "avant", "avant"}}) {
        // The arguments are passed as variables that the call may change. The 3, the 9 and the
        // word avant are markers: finding them again afterwards shows that the call left them
        // alone.
        int32_t id = c.id, type = 3, p1 = c.p1, p2 = c.p2, rc = 9;
        QString sz1 = QStringLiteral("avant"), sz2 = QStringLiteral("avant");
        frmCompression::UnZIPMessageCallBack(id, type, p1, p2, sz1, sz2, rc);
        EXPECT_EQ(sz1, QString::fromUtf8(c.sz1)) << c.id << ' ' << c.p1;
        EXPECT_EQ(sz2, QString::fromUtf8(c.sz2)) << c.id << ' ' << c.p1;
        EXPECT_EQ(rc, 9);
        EXPECT_EQ(type, 3);
    }
}

} // namespace
