// The in-house invoicing reports of the test program on a small finance database: each
// report's file as a whole, the month boundaries, the classification of items.
#include "basefinance.h"

#include "testharness/finance/facturesannee.h"
#include "testharness/finance/facturesmois.h"
#include "testharness/finance/juilletenaout.h"
#include "testharness/finance/statfincategories.h"
#include "testharness/finance/statfinclients.h"
#include "testharness/finance/statistiquefinance.h"

#include <gtest/gtest.h>

using namespace vora::finance;

namespace {

// Fills a small finance database, runs one invoicing report on it and compares the file written
// line by line, along with the boxes and the status texts. Each test takes the report's default
// parameters and changes the output folder, plus the year in one case, so the rows are dated
// around the default periods. Rows are placed on both sides of each limit, and amounts are chosen
// so that a wrongly counted invoice alters a total. The classification of item codes is also
// checked alone, as the report by category rests on it.
const QString aucune = QStringLiteral("00/00/0000");

// Fixes the regional separators, so that the amounts expected in the files do not depend on the
// machine running the tests.
class Rapports : public BaseFinanceTest {
protected:
    void SetUp() override
    {
        BaseFinanceTest::SetUp();
        // Decimal comma and blank between thousands: 1234.5 must print as "1 234,50" in the
        // reports that follow the regional format. The reports by invoice and by client keep a
        // decimal point in spite of this.
        valeursRegionales(QStringLiteral(","), QStringLiteral(" "));
    }

