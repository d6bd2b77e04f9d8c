// Masks from TYPE, named masks, the key filter, the regional conversions of dates, times
// and numbers, and the validation of a field that the user leaves.
#include "core/controles.h"
#include "core/masques.h"
#include "formulaire.h"
#include "runtime/reset.h"

#include <QRegularExpression>

using namespace vora;

namespace {
// The tests follow a field from its tag to its stored value. xLIB_InitMasque turns TYPE or MASQUE
// into a mask, a format and further tag entries, which the key filter and the validation then
// read. The conversions go both ways between the regional form shown to the user and a canonical
// form: yyyymmdd for dates, a point for decimals. regional() sets date order, date separator and
// decimal separator in the shared context, so it must run before the conversions that depend on
// them.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

using Masques = EnvironnementControles;

// A whole number whose sign is + or absent gets a mask of one # per digit; decimals or a minus
// sign need a format instead, because a mask has fixed places. NOMBRE(3,2,+) gives ##0.00. The
// maximum length is the declared length plus one, so 5 gives 6, and NOMBRE alone counts as 0 and
// gives 1. MONTANT has two decimals unless told otherwise, NOMBRE none. A sign outside the
// parentheses is ignored, and an unknown type leaves the box's 64.
TEST_F(Masques, TypeGivesMaskFormatMaxLengthAndKeys)
{
    struct Case {
        const char* type; const char* masque; const char* format; int32_t maxLength;
        const char* longueur; const char* decimales; const char* signe;
    };
    const Case cases[] = {
        {"NOMBRE(5,0,+)", "#####", "", 6, "5", "0", "+"},
        {"NOMBRE(3,2,+)", "", "##0.00", 4, "3", "2", "+"},
        {"NOMBRE(3,0,+-)", "", "##0", 4, "3", "0", "+-"},
        {"NOMBRE(10,2)", "", "#########0.00", 11, "10", "2", ""},
        {"NOMBRE(2),+", "##", "", 3, "2", "0", ""},
        {"NOMBRE(2)", "##", "", 3, "2", "0", ""},
        {"NOMBRE( 4 , 1 , - )", "", "###0.0", 5, "4", "1", "-"},
        {"MONTANT(7)", "", "$######0.00;($######0.00);", 8, "7", "2", ""},
        {"MONTANT(5,0)", "#####", "$;($);", 6, "5", "0", ""},
        {"NOMBRE", "", "", 1, "", "0", ""},
        {"NOMBRE()", "", "", 64, "", "", ""},
        {"DATE", "99-99-9999", "", 10, "", "", ""},
        {"HRMIN", "99:99", "", 5, "", "", ""},
        {"hrmin", "99:99", "", 5, "", "", ""},
        {"AUTRE", "", "", 64, "", "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets a box of its own name, as the earlier boxes remain on the form.
        auto* b = boite(s("msk") + QString::number(n++), s("[TYPE=") + s(c.type) + s("]"));
        xLIB_InitMasque(b);
        EXPECT_EQ(b->mask(), s(c.masque)) << c.type;
        EXPECT_EQ(b->format(), s(c.format)) << c.type;
        EXPECT_EQ(b->maxLength(), c.maxLength) << c.type;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("LONGUEUR")), s(c.longueur)) << c.type;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("LGDECIMAL")), s(c.decimales)) << c.type;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("POSINEGA")), s(c.signe)) << c.type;
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

// A label has no mask, so the format goes into its tag. It ends in 0 where the box's mask has only
// #, so that a zero is still displayed.
TEST_F(Masques, LabelsGetTheirFormatInTheTag)
{
    auto* l = form.add<rt::Label>(s("lblQte"));
    l->setTag(s("[TYPE=NOMBRE(5,0,+)]"));
    xLIB_InitMasque(l);
    EXPECT_EQ(LIB_LireTag(l->tag(), s("FORMAT")), s("####0"));
    // Named masks must be registered before a tag can refer to one.
    xLIB_InitMasquesNommes();
    auto* tel = form.add<rt::Label>(s("lblTel"));
    tel->setTag(s("[MASQUE=TELEPHONE]"));
    xLIB_InitMasque(tel);
    EXPECT_EQ(LIB_LireTag(tel->tag(), s("FORMAT")), s("@@@-@@@-@@@@!"));
}

