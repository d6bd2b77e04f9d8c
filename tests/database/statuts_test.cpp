// Status normalisation on both engines, the status texts and the transaction flag.
#include "database/statuts.h"
#include "support/database/environnement.h"

#include <optional>

using namespace vora;

namespace {

// A SQL Server connection whose error list holds at most one native error.
class ErreursFixes : public ErreursConnexion {
public:
    // An empty optional stands for an empty error list, so a single class covers both the cases
    // with a native error and those without.
    explicit ErreursFixes(std::optional<int32_t> natif) : natif_(natif) {}
    // Index 0 is the only one that can carry a code: built with 1222, it answers 1222 for index 0
    // and nullopt for index 1. Built empty, it answers nullopt for both.
    std::optional<int32_t> erreurNative(int index) const override { return index == 0 ? natif_ : std::nullopt; }

private:
    std::optional<int32_t> natif_;
};

} // namespace

using Statuts = DonneesPropres;

// On the embedded engine a raw code goes through unchanged, apart from -109, which becomes the
// end-of-file status 9, and values too wide for 16 bits. -2147467259 stops at -32768, the lowest
// int16_t; keeping only its low 16 bits would give 16389, a positive status.
TEST_F(Statuts, NormaliseOnPervasive)
{
    moteur(true);
    // A marker text: finding it unchanged after the loop shows that normalising for this engine
    // leaves the last ADO error alone, even for failing codes.
    donnees().DerniereErreurADO = QStringLiteral("avant");
    struct Cas { int32_t brut; int16_t statut; };
    const Cas cas[] = {
        {0, 0}, {-109, 9}, {85, 85}, {9, 9}, {2103, 2103}, {30000, 30000},
        // A negative result is a failure, never 0.
        {-1, -1}, {-5, -5}, {-2147467259, -32768},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_StatutNormalise(c.brut), c.statut) << c.brut;
    EXPECT_EQ(donnees().DerniereErreurADO, QStringLiteral("avant"));
}

// With the server engine, small positive codes such as 94 or 10000 keep their value, while known
// ADO codes are translated: 3021 gives 9. The general failure -2147467259 depends on the native
// error: 1222 gives 84, whereas 2627 or an empty list gives 2103. The negative code -2 becomes
// 10001.
TEST_F(Statuts, NormaliseOnSqlServer)
{
    moteur(false);
    struct Cas { int32_t brut; std::optional<int32_t> natif; int16_t statut; };
    const Cas cas[] = {
        {3021, std::nullopt, 9}, {94, std::nullopt, 94}, {1, std::nullopt, 1}, {10000, std::nullopt, 10000},
        {10001, std::nullopt, 10001}, {-2, std::nullopt, 10001}, {-2147217873, std::nullopt, 5},
        {-2147467259, 1222, 84}, {-2147467259, 2627, 2103}, {-2147467259, std::nullopt, 2103},
        // A save refused because the record is no longer as it was read: the record-level conflict.
        {-2147217864, std::nullopt, 80},
    };
    for (const Cas& c : cas) {
        const ErreursFixes connexion(c.natif);
        // Emptied for each case, so that the text checked below can only have been written by this
        // call.
        donnees().DerniereErreurADO.clear();
        EXPECT_EQ(xLIB_StatutSqlServer(c.brut, &connexion), c.statut) << c.brut;
        // The text ends with the raw code, not the normalised one: raw 3021 returns 9 but ends
        // with " (3021)". Codes that keep their value, such as 94, write a text too.
        EXPECT_TRUE(donnees().DerniereErreurADO.endsWith(QStringLiteral(" (") + QString::number(c.brut) + u')'))
            << c.brut << " " << donnees().DerniereErreurADO.toStdString();
    }
    // No connection at all reads as an empty error list; so does a server database's driver
    // that never connected.
    EXPECT_EQ(xLIB_StatutSqlServer(-2147467259, nullptr), 2103);
    // The general entry point takes the server route here and must agree with the direct calls
    // above, although it is given no connection.
    EXPECT_EQ(xLIB_StatutNormalise(-2147467259), 2103);
    EXPECT_EQ(xLIB_StatutNormalise(3021), 9);
}

TEST_F(Statuts, SuccessLeavesTheLastSqlServerErrorInPlace)
{
    moteur(false);
    // A failing code comes first so that there is an error text to preserve.
    xLIB_StatutNormalise(3021);
    const QString derniere = donnees().DerniereErreurADO;
    // Without this check two empty strings would compare equal and the last expectation would
    // prove nothing.
    ASSERT_FALSE(derniere.isEmpty());
    EXPECT_EQ(xLIB_StatutNormalise(0), 0);
    EXPECT_EQ(donnees().DerniereErreurADO, derniere);
}

// The engine is looked up at each call through BDCourante, not remembered: the same raw -1 gives
// 10001 while database 1, a server one, is current, and -1 once database 0 is.
TEST_F(Statuts, NormalisationReadsTheCurrentDatabase)
{
    donnees().NbBD = 2;
    xLIB_BD(0).EstPervasive = true;
    xLIB_BD(1).EstPervasive = false;
    donnees().BDCourante = 1;
    EXPECT_EQ(xLIB_StatutNormalise(-1), 10001);
    donnees().BDCourante = 0;
    EXPECT_EQ(xLIB_StatutNormalise(-1), -1);
}

