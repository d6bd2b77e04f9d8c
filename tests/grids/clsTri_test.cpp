/*
 * Exercises clsTri, an index that keeps keys in order, each paired with the row number it came
 * from. The tests add keys through AddRow and read the order back by position with Cle and
 * LigneRef. Small fixed cases pin down blank sort fields, duplicates, re-keying and out-of-range
 * arguments. The last test applies the same random operations to clsTri and to Reference, a sorted
 * vector, and expects equal positions even within runs of equal keys.
 */
#include "grids/clsTri.h"
#include "grids/cles.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace vora;

namespace {

QByteArray b(const char* s) { return QByteArray(s); }

clsTri triSur(const QString& champs)
{
    clsTri tri;
    tri.setListeChampsTri(champs);
    return tri;
}

QList<QByteArray> cles(const clsTri& tri)
{
    QList<QByteArray> r;
    for (int32_t p = 0; p < tri.NbEnr(); ++p)
        r.append(tri.Cle(p));
    return r;
}

// The insertion as a plain array: the order every row must come out in.
struct Reference {
    std::vector<std::pair<QByteArray, int32_t>> e;

    int32_t inserer(const QByteArray& k, int32_t ligne)
    {
        const auto n = static_cast<int32_t>(e.size());
        int32_t p = 0;
        if (n > 0) {
            int32_t lo = 0;
            int32_t hi = n - 1;
            bool trouve = false;
            while (!trouve && lo < hi) {
                // Rounding up puts mid above lo, so hi = mid - 1 cannot fall below lo and hi is
                // still a valid index after the loop.
                const int32_t mid = lo + (hi - lo + 1) / 2;
                if (e[mid].first > k)
                    hi = mid - 1;
                else if (e[mid].first < k)
                    lo = mid + 1;
                else {
                    // An equal key ends the search, so the new entry goes in front of whichever
                    // duplicate was hit, not at an end of the run: B into A, B, B probes index 1
                    // and lands there.
                    hi = mid;
                    trouve = true;
                }
            }
            p = hi;
            // The search can stop on a smaller key, which has to be passed: C into A, B leaves hi
            // at 1, and B < C moves p to 2.
            while (p < n && e[p].first < k)
                ++p;
        }
        e.insert(e.begin() + p, {k, ligne});
        return p;
    }

    // Returns the first match the halving meets, which need not be the first of a run of equals,
    // so the rounding of mid decides the answer. An absent key or an empty array gives -1.
    int32_t trouver(const QByteArray& k) const
    {
        int32_t lo = 0;
        int32_t hi = static_cast<int32_t>(e.size()) - 1;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo + 1) / 2;
            if (e[mid].first > k)
                hi = mid - 1;
            else if (e[mid].first < k)
                lo = mid + 1;
            else
                return mid;
        }
        return -1;
    }
};

} // namespace

TEST(Tri, BinaryInsertionGivesThePositionsOfTheAlgorithm)
{
    clsTri tri = triSur(QStringLiteral("NOM"));
    EXPECT_EQ(tri.AddRow(b("B"), 0, true), 0);
    EXPECT_EQ(tri.AddRow(b("A"), 1, true), 0);
    EXPECT_EQ(tri.AddRow(b("C"), 2, true), 2);
    EXPECT_EQ(cles(tri), (QList<QByteArray>{b("A"), b("B"), b("C")}));
    EXPECT_EQ(tri.LigneRef(0), 1);
    EXPECT_EQ(tri.LigneRef(2), 2);
}

TEST(Tri, WithoutSortFieldsRowsKeepTheirOrderEvenDescending)
{
    // A blank list counts as no sort field. Sorted by key, M would land at 1 in either direction;
    // here it goes to the end, at 2.
    clsTri tri = triSur(QStringLiteral("  "));
    tri.TriDecroissant = true;
    EXPECT_EQ(tri.AddRow(b("Z"), 0, true), 0);
    EXPECT_EQ(tri.AddRow(b("A"), 1, true), 1);
    EXPECT_EQ(tri.AddRow(b("M"), 2, true), 2);
    EXPECT_EQ(tri.LigneRef(1), 1);
}

TEST(Tri, FindRecordOnEmptyAndWithDuplicateKeys)
{
    clsTri tri = triSur(QStringLiteral("NOM"));
    EXPECT_EQ(tri.FindRecord(b("A")), -1);
    const char* ajouts[] = {"B", "A", "B", "C", "B", "A", "B"};
    int32_t ligne = 0;
    for (const char* k : ajouts)
        tri.AddRow(b(k), ligne++, true);
    for (const char* k : {"A", "B", "C"}) {
        const int32_t p = tri.FindRecord(b(k));
        ASSERT_GE(p, 0) << k;
        EXPECT_EQ(tri.Cle(p), b(k));
    }
    EXPECT_EQ(tri.FindRecord(b("AA")), -1);
    EXPECT_EQ(tri.FindRecord(b("D")), -1);
}

TEST(Tri, ModifierIndexMovesTheEntryIntoOrder)
{
    clsTri tri = triSur(QStringLiteral("NOM"));
    for (const char* k : {"A", "C", "E", "G"})
        tri.AddRow(b(k), tri.NbEnr(), true);
    tri.setChampAffiche(0, false);
    tri.ModifierIndex(0, b("H"));
    EXPECT_EQ(cles(tri), (QList<QByteArray>{b("C"), b("E"), b("G"), b("H")}));
    EXPECT_EQ(tri.LigneRef(3), 0);
    EXPECT_FALSE(tri.ChampAffiche(3));   // the flag moves with its entry

    tri.ModifierIndex(99, b("A"));   // a bad position is ignored
    tri.ModifierIndex(-1, b("A"));
    EXPECT_EQ(tri.NbEnr(), 4);
}