TEST_F(Masques, PromptSettingsAreCheckedWithAWarning)
{
    // Added directly and not through boite(), so the box keeps its default prompt settings. The
    // warning does not stop the work: the mask is still set.
    auto* b = form.add<rt::MaskEdBox>(s("mskMal"));
    b->setTag(s("[TYPE=DATE]"));
    xLIB_InitMasque(b);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("PromptInclude <> False ou PromptChar <> '  '"));
    EXPECT_TRUE(boites.calls()[0].title.contains(s("Erreur LIBUT110 : mskMal")));
    EXPECT_EQ(b->mask(), s("99-99-9999"));
}

TEST_F(Masques, TheProgramsResetEmptiesTheRegister)
{
    LIB_Masque(s("MSKTST"), s("##"));
    ASSERT_EQ(LIB_Masque(s("MSKTST")).Masque, s("##"));
    rt::resetAll();
    EXPECT_EQ(LIB_Masque(s("MSKTST")), MasqueNomme{});
    EXPECT_EQ(LIB_Masque(s("TELEPHONE")), MasqueNomme{}) << "as before the start-up registers the library's names";
}

// The two formats are derived from the mask: each # becomes @ in one and & in the other, and a
// mask filled from left to right gets a final "!". Names are compared whole, so TEL does not find
// TELEPHONE.
TEST_F(Masques, NamedMasksRegisterWholeNames)
{
    xLIB_InitMasquesNommes();
    const MasqueNomme tel = LIB_Masque(s("TELEPHONE"));
    EXPECT_EQ(tel.Masque, s("###-###-####"));
    EXPECT_EQ(tel.FormatEspace, s("@@@-@@@-@@@@!"));
    EXPECT_EQ(tel.FormatCompact, s("&&&-&&&-&&&&!"));
    EXPECT_TRUE(tel.GaucheADroite);
    const MasqueNomme cp = LIB_Masque(s("CODEPOSTAL"));
    EXPECT_EQ(cp.FormatEspace, s(">@@@ @@@"));
    EXPECT_FALSE(cp.GaucheADroite);
    // A prefix of an earlier name gets its own slot.
    EXPECT_EQ(LIB_Masque(s("TEL")), MasqueNomme{});
    // The registering call returns an empty entry; the mask is seen only by the next lookup.
    EXPECT_EQ(LIB_Masque(s("TEL"), s("###-####")), MasqueNomme{});
    EXPECT_EQ(LIB_Masque(s("TEL")).Masque, s("###-####"));
    EXPECT_EQ(LIB_Masque(s("TELEPHONE")).Masque, s("###-###-####"));
    LIB_Masque(s("MSKTST"), s("(@@@/@@@/@@@)"));
    // "@" is no placeholder of a mask: it stays as it is.
    EXPECT_EQ(LIB_Masque(s("MSKTST")).FormatCompact, s("(@@@/@@@/@@@)"));
    // Registering a known name again replaces its mask.
    LIB_Masque(s("NAS"), s("###-###-###"));
    EXPECT_EQ(LIB_Masque(s("NAS")).Masque, s("###-###-###"));
    // A masked box with an unknown name loses its mask.
    auto* b = boite(s("mskInconnu"), s("[MASQUE=INCONNU]"));
    // A mask is set beforehand, so that the empty one below shows it was removed.
    b->setMask(s("###"));
    xLIB_InitMasque(b);
    EXPECT_EQ(b->mask(), QString());
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Masques, RegisterBoundsAndNameLength)
{
    xLIB_InitMasquesNommes();
    // The library's own three names take the first places, so the loop starts at 4 and fills the
    // register exactly. The next new name is refused with a message, and the entries already there
    // stay.
    for (int k = 4; k <= kNbMasquesNommes; ++k)
        LIB_Masque(s("M") + QString::number(k), s("#"));
    EXPECT_TRUE(boites.calls().isEmpty());
    LIB_Masque(s("DE_TROP"), s("#"));
    EXPECT_EQ(messages(), QStringList{s("LIB_Masque : > 100")});
    EXPECT_EQ(LIB_Masque(s("DE_TROP")), MasqueNomme{});
    EXPECT_EQ(LIB_Masque(s("M100")).Masque, s("#"));
    // This name has eleven characters, one more than CODEPOSTAL, which is accepted. Too long a
    // name ends the program, where a full register only gives a message.
    EXPECT_THROW(LIB_Masque(s("ONZECARACT1"), s("#")), rt::ProgramEnded);
}

