// The record-edit dialogs on both engines: the record read, shown in the bound controls,
// written by OK and left alone otherwise; the abbreviation filled from the description; the
// room characteristic of the room itself or of a section; the function right; a busy record.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "grids/frmCaracteristiqueModifier.h"
#include "grids/frmDescriptionModifier2Champ.h"
#include "grids/frmModification.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/database/moteurinjecte.h"
#include "support/database/serveur.h"

#include <functional>

using namespace vora;

namespace {

// Plays the user in three record-edit dialogs against a small two-table database, each test once
// per engine. A test arms a PendantAffichage whose callback runs while ShowForm has the dialog
// open: it checks the controls, types a value and clicks. ShowForm's answer then tells whether the
// edit was accepted, and the rows are read again by SQL, not taken from the dialog. SetUp creates
// the tables for each test, while the cases looping inside one test work on the same rows.
QString s(const char* t) { return QString::fromUtf8(t); }

TableTest tablePays()
{
    // Two records, so that an edit of CA can also be checked for leaving FR alone. The 15
    // characters of ABREVIATION are the length at which the filled abbreviation is cut.
    return {s("PAYSTB01"), s("CODE CHARACTER(3), DESCRIPTION CHARACTER(50), ABREVIATION CHARACTER(15)"), {s("CODE")},
            {s("('CA', 'Canada', 'Can')"), s("('FR', 'France', 'Fr')")}};
}

TableTest caracteristiques()
{
    // Both rows share building, room and characteristic and differ by SECTION alone; the blank
    // section is the room itself. Their quantities, 4 and 2, differ so that the number shown tells
    // which row the dialog read.
    return {s("VORCLO02"),
            s("BATISSE CHARACTER(3), LOCAL CHARACTER(5), SECTION CHARACTER(3), CARACLOCAL CHARACTER(6), "
              "NOMBRE INTEGER(2)"),
            {s("BATISSE"), s("LOCAL"), s("SECTION"), s("CARACLOCAL")},
            {s("('B1', '101', '   ', 'CHAISE', 4)"), s("('B1', '101', 'A', 'CHAISE', 2)")}};
}

// The index in ctx().TableAccesFonctions whose level the rights test sets, and the function number
// it hands to both LoadForm calls; the two must agree for the level to count.
constexpr int16_t kFonction = 120;

} // namespace

class RecordEdit : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ctx().CodeProjet = s("VORTST");
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {tablePays(), caracteristiques()})), 0)
            << textes().join(u'\n').toStdString();
    }

    void TearDown() override
    {
        // A test stopped by a failed ASSERT never reaches its own UnloadForm, so whatever dialog
        // is still there is unloaded here, before the base fixture is torn down.
        if (frmModification* f = frmModification::instanceExistante())
            f->UnloadForm();
        if (frmDescriptionModifier2Champ* f = frmDescriptionModifier2Champ::instanceExistante())
            f->UnloadForm();
        if (frmCaracteristiqueModifier* f = frmCaracteristiqueModifier::instanceExistante())
            f->UnloadForm();
        DeuxMoteurs::TearDown();
    }

    // The fields of the rows a query reads, trimmed and joined by "|".
    static QStringList lignes(const QString& texte)
    {
        QStringList t;
        int16_t req = REQNULL;
        // A failed open gives a marker row instead of an empty list, so it can't pass for a query
        // that found nothing.
        if (LIB_OuvrirSQL(req, texte, true, SQL_LECTURE) != 0)
            return {s("<open failed>")};
        // The first read asks for the first row and the later ones for the next. Any non-zero
        // answer ends the loop, whether it means the end of the rows or an error.
        for (int16_t op = SQL_PREMIER; LIB_LireSQL(req, op) == 0; op = SQL_SUIVANT) {
            QStringList champs;
            // CHARACTER fields can come padded to their width, hence the trim: the section '   '
            // with quantity 4 reads as "|4".
            for (int16_t i = 0; i < xLIB_Req(req).NbChamp; ++i)
                champs << LIB_Champ(req, i).trimmed();
            t << champs.join(u'|');
        }
        LIB_FermerSQL(req);
        return t;
    }
    static QStringList pays(const char* code)
    {
        return lignes(s("SELECT DESCRIPTION, ABREVIATION FROM PAYSTB01 WHERE CODE = '%1' ORDER BY PAYSTB01_P").arg(s(code)));
    }
    static QStringList chaises()
    {
        return lignes(s("SELECT SECTION, NOMBRE FROM VORCLO02 WHERE CARACLOCAL = 'CHAISE' ORDER BY VORCLO02_P"));
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RecordEdit, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(RecordEdit, TheDescriptionIsReadShownAndWrittenByOkOnly)
{
    // `fin` is how the user leaves the dialog, `resultat` what ShowForm must then answer, and
    // `attendu` the record afterwards as "description|abbreviation".
    struct Cas {
        const char* nom;
        std::function<void(frmModification&)> fin;
        bool resultat;
        const char* attendu;
    };
    const Cas cas[] = {
        {"OK", [](frmModification& f) { test::cliquer(f.cmdOk); }, true, "Kanata|Can"},
        {"Annuler", [](frmModification& f) { test::cliquer(f.cmdAnnuler); }, false, "Canada|Can"},
        {"close box", [](frmModification& f) { f.window()->close(); }, false, "Canada|Can"},
    };
    for (const Cas& c : cas) {
        frmModification& f = frmModification::instance();
        f.LoadForm();
        // The expectations in the callback prove nothing if the dialog never shows; this flag,
        // checked after ShowForm, rules that out.
        bool vu = false;
        // Must be in place before ShowForm is called and live until it returns, since the callback
        // runs during that call.
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                vu = true;
                EXPECT_EQ(f.txtDescription->text(), s("Canada")) << c.nom;
                EXPECT_EQ(f.lblSelDescription->caption(), s("CA")) << c.nom;
                EXPECT_TRUE(f.caption().startsWith(EntLib(40) + s(" - "))) << f.caption().toStdString();
                EXPECT_EQ(f.lblDescription->caption(), s("CODE")) << c.nom;
                EXPECT_TRUE(f.caption().endsWith(s(" - CODE"))) << c.nom;
                // The key's value starts at least 225 units to the right of the end of its label,
                // so a longer label can't run into it.
                EXPECT_GE(f.lblSelDescription->left(), f.lblDescription->left() + f.lblDescription->width() + 225);
                // The text is changed in every case, Cancel and close box included; "Canada" read
                // back afterwards then shows that the edit was dropped, not that there was none.
                f.txtDescription->setText(s("Kanata"));
                c.fin(f);
            },
            s("frmModification"));
        EXPECT_EQ(f.ShowForm(s("SELECT * FROM PAYSTB01 WHERE CODE = 'CA' ORDER BY PAYSTB01_P"), s("PAYSTB01"), s("Pays")),
                  c.resultat)
            << c.nom;
        EXPECT_TRUE(vu) << c.nom;
        f.UnloadForm();
        EXPECT_EQ(pays("CA"), QStringList{s(c.attendu)}) << c.nom;
        EXPECT_EQ(pays("FR"), QStringList{s("France|Fr")}) << c.nom << ": the other record is untouched";
        if (c.resultat) {
            // Only the OK case wrote "Kanata". The old text is put back because the next cases
            // expect to be shown "Canada".
            ASSERT_EQ(LIB_ExecSQL(s("UPDATE PAYSTB01 SET DESCRIPTION = 'Canada' WHERE CODE = 'CA'"), true, false, false), 0);
        }
    }
}

