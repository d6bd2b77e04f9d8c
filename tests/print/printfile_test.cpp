// The print file's bytes: the one-page file, the records, the file name, and the refusal of
// damaged files.
#include "travail.h"

#include "print/printfile.h"

#include "runtime/msgbox.h"

using namespace vora;
using testprint::entier;

namespace {

class PrintFileTest : public testprint::PrintTest {};

// The length comes from the terminating zero, so bytes built here cannot hold a zero; the index
// integers, which do, are written with qToLittleEndian instead.
QByteArray r(const char* texte)
{
    return QByteArray(texte);
}

TEST_F(PrintFileTest, OnePageJob_GivesHeaderPageTailIndexAndSize)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.Cercle(1440, 2160.5f, 360, -1, -1);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);

    // The literals are split after \x01 because a hex escape takes in every hex digit that
    // follows: "\x011" would be read as one character, not as a separator and a "1". A field ends
    // with \x01 and a record with \x02.
    const QByteArray page = r("00\x01" "1\x01" "8.5\x01" "11\x01" "1\x01" "0\x01" "0\x01" "CLE\x01\x02")
                            + r("16\x01" "1\x01\x02")
                            + r("31\x01" "1440\x01" "2160.5\x01" "360\x01" "-1\x01" "-1\x01\x02")
                            + r("23\x01\x02");
    // The orientation is written again after the page's closing record 23, then record 21 ends the
    // job. These bytes form the tail, which the index locates but does not count as a page, so
    // NbPage stays at 1.
    const QByteArray tail = r("16\x01" "1\x01\x02") + r("21\x01\x02");
    // The last 16 bytes are four 32-bit integers: the page count, the start of page 1, the start
    // of the tail and the size of the index.
    ASSERT_EQ(octets.size(), page.size() + tail.size() + 16);
    EXPECT_EQ(octets.left(page.size()), page);
    EXPECT_EQ(octets.mid(page.size(), tail.size()), tail);
    const qsizetype index = page.size() + tail.size();
    EXPECT_EQ(entier(octets, index), 1);                       // pages
    EXPECT_EQ(entier(octets, index + 4), 1);                   // page 1 starts at 1
    // Starts are counted from 1, so the tail, at offset page.size() in the byte array, is stored
    // as one more.
    EXPECT_EQ(entier(octets, index + 8), page.size() + 1);     // the tail
    // The size leaves itself out: three integers of four bytes make 12. Being the last integer of
    // the file, it lets a reader find the index by stepping back from the end.
    EXPECT_EQ(entier(octets, index + 12), 12);                 // the index's size
    EXPECT_EQ(sortie.NbPage(), 1);
}

TEST_F(PrintFileTest, Values_AreWrittenInTheRunTimesForms)
{
    struct Cas {
        QString ecrit;
        const char* attendu;
    };
    // Singles keep seven significant digits and doubles fifteen, the zero before the point is
    // dropped, and the exponent has at least two digits, so 1e-5 gives 1E-05. The byte comparisons
    // of the other tests depend on these forms.
    const Cas cas[] = {
        {valeurSingle(0.5f), ".5"},         {valeurSingle(-0.25f), "-.25"},
        {valeurSingle(1e-5f), "1E-05"},     {valeurSingle(1.0f / 3), ".3333333"},
        {valeurDouble(1.0 / 3), ".333333333333333"},
        {valeurEntier(-7), "-7"},           {valeurBool(true), "1"},
        {valeurBool(false), "0"},           {valeurTexte(QStringLiteral(" a b ")), " a b "},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.ecrit, QString::fromLatin1(c.attendu));
    // An empty text is nothing between two separators; accents are one byte each.
    EXPECT_EQ(construireEnregistrement(Commande::ChargerImage, {QString(), QStringLiteral("Été")}),
              QByteArray("35\x01\x01\xC9t\xE9\x01\x02"));
}

