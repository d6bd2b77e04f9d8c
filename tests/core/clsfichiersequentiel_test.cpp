// The sequential text file: blocks, line ends, form feeds, and its messages.
#include "core/clsFichierSequentiel.h"
#include "support/core/environnement.h"

#include <QDir>

using namespace vora;

namespace {

// One result of LireLigne. The length is not that of the text: for a line closed by a line end it
// is the bytes of the line, plus those of its line end, plus one, so "A" before CR LF gives 1 + 2
// + 1 = 4.
struct LigneLue {
    QString texte;
    int16_t longueur;
    // Lets EXPECT_EQ compare whole lists of lines, text and length together.
    bool operator==(const LigneLue&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LigneLue; a failed comparison then shows text and length.
void PrintTo(const LigneLue& l, std::ostream* out)
{
    *out << '"' << l.texte.toStdString() << "\"/" << l.longueur;
}

} // namespace

class FichierSequentiel : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }

    // Every line of a file, then checks that one more read gives false without a message.
    QList<LigneLue> toutLire(const QByteArray& contenu, const QString& fin = QStringLiteral("\r\n"),
                             bool garderFF = false)
    {
        const QString chemin = ecrire(QStringLiteral("texte.txt"), contenu);
        clsFichierSequentiel f;
        // Starts at a value no file can have, so that even for an empty file Initialise has to
        // write the length itself.
        int32_t longueur = -1;
        EXPECT_TRUE(f.Initialise(chemin, fin, longueur, garderFF));
        EXPECT_EQ(longueur, contenu.size());
        QList<LigneLue> lignes;
        QString ligne;
        int16_t lg = 0;
        // The cap stops a reader that never returns false from looping forever.
        while (f.LireLigne(ligne, lg) && lignes.size() < 100000)
            lignes.append({ligne, lg});
        // The read that returns false also empties the text, so the last line does not linger in
        // it.
        EXPECT_TRUE(ligne.isEmpty());
        EXPECT_FALSE(f.LireLigne(ligne, lg));
        EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
        return lignes;
    }
};

TEST_F(FichierSequentiel, ShortFilesInEachLineEndMode)
{
    const QString meq = QStringLiteral("MEQ");
    struct Cas {
        const char* contenu;
        QString fin;
        bool garderFF;
        QList<LigneLue> lignes;
    };
    // In MEQ mode the two-byte ends count two bytes and the single ones one: "b" before CR FF
    // gives 1 + 2 + 1 = 4, "d" before CR gives 1 + 1 + 1 = 3. Keeping the form feed adds it to the
    // text but leaves the length as it was. Two delimiters in a row give an empty line, and an
    // empty file gives no line at all.
    const Cas cas[] = {
        {"A\r\nB", QStringLiteral("\r\n"), false, {{"A", 4}, {"B", 1}}},
        {"A\r\nB", meq, false, {{"A", 4}, {"B", 1}}},
        {"A\r\nB\r\n", QStringLiteral("\r\n"), false, {{"A", 4}, {"B", 4}}},
        {"a b", QStringLiteral(" "), false, {{"a", 3}, {"b", 3}}},
        {"un|deux||trois", QStringLiteral("|"), false, {{"un", 4}, {"deux", 6}, {"", 2}, {"trois", 5}}},
        // A lone LF is no line end for CR LF.
        {"a\nb\r\nc", QStringLiteral("\r\n"), false, {{"a\nb", 6}, {"c", 1}}},
        // The six line ends, each once; at one position the two-byte ones win.
        {"a\r\nb\r\fc\n\fd\re\nf\fg", meq, false,
         {{"a", 4}, {"b", 4}, {"c", 4}, {"d", 3}, {"e", 3}, {"f", 3}, {"g", 1}}},
        {"a\r\nb\r\fc\n\fd\re\nf\fg", meq, true,
         {{"a", 4}, {"b\f", 4}, {"c\f", 4}, {"d", 3}, {"e", 3}, {"f\f", 3}, {"g", 1}}},
        // Without MEQ a form feed is just a character.
        {"a\fb\r\n", QStringLiteral("\r\n"), true, {{"a\fb", 6}}},
        {"", meq, false, {}},
    };
    for (const Cas& c : cas) {
        // Percent encoding makes CR, LF and FF visible in the failure trace.
        SCOPED_TRACE(QByteArray(c.contenu).toPercentEncoding().toStdString() + " / " + c.fin.toStdString());
        EXPECT_EQ(toutLire(c.contenu, c.fin, c.garderFF), c.lignes);
    }
}

