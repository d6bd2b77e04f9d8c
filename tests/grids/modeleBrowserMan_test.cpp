/*
 * Checks the grid model without a screen: columns go in first, then sort orders that name them,
 * then rows, which are read back by their position in the current sort. A stored row keeps its
 * index, while its position depends on the sort chosen and on deletions. The fixture holds one
 * grid and helpers that build the NUL-separated lists AddRow takes; a derived fixture adds search
 * fields and sample rows to test restrictions and lookups. Misuse ends the program through an
 * exception after a recorded box, whereas ordinary refusals return a plain result.
 */
#include "grids/cles.h"
#include "grids/modeleBrowserMan.h"
#include "support/core/environnement.h"

#include <random>
#include <tuple>

using namespace vora;

namespace {

// Every item gets its own terminating NUL, the last one included, so {"A", "B"} becomes A, NUL, B,
// NUL. An empty item still counts as an entry.
QString nul(std::initializer_list<const char*> items)
{
    QString t;
    for (const char* i : items)
        t += QString::fromUtf8(i) + QChar(u'\0');
    return t;
}

} // namespace

class Modele : public EnvironnementLibrairie {
protected:
    ModeleBrowserMan grille;

    // The grid owns the column once it is added, so the returned pointer is valid only while the
    // column stays in the grid. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    clsColonneBrs* colonne(const QString& nom, int16_t type = kColTexte, int16_t longueur = 10, int16_t nbDec = 0)
    {
        auto c = std::make_unique<clsColonneBrs>();
        c->NomChamp = nom;
        c->TypeChamp = type;
        c->LongChamp = longueur;
        c->NbDec = nbDec;
        clsColonneBrs* brut = c.get();
        EXPECT_TRUE(grille.AjouterCol(c)) << nom.toStdString();
        return brut;
    }

    // CODE text(4), NOM text(10), MONTANT number(8, 2 decimals)
    void troisColonnes()
    {
        colonne(QStringLiteral("CODE"), kColTexte, 4);
        colonne(QStringLiteral("NOM"), kColTexte, 10);
        colonne(QStringLiteral("MONTANT"), kColNombre, 8, 2);
    }

    // Returns the position the new row takes in the current sort, not its storage index: A added
    // after B gives 0 again. The tests set at least one sort order before calling it.
    int32_t ligne(const char* code, const char* nom, const char* montant)
    {
        return grille.AddRow(3, nul({"CODE", "NOM", "MONTANT"}), nul({code, nom, montant}));
    }

    // Reads by position from 0 to NbRow() - 1, so the result shows the current sort's order
    // without the deleted rows.
    QStringList colonneTriee(const char* champ)
    {
        QStringList r;
        for (int32_t p = 0; p < grille.NbRow(); ++p)
            r.append(grille.GetChamp(p, QString::fromLatin1(champ)));
        return r;
    }
};

TEST_F(Modele, AddingAColumnAppliesItsRules)
{
    // The name is trimmed and also serves as the heading when none is given. Having decimals is
    // what brings the NOMBRE mask: Qte, with none, keeps an empty one.
    clsColonneBrs* nombre = colonne(QStringLiteral("  Prix "), kColNombre, 8, 2);
    EXPECT_EQ(nombre->NomChamp, QStringLiteral("Prix"));
    EXPECT_EQ(nombre->Masque, QStringLiteral("NOMBRE"));
    EXPECT_EQ(nombre->Alignement, 1);
    EXPECT_EQ(nombre->NomEntete, QStringLiteral("Prix"));
    EXPECT_EQ(colonne(QStringLiteral("Qte"), kColNombre, 8, 0)->Masque, QString());
    // The width of 3 that was asked for is replaced, since a date column is always made 10 wide
    // here.
    EXPECT_EQ(colonne(QStringLiteral("Le"), kColDate, 3)->LongChamp, 10);

    auto c = std::make_unique<clsColonneBrs>();
    c->NomChamp = QStringLiteral("Coche");
    c->TypeChamp = kColCase;
    // All three selection kinds are set at once to show that a check box column keeps its check
    // box and drops the list and the button.
    c->chkSelection = c->cboSelection = c->BtnSelection = true;
    clsColonneBrs* coche = c.get();
    ASSERT_TRUE(grille.AjouterCol(c));
    EXPECT_EQ(c, nullptr);   // the grid owns it now
    EXPECT_EQ(coche->LongChamp, 4);
    EXPECT_TRUE(coche->chkSelection);
    EXPECT_FALSE(coche->cboSelection);
    EXPECT_FALSE(coche->BtnSelection);
    // Numbers start at 0 in order of addition, after Prix, Qte and Le.
    EXPECT_EQ(coche->NoCol, 3);

    auto liste = std::make_unique<clsColonneBrs>();
    liste->NomChamp = QStringLiteral("Liste");
    liste->cboSelection = liste->AllowUpdate = true;   // the grid itself is read-only
    clsColonneBrs* l = liste.get();
    ASSERT_TRUE(grille.AjouterCol(liste));
    EXPECT_FALSE(l->cboSelection);
    EXPECT_FALSE(l->AllowUpdate);
}