TEST_F(PrintFileTest, SeparatorsInsideAText_AreBlanked_SoTheRecordHolds)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.ImprimeTexte(QStringLiteral("a\x01" "b\x02" "c"), false);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);
    // Each separator inside the text became one space, which leaves the record with its code and
    // two values. Left as they were, \x01 would have added a field and \x02 would have ended the
    // record after "b".
    EXPECT_TRUE(octets.contains(r("22\x01" "a b c\x01" "0\x01\x02")));

    ASSERT_TRUE(rouvrir(sortie, ecran));
    int32_t page = 0;
    // The search runs on the text as the file holds it, so it is the blanked form "b c" that is
    // found. The page number comes back through the last argument.
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("b c"), 3, page));
    EXPECT_EQ(page, 1);
}

TEST_F(PrintFileTest, CommandCodes_NameTheirCommandBothWays)
{
    struct Cas {
        const char* code;
        std::optional<Commande> commande;
    };
    // A code is exactly two digits: a sign, a space, a missing zero or a third digit makes it
    // unknown, and so do the numbers without a command, such as 05 and 13.
    const Cas cas[] = {
        {"00", Commande::Entete},      {"03", Commande::ScaleWidth}, {"16", Commande::Orientation},
        {"21", Commande::EndDoc},      {"22", Commande::ImprimeTexte}, {"23", Commande::NewPage},
        {"38", Commande::Cercle2},     {"01", std::nullopt},         {"02", std::nullopt},
        {"05", std::nullopt},          {"13", std::nullopt},         {"39", std::nullopt},
        {"7", std::nullopt},           {"007", std::nullopt},        {"+7", std::nullopt},
        {" 7", std::nullopt},          {"", std::nullopt},           {"U2", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(commandeDuCode(QString::fromLatin1(c.code)), c.commande);
        // Only a case that expects a command can be turned back into its code; the others hold
        // nullopt, which must not be dereferenced.
        if (c.commande) {
            EXPECT_STREQ(codeCommande(*c.commande), c.code);
        }
    }
    // The sweep over 00 to 99 catches a command missing from either direction. Codes 00 to 38 are
    // 39 numbers, less 01, 02, 05 and 13, which gives 35; a new opcode changes this count.
    int nb = 0;
    for (int n = 0; n < 100; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (const auto commande = commandeDuCode(code)) {
            ++nb;
            EXPECT_EQ(QString::fromLatin1(codeCommande(*commande)), code);
        }
    }
    EXPECT_EQ(nb, 35);
}

// The texts each page prints when it is replayed.
QList<QStringList> textesRejoues(clsVorSortieImp& sortie)
{
    QList<QStringList> pages;
    // The callback writes to the last list, so each page's list must be appended before
    // ImprimerPage runs; last() on an empty list is not allowed.
    sortie.setCaptureTextes([&](const QString& texte) { pages.last() << texte; });
    for (int32_t page = 1; page <= sortie.NbPage(); ++page) {
        pages.append(QStringList());
        sortie.ImprimerPage(page);
    }
    // The callback refers to the local list, and the caller's object outlives this function, so it
    // is removed before the return.
    sortie.setCaptureTextes({});
    return pages;
}

TEST_F(PrintFileTest, TextsWindows1252Lacks_AreWrittenInUtf8BehindAMark_AndComeBackWhole)
{
    // The last character lies outside the basic plane: it takes two UTF-16 units in the QString
    // and four bytes in UTF-8, so a conversion made unit by unit would break it.
    const QString loin = QStringLiteral("Łódź 日本 😀");
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    // The job is set up by hand to give it a margin key with an omega, which forces the header
    // record itself into the marked form.
    sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QStringLiteral("Clé Ω"));
    sortie.setSortieEcran(true);
    QString nom;
    // Mode 2 opens the file for writing; mode 1, used by the tests that read a file, opens an
    // existing one.
    ASSERT_TRUE(sortie.OuvrirFicImpression(nom, 2));
    sortie.setOrientation(1);
    sortie.ImprimeTexte(QStringLiteral("Été"), false);
    sortie.ImprimeTexte(loin, true);
    sortie.ImprimeTexteVertical(QStringLiteral("Ωμέγα"), 1, 1, 90, QStringLiteral("Arial"), 10,
                                false, false, false);
    sortie.NewPage();
    sortie.ImprimeTexte(QStringLiteral("Page deux"), false);
    sortie.ImprimeTexte(QStringLiteral("Ελλάδα"), false);
    sortie.NewPage();
    const QByteArray octets = terminer(sortie);

    // Only the records that need it change form; the others keep their Windows-1252 bytes.
    EXPECT_TRUE(octets.startsWith("U00\x01" "1\x01"));
    // The mark covers a whole record, so the é of the key takes two bytes here, while the same
    // letter in the unmarked record 22 below keeps its single byte 0xE9.
    EXPECT_TRUE(octets.contains(QByteArray("Clé Ω").prepend('\x01')));
    EXPECT_TRUE(octets.contains(r("\x02" "22\x01" "\xC9t\xE9\x01" "0\x01\x02")));
    EXPECT_TRUE(octets.contains(r("\x02U22\x01") + loin.toUtf8() + r("\x01" "1\x01\x02")));
    EXPECT_TRUE(octets.contains(r("\x02U37\x01") + QStringLiteral("Ωμέγα").toUtf8()));
    // A question mark is what a lossy conversion usually leaves for a character the code page
    // lacks; none of the texts contains one.
    EXPECT_FALSE(octets.contains('?'));

    ASSERT_TRUE(rouvrir(sortie, ecran));
    EXPECT_EQ(sortie.CleSauvegardeMarges(), QStringLiteral("Clé Ω"));
    const QList<QStringList> pages = textesRejoues(sortie);
    ASSERT_EQ(pages.size(), 2);
    // The vertical text drawn on this page is not in the list: the capture reports what
    // ImprimeTexte replays, not record 37.
    EXPECT_EQ(pages[0], QStringList({QStringLiteral("Été"), loin}));
    EXPECT_EQ(pages[1], QStringList({QStringLiteral("Page deux"), QStringLiteral("Ελλάδα")}));
    int32_t trouvee = 0;
    EXPECT_TRUE(sortie.RechercherUnMot(QStringLiteral("日本"), 3, trouvee));
    EXPECT_EQ(trouvee, 1);
}

