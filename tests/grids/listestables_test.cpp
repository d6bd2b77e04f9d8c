// Drop-down lists of list columns filled from a code table or another table, the same on
// both engines: the code family and the language reach the engine as bound values.
#include "database/lecture.h"
#include "grids/modeleBrowserMan.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The codes are stored in lower case while the lists expect B, R and V: list values are
// upper-cased and padded to the column's width, but descriptions keep the table's own text. Bleu
// alone has ACTIF 0, so a condition or an order on ACTIF changes the result.
const TableTest kCouleurs{s("COULEUR1"), s("CODE CHARACTER(4), NOM CHARACTER(20), ACTIF INTEGER(2)"), {s("CODE")},
                          {s("('r', 'Rouge', 1)"), s("('v', 'Vert', 1)"), s("('b', 'Bleu', 0)")}};

// The rows go in as FR, CA, AL, so a list ordered by value cannot come from insertion order.
// Allemagne is abbreviated Zz, which makes an order by ABREVIATION differ from one by VALEUR. The
// doubled quote is SQL escaping: the stored family is L'OR.
const char* const kCodes[] = {
    "INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'FR', 'Fra', 'France')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'CA', 'Can', 'Canada')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'AL', 'Zz', 'Allemagne')",
    "INSERT INTO VORTAB01 VALUES ('ENG', 'PAYS', 'CA', 'Can', 'Canada (en)')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'L''OR', 'AU', 'Or', 'Métal jaune')",
};

// One column setup and the list it must end with. tab01 holds a table, a family and a form; autre
// holds a table, a value column, a description column and a form. Entries end with @, and the nth
// value goes with the nth description.
struct CasListe {
    const char* nom;
    const char* tab01;
    const char* autre;
    const char* where;
    const char* orderBy;
    const char* valeurs;   // ValeurCombo afterwards
    const char* descriptions;
};

// Other tests pick cases 0, 1 and 7 by index, so the order of these entries matters. For the code
// table, VDS shows value and short text, VDC value and long text, DC the long text alone and X the
// short text alone.
const CasListe kCas[] = {
    {"CodeTableValueAndShort", "VORTAB01,PAYS,VDS", "", "", "", "AL@CA@FR@", "AL - Zz@CA - Can@FR - Fra@"},
    {"CodeTableValueAndLong", "VORTAB01,PAYS,VDC", "", "", "", "AL@CA@FR@", "AL - Allemagne@CA - Canada@FR - France@"},
    {"CodeTableLongOnly", " VORTAB01 , PAYS , DC ", "", "", "", "AL@CA@FR@", "Allemagne@Canada@France@"},
    {"CodeTableShortOtherwise", "VORTAB01,PAYS,X", "", "", "", "AL@CA@FR@", "Zz@Can@Fra@"},
    {"CodeTableWithCondition", "VORTAB01,PAYS,DC", "", "VALEUR <> 'CA'", "", "AL@FR@", "Allemagne@France@"},
    {"CodeTableOwnOrder", "VORTAB01,PAYS,DC", "", "", "ABREVIATION", "CA@FR@AL@", "Canada@France@Allemagne@"},
    {"FamilyWithQuoteIsABoundValue", "VORTAB01,L'OR,DC", "", "", "", "AU@", "Métal jaune@"},
    {"OtherTableValueAndDescription", "", "COULEUR1,CODE,NOM,VD", "", "NOM", "B @R @V @", "b - Bleu@r - Rouge@v - Vert@"},
    {"OtherTableDescriptionOnly", "", "COULEUR1,CODE,NOM,D", "ACTIF = 1", "CODE", "R @V @", "Rouge@Vert@"},
    {"OtherTableWithoutDescription", "", "COULEUR1,CODE,,X", "", "ACTIF, CODE", "B @R @V @", "b@r@v@"},
    // The program's texts may end with a comment: the condition and the order still apply.
    {"ConditionEndingWithALineComment", "", "COULEUR1,CODE,NOM,D", "CODE <> 'r' -- sauf rouge", "NOM", "B @V @", "Bleu@Vert@"},
    {"ConditionBetweenBlockComments", "", "COULEUR1,CODE,NOM,D", "/* a */ CODE <> 'r' /* b */", "NOM", "B @V @", "Bleu@Vert@"},
    {"TableEndingWithALineComment", "", "COULEUR1 -- note,CODE,NOM,D", "CODE <> 'r'", "NOM", "B @V @", "Bleu@Vert@"},
    {"CodeTableConditionEndingWithALineComment", "VORTAB01,PAYS,DC", "", "VALEUR <> 'CA' -- sauf", "DESCRIPTION",
     "AL@FR@", "Allemagne@France@"},
    // Shapes that give no query leave the list as it was.
    {"CodeTableOfTwoItems", "VORTAB01,PAYS", "", "", "", "Z @", "zed@"},
    {"CodeTableNotNamedTab01", "COULEUR1,PAYS,DC", "", "", "", "Z @", "zed@"},
    {"OtherTableOfThreeItems", "", "COULEUR1,CODE,NOM", "", "", "Z @", "zed@"},
};

} // namespace

