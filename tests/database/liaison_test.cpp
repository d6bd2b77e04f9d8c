// Form binding on a real engine folder: controls filled from a record, masked edit boxes
// prepared for a field, typed codes validated against tables and code lists.
#include "core/contexte.h"
#include "core/controles.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/liaison.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/controls.h"
#include "support/database/schema.h"

using namespace vora;

namespace {
// Exercises the binding between a form's controls and a request's record, in both directions, and
// the checking of typed values against the tables. Controls name their field by their data field
// and carry further settings in their tag, where the library also writes what it learns about the
// field. A test builds controls, opens or reads the shared request, then calls LIB_ChampsCtrl to
// fill them, LIB_CtrlChamps to write them back, LIB_PreparerCtrl to set up a masked box, or
// LIB_ValiderSel to look a value up. Messages are collected, so a silent success is checked as an
// empty list.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

class Liaison : public BaseSchema {
protected:
    rt::Form form{QStringLiteral("frmClient")};
    int16_t req = REQNULL;

    void SetUp() override
    {
        BaseSchema::SetUp();
        // These settings decide which keys and dates are accepted below: with a decimal comma,
        // SOLDE takes "," and refuses ".".
        ctx().SeparateurDecimal = QStringLiteral(",");
        ctx().OrdreDate = QStringLiteral("2");
        ctx().SeparateurDate = QStringLiteral("-");
        ctx().MasqueDate = QStringLiteral("9999-99-99");
    }
    void TearDown() override
    {
        // Closed before the base class tears its part down. Tests that open no request arrive here
        // with REQNULL.
        LIB_FermerSQL(req);
        BaseSchema::TearDown();
    }