TEST_F(PrintFileTest, AFileWrittenBefore_ReadsByteForByteAsWindows1252)
{
    // An older file: every record in Windows-1252, a text that begins with "U", the bytes
    // 0x80 to 0x9F (the euro sign, curly quotes) and the unassigned 0x81.
    const QByteArray page1 = r("00\x01" "1\x01" "8.5\x01" "11\x01" "1\x01" "0\x01" "0\x01" "Cl\xE9\x01\x02")
                             + r("16\x01" "1\x01\x02") + r("22\x01" "Une \x80 \x93x\x94 \x81\x01" "0\x01\x02")
                             + r("23\x01\x02");
    const QByteArray page2 = r("16\x01" "1\x01\x02") + r("22\x01" "U\xC9T\xC9\x01" "0\x01\x02")
                             + r("23\x01\x02") + r("21\x01\x02");
    QByteArray octets = page1 + page2;
    // Nothing follows page 2 in this file, so the tail's start is one past the last byte, which is
    // also where the index begins.
    const int32_t tail = int32_t(octets.size()) + 1;
    // Two pages, their starts, the tail, then the index size: four integers before the last one
    // make 16. The start of page 2 is page1.size() + 1 because positions count from 1.
    for (const int32_t element : {2, 1, int32_t(page1.size()) + 1, tail, 16}) {
        char quatre[4];
        qToLittleEndian<qint32>(element, quatre);
        octets.append(quatre, 4);
    }
    const QString path = chemin(QStringLiteral("ancien.IMP"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();

    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
    sortie.setSortieEcran(true);
    QString nom = path;
    ASSERT_TRUE(sortie.OuvrirFicImpression(nom, 1));
    EXPECT_EQ(sortie.CleSauvegardeMarges(), QStringLiteral("Clé"));
    const QList<QStringList> pages = textesRejoues(sortie);
    ASSERT_EQ(pages.size(), 2);
    // 0x80, 0x93 and 0x94 become the euro sign and the curly quotes, and 0x81, which has no
    // character assigned, comes back as U+0081 rather than being lost.
    EXPECT_EQ(pages[0], QStringList({QStringLiteral("Une € “x” \u0081")}));
    // The UTF-8 mark is looked for in front of the record's code, so a "U" at the start of a value
    // stays part of the text.
    EXPECT_EQ(pages[1], QStringList({QStringLiteral("UÉTÉ")}));
}

TEST_F(PrintFileTest, SplittingARecord_GivesTenFields)
{
    const QStringList champs = decouperEnregistrement(QStringLiteral("22\x01" " x \x01" "1\x01"));
    // Ten fields are a code and nine values, the number records 33 and 37 need. Shorter records
    // are filled up with empty fields, so a replay can index any of the ten without checking the
    // count, and spaces around a value are kept.
    ASSERT_EQ(champs.size(), 10);
    EXPECT_EQ(champs[0], QStringLiteral("22"));
    EXPECT_EQ(champs[1], QStringLiteral(" x "));
    EXPECT_EQ(champs[2], QStringLiteral("1"));
    EXPECT_EQ(champs[3], QString());
    EXPECT_EQ(champs[9], QString());
}

TEST_F(PrintFileTest, FileName_KeepsOnlySafeCharactersOfTheUserCode)
{
    ctx().CodeUsager = QStringLiteral("../../etc/x y");
    ctx().NoTache = QStringLiteral("4/2");
    QString dossierFichier;
    QString nom;
    // The dots, slashes and space go: "../../etc/x y" leaves "etcxy" and "4/2" leaves "42". No
    // path separator remains, so the file stays in the print folder. The name is returned without
    // its extension.
    EXPECT_EQ(xNomFichierImpression(dossierFichier, nom), chemin(QStringLiteral("VoraPetcxy42")));
    EXPECT_EQ(nom, QStringLiteral("VoraPetcxy42"));

    ctx().ModeDeveloppement = true;
    xNomFichierImpression(dossierFichier, nom);
    EXPECT_TRUE(nom.startsWith(QStringLiteral("VoraP")));
    // In development mode only the prefix and the length are checked: "VoraP" is five characters,
    // which leaves six that the test does not fix.
    EXPECT_EQ(nom.size(), 11);
}

TEST_F(PrintFileTest, OpeningForWriting_LeavesAFileNoProgramMadeAndTakesAnotherName)
{
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    // A file under a print file's name, with its header record, that no program made: a user's
    // copy, which stays as it is.
    const QString ancien = chemin(QStringLiteral("VoraPTEST1.IMP"));
    // The header is well formed, so it alone does not make the file one to overwrite. The 5000
    // extra bytes also make the size check at the end tell the two files apart.
    const QByteArray copie =
        r("00\x01" "1\x01" "8.5\x01" "11\x01" "1\x01" "0\x01" "0\x01" "CLE\x01\x02") + QByteArray(5000, 'x');
    {
        // The block closes the file before the job opens its own, so the copy's bytes are on disk
        // by then.
        QFile f(ancien);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copie);
    }
    commencerEcran(sortie, ecran);
    EXPECT_NE(sortie.NomFichierImpression(), ancien);
    {
        QFile f(ancien);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), copie);
    }
    sortie.ImprimeTexte(QStringLiteral("x"), false);
    sortie.NewPage();
    EXPECT_LT(terminer(sortie).size(), 200);
}