TEST_F(Modele, ColumnsAreRefusedWhenBlankDuplicateOrBeyond300)
{
    auto blanc = std::make_unique<clsColonneBrs>();
    blanc->NomChamp = QStringLiteral("   ");
    EXPECT_FALSE(grille.AjouterCol(blanc));
    // A refused column stays with the caller; only a successful addition empties the pointer.
    EXPECT_NE(blanc, nullptr);
    colonne(QStringLiteral("Nom"));
    auto double_ = std::make_unique<clsColonneBrs>();
    // Differs from Nom by case alone, which is enough to be a duplicate.
    double_->NomChamp = QStringLiteral("NOM");
    EXPECT_FALSE(grille.AjouterCol(double_));
    // Starts at 1 because Nom already counts: 1 + 299 columns reach the limit of 300 exactly.
    for (int i = 1; i < 300; ++i)
        colonne(QStringLiteral("C%1").arg(i));
    EXPECT_EQ(grille.NbColonne(), 300);
    auto trop = std::make_unique<clsColonneBrs>();
    trop->NomChamp = QStringLiteral("TROP");
    EXPECT_FALSE(grille.AjouterCol(trop));
    EXPECT_EQ(grille.NbColonne(), 300);
    // These refusals are reported by the return value alone, without any box.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Modele, ColumnsAreFoundByNameInAnyCaseOrByGridPosition)
{
    colonne(QStringLiteral("Code"));
    colonne(QStringLiteral("Nom"));
    // The first argument names the key, the second the display order. Nom is displayed first and
    // Code, not listed, follows it, so grid positions differ from the order of addition.
    grille.AjouterTri(QStringLiteral("Code"), QStringLiteral("Nom"));
    QString nom;
    // A search by name gives the column's number in order of addition and writes the name as it
    // was declared, not as it was typed.
    EXPECT_EQ(grille.xTrouverNoCol(QStringLiteral("NOM"), nom), 1);
    EXPECT_EQ(nom, QStringLiteral("Nom"));
    EXPECT_EQ(grille.xTrouverNoCol(0, nom), 1);   // the display order puts Nom first
    EXPECT_EQ(grille.xTrouverNoCol(1, nom), 0);
    EXPECT_EQ(nom, QStringLiteral("Code"));
    nom = QStringLiteral("inchangé");
    // A position past the last column gives -1 and leaves the name alone, unlike an unknown name,
    // which ends the program.
    EXPECT_EQ(grille.xTrouverNoCol(2, nom), -1);
    EXPECT_EQ(nom, QStringLiteral("inchangé"));
    EXPECT_EQ(grille.NomCol(1), QStringLiteral("Code"));
    EXPECT_EQ(grille.NomCol(2), QString());
    EXPECT_EQ(grille.DescEnteteCol(5), QString());

    EXPECT_THROW(grille.xTrouverNoCol(QStringLiteral("Absent"), nom), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Champ : 'Absent' inexistant"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / Browsman.xTrouverNoCol()"));
}