// Only a field with decimals is filtered. A point becomes the regional comma, a letter becomes 0,
// which cancels the key, and the control keys 8 and 13 pass.
TEST_F(Masques, KeyFilterOfDecimalFields)
{
    auto* b = boite(s("mskMontant"), s("[LGDECIMAL=2]"));
    auto* entier = boite(s("mskEntier"), s("[LGDECIMAL=0]"));
    struct Case { const rt::Control* c; int16_t touche; int16_t attendu; };
    const Case cases[] = {
        {b, '.', ','}, {b, ',', ','}, {b, '5', '5'}, {b, '-', '-'}, {b, 'a', 0}, {b, 8, 8},
        {b, 13, 13}, {entier, 'a', 'a'}, {entier, '.', '.'},
    };
    for (const Case& c : cases) {
        // The filter changes its argument, so it works on a copy of the row's key.
        int16_t touche = c.touche;
        LIB_FiltrerTouche(c.c, touche);
        EXPECT_EQ(touche, c.attendu) << c.touche;
    }
    regional(s("1"), s("-"), s("."));
    int16_t virgule = ',';
    LIB_FiltrerTouche(b, virgule);
    // The replacement works one way only: when the decimal separator is a point, a comma is
    // dropped, not converted.
    EXPECT_EQ(virgule, 0);
}

// Order 0 is month first, 1 day first and 2 year first. An empty or all-zero date is shown as
// nothing, and such rows are not read back.
TEST_F(Masques, DatesInEveryOrder)
{
    struct Case { const char* ordre; const char* sep; const char* canon; const char* avec; const char* sans; };
    const Case cases[] = {
        {"1", "-", "20261213", "13-12-2026", "13122026"},
        {"0", "/", "20261213", "12/13/2026", "12132026"},
        {"2", "-", "20261213", "2026-12-13", "20261213"},
        {"1", "-", "00000000", "", ""},
        {"1", "-", "", "", ""},
    };
    for (const Case& c : cases) {
        regional(s(c.ordre), s(c.sep), s(","));
        EXPECT_EQ(LIB_FormaterDate(s(c.canon)), s(c.avec)) << c.ordre << c.canon;
        EXPECT_EQ(LIB_FormaterDate(s(c.canon), false), s(c.sans)) << c.ordre << c.canon;
        if (!QString(s(c.avec)).isEmpty()) {
            EXPECT_EQ(LIB_DeformaterDate(s(c.avec)), s(c.canon)) << c.ordre;
        }
    }
    regional(s("1"), s("-"), s(","));
    // A two-digit year falls in the 2000s, and single digits get their zero.
    EXPECT_EQ(LIB_DeformaterDate(s("13-12-26")), s("20261213"));
    EXPECT_EQ(LIB_DeformaterDate(s("1-2-2026")), s("20260201"));
    EXPECT_EQ(LIB_DeformaterDate(s("   ")), QString());
    // Without its separators a date gives what its pieces give, never a failure.
    EXPECT_EQ(LIB_DeformaterDate(s("13122026")).size(), 8);
    // With no third piece the year becomes 0000, while day and month keep their places.
    EXPECT_EQ(LIB_DeformaterDate(s("13-12")), s("00001213"));
}

// Reading back goes by position: the third character is skipped whatever it is, so 14h05 works
// like 14:05. Missing digits become zeros, and a lone 9 is the hour 09.
TEST_F(Masques, TimesAtFixedPositions)
{
    EXPECT_EQ(LIB_FormaterTime(s("1405")), s("14:05"));
    EXPECT_EQ(LIB_FormaterTime(s("")), s("00:00"));
    EXPECT_EQ(LIB_FormaterTime(s("9")), s("09:00"));
    EXPECT_EQ(LIB_FormaterTime(s("14053099"), true), s("14:05:30:99"));
    EXPECT_EQ(LIB_DeformaterTime(s("14:05")), s("1405"));
    EXPECT_EQ(LIB_DeformaterTime(s("14h05")), s("1405"));
    EXPECT_EQ(LIB_DeformaterTime(s("")), s("0000"));
    EXPECT_EQ(LIB_DeformaterTime(s("14:05:30:99"), true), s("14053099"));
}