    // Adds a control bound to a field. An empty field name is used for description boxes, which
    // LIB_ValiderSel fills when they are passed to it.
    template <class T>
    T* lie(const char* nom, const char* champ, const char* tag = "")
    {
        auto* c = form.add<T>(s(nom));
        c->setDataField(s(champ));
        c->setTag(s(tag));
        return c;
    }
    rt::MaskEdBox* boite(const char* nom, const char* tag = "")
    {
        auto* b = form.add<rt::MaskEdBox>(s(nom));
        // The prompt characters are kept out of the text, so a test reads back what was typed and
        // not the blanks of the mask.
        b->setPromptInclude(false);
        b->setPromptChar(s(" "));
        b->setTag(s(tag));
        return b;
    }
    // The first client (C001), read for writing.
    void lireClient()
    {
        // The order by CODE puts C001 first, and the write mode lets LIB_ModifierSQL store the
        // record later. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE"), true, SQL_ECRITURE), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    }
};

TEST_F(Liaison, PrefixesAndExclusions)
{
    EXPECT_EQ(xLIB_SansPrefixeTable(s("CLIENT.CODE")), s("CODE"));
    // The cut is made at the first dot, so "A.B.C" keeps "B.C".
    EXPECT_EQ(xLIB_SansPrefixeTable(s("A.B.C")), s("B.C"));
    EXPECT_EQ(xLIB_SansPrefixeTable(s("CODE")), s("CODE"));

    EXPECT_EQ(xLIB_ChampDansListeExclusion(s("CODE")), 0);
    const QChar nul(u'\0');
    // Each entry holds two lists, and each name in a list is preceded by a NUL. The result tells
    // which of the two lists has the name, 1 or 2, whichever entry it is in: CLE is in the second
    // list of the second entry and gives 2.
    ctx().ListeExclusions = {{nul + s("NOM") + nul + s("DATEMAJ"), nul + s("SOLDE")},
                             {QString(), nul + s("PRENOM") + nul + s("CLE")}};
    ctx().NbExclusions = 2;
    struct Cas {
        const char* nom;
        int16_t liste;
    };
    // The table prefix and the case are ignored, but the whole name must match: NO does not match
    // NOM, DATE does not match DATEMAJ, and SOLDES does not match SOLDE.
    const Cas cas[] = {
        {"NOM", 1}, {"CLIENT.DATEMAJ", 1}, {"datemaj", 1}, {"SOLDE", 2}, {"CLE", 2}, {"NO", 0}, {"DATE", 0}, {"SOLDES", 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_ChampDansListeExclusion(s(c.nom)), c.liste) << c.nom;
    // Only the counted entries take part.
    ctx().NbExclusions = 1;
    // CLE appears in the second entry alone, so lowering the count to 1 hides it although the list
    // still holds it.
    EXPECT_EQ(xLIB_ChampDansListeExclusion(s("CLE")), 0);
}

TEST_F(Liaison, ControlsFilledFromTheRecord)
{
    auto* code = lie<rt::TextBox>("txtCode", "CODE");
    auto* nom = lie<rt::Label>("lblNom", "NOM");
    auto* actif = lie<rt::CheckBox>("chkActif", "ACTIF");
    auto* pays = lie<rt::ComboBox>("cboPays", "PAYS", "[TABLE=VORTAB01,PAYS,DC,3]");
    // The style and the tag are in place before xLIB_InitCtrl, which prepares the combo that the
    // record's code will select from.
    pays->setStyle(rt::vbComboDropdownList);
    xLIB_InitCtrl(pays);
    auto* prefixe = lie<rt::TextBox>("txtNomClient", "CLIENT.NOM");
    auto* libre = form.add<rt::TextBox>(s("txtLibre"));
    libre->setText(s("libre"));
    auto* bouton = form.add<rt::CommandButton>(s("cmdOK"));
    // A button does not take a data field, so the form's filling has nothing to match it with.
    bouton->setDataField(s("CODE"));
    EXPECT_FALSE(bouton->hasDataField());
    lireClient();

    LIB_ChampsCtrl(req, form);
    EXPECT_EQ(code->text(), s("C001"));
    EXPECT_EQ(xLIB_LireEtiquette(nom), s("Dupont"));
    EXPECT_EQ(actif->value(), 1);
    // A combo has two readings: its value is the code, padded to "CA ", and its text is the
    // description.
    EXPECT_EQ(LIB_LireCtrl(pays), s("CA "));
    EXPECT_EQ(pays->text(), s("Canada"));
    EXPECT_EQ(prefixe->text(), QString());   // a prefixed field needs its table
    EXPECT_EQ(libre->text(), s("libre"));
    EXPECT_EQ(LIB_LireCtrl(code, true), s("C001"));
    // Read with true, a ticked box gives "-1", although its own value is 1.
    EXPECT_EQ(LIB_LireCtrl(actif, true), s("-1"));

    // With the table: only the prefixed control, by its field without prefix.
    code->setText(QString());
    // Naming the table switches the selection round: CLIENT.NOM now matches, while the plain CODE
    // box, emptied just above, must stay empty.
    LIB_ChampsCtrl(req, form, s("CLIENT"), false);
    EXPECT_EQ(prefixe->text(), s("Dupont"));
    EXPECT_EQ(code->text(), QString());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Liaison, ControlsWrittenBackIntoTheRecord)
{
    auto* code = lie<rt::TextBox>("txtCode", "CODE");
    auto* nom = lie<rt::TextBox>("txtNom", "NOM");
    auto* etiquette = lie<rt::Label>("lblNom", "NOM");
    auto* actif = lie<rt::CheckBox>("chkActif", "ACTIF");
    auto* enfants = lie<rt::TextBox>("txtEnfants", "ENFANTS");
    auto* solde = lie<rt::TextBox>("txtSolde", "SOLDE");
    auto* pays = lie<rt::TextBox>("txtPays", "CLIENT.PAYS");
    lireClient();
    LIB_ChampsCtrl(req, form);
    EXPECT_EQ(code->text(), s("C001"));
    // Nothing changed: no difference, the record as it was.
    EXPECT_FALSE(LIB_CtrlChamps(req, form));
    EXPECT_EQ(LIB_Champ(req, s("NOM")).trimmed(), s("Dupont"));

    const QChar nul(u'\0');
    // SOLDE is excluded after the filling, so the "99" typed below must not reach the record.
    ctx().ListeExclusions = {{nul + s("SOLDE"), QString()}};
    ctx().NbExclusions = 1;
    nom->setText(s("Durand"));
    // The label is bound to NOM like the text box; were labels written back, this text could
    // replace "Durand".
    xLIB_EcrireEtiquette(etiquette, s("Jamais écrit"));
    actif->setValue(0);
    enfants->setText(s("3"));
    solde->setText(s("99"));
    pays->setText(s("US"));
    EXPECT_TRUE(LIB_CtrlChamps(req, form));
    EXPECT_EQ(LIB_Champ(req, s("NOM")).trimmed(), s("Durand"));   // labels are not written back
    EXPECT_EQ(LIB_Champ(req, s("ACTIF")), s("0"));
    EXPECT_EQ(LIB_Champ(req, s("ENFANTS")), s("3"));
    EXPECT_EQ(LIB_Champ(req, s("SOLDE")), s("12.50"));             // excluded
    EXPECT_EQ(LIB_Champ(req, s("PAYS")).trimmed(), s("CA"));       // needs its table
    // The record goes to the table as the controls left it.
    ASSERT_EQ(LIB_ModifierSQL(req, s("CLIENT"), true), 0);
    QStringList relu(3);
    ASSERT_EQ(LIB_LireEnrSQL(s("SELECT NOM, ACTIF, ENFANTS FROM CLIENT WHERE CODE = 'C001'"), relu, SQL_PREMIER), 0);
    // The name comes back with the blanks that fill its column, hence the trimming in the other
    // comparisons.
    EXPECT_EQ(relu, (QStringList{s("Durand              "), s("0"), s("3")}));

    // With its table, the prefixed control alone, by its field without prefix.
    EXPECT_TRUE(LIB_CtrlChamps(req, form, s("CLIENT"), false));
    EXPECT_EQ(LIB_Champ(req, s("PAYS")).trimmed(), s("US"));
    EXPECT_FALSE(LIB_CtrlChamps(req, form, s("CLIENT"), false));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Liaison, MaskedBoxesPreparedForAField)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE")), 0);
    struct Cas {
        const char* champ;
        const char* type;    // TYPE written, empty for none
        const char* typedon;
        const char* lgchamp;
        int32_t maxLength;   // -1: not checked (the mask sets it)
    };
    // TYPE describes what may be typed and LGCHAMP is a separate length: SOLDE has NOMBRE(17,2)
    // but 8. CODE and ACTIF get no TYPE and are limited by the box's maximum length instead.
    const Cas cas[] = {
        {"CODE", "", "0", "4", 4},
        {"ENFANTS", "NOMBRE(4)", "1", "2", -1},
        {"SOLDE", "NOMBRE(17,2)", "5", "8", -1},
        {"OUVERTURE", "DATE", "3", "4", -1},
        {"ACTIF", "", "7", "1", 1},
    };
    for (const Cas& c : cas) {
        // A new box for each field, so that no tag entry from the previous case is left in it.
        auto* b = boite(c.champ);
        // Starts at false so that the preparation itself has to set it; with no key passed, the
        // answer is expected to be true.
        bool accepte = false;
        LIB_PreparerCtrl(req, s(c.champ), b, accepte);
        EXPECT_TRUE(accepte) << c.champ;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("TYPE")), s(c.type)) << c.champ;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("TYPEDON")), s(c.typedon)) << c.champ;
        EXPECT_EQ(LIB_LireTag(b->tag(), s("LGCHAMP")), s(c.lgchamp)) << c.champ;
        if (c.maxLength >= 0) {
            EXPECT_EQ(b->maxLength(), c.maxLength) << c.champ;
        }
    }
    // A field described with a named mask gets its name and its mask.
    auto* nom = boite("mskNom");
    bool accepte = false;
    LIB_PreparerCtrl(req, s("NOM"), nom, accepte);
    EXPECT_EQ(LIB_LireTag(nom->tag(), s("MASQUE")), s("TELEPHONE"));
    // Compared with the library's own definition of the mask, so the test does not depend on its
    // text.
    EXPECT_EQ(nom->mask(), LIB_Masque(s("TELEPHONE")).Masque);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Liaison, KeysAcceptedByFieldType)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE")), 0);
    struct Cas {
        const char* champ;
        char16_t touche;
        bool accepte;
    };
    // Letters and the apostrophe pass in CODE, but not the control character 8. ENFANTS takes a
    // sign but no decimal separator. OUVERTURE takes digits and refuses "-", even though it is the
    // date separator, and ACTIF takes O or N.
    const Cas cas[] = {
        {"CODE", 8, false},   {"CODE", u'A', true},      {"CODE", u'\'', true},
        {"ENFANTS", u'5', true}, {"ENFANTS", u'-', true}, {"ENFANTS", u',', false}, {"ENFANTS", u'A', false},
        {"SOLDE", u',', true}, {"SOLDE", u'.', false},
        {"OUVERTURE", u'7', true}, {"OUVERTURE", u'A', false}, {"OUVERTURE", u'-', false},
        {"ACTIF", u'O', true}, {"ACTIF", u'N', true}, {"ACTIF", u'X', false},
    };
    for (const Cas& c : cas) {
        // The number of controls already on the form makes each name different.
        auto* b = form.add<rt::MaskEdBox>(QStringLiteral("mskTouche%1").arg(form.controls().size()));
        // Starts at the opposite of the expected answer, so a call that left it untouched would
        // fail.
        bool accepte = !c.accepte;
        LIB_PreparerCtrl(req, s(c.champ), b, accepte, static_cast<int16_t>(c.touche));
        EXPECT_EQ(accepte, c.accepte) << c.champ << " " << int(c.touche);
    }
}

