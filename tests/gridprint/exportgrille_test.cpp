// The export of a grid to a file and the clipboard: every delimiter and fixed width, quoting,
// numbers, the line conversions, the extra header lines, values cut into lines, the file's
// bytes, its opening and its write errors, cancel and the event timer.
#include "gridprint/exportgrille.h"
#include "gridprint/fichierexport.h"

#include "support/core/environnement.h"

#include "runtime/clock.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace vora;

namespace {

// The defaults describe a text column ten characters wide, so a test can give the title alone. In
// these tests type 1 is a text, 2 a number and 5 a date; the member order matters, as columns are
// written as brace lists.
struct ColonneFausse {
    QString titre;
    int16_t type = 1;
    int32_t longueur = 10;
    int32_t decimales = 0;
};

// A grid in memory, read as the dialogs' sources read theirs.
class SourceFausse : public SourceExport {
public:
    std::vector<ColonneFausse> colonnes;
    // Indexed by row, then by column; a row needs one value for each column that `Colonnes`
    // returns.
    std::vector<std::vector<QString>> rangees;
    // An entry is four parts separated by "~", the last being the text, which may itself contain
    // "~".
    QStringList entetes;
    int16_t lignesTitres = 1;
    int16_t lignesRangee = 1;
    // Called once the row is current but before its values are read, so a cancel set here still
    // keeps that row out of the export.
    std::function<void(int32_t)> aChaqueRangee;
    std::function<void()> aChaqueProgression;
    // -1 means before the first row. An export moves it forward and does not put it back, so
    // exporting the same source again needs it reset to -1 first.
    int32_t courante = -1;
    int32_t progressions = 0;

    std::vector<ColonneExport> Colonnes() override
    {
        // The number given to a column is its index, which the export hands back to `Titre` and
        // `Valeur`.
        std::vector<ColonneExport> r;
        for (size_t c = 0; c < colonnes.size(); ++c) {
            const ColonneFausse& f = colonnes[c];
            r.push_back({static_cast<int16_t>(c), FormatColonneBrowserMan(f.type, f.longueur, f.decimales)});
        }
        return r;
    }
    int16_t NbLignesTitres() override { return lignesTitres; }
    QString Titre(int16_t c) override { return colonnes[size_t(c)].titre; }
    QStringList EntetesSup() override { return entetes; }
    bool RangeeSuivante() override
    {
        // With three rows this answers true three times, for 0, 1 and 2, then false with
        // `courante` left on 2. An empty grid answers false at once and `courante` stays at -1.
        if (courante + 1 >= int32_t(rangees.size()))
            return false;
        ++courante;
        if (aChaqueRangee)
            aChaqueRangee(courante);
        return true;
    }
    int16_t NbLignesRangee() override { return lignesRangee; }
    // Has no bounds check: it may be called only after `RangeeSuivante` has answered true.
    QString Valeur(int16_t c) override { return rangees[size_t(courante)][size_t(c)]; }
    void Progression() override
    {
        // Counted before the callback, so the count includes a call whose callback cancels the
        // export.
        ++progressions;
        if (aChaqueProgression)
            aChaqueProgression();
    }
};

// The worked example: a text column Client (10) and a number column Solde (8, 2 decimals),
// one row Dupont, 1 234,50.
SourceFausse exemple()
{
    // Built anew on each call, because an export uses up the rows of its source.
    SourceFausse s;
    s.colonnes = {{QStringLiteral("Client"), 1, 10, 0}, {QStringLiteral("Solde"), 2, 8, 2}};
    s.rangees = {{QStringLiteral("Dupont"), QStringLiteral("1 234,50")}};
    return s;
}

// `code` is a three-digit character code; "000" gives a null delimiter, which selects fixed-width
// columns.
OptionsExport fichier(const QString& code)
{
    OptionsExport o;
    o.sortie = SortieExport::Fichier;
    o.delimiteur = DelimiteurExport(code);
    return o;
}

// No delimiter is chosen here: the clipboard text comes out with a tab after each field.
OptionsExport pressePapiers()
{
    OptionsExport o;
    o.sortie = SortieExport::PressePapiers;
    return o;
}

// The two helpers run a whole export and return what it produced, one through a real file and the
// other through a string, so a test compares complete output rather than pieces.
class Export : public EnvironnementLibrairie {
protected:
    QTemporaryDir dossier;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        // The clipboard turns "1 234,50" into 1234.50, which requires knowing that the blank
        // separates thousands and the comma decimals. They are set after the base `SetUp` so that
        // it cannot replace them.
        ctx().SeparateurDecimal = QStringLiteral(",");
        ctx().SeparateurMille = QStringLiteral(" ");
    }