TEST_F(Masques, NumbersFormattedAndReadBack)
{
    regional(s("0"), s("/"), s("."));
    ctx().SeparateurMille = s(",");
    // A positive amount ends in a space, in the place of the closing parenthesis of a negative
    // one, so that columns line up.
    EXPECT_EQ(LIB_FormaterNombre(s("1234.5"), true), s("$1,234.50 "));
    EXPECT_EQ(LIB_FormaterNombre(s("-1234.5"), true), s("($1,234.50)"));
    EXPECT_EQ(LIB_FormaterNombre(s("0"), true), s("$0.00 "));
    // A result longer than the given width is replaced by asterisks, not cut, since a cut number
    // would be misread: five digits in four places give ****.
    EXPECT_EQ(LIB_FormaterNombre(s("12345"), false, 0, 4), s("****"));
    EXPECT_EQ(LIB_FormaterNombre(s("12345"), false, 0, 5), s("12345"));
    EXPECT_EQ(LIB_FormaterNombre(s("1234567.891"), false, 2), s("1,234,567.89"));
    ctx().FormatMonetaire = s("1");
    // With this flag on, the regional currency position counts, and 1 puts the sign behind the
    // number.
    ctx().MonnaieSelonRegion = true;
    EXPECT_EQ(LIB_FormaterNombre(s("1234.5"), true), s("1,234.50$ "));
    regional(s("1"), s("-"), s(","));
    ctx().SeparateurMille = s(" ");
    EXPECT_EQ(LIB_FormaterNombre(s("-1234.5"), true), s("(1 234,50$)"));
    EXPECT_EQ(LIB_DeformaterNombre(s("(1 234,50 $)")), s("-1234.50"));
    EXPECT_EQ(LIB_DeformaterNombre(s("1 234,5")), s("1234.5"));
    EXPECT_EQ(LIB_DeformaterNombre(s("abc")), QString());
    // The separator changes only in a field whose tag has LGDECIMAL; other texts keep their point.
    EXPECT_EQ(xLIB_SeparateurLocal(s("[LGDECIMAL=2]"), s("12.5")), s("12,5"));
    EXPECT_EQ(xLIB_SeparateurLocal(s("[TYPE=X]"), s("12.5")), s("12.5"));
}

TEST_F(Masques, MaskRemovalRemplirAndLongDates)
{
    EXPECT_EQ(xLIB_EnleverMasque(s("514-555-1234"), s("###-###-####")), s("5145551234"));
    // The mask has ten places and six digits are left, so four spaces fill the front.
    EXPECT_EQ(xLIB_EnleverMasque(s("55-1234"), s("###-###-####")), s("    551234"));
    EXPECT_EQ(xLIB_EnleverMasque(s("abc"), s("  ")), s("abc"));
    EXPECT_EQ(xLIB_EnleverMasque(s("abc"), s("---")), QString());

    EXPECT_EQ(Remplir(QVariant(s(" ab ")), s("*"), 5), s("***ab"));
    EXPECT_EQ(Remplir(QVariant(s(" ab ")), s("*"), 5, true), s("ab***"));
    EXPECT_EQ(Remplir(QVariant(s("abcdef")), s(" "), 3), s("def"));
    EXPECT_EQ(Remplir(QVariant(s("abcdef")), s(" "), 3, true), s("abc"));
    // A number is filled at the front even with the flag that puts a text's filling behind.
    EXPECT_EQ(Remplir(QVariant(int32_t(7)), s("0"), 3, true), s("007"));
    EXPECT_EQ(Remplir(QVariant(int32_t(12345)), s("0"), 3), s("345"));

    // Catalogue text k reads "L<k>" (French) or "E<k>" (English).
    EXPECT_EQ(LIB_DateToTexte(false, s("20261213")), s("L106, le 13 l156 2026"));
    chargerCatalogueLibrairie(s("ENG"));
    ctx().LangueUsager = s("ENG");
    EXPECT_EQ(LIB_DateToTexte(false, s("20261214")), s("E107, E156 14, 2026"));
    const QString avecHeure = LIB_DateToTexte(true, s("20261214"));
    EXPECT_TRUE(QRegularExpression(s("^E107, E156 14, 2026, \\d\\dh\\d\\d$")).match(avecHeure).hasMatch())
        << avecHeure.toStdString();
}

