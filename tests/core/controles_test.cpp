// Tag pairs, and control values read and written per kind with ANCVALEUR and LIBNULL.
#include "core/combos.h"
#include "core/controles.h"
#include "core/masques.h"
#include "formulaire.h"

using namespace vora;

namespace {
// Checks the "[KEY=value]" pairs kept in a control's Tag, then the reading and writing of control
// values built on them. LIB_AffecterCtrl turns a stored value into what the control shows,
// following TYPE or MASQUE, and normally remembers it under ANCVALEUR; LIB_LireCtrl turns the
// shown text back. LIBNULL and LIB_CtrlAnnuler rely on that remembered value to undo an entry.
// Masks are set up before values are written in the round-trip tests, and message boxes are
// recorded so that silence can be checked as well as warnings.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

using Controles = EnvironnementControles;

TEST_F(Controles, LireTagFindsKeysCaseBlindAndKeepsTheValueAsWritten)
{
    struct Case { const char* tag; const char* cle; const char* attendu; };
    // A value starts after the first "=" and ends at the first "]", or at the end of the text if
    // none follows, so it may itself hold "=" or "[". The first of two equal keys wins, and a key
    // must follow "[" directly: LGDECIMAL does not answer for DECIMAL.
    const Case cases[] = {
        {"[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]", "TYPE", "NOMBRE(2),+"},
        {"[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]", "SAVEINI", "1,!PASVIDE!"},
        {"[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]", "ANCVALEUR", ""},
        {"[type=date]", "TYPE", "date"},
        {"texte libre [WHERE=A=B AND C=[x] suite", "WHERE", "A=B AND C=[x"},
        {"[VALEUR=a=b][VALEUR=second]", "VALEUR", "a=b"},
        {"[LGDECIMAL=2]", "DECIMAL", ""},
        {"[LONGUEUR=3] [BLANC=T]", "BLANC", "T"},
        {"COULCLE", "COULCLE", ""},
        {"[FONCTION=12", "FONCTION", "12"},
        {"[frmDisponible=1]", "FRMDISPONIBLE", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_LireTag(s(c.tag), s(c.cle)), s(c.attendu)) << c.tag << " " << c.cle;
    // A missing key is silent unless the caller asks for it as required.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Controles, EcrireTagReplacesInPlaceOrAppends)
{
    struct Case { const char* tag; const char* cle; const char* valeur; const char* attendu; };
    // A known key keeps its place and its spelling, as "[type=" shows; a new one goes at the end.
    // Text around the pairs is kept, and a pair left open is closed when written.
    const Case cases[] = {
        {"[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]", "ANCVALEUR", "12.5",
         "[ANCVALEUR=12.5][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]"},
        {"[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]", "ENABLED", "0",
         "[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+][ENABLED=0]"},
        {"avant [type=x] après", "TYPE", "DATE", "avant [type=DATE] après"},
        {"", "VALEUR", "A=B", "[VALEUR=A=B]"},
        {"[VALEUR=old]", "VALEUR", "", "[VALEUR=]"},
        {"[FONCTION=12", "FONCTION", "14", "[FONCTION=14]"},
    };
    for (const Case& c : cases) {
        const QString t = LIB_EcrireTag(s(c.tag), s(c.cle), s(c.valeur));
        EXPECT_EQ(t, s(c.attendu)) << c.tag;
        EXPECT_EQ(LIB_LireTag(t, s(c.cle)), s(c.valeur)) << c.tag;
    }
}

TEST_F(Controles, RequiredKeyMissingIsShownAndReadsEmpty)
{
    // The third argument makes the key required: its absence is shown in a message, and the caller
    // still gets an empty text.
    EXPECT_EQ(LIB_LireTag(s("[TYPE=DATE]"), s("ANCVALEUR"), true), QString());
    ASSERT_EQ(messages(), QStringList{s("LIB_LireTag(ANCVALEUR)")});
    // LIBNULL without ANCVALEUR: the message, then an empty text written.
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    txt->setText(s("abc"));
    // Called without a value, the function behaves as if given LIBNULL.
    LIB_AffecterCtrl(txt);
    EXPECT_EQ(txt->text(), QString());
    // One message comes from the direct LIB_LireTag call above and one from this write.
    EXPECT_EQ(boites.calls().size(), 2);
    // Restoring does not remember, so the empty text is not recorded as an accepted value.
    EXPECT_FALSE(txt->tag().contains(s("ANCVALEUR")));
}

TEST_F(Controles, MaskedBoxValuesRoundTripPerType)
{
    struct Case { const char* tag; const char* ecrit; const char* texte; const char* lu; };
    // Dates are stored year first and typed day first: 20261213 becomes 13122026 and comes back.
    // Eight zeros count as no date, whereas an empty time becomes 0000 and reads back so. Decimals
    // are stored with a point and shown with a comma.
    const Case cases[] = {
        {"[TYPE=DATE]", "20261213", "13122026", "20261213"},
        {"[TYPE=DATE]", "", "", ""},
        {"[TYPE=DATE]", "00000000", "", ""},
        {"[TYPE=HRMIN]", "0905", "0905", "0905"},
        {"[TYPE=HRMIN]", "", "0000", "0000"},
        {"[TYPE=NOMBRE(5,2,+)]", "123.45", "123,45", "123.45"},
        {"[TYPE=NOMBRE(5,0,+)]", "42", "42", "42"},
        {"[TYPE=MONTANT(7)]", "-12.5", "-12,5", "-12.5"},
        {"[MASQUE=TELEPHONE]", "5145551234", "5145551234", "5145551234"},
    };
    // One case picks its mask by name through MASQUE, so the named masks are set up before any box
    // is given its mask.
    xLIB_InitMasquesNommes();
    int n = 0;
    for (const Case& c : cases) {
        auto* b = boite(s("msk") + QString::number(n++), s(c.tag));
        xLIB_InitMasque(b);
        LIB_AffecterCtrl(b, s(c.ecrit));
        EXPECT_EQ(b->text(), s(c.texte)) << c.tag << " " << c.ecrit;
        EXPECT_EQ(LIB_LireCtrl(b), s(c.lu)) << c.tag << " " << c.ecrit;
        // With true, the value comes from ANCVALEUR instead of the control, and both must agree
        // after a write.
        EXPECT_EQ(LIB_LireCtrl(b, true), s(c.lu)) << c.tag;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << messages().join(s("|")).toStdString();
}

TEST_F(Controles, TypeComparisonsAreExact)
{
    // A lower-case "date" is any other TYPE: the value goes in as it is.
    auto* b = boite(s("mskDate"), s("[type=date]"));
    // Keys are matched whatever their case but the type name is not: "DATE" would have turned this
    // into 13122026.
    LIB_AffecterCtrl(b, s("20261213"));
    EXPECT_EQ(b->text(), s("20261213"));
    EXPECT_EQ(LIB_LireCtrl(b), s("20261213"));
}

TEST_F(Controles, LabelsShowByTypeAndFormatAndReadBack)
{
    struct Case { const char* tag; const char* ecrit; const char* caption; const char* lu; };
    // Labels are read back from their caption, so the format's rounding shows: 1234.5 is displayed
    // as 1234,50 and returns as 1234.50. Negative amounts stand in parentheses and regain their
    // minus sign. Blanks become no-break spaces on display and plain blanks again on reading.
    const Case cases[] = {
        {"[TYPE=DATE]", "20261213", "13-12-2026", "20261213"},
        {"[TYPE=HRMIN]", "1405", "14:05", "1405"},
        {"[TYPE=NOMBRE(7,2)]", "1234.5", "1234,50", "1234.50"},
        {"[TYPE=MONTANT(7)]", "-1234.5", "($1234,50)", "-1234.50"},
        // A display format of "@" placeholders keeps nothing when read back.
        {"[MASQUE=NAS]", "123456789", "123\xC2\xA0" "456\xC2\xA0" "789", ""},
        {"", "deux  blancs", "deux\xC2\xA0\xC2\xA0" "blancs", "deux  blancs"},
    };
    xLIB_InitMasquesNommes();
    int n = 0;
    for (const Case& c : cases) {
        auto* l = form.add<rt::Label>(s("lbl") + QString::number(n++));
        l->setTag(s(c.tag));
        xLIB_InitMasque(l);
        LIB_AffecterCtrl(l, s(c.ecrit));
        EXPECT_EQ(l->caption(), s(c.caption)) << c.tag;
        EXPECT_EQ(LIB_LireCtrl(l), s(c.lu)) << c.tag;
    }
    // A caption holding a carriage return keeps plain blanks.
    auto* l = form.add<rt::Label>(s("lblLignes"));
    xLIB_EcrireEtiquette(l, s("a b\rc  "));
    // The two trailing blanks are dropped as well.
    EXPECT_EQ(l->caption(), s("a b\rc"));
}

TEST_F(Controles, CheckBoxesAndTextKinds)
{
    struct Case { const char* ecrit; int16_t valeur; const char* lu; };
    // A box reads "-1" when checked, whatever non-zero number or "True" was written. Text that is
    // neither a number nor a truth value unchecks it without an error.
    const Case cases[] = {
        {"0", 0, "0"}, {"", 0, "0"}, {"FALSE", 0, "0"}, {"-1", 1, "-1"}, {"1", 1, "-1"},
        {"True", 1, "-1"}, {"abc", 0, "0"},
    };
    auto* chk = form.add<rt::CheckBox>(s("chkActif"));
    for (const Case& c : cases) {
        LIB_AffecterCtrl(chk, s(c.ecrit));
        EXPECT_EQ(chk->value(), c.valeur) << c.ecrit;
        EXPECT_EQ(LIB_LireCtrl(chk), s(c.lu)) << c.ecrit;
    }
    chk->setValue(rt::vbGrayed);
    // The grayed state is not zero, so it reads as checked.
    EXPECT_EQ(LIB_LireCtrl(chk), s("-1"));

    auto* rtf = form.add<rt::RichTextBox>(s("rtfNote"));
    LIB_AffecterCtrl(rtf, s(" a\r\nb "));
    // Outer blanks and line ends come back untouched.
    EXPECT_EQ(LIB_LireCtrl(rtf), s(" a\r\nb "));
    auto* frame = form.add<rt::Frame>(s("fraCadre"));
    // A frame has no value to hold: the write is accepted and reading gives an empty text.
    LIB_AffecterCtrl(frame, s("x"));
    EXPECT_EQ(LIB_LireCtrl(frame), QString());
}

TEST_F(Controles, LibnullRestoresTheLastAcceptedValueWithoutRemembering)
{
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    LIB_AffecterCtrl(txt, s("premier"));
    txt->setText(s("saisi"));
    // The typed "saisi" is lost, since ANCVALEUR still holds "premier".
    LIB_AffecterCtrl(txt, s("LIBNULL"));
    EXPECT_EQ(txt->text(), s("premier"));
    // With false the text changes but ANCVALEUR does not, leaving "second" on screen and "premier"
    // remembered.
    LIB_AffecterCtrl(txt, s("second"), false);
    EXPECT_EQ(LIB_LireCtrl(txt, true), s("premier"));
    bool accepter = true;
    // Accepting makes the current text the remembered value; refusing, further down, shows the
    // message and puts the remembered value back.
    LIB_CtrlAnnuler(txt, accepter);
    EXPECT_EQ(LIB_LireCtrl(txt, true), s("second"));
    txt->setText(s("faux"));
    accepter = false;
    LIB_CtrlAnnuler(txt, accepter, s("Valeur = faux"));
    EXPECT_EQ(txt->text(), s("second"));
    ASSERT_EQ(messages(), QStringList{s("Valeur = faux")});
}

TEST_F(Controles, ComboBoxesReadAndWriteCodes)
{
    auto* cbo = form.add<rt::ComboBox>(s("cboPays"));
    cbo->setStyle(rt::vbComboDropdownList);
    // LONGUEUR is needed before the first code is added, or the list stays empty.
    cbo->setTag(s("[LONGUEUR=3]"));
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("CA"), s("Canada"));
    LIB_ComboBox(cbo, 1, s("FRA"), s("France"));
    LIB_AffecterCtrl(cbo, s("FRA"));
    // The combo shows the text of the row, while reading and ANCVALEUR deal in codes.
    EXPECT_EQ(cbo->text(), s("France"));
    EXPECT_EQ(LIB_LireCtrl(cbo), s("FRA"));
    EXPECT_EQ(LIB_LireTag(cbo->tag(), s("ANCVALEUR")), s("FRA"));
    LIB_AffecterCtrl(cbo, s("CA"));
    // The code comes from VALEUR, so "CA" returns with the blank that filled it to three
    // characters.
    EXPECT_EQ(LIB_LireCtrl(cbo), s("CA "));
    // A code the list lacks is added and selected, showing the code itself.
    LIB_AffecterCtrl(cbo, s("USA"));
    EXPECT_EQ(cbo->listCount(), 3);
    EXPECT_EQ(cbo->text(), s("USA"));
    EXPECT_EQ(LIB_LireCtrl(cbo), s("USA"));
    EXPECT_TRUE(boites.calls().isEmpty());
    // Without LONGUEUR nothing can be selected: the invalid-field message.
    auto* libre = form.add<rt::ComboBox>(s("cboLibre"));
    libre->setStyle(rt::vbComboDropdownList);
    LIB_AffecterCtrl(libre, s("X"));
    EXPECT_EQ(messages(), QStringList{s("Invalid field / Champ invalide : Champ [cboLibre], Valeur [X]")});
    EXPECT_EQ(LIB_LireCtrl(libre), QString());
}

TEST_F(Controles, EnabledAndVisibleKeptInTheTag)
{
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    // Without a second argument the call only asks for the state; with one it sets it and returns
    // the result.
    EXPECT_TRUE(LIB_CtrlActif(txt));
    // Disabling a control while this flag is set also writes INITFORM=DISABLE in its Tag. That
    // mark outlasts the flag, so the later request to enable is refused.
    ctx().InitFormEnCours = true;
    EXPECT_FALSE(LIB_CtrlActif(txt, false));
    ctx().InitFormEnCours = false;
    EXPECT_EQ(LIB_LireTag(txt->tag(), s("INITFORM")), s("DISABLE"));
    EXPECT_FALSE(LIB_CtrlActif(txt, true));
    EXPECT_FALSE(txt->enabled());
    EXPECT_FALSE(LIB_CtrlActif(txt));

    auto* memo = form.add<rt::TextBox>(s("txtMemo"));
    memo->setMultiLine(true);
    LIB_CtrlActif(memo, false);
    // A multi-line box is locked rather than disabled, so enabled() stays true and the state must
    // be asked through LIB_CtrlActif.
    EXPECT_TRUE(memo->locked());
    EXPECT_TRUE(memo->enabled());
    EXPECT_FALSE(LIB_CtrlActif(memo));
    LIB_CtrlActif(memo, true);
    EXPECT_FALSE(memo->locked());
    EXPECT_EQ(LIB_LireTag(memo->tag(), s("ENABLED")), s("-1"));
    // The flag was off here, so no mark was left and enabling could succeed.
    EXPECT_FALSE(memo->tag().contains(s("INITFORM")));

    // Visibility counts by the Tag, not by the control (a hidden form's controls count).
    auto* lbl = form.add<rt::Label>(s("lblNom"));
    // A Tag without VISIBLE counts as visible.
    EXPECT_TRUE(LIB_CtrlVisible(lbl));
    LIB_CtrlVisible(lbl, false);
    EXPECT_FALSE(lbl->visible());
    EXPECT_FALSE(LIB_CtrlVisible(lbl));
    EXPECT_EQ(LIB_LireTag(lbl->tag(), s("VISIBLE")), s("0"));
}

TEST_F(Controles, SelectionOfMaskedBoxes)
{
    auto* nombre = boite(s("mskNombre"), s("[TYPE=NOMBRE(5,2)]"));
    xLIB_InitMasque(nombre);
    nombre->setText(s("12,5"));
    LIB_SelectionnerTexte(nombre, false);
    EXPECT_EQ(nombre->selStart(), 0);
    // The selection spans the formatted text, which can be longer than the bare value because of
    // the mask.
    EXPECT_EQ(nombre->selLength(), nombre->formattedText().size());
    auto* date = boite(s("mskDate"), s("[TYPE=DATE]"));
    xLIB_InitMasque(date);
    // The caret is moved away first, so that its return to 0 can be seen; a date box gets no
    // selection.
    date->setSelStart(4);
    LIB_SelectionnerTexte(date, false);
    EXPECT_EQ(date->selStart(), 0);
    EXPECT_EQ(date->selLength(), 0);
}

TEST_F(Controles, SupportedTypesAndTheEndOfTheProgram)
{
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    // The type is judged by the name passed in, not by the control: the same text box passes under
    // five names. The control and the form serve the message when a name is refused.
    for (const char* t : {"TEXTBOX", "MASKEDBOX", "KDPHONE", "MENU", "BOX"})
        EXPECT_TRUE(xLIB_ValiderTypeCtrl(form, txt, s(t))) << t;
    EXPECT_THROW(xLIB_ValiderTypeCtrl(form, txt, s("WEBBROWSER")), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(boites.calls()[0].prompt, s("Contrôle invalide : txtNom\r\n\r\nFormulaire : frmTest"));
}