    QString chemin(const QString& nom = QStringLiteral("export.txt")) const { return dossier.filePath(nom); }

    // The bytes of the file that the export writes.
    QByteArray versFichier(SourceExport& source, const OptionsExport& options)
    {
        // The file is opened directly and not through `xOuvrirFichierExport`, so cases that reuse
        // the same name get no question about replacing it. Each opening starts from an empty
        // file.
        const QString c = chemin();
        FichierExport f(c);
        EXPECT_TRUE(f.Ouvert());
        bool fin = false;
        EXPECT_TRUE(ExporterVersFichier(source, options, f, fin));
        // The file is closed before it is read back, as the last block may be written only then.
        EXPECT_TRUE(f.Fermer());
        return lire(c);
    }

    static QString versPressePapiers(SourceExport& source, const OptionsExport& options)
    {
        // The result is read from this string and not from the system clipboard, so tests do not
        // depend on what that holds.
        QString tampon;
        PressePapiersExport p(tampon);
        bool fin = false;
        EXPECT_TRUE(ExporterGrille(source, options, p, fin));
        return tampon;
    }
};

// In fixed width a title takes L characters but a number takes L + D: Solde is 8 wide in the title
// line and 8 + 2 = 10 in the row, so the row is 20 characters long under 18 of titles.
TEST_F(Export, WorkedExampleByteForByte)
{
    SourceFausse a = exemple();
    EXPECT_EQ(versFichier(a, fichier(QStringLiteral("059"))),
              QByteArray("\"Client\";\"Solde\";\r\n\"Dupont\";1 234,50;\r\n"));
    SourceFausse b = exemple();
    EXPECT_EQ(versFichier(b, fichier(QStringLiteral("000"))), QByteArray("Client    Solde   \r\nDupont      1 234,50\r\n"));
    SourceFausse c = exemple();
    EXPECT_EQ(versPressePapiers(c, pressePapiers()), QStringLiteral("Client\tSolde\t\r\nDupont\t1234.50\t\r\n"));
}

TEST_F(Export, EveryDelimiterCodeFollowsEveryFieldAndQuotesTextsAndTitles)
{
    struct Cas {
        const char* code;
        const char* attendu;
    };
    // A text, a number, a date: texts and every title quoted, the rest as shown unless it
    // holds the delimiter.
    const Cas cas[] = {
        {"009", "\"Nom\"\t\"Montant\"\t\"Date\"\t\r\n\"Tremblay\"\t-12,5\t2026-12-14\t\r\n"},
        {"032", "\"Nom\" \"Montant\" \"Date\" \r\n\"Tremblay\" -12,5 2026-12-14 \r\n"},
        {"044", "\"Nom\",\"Montant\",\"Date\",\r\n\"Tremblay\",\"-12,5\",2026-12-14,\r\n"},
        {"059", "\"Nom\";\"Montant\";\"Date\";\r\n\"Tremblay\";-12,5;2026-12-14;\r\n"},
        {"126", "\"Nom\"~\"Montant\"~\"Date\"~\r\n\"Tremblay\"~-12,5~2026-12-14~\r\n"},
        {"064", "\"Nom\"@\"Montant\"@\"Date\"@\r\n\"Tremblay\"@-12,5@2026-12-14@\r\n"},
        // Fixed width: titles left in L (cut), the text left in L (cut), the number right in
        // L + D, the date right in L.
        {"000", "Nom   MontaDate      \r\nTrembl  -12,52026-12-14\r\n"},
    };
    for (const Cas& c : cas) {
        SourceFausse s;
        s.colonnes = {{QStringLiteral("Nom"), 1, 6, 0}, {QStringLiteral("Montant"), 2, 5, 2},
                      {QStringLiteral("Date"), 5, 10, 0}};
        // The blanks around the name are trimmed before it is quoted or cut: it gives "Tremblay"
        // between quotes, and Trembl in a width of 6. With the comma as delimiter, -12,5 is the
        // one unquoted kind of value that has to gain quotes.
        s.rangees = {{QStringLiteral(" Tremblay "), QStringLiteral("-12,5"), QStringLiteral("2026-12-14")}};
        EXPECT_EQ(versFichier(s, fichier(QString::fromLatin1(c.code))), QByteArray(c.attendu)) << c.code;
    }
}