TEST_P(RecordEdit, ABlankAbbreviationTakesTheStartOfTheDescription)
{
    struct Cas {
        const char* nom;
        QString description;
        QString abreviation;
        QString descriptionChamp;
        QString attendu;
    };
    // "Confédération suisse" has 20 characters; the first 15 give "Confédération s", each accented
    // letter counting as one. An abbreviation that was typed is kept as it is, and a blank
    // description leaves both fields blank.
    const Cas cas[] = {
        {"blank abbreviation", s("Confédération suisse"), QString(), QString(), s("Confédération suisse|Confédération s")},
        {"abbreviation kept", s("Canada"), s("CAN"), s("Pays"), s("Canada|CAN")},
        {"blank description", QString(), QString(), QString(), s("|")},
    };
    for (const Cas& c : cas) {
        frmDescriptionModifier2Champ& f = frmDescriptionModifier2Champ::instance();
        f.LoadForm();
        QString titre;
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                EXPECT_EQ(f.lblCle->caption(), s("CA")) << c.nom;
                // Kept in a variable because the label is compared after UnloadForm, when the
                // dialog's controls should no longer be read.
                titre = f.lblEntCle->caption();
                // Both fields are set in every case, so no case depends on what the one before
                // wrote to the record.
                f.txtDescriptionComplete->setText(c.description);
                f.txtDescriptionSommaire->setText(c.abreviation);
                test::cliquer(f.cmdOk);
            },
            s("frmDescriptionModifier2Champ"));
        EXPECT_TRUE(f.ShowForm(s("PAYSTB01"), s("CODE = 'CA' ORDER BY PAYSTB01_P"), c.descriptionChamp)) << c.nom;
        f.UnloadForm();
        EXPECT_EQ(pays("CA"), QStringList{c.attendu}) << c.nom;
        // Without a name given, the key field's short description: its bare name here.
        EXPECT_EQ(titre, c.descriptionChamp.isEmpty() ? s("CODE") : c.descriptionChamp)
            << c.nom;
    }
}

