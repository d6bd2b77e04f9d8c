/*
 * Checks how cell values pass between their typed, stored and displayed forms. One column
 * description is shared by the conversions, and its type, decimals, null permission and list
 * settings choose the rule applied; date order, separators and the yes/no words come from the
 * library context. SetUp gives that context known values, and a test that needs another setting
 * changes it midway, so the order of statements inside a test matters.
 */
#include "grids/valeurs.h"
#include "support/core/environnement.h"

using namespace vora;

class Valeurs : public EnvironnementLibrairie {
protected:
    clsColonneBrs col;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // Order 1 is day, month, year; the date tests switch to 2 for year first and 0 for month
        // first.
        ctx().OrdreDate = QStringLiteral("1");
        ctx().SeparateurDate = QStringLiteral("/");
        ctx().SeparateurHeure = QStringLiteral(":");
        ctx().AnneeJour = QStringLiteral("2026");
        // Two words, each padded to six characters: the first is shown for -1, the second for
        // anything else.
        ctx().ListeOuiNon = QStringLiteral("Oui   Non   ");
    }
};

TEST_F(Valeurs, NumbersAreRoundedAndWrittenWithTheirDecimals)
{
    col.TypeChamp = kColNombre;
    struct Cas {
        int16_t nbDec;
        bool nul;
        const char* valeur;
        const char* attendu;
    };
    // Halves round away from zero, in decimal: 1.005 gives 1.01 although its binary value lies
    // just below the half. A result between -1 and 1 loses its leading zero, yet an empty value
    // gives 0.00 unless nulls are allowed.
    const Cas cas[] = {
        {2, false, "12", "12.00"},  {2, false, "12.345", "12.35"}, {2, false, "1.005", "1.01"},
        {2, false, "-0.5", "-.50"}, {2, false, "0.5", ".50"},      {2, true, "", ""},
        {2, false, "", "0.00"},     {0, false, "12.5", "13"},      {0, false, "-12.5", "-13"},
    };
    for (const Cas& c : cas) {
        col.NbDec = c.nbDec;
        col.NulPermis = c.nul;
        EXPECT_EQ(xNormaliserValeur(QString::fromLatin1(c.valeur), col), QString::fromLatin1(c.attendu)) << c.valeur;
    }
}

TEST_F(Valeurs, CheckBoxesAreMinusOneOrZero)
{
    col.TypeChamp = kColCase;
    // Words count in any case and blanks are trimmed, but the digit 1 is not a yes: the stored
    // true value is -1.
    for (const char* oui : {"oui", "Vrai", "TRUE", "yes", "-1", " -1 "})
        EXPECT_EQ(xNormaliserValeur(QString::fromLatin1(oui), col), QStringLiteral("-1")) << oui;
    for (const char* non : {"1", "X", "Non", ""})
        EXPECT_EQ(xNormaliserValeur(QString::fromLatin1(non), col), QStringLiteral("0")) << non;
    col.NulPermis = true;
    EXPECT_EQ(xNormaliserValeur(QString(), col), QString());
    EXPECT_EQ(xValeurAffichee(col, QStringLiteral("-1")), QStringLiteral("Oui"));
    for (const char* v : {"0", "", "1"})
        EXPECT_EQ(xValeurAffichee(col, QString::fromLatin1(v)), QStringLiteral("Non")) << v;
    EXPECT_EQ(xValeurStockee(col, QStringLiteral("Oui")), QStringLiteral("-1"));
    // Going back from the displayed word is case-sensitive, unlike the normalisation above.
    EXPECT_EQ(xValeurStockee(col, QStringLiteral("oui")), QStringLiteral("0"));
    // With chkSelection the cell exchanges True and -1 instead of the yes/no words.
    col.chkSelection = true;
    EXPECT_EQ(xValeurStockee(col, QStringLiteral("True")), QStringLiteral("-1"));
    EXPECT_EQ(xValeurAffichee(col, QStringLiteral("-1")), QStringLiteral("-1"));
}

