// The hand-filled grid's search dialog on its own: its lines prepared from the columns, the
// restriction lists, code 3 on the first line, the automatic mode and the refusals.
#include "core/controles.h"
#include "core/profils.h"
#include "grids/frmManRecherche.h"
#include "grids/modeleBrowserMan.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"

#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// A case registers its steps with pendant, then calls montrer, which runs the dialog; the steps
// act while the dialog is shown and must end it with OK or Annuler. Afterwards the case reads what
// came back: the result, the key passed by reference, valeurs, codes and the saved string. The
// three columns are added in SetUp, so a case names them by field.
class RechercheMan : public EnvironnementLibrairie {
protected:
    ModeleBrowserMan grille;
    rt::Form proprietaire{s("frmProprio")};
    QStringList valeurs;
    QList<int16_t> codes;
    rt::FormShownHook avant;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        ctx().CodeProjet = s("VORTEST");
        ctx().SeparateurDecimal = s(",");
        colonne("NOM", kColTexte, 80);
        colonne("LE", kColDate, 10);
        // The grid already holds the column when its decimals and mask are set through this
        // pointer. The dialog sees them all the same: 9 long with 2 decimals gives the tag
        // MONTANT(9,2).
        clsColonneBrs* montant = colonne("MONTANT", kColNombre, 9);
        montant->NbDec = 2;
        montant->Masque = s("MONTANT");
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        EnvironnementLibrairie::TearDown();
    }

    clsColonneBrs* colonne(const char* nom, int16_t type, int16_t longueur)
    {
        auto c = std::make_unique<clsColonneBrs>();
        c->NomChamp = s(nom);
        c->TypeChamp = type;
        c->LongChamp = longueur;
        // The address is taken first because AjouterCol receives the unique_ptr itself and may
        // empty it. Callers write through the returned pointer once c is gone, so the grid has to
        // keep the column alive.
        clsColonneBrs* brut = c.get();
        EXPECT_TRUE(grille.AjouterCol(c));
        return brut;
    }

    void pendant(std::function<void(frmManRecherche&)> action)
    {
        avant = rt::setFormShownHook([action](rt::Form&) {
            if (frmManRecherche* f = frmManRecherche::instanceExistante())
                action(*f);
        });
    }

    // Each call adds one more sort and searches on that last one, NbTri() - 1, so a case may call
    // it again with other fields.
    bool montrer(const char* champs, int16_t& touche, bool automatique = false)
    {
        grille.AjouterTri(s("NOM"), QString(), s(champs));
        return frmManRecherche::ShowForm(grille, static_cast<int16_t>(grille.NbTri() - 1), touche, s("grdListe"),
                                         proprietaire, valeurs, codes, automatique);
    }

    // The key is made of the owner form's name, the grid name given to ShowForm and "Recherche".
    // The default is empty, so an empty result means that nothing was saved.
    static QString sauvee()
    {
        QString v;
        LIB_LireProfile(s("VORTEST"), s("frmProprio.grdListe.Recherche"), QString(), v, s("VORAUSR.INI"));
        return v;
    }
};

TEST_F(RechercheMan, TheLinesArePreparedFromTheirColumns)
{
    bool vu = false;
    pendant([&](frmManRecherche& f) {
        vu = true;
        ASSERT_EQ(f.txtRechercheMan.size(), 3);
        // NOM is 80 long, but its box stops at 60 characters.
        EXPECT_EQ(f.txtRechercheMan[0]->maxLength(), 60);
        EXPECT_EQ(LIB_LireTag(f.txtRechercheMan[1]->tag(), s("TYPE")), s("DATE"));
        EXPECT_EQ(LIB_LireTag(f.txtRechercheMan[2]->tag(), s("TYPE")), s("MONTANT(9,2)"));
        // First line: no restriction, =, >=, begins with; default >=.
        EXPECT_EQ(f.cboRecherche[0]->listCount(), 4);
        EXPECT_EQ(f.cboRecherche[0]->itemData(0), 3);
        EXPECT_EQ(f.codeLigne(0), 1);
        // A date on a later line: =, >=, up to; default >=.
        EXPECT_EQ(f.cboRecherche[1]->listCount(), 3);
        EXPECT_EQ(f.codeLigne(1), 1);
        EXPECT_EQ(f.lblRecherche[1]->top() - f.lblRecherche[0]->top(), 375);
        EXPECT_EQ(f.cboRecherche[1]->top(), f.lblRecherche[1]->top());
        test::cliquer(f.CmdAnnuler);
    });
    // A start other than 0 shows that the call itself put the key back to 0.
    int16_t touche = 6;
    EXPECT_FALSE(montrer("NOM,LE,MONTANT", touche));
    EXPECT_TRUE(vu);
    EXPECT_EQ(touche, 0);
    EXPECT_EQ(sauvee(), QString());
}

TEST_F(RechercheMan, ADateFirstLineDefaultsToUpToAndNumbersTakeTheDecimalSeparator)
{
    pendant([](frmManRecherche& f) {
        EXPECT_EQ(f.codeLigne(0), 4);
        test::cliquer(f.CmdAnnuler);
    });
    int16_t touche = 6;
    EXPECT_FALSE(montrer("LE", touche));

    // A refused key keeps its value, unlike a key that opened the dialog, which comes back as 0.
    int16_t lettre = 'a';
    EXPECT_FALSE(montrer("MONTANT", lettre));   // refused by the first field: nothing shown
    EXPECT_EQ(lettre, 'a');
    bool vu = false;
    pendant([&](frmManRecherche& f) {
        vu = true;
        test::cliquer(f.CmdAnnuler);
    });
    // The comma passes for MONTANT because SetUp made it the decimal separator.
    int16_t virgule = ',';
    EXPECT_FALSE(montrer("MONTANT", virgule));
    EXPECT_TRUE(vu);
}