TEST_F(FichierSequentiel, BlocksOfExactlyTheBlockSizeAndOneByteMore)
{
    // 2200 lines of 10 bytes: exactly two blocks.
    QByteArray contenu;
    // Starting at 10000000 keeps each number at eight digits, so with CR LF each line is 10 bytes
    // and 2200 lines make 22000, twice the block size of 11000.
    for (int i = 0; i < 2200; ++i)
        contenu += QByteArray::number(10000000 + i) + "\r\n";
    ASSERT_EQ(contenu.size(), 2 * clsFichierSequentiel::kTailleBloc);
    for (const bool unDePlus : {false, true}) {
        SCOPED_TRACE(unDePlus);
        const QByteArray octets = unDePlus ? contenu + "Z" : contenu;
        clsFichierSequentiel f;
        int32_t longueur = 0;
        ASSERT_TRUE(f.Initialise(ecrire(QStringLiteral("blocs.txt"), octets), QStringLiteral("\r\n"), longueur));
        // A size that is an exact multiple must not add an empty block: 22000 bytes are two blocks
        // with a full last one, 22001 are three with a single byte in the last.
        EXPECT_EQ(f.nombreBlocs(), unDePlus ? 3 : 2);
        EXPECT_EQ(f.tailleDernierBloc(), unDePlus ? 1 : 11000);
        QString ligne;
        int16_t lg = 0;
        int n = 0;
        // Initialise counts the blocks but reads none; the first LireLigne fetches the first one.
        EXPECT_EQ(f.blocsLus(), 0);
        while (f.LireLigne(ligne, lg)) {
            // One block at a time: the first 1100 lines come from the first block alone.
            if (n < 1100) {
                ASSERT_EQ(f.blocsLus(), 1) << n;
            }
            if (n < 2200) {
                ASSERT_EQ(ligne, QString::number(10000000 + n)) << n;
                // Eight digits, two bytes of line end and one more.
                ASSERT_EQ(lg, 11);
            } else {
                EXPECT_EQ(ligne, "Z");
                EXPECT_EQ(lg, 1);
            }
            ++n;
        }
        // Guards against the loop stopping early, which the checks inside it would not notice.
        EXPECT_EQ(n, unDePlus ? 2201 : 2200);
        EXPECT_EQ(f.blocsLus(), f.nombreBlocs());
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(FichierSequentiel, ALineEndSplitAcrossTwoBlocksCountsOnce)
{
    // The first byte of the line end is the block's last byte.
    const QByteArray debut(clsFichierSequentiel::kTailleBloc - 1, 'x');
    struct Cas {
        QByteArray fin;
        QString delimiteur;
        bool garderFF;
        QString premiere;
    };
    // Covers the MEQ pairs as well as explicit delimiters, which may be made of ordinary
    // characters such as "#;" or a letter and a space.
    const Cas cas[] = {
        {"\r\n", QStringLiteral("MEQ"), false, QString(debut)},
        {"\r\f", QStringLiteral("MEQ"), true, QString(debut) + u'\f'},
        {"\n\f", QStringLiteral("MEQ"), false, QString(debut)},
        {"\r\n", QStringLiteral("\r\n"), false, QString(debut)},
        {"#;", QStringLiteral("#;"), false, QString(debut)},
        {"X ", QStringLiteral("X "), false, QString(debut)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fin.toPercentEncoding().toStdString());
        const QList<LigneLue> lignes = toutLire(debut + c.fin + "suite", c.delimiteur, c.garderFF);
        // If the two halves were taken as separate line ends, an empty line would show up between
        // the two and the size would be 3.
        ASSERT_EQ(lignes.size(), 2);
        EXPECT_EQ(lignes[0].texte, c.premiere);
        // (block - 1) bytes of text, 2 of line end and 1 more: 10999 + 2 + 1 = 11002.
        EXPECT_EQ(lignes[0].longueur, clsFichierSequentiel::kTailleBloc + 2);
        EXPECT_EQ(lignes[1].texte, "suite");
    }
    // A CR that ends a block and is followed by a plain character stays a line end alone.
    const QList<LigneLue> lignes = toutLire(debut + "\rsuite", QStringLiteral("MEQ"));
    ASSERT_EQ(lignes.size(), 2);
    // Here the line end is one byte: 10999 + 1 + 1 = 11001.
    EXPECT_EQ(lignes[0].longueur, clsFichierSequentiel::kTailleBloc + 1);
    EXPECT_EQ(lignes[1].texte, "suite");
}

TEST_F(FichierSequentiel, LinesAreDecodedAsUtf8OrWindows1252)
{
    // The encoding is chosen line by line. The first line is valid UTF-8; the second, E9 74 E9, is
    // not, and is read as Windows-1252. Lengths count file bytes, not characters: 5 + 2 + 1 = 8
    // for the first, 3 for the second, which has no line end.
    const QList<LigneLue> lignes = toutLire(QByteArray("\xc3\xa9t\xc3\xa9\r\n\xe9t\xe9"));
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0], (LigneLue{QString::fromUtf8("été"), 8}));
    EXPECT_EQ(lignes[1], (LigneLue{QString::fromUtf8("été"), 3}));
}