TEST(Tri, BadPositionsAndIndexesGiveTheEmptyAnswer)
{
    clsTri tri = triSur(QStringLiteral("NOM"));
    tri.AddRow(b("A"), 7, true);
    EXPECT_EQ(tri.LigneRef(1), -1);
    EXPECT_EQ(tri.LigneRef(-1), -1);
    EXPECT_FALSE(tri.ChampAffiche(1));
    tri.DeleteRow(1);
    tri.DeleteRow(-5);
    EXPECT_EQ(tri.NbEnr(), 1);
    EXPECT_EQ(tri.NomChampTri(301), QString());
    EXPECT_EQ(tri.NomChampTri(-1), QString());
    EXPECT_EQ(tri.NomCol(400), QString());
    tri.setNomCol(400, QStringLiteral("X"));   // ignored
    EXPECT_EQ(tri.InfoGroupe(11), QString());
    EXPECT_EQ(tri.InfoNiveau(21), QString());

    QStringList trop;
    for (int i = 0; i < 302; ++i)
        trop.append(QStringLiteral("C%1").arg(i));
    EXPECT_FALSE(tri.setListeChampsTri(trop.join(u',')));
    EXPECT_EQ(tri.ListeChampsTri(), QStringLiteral("NOM"));   // the old list stays
    EXPECT_EQ(tri.NbChampsTri(), 1);
}

TEST(Tri, DisplayOrderAddsFindsAndRemovesNamesExactly)
{
    clsTri tri;
    tri.AjouterCol(QStringLiteral("A"));
    tri.AjouterCol(QStringLiteral("B"));
    tri.AjouterCol(QStringLiteral("C"));
    EXPECT_EQ(tri.NoColGrd(QStringLiteral("B")), 1);
    // Names match by case. Removing A then closes the gap: B moves from 1 to 0 and position 2
    // becomes empty.
    EXPECT_EQ(tri.NoColGrd(QStringLiteral("b")), -1);
    tri.SupprimerCol(QStringLiteral("A"));
    EXPECT_EQ(tri.NbCols, 2);
    EXPECT_EQ(tri.NomCol(0), QStringLiteral("B"));
    EXPECT_EQ(tri.NomCol(2), QString());
}

// Random keys with many duplicates, more than a chunk holds, with deletions and re-keying:
// the entries stay in exactly the order of the plain-array algorithm.
TEST(Tri, PropertyMatchesThePlainArrayAlgorithm)
{
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> lettre(0, 25);
    // Keys from few to many, so that runs of equal keys span several chunks of the store.
    for (const auto& [n, lettres] : {std::pair{5, 3}, {300, 26}, {5000, 26}, {6000, 2}}) {
        clsTri tri = triSur(QStringLiteral("NOM"));
        Reference ref;
        for (int32_t i = 0; i < n; ++i) {
            // The second letter is A or B, so 3 first letters give at most 6 different keys, and 2
            // give at most 4 for 6000 rows.
            const QByteArray k = QByteArray(1, static_cast<char>('A' + lettre(gen) % lettres))
                                 + QByteArray(1, static_cast<char>('A' + lettre(gen) % 2));
            ASSERT_EQ(tri.AddRow(k, i, true), ref.inserer(k, i));
            const int32_t q = tri.NbEnr() > 1 ? static_cast<int32_t>(gen() % static_cast<unsigned>(tri.NbEnr())) : 0;
            // An entry that already holds the new key is skipped: the reference erases and
            // reinserts, which could shift it within its run of equals though its key had not
            // changed.
            if (i % 11 == 5 && tri.NbEnr() > 1 && ref.e[q].first != k + 'Z') {
                // A changed key moves by the same search.
                const int32_t p = q;
                const QByteArray autre = k + 'Z';
                const int32_t ligne = ref.e[p].second;
                tri.ModifierIndex(p, autre);
                ref.e.erase(ref.e.begin() + p);
                ref.inserer(autre, ligne);
            }
            if (i % 7 == 3) {
                // A row was just added and re-keying keeps the count, so the modulus is at least
                // 1. With n = 5 only i = 3 deletes, and nothing is re-keyed.
                const int32_t p = static_cast<int32_t>(gen() % static_cast<unsigned>(tri.NbEnr()));
                tri.DeleteRow(p);
                ref.e.erase(ref.e.begin() + p);
            }
        }
        ASSERT_EQ(tri.NbEnr(), static_cast<int32_t>(ref.e.size()));
        for (int32_t p = 0; p < tri.NbEnr(); ++p) {
            ASSERT_EQ(tri.Cle(p), ref.e[p].first) << p;
            ASSERT_EQ(tri.LigneRef(p), ref.e[p].second) << p;
            // Among duplicates the position itself must agree with the reference; another entry
            // with the same key would fail.
            ASSERT_EQ(tri.FindRecord(tri.Cle(p)), ref.trouver(ref.e[p].first)) << p;
            if (p > 0) {
                ASSERT_LE(xComparerCles(tri.Cle(p - 1), tri.Cle(p)), 0);
            }
        }
    }
}
