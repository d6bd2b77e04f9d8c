// The data layer's tables: fresh values, bounds and the index dictionary's slots.
#include "support/database/environnement.h"
#include "winapi/vberror.h"

using namespace vora;

using Tables = DonneesPropres;

namespace {

// Runs `f` and turns its outcome into a number: the number of the runtime error it raised, or 0
// when it returned normally. An exception of another type is not caught here and fails the test.
int32_t erreur(const std::function<void()>& f)
{
    try {
        f();
    } catch (const winapi::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST_F(Tables, FreshValues)
{
    const Requete r;
    EXPECT_FALSE(r.Utilisee);
    EXPECT_EQ(r.ModeOuverture, -1);
    EXPECT_EQ(r.OuvertePar, 1);
    EXPECT_EQ(r.DernierStatut, 1);
    EXPECT_EQ(r.BrsPosiEnr, -1);
    EXPECT_TRUE(r.BrsVide);
    EXPECT_EQ(r.NoCurseur, -1);
    const BaseDonnees b;
    EXPECT_EQ(b.ReqDescChamp, REQNULL);
    EXPECT_EQ(b.ReqTache, REQNULL);
    // These two read the shared tables rather than a new object, so they hold only while the
    // fixture starts a test with no database counted as open.
    EXPECT_EQ(donnees().NbBD, 0);
    EXPECT_EQ(donnees().NbEssai, 20);
}

TEST_F(Tables, PositionsOutsideTheTablesRaiseTheSubscriptError)
{
    moteur(true);
    // The accesses are wrapped in functions so that erreur() can run them one by one and catch the
    // error. Error 9 is Visual Basic's "Subscript out of range". The accepted bounds are
    // inclusive: -1 to 2 for a database, 0 to 200 for a request or a field. REQNULL is outside
    // them, so a request number that was never assigned raises the error instead of reaching a
    // slot.
    struct Cas { const char* quoi; std::function<void()> f; int32_t erreur; };
    const Cas cas[] = {
        {"BD(-1)", [] { xLIB_BD(-1); }, 0},
        {"BD(2)", [] { xLIB_BD(2); }, 0},
        {"BD(3)", [] { xLIB_BD(3); }, 9},
        {"BD(-2)", [] { xLIB_BD(-2); }, 9},
        {"EstPervasive(3)", [] { xLIB_EstPervasive(3); }, 9},
        {"Req(0)", [] { xLIB_Req(0); }, 0},
        {"Req(200)", [] { xLIB_Req(200); }, 0},
        {"Req(201)", [] { xLIB_Req(201); }, 9},
        {"Req(-1)", [] { xLIB_Req(REQNULL); }, 9},
        {"Champ(200,200)", [] { xLIB_DescChamp(200, 200); }, 0},
        {"Champ(1,201)", [] { xLIB_DescChamp(1, 201); }, 9},
        {"Champ(201,0)", [] { xLIB_DescChamp(201, 0); }, 9},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(erreur(c.f), c.erreur) << c.quoi;
}

TEST_F(Tables, RequestsAndFieldsBelongToTheCurrentDatabase)
{
    donnees().NbBD = 2;
    // The same request and field numbers are used under both databases: only BDCourante decides
    // which set they reach, and switching back finds the first values intact.
    xLIB_Req(5).TexteSQL = QStringLiteral("base 0");
    xLIB_DescChamp(5, 200).Nom = QStringLiteral("DERNIER");
    donnees().BDCourante = 1;
    EXPECT_TRUE(xLIB_Req(5).TexteSQL.isEmpty());
    EXPECT_TRUE(xLIB_DescChamp(5, 200).Nom.isEmpty());
    EXPECT_TRUE(xLIB_DescChamp(6, 0).Nom.isEmpty());
    donnees().BDCourante = 0;
    EXPECT_EQ(xLIB_Req(5).TexteSQL, QStringLiteral("base 0"));
    EXPECT_EQ(xLIB_DescChamp(5, 200).Nom, QStringLiteral("DERNIER"));
}

TEST_F(Tables, TheTwentySecondParameterIsRefused)
{
    Requete r;
    // The loop adds @P0 to @P20, which makes 21 names. The next one is refused without changing
    // the count or overwriting the last name.
    for (int i = 0; i < kNbParametresMax; ++i)
        ASSERT_TRUE(r.ajouterParametre(QStringLiteral("@P%1").arg(i)));
    EXPECT_FALSE(r.ajouterParametre(QStringLiteral("@P21")));
    EXPECT_EQ(r.NbParametres, 21);
    EXPECT_EQ(r.Parametres[20], QStringLiteral("@P20"));
}

TEST_F(Tables, AFourthDatabaseIsRefusedWithAMessage)
{
    // The free position equals the number of open databases, so 0, 1 and 2 come back unchanged and
    // without a message.
    for (int16_t n = 0; n < 3; ++n) {
        donnees().NbBD = n;
        EXPECT_EQ(xLIB_PositionBDLibre(QStringLiteral("LIB_OuvrirBD"), QStringLiteral("X")), n);
    }
    EXPECT_TRUE(boites.calls().isEmpty());
    donnees().NbBD = 3;
    EXPECT_EQ(xLIB_PositionBDLibre(QStringLiteral("LIB_OuvrirBD"), QStringLiteral("COMPTA")), -1);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt,
              QStringLiteral("LIB_OuvrirBD ( COMPTA )\r\n\r\nTrop de bases de données ouvertes (3 au plus)"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / Error ( LIBBD110 )"));
}

TEST_F(Tables, IndexNamesMatchWholeSlots)
{
    BaseDonnees b;
    // Names are kept in one string, padded to 12 characters, so three names take 36. A match must
    // start on a slot boundary and fill the slot up to its padding: "SA04_P" occurs at offset 4
    // and "VORUSA04_" at offset 0, yet neither is a whole name.
    ASSERT_TRUE(b.ajouterIndex(QStringLiteral("VORUSA04_P"), QStringLiteral("NOSTATION, TACHE")));
    ASSERT_TRUE(b.ajouterIndex(QStringLiteral("VORUSA04_P2"), QStringLiteral("TACHE")));
    ASSERT_TRUE(b.ajouterIndex(QStringLiteral("T_1"), QStringLiteral("A")));
    EXPECT_EQ(b.NbIndex, 3);
    EXPECT_EQ(b.NomIndex.size(), 36);
    struct Cas { const char* nom; int16_t n; };
    const Cas cas[] = {
        {"VORUSA04_P", 0}, {"VORUSA04_P2", 1}, {"T_1", 2},
        {"SA04_P", -1}, {"VORUSA04_", -1}, {"P2  ", -1}, {"", -1},
        {"4_P2 T_1", -1},          // spans two slots
        {"VORUSA04_P2XX", -1},     // longer than a slot
    };
    for (const Cas& c : cas)
        EXPECT_EQ(b.chercherIndex(QString::fromLatin1(c.nom)), c.n) << c.nom;
    EXPECT_EQ(b.nomIndex(1), QStringLiteral("VORUSA04_P2"));
    EXPECT_EQ(b.champsIndex(0), QStringLiteral("NOSTATION, TACHE"));
    // Reading outside the positions in use gives an empty text, not the subscript error of the
    // other tables.
    EXPECT_TRUE(b.nomIndex(3).isEmpty());
    EXPECT_TRUE(b.champsIndex(-1).isEmpty());
}

TEST_F(Tables, TheIndexDictionaryStopsAtItsLastPosition)
{
    BaseDonnees b;
    // The dictionary is brought to one short of full by hand, with the count and the blank slots
    // kept in step. ChampsIndex is left alone, and the insert itself must bring it to the right
    // size.
    b.NbIndex = kDernierIndex;
    b.NomIndex = QString(kDernierIndex * 12, u' ');
    EXPECT_TRUE(b.ajouterIndex(QStringLiteral("X_DERNIER"), QStringLiteral("A")));
    EXPECT_EQ(b.NbIndex, kDernierIndex + 1);
    EXPECT_FALSE(b.ajouterIndex(QStringLiteral("X_TROP"), QStringLiteral("B")));
    EXPECT_EQ(b.NbIndex, kDernierIndex + 1);
    EXPECT_EQ(b.champsIndex(kDernierIndex), QStringLiteral("A"));
    EXPECT_EQ(b.ChampsIndex.size(), static_cast<size_t>(kDernierIndex + 1));
}