TEST_F(Modele, SortOrdersGetTheDisplayOrderAndLaterColumns)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("CODE"), QString());
    // The space after the comma is tolerated. The listed columns come first and the remaining ones
    // follow in order of addition, giving MONTANT, NOM, CODE.
    grille.AjouterTri(QStringLiteral("NOM"), QStringLiteral("MONTANT, NOM"));
    // Added after both sort orders exist, so each of them has to append it to its own display
    // order.
    colonne(QStringLiteral("APRES"));
    const clsTri* t0 = grille.Tri(0);
    const clsTri* t1 = grille.Tri(1);
    EXPECT_EQ(t0->NomCol(0), QStringLiteral("CODE"));
    EXPECT_EQ(t0->NomCol(3), QStringLiteral("APRES"));
    EXPECT_EQ(t1->NomCol(0), QStringLiteral("MONTANT"));
    EXPECT_EQ(t1->NomCol(1), QStringLiteral("NOM"));
    EXPECT_EQ(t1->NomCol(2), QStringLiteral("CODE"));
    EXPECT_EQ(t1->NomCol(3), QStringLiteral("APRES"));
    EXPECT_EQ(t1->NbCols, 4);
    // Without a third argument to AjouterTri, the search fields are the key fields.
    EXPECT_EQ(t1->ListeChampsRech(), QStringLiteral("NOM"));
    EXPECT_EQ(t1->NbNiveau, 1);
    EXPECT_EQ(grille.Tri(2), nullptr);
}

TEST_F(Modele, EditableSortFieldsAndRemovingASortFieldEndTheProgram)
{
    // Must come before the column is added, because a read-only grid would clear the column's
    // AllowUpdate and the sort would then be accepted.
    grille.AllowUpdate = true;
    auto c = std::make_unique<clsColonneBrs>();
    c->NomChamp = QStringLiteral("EDIT");
    c->AllowUpdate = true;
    ASSERT_TRUE(grille.AjouterCol(c));
    colonne(QStringLiteral("CLE"));
    colonne(QStringLiteral("RECH"));
    EXPECT_THROW(grille.AjouterTri(QStringLiteral("EDIT"), QString()), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().back().prompt, QStringLiteral("Une colonne ne peut pas faire partie du tri si elle est éditable"));
    // Resets the ended state so that the next call can be checked for an end of its own.
    xLIB_ReinitialiserFin();
    // The key is acceptable here; the third argument, the search fields, is what causes the
    // refusal.
    EXPECT_THROW(grille.AjouterTri(QStringLiteral("CLE"), QString(), QStringLiteral("EDIT")), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().back().prompt,
              QStringLiteral("Une colonne ne peut pas faire partie de la recherche si elle est éditable"));
    EXPECT_EQ(grille.NbTri(), 0);

    xLIB_ReinitialiserFin();
    grille.AjouterTri(QStringLiteral("CLE"), QString(), QStringLiteral("RECH"));
    // The lower-case name still finds CLE, which is protected because it belongs to a sort key.
    EXPECT_THROW(grille.SupprimerCol(QStringLiteral("cle")), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().back().prompt,
              QStringLiteral("Impossible de supprimer une colonne qui fait partie de la cle de recherche!"));
    EXPECT_TRUE(grille.SupprimerCol(QStringLiteral("RECH")));   // a search field only
    EXPECT_TRUE(grille.SupprimerCol(QStringLiteral("EDIT")));
    EXPECT_EQ(grille.NbColonne(), 1);
    // CLE was number 1 behind EDIT; removing EDIT renumbers it to 0, and the sort's display order
    // shrinks with it.
    EXPECT_EQ(grille.Colonne(QStringLiteral("CLE"))->NoCol, 0);
    EXPECT_EQ(grille.Tri(0)->NbCols, 1);
    EXPECT_EQ(grille.Tri(0)->NomCol(0), QStringLiteral("CLE"));
}

