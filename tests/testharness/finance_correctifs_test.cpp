// The in-house fix-ups and client lists of the test program on a small finance database:
// what each writes back, that a second run writes nothing more, the developer's stop, and
// the client lists' keys and order.
#include "basefinance.h"

#include "runtime/end.h"
#include "testharness/finance/champrecurrent.h"
#include "testharness/finance/contrat3ans.h"
#include "testharness/finance/convascii.h"
#include "testharness/finance/descpostebudg.h"
#include "testharness/finance/exportclients.h"
#include "testharness/finance/reference1.h"
#include "testharness/finance/scriptsfinance.h"
#include "testharness/finance/verifierclients.h"

#include <gtest/gtest.h>

using namespace vora::finance;

namespace {

// Builds a small finance database from SQL rows, runs one script on it and compares the outcome:
// the count returned, the rows read again, the bytes of the files, the boxes shown and the status
// texts. Rows go in through ouvrirFinance, which must run before base is dereferenced. Scripts
// called directly receive *base, while the lancer functions work from the settings and open what
// they need, so a base already open is reset before them. The fixture counts the developer's stops
// instead of letting one end the program. Dates in the rows are month first, and 00/00/0000 stands
// for no date.
const QString aucune = QStringLiteral("00/00/0000");

// Reads in binary mode, so line ends and code page bytes are compared as they are on disk. A file
// that cannot be opened gives "(absent)" and not an empty array, which keeps a missing file
// distinct from an empty one in a failed comparison.
QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// Replaces the developer's stop by a counter, so a script that stops returns to the test, which
// can then check both its result and what it had written before stopping.
class Correctifs : public BaseFinanceTest {
protected:
    // Number of developer's stops since SetUp. It starts at 0 for each test because gtest builds a
    // new fixture object every time.
    int arrets = 0;

    void SetUp() override
    {
        BaseFinanceTest::SetUp();
        // The handler returns normally, so the code after the stop in the script still runs and
        // must leave by itself. Without a handler the stop ends the program, as the last test of
        // the file shows.
        definirArretDeveloppeur([this] { ++arrets; });
    }
};

// One item code with its amount and the answer expected from itemRecurrent. The kind of item sits
// at characters 12 to 14 of the code, which is why the literals carry a run of blanks.
struct CasRecurrent {
    const char* code;
    double montant;
    bool attendu;
};

TEST(ItemRecurrent, DA3OuDANAvecMontant)
{
    // The amount must be above zero: 0.01 is enough for a DAN, while 0 and -5 fail even with the
    // right kind. DA0 begins like the two accepted kinds but is refused, and the bare "ABC" is too
    // short to hold a kind at all.
    const CasRecurrent cas[] = {
        {"ABC        DA3", 5, true}, {"ABC        DAN", 0.01, true}, {"ABC        DA3", 0, false},
        {"ABC        DAN", -5, false}, {"ABC        DA0", 5, false}, {"ABC        TRS", 5, false}, {"ABC", 5, false},
    };
    for (const CasRecurrent& c : cas)
        EXPECT_EQ(itemRecurrent(QString::fromLatin1(c.code), c.montant), c.attendu) << c.code << " " << c.montant;
}

// Counted: a flag that disagrees with the items of an active client's invoice (an inactive
// or unknown client's invoice should not recur). Nothing is written.
TEST_F(Correctifs, ChampRecurrent_CompteLesDesaccords)
{
    // Each invoice is one case. The flag is the last argument of facture, the settlement and
    // cancellation dates are the fourth and fifth, and client 30 is left without a row on purpose.
    // Invoice 3 has its recurring item in second place, so a check of the first item alone would
    // count it wrongly.
    const QString verse = QStringLiteral("06/01/2005");
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(20, QStringLiteral("Beta"), false),
        facture(1, 10, verse, verse, aucune, QStringLiteral("0"), 2005, false),
        facture(2, 10, verse, verse, aucune, QStringLiteral("0"), 2005, true),
        facture(3, 10, verse, verse, aucune, QStringLiteral("0"), 2005, true),
        facture(4, 10, verse, verse, aucune, QStringLiteral("0"), 2005, false),
        facture(5, 20, verse, verse, aucune, QStringLiteral("0"), 2005, true),
        facture(6, 30, verse, verse, aucune, QStringLiteral("0"), 2005, false),
        facture(7, 10, verse, verse, QStringLiteral("07/01/2005"), QStringLiteral("0"), 2005, true),
        facture(8, 10, verse, QStringLiteral("01/01/2006"), aucune, QStringLiteral("0"), 2006, true),
        item(1, 1, QStringLiteral("ABC        DA3"), QStringLiteral("0"), QStringLiteral("a")),
        item(2, 1, QStringLiteral("ABC        DA3"), QStringLiteral("0"), QStringLiteral("b")),
        item(3, 1, QStringLiteral("ABC        FOR"), QStringLiteral("10"), QStringLiteral("c")),
        item(3, 2, QStringLiteral("ABC        DAN"), QStringLiteral("5"), QStringLiteral("d")),
        item(4, 1, QStringLiteral("ABC        DA3"), QStringLiteral("5"), QStringLiteral("e")),
        item(5, 1, QStringLiteral("ABC        DA3"), QStringLiteral("5"), QStringLiteral("f")),
    });
    // The three are invoice 2 (flag set, but its DA3 has an amount of 0), invoice 4 (flag clear,
    // DA3 at 5) and invoice 5 (flag set for an inactive client). Invoices 7, cancelled, and 8,
    // settled in 2006, have the flag without any item and still are not counted.
    EXPECT_EQ(ChampRecurrent(ParamChampRecurrent(), *base), 3);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("NbModif = 3")});
    // A set flag reads back as -1, not 1. The list equals the flags inserted above, which proves
    // that the disagreements were counted and left in place.
    EXPECT_EQ(lire(QStringLiteral("SELECT NOFACTCR, RECURRENT FROM QWDFAC01 ORDER BY QWDFAC01_P")),
              (QStringList{"1|0", "2|-1", "3|-1", "4|0", "5|-1", "6|0", "7|-1", "8|-1"}));
}