// Codes on both sides of a range are in the table, so a shifted bound shows up: 2101 and 2122 have
// the interface text, 2100 and 2123 have none. 10001, which normalisation can return, has no text
// either.
TEST_F(Statuts, Texts)
{
    struct Cas { int16_t statut; const char* texte; };
    const Cas cas[] = {
        {3, "The file is not open"},
        {4, "The application cannot find the key value"},
        {5, "The record has a key field containing a duplicate key value"},
        {9, "The operation encountered the end-of-file"},
        {11, "The specified filename is invalid"},
        {12, "The MicroKernel cannot find the specified file"},
        {20, "The MicroKernel or Btrieve Requester is inactive"},
        {43, "The specified record address is invalid"},
        {78, "The MicroKernel detected a deadlock condition"},
        {79, "A programming error occurred"},
        {80, "The MicroKernel encountered a record-level conflict"},
        {81, "The MicroKernel encountered a lock error"},
        {82, "The MicroKernel lost positioning"},
        {83, "The MicroKernel attempted to update or delete a record that was read outside the transaction"},
        {84, "The record or page is locked"},
        {85, "The file is locked"},
        {86, "The file table is full"},
        {87, "The handle table is full"},
        {88, "Incompatible mode error"},
        {89, "A name error occurred"},
        {200, "Scalable SQL local engine or Requester is not loaded"},
        {221, "The syntax for an expression or restriction clause is invalid"},
        {802, "Scalable SQL local engine or Requester is not loaded"},
        {803, "You must obtain a valid session ID before attempting to call the function"},
        {804, "The specified column position is invalid"},
        {821, "The specified cursor ID is invalid"},
        {822, "The data buffer is too small to hold the requested data"},
        {2200, "The maximum number of sessions has been exceeded"},
        // Ranges, both ends.
        {1001, "MicroKernel Error"}, {1015, "MicroKernel Error"}, {1021, "MicroKernel Error"},
        {2000, "Btrieve Requester Error"}, {2012, "Btrieve Requester Error"},
        {2101, "Scalable SQL Interface Component Error"}, {2103, "Scalable SQL Interface Component Error"},
        {2122, "Scalable SQL Interface Component Error"},
        {2300, "Database Names Error"}, {2330, "Database Names Error"},
        {2900, "Inscribe Interpreter Error"}, {2922, "Inscribe Interpreter Error"},
        {3000, "MicroKernel Router Error"}, {3023, "MicroKernel Router Error"},
        {3103, "Pervasive Network Services Layer Error"}, {3126, "Pervasive Network Services Layer Error"},
        {8001, "Component Manager Error"}, {8040, "Component Manager Error"},
        // Unlisted codes, 0 and negatives have no text.
        {0, ""}, {-5, ""}, {-109, ""}, {70, ""}, {108, ""}, {116, ""}, {131, ""}, {201, ""}, {306, ""},
        {801, ""}, {1000, ""}, {1022, ""}, {2013, ""}, {2100, ""}, {2123, ""}, {3102, ""}, {7001, ""},
        {7066, ""}, {8000, ""}, {8041, ""}, {10001, ""}, {30000, ""},
    };
    for (const Cas& c : cas) {
        // The internal function and its public counterpart must give the same text for each code.
        EXPECT_EQ(xLIB_TexteStatut(c.statut), QString::fromLatin1(c.texte)) << c.statut;
        EXPECT_EQ(LIB_TexteStatut(c.statut), QString::fromLatin1(c.texte)) << c.statut;
    }
}

// The total pins down the list of individual codes: gaining or losing one text below 1000 changes
// 450. Paired codes such as 200 and 802 count twice, once for each code.
TEST_F(Statuts, EveryListedCodeHasATextAndPairsShareOne)
{
    int avecTexte = 0;
    for (int code = 1; code < 1000; ++code)
        avecTexte += xLIB_TexteStatut(static_cast<int16_t>(code)).isEmpty() ? 0 : 1;
    // 2200 lies beyond the loop's last code, 999, so it is added by hand.
    avecTexte += xLIB_TexteStatut(2200).isEmpty() ? 0 : 1;
    EXPECT_EQ(avecTexte, 450);
    // Checked on its own because the equality that follows would also hold if both texts were
    // empty.
    EXPECT_FALSE(xLIB_TexteStatut(7002).isEmpty());
    EXPECT_EQ(xLIB_TexteStatut(7002), xLIB_TexteStatut(7065));
    const std::pair<int16_t, int16_t> paires[] = {{200, 802}, {222, 800}, {294, 813}, {326, 840},
                                                 {329, 806}, {352, 852}, {568, 887}, {824, 826}};
    for (const auto& [a, b] : paires)
        EXPECT_EQ(xLIB_TexteStatut(a), xLIB_TexteStatut(b)) << a << " " << b;
}

TEST_F(Statuts, TransactionFlagFollowsTheState)
{
    EXPECT_FALSE(xLIB_TransactionEnCours());
    donnees().TransactionEnCours = true;
    EXPECT_TRUE(xLIB_TransactionEnCours());
    // Resetting the shared data also drops the flag, so a transaction marked as running does not
    // outlive the reset.
    reinitialiserDonnees();
    EXPECT_FALSE(xLIB_TransactionEnCours());
}