class ListesTables : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        // A fatal failure here keeps the test body from running on a base that did not open.
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {kCouleurs})), 0) << textes().join(u'\n').toStdString();
        for (const char* sql : kCodes)
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
        // Drops whatever the setup recorded, because the tests check whether a box was shown.
        boites.clear();
    }

    // An editable list column of a grid that allows updates, holding "Z" before its fill.
    static std::unique_ptr<clsColonneBrs> colonneListe(const CasListe& cas)
    {
        auto c = std::make_unique<clsColonneBrs>();
        c->NomChamp = s("PAYS");
        c->LongChamp = 2;
        c->AllowUpdate = true;
        c->cboSelection = true;
        // A marker that none of the queries returns, so finding it unchanged proves that no fill
        // took place.
        c->ValeurCombo = s("Z @");
        c->DescCombo = s("zed@");
        c->cboTab01 = s(cas.tab01);
        c->cboTableAutre = s(cas.autre);
        c->cboClauseWhere = s(cas.where);
        c->cboOrderBy = s(cas.orderBy);
        return c;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, ListesTables, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(ListesTables, AddingAListColumnFillsItsListFromItsTable)
{
    for (const CasListe& cas : kCas) {
        // Every column is named PAYS, so a shared grid would refuse the second case as a
        // duplicate.
        ModeleBrowserMan grille;
        grille.AllowUpdate = true;
        auto c = colonneListe(cas);
        // AjouterCol takes the column over and empties c; the raw pointer is kept to read the
        // result.
        clsColonneBrs* colonne = c.get();
        try {
            ASSERT_TRUE(grille.AjouterCol(c)) << cas.nom;
        } catch (const rt::ProgramEnded&) {
            ADD_FAILURE() << cas.nom << ": " << textes().join(u'\n').toStdString();
            return;
        }
        EXPECT_EQ(colonne->ValeurCombo, s(cas.valeurs)) << cas.nom;
        EXPECT_EQ(colonne->DescCombo, s(cas.descriptions)) << cas.nom;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(ListesTables, TheUsersLanguageChoosesTheCodeTableRows)
{
    // CA is the only ENG row of PAYS, so the three French entries shrink to one.
    ctx().LangueUsager = s("ENG");
    CasListe cas = kCas[1];
    auto c = colonneListe(cas);
    c->xInitComboBoxTable();
    EXPECT_EQ(c->ValeurCombo, s("CA@")) << textes().join(u'\n').toStdString();
    EXPECT_EQ(c->DescCombo, s("CA - Canada (en)@"));
}

TEST_P(ListesTables, AColumnWithoutListOrInAReadOnlyGridReadsNothing)
{
    ModeleBrowserMan grille;   // read-only: the column loses its list before the fill
    auto c = colonneListe(kCas[0]);
    clsColonneBrs* colonne = c.get();
    ASSERT_TRUE(grille.AjouterCol(c));
    EXPECT_FALSE(colonne->cboSelection);
    EXPECT_EQ(colonne->ValeurCombo, s("Z @"));
}

TEST_P(ListesTables, AListQueryThatDoesNotOpenEndsTheProgram)
{
    CasListe cas = kCas[7];
    // No table of this name is created here, and the marker must survive the failed opening.
    cas.autre = "ABSENTE1,CODE,NOM,VD";
    auto c = colonneListe(cas);
    EXPECT_THROW(c->xInitComboBoxTable(), rt::ProgramEnded);
    EXPECT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(c->ValeurCombo, s("Z @"));
    boites.clear();
}