TEST_F(FichierSequentiel, ALineLongerThanABlockIsRefused)
{
    // The first line end comes only after two full blocks, beyond the reach of the search.
    const QString chemin =
        ecrire(QStringLiteral("long.txt"), QByteArray(2 * clsFichierSequentiel::kTailleBloc, 'y') + "\r\nfin");
    clsFichierSequentiel f;
    ASSERT_TRUE(f.Initialise(chemin));
    // Both outputs start with other values, to show that a refused line clears them.
    QString ligne = QStringLiteral("avant");
    int16_t lg = 7;
    EXPECT_FALSE(f.LireLigne(ligne, lg));
    EXPECT_TRUE(ligne.isEmpty());
    EXPECT_EQ(lg, 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QString::fromUtf8("Pas de délimiteur dans 10K"));
    EXPECT_EQ(boites.calls()[0].title, "L58");
}

TEST_F(FichierSequentiel, AMissingFileOrOneThatCannotBeOpenedIsReported)
{
    const QString absent = windows.filePath(QStringLiteral("absent.txt"));
    clsFichierSequentiel f;
    // A failed open must bring this back to 0.
    int32_t longueur = 99;
    EXPECT_FALSE(f.Initialise(absent, QStringLiteral("\r\n"), longueur));
    EXPECT_EQ(longueur, 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, "L724\r\n\r\n" + absent);
    EXPECT_EQ(boites.calls()[0].title, "L457");
    QString ligne;
    int16_t lg = 0;
    // After a failed Initialise a read simply gives false.
    EXPECT_FALSE(f.LireLigne(ligne, lg));

    // A folder exists but cannot be read as a file.
    boites.clear();
    ASSERT_TRUE(QDir(windows.path()).mkdir(QStringLiteral("dossier")));
    EXPECT_FALSE(f.Initialise(windows.filePath(QStringLiteral("dossier"))));
    ASSERT_EQ(boites.calls().size(), 1);
    // Only the path and the blank line after it are compared; the reason that follows is left
    // open.
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(windows.filePath(QStringLiteral("dossier")) + "\r\n\r\n"));
    EXPECT_EQ(boites.calls()[0].title, QString::fromUtf8("Erreur d'exécution / Run-time error"));
}

TEST_F(FichierSequentiel, AnEmptyLineEndTextTakesTheDefault)
{
    // Same lengths as with CR LF given explicitly.
    EXPECT_EQ(toutLire("a\r\nb", QString()), (QList<LigneLue>{{"a", 4}, {"b", 1}}));
}