    // The full text of the box that ends a successful report. The path is built with the same
    // folder and separator as the one given to the report, since the comparison is exact.
    QString annonce(const QString& nom) const
    {
        return QStringLiteral("Fichier généré : ") + QDir(rapports.path()).filePath(nom);
    }
};

// An invoice counts by its cancellation date (amount negated), else by its settlement date,
// from 1 December of the year before to 30 November of the year, both included.
TEST_F(Rapports, StatistiqueFinance_MoisDeDecembreAvantANovembre)
{
    // Invoices 2 and 3 sit on the first and last day of the period; 4 and 5 are one day outside
    // it. Invoice 6 is neither settled nor cancelled and so has no month. Invoice 8 is settled in
    // March 2005 but carries the year 2003.
    ouvrirFinance({
        facture(1, 10, QStringLiteral("12/01/2004"), aucune, QStringLiteral("12/15/2004"), QStringLiteral("100"), 2005, false),
        facture(2, 10, QStringLiteral("11/01/2004"), QStringLiteral("12/01/2004"), aucune, QStringLiteral("200"), 2005, false),
        facture(3, 10, QStringLiteral("11/01/2005"), QStringLiteral("11/30/2005"), aucune, QStringLiteral("300"), 2005, false),
        facture(4, 20, QStringLiteral("11/01/2004"), QStringLiteral("11/30/2004"), aucune, QStringLiteral("400"), 2004, false),
        facture(5, 20, QStringLiteral("11/01/2005"), QStringLiteral("12/01/2005"), aucune, QStringLiteral("500"), 2005, false),
        facture(6, 20, QStringLiteral("03/01/2005"), aucune, aucune, QStringLiteral("600"), 2005, false),
        facture(7, 20, QStringLiteral("03/01/2005"), QStringLiteral("03/14/2005"), aucune, QStringLiteral("1234.5"), 2005, false),
        facture(8, 30, QStringLiteral("03/01/2005"), QStringLiteral("03/15/2005"), aucune, QStringLiteral("50"), 2003, false),
        // Cancelled after being settled: its cancellation counts.
        facture(9, 30, QStringLiteral("01/01/2005"), QStringLiteral("01/10/2005"), QStringLiteral("02/02/2005"), QStringLiteral("70"), 2005, false),
    });
    ParamStatistiqueFinance p;
    p.dossierRapports = rapports.path();
    const QString chemin = StatistiqueFinance(p, *base);

    // Month number, tab, then the amount set to the right in 20 characters.
    const auto mois = [](int m, const QString& montant) { return QStringLiteral("Mois %1\t").arg(m) + montant.rightJustified(20); };
    // December holds 200 for invoice 2 less 100 for the cancelled invoice 1. February is -70 for
    // invoice 9, and its settlement in January adds nothing to month 1. March has the 1 234,50 of
    // invoice 7 without the 50 of invoice 8. The total is -70 + 1 234,50 + 300 + 100 = 1 564,50.
    EXPECT_EQ(lignes(chemin), (QStringList{mois(1, "0,00"), mois(2, "-70,00"), mois(3, "1 234,50"), mois(4, "0,00"),
                                           mois(5, "0,00"), mois(6, "0,00"), mois(7, "0,00"), mois(8, "0,00"),
                                           mois(9, "0,00"), mois(10, "0,00"), mois(11, "300,00"), mois(12, "100,00"),
                                           QString(), QStringLiteral("Total\t") + QStringLiteral("1 564,50").rightJustified(20)}));
    EXPECT_EQ(textes(), QStringList{annonce(QStringLiteral("VORA_StatClient2005.txt"))});
    // In the order of QWDFAC01_A5 (invoice date, number).
    EXPECT_EQ(etats.first(), QStringLiteral("10 - 2"));
}

// A database that does not open: the file still holds its twelve zero months, and the
// message says the database did not open instead of announcing the file.
TEST_F(Rapports, StatistiqueFinance_BaseNonOuverte)
{
    const BaseFinance absente(racine.filePath(QStringLiteral("absente")));
    ASSERT_FALSE(absente.ouverte());
    // Clears what the failed opening may have shown, leaving the report's own box to be counted.
    boites.clear();
    ParamStatistiqueFinance p;
    p.annee = 2004;
    p.dossierRapports = rapports.path();
    const QStringList l = lignes(StatistiqueFinance(p, absente));
    // Twelve months, an empty line and the total. The size is asserted, not just expected, because
    // the lines are then read by index.
    ASSERT_EQ(l.size(), 14);
    EXPECT_EQ(l[0], QStringLiteral("Mois 1\t") + QStringLiteral("0,00").rightJustified(20));
    EXPECT_EQ(l[13], QStringLiteral("Total\t") + QStringLiteral("0,00").rightJustified(20));
    ASSERT_EQ(textes().size(), 1);
    // The one box is the warning with its status, so the file, although written, is not announced.
    EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Base de données non ouverte (statut 11) : "))) << textes()[0].toStdString();
}

// Two clients A then B: A's open invoices of the month, A's settled history (prefixed), then
// B's. An invoice without a "DA" item prints only when it recurs (as an error); one whose
// client is unknown prints nothing.
TEST_F(Rapports, FacturesMois_ChaqueClientSuiviDeSonHistorique)
{
    // The month is January 2004. Invoice 102, dated 1 February, falls just outside, and 201, dated
    // the 31st, is still inside. Invoices 90 and 190 are settled in 2003 and serve as history for
    // their clients. Client 30 has no row, which makes 301 the invoice of an unknown client.
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(20, QStringLiteral("Beta"), true),
        facture(101, 10, QStringLiteral("01/05/2004"), aucune, aucune, QStringLiteral("100"), 2004, true),
        facture(90, 10, QStringLiteral("06/01/2003"), QStringLiteral("07/01/2003"), aucune, QStringLiteral("200"), 2003, false),
        facture(201, 20, QStringLiteral("01/31/2004"), aucune, aucune, QStringLiteral("300"), 2004, false),
        facture(190, 20, QStringLiteral("02/01/2003"), QStringLiteral("03/01/2003"), aucune, QStringLiteral("400"), 2003, true),
        facture(301, 30, QStringLiteral("01/10/2004"), aucune, aucune, QStringLiteral("500"), 2004, true),
        facture(102, 10, QStringLiteral("02/01/2004"), aucune, aucune, QStringLiteral("600"), 2004, true),
        item(101, 1, QStringLiteral("ABC     JQZDA3"), QStringLiteral("150.25"), QStringLiteral(" Droits\r\nJULY 2001 ")),
        item(101, 2, QStringLiteral("FACT    IMMED "), QStringLiteral("49.75"), QStringLiteral("Frais")),
        item(90, 1, QStringLiteral("ABC        DAN"), QStringLiteral("200"), QStringLiteral("Droits 2003")),
        QStringLiteral("INSERT INTO QWDFAC04 VALUES (90, 1, 1, 120.5), (90, 1, 2, 79.5)"),
        item(201, 1, QStringLiteral("DEF        FOR"), QStringLiteral("300"), QStringLiteral("Formation")),
        item(190, 1, QStringLiteral("DEF        TRS"), QStringLiteral("400"), QStringLiteral("Transfert")),
        item(301, 1, QStringLiteral("GHI        DA3"), QStringLiteral("500"), QStringLiteral("Inconnu")),
    });
    ParamFacturesMois p;
    p.dossierRapports = rapports.path();
    const QString chemin = FacturesMois(p, *base);

    const QString egal(100, u'='), tirets(100, u'-');
    // Invoice 101 prints its DA3 item and leaves out the "IMMED" one. The history line of invoice
    // 90 shows in brackets the sum of its two QWDFAC04 rows, 120.50 + 79.50 = 200.00. Invoice 201
    // does not recur and has no "DA" item, so it gives no line, while 190 recurs without such an
    // item and becomes the error. Dates come out day first, and line breaks in descriptions become
    // blanks.
    EXPECT_EQ(lignes(chemin), (QStringList{
                                  egal,
                                  QStringLiteral("101..10..Alpha               ..05/01/2004..100.00 Recurrent : Oui   "),
                                  QStringLiteral("1..ABC     JQZDA3..150.25..Droits JULY 2001"),
                                  tirets,
                                  QStringLiteral("    --> 90..10..Alpha               ..01/06/2003..200.00 Recurrent : Non   "),
                                  QStringLiteral("    --> 1..ABC        DAN..200.00[200.00]..Droits 2003"),
                                  QStringLiteral("    --> ") + tirets,
                                  QStringLiteral("ERREUR Recurrent : Oui     190..20..Beta                ..01/02/2003..400.00"),
                                  QStringLiteral("    --> ") + tirets,
                              }));
    EXPECT_EQ(textes(), QStringList{annonce(p.nomFichier)});
    // Invoices 201 and 301 are reported as progress although they print nothing; 102 and the
    // history invoices are not.
    EXPECT_EQ(etats, (QStringList{"101", "201", "301", "Fin"}));
}