TEST_F(Liaison, PreparingSomethingElseThanAMaskedBoxEndsTheProgram)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE")), 0);
    auto* texte = form.add<rt::TextBox>(s("txtCode"));
    bool accepte = false;
    // The wrong kind of control is fatal, not a refusal: the message is shown first, then the
    // program ends.
    EXPECT_THROW(LIB_PreparerCtrl(req, s("CODE"), texte, accepte), rt::ProgramEnded);
    ASSERT_EQ(textes().size(), 1);
    // The start and the end of the message are checked; what stands between them is left free.
    EXPECT_TRUE(textes()[0].startsWith(s("LIB_PreparerCtrl, "))) << textes()[0].toStdString();
    EXPECT_TRUE(textes()[0].endsWith(s(" : Type = TEXTBOX <> MASKEDBOX"))) << textes()[0].toStdString();
}

TEST_F(Liaison, PreparingAnUnknownFieldEndsTheProgram)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE")), 0);
    bool accepte = false;
    EXPECT_THROW(LIB_PreparerCtrl(req, s("INCONNU"), boite("mskX"), accepte), rt::ProgramEnded);
    ASSERT_FALSE(textes().isEmpty());
    // Only the first message is looked at, as others may follow it before the end.
    EXPECT_TRUE(textes().first().contains(s("'INCONNU' inexistant"))) << textes().first().toStdString();
}

