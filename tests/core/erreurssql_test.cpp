// The LIBSSQL.ERR index: entries, continuation extents, the 700-entry bound.
#include "core/erreurssql.h"
#include "support/core/environnement.h"

using namespace vora;

namespace {

// The bytes that an entry's position and length name.
QByteArray texteDe(const QByteArray& octets, const EntreeErreurSQL& e)
{
    // Positions count from 1 and mid() counts from 0, hence the subtraction.
    return octets.mid(e.position - 1, e.longueur);
}

} // namespace

using ErreursSQLIndex = EnvironnementLibrairie;

TEST_F(ErreursSQLIndex, EntriesAndContinuations)
{
    // Only 100, -5, 77 and 8 make entries. The other lines do not end an entry but belong to the
    // continuation of the one before; the title, with no entry before it, is dropped.
    const QByteArray octets = "Titre sans code\r\n"
                              "100: Table absente\r\n"
                              "  suite de cent\r\n"
                              "encore\r\n"
                              "-5:Moins cinq\r\n"
                              "0: zéro ne compte pas\r\n"
                              "abc: pas un code\r\n"
                              "123456: deux-points trop loin\r\n"
                              "1E9: trop grand\r\n"
                              "77:\r\n"
                              "8: dernier\r\n";
    const IndexErreursSQL index = xLIB_IndexerErreursSQL(octets);
    ASSERT_EQ(index.nombre(), 4);
    struct Case { int16_t code; const char* texte; };
    // The text starts two characters after the colon whatever stands there, so "-5:Moins cinq"
    // loses its M. For 77 the line ends right after the colon and the length is 0, not negative.
    const Case cases[] = {{100, "Table absente"}, {-5, "oins cinq"}, {77, ""}, {8, "dernier"}};
    for (int i = 0; i < 4; ++i) {
        // Entries are numbered from 1, so the first one is at index 1 and the last at nombre().
        EXPECT_EQ(index.entrees[i + 1].code, cases[i].code);
        EXPECT_EQ(texteDe(octets, index.entrees[i + 1]), QByteArray(cases[i].texte)) << cases[i].code;
    }
    // From the end of an entry's first text to the next code line.
    const EntreeErreurSQL& cent = index.entrees[1];
    // The sum is the 1-based position of the next code line; less 1 it compares with indexOf().
    EXPECT_EQ(cent.position + cent.longueur + cent.suite - 1, octets.indexOf("-5:"));
    // The continuation begins with the line end of the first text, so joining the two parts gives
    // back the file's bytes unchanged.
    EXPECT_EQ(octets.mid(cent.position + cent.longueur - 1, cent.suite), QByteArray("\r\n  suite de cent\r\nencore\r\n"));
    const EntreeErreurSQL& moins = index.entrees[2];
    EXPECT_EQ(moins.position + moins.longueur + moins.suite - 1, octets.indexOf("77:"));
    // The last entry runs to the end of the file.
    const EntreeErreurSQL& dernier = index.entrees[4];
    EXPECT_EQ(dernier.position + dernier.longueur + dernier.suite - 1, octets.size());
}

TEST_F(ErreursSQLIndex, KeepsAt700Entries)
{
    QByteArray octets;
    // The codes run from 2 to 706, so none is 0, which would not count as an entry. The 705 lines
    // pass the bound by five.
    for (int i = 1; i <= 705; ++i)
        octets += QByteArray::number(i % 9000 + 1) + ": texte " + QByteArray::number(i) + "\r\n";
    const IndexErreursSQL index = xLIB_IndexerErreursSQL(octets);
    EXPECT_EQ(index.nombre(), 700);
    EXPECT_EQ(texteDe(octets, index.entrees[700]), QByteArray("texte 700"));
    EXPECT_EQ(index.entrees[700].suite, 2);   // closed by the 701st code line
}

TEST_F(ErreursSQLIndex, LoadsTheFileOrNothing)
{
    const QString chemin = ecrire(QStringLiteral("LIBSSQL.ERR"), "12: un\r\n13: deux\r\n");
    EXPECT_EQ(xLIB_ChargerErreursSQL(chemin), 0);
    EXPECT_EQ(ErreursSQL().nombre(), 2);
    EXPECT_EQ(ErreursSQL().entrees[2].code, 13);
    // A missing file also returns 0, but it empties the index: the two entries loaded before must
    // not linger.
    EXPECT_EQ(xLIB_ChargerErreursSQL(windows.filePath(QStringLiteral("ABSENT.ERR"))), 0);
    EXPECT_EQ(ErreursSQL().nombre(), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
}