TEST_F(Modele, RowsComeOutInKeyOrderAscendingDescendingAndInverted)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("NOM"), QString());
    // The fourth argument makes the whole sort descending, while TriInverse below turns round a
    // single column inside a key.
    grille.AjouterTri(QStringLiteral("NOM"), QString(), std::nullopt, true);
    grille.AjouterTri(QStringLiteral("CODE,MONTANT"), QString());
    grille.Colonne(QStringLiteral("MONTANT"))->TriInverse = true;
    ligne("B", "été", "10");
    ligne("A", "Zoé", "-5");
    ligne("B", "Ete2", "300");
    ligne("A", "alpha", "7.5");
    // Accents and case do not count in the order: été compares as ETE and so comes before Ete2,
    // and alpha comes first despite its small letter.
    EXPECT_EQ(colonneTriee("NOM"), (QStringList{"alpha", "été", "Ete2", "Zoé"}));
    ASSERT_TRUE(grille.ChoisirTri(1));
    EXPECT_EQ(colonneTriee("NOM"), (QStringList{"Zoé", "Ete2", "été", "alpha"}));
    ASSERT_TRUE(grille.ChoisirTri(2));
    // CODE ascends while MONTANT, inverted, descends within each code: A gives 7.50 then -5.00, B
    // gives 300.00 then 10.00. The amounts compare as numbers, signs included.
    EXPECT_EQ(colonneTriee("MONTANT"), (QStringList{"7.50", "-5.00", "300.00", "10.00"}));
    EXPECT_FALSE(grille.ChoisirTri(25));
    EXPECT_FALSE(grille.ChoisirTri(3));
    EXPECT_FALSE(grille.ChoisirTri(-1));
    // The three refused numbers leave the last valid choice in place.
    EXPECT_EQ(grille.NoTri(), 2);
}

TEST_F(Modele, AddRowStoresNormalisedValuesAndStyles)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("CODE"), QString());
    EXPECT_EQ(ligne("B", " x ", "12.345"), 0);
    // A sorts before B, so this row also lands at position 0 and pushes the first one to 1.
    EXPECT_EQ(ligne("A", "y", ""), 0);
    EXPECT_EQ(grille.GetChamp(1, QStringLiteral("NOM")), QStringLiteral(" x "));
    // Values are normalised on entry: 12.345 is rounded to two decimals and the empty amount below
    // becomes 0.00, while text keeps its outer blanks.
    EXPECT_EQ(grille.GetChamp(1, QStringLiteral("MONTANT")), QStringLiteral("12.35"));
    EXPECT_EQ(grille.GetChamp(0, QStringLiteral("MONTANT")), QStringLiteral("0.00"));
    EXPECT_EQ(grille.GetStyle(0, QStringLiteral("NOM")), QStringLiteral("BROWSER"));
    EXPECT_FALSE(grille.StylesParticuliers);

    // The field name is trimmed, and a field the grid does not have is skipped without ending the
    // program. A single style without a NUL covers the row, and any style given this way turns
    // StylesParticuliers on.
    grille.AddRow(2, nul({" CODE ", "ABSENT"}), nul({"C", "z"}), QStringLiteral("ROUGE"));
    EXPECT_TRUE(grille.StylesParticuliers);
    EXPECT_EQ(grille.GetStyle(2, QStringLiteral("CODE")), QStringLiteral("ROUGE"));
    EXPECT_EQ(grille.GetChamp(2, QStringLiteral("NOM")), QString());
    // Only positions 0 to 2 exist. Outside them the style falls back to BROWSER and the value to
    // an empty string.
    EXPECT_EQ(grille.GetStyle(3, QStringLiteral("CODE")), QStringLiteral("BROWSER"));
    EXPECT_EQ(grille.GetChamp(3, QStringLiteral("CODE")), QString());
    EXPECT_EQ(grille.GetChamp(-1, QStringLiteral("CODE")), QString());
}

TEST_F(Modele, AddRowWithMismatchedListsShowsThemAndEndsTheProgram)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("CODE"), QString());
    // Three names but two values: the box shows the lists with each NUL written as ~, and no row
    // is stored.
    EXPECT_THROW(grille.AddRow(3, nul({"CODE", "NOM", "MONTANT"}), nul({"A", "B"})), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / clsBrowsman.AddRow"));
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Paramètres invalides\r\nVariable = CODE~NOM~MONTANT~\r\n"
                                                       "Valeur = A~B~\r\nStyleListe = BROWSER\r\nNbChamp = 3\r\n"));
    xLIB_ReinitialiserFin();
    // The values match this time, but a style list must hold one style for each field, and two for
    // three is refused.
    EXPECT_THROW(grille.AddRow(3, nul({"CODE", "NOM", "MONTANT"}), nul({"A", "B", "C"}), nul({"S", "T"})),
                 rt::ProgramEnded);
    EXPECT_EQ(grille.NbRangee(), 0);
}