// A two-page file to damage in several ways.
class DamagedFileTest : public testprint::PrintTest {
protected:
    // Besides returning the bytes, this leaves the finished file in the test folder, where a test
    // can open it by name.
    QByteArray deuxPages()
    {
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        commencerEcran(sortie, ecran);
        sortie.ImprimeTexte(QStringLiteral("un"), false);
        sortie.NewPage();
        sortie.ImprimeTexte(QStringLiteral("deux"), false);
        sortie.NewPage();
        return terminer(sortie);
    }
};

TEST_F(DamagedFileTest, TruncatedOrCorruptedFiles_AreRefusedWithAMessage)
{
    const QByteArray bon = deuxPages();
    // Works on a copy of the sound bytes and replaces one 32-bit integer, so each case has a
    // single fault. The position must leave four bytes before the end.
    const auto remplacer = [&](qsizetype position, int32_t valeur) {
        QByteArray o = bon;
        qToLittleEndian<qint32>(valeur, o.data() + position);
        return o;
    };
    // Steps back over the size field and over the 16 bytes it announces: page count, two page
    // starts and tail. From here, + 0 is the count and + 8 is the start of page 2.
    const qsizetype index = bon.size() - 4 - 16;
    struct Cas {
        const char* nom;
        QByteArray octets;
    };
    // The index for n pages takes (n + 2) * 4 bytes, so a count of 7 would need 36 where 16 are
    // announced. A second page starting at 0 comes before the first, which starts at 1.
    const Cas cas[] = {
        {"cut by one byte", bon.left(bon.size() - 1)},
        {"cut in the middle", bon.left(bon.size() / 2)},
        {"empty", QByteArray()},
        {"index size past the start", remplacer(bon.size() - 4, 1 << 20)},
        {"index size not a multiple of 4", remplacer(bon.size() - 4, 14)},
        {"negative index size", remplacer(bon.size() - 4, -16)},
        {"page count against the index", remplacer(index, 7)},
        {"page start past the index", remplacer(index + 8, 1 << 24)},
        {"pages out of order", remplacer(index + 8, 0)},
        {"not a print file", QByteArray("hello, world: not a print file at all")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString path = chemin(QStringLiteral("abime.IMP"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.octets);
        f.close();
        // A new recorder for each case makes the count below the number of messages for that file
        // alone.
        rt::ScriptedMsgBox boites;
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
        sortie.setSortieEcran(true);
        QString nom = path;
        EXPECT_FALSE(sortie.OuvrirFicImpression(nom, 1));
        EXPECT_EQ(sortie.NbPage(), 0);
        // The count is asserted because the next line reads the first call; a failure here ends
        // the whole test, not just this case.
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_TRUE(boites.calls()[0].prompt.contains(path));
        // After a refusal no page can be replayed: the request is ignored and the current page
        // stays at 0.
        sortie.ImprimerPage(1);
        EXPECT_EQ(sortie.PageCourante(), 0);
    }
}

TEST_F(DamagedFileTest, TheSoundFile_Opens)
{
    // The returned bytes are not needed; the call is made for the file it leaves on disk, opened
    // below by name.
    deuxPages();
    rt::ScriptedMsgBox boites;
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
    QString nom = chemin(QStringLiteral("VoraPTEST1.IMP"));
    EXPECT_TRUE(sortie.OuvrirFicImpression(nom, 1));
    EXPECT_EQ(sortie.NbPage(), 2);
    EXPECT_TRUE(boites.calls().isEmpty());
    // The key and the paper height are available as soon as the file is open, before any page is
    // replayed.
    EXPECT_EQ(sortie.CleSauvegardeMarges(), QStringLiteral("CLE"));
    EXPECT_FLOAT_EQ(sortie.HauteurPapier(), 11.0f);
}

} // namespace