// An active client with two invoices of two items each; an inactive client with invoices of
// the year is flagged, one without is left out; cancelled invoices do not count.
TEST_F(Rapports, FacturesAnnee_ItemsParClientEtFactureSeparees)
{
    // Clients 20 and 30 are both inactive: the invoice of 20 is dated on the last day of 2004 and
    // that of 30 on the first day of 2005, so 20 is flagged and 30 disappears. Client 40 is active
    // without invoices and must still have its heading.
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(20, QStringLiteral("Beta"), false),
        client(30, QStringLiteral("Gamma"), false), client(40, QStringLiteral("Delta"), true),
        facture(1, 10, QStringLiteral("03/01/2004"), aucune, aucune, QStringLiteral("30"), 2004, false),
        facture(2, 10, QStringLiteral("04/01/2004"), aucune, aucune, QStringLiteral("40"), 2004, false),
        facture(3, 10, QStringLiteral("05/01/2004"), aucune, QStringLiteral("05/02/2004"), QStringLiteral("50"), 2004, false),
        facture(4, 20, QStringLiteral("12/31/2004"), aucune, aucune, QStringLiteral("60"), 2004, false),
        facture(5, 30, QStringLiteral("01/01/2005"), aucune, aucune, QStringLiteral("70"), 2005, false),
        item(1, 1, QStringLiteral("ABC        DA3"), QStringLiteral("10"), QStringLiteral("Droits  annuels\r\n2004")),
        item(1, 2, QStringLiteral("ABC        FOR"), QStringLiteral("20"), QStringLiteral("  Formation   ")),
        item(2, 1, QStringLiteral("ABC        DEV"), QStringLiteral("1234567.5"), QStringLiteral("Dev")),
        item(2, 2, QStringLiteral("ABC        TRS"), QStringLiteral("5"), QStringLiteral("Transfert")),
        item(3, 1, QStringLiteral("ABC        DA3"), QStringLiteral("50"), QStringLiteral("Annulée")),
    });
    ParamFacturesAnnee p;
    p.dossierRapports = rapports.path();
    const QString chemin = FacturesAnnee(p, *base);

    const QString marge(10, u' '), fin(70, u'-');
    // A short rule separates the two invoices of Alpha, and none follows the last one, where the
    // long rule closing the client comes instead. Amounts are set to the right in 10 characters,
    // which 1234567.50 fills exactly. Runs of blanks and line breaks in a description are reduced
    // to one blank.
    EXPECT_EQ(lignes(chemin), (QStringList{
                                  QStringLiteral("10 Alpha               "),
                                  QString(),
                                  marge + QStringLiteral("20040301 ABC        DA3      10.00 Droits annuels 2004"),
                                  marge + QStringLiteral("20040301 ABC        FOR      20.00 Formation"),
                                  marge + QString(50, u'-'),
                                  marge + QStringLiteral("20040401 ABC        DEV 1234567.50 Dev"),
                                  marge + QStringLiteral("20040401 ABC        TRS       5.00 Transfert"),
                                  fin,
                                  QStringLiteral("20 Beta                "),
                                  QStringLiteral("******** Client inactif avec factures *************"),
                                  fin,
                                  QStringLiteral("40 Delta               "),
                                  QString(),
                                  fin,
                              }));
    EXPECT_EQ(textes(), QStringList{annonce(p.nomFichier)});
    EXPECT_EQ(etats.last(), QStringLiteral("Fin"));
}