TEST_F(Modele, DeleteRowAndViderBrowser)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("CODE"), QString());
    ligne("C", "", "");
    ligne("A", "", "");
    ligne("B", "", "");
    grille.DeleteRow(grille.NbRow());   // outside: nothing
    grille.DeleteRow(-1);
    grille.DeleteRow(0);                // A
    EXPECT_EQ(colonneTriee("CODE"), (QStringList{"B", "C"}));
    // RangeeSupprimee takes the storage index: A was added second, so it is row 1 although it was
    // deleted at position 0. NbRangee still counts it, while NbRow does not.
    EXPECT_TRUE(grille.RangeeSupprimee(1));
    EXPECT_EQ(grille.NbRangee(), 3);
    grille.xReconstruireTri();   // deleted rows stay out
    EXPECT_EQ(colonneTriee("CODE"), (QStringList{"B", "C"}));

    grille.ViderBrowser();
    EXPECT_EQ(grille.NbRow(), 0);
    EXPECT_EQ(grille.NbRangee(), 0);
    EXPECT_FALSE(grille.RangeeSupprimee(1));
    // Storage numbering starts again after emptying, so the new row is row 0 and does not inherit
    // an old deletion mark.
    EXPECT_EQ(ligne("Z", "", ""), 0);
    EXPECT_EQ(grille.Tri(0)->LigneRef(0), 0);
}

TEST_F(Modele, RestrictionsOnNumbersAndTexts)
{
    troisColonnes();
    const QString m = QStringLiteral("MONTANT");
    const QString n = QStringLiteral("NOM");
    // The column's type decides the comparison: as numbers 99.5 is below 100, whereas as text it
    // would come after. Code 4 is strict, while code 1 accepts the bound itself.
    EXPECT_TRUE(grille.xRespecteRestriction(QStringLiteral("99.5"), m, QStringLiteral("100"), 4));
    EXPECT_FALSE(grille.xRespecteRestriction(QStringLiteral("100"), m, QStringLiteral("100"), 4));
    EXPECT_TRUE(grille.xRespecteRestriction(QStringLiteral("100"), m, QStringLiteral("100"), 1));
    // Code 2 asks for a beginning, so ab inside xab is not enough.
    EXPECT_TRUE(grille.xRespecteRestriction(QStringLiteral("abc"), n, QStringLiteral("AB"), 2));
    EXPECT_FALSE(grille.xRespecteRestriction(QStringLiteral("xab"), n, QStringLiteral("AB"), 2));
    // Equality on text ignores case, accents and trailing blanks.
    EXPECT_TRUE(grille.xRespecteRestriction(QStringLiteral("été  "), n, QStringLiteral("ETE"), 0));
    // Code 3 restricts nothing, while an unknown code such as 9 refuses even equal values.
    EXPECT_TRUE(grille.xRespecteRestriction(QStringLiteral("x"), n, QStringLiteral("y"), 3));
    EXPECT_FALSE(grille.xRespecteRestriction(QStringLiteral("x"), n, QStringLiteral("x"), 9));
}

TEST_F(Modele, InitChampStoresAndReKeys)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("MONTANT"), QString());
    ligne("A", "", "1");
    ligne("B", "", "2");
    QString valeur = QStringLiteral("5");
    // Position 0 is row A. Its amount goes from 1 to 5, past the 2 of row B, and since MONTANT is
    // the sort key the row must move. The caller's string receives the normalised value.
    grille.InitChamp(QStringLiteral("MONTANT"), valeur, 0);
    EXPECT_EQ(valeur, QStringLiteral("5.00"));
    EXPECT_EQ(colonneTriee("CODE"), (QStringList{"B", "A"}));
    QString autre = QStringLiteral("9");
    // With two rows, position 2 is outside, so the value is not even normalised.
    grille.InitChamp(QStringLiteral("MONTANT"), autre, 2);   // outside: nothing
    EXPECT_EQ(autre, QStringLiteral("9"));
}