// The digits are read as a decimal number, so "064" is character 64, the at sign. Text that is no
// number gives the null character, just as "000" does, and therefore means fixed width.
TEST_F(Export, DelimiterCodesAreCharacterCodes)
{
    EXPECT_EQ(DelimiteurExport(QStringLiteral("009")), QChar(u'\t'));
    EXPECT_EQ(DelimiteurExport(QStringLiteral("032")), QChar(u' '));
    EXPECT_EQ(DelimiteurExport(QStringLiteral("064")), QChar(u'@'));
    EXPECT_TRUE(DelimiteurExport(QStringLiteral("000")).isNull());
    EXPECT_TRUE(DelimiteurExport(QString()).isNull());
    EXPECT_TRUE(DelimiteurExport(QStringLiteral("abc")).isNull());
}

// A lone quote becomes four: two for the doubled quote and two around the field. The number 1
// 234,50 gains quotes under "044" for its comma and under "032" for its blank, while -0,5 stays
// bare under "032".
TEST_F(Export, QuotesDoubledAndUnquotedFieldsHoldingTheDelimiterQuoted)
{
    struct Cas {
        const char* code;
        const char* attendu;
    };
    // Titles, texts and extra header lines are quoted with their quotes doubled; a number or
    // a date is quoted only when it holds the delimiter or a quote.
    const Cas cas[] = {
        {"044", "\"Rapport \"\"X\"\" \",\r\n\r\n\"Nom \"\"dit\"\"\",\"Solde\",\"Date\",\r\n"
                "\"Du\"\"pont\",\"1 234,50\",\"14\"\"12\",\r\n\"\"\"\",\"-0,5\",a@b,\r\n"},
        {"059", "\"Rapport \"\"X\"\" \";\r\n\r\n\"Nom \"\"dit\"\"\";\"Solde\";\"Date\";\r\n"
                "\"Du\"\"pont\";1 234,50;\"14\"\"12\";\r\n\"\"\"\";-0,5;a@b;\r\n"},
        {"032", "\"Rapport \"\"X\"\" \" \r\n\r\n\"Nom \"\"dit\"\"\" \"Solde\" \"Date\" \r\n"
                "\"Du\"\"pont\" \"1 234,50\" \"14\"\"12\" \r\n\"\"\"\" -0,5 a@b \r\n"},
        {"064", "\"Rapport \"\"X\"\" \"@\r\n\r\n\"Nom \"\"dit\"\"\"@\"Solde\"@\"Date\"@\r\n"
                "\"Du\"\"pont\"@1 234,50@\"14\"\"12\"@\r\n\"\"\"\"@-0,5@\"a@b\"@\r\n"},
    };
    for (const Cas& c : cas) {
        SourceFausse s;
        s.colonnes = {{QStringLiteral("Nom \"dit\""), 1, 10, 0}, {QStringLiteral("Solde"), 2, 8, 2},
                      {QStringLiteral("Date"), 5, 10, 0}};
        s.rangees = {{QStringLiteral("Du\"pont"), QStringLiteral("1 234,50"), QStringLiteral("14\"12")},
                     {QStringLiteral("\""), QStringLiteral("-0,5"), QStringLiteral("a@b")}};
        // The header text is written with a blank added at its end, inside the quotes.
        s.entetes = {QStringLiteral("00000001~0~False~Rapport \"X\"")};
        OptionsExport o = fichier(QString::fromLatin1(c.code));
        o.entetesSup = true;
        EXPECT_EQ(versFichier(s, o), QByteArray(c.attendu)) << c.code;
    }
}

// Leaving out the titles leaves out the extra header lines too, even when they are asked for and
// an entry exists.
TEST_F(Export, TitlesLeftOutWhenNotAsked)
{
    SourceFausse s = exemple();
    OptionsExport o = fichier(QStringLiteral("059"));
    o.titres = false;
    o.entetesSup = true;
    s.entetes = {QStringLiteral("00000001~0~False~Rapport")};
    EXPECT_EQ(versFichier(s, o), QByteArray("\"Dupont\";1 234,50;\r\n"));
}