// An item code with the classification expected. sousTable is 0 when the item belongs to no group,
// and cle is then empty. Otherwise cle is the "JQZ" found in the code or its first three
// characters, so "PSQL" gives "PSQ".
struct CasClassement {
    const char* code;
    int categorie;
    int sousTable;
    const char* cle;
};

// Each rule overrides the category set before it; "JQZ" at 9 to 11 names the group.
TEST(ClassementItems, ReglesDansLOrdre)
{
    // The category and the sub-table are set apart from each other: "PSQL       DEV" counts in
    // category 4 but has its group in sub-table 3, and with TRS its group is in sub-table 1. DA0
    // gives category 5 and no group, even with "JQZ" present.
    const CasClassement cas[] = {
        {"ABC     JQZTRS", 1, 1, "JQZ"}, {"ABC        TRS", 1, 1, "ABC"}, {"ABC        DA3", 1, 1, "ABC"},
        {"ABC        DAN", 1, 1, "ABC"}, {"ABC        DA0", 5, 0, ""},    {"ABC     JQZDA0", 5, 0, ""},
        {"DEF        FOR", 2, 2, "DEF"}, {"DEF     JQZFOR", 2, 2, "JQZ"}, {"GHI        DEV", 3, 3, "GHI"},
        {"PSQL       DEV", 4, 3, "PSQ"}, {"PSQL       TRS", 4, 1, "PSQ"}, {"PSQL       XXX", 4, 0, ""},
        {"XYZ        ABC", 0, 0, ""},    {"", 0, 0, ""},
        // The "JQZ" rewrite comes first, so the "PSQL" test no longer sees "PSQL" at 1 to 4;
        // without a kind there is no rewrite.
        {"PSQL    JQZTRS", 1, 1, "JQZ"}, {"PSQL    JQZDA0", 5, 0, ""},    {"PSQL    JQZFOR", 2, 2, "JQZ"},
        {"PSQL    JQZDEV", 3, 3, "JQZ"}, {"PSQL    JQZXXX", 4, 0, ""},
    };
    for (const CasClassement& c : cas) {
        const Classement r = classerItem(QString::fromLatin1(c.code));
        EXPECT_EQ(r.categorie, c.categorie) << c.code;
        EXPECT_EQ(r.sousTable, c.sousTable) << c.code;
        EXPECT_EQ(r.cle, QString::fromLatin1(c.cle)) << c.code;
    }
}