// Random rows added and deleted: every sort order, once current, is sorted and finds every key.
TEST_F(Modele, PropertyEverySortOrderSortedAndEveryKeyFound)
{
    troisColonnes();
    grille.AjouterTri(QStringLiteral("NOM"), QString());
    grille.AjouterTri(QStringLiteral("MONTANT,CODE"), QString(), std::nullopt, true);
    grille.AjouterTri(QStringLiteral("CODE,NOM"), QString());
    // A fixed seed makes a failing run repeatable.
    std::mt19937 gen(7);
    // With seven names for thousands of rows, equal keys are certain, and accents, a ligature and
    // an empty name go through the key building.
    const char* noms[] = {"éa", "Ea", "b", "ZZ", "œuf", "", "Ça"};
    for (int i = 0; i < 3000; ++i) {
        const QString code = QString::number(gen() % 50);
        // The cast comes before the subtraction because the generator's type is unsigned and would
        // wrap below zero. Amounts run from -1000.25 to 999.25.
        const QString montant = QString::number(static_cast<int>(gen() % 2000) - 1000) + QStringLiteral(".25");
        grille.AddRow(3, nul({"CODE", "NOM", "MONTANT"}),
                      code + u'\0' + QString::fromUtf8(noms[gen() % 7]) + u'\0' + montant + u'\0');
        // A row was just added, so NbRow() is at least 1 and the modulo never divides by zero.
        if (gen() % 5 == 0)
            grille.DeleteRow(static_cast<int32_t>(gen() % static_cast<unsigned>(grille.NbRow())));
    }
    const int32_t attendu = grille.NbRow();
    // Ends with 0, the sort in use while the rows were added, so that every ChoisirTri is a real
    // change.
    for (int16_t t : {1, 2, 0}) {
        ASSERT_TRUE(grille.ChoisirTri(t));
        const clsTri* tri = grille.TriCourant();
        ASSERT_EQ(tri->NbEnr(), attendu);
        for (int32_t p = 0; p < tri->NbEnr(); ++p) {
            // The key held by the sort must equal the one computed afresh from the row it refers
            // to.
            ASSERT_EQ(tri->Cle(p), grille.xCleRangee(tri->LigneRef(p)));
            if (p > 0) {
                // The comparison receives nothing but the two keys, and it must hold for the
                // descending sort too, so the direction has to be part of the keys.
                ASSERT_LE(xComparerCles(tri->Cle(p - 1), tri->Cle(p)), 0);
            }
            const int32_t trouve = tri->FindRecord(tri->Cle(p));
            ASSERT_GE(trouve, 0);
            // With equal keys the search may stop on any of them, so the keys are compared and not
            // the positions.
            ASSERT_EQ(tri->Cle(trouve), tri->Cle(p));
        }
    }
}

class RechercheModele : public Modele {
protected:
    void SetUp() override
    {
        Modele::SetUp();
        chargerCatalogueLibrairie();   // text k is "L<k>"
        // Shows up in the search description, where the bound 100 is written as 100,00.
        ctx().SeparateurDecimal = QStringLiteral(",");
        troisColonnes();
        grille.Colonne(QStringLiteral("CODE"))->NomEntete = QStringLiteral("Code");
        grille.Colonne(QStringLiteral("MONTANT"))->NomEntete = QStringLiteral("Montant");
        grille.AjouterTri(QStringLiteral("CODE"), QString(), QStringLiteral("CODE,MONTANT"));
        grille.AjouterTri(QStringLiteral("NOM"), QString());
        // NOM is unique and identifies a row in the results, while three rows share the code B.
        for (const auto& [code, nom, montant] : {std::tuple{"A", "n1", "10"}, {"B", "n2", "99.5"}, {"B", "n3", "100"},
                                                 {"C", "n4", "5"}, {"B", "n5", "150"}})
            ligne(code, nom, montant);
    }

    // Only fills in the criteria, one line per search field in order; nothing is filtered until
    // xAppliquerRecherche is called.
    void chercher(std::initializer_list<std::pair<const char*, int16_t>> lignes)
    {
        int16_t i = 0;
        for (const auto& [valeur, code] : lignes) {
            grille.ValeurRecherche[i] = QString::fromUtf8(valeur);
            grille.RestRecherche[i] = code;
            ++i;
        }
        grille.NbChampRecherche = i;
    }

    // A search hides rows without taking them out of the sort, so every position is visited and
    // its display mark tested.
    QStringList montres() const
    {
        QStringList r;
        const clsTri* tri = grille.TriCourant();
        for (int32_t p = 0; p < tri->NbEnr(); ++p) {
            if (tri->ChampAffiche(p))
                r << grille.GetChamp(p, QStringLiteral("NOM"));
        }
        r.sort();   // rows of equal keys keep the insertion's own order
        return r;
    }
};