TEST_P(RecordEdit, ARoomsCharacteristicOrASectionsIsEdited)
{
    // `local` goes to LoadForm and `section` to ShowForm: the room itself is edited with true and
    // no section, a section with false and its code.
    struct Cas {
        const char* nom;
        bool local;
        std::optional<QString> section;
        QStringList attendu;
    };
    // From "|4" and "A|2", typing 7 must change one row only: the room gives "|7" and "A|2",
    // section A gives "|4" and "A|7".
    const Cas cas[] = {
        {"the room itself", true, std::nullopt, {s("|7"), s("A|2")}},
        {"a section", false, s("A"), {s("|4"), s("A|7")}},
    };
    for (const Cas& c : cas) {
        // Each case writes 7 to one of the rows, so both quantities are reset before the next one
        // reads them.
        ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORCLO02 SET NOMBRE = 4 WHERE SECTION = '   '"), true, false, false), 0);
        ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORCLO02 SET NOMBRE = 2 WHERE SECTION = 'A'"), true, false, false), 0);
        frmCaracteristiqueModifier& f = frmCaracteristiqueModifier::instance();
        ASSERT_TRUE(f.LoadForm(c.local)) << c.nom;
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                EXPECT_EQ(f.lblTypeEquipement->caption().trimmed(), s("CHAISE")) << c.nom;
                EXPECT_EQ(f.txtQuantite->text().trimmed(), c.local ? s("4") : s("2")) << c.nom;
                f.txtQuantite->setText(s("7"));
                test::cliquer(f.cmdOk);
            },
            s("frmCaracteristiqueModifier"));
        EXPECT_TRUE(f.ShowForm(s("B1"), s("101"), s("CHAISE"), c.section)) << c.nom;
        f.UnloadForm();
        EXPECT_EQ(chaises(), c.attendu) << c.nom;
    }
}

TEST_P(RecordEdit, TheFunctionRightDecidesWhatTheDialogsMayDo)
{
    struct Cas {
        const char* nom;
        int16_t niveau;
        bool montre;
    };
    // Level 2 keeps the dialog from showing at all. Level 1 shows it, yet OK writes nothing and
    // ShowForm still answers false.
    const Cas cas[] = {{"no access", 2, false}, {"read only", 1, true}};
    for (const Cas& c : cas) {
        // Set before LoadForm, which is given the function number.
        ctx().TableAccesFonctions[kFonction] = c.niveau;
        bool vu = false;
        // No form name is given, as the same callback serves both dialogs; it tells them apart by
        // comparing addresses with the form being shown.
        test::PendantAffichage pendant(
            [&](rt::Form& form) {
                vu = true;
                if (auto* f = frmModification::instanceExistante(); f == &form) {
                    f->txtDescription->setText(s("Kanata"));
                    test::cliquer(f->cmdOk);
                } else if (auto* g = frmCaracteristiqueModifier::instanceExistante(); g == &form) {
                    g->txtQuantite->setText(s("9"));
                    test::cliquer(g->cmdOk);
                }
            });
        frmModification& f = frmModification::instance();
        f.LoadForm(kFonction);
        EXPECT_FALSE(f.ShowForm(s("SELECT * FROM PAYSTB01 WHERE CODE = 'CA' ORDER BY PAYSTB01_P"), s("PAYSTB01"), s("Pays")))
            << c.nom;
        EXPECT_EQ(vu, c.montre) << c.nom;
        f.UnloadForm();
        EXPECT_EQ(pays("CA"), QStringList{s("Canada|Can")}) << c.nom;

        // Cleared so that the first dialog's display isn't counted for the second.
        vu = false;
        frmCaracteristiqueModifier& g = frmCaracteristiqueModifier::instance();
        EXPECT_EQ(g.LoadForm(true, kFonction), c.montre) << c.nom;
        // Called even when LoadForm has just answered false: ShowForm must then refuse by itself,
        // without showing anything.
        EXPECT_FALSE(g.ShowForm(s("B1"), s("101"), s("CHAISE"))) << c.nom;
        EXPECT_EQ(vu, c.montre) << c.nom;
        g.UnloadForm();
        EXPECT_EQ(chaises(), (QStringList{s("|4"), s("A|2")})) << c.nom;
    }
}

TEST_P(RecordEdit, ABusyRecordIsNotShown)
{
    MoteurInjecte& moteur = MoteurInjecte::installer();
    // The code stays injected while the dialog loads and tries to read its record, until the reset
    // further down.
    moteur.toujours = 84;
    bool vu = false;
    test::PendantAffichage pendant([&](rt::Form&) { vu = true; });
    frmDescriptionModifier2Champ& f = frmDescriptionModifier2Champ::instance();
    f.LoadForm();
    EXPECT_FALSE(f.ShowForm(s("PAYSTB01"), s("CODE = 'CA' ORDER BY PAYSTB01_P")));
    EXPECT_FALSE(vu);
    // Shows that the dialog did reach the engine, so the false answer above comes from the
    // injected code and not from an earlier refusal.
    ASSERT_FALSE(moteur.operations.isEmpty());
    // Lifted before the record is read back, or that query would meet the injected code too.
    moteur.toujours.reset();
    f.UnloadForm();
    EXPECT_EQ(pays("CA"), QStringList{s("Canada|Can")});
}