// The settled, uncancelled invoices of the period, by category then group in the order the
// keys first came.
TEST_F(Rapports, StatFinVORA_CategoriesEtGroupes)
{
    // Invoices 1 and 2 are settled on the first and last day of the period. Invoice 3 is settled
    // one day later and invoice 4 is cancelled; their large amounts of 999 and 888 would stand out
    // in any total.
    ouvrirFinance({
        facture(1, 10, QStringLiteral("12/01/2004"), QStringLiteral("12/01/2004"), aucune, QStringLiteral("0"), 2005, false),
        facture(2, 20, QStringLiteral("11/30/2005"), QStringLiteral("11/30/2005"), aucune, QStringLiteral("0"), 2005, false),
        facture(3, 20, QStringLiteral("12/01/2005"), QStringLiteral("12/01/2005"), aucune, QStringLiteral("0"), 2006, false),
        facture(4, 20, QStringLiteral("01/01/2005"), QStringLiteral("01/02/2005"), QStringLiteral("01/03/2005"), QStringLiteral("0"), 2005, false),
        item(1, 1, QStringLiteral("ABC     JQZTRS"), QStringLiteral("100"), QStringLiteral("a")),
        item(1, 2, QStringLiteral("ABC        DA3"), QStringLiteral("1000.5"), QStringLiteral("b")),
        item(1, 3, QStringLiteral("ABC        DA0"), QStringLiteral("7"), QStringLiteral("c")),
        item(2, 1, QStringLiteral("PSQL       DEV"), QStringLiteral("40"), QStringLiteral("d")),
        item(2, 2, QStringLiteral("DEF        FOR"), QStringLiteral("-20"), QStringLiteral("e")),
        item(2, 3, QStringLiteral("ABC     JQZTRS"), QStringLiteral("1"), QStringLiteral("f")),
        item(2, 4, QStringLiteral("XYZ        ABC"), QStringLiteral("3"), QStringLiteral("g")),
        item(3, 1, QStringLiteral("ABC        TRS"), QStringLiteral("999"), QStringLiteral("hors période")),
        item(4, 1, QStringLiteral("ABC        TRS"), QStringLiteral("888"), QStringLiteral("annulée")),
    });
    ParamStatFinCategories p;
    p.dossierRapports = rapports.path();
    const QString chemin = StatFinCategories(p, *base);

    // Droits is 100 + 1000.50 + 1 = 1 101,50, with "JQZ" first because its item was read before
    // the "ABC" one. The PSQ group prints under Développement, whose own total stays at 0, while
    // its 40 counts in Pervasive. Hence groups need not add up to the category above them. The
    // total adds the six categories: 3 + 1 101,50 - 20 + 0 + 40 + 7 = 1 131,50.
    EXPECT_EQ(lignes(chemin), (QStringList{
                                  QStringLiteral("Autre            $3,00 "),
                                  QStringLiteral("Droits           $1 101,50 "),
                                  QStringLiteral("   JQZ $101,00 "),
                                  QStringLiteral("   ABC $1 000,50 "),
                                  QStringLiteral("Formation        ($20,00)"),
                                  QStringLiteral("   DEF ($20,00)"),
                                  QStringLiteral("Développement    $0,00 "),
                                  QStringLiteral("   PSQ $40,00 "),
                                  QStringLiteral("Pervasive        $40,00 "),
                                  QStringLiteral("Sup. 1ère année  $7,00 "),
                                  QStringLiteral("Total            $1 131,50 "),
                              }));
    EXPECT_EQ(textes(), QStringList{annonce(p.nomFichier)});
    // Invoices 3 and 4 are not even reported as progress: they are left out before their items are
    // read.
    EXPECT_EQ(etats, (QStringList{"1", "2"}));
}