// The key typed on the grid is the first character of the search, whatever the column's
// preparation of its box; line 1 opens only once box 0 changes again.
TEST_F(RechercheMan, TheFirstKeyTypedStaysInTheFirstBox)
{
    colonne("NO", kColNombre, 6);
    struct Cas {
        const char* champs;
        char16_t touche;
        bool confirmer;   // OK, else Annuler
    };
    const Cas cas[] = {
        {"NOM,LE", u'5', true}, {"NO,LE", u'5', true}, {"MONTANT,LE", u'7', false}, {"MONTANT,LE", u',', false},
    };
    for (const Cas& c : cas) {
        const QString attendu(QChar(c.touche));
        SCOPED_TRACE(std::string(c.champs) + " " + attendu.toStdString());
        QString vu;
        // Starts true, so the false expected below can only come from the steps run in the dialog.
        bool ligne1 = true;
        pendant([&](frmManRecherche& f) {
            vu = f.txtRechercheMan[0]->text();
            ligne1 = f.txtRechercheMan[1]->enabled();
            test::cliquer(c.confirmer ? f.CmdOk : f.CmdAnnuler);
        });
        int16_t touche = static_cast<int16_t>(c.touche);
        EXPECT_EQ(montrer(c.champs, touche), c.confirmer);
        EXPECT_EQ(vu.trimmed(), attendu);
        EXPECT_FALSE(ligne1);
        EXPECT_EQ(touche, 0);
        if (c.confirmer) {
            EXPECT_EQ(valeurs.value(0), attendu);
        }
    }
}

TEST_F(RechercheMan, ATildeTypedOrPastedIsDropped)
{
    pendant([](frmManRecherche& f) {
        f.txtRechercheMan[0]->setText(s("A~B"));   // as a paste gives it
        EXPECT_EQ(f.txtRechercheMan[0]->text().trimmed(), s("AB"));
        // The key handler takes the key by reference and sets it to 0 to swallow it.
        int16_t tilde = '~';
        f.txtRechercheMan[0]->onKeyPress(tilde);
        EXPECT_EQ(tilde, 0);
        test::cliquer(f.CmdOk);
    });
    int16_t touche = 6;
    EXPECT_TRUE(montrer("NOM,LE", touche));
    EXPECT_EQ(valeurs.value(0), s("AB"));
    // The saved string is the field list, then a value and a code for each line, all joined by
    // "~": AB with code 1, then an empty value with code 1. A tilde inside a value would shift the
    // parts after it.
    EXPECT_EQ(sauvee(), s("NOM,LE~AB~1~~1"));
}

TEST_F(RechercheMan, NoRestrictionOnTheFirstLineEmptiesAndClosesTheLines)
{
    pendant([](frmManRecherche& f) {
        f.txtRechercheMan[0]->setText(s("DU"));
        EXPECT_TRUE(f.txtRechercheMan[1]->enabled());
        f.cboRecherche[0]->setListIndex(0);   // code 3
        f.cboRecherche[0]->raiseClick();
        EXPECT_FALSE(f.txtRechercheMan[0]->enabled());
        EXPECT_FALSE(f.txtRechercheMan[1]->enabled());
        f.CmdOk->setEnabled(true);
        test::cliquer(f.CmdOk);
    });
    int16_t touche = 6;
    EXPECT_TRUE(montrer("NOM,LE", touche));
    EXPECT_EQ(codes.value(0), 3);
    EXPECT_EQ(valeurs.value(0), QString());
}

TEST_F(RechercheMan, TheAutomaticModeTakesTheGivenValuesAndSavesThem)
{
    // The trailing spaces of "A  " are dropped from both the returned value and the saved string.
    valeurs = {s("A  "), s("B")};
    codes = {0, 1};
    int16_t touche = 0;
    EXPECT_TRUE(montrer("NOM,LE", touche, true));
    // Just the first two entries are compared, one for each field of the sort; the lists may be
    // longer.
    EXPECT_EQ(valeurs.mid(0, 2), (QStringList{"A", "B"}));
    EXPECT_EQ(codes.mid(0, 2), (QList<int16_t>{0, 1}));
    EXPECT_EQ(sauvee(), s("NOM,LE~A~0~B~1"));
}

TEST_F(RechercheMan, TheStarClearsAndElevenFieldsAreRefused)
{
    // No steps are registered: the star answers at once with code 3, and the saved string is "*"
    // alone, without fields or values.
    int16_t etoile = '*';
    EXPECT_TRUE(montrer("NOM", etoile));
    EXPECT_EQ(etoile, '*');
    EXPECT_EQ(codes.value(0), 3);
    EXPECT_EQ(sauvee(), s("*"));

    int16_t touche = 6;
    // Eleven names, one more than the limit of ten. The single message box also shows that the
    // star search above raised none.
    EXPECT_FALSE(montrer("NOM,LE,MONTANT,NOM,LE,MONTANT,NOM,LE,MONTANT,NOM,LE", touche));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"));
}