// The length includes the decimals, so NOMBRE(5,2) leaves three digits before the point: 999
// passes and 1234 does not. Leading zeros are not counted. Without a control only the general
// rules apply, with a limit of 15 digits.
TEST_F(Masques, NumbersValidatedAgainstTheField)
{
    regional(s("1"), s("-"), s("."));
    auto* b = boite(s("mskNombre"), s("[TYPE=NOMBRE(5,2)]"));
    auto* positif = boite(s("mskPositif"), s("[TYPE=NOMBRE(5,2,+)]"));
    xLIB_InitMasque(b);
    xLIB_InitMasque(positif);
    struct Case { const char* texte; const rt::Control* c; bool valide; };
    const Case cases[] = {
        {"123.45", b, true}, {"123.456", b, false}, {"1234", b, false}, {"999", b, true},
        {"-12.5", b, true}, {"-12.5", positif, false}, {"12.5", positif, true}, {"", b, true},
        {"-", b, false}, {".", b, false}, {"1,5", b, false}, {"1.2.3", b, false}, {"--1", b, false},
        {"1-2", b, false}, {"12a", b, false}, {" 12.5 ", b, true}, {"007.5", b, true},
        {"1234567890123456", nullptr, false}, {"123456789012345", nullptr, true},
        {"12,5", nullptr, false}, {"12.5", nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xLIB_ValiderNombre(s(c.texte), c.c), c.valide) << c.texte;
}

TEST_F(Masques, LeavingAFieldAcceptsOrRestores)
{
    auto* date = boite(s("mskDate"), s("[TYPE=DATE]"));
    auto* nombre = boite(s("mskNombre"), s("[TYPE=NOMBRE(5,2,+)]"));
    auto* code = boite(s("mskCode"), s("[TYPE=CODE]"));
    auto* annuler = form.add<rt::CommandButton>(s("cmdAnnuler"));
    for (auto* b : {date, nombre, code})
        xLIB_InitMasque(b);
    LIB_AffecterCtrl(date, s("20261213"));
    LIB_AffecterCtrl(nombre, s("12.5"));
    LIB_AffecterCtrl(code, s("A"));

    // Unchanged: accepted without a check (False when only checking).
    EXPECT_TRUE(LIB_ValiderChamp(form, date));
    // When only checking, False for an unchanged value means there is nothing to accept, not that
    // it is wrong.
    EXPECT_FALSE(LIB_ValiderChamp(form, date, true));

    // A two-digit year is completed and shown completed.
    ASSERT_TRUE(date->setText(s("010226")));
    EXPECT_TRUE(LIB_ValiderChamp(form, date));
    EXPECT_EQ(date->formattedText(), s("01-02-2026"));
    EXPECT_EQ(LIB_LireCtrl(date, true), s("20260201"));

    // An impossible date: the warning, the old value back.
    ASSERT_TRUE(date->setText(s("31022026")));
    // With the warning off the typed date stays in the field, which is why the next call can still
    // report it. Only that second call brings back the old value.
    EXPECT_FALSE(LIB_ValiderChamp(form, date, false, false));
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_FALSE(LIB_ValiderChamp(form, date));
    EXPECT_EQ(messages(), QStringList{s("Valeur = 31-02-2026")});
    EXPECT_EQ(LIB_LireCtrl(date), s("20260201"));

    boites.clear();
    nombre->setText(s("-3"));
    EXPECT_FALSE(LIB_ValiderChamp(form, nombre));
    EXPECT_EQ(nombre->text(), s("12,5"));
    nombre->setText(s("99,99"));
    // Checking alone accepts the text without storing it: the value read back is still 12.5 until
    // the full call below.
    EXPECT_TRUE(LIB_ValiderChamp(form, nombre, true));
    EXPECT_EQ(LIB_LireCtrl(nombre, true), s("12.5"));
    EXPECT_TRUE(LIB_ValiderChamp(form, nombre));
    EXPECT_EQ(LIB_LireCtrl(nombre, true), s("99.99"));

    // An unknown TYPE word: the message, and the value accepted.
    boites.clear();
    code->setText(s("B"));
    EXPECT_TRUE(LIB_ValiderChamp(form, code));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Code = CODE"));
    EXPECT_EQ(boites.calls()[0].title, s("LIB_ValiderChamp : Code de validation invalide"));

    // Labels are not validated.
    EXPECT_FALSE(LIB_ValiderChamp(form, form.add<rt::Label>(s("lblX"))));

    // Leaving for the cancel button never warns.
    ASSERT_TRUE(montrer());
    ASSERT_TRUE(annuler->setFocus());
    rt::DoEvents();
    boites.clear();
    nombre->setText(s("-3"));
    EXPECT_FALSE(LIB_ValiderChamp(form, nombre));
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(nombre->text(), s("-3"));
}