// One untitled fixed-width column makes the file a single padded field, so the converted bytes can
// be compared without quotes or delimiters. `majSansAccent` is applied before the table, which is
// why upper case with "03" yields plain letters.
TEST_F(Export, ConversionsOfEachLine)
{
    struct Cas {
        bool maj;
        const char* table;
        QString valeur;
        QByteArray attendu;
    };
    const QString eleve = QStringLiteral("Élève çà");
    const Cas cas[] = {
        // No conversion: the file is Windows-1252.
        {false, "01", eleve, QByteArray("\xC9l\xE8ve \xE7\xE0")},
        {true, "01", eleve, QByteArray("ELEVE CA")},
        // Windows to code page 850.
        {false, "03", eleve, QByteArray("\x90l\x8Ave \x87\x85")},
        {false, "07", eleve, QByteArray("\x90l\x8Ave \x87\x85")},
        // Upper case without accents first, then code page 850.
        {true, "03", eleve, QByteArray("ELEVE CA")},
        // Code page 850 read as Windows-1252 back to Windows.
        {false, "02", winapi::fromWindows1252(QByteArray("\x90l\x8Ave")), QByteArray("\xC9l\xE8ve")},
        // What Windows-1252 lacks is written as "?"; the euro sign it has.
        {false, "01", QStringLiteral("Ω €"), QByteArray("? \x80")},
    };
    for (const Cas& c : cas) {
        SourceFausse s;
        s.colonnes = {{QStringLiteral("T"), 1, 10, 0}};
        s.rangees = {{c.valeur}};
        OptionsExport o = fichier(QStringLiteral("000"));
        o.titres = false;
        o.majSansAccent = c.maj;
        o.tableCar = QString::fromLatin1(c.table);
        // The eight characters of the accented sample are followed by two blanks to reach the
        // width of 10. The padding is the same for the other values, as these tables give one byte
        // per character.
        EXPECT_EQ(versFichier(s, o), c.attendu.leftJustified(10, ' ') + "\r\n") << c.table << c.maj;
    }
}