TEST_F(Correctifs, ChampRecurrent_BaseNonOuverte)
{
    const BaseFinance absente(racine.filePath(QStringLiteral("absente")));
    // Drops whatever was shown while the missing folder was being opened, so the single box
    // expected below comes from the script itself.
    boites.clear();
    EXPECT_EQ(ChampRecurrent(ParamChampRecurrent(), absente), 0);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Base de données non ouverte"))) << textes()[0].toStdString();
}

// The items of kind DA3 naming 2004 of the active clients' open or cancelled invoices of the
// period get the mark; a second run marks nothing twice and the work file keeps its text.
TEST_F(Correctifs, Contrat3Ans_MarqueUneSeuleFois)
{
    // Invoices 1 and 2 qualify, the second because its cancellation outweighs its settlement.
    // Invoice 3 belongs to an inactive client and invoice 4 is dated 1 December 2005, outside the
    // period. On invoice 1, item 2 does not name 2004 and item 3 is a DAN, so one item of the
    // three is marked.
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(20, QStringLiteral("Beta"), false),
        facture(1, 10, QStringLiteral("03/01/2005"), aucune, aucune, QStringLiteral("0"), 2005, false),
        facture(2, 10, QStringLiteral("04/01/2005"), QStringLiteral("04/02/2005"), QStringLiteral("04/03/2005"), QStringLiteral("0"), 2005, false),
        facture(3, 20, QStringLiteral("03/01/2005"), aucune, aucune, QStringLiteral("0"), 2005, false),
        facture(4, 10, QStringLiteral("12/01/2005"), aucune, aucune, QStringLiteral("0"), 2006, false),
        item(1, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Contrat 2004-2007")),
        item(1, 2, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Contrat 2005")),
        item(1, 3, QStringLiteral("ABC        DAN"), QStringLiteral("1"), QStringLiteral("Contrat 2004")),
        item(2, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Annulé 2004")),
        item(3, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Inactif 2004")),
        item(4, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Hors période 2004")),
    });
    ParamContrat3Ans p;
    // The work file is given some content before the first run, so that a script truncating or
    // appending to it would show up in the byte comparison after both runs.
    p.fichierTravail = QDir(rapports.path()).filePath(QStringLiteral("travail.txt"));
    {
        QFile f(p.fichierTravail);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garder\r\n");
    }
    // The mark goes in front of the description and the old text is kept after it. Since "2004" is
    // therefore still in a marked description, the script has to recognise its own mark to avoid
    // adding a second one.
    const QStringList attendu{"1|1|CONTRAT DE 3 ANS TERMINÉ : Contrat 2004-2007", "1|2|Contrat 2005", "1|3|Contrat 2004",
                              "2|1|CONTRAT DE 3 ANS TERMINÉ : Annulé 2004",       "3|1|Inactif 2004", "4|1|Hors période 2004"};
    const QString items = QStringLiteral("SELECT * FROM QWDFAC02 ORDER BY QWDFAC02_P");
    const QStringList champs{"NOFACTCR", "NOITEMFACTCR", "DESCITEM"};
    // Two items are written, one on invoice 1 and one on invoice 2. The second call finds the same
    // two items already marked and returns 0, and the rows must be identical after both.
    EXPECT_EQ(Contrat3Ans(p, *base), 2);
    EXPECT_EQ(lire(items, champs), attendu);
    EXPECT_EQ(Contrat3Ans(p, *base), 0);
    EXPECT_EQ(lire(items, champs), attendu);
    EXPECT_EQ(contenu(p.fichierTravail), QByteArray("garder\r\n"));
    // Each run reports client 10 and then its end. The inactive client 20 does not appear,
    // although it has an invoice in the period.
    EXPECT_EQ(etats, (QStringList{"10", "Terminé", "10", "Terminé"}));
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
    // Invoice 2 is settled, which would stop the script if it were not also cancelled.
    EXPECT_EQ(arrets, 0);
}

// A settled invoice that is not cancelled stops the script; what was marked before stays.
TEST_F(Correctifs, Contrat3Ans_FactureVerseeArrete)
{
    // Client 10 comes before client 30, so invoice 1 is handled before the settled invoice 5 is
    // met. That order is what lets the test see a partial result.
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(30, QStringLiteral("Gamma"), true),
        facture(1, 10, QStringLiteral("03/01/2005"), aucune, aucune, QStringLiteral("0"), 2005, false),
        facture(5, 30, QStringLiteral("03/01/2005"), QStringLiteral("03/02/2005"), aucune, QStringLiteral("0"), 2005, false),
        item(1, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Contrat 2004")),
        item(5, 1, QStringLiteral("ABC        DA3"), QStringLiteral("1"), QStringLiteral("Contrat 2004")),
    });
    // The stop does not undo anything: the count of 1 is the item marked for client 10, and the
    // item of invoice 5 keeps its text although it is a DA3 naming 2004.
    EXPECT_EQ(Contrat3Ans(ParamContrat3Ans(), *base), 1);
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(lire(QStringLiteral("SELECT * FROM QWDFAC02 ORDER BY QWDFAC02_P"), {"NOFACTCR", "DESCITEM"}),
              (QStringList{"1|CONTRAT DE 3 ANS TERMINÉ : Contrat 2004", "5|Contrat 2004"}));
    // "Terminé" is absent, unlike after a full run: the script was stopped while on client 30.
    EXPECT_EQ(etats, (QStringList{"10", "30"}));
}

TEST(Reference, MoisEspaceAnnee)
{
    // The date comes in as year, month, day without separators. From 20050314 the month 03 is put
    // first, then a blank, then the year 2005; the day is dropped. The month keeps its leading
    // zero.
    EXPECT_EQ(reference(QStringLiteral("20050314")), QStringLiteral("03 2005"));
    EXPECT_EQ(reference(QStringLiteral("20051102")), QStringLiteral("11 2005"));
}

// The reference comes from the settlement date, else the invoice date; an equal reference
// (blanks aside) is not written, and a second run writes nothing.
TEST_F(Correctifs, GenererReference1_DateVerseeSinonDateFacture)
{
    // The optional last argument of facture is the reference already in the row. Invoice 1 has the
    // right one between blanks, invoice 2 has the month of its invoice date where the settlement
    // month is wanted, and the others have none.
    ouvrirFinance({
        facture(1, 10, QStringLiteral("02/01/2005"), QStringLiteral("03/14/2005"), aucune, QStringLiteral("0"), 2005, false, QStringLiteral(" 03 2005 ")),
        facture(2, 10, QStringLiteral("02/01/2005"), QStringLiteral("03/14/2005"), aucune, QStringLiteral("0"), 2005, false, QStringLiteral("02 2005")),
        facture(3, 10, QStringLiteral("11/02/2005"), aucune, aucune, QStringLiteral("0"), 2005, false),
        facture(4, 10, QStringLiteral("11/02/2004"), aucune, aucune, QStringLiteral("0"), 2004, false),
        facture(5, 10, QStringLiteral("12/15/2005"), QStringLiteral("01/31/2006"), aucune, QStringLiteral("0"), 2006, false),
    });
    // Invoices 2, 3 and 5 are written. Invoice 5 is dated in December 2005 but settled in January
    // 2006, so it is taken for the year 2005 and yet receives "01 2006". Invoice 4, of 2004, is
    // left empty.
    EXPECT_EQ(GenererReference1(ParamReference1(), *base), 3);
    const QStringList attendu{"1| 03 2005", "2|03 2005", "3|11 2005", "4|", "5|01 2006"};
    const QString sql = QStringLiteral("SELECT NOFACTCR, REFERENCE1 FROM QWDFAC01 ORDER BY QWDFAC01_P");
    // lire() trims: the first reference keeps its blanks.
    QStringList lu = lire(sql);
    EXPECT_EQ(lu.size(), 5);
    // The first row is compared apart, because the expected text shows the blank kept in the table
    // while the text read back has lost it.
    EXPECT_EQ(lu.mid(1), attendu.mid(1));
    EXPECT_EQ(lu.value(0), QStringLiteral("1|03 2005"));
    // Every reference written by the first run now equals the one computed again, so nothing is
    // left to write, and the script still reports a normal end.
    EXPECT_EQ(GenererReference1(ParamReference1(), *base), 0);
    EXPECT_EQ(etats.last(), QStringLiteral("Terminé"));
    EXPECT_EQ(arrets, 0);
}

// The year is checked before anything is written: "205" causes one stop and a result of 0. Invoice
// 3 would receive "11 2005" with the default year, so its empty reference shows that no row was
// touched.
TEST_F(Correctifs, GenererReference1_AnneeDeTroisChiffresArrete)
{
    ouvrirFinance({facture(3, 10, QStringLiteral("11/02/2005"), aucune, aucune, QStringLiteral("0"), 2005, false)});
    EXPECT_EQ(GenererReference1(ParamReference1{QStringLiteral("205")}, *base), 0);
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(lire(QStringLiteral("SELECT NOFACTCR, REFERENCE1 FROM QWDFAC01")), QStringList{"3|"});
}

// Active items of the year take the description and category of the year before; an item
// without a row the year before, or inactive, is left alone.
TEST_F(Correctifs, DescPosteBudg_DeLAnneePrecedente)
{
    // The columns are year, item, active flag, description and category. For 2004, P1 is active
    // and has a 2003 row; P2 has one in 2002 but none in 2003; P3 has a 2003 row but is inactive.
    ouvrirFinance({
        QStringLiteral("INSERT INTO QWCPOS01 VALUES (2003, 'P1', 1, 'Loyer', 'A'), (2004, 'P1', 1, 'vieux', 'Z'), "
                       "(2004, 'P2', 1, 'sans', 'Z'), (2003, 'P3', 1, 'Chauffage', 'B'), (2004, 'P3', 0, 'inactif', 'Z'), "
                       "(2002, 'P2', 1, 'trop vieux', 'C')"),
    });
    // Just P1 of 2004 changes, from "vieux" and Z to "Loyer" and A. P2 shows that the search does
    // not go back further than one year.
    EXPECT_EQ(DescPosteBudg(ParamDescPosteBudg(), *base), 1);
    EXPECT_EQ(lire(QStringLiteral("SELECT ANNEEFIN, POSTEBUD, DESCRIPTION, CATEGPOSTEBUD FROM QWCPOS01 ORDER BY QWCPOS01_P")),
              (QStringList{"2002|P2|trop vieux|C", "2003|P1|Loyer|A", "2003|P3|Chauffage|B", "2004|P1|Loyer|A",
                           "2004|P2|sans|Z", "2004|P3|inactif|Z"}));
    EXPECT_TRUE(textes().isEmpty());
    EXPECT_TRUE(etats.isEmpty());
}

// One line per active client in the DOS code page: the principal address's city and phone,
// or 40 blanks without one.
TEST_F(Correctifs, ExportClients_AdressePrincipaleOuBlancs)
{
    // The last argument of client is the number its address links refer to. Client 10 has a
    // principal link to address 7, which exists. Client 20 has a secondary link alone, and client
    // 40 has a principal link to address 9, which has no row: both must come out with blanks.
    ouvrirFinance({
        client(10, QStringLiteral("Élise"), true, 100), client(20, QStringLiteral("Bob"), true, 200),
        client(30, QStringLiteral("Inactif"), false, 300), client(40, QStringLiteral("Sans adresse"), true, 400),
        QStringLiteral("INSERT INTO VORADR02 VALUES ('QWA', 'CLI', 'PRI', 100, 7), ('QWA', 'CLI', 'SEC', 200, 7), "
                       "('QWA', 'CLI', 'PRI', 300, 7), ('QWA', 'CLI', 'PRI', 400, 9)"),
        QStringLiteral("INSERT INTO VORADR01 VALUES (7, 'Québec', '4185551234')"),
    });
    const QString chemin = QDir(rapports.path()).filePath(QStringLiteral("Client.txt"));
    // Three lines for four clients: client 30 has a valid principal address but is inactive.
    EXPECT_EQ(ExportClients(ParamExportClients{chemin}, *base), 3);
    const QByteArray blancs(40, ' ');
    // 0x90 and 0x82 are É and é in the DOS code page. The literal is cut after \x82 because a
    // hexadecimal escape takes in all the hexadecimal digits that follow it, and the b, e and c of
    // "Québec" are such digits.
    EXPECT_EQ(contenu(chemin), QByteArray("10   \x90lise               Qu\x82""bec      4185551234\r\n"
                                          "20   Bob                 ") + blancs + "\r\n"
                                   + "40   Sans adresse        " + blancs + "\r\n");
    EXPECT_EQ(etats, (QStringList{"10", "20", "40"}));
}

TEST_F(Correctifs, ExportClients_BaseNonOuverteSansFichier)
{
    const BaseFinance absente(racine.filePath(QStringLiteral("absente")));
    boites.clear();
    const QString chemin = QDir(rapports.path()).filePath(QStringLiteral("Client.txt"));
    EXPECT_EQ(ExportClients(ParamExportClients{chemin}, absente), 0);
    // The database is checked before the file is created, so a failed export leaves no empty file
    // behind.
    EXPECT_FALSE(QFile::exists(chemin));
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Base de données non ouverte")));
}

TEST(CleDossier, NombreEntreParentheses)
{
    // A value starting with a number other than zero becomes 1 followed by seven characters,
    // padded with zeros or cut on the left: 123 gives 10000123, 98765432 gives 18765432 and 12ab
    // gives 100012ab. "abc" and "0" stay as they are. The first pair of parentheses counts, and an
    // unclosed or empty pair gives an empty key.
    const std::pair<const char*, const char*> cas[] = {
        {"Client (123)", "10000123"},   {"Sans parentheses", ""},   {"Lettres (abc)", "abc"},
        {"Huit (98765432)", "18765432"}, {"Zéro (0)", "0"},          {"Mixte (12ab)", "100012ab"},
        {"Deux (5) et (6)", "10000005"}, {"Ouvert (77", ""},         {"Vide ()", ""},
    };
    for (const auto& [nom, cle] : cas)
        EXPECT_EQ(cleDossier(QString::fromUtf8(nom)), QString::fromUtf8(cle)) << nom;
}

// The client folders against the active clients: a folder of an active client becomes
// "INSTALCLICAR", an active client without a folder is added as "      CLICAR" (its name as
// the key); rows by status then key, highest first.
TEST_F(Correctifs, VerifierRepGestion_StatutsEtOrdre)
{
    // Client numbers are written in the eight-digit form produced by cleDossier, so that the
    // folder "Alpha (123)" meets client 10000123.
    ouvrirFinance({
        client(10000123, QStringLiteral("Alpha"), true), client(10000555, QStringLiteral("Nouveau"), true),
        client(10000999, QStringLiteral("Zeta"), false), client(10000777, QStringLiteral("Autre"), true),
    });
    QTemporaryDir clients;
    for (const char* d : {"Alpha (123)", "Sans", "Zeta (999)", "Beta (124)"})
        ASSERT_TRUE(QDir(clients.path()).mkdir(QString::fromLatin1(d)));
    // A plain file, not a folder, bearing the number of client 10000555. It must be ignored: the
    // list has four entries, and that client is reported as having no folder.
    QFile fichier(QDir(clients.path()).filePath(QStringLiteral("Fichier (555).txt")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();

    ListeClients liste = clientsRepertoireGestion(clients.path());
    EXPECT_EQ(liste.size(), 4u);
    const QString sortie = QDir(rapports.path()).filePath(QStringLiteral("ClientVORA.txt"));
    VerifierClients(liste, sortie, *base);
    // Highest first puts INSTALCLICAR before INSTAL and the statuses starting with blanks last,
    // since a blank sorts below a letter. The same holds for keys: the empty key of "Sans" closes
    // its group, and "Nouveau" precedes "Autre" because those rows are sorted by name, not by
    // number.
    EXPECT_EQ(lignes(sortie), (QStringList{
                                  QStringLiteral("INSTALCLICAR 10000123 Alpha (123)"),
                                  QStringLiteral("INSTAL       10000999 Zeta (999)"),
                                  QStringLiteral("INSTAL       10000124 Beta (124)"),
                                  QStringLiteral("INSTAL        Sans"),
                                  QStringLiteral("      CLICAR Nouveau              10000555"),
                                  QStringLiteral("      CLICAR Autre                10000777"),
                              }));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Fichier généré : ") + sortie});
}

// The other product's principal clients (its database opened as "QWA" and closed before the
// finance database opens), their descriptions from the DOS code page.
TEST_F(Correctifs, VerifierDossierInstallation_ParLesReglages)
{
    ouvrirFinance({client(10000123, QStringLiteral("Alpha"), true)});
    // Closes the fixture's database, as the launcher called below opens it again from the
    // settings.
    base.reset();
    // An empty CLIENTPRIN marks a principal client. "Sud" names 10000123 there and so must not be
    // listed. The character U+201A is what the byte 0x82 means in the Windows code page; read in
    // the DOS code page, the same byte is the é of "Café".
    const QString autre = creerBase(
        QStringLiteral("AUTRE"),
        {QStringLiteral("CREATE TABLE CARCLI01 USING 'CARCLI01.MKD' (NOCLIENTCA CHARACTER(8), NUMERODECL CHARACTER(5), "
                        "DESCRIPTIO CHARACTER(20), CLIENTPRIN CHARACTER(8)) WITH INDEX (NOCLIENTCA UNIQUE)"),
         QStringLiteral("INSERT INTO CARCLI01 VALUES ('10000123', '00042', 'Caf") + QChar(0x201A)
             + QStringLiteral(" Nord', ''), ('10000200', '00043', 'Sud', '10000123'), ('10000050', '00044', 'Ouest', '')")});
    reglage(QStringLiteral("RepertoireDonneesFinance"), dossierFinance);
    reglage(QStringLiteral("RepertoireFichiersAutreProduit"), autre);
    reglage(QStringLiteral("TableClientsAutreProduit"), QStringLiteral("CARCLI01"));
    reglage(QStringLiteral("RepertoireRapportsFinance"), rapports.path());

    lancerVerifierDossierInstallation();
    EXPECT_EQ(lignes(QDir(rapports.path()).filePath(QStringLiteral("ClientVORA.txt"))),
              (QStringList{QStringLiteral("INSTALCLICAR 10000123 00042 Café Nord"),
                           QStringLiteral("INSTAL       10000050 00044 Ouest")}));
    // The other product's clients are gone through first, in ascending number, then the finance
    // clients. The file has the opposite order, as it is sorted by status and key afterwards.
    EXPECT_EQ(etats, (QStringList{"10000050 00044", "10000123 00042", "10000123"}));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Fichier généré : ") +
                                    QDir(rapports.path()).filePath(QStringLiteral("ClientVORA.txt"))});
    // Both databases opened by the launcher must be closed again when it returns.
    EXPECT_EQ(vora::LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 0);
}

// Lines in the DOS code page, any line end, rewritten in the Windows code page with CR LF.
TEST_F(Correctifs, ConvertirAsciiAnsi_LigneParLigne)
{
    const QString source = QDir(rapports.path()).filePath(QStringLiteral("dos.txt"));
    const QString destination = QDir(rapports.path()).filePath(QStringLiteral("ansi.txt"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The three lines end in CR LF, LF and CR in turn. The lone CR at the end closes the line
        // "fin" and must not produce an empty fourth one.
        f.write("Caf\x82\r\nNo\x8al\nfin\r");
    }
    EXPECT_TRUE(ConvertirAsciiAnsi(source, destination));
    // The letters change byte with the code page: é goes from 0x82 to 0xE9 and è from 0x8A to
    // 0xE8.
    EXPECT_EQ(contenu(destination), QByteArray("Caf\xe9\r\nNo\xe8l\r\nfin\r\n"));
    EXPECT_FALSE(ConvertirAsciiAnsi(source + QStringLiteral(".absent"), destination));
}

// The values of the scripts: the settings when they are given, else their own.
TEST_F(Correctifs, Reglages_ValeursParDefautEtSurcharge)
{
    // No setting has been written at this point, so these are the values built into the scripts.
    // The same functions are called again below, which also shows that the settings are read at
    // each call.
    EXPECT_EQ(parametresStatistiqueFinance().annee, 2005);
    EXPECT_EQ(parametresFacturesMois().nomFichier, QStringLiteral("VORA Facture Janvier 2004.txt"));
    EXPECT_EQ(parametresReference1().annee, QStringLiteral("2005"));
    EXPECT_EQ(parametresStatFinCategClient().nomFichier, QStringLiteral("VORA Stat Categ client Année 2005.txt"));
    EXPECT_EQ(parametresContrat3Ans().marque, QStringLiteral("CONTRAT DE 3 ANS TERMINÉ : "));

    reglage(QStringLiteral("StatistiqueFinance.Annee"), QStringLiteral("2007"));
    reglage(QStringLiteral("FactureMois.PremierJour"), QStringLiteral("20070201"));
    reglage(QStringLiteral("JuilletEnAout.Textes"), QStringLiteral("JUNE 2007;JUIN 2007"));
    reglage(QStringLiteral("RepertoireRapportsFinance"), rapports.path());
    reglage(QStringLiteral("StatFinVORACategClient.Libelle0"), QStringLiteral("Villes"));
    EXPECT_EQ(parametresStatistiqueFinance().annee, 2007);
    EXPECT_EQ(parametresStatistiqueFinance().dossierRapports, rapports.path());
    EXPECT_EQ(parametresFacturesMois().premierJour, QStringLiteral("20070201"));
    // Each value falls back by itself: giving the first day does not affect the last day, which
    // keeps its default.
    EXPECT_EQ(parametresFacturesMois().dernierJour, QStringLiteral("20040131"));
    // One setting holds several texts, separated by semicolons.
    EXPECT_EQ(parametresJuilletEnAout().textes, (QStringList{"JUNE 2007", "JUIN 2007"}));
    EXPECT_EQ(parametresStatFinCategClient().libelle0, QStringLiteral("Villes"));
}

// A button whose setting is empty names the setting rather than a path the user never gave;
// the reports and lists without their own folder go to the print folder and say so.
TEST_F(Correctifs, EmptySettingsAreNamedAndFilesGoToThePrintFolder)
{
    ouvrirFinance({client(10000123, QStringLiteral("Alpha"), true)});
    base.reset();
    // The folder used when a report has no folder of its own. Pointing it at the temporary folder
    // lets each case list the files it produced.
    vora::ctx().RepertoireImpression = rapports.path();
    const QString impression = rapports.path() + u'/';
    const auto manque = [](const char* cle) { return QStringLiteral("L4910\r\n\r\n") + QString::fromLatin1(cle); };
    const auto genere = [&](const char* nom) { return QStringLiteral("Fichier généré : ") + impression + QString::fromUtf8(nom); };
    // One button with its launcher, the boxes expected in order and the one file it may leave. The
    // launchers are plain functions without arguments, so the settings are their sole input here.
    struct Cas {
        const char* bouton;
        void (*lancer)();
        bool avecFinance;   // RepertoireDonneesFinance set
        QStringList boites;
        const char* fichier; // written in the print folder, or nothing
    };
    const Cas cas[] = {
        {"Statistique Finance VORA", lancerStatistiqueFinance, true, {genere("VORA_StatClient2005.txt")},
         "VORA_StatClient2005.txt"},
        // Without its database the report is written all the same (zeros), after the warning.
        {"Statistique Finance VORA", lancerStatistiqueFinance, false, {manque("RepertoireDonneesFinance")},
         "VORA_StatClient2005.txt"},
        {"Export pour CAR", lancerExportClients, true, {manque("RepertoireFichiersAutreProduit")}, nullptr},
        {"Vérifier CAR - DOSSIER INST.", lancerVerifierDossierInstallation, true,
         {manque("RepertoireFichiersAutreProduit"), genere("ClientVORA.txt")}, "ClientVORA.txt"},
        // Without the clients' folder nothing is checked: one warning, no file.
        {"Vérifier CAR - REP GESTION", lancerVerifierRepGestion, true, {manque("RepertoireClientsGestion")}, nullptr},
        {"Conv. Fichiers Ascii en ANSI", lancerConversionAscii, true, {manque("FichierConversionSource")}, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.bouton);
        // The settings of the previous case are in this file. Removing it first makes the missing
        // ones really missing, and the files are deleted too so that the listing below belongs to
        // this case alone.
        QFile(windows() + QStringLiteral("/VORA.INI")).remove();
        for (const QString& f : QDir(rapports.path()).entryList(QDir::Files))
            QFile::remove(QDir(rapports.path()).filePath(f));
        if (c.avecFinance)
            reglage(QStringLiteral("RepertoireDonneesFinance"), dossierFinance);
        boites.clear();
        c.lancer();
        EXPECT_EQ(textes(), c.boites);
        // The whole folder is compared, so an unexpected extra file fails as well as a missing
        // one. A null name expects an empty folder.
        EXPECT_EQ(QDir(rapports.path()).entryList(QDir::Files),
                  c.fichier ? QStringList{QString::fromUtf8(c.fichier)} : QStringList());
        // Checked in the loop, so a database left open is blamed on the button that opened it.
        EXPECT_EQ(vora::LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 0);
    }
}

// The conversion names the file it wrote, or the source it could not read.
TEST_F(Correctifs, ConversionAsciiNamesItsFile)
{
    const QString source = QDir(rapports.path()).filePath(QStringLiteral("dos.txt"));
    const QString destination = QDir(rapports.path()).filePath(QStringLiteral("ansi.txt"));
    reglage(QStringLiteral("FichierConversionSource"), source);
    reglage(QStringLiteral("FichierConversionDestination"), destination);
    // First run with both settings given but no source on disk: the error must name the source,
    // and the destination must not be created.
    lancerConversionAscii();
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("L724"))) << textes()[0].toStdString();
    EXPECT_TRUE(textes()[0].contains(source));
    EXPECT_FALSE(QFile::exists(destination));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Caf\x82\r\n");
    }
    // The box of the failed run is removed, as the second run is compared with an exact list.
    boites.clear();
    lancerConversionAscii();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Fichier généré : ") + destination});
    EXPECT_EQ(contenu(destination), QByteArray("Caf\xe9\r\n"));
}

// "CreerRepertoire" ends the program at once unless the test form put its own stop.
TEST_F(BaseFinanceTest, CreerRepertoire_ArretDuDeveloppeur)
{
    // Uses the base fixture because Correctifs would already have installed its counting stop.
    // With none installed, the end of the program reaches the test as an exception; once a handler
    // is set, the same call returns normally and the handler has run once.
    EXPECT_THROW(lancerCreerRepertoire(), rt::ProgramEnded);
    int appels = 0;
    definirArretDeveloppeur([&] { ++appels; });
    lancerCreerRepertoire();
    EXPECT_EQ(appels, 1);
}

} // namespace
