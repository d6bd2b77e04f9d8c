/*
 * Checks how a typed cell value is accepted or refused and turned into stored text by
 * xValiderValeur, and what xEstNumerique takes for a number. The fixture first writes the date,
 * time, decimal and thousands conventions into the shared context, since the expected results hold
 * only under them. The table test then builds a fresh column from each case and compares verdict
 * and stored text. List cells need combo fields that the table has no place for, so their column
 * is filled by hand.
 */
#include "grids/validation.h"
#include "support/core/environnement.h"

using namespace vora;

namespace {

// sortie is compared only where valide is true, so refused cases leave it empty; nom labels a
// failure.
struct CasValidation {
    const char* nom;
    int16_t type;
    const char* masque;
    int16_t nbDec;
    int16_t longueur;
    bool signe;
    bool nul;
    const char* saisie;
    bool valide;
    const char* sortie;
};

QString t(const char* s) { return QString::fromUtf8(s); }

} // namespace

class Validation : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // With this order the day is read first: "3/4/24" must be stored as 20240403.
        ctx().OrdreDate = QStringLiteral("1");
        ctx().SeparateurDate = QStringLiteral("/");
        ctx().SeparateurHeure = QStringLiteral(":");
        ctx().SeparateurDecimal = QStringLiteral(",");
        ctx().SeparateurMille = QStringLiteral(" ");
        ctx().AnneeJour = QStringLiteral("2026");
    }

    static clsColonneBrs colonne(const CasValidation& c)
    {
        clsColonneBrs col;
        col.TypeChamp = c.type;
        col.Masque = t(c.masque);
        col.NbDec = c.nbDec;
        col.LongChamp = c.longueur;
        col.Signe = c.signe;
        col.NulPermis = c.nul;
        return col;
    }
};

TEST_F(Validation, TypedValuesAreCheckedAndStoredByColumnType)
{
    // The first two cases differ only in signe: brackets mean a minus, refused on an unsigned
    // column. "1234,567" with two decimals takes seven characters, over the length of 6. Hours are
    // stored as hours times 100 plus minutes, so "1:30" gives 130.
    const CasValidation cas[] = {
        {"AmountInParenthesesIsNegative", kColNombre, "MONTANT", 2, 10, false, false, "($12,50)", false, ""},
        {"NegativeAmountWithSign", kColNombre, "MONTANT", 2, 10, true, false, "($12,50)", true, "-12.50"},
        {"LocalDecimalSeparator", kColNombre, "NOMBRE", 2, 10, true, false, "12,5", true, "12.50"},
        {"ThousandsSeparator", kColNombre, "NOMBRE", 2, 10, true, false, "1 234,5", true, "1234.50"},
        {"TooLongOnceNormalised", kColNombre, "NOMBRE", 2, 6, true, false, "1234,567", false, ""},
        {"LettersAreNoNumber", kColNombre, "NOMBRE", 2, 10, true, false, "12a", false, ""},
        {"BlankNumberWithoutNul", kColNombre, "NOMBRE", 2, 10, true, false, "  ", false, ""},
        {"BlankNumberWithNul", kColNombre, "NOMBRE", 2, 10, true, true, "", true, ""},
        {"NegativeRefusedWithoutSign", kColNombre, "NOMBRE", 0, 10, false, false, "-3", false, ""},
        {"BlankDateWhateverNul", kColDate, "", 0, 10, true, false, "", true, "        "},
        {"DateInLocalOrder", kColDate, "", 0, 10, true, false, "3/4/24", true, "20240403"},
        {"NoSuchDay", kColDate, "", 0, 10, true, false, "31/2/2024", false, ""},
        {"UnreadableDate", kColDate, "", 0, 10, true, false, "2024-04-03", false, ""},
        {"TimeWithBadMinutes", kColHeure, "", 0, 4, true, false, "09:75", false, ""},
        {"TimePastTheDay", kColHeure, "", 0, 4, true, false, "24:00", false, ""},
        {"TimeWithoutSeparator", kColHeure, "", 0, 4, true, false, "0930", true, "0930"},
        {"HoursAlone", kColHeuresMinutes, "", 0, 6, true, false, "5", true, "500"},
        {"NegativeHours", kColHeuresMinutes, "", 0, 6, true, false, "-2", true, "-200"},
        {"HoursAndMinutes", kColHeuresMinutes, "", 0, 6, true, false, "1:30", true, "130"},
        {"CheckBox", kColCase, "", 0, 4, true, false, "oui", true, "-1"},
        {"TextLongerThanTheColumn", kColTexte, "", 0, 3, true, false, "abcd", false, ""},
        {"Text", kColTexte, "", 0, 3, true, false, "abc", true, "abc"},
    };
    for (const CasValidation& c : cas) {
        // Declared inside the loop, so no case can pass on text left by the one before.
        QString sortie;
        EXPECT_EQ(xValiderValeur(colonne(c), t(c.saisie), sortie), c.valide) << c.nom;
        if (c.valide) {
            EXPECT_EQ(sortie, t(c.sortie)) << c.nom;
        }
    }
}

TEST_F(Validation, AListCellTakesAValueOrADescriptionAndRefusesAnythingElse)
{
    clsColonneBrs col;
    col.LongChamp = 1;
    col.cboSelection = true;
    // Codes and descriptions pair up by position, each ended by @. "beta" matches "Bêta" despite
    // case and accent, and the code B is stored.
    col.ValeurCombo = QStringLiteral("A@B@");
    col.DescCombo = QStringLiteral("Alpha@Bêta@");
    QString sortie;
    EXPECT_TRUE(xValiderValeur(col, QStringLiteral("beta"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("B"));
    EXPECT_TRUE(xValiderValeur(col, QStringLiteral("a"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("A"));
    // A refused text is still handed back as typed.
    EXPECT_FALSE(xValiderValeur(col, QStringLiteral("Gamma"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("Gamma"));
    EXPECT_FALSE(xValiderValeur(col, QString(), sortie));
    col.cboBlancPermis = true;
    EXPECT_TRUE(xValiderValeur(col, QString(), sortie));
    EXPECT_EQ(sortie, QStringLiteral(" "));
}

TEST_F(Validation, TheNumericTestFollowsTheLocalConventions)
{
    for (const char* oui : {"12", "-12", "12-", "+1,5", "1 234 567,25", ",5"})
        EXPECT_TRUE(xEstNumerique(t(oui))) << oui;
    // "1.5" is refused because the point is neither the decimal nor the thousands separator set in
    // SetUp.
    for (const char* non : {"", "-", "1,2,3", "1.5", "12a", " 1 234,5 6x", "--1"})
        EXPECT_FALSE(xEstNumerique(t(non))) << non;
}
