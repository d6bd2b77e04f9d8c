// Code-table lookups through the prepared requests, and combo boxes loaded from code tables
// and from any table as their Tag describes.
#include "core/combos.h"
#include "core/controles.h"
#include "database/tablescodes.h"
#include "database/valeurs.h"
#include "runtime/controls.h"
#include "support/database/schema.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

// Combos are built from a Tag, loaded by the library, then checked through their list texts and
// the keys that loading writes back into the Tag.
class TablesCodes : public BaseSchema {
protected:
    rt::Form form{QStringLiteral("frmTest")};

    rt::ComboBox* combo(const QString& tag, int16_t style = rt::vbComboDropdownList)
    {
        // The number is the count of controls already on the form, so successive combos are cbo0,
        // cbo1 and so on. Names must differ because the messages quote them. The form keeps the
        // control; the tests hold a plain pointer to it.
        auto* c = form.add<rt::ComboBox>(QStringLiteral("cbo") + QString::number(form.controls().size()));
        c->setStyle(style);
        c->setTag(tag);
        return c;
    }
    static QStringList items(const rt::ComboBox* c)
    {
        QStringList t;
        for (int16_t i = 0; i < c->listCount(); ++i)
            t << c->list(i);
        return t;
    }
    // Reads one key of the Tag. After a load, VALEUR holds the codes in list order and LONGUEUR
    // their length.
    static QString tag(const rt::ComboBox* c, const char* cle) { return LIB_LireTag(c->tag(), QString::fromLatin1(cle)); }
};

TEST_F(TablesCodes, PreparedRequestOfEachCodeTable)
{
    const BaseDonnees& bd = xLIB_BD();
    // Without these two checks, the comparisons below could pass with REQNULL on both sides.
    ASSERT_NE(bd.ReqTableCode, REQNULL);
    ASSERT_NE(bd.ReqTableLogiciel, REQNULL);
    EXPECT_EQ(xLIB_NoRequeteTAB01(s("VORTAB01")), bd.ReqTableCode);
    EXPECT_EQ(xLIB_NoRequeteTAB01(s("vortab01")), bd.ReqTableCode);
    EXPECT_EQ(xLIB_NoRequeteTAB01(s("GESTAB01")), bd.ReqTableLogiciel);
    // A name shaped like a code table's is not enough: AUTTAB01 has no prepared request and
    // answers REQNULL, as an ordinary table does.
    EXPECT_EQ(xLIB_NoRequeteTAB01(s("AUTTAB01")), REQNULL);
    EXPECT_EQ(xLIB_NoRequeteTAB01(s("CLIENT")), REQNULL);
}