TEST_F(Liaison, TypedCodesValidatedAgainstATable)
{
    auto* code = boite("mskCode");
    auto* nom = lie<rt::TextBox>("txtNom", "");
    struct Cas {
        const char* saisie;
        const char* condition;
        bool valide;
        const char* description;
    };
    // The two ACTIF conditions show that C001 is active and O'BR is not. In "C001' OR '1'='1" the
    // apostrophes belong to the value, so the whole text is looked up as one code and no client
    // has it.
    const Cas cas[] = {
        {"O'BR", "", true, "O'Brien"},                  // an apostrophe is part of the code
        {"C001", "", true, "Dupont"},
        {"C001", "ACTIF = 0", false, ""},               // the condition joins the query
        {"O'BR", "ACTIF = 0", true, "O'Brien"},
        {"C001' OR '1'='1", "", false, ""},
        {"ZZZZ", "", false, ""},
    };
    for (const Cas& c : cas) {
        // A known text is put back before each case: a refused code must leave the description as
        // it was.
        nom->setText(s("avant"));
        code->setText(s(c.saisie));
        EXPECT_EQ(LIB_ValiderSel(code, s("CLIENT"), s("CODE"), s(c.condition), nom, s("NOM")), c.valide) << c.saisie;
        EXPECT_EQ(nom->text(), c.valide ? s(c.description) : s("avant")) << c.saisie;
        if (c.valide) {
            // The description is also remembered as the control's old value, so filling it does
            // not count as a change by the user.
            EXPECT_EQ(LIB_LireCtrl(nom, true), s(c.description));
        }
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    // An empty box is valid and empties the description.
    code->setText(QString());
    EXPECT_TRUE(LIB_ValiderSel(code, s("CLIENT"), s("CODE"), QString(), nom, s("NOM")));
    EXPECT_EQ(nom->text(), QString());

    // The box shows the code as stored, not remembered as its old value.
    code->setTag(s("[ANCVALEUR=x]"));
    // The trailing blanks do not prevent the match, and the box is rewritten as "C001". ANCVALEUR
    // keeps "x", so the typed code can still be told from the value before it.
    code->setText(s("C001  "));
    EXPECT_TRUE(LIB_ValiderSel(code, s("CLIENT"), s("CODE")));
    EXPECT_EQ(code->text(), s("C001"));
    EXPECT_EQ(LIB_LireTag(code->tag(), s("ANCVALEUR")), s("x"));
}

TEST_F(Liaison, TypedCodesValidatedAgainstACodeList)
{
    auto* pays = boite("mskPays");
    auto* description = lie<rt::TextBox>("txtPays", "");
    // A short condition names the list of the prepared request.
    pays->setText(s("FR"));
    EXPECT_TRUE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("PAYS"), description, s("DESCRIPTION")));
    EXPECT_EQ(description->text(), s("France"));
    pays->setText(s("XX"));
    EXPECT_FALSE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("PAYS"), description, s("DESCRIPTION")));
    pays->setText(s("F"));
    // "F" is not a country but is valid in the SEXE list just below: the same code passes or fails
    // according to the list named.
    EXPECT_FALSE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("PAYS")));
    EXPECT_TRUE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("SEXE")));
    // A longer condition is SQL: a query of the routine's own.
    pays->setText(s("US"));
    // The description can come from another column, here the abbreviation instead of the full
    // name.
    EXPECT_TRUE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("NOMTABLE = 'PAYS'"), description, s("ABREVIATION")));
    EXPECT_EQ(description->text(), s("É-U"));
    pays->setText(s("F"));
    // The condition still limits the query to the countries, so a code from another list is
    // refused here too.
    EXPECT_FALSE(LIB_ValiderSel(pays, s("VORTAB01"), s("VALEUR"), s("NOMTABLE = 'PAYS'")));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Liaison, TypedDatesValidated)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT ORDER BY CODE")), 0);
    auto* date = boite("mskDate");
    bool accepte = false;
    // The box must be prepared first, as this gives it the DATE type and the mask that the
    // assignments below rely on.
    LIB_PreparerCtrl(req, s("OUVERTURE"), date, accepte);
    LIB_AffecterCtrl(date, s("20260115"));
    // A date is looked up like a code: one client has 15 January 2026, and the next day, which
    // none has, is refused.
    EXPECT_TRUE(LIB_ValiderSel(date, s("CLIENT"), s("OUVERTURE")));
    // The value is read back as eight digits, without the separators that the mask shows.
    EXPECT_EQ(LIB_LireCtrl(date), s("20260115"));
    LIB_AffecterCtrl(date, s("20260116"));
    EXPECT_FALSE(LIB_ValiderSel(date, s("CLIENT"), s("OUVERTURE")));
    LIB_AffecterCtrl(date, QString());
    // An empty date is valid, like an empty code.
    EXPECT_TRUE(LIB_ValiderSel(date, s("CLIENT"), s("OUVERTURE")));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Liaison, ValidationRefusals)
{
    auto* code = boite("mskCode");
    code->setText(s("C001"));
    // The table, the code's field and the description's field must be known names. Anything else,
    // such as an expression or a condition added to the table's name, is refused with a message
    // and the program goes on.
    EXPECT_FALSE(LIB_ValiderSel(code, s("CLIENT"), s("CODEX")));
    EXPECT_FALSE(LIB_ValiderSel(code, s("CLIENT"), s("CODE"), QString(), code, s("NOM, (SELECT 1)")));
    EXPECT_FALSE(LIB_ValiderSel(code, s("CLIENT WHERE 1=1 OR CODE"), s("CODE")));
    EXPECT_EQ(textes(), (QStringList{s("LIB_ValiderSel : CLIENT.CODEX inexistant"),
                                     s("LIB_ValiderSel : CLIENT.NOM, (SELECT 1) inexistant"),
                                     s("LIB_ValiderSel : CLIENT WHERE 1=1 OR CODE inexistant")}));
    auto* texte = form.add<rt::TextBox>(s("txtCode"));
    // Clears the three refusals so that the count below covers the fatal message alone.
    boites.clear();
    // Unlike an unknown name, a control that is not a masked box ends the program.
    EXPECT_THROW(LIB_ValiderSel(texte, s("CLIENT"), s("CODE")), rt::ProgramEnded);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].startsWith(s("LIB_ValiderSel, "))) << textes()[0].toStdString();
    EXPECT_TRUE(textes()[0].endsWith(s(" : Type = TEXTBOX <> MASKEDBOX"))) << textes()[0].toStdString();
}