TEST_F(RechercheModele, ASearchMarksTheRowsThatPassEveryRestrictionAndDescribesIt)
{
    chercher({{"b", 0}, {"100", 4}});
    // Headings stand for field names, and catalogue text 32 joins the two restrictions. Of the
    // three B rows, only 99.5 is below 100.
    EXPECT_EQ(grille.xAppliquerRecherche(), QStringLiteral("Code = 'b' L32 Montant < '100,00' "));
    EXPECT_TRUE(grille.RechercheActive);
    EXPECT_EQ(grille.NbRangeeRecherche, 1);
    EXPECT_EQ(montres(), QStringList{QStringLiteral("n2")});

    // A row added while the search is active is tested and counted.
    ligne("B", "n6", "1");
    EXPECT_EQ(grille.NbRangeeRecherche, 2);
    EXPECT_EQ(montres(), (QStringList{"n2", "n6"}));

    EXPECT_TRUE(grille.AnnulerRecherche());
    EXPECT_FALSE(grille.RechercheActive);
    // All six rows show again, n6 included. A second cancel has nothing left to undo and returns
    // false.
    EXPECT_EQ(montres().size(), 6);
    EXPECT_FALSE(grille.AnnulerRecherche());
}

TEST_F(RechercheModele, BeginsWithAndNoRestriction)
{
    chercher({{"b", 2}});
    EXPECT_EQ(grille.xAppliquerRecherche(), QStringLiteral("Code L76 'b' "));
    EXPECT_EQ(montres(), (QStringList{"n2", "n3", "n5"}));
    // Code 3 leaves no restriction at all, so the description is empty, the search goes inactive
    // and the rows hidden by the previous one come back.
    chercher({{"", 3}});
    EXPECT_EQ(grille.xAppliquerRecherche(), QString());
    EXPECT_FALSE(grille.RechercheActive);
    EXPECT_EQ(montres().size(), 5);
}

TEST_F(RechercheModele, FindRecordSearchesTheSortOrScansTheRows)
{
    int32_t p = 99;
    // Without a field name the value is a key of the current sort, each part ended by a NUL. C
    // follows one A and three B, hence position 4.
    EXPECT_TRUE(grille.FindRecord(p, std::nullopt, QStringLiteral("C") + u'\0'));
    EXPECT_EQ(p, 4);
    EXPECT_TRUE(grille.FindRecord(p, QStringLiteral(" code "), QStringLiteral("a")));
    EXPECT_EQ(p, 0);
    // Another field: the first row added that holds the value, at its own position even
    // among rows of the same sort key.
    EXPECT_TRUE(grille.FindRecord(p, QStringLiteral("NOM"), QStringLiteral("n5")));
    EXPECT_EQ(grille.GetChamp(p, QStringLiteral("NOM")), QStringLiteral("n5"));
    // The stored text is 100.00, so finding the row by 100 means the value sought is matched in
    // its normalised form.
    EXPECT_TRUE(grille.FindRecord(p, QStringLiteral("MONTANT"), QStringLiteral("100")));
    EXPECT_EQ(grille.GetChamp(p, QStringLiteral("NOM")), QStringLiteral("n3"));

    EXPECT_FALSE(grille.FindRecord(p, QStringLiteral("NOM"), QStringLiteral("absent")));
    EXPECT_EQ(p, -1);
    // A list of fields that is not the current key finds nothing and shows no box; only a blank
    // field name ends the program.
    EXPECT_FALSE(grille.FindRecord(p, QStringLiteral("CODE,NOM"), QStringLiteral("A")));
    EXPECT_EQ(p, -1);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_THROW(grille.FindRecord(p, QStringLiteral("  "), QStringLiteral("A")), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().back().prompt, QStringLiteral("Recherche impossible : colonne de recherche manquante!"));
}

TEST_F(RechercheModele, FindRecordOnAnEmptySortFindsNothing)
{
    grille.ViderBrowser();
    int32_t p = 5;
    EXPECT_FALSE(grille.FindRecord(p, std::nullopt, QStringLiteral("A")));
    EXPECT_EQ(p, -1);
}