// The client-category variant: its labels padded to 16 characters, its own file.
TEST_F(Rapports, StatFinVORACategClient_LibellesEtFichier)
{
    ouvrirFinance({
        facture(1, 10, QStringLiteral("12/01/2004"), QStringLiteral("12/01/2004"), aucune, QStringLiteral("0"), 2005, false),
        item(1, 1, QStringLiteral("ABC        TRS"), QStringLiteral("5"), QStringLiteral("a")),
    });
    ParamStatFinCategories p = parametresCategoriesClient(QStringLiteral("Municipalités"), QStringLiteral("Commissions scolaires"));
    p.dossierRapports = rapports.path();
    const QStringList l = lignes(StatFinCategories(p, *base));
    // Six categories, the one group "ABC" and the total.
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[0], QStringLiteral("Municipalités    $0,00 "));
    // A label longer than 16 characters is cut, so "Commissions scolaires" becomes "Commissions
    // scol" and the amounts stay in line. An amount that is not negative ends with a blank, in the
    // place of the closing parenthesis of a negative one.
    EXPECT_EQ(l[1], QStringLiteral("Commissions scol $5,00 "));
    EXPECT_EQ(textes(), QStringList{annonce(QStringLiteral("VORA Stat Categ client Année 2005.txt"))});
}

// A sub-table keeps the first 21 keys; a later key still counts in its category.
TEST_F(Rapports, StatFinVORA_SousTablePleine)
{
    QStringList lignesBase{facture(1, 10, QStringLiteral("12/01/2004"), QStringLiteral("12/01/2004"), aucune, QStringLiteral("0"), 2005, false)};
    // Gives 22 different keys, K00 to K21, one more than a sub-table holds. The number is padded
    // to two digits so that the key keeps three characters and the kind stays at 12 to 14.
    for (int i = 0; i < 22; ++i)
        lignesBase << item(1, i + 1, QStringLiteral("K%1        TRS").arg(i, 2, 10, QChar(u'0')), QStringLiteral("1"), QStringLiteral("x"));
    ouvrirFinance(lignesBase);
    ParamStatFinCategories p;
    p.dossierRapports = rapports.path();
    const QStringList l = lignes(StatFinCategories(p, *base));
    EXPECT_EQ(l[1], QStringLiteral("Droits           $22,00 "));
    EXPECT_EQ(l[2], QStringLiteral("   K00 $1,00 "));
    EXPECT_EQ(l[22], QStringLiteral("   K20 $1,00 "));
    EXPECT_EQ(l[23], QStringLiteral("Formation        $0,00 "));
}