// The count is of values, not of question marks: the title holds two characters that cannot be
// written and adds 1. With the second part of the first row and the extra header text that makes
// 3. In upper case the micro sign also fails, which makes 4.
TEST_F(Export, ValuesWrittenWithQuestionMarksAreToldOnceWithTheirCount)
{
    struct Cas {
        bool maj;
        const char* code;
        QByteArray attendu;
        QStringList messages;
    };
    // A title, a value cut into two lines, an extra header text: each counts once. Upper
    // case can make a character the code page lacks (the micro sign's capital is Greek).
    const Cas cas[] = {
        {false, "059", "\"? \";\r\n\r\n\"\xA3?d?\";\r\n\"a\";\r\n\"?\";\r\n\"ok\";\r\n\"\";\r\n\"\xB5\";\r\n\"\";\r\n",
         {QStringLiteral("L4900 3")}},
        {true, "059", "\"? \";\r\n\r\n\"\xA3?D?\";\r\n\"A\";\r\n\"?\";\r\n\"OK\";\r\n\"\";\r\n\"?\";\r\n\"\";\r\n",
         {QStringLiteral("L4900 4")}},
        {false, "000", "? \r\n\r\n\xA3?d\r\na  \r\n?  \r\nok \r\n   \r\n\xB5  \r\n   \r\n", {QStringLiteral("L4900 3")}},
    };
    for (const Cas& c : cas) {
        SourceFausse s;
        s.colonnes = {{QStringLiteral("\u00A3\u03A9d\u2192"), 1, 3, 0}};
        // Two lines for each row: "a~Ω" fills both, while the one-part values leave an empty
        // second line that adds nothing to the count.
        s.lignesRangee = 2;
        s.rangees = {{QStringLiteral("a~\u03A9")}, {QStringLiteral("ok")}, {QStringLiteral("\u00B5")}};
        s.entetes = {QStringLiteral("00000001~0~False~\u2192")};
        OptionsExport o = fichier(QString::fromLatin1(c.code));
        o.entetesSup = true;
        o.majSansAccent = c.maj;
        // The recorded boxes add up over the cases, so they are cleared to see this export's
        // messages alone.
        boites.clear();
        EXPECT_EQ(versFichier(s, o), c.attendu) << c.code << c.maj;
        QStringList messages;
        for (const rt::MsgBoxCall& m : boites.calls())
            messages << m.prompt;
        EXPECT_EQ(messages, c.messages) << c.code << c.maj;
    }
    // Nothing to tell when every value is written as it is, nor on the clipboard.
    SourceFausse s = exemple();
    boites.clear();
    versFichier(s, fichier(QStringLiteral("059")));
    SourceFausse t = exemple();
    // The omega cannot be written in Windows-1252, but the clipboard text is not converted to a
    // code page, so nothing is lost and no message is due.
    t.rangees = {{QStringLiteral("\u03A9"), QStringLiteral("1")}};
    versPressePapiers(t, pressePapiers());
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The "03" table is set to show that the clipboard ignores it, whereas the upper case option still
// applies to titles and texts. Parentheses around a number mean a negative one: (1 234,50) becomes
// -1234.50.
TEST_F(Export, ClipboardConvertsOnlyToUpperCaseAndMakesNumbersPlain)
{
    SourceFausse s;
    s.colonnes = {{QStringLiteral("Élève"), 1, 10, 0}, {QStringLiteral("Solde"), 2, 8, 2}};
    s.rangees = {{QStringLiteral("çà"), QStringLiteral("(1 234,50)")}};
    OptionsExport o = pressePapiers();
    o.majSansAccent = true;
    o.tableCar = QStringLiteral("03");
    EXPECT_EQ(versPressePapiers(s, o), QStringLiteral("ELEVE\tSOLDE\t\r\nCA\t-1234.50\t\r\n"));
}

TEST_F(Export, ExtraHeaderLinesGroupedByPositionThenAnEmptyLine)
{
    // Here a line ends where the leading number changes: 1, 1, 2, 1 gives three lines. "Fin"
    // therefore gets its own line after "Clients" and is not moved up to join the other entries
    // numbered 1. The tilde in "Page~1" belongs to the text and stays.
    const QStringList entrees = {
        QStringLiteral("00000001~0.5~True~Rapport annuel"), QStringLiteral("00000001~4~False~Page~1"),
        QStringLiteral("00000002~0.5~False~Clients"), QStringLiteral("00000001~0.5~False~Fin"),
    };
    struct Cas {
        OptionsExport options;
        QByteArray attendu;
    };
    const Cas cas[] = {
        {fichier(QStringLiteral("059")),
         "\"Rapport annuel \";\"Page~1 \";\r\n\"Clients \";\r\n\"Fin \";\r\n\r\n\"Client\";\"Solde\";\r\n"},
        {fichier(QStringLiteral("000")), "Rapport annuel Page~1 \r\nClients \r\nFin \r\n\r\nClient    Solde   \r\n"},
        {pressePapiers(), "Rapport annuel \tPage~1 \t\r\nClients \t\r\nFin \t\r\n\r\nClient\tSolde\t\r\n"},
    };
    // Taken by value because the options are changed below while the table is constant.
    for (Cas c : cas) {
        SourceFausse s = exemple();
        // Without rows the output ends at the titles, which leaves just the header lines to
        // compare.
        s.rangees.clear();
        s.entetes = entrees;
        c.options.entetesSup = true;
        if (c.options.sortie == SortieExport::Fichier)
            EXPECT_EQ(versFichier(s, c.options), c.attendu);
        else
            EXPECT_EQ(versPressePapiers(s, c.options), QString::fromLatin1(c.attendu));
    }
}

// The first empty line stands for the header lines and the second is the one that separates them
// from the titles.
TEST_F(Export, ExtraHeaderLinesTickedWithoutEntriesGiveTwoEmptyLines)
{
    SourceFausse s = exemple();
    OptionsExport o = fichier(QStringLiteral("059"));
    o.entetesSup = true;
    EXPECT_EQ(versFichier(s, o), QByteArray("\r\n\r\n\"Client\";\"Solde\";\r\n\"Dupont\";1 234,50;\r\n"));
}

TEST_F(Export, ValuesCutIntoTheLinesOfARowAndNothingLost)
{
    struct Cas {
        int16_t lignes;
        const char* valeur;
        const char* attendu;
    };
    // A line break inside a value becomes one blank, CR LF counting as a single break. The "~"
    // separates parts only while lines remain: " A ~ B ~ C " on two lines gives A, then the rest
    // "B ~ C" trimmed at its ends alone. Missing parts give empty fields, so all lines of a row
    // have the same number of fields.
    const Cas cas[] = {
        {1, "a\r\nb", "\"a b\";\r\n"},
        {1, "a\nb\rc", "\"a b c\";\r\n"},
        {2, "A~B", "\"A\";\r\n\"B\";\r\n"},
        {2, "A", "\"A\";\r\n\"\";\r\n"},
        // More parts than lines: the last line keeps the rest whole.
        {1, "A~B", "\"A~B\";\r\n"},
        {2, " A ~ B ~ C ", "\"A\";\r\n\"B ~ C\";\r\n"},
        // A row lower than a line of text still gives its line.
        {0, "Dupont", "\"Dupont\";\r\n"},
    };
    for (const Cas& c : cas) {
        SourceFausse s;
        s.colonnes = {{QStringLiteral("T"), 1, 10, 0}};
        s.rangees = {{QString::fromLatin1(c.valeur)}};
        s.lignesRangee = c.lignes;
        OptionsExport o = fichier(QStringLiteral("059"));
        o.titres = false;
        EXPECT_EQ(versFichier(s, o), QByteArray(c.attendu)) << c.valeur << " / " << c.lignes;
    }
}

// "du client" is cut to 8 characters and Solde to 4. The row's number takes 4 + 2 = 6, so 12,50
// has one blank before it. A column with no second part is still padded, with 4 blanks in the
// titles and 6 in the row, to keep the columns aligned.
TEST_F(Export, TitlesOnSeveralLinesAndEmptyPartsInFixedWidth)
{
    SourceFausse s;
    s.colonnes = {{QStringLiteral("Nom~du client"), 1, 8, 0}, {QStringLiteral("Solde"), 2, 4, 2}};
    s.lignesTitres = 2;
    s.lignesRangee = 2;
    s.rangees = {{QStringLiteral("Roy~Inc."), QStringLiteral("12,50")}};
    EXPECT_EQ(versFichier(s, fichier(QStringLiteral("000"))),
              QByteArray("Nom     Sold\r\ndu clien    \r\nRoy      12,50\r\nInc.          \r\n"));
}

TEST_F(Export, QueryGridKeepsItsPartsUntrimmed)
{
    // The query grid's formats: a character field quoted with the blank that the line-break
    // replacement adds; an integer right in L.
    class SourceRequete : public SourceFausse {
        std::vector<ColonneExport> Colonnes() override
        {
            return {{0, FormatColonneBrowser(0, 8, 0)}, {1, FormatColonneBrowser(1, 4, 0)}};
        }
    } s;
    // Only the titles come from these entries; their default type and width are not used, since
    // `Colonnes` is overridden.
    s.colonnes = {{QStringLiteral("Nom")}, {QStringLiteral("No")}};
    s.rangees = {{QStringLiteral("Dupont"), QStringLiteral("42")}, {QStringLiteral("A~B~C"), QStringLiteral("7")}};
    OptionsExport o = fichier(QStringLiteral("059"));
    // Untrimmed parts keep the blank added at their end: "Dupont " within its quotes and "42 "
    // without any. In fixed width that blank counts in the 4 characters of the number, giving one
    // blank on either side of 42.
    o.partiesRognees = false;
    EXPECT_EQ(versFichier(s, o), QByteArray("\"Nom\";\"No\";\r\n\"Dupont \";42 ;\r\n\"A~B~C \";7 ;\r\n"));
    // Back before the first row, or the second export of this source would find no rows.
    s.courante = -1;
    o.delimiteur = QChar();
    EXPECT_EQ(versFichier(s, o), QByteArray("Nom     No  \r\nDupont   42 \r\nA~B~C     7 \r\n"));
    s.courante = -1;
    // This replaces the whole set of options, so the untrimmed parts must be asked for again. The
    // clipboard output has no added blank all the same.
    o = pressePapiers();
    o.partiesRognees = false;
    EXPECT_EQ(versPressePapiers(s, o), QStringLiteral("Nom\tNo\t\r\nDupont\t42\t\r\nA~B~C\t7\t\r\n"));
}

// Two rows of two lines give four bare line ends when there is nothing to put in them. With
// `lignesSansColonne` off, the same rows write nothing at all.
TEST_F(Export, RowsWithoutAnyColumn)
{
    class SansColonne : public SourceFausse {
        std::vector<ColonneExport> Colonnes() override { return {}; }
    } s;
    s.rangees = {{}, {}};
    s.lignesRangee = 2;
    OptionsExport o = fichier(QStringLiteral("059"));
    o.titres = false;
    EXPECT_EQ(versFichier(s, o), QByteArray("\r\n\r\n\r\n\r\n"));
    s.courante = -1;
    o.lignesSansColonne = false;
    EXPECT_EQ(versFichier(s, o), QByteArray());
}

TEST_F(Export, GridsWiderAndTallerThanTheOldBuffer)
{
    SourceFausse s;
    std::vector<QString> valeur;
    QStringList parties;
    for (int c = 0; c < 300; ++c)
        s.colonnes.push_back({QStringLiteral("C%1").arg(c), 3, 3, 0});
    for (int i = 0; i < 120; ++i)
        parties << QString::number(i % 10);
    const QString haute = parties.join(u'~');
    // Only the last column has 120 parts; the other 299 have one. From the second line on, those
    // must still be written as blanks for the last column to keep its place.
    for (int c = 0; c < 300; ++c)
        valeur.push_back(c == 299 ? haute : QStringLiteral("x"));
    s.rangees = {valeur};
    s.lignesRangee = 120;
    OptionsExport o = fichier(QStringLiteral("000"));
    o.titres = false;
    const QList<QByteArray> lignes = versFichier(s, o).split('\n');
    // 120 lines, plus the empty piece that `split` returns after the final line end.
    ASSERT_EQ(lignes.size(), 121);
    EXPECT_EQ(lignes[0], QByteArray("  x").repeated(299) + "  0\r");
    // The last part is 119 % 10 = 9, set to the right in 3 characters.
    EXPECT_EQ(lignes[119], QByteArray("   ").repeated(299) + "  9\r");
}

// A cancel is not a failure: the export answers true and keeps what it had written. `fin` turns
// true when row B becomes current, before any of its text is written, so the output stops after
// row A.
TEST_F(Export, CancelWritesNoPartOfARowAndStopsBeforeTheNext)
{
    SourceFausse s = exemple();
    s.rangees = {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")},
                 {QStringLiteral("C"), QStringLiteral("3")}};
    bool fin = false;
    s.aChaqueRangee = [&](int32_t r) { fin = r == 1; };
    QString tampon;
    PressePapiersExport p(tampon);
    EXPECT_TRUE(ExporterGrille(s, pressePapiers(), p, fin));
    EXPECT_EQ(tampon, QStringLiteral("Client\tSolde\t\r\nA\t1\t\r\n"));

    // Cancelled before the titles: nothing at all.
    SourceFausse t = exemple();
    OptionsExport o = pressePapiers();
    o.entetesSup = true;
    t.entetes = {QStringLiteral("00000001~0~False~Haut")};
    tampon.clear();
    // `fin` is already true on entry, so neither the extra header line nor the titles are written.
    fin = true;
    EXPECT_TRUE(ExporterGrille(t, o, p, fin));
    EXPECT_TRUE(tampon.isEmpty());
}

TEST_F(Export, EventsRunOnATimerAndTheirCancelStopsBetweenRows)
{
    // Time moves only when a test advances it, so the moments at which events run do not depend on
    // the machine's speed.
    rt::FakeClockScope horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    SourceFausse s = exemple();
    s.rangees.assign(10, {QStringLiteral("X"), QStringLiteral("1")});
    // Each row takes 30 ms: the events run after rows 4 and 8 (120 ms, 240 ms), and at the end.
    s.aChaqueRangee = [&](int32_t) { horloge->advance(30); };
    QString tampon;
    PressePapiersExport p(tampon);
    bool fin = false;
    EXPECT_TRUE(ExporterGrille(s, pressePapiers(), p, fin));
    // Two calls between rows and one at the end. Three rows, 90 ms, are not yet enough to trigger
    // one.
    EXPECT_EQ(s.progressions, 3);
    // One line of titles and ten rows.
    EXPECT_EQ(tampon.count(QStringLiteral("\r\n")), 11);

    // The panel's cancel, seen while the events run, stops the export after that row.
    SourceFausse t = exemple();
    t.rangees.assign(10, {QStringLiteral("X"), QStringLiteral("1")});
    t.aChaqueRangee = [&](int32_t) { horloge->advance(30); };
    // The first progress call comes after row 4, which is already written, so the titles and four
    // rows remain.
    t.aChaqueProgression = [&] { fin = true; };
    tampon.clear();
    fin = false;
    EXPECT_TRUE(ExporterGrille(t, pressePapiers(), p, fin));
    EXPECT_EQ(tampon.count(QStringLiteral("\r\n")), 1 + 4);
}

TEST_F(Export, OpeningAskBeforeReplacingAndReportFailures)
{
    // A new file: opened without a question.
    auto f = xOuvrirFichierExport(chemin());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(boites.calls().isEmpty());
    // Releases the file before its content is replaced below.
    f.reset();

    // An existing file, found by its trimmed name: No leaves it as it was.
    ecrire(chemin(), "ancien");
    boites.queue(rt::vbNo);
    // The question is asked about the trimmed path; with its blanks the name would match no file.
    // A refusal gives a null result and no error message.
    EXPECT_EQ(xOuvrirFichierExport(QStringLiteral("  ") + chemin() + QStringLiteral("  ")), nullptr);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("L716"));
    EXPECT_EQ(lire(chemin()), QByteArray("ancien"));

    // Yes empties it.
    boites.queue(rt::vbYes);
    f = xOuvrirFichierExport(chemin());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Fermer());
    // Nothing was written between opening and closing, so it is the opening itself that empties
    // the file.
    EXPECT_TRUE(lire(chemin()).isEmpty());

    // A folder (Yes to the question), an empty name and a path in a missing folder: 2701.
    boites.clear();
    boites.queue(rt::vbYes);
    EXPECT_EQ(xOuvrirFichierExport(dossier.path()), nullptr);
    EXPECT_EQ(xOuvrirFichierExport(QString()), nullptr);
    EXPECT_EQ(xOuvrirFichierExport(dossier.filePath(QStringLiteral("absent/x.txt"))), nullptr);
    // One question, for the folder because it exists, then one error for each of the three names.
    ASSERT_EQ(boites.calls().size(), 4);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("L716"));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(boites.calls()[i].prompt, QStringLiteral("L2701"));
}