TEST_F(TablesCodes, CodesLookedUpInTheirList)
{
    struct Cas {
        const char* table;
        const char* liste;
        const char* code;
        const char* champ;
        const char* valeur;
    };
    // An absent code gives an empty text and no message. A trailing blank in the code is accepted
    // ("US "), and a quote in it is an ordinary character.
    const Cas cas[] = {
        {"VORTAB01", "PAYS", "CA", "DESCRIPTION", "Canada"},
        {"VORTAB01", "PAYS", "US ", "ABREVIATION", "É-U"},
        {"VORTAB01", "PAYS", "D", "DESCRIPTION", ""},        // the next code is FR: not that one
        {"VORTAB01", "PAYS", "ZZ", "DESCRIPTION", ""},       // past the list's end
        {"VORTAB01", "SEXE", "CA", "DESCRIPTION", ""},       // another list
        {"VORTAB01", "PAYS", "CA' OR 'A'='A", "DESCRIPTION", ""},
        {"GESTAB01", "ETAT", "I", "ABREVIATION", "Inactif"},
        {"AUTTAB01", "ETAT", "I", "ABREVIATION", ""},        // no prepared request
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_ChampTAB01(s(c.table), s(c.liste), s(c.code), s(c.champ)), s(c.valeur)) << c.code;
    EXPECT_EQ(LIB_ChampTAB01(s("VORTAB01"), s("PAYS"), s("FR")), s("France"));

    const int16_t req = xLIB_BD().ReqTableCode;
    // Status 0 leaves the request on the row found, so LIB_Champ can read its other fields. The
    // text is trimmed here because the field may come back padded.
    EXPECT_EQ(xLIB_LireTAB01(req, s("PAYS"), s("FR")), 0);
    EXPECT_EQ(LIB_Champ(req, s("ABREVIATION")).trimmed(), s("Fra"));
    // FA sorts just before FR. Status 9 shows that the following row is not taken for the one
    // asked.
    EXPECT_EQ(xLIB_LireTAB01(req, s("PAYS"), s("FA")), 9);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(TablesCodes, CombosFromTheProductCodeTable)
{
    // The prepared request: every code of the list, in code order, with the "all" entry.
    auto* tous = combo(s("[TABLE=VORTAB01,PAYS,VDS,3,T]"));
    xLIB_InitCtrl(tous);
    EXPECT_EQ(items(tous), (QStringList{s("( L545 )"), s("CA - Can"), s("FR - Fra"), s("US - É-U")}));
    // Each code is padded to the Tag's length, 3, and followed by "@", so an entry takes 4
    // characters. The blank code at the front belongs to the "all" entry and keeps VALEUR aligned
    // with the list.
    EXPECT_EQ(tag(tous, "VALEUR"), s("   @CA @FR @US @"));
    EXPECT_EQ(tag(tous, "LONGUEUR"), s("3"));
    // Index 2 is the third entry, whose code starts at 2 × 4 = 8 in VALEUR: "FR ", returned with
    // its padding.
    tous->setListIndex(2);
    EXPECT_EQ(LIB_LireCtrl(tous), s("FR "));

    // A WHERE key: a query of its own with the condition added.
    auto* filtre = combo(s("[TABLE=VORTAB01,PAYS,DC,2][WHERE=VALEUR <> 'FR']"));
    xLIB_InitCtrl(filtre);
    // DC shows the description alone, while the codes still go to VALEUR, here at length 2 and so
    // without padding.
    EXPECT_EQ(items(filtre), (QStringList{s("Canada"), s("États-Unis")}));
    EXPECT_EQ(tag(filtre, "VALEUR"), s("CA@US@"));

    // A drop-down combo shows the code at its length.
    auto* saisie = combo(s("[TABLE=VORTAB01,PAYS,VDC,3]"), rt::vbComboDropdown);
    xLIB_InitCtrl(saisie);
    // CA is padded to 3 before the " - ", hence two blanks. The drop-down list above shows the
    // same code unpadded.
    EXPECT_EQ(items(saisie).value(0), s("CA  - Canada"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(TablesCodes, CombosFromTheSoftwaresCodeTableAndFromAnyTable)
{
    // Z puts a blank first entry whose code is 0, unlike T above, whose first code is blank.
    auto* etat = combo(s("[TABLE=GESTAB01,ETAT,VDC,1,Z]"));
    xLIB_InitCtrl(etat);
    EXPECT_EQ(items(etat), (QStringList{s(" "), s("A - Client actif"), s("I - Client inactif")}));
    EXPECT_EQ(tag(etat, "VALEUR"), s("0@A@I@"));

    // For an ordinary table the Tag names the code field and the text field, then the display, the
    // length and the option. B adds an entry of four blanks, the code length, with a blank code.
    auto* clients = combo(s("[TABLE=CLIENT,CODE,NOM,VD,4,B]"));
    xLIB_InitCtrl(clients);
    EXPECT_EQ(items(clients), (QStringList{s("    "), s("C001 - Dupont"), s("O'BR - O'Brien")}));
    EXPECT_EQ(tag(clients, "VALEUR"), s("    @C001@O'BR@"));
    // Selecting by code finds O'BR at index 2, after the blank entry and C001; its quote needs no
    // special care from the caller.
    LIB_AffecterCtrl(clients, s("O'BR"));
    EXPECT_EQ(clients->listIndex(), 2);

    auto* noms = combo(s("[TABLE=CLIENT,CODE,NOM,D,4][WHERE=ACTIF = 1]"));
    xLIB_InitCtrl(noms);
    EXPECT_EQ(items(noms), QStringList{s("Dupont")});
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(TablesCodes, TagsThatLoadNothing)
{
    struct Cas {
        const char* tag;
        int16_t style;
        const char* message;
    };
    // A Tag without its length is ignored silently. A display that does not suit the combo's
    // style, or a table or field absent from the catalogue, gives one message. The field part is
    // looked up as one whole name, so "NOM FROM GRAND --" is an unknown field and never becomes
    // part of a query.
    const Cas cas[] = {
        {"[TABLE=VORTAB01,PAYS,DC]", rt::vbComboDropdownList, ""},          // 3 items
        {"[TABLE=CLIENT,CODE,NOM,VD]", rt::vbComboDropdownList, ""},        // 4 items
        {"[TABLE=VORTAB01,PAYS,DC,2]", rt::vbComboDropdown, ".Style = 0 , invalide"},
        {"[TABLE=VORTAB01,PAYS,XX,2]", rt::vbComboDropdown, ".Style = 0 , invalide"},
        {"[TABLE=CLIENT,CODE,NOM,D,4]", rt::vbComboDropdown, ".Style = 0 , invalide"},
        {"[TABLE=VORTAB01,PAYS,VDS,2]", rt::vbComboSimple, ".Style = 1 , invalide"},
        {"[TABLE=CLIENT,CODEX,NOM,VD,4]", rt::vbComboDropdownList, "LIB_ChargerComboTag : CLIENT.CODEX inexistant"},
        {"[TABLE=CLIENT,CODE,NOM FROM GRAND --,VD,4]", rt::vbComboDropdownList,
         "LIB_ChargerComboTag : CLIENT.NOM FROM GRAND -- inexistant"},
        {"[TABLE=ABSENT,CODE,NOM,VD,4]", rt::vbComboDropdownList, "LIB_ChargerComboTag : ABSENT inexistant"},
    };
    for (const Cas& c : cas) {
        boites.clear();
        auto* cbo = combo(s(c.tag), c.style);
        // An entry placed beforehand shows that a refused load neither clears the list nor adds to
        // it.
        cbo->addItem(s("ancien"));
        LIB_ChargerComboTag(cbo);
        EXPECT_EQ(items(cbo), QStringList{s("ancien")}) << c.tag;
        EXPECT_EQ(tag(cbo, "VALEUR"), QString()) << c.tag;
        // A message starting with "." is only the end of the text: the control's name goes in
        // front, and it is known only once the combo exists.
        const QString attendu = s(c.message).startsWith(u'.') ? cbo->name() + s(c.message) : s(c.message);
        EXPECT_EQ(textes(), attendu.isEmpty() ? QStringList() : QStringList{attendu}) << c.tag;
    }
}

TEST_F(TablesCodes, AtMostAHundredEntries)
{
    struct Cas {
        const char* tag;
        int entrees;   // the option's entry included
        const char* dernier;
        bool message;
    };
    // The option's entry counts in the hundred. With T, 99 rows fill the list exactly; with 100
    // rows the last one is left out and the message appears. VERIFMAX=faux lifts the limit, and
    // 101 entries load without a message.
    const Cas cas[] = {
        {"[TABLE=GRAND,CLE,NOM,VD,3][WHERE=CLE <= 100]", 100, "100 - Rang 100", false},
        {"[TABLE=GRAND,CLE,NOM,VD,3,T][WHERE=CLE <= 99]", 100, "99 - Rang 99", false},
        {"[TABLE=GRAND,CLE,NOM,VD,3,T][WHERE=CLE <= 100]", 100, "99 - Rang 99", true},
        {"[TABLE=GRAND,CLE,NOM,VD,3]", 100, "100 - Rang 100", true},
        {"[TABLE=GRAND,CLE,NOM,VD,3][VERIFMAX=faux]", 101, "101 - Rang 101", false},
    };
    for (const Cas& c : cas) {
        boites.clear();
        auto* cbo = combo(s(c.tag));
        // The program goes on after the message, with the first hundred entries.
        xLIB_InitCtrl(cbo);
        EXPECT_EQ(cbo->listCount(), c.entrees) << c.tag;
        EXPECT_EQ(cbo->list(cbo->listCount() - 1), s(c.dernier)) << c.tag;
        // Three characters of code and one "@" per entry: 400 for 100 entries, 404 for 101. This
        // shows that VALEUR is cut at the same row as the list.
        EXPECT_EQ(tag(cbo, "VALEUR").size(), c.entrees * 4) << c.tag;
        EXPECT_EQ(textes(), c.message ? QStringList{s("LIB_ChargeComboBox : NbEnr > 100 / ") + cbo->name()} : QStringList())
            << c.tag;
    }
}

// Unlike the hundred-entry limit, after which loading ends normally, a failed opening shows its
// message and then ends the program, seen here as rt::ProgramEnded.
TEST_F(TablesCodes, AQueryThatCannotOpenEndsTheProgram)
{
    auto* cbo = combo(s("[TABLE=VORTAB01,PAYS,DC,2][WHERE=INCONNU = 1]"));
    EXPECT_THROW(xLIB_InitCtrl(cbo), rt::ProgramEnded);
    // Must stop the test when there is no message, since last() may not be called on an empty
    // list.
    ASSERT_FALSE(textes().isEmpty());
    // Only the start is compared; the error's own text follows it.
    EXPECT_TRUE(textes().last().startsWith(s("LIB_ChargerComboBox(") + cbo->name() + s(") : Erreur / Error = ")))
        << textes().last().toStdString();
}