// One line per client of the period: number, name trimmed (empty for an unknown client) and
// the sum as read.
TEST_F(Rapports, StatFinClients_SommeParClient)
{
    // Invoice 1 is settled on 1 December 2003 and invoice 2 on 30 November 2004, the two ends of
    // the period for 2004. Invoice 3 is one day too late, and invoice 5 is cancelled.
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true),
        facture(1, 10, QStringLiteral("12/01/2003"), QStringLiteral("12/01/2003"), aucune, QStringLiteral("100.25"), 2004, false),
        facture(2, 10, QStringLiteral("11/01/2004"), QStringLiteral("11/30/2004"), aucune, QStringLiteral("50"), 2004, false),
        facture(3, 10, QStringLiteral("11/01/2004"), QStringLiteral("12/01/2004"), aucune, QStringLiteral("1000"), 2005, false),
        facture(4, 30, QStringLiteral("01/01/2004"), QStringLiteral("01/02/2004"), aucune, QStringLiteral("7"), 2004, false),
        facture(5, 30, QStringLiteral("01/01/2004"), QStringLiteral("01/02/2004"), QStringLiteral("01/03/2004"), QStringLiteral("8"), 2004, false),
    });
    ParamStatFinClients p;
    p.dossierRapports = rapports.path();
    const QString chemin = StatFinClients(p, *base);
    // Client 10 has 100.25 + 50 = 150.25. Client 30 has no row, yet its 7.00 is kept with an empty
    // name between the two semicolons, so the fields stay in place.
    EXPECT_EQ(lignes(chemin), (QStringList{"10;Alpha;150.25", "30;;7.00"}));
    EXPECT_EQ(textes(), QStringList{annonce(p.nomFichier)});
}

// A report that cannot be created is not announced: its creation's error is the one message.
TEST_F(Rapports, FichierNonCreeNonAnnonce)
{
    ouvrirFinance({client(10, QStringLiteral("Alpha"), true)});
    ParamStatFinClients p;
    // A folder that is not created, so opening the report for writing fails.
    p.dossierRapports = QDir(rapports.path()).filePath(QStringLiteral("absent"));
    StatFinClients(p, *base);
    // Exactly one box: neither the usual announcement nor a second error follows the failed
    // creation.
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].contains(QStringLiteral("LIB_OuvrirFichier"))) << textes()[0].toStdString();
}

// The invoices settled in August whose first item names July, in either language and any case.
TEST_F(Rapports, JuilletEnAout_PremierItemNommantLeMoisAvant)
{
    // Invoices 1 and 2 are settled on the first and last day of August 2001, and 4 on 1 September.
    // Invoice 3 is settled in August but names July in its second item, which must not be enough.
    // The break before "juillet" in invoice 2 checks that a description on two lines is still
    // matched.
    ouvrirFinance({
        facture(1, 20, QStringLiteral("07/01/2001"), QStringLiteral("08/01/2001"), aucune, QStringLiteral("0"), 2001, false),
        facture(2, 10, QStringLiteral("07/01/2001"), QStringLiteral("08/31/2001"), aucune, QStringLiteral("0"), 2001, false),
        facture(3, 10, QStringLiteral("07/01/2001"), QStringLiteral("08/15/2001"), aucune, QStringLiteral("0"), 2001, false),
        facture(4, 10, QStringLiteral("07/01/2001"), QStringLiteral("09/01/2001"), aucune, QStringLiteral("0"), 2001, false),
        item(1, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Support July 2001")),
        item(2, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Soutien\r\njuillet 2001")),
        item(3, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Soutien août 2001")),
        item(3, 2, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("JUILLET 2001")),
        item(4, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("JULY 2001")),
    });
    ParamJuilletEnAout p;
    p.dossierRapports = rapports.path();
    EXPECT_EQ(JuilletEnAout(p, *base), 2);
    // Client, invoice, item and description, ordered by client: invoice 2 of client 10 comes
    // before invoice 1 of client 20. The description keeps its own case although the search
    // ignores it.
    EXPECT_EQ(lignes(QDir(rapports.path()).filePath(p.nomFichier)),
              (QStringList{"10..2..1..Soutien juillet 2001", "20..1..1..Support July 2001"}));
    // This report adds the number of invoices found on a line under the usual announcement.
    EXPECT_EQ(textes(), QStringList{annonce(p.nomFichier) + QStringLiteral("\r\n2")});
    EXPECT_EQ(etats.last(), QStringLiteral("Fin"));
}

} // namespace