TEST_F(Export, WriteErrorClosesTheFileShowsTheMessageAndAnswersFalse)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    SourceFausse s = exemple();
    // A row takes 20 bytes, so 20,000 rows make about 400 KB. That is far more than is held back
    // before writing, and the failure comes while rows are still being read.
    s.rangees.assign(20000, {QStringLiteral("Dupont"), QStringLiteral("1 234,50")});
    FichierExport f(QStringLiteral("/dev/full"));
    ASSERT_TRUE(f.Ouvert());
    bool fin = false;
    EXPECT_FALSE(ExporterVersFichier(s, fichier(QStringLiteral("059")), f, fin));
    // The export closes the file by itself after a failure, so the caller has nothing left to
    // close.
    EXPECT_FALSE(f.Ouvert());
    EXPECT_LT(s.courante, 19999); // stopped at the first block that failed
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("L2078 /dev/full"));

    // The end of a short export is where its one block fails.
    SourceFausse t = exemple();
    FichierExport g(QStringLiteral("/dev/full"));
    // Two short lines stay in memory until the export ends. Its answer must therefore include the
    // result of that last write, or a full disk would pass for success.
    EXPECT_FALSE(ExporterVersFichier(t, fichier(QStringLiteral("059")), g, fin));
    EXPECT_EQ(boites.calls().size(), 2);
}

// CR LF is one break, but LF CR is two: "b\n\rc" gives "b||c|". The replacement is also added once
// at the end, even for an empty text, and this is where the blank after the query grid's values
// comes from.
TEST(RemplacerSautLigne, EveryBreakAndOneMoreAtTheEnd)
{
    EXPECT_EQ(xRemplacerSautLigne(QStringLiteral("a\r\nb"), QStringLiteral(" ")), QStringLiteral("a b "));
    EXPECT_EQ(xRemplacerSautLigne(QStringLiteral("ab"), QStringLiteral(" ")), QStringLiteral("ab "));
    EXPECT_EQ(xRemplacerSautLigne(QString(), QStringLiteral("|")), QStringLiteral("|"));
    EXPECT_EQ(xRemplacerSautLigne(QStringLiteral("a\r\n\r\nb\n\rc"), QStringLiteral("|")),
              QStringLiteral("a||b||c|"));
}

} // namespace