TEST_F(Valeurs, TypedDatesInTheLocalOrder)
{
    QString sortie;
    // Day 3, month 4, and the two-digit year completed to 2026.
    EXPECT_TRUE(xDateVersAAAAMMJJ(QStringLiteral("3/4/26"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("20260403"));
    // Eight digits without separators are still read in the local order, here day first.
    EXPECT_TRUE(xDateVersAAAAMMJJ(QStringLiteral("03042024"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("20240403"));
    EXPECT_FALSE(xDateVersAAAAMMJJ(QStringLiteral("2024-04-03"), sortie));
    // On refusal the output receives the text as typed.
    EXPECT_EQ(sortie, QStringLiteral("2024-04-03"));
    EXPECT_TRUE(xDateVersAAAAMMJJ(QStringLiteral("  "), sortie));
    // A blank date is valid and is stored as eight spaces.
    EXPECT_EQ(sortie, QString(8, u' '));
    ctx().OrdreDate = QStringLiteral("2");
    EXPECT_TRUE(xDateVersAAAAMMJJ(QStringLiteral("20240403"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("20240403"));
    ctx().OrdreDate = QStringLiteral("0");
    EXPECT_TRUE(xDateVersAAAAMMJJ(QStringLiteral("4/3/2024"), sortie));
    EXPECT_EQ(sortie, QStringLiteral("20240403"));
}

TEST_F(Valeurs, BlankDatesShowAsABlankPictureOrNothing)
{
    col.TypeChamp = kColDate;
    ctx().OrdreDate = QStringLiteral("2");
    ctx().SeparateurDate = QStringLiteral("-");
    // The blank picture follows the date order: four blanks for the year first here, last under
    // order 1.
    EXPECT_EQ(xValeurAffichee(col, QString(8, u' ')), QStringLiteral("    -  -  "));
    ctx().OrdreDate = QStringLiteral("1");
    EXPECT_EQ(xValeurAffichee(col, QString()), QStringLiteral("  -  -    "));
    col.NulPermis = true;
    EXPECT_EQ(xValeurAffichee(col, QString()), QString());
}

TEST_F(Valeurs, HoursAndMinutes)
{
    struct Cas {
        const char* tape;
        const char* stocke;
    };
    // Stored form is the hours followed by two digits of minutes. Thus 12:3 becomes 1203, and 230
    // without a separator is taken as hours and becomes 23000.
    const Cas cas[] = {{"2:05", "205"}, {"-0:30", "-030"}, {"12:3", "1203"}, {"230", "23000"}};
    for (const Cas& c : cas)
        EXPECT_EQ(xHeureMinVersStockee(QString::fromLatin1(c.tape)), QString::fromLatin1(c.stocke)) << c.tape;
    EXPECT_EQ(xHeureMinAffichee(QStringLiteral("205")), QStringLiteral("2:05"));
    // The sign has to survive even though the hours are zero.
    EXPECT_EQ(xHeureMinAffichee(QStringLiteral("-030")), QStringLiteral("-0:30"));
    // Fewer than three digits are minutes alone.
    EXPECT_EQ(xHeureMinAffichee(QStringLiteral("5")), QStringLiteral("0:05"));
    col.TypeChamp = kColHeuresMinutes;
    EXPECT_EQ(xValeurAffichee(col, QString()), QStringLiteral("0:00"));
    EXPECT_EQ(xValeurStockee(col, QStringLiteral("2:05")), QStringLiteral("205"));
}

TEST_F(Valeurs, DropDownListsFindValuesAndDescriptions)
{
    col.cboSelection = true;
    col.LongChamp = 1;
    QString a = QStringLiteral("a");
    QString bb = QStringLiteral("B");
    col.BRS_ComboBox(1, a, QStringLiteral("Alpha"));
    col.BRS_ComboBox(1, bb, QStringLiteral("Beta"));
    // The value is passed by reference and comes back normalised, in upper case.
    EXPECT_EQ(a, QStringLiteral("A"));
    // A typed text is looked up among the descriptions as well as the values, whatever its case;
    // no match gives an empty string.
    EXPECT_EQ(xValeurCombo(col, QStringLiteral("beta")), QStringLiteral("B"));
    EXPECT_EQ(xValeurCombo(col, QStringLiteral("a")), QStringLiteral("A"));
    EXPECT_EQ(xValeurCombo(col, QStringLiteral("C")), QString());
    EXPECT_EQ(xDescCombo(col, QStringLiteral("b")), QStringLiteral("Beta"));
    col.cboBlancPermis = true;
    // When blanks are allowed, an empty entry becomes a blank of the column's width, one character
    // here.
    EXPECT_EQ(xValeurCombo(col, QString()), QStringLiteral(" "));
    col.TypeChamp = kColTexte;
    EXPECT_EQ(xValeurAffichee(col, QStringLiteral("A")), QStringLiteral("Alpha"));
}

TEST_F(Valeurs, ComboBoxAddsNormalisedDistinctValuesAndEndsPast100)
{
    col.NomChamp = QStringLiteral("LISTE");
    col.cboSelection = true;
    QString v = QStringLiteral("ab");
    col.BRS_ComboBox(1, v);
    EXPECT_EQ(v, QStringLiteral("ab"));   // LongChamp 0: nothing added, nothing changed
    EXPECT_EQ(col.ValeurCombo, QString());
    col.LongChamp = 4;
    col.BRS_ComboBox(1, v);
    // Upper-cased and padded to LongChamp, so ab and Ab both stand for the same entry.
    EXPECT_EQ(v, QStringLiteral("AB  "));
    QString encore = QStringLiteral("ab");
    col.BRS_ComboBox(1, encore);
    EXPECT_EQ(col.ValeurCombo, QStringLiteral("AB  @"));
    // With no description given, the value as typed serves as one. The second ab was not added
    // again.
    EXPECT_EQ(col.DescCombo, QStringLiteral("ab@"));
    QString retire = QStringLiteral("Ab");
    // Code 2 removes an entry, found by its normalised value.
    col.BRS_ComboBox(2, retire);
    EXPECT_EQ(col.ValeurCombo, QString());
    // Fills the list exactly to its limit with distinct values, so that the next addition is the
    // one that ends the program.
    for (int i = 0; i < clsColonneBrs::kNbComboMax; ++i) {
        QString x = QString::number(i);
        col.BRS_ComboBox(1, x);
    }
    QString trop = QStringLiteral("X");
    EXPECT_THROW(col.BRS_ComboBox(1, trop), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().back().prompt, QStringLiteral("BRS_ComboBoxAjouter : NbEnr > 100 / LISTE"));
}

TEST_F(Valeurs, LongDigitsOfATextColumnShownAsTheyAre)
{
    // Past the range of a Long: a text or number column never reads it as a Long.
    col.TypeChamp = kColTexte;
    EXPECT_EQ(xValeurAffichee(col, QStringLiteral("123456789012345")), QStringLiteral("123456789012345"));
    col.TypeChamp = kColNombre;
    EXPECT_EQ(xValeurAffichee(col, QStringLiteral("123456789012345")), QStringLiteral("123456789012345"));
}
