// The print set-up settings: the SAVEINI options in VORAUSR.INI with their markers, the
// per-grid page set-up text of both twins, written and read as a table, and the saved column
// choices.
#include "gridprint/parametresimpression.h"

#include "support/core/environnement.h"

#include "core/combos.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/profils.h"
#include "runtime/checks.h"
#include "runtime/controls.h"

using namespace vora;

namespace {

// Exercises the print settings through a dialog built in memory and profile files written for each
// case. The option tests store a text, load the dialog and compare what its controls show, or go
// the other way and read back the stored key. The page set-up tests build or parse a text of items
// ended by tildes, a star separator and the column choices, first with the functions alone, then
// through dialog and profile. The example below serves both ways, as the expected output of the
// writer and as input to the reader, so the two have to agree on it.
const QString kExemple = QStringLiteral(
    "cboFormatPapier=1~cboOrientationPapier=1~txtMargeGauche=.35~txtMargeDroite=0~txtColonneFixe=1~"
    "txtDescriptionImpression=~txtNomFichier=~cboSortie=1~cboTypeColonneFixe=0~*~~*NOM=True~DATE=False");

// A dialog with the option controls of both twins (check boxes, number boxes, the first
// bound line's check box) and the controls of the page set-up text.
class Dialogue : public rt::Form {
public:
    // Each tagged control stands for one form of the SAVEINI value: a default with !PASVIDE!, a
    // plain default, and !NODEF!. The names matter as much as the tags, because they become the
    // keys in the profile and the item names in the page set-up text.
    Dialogue() : rt::Form(QStringLiteral("frmParamImpBrsMan"))
    {
        case_(QStringLiteral("chkImpEnteteSup"), QStringLiteral("-1,!PASVIDE!"));
        case_(QStringLiteral("chkOmbragerEntete"), QStringLiteral("0,!PASVIDE!"));
        case_(QStringLiteral("chkImpGrille"), QStringLiteral("0,!PASVIDE!"));
        intervalle = add<rt::TextBox>(QStringLiteral("txtIntervalleOmbrage"));
        // The default is one character long before its ",!" marker. The cut cases of
        // SavedValuesAndTheirMarkers depend on that length, so a longer default here would change
        // their expected values.
        intervalle->setTag(QStringLiteral("[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]"));
        lignesSup = add<rt::TextBox>(QStringLiteral("txtLignesSup"));
        lignesSup->setTag(QStringLiteral("[ANCVALEUR=][SAVEINI=0,!PASVIDE!][TYPE=NOMBRE(1),+]"));
        libre = add<rt::TextBox>(QStringLiteral("txtLibre"));
        // No !PASVIDE! here, so an empty saved text replaces the default instead of falling back
        // to it.
        libre->setTag(QStringLiteral("[SAVEINI=abc]"));
        conception = add<rt::TextBox>(QStringLiteral("txtConception"));
        // With !NODEF! as default, a first load leaves the design text "conçu" in place. The
        // accent also checks that the text survives the trip through the profile file.
        conception->setTag(QStringLiteral("[SAVEINI=!NODEF!]"));
        conception->setText(QStringLiteral("conçu"));
        // Created with index 0, as an element of a control array, so its key carries the index:
        // chkRecherche-0.
        recherche = add<rt::CheckBox>(QStringLiteral("chkRecherche"), 0);
        recherche->setTag(QStringLiteral("[SAVEINI=0,!PASVIDE!]"));
        // Has a text but no tag, so that the write test can check that no key is stored for it.
        add<rt::TextBox>(QStringLiteral("txtSansTag"))->setText(QStringLiteral("x"));

        colonneFixe = add<rt::TextBox>(QStringLiteral("txtColonneFixe"));
        titre = add<rt::TextBox>(QStringLiteral("txtDescriptionImpression"));
        nomFichier = add<rt::TextBox>(QStringLiteral("txtNomFichier"));
        sortie = combo(QStringLiteral("cboSortie"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        type = combo(QStringLiteral("cboTypeColonneFixe"), {QStringLiteral("0"), QStringLiteral("1")});
        liste = add<rt::ListBox>(QStringLiteral("lstColonneImp"));
        liste->setMultiSelect(2);
    }

    // The cast is unchecked, so the name must be that of a check box of this dialog.
    rt::CheckBox* cases(const QString& nom) const { return static_cast<rt::CheckBox*>(control(nom)); }

    rt::TextBox* intervalle;
    rt::TextBox* lignesSup;
    rt::TextBox* libre;
    rt::TextBox* conception;
    rt::CheckBox* recherche;
    rt::TextBox* colonneFixe;
    rt::TextBox* titre;
    rt::TextBox* nomFichier;
    rt::ComboBox* sortie;
    rt::ComboBox* type;
    rt::ListBox* liste;

private:
    void case_(const QString& nom, const QString& valeur)
    {
        auto* c = add<rt::CheckBox>(nom);
        c->setTag(QStringLiteral("[SAVEINI=") + valeur + u']');
        // Starting ticked makes a default of 0 visible: a box that the load did not touch would
        // still read -1.
        c->setValue(rt::vbChecked); // ticked at design
    }

    // The codes are the values stored in the text, while the list shows "Entrée " followed by the
    // code. A test that sets or reads the combo through the LIB_ functions therefore works with
    // codes such as "3", not with the visible entry.
    rt::ComboBox* combo(const QString& nom, const QStringList& codes)
    {
        auto* c = add<rt::ComboBox>(nom);
        c->setStyle(rt::vbComboDropdownList);
        c->setTag(QStringLiteral("[LONGUEUR=1]"));
        LIB_ComboBox(c, 0);
        for (const QString& code : codes)
            LIB_ComboBox(c, 1, code, QStringLiteral("Entrée ") + code);
        return c;
    }
};

// Stands for the form that holds the grid. Its name is the first half of the page set-up key, as
// in frmClients.grdClients.
class Proprietaire : public rt::Form {
public:
    Proprietaire() : rt::Form(QStringLiteral("frmClients")) {}
};

// Google Test builds a new fixture for each test, so the dialog starts from its design state each
// time. Within one test it is shared, and a second load works on what the first one left.
class Parametres : public EnvironnementLibrairie {
protected:
    Dialogue d;
    Proprietaire p;

    // The "<absent>" default tells a key that was not written from one stored empty. The options
    // are read with their file named, the page set-up text with no file given, just as it is
    // written.
    static QString lireIni(const QString& section, const QString& cle, const std::optional<QString>& fichier)
    {
        QString v;
        LIB_LireProfile(section, cle, QStringLiteral("<absent>"), v, fichier);
        return v;
    }

    // Loads the shared options section into the fixture's dialog. Values stored beforehand with
    // enregistrer are what the controls then show, subject to the markers in their tags.
    void lireOptions()
    {
        QString section = kSectionOptionsImpression;
        xLireValeurParDefautDansIni(d, section, kFichierOptionsImpression);
    }

    void enregistrer(const QString& cle, const QString& valeur)
    {
        LIB_EcrireProfile(kSectionOptionsImpression, cle, valeur, kFichierOptionsImpression);
    }
};

TEST_F(Parametres, FirstUseShowsTheTagDefaults)
{
    // Nothing has been stored yet, so each value checked below comes from a tag or, for
    // txtConception, from the design. A ticked box reads as "-1" and an unticked one as "0".
    lireOptions();
    EXPECT_EQ(LIB_LireCtrl(d.cases(QStringLiteral("chkImpEnteteSup"))), QStringLiteral("-1"));
    EXPECT_EQ(LIB_LireCtrl(d.cases(QStringLiteral("chkOmbragerEntete"))), QStringLiteral("0"));
    EXPECT_EQ(LIB_LireCtrl(d.cases(QStringLiteral("chkImpGrille"))), QStringLiteral("0"));
    EXPECT_EQ(d.intervalle->text(), QStringLiteral("1"));
    EXPECT_EQ(d.lignesSup->text(), QStringLiteral("0"));
    EXPECT_EQ(LIB_LireCtrl(d.recherche), QStringLiteral("0"));
    EXPECT_EQ(d.libre->text(), QStringLiteral("abc"));
    EXPECT_EQ(d.conception->text(), QStringLiteral("conçu"));
    // The value applied is remembered as the control's previous value.
    EXPECT_EQ(LIB_LireTag(d.intervalle->tag(), QStringLiteral("ANCVALEUR")), QStringLiteral("1"));
}

TEST_F(Parametres, SavedValuesAndTheirMarkers)
{
    // The key is also the control name, so one row is enough to store a text and to find the text
    // box that should show it.
    struct Cas {
        const char* cle;
        const char* sauve;
        const char* attendu;
    };
    // Stored texts, and what each control then shows.
    const Cas cas[] = {
        {"txtIntervalleOmbrage", "7", "7"},
        // Saved empty or blank: the default of a !PASVIDE! value.
        {"txtLignesSup", "", "0"},
        {"txtIntervalleOmbrage", "  ", "1"},
        // A saved value holding ",!" is cut where the Tag value holds it.
        {"txtIntervalleOmbrage", "5,!PASVIDE!", "5"},
        {"txtIntervalleOmbrage", "42,!x", "4"},
        // Without !PASVIDE! a saved empty value is applied as it is.
        {"txtLibre", "", ""},
        {"txtLibre", "xyz", "xyz"},
        // A value read holding !NODEF! changes nothing.
        {"txtIntervalleOmbrage", "!NODEF!", "9"},
        {"txtConception", "autre", "autre"},
    };
    // Keys stay in the file from one row to the next. A row rewrites its own key before loading,
    // so earlier rows for the same control do not affect it.
    for (const Cas& c : cas) {
        // No tag or other row yields 9, so finding it after the load proves that the control was
        // left alone, as the !NODEF! row expects.
        d.intervalle->setText(QStringLiteral("9"));
        enregistrer(QString::fromLatin1(c.cle), QString::fromUtf8(c.sauve));
        lireOptions();
        EXPECT_EQ(static_cast<rt::TextBox*>(d.control(QString::fromLatin1(c.cle)))->text(), QString::fromUtf8(c.attendu))
            << c.cle << " = " << c.sauve;
    }
}

// The values set here are the opposite of the tag defaults, or differ from them, so a default
// applied by mistake on the way back would show up.
TEST_F(Parametres, OptionsWrittenAsReadAndReadBackInEitherTwin)
{
    d.cases(QStringLiteral("chkImpEnteteSup"))->setValue(rt::vbUnchecked);
    d.cases(QStringLiteral("chkImpGrille"))->setValue(rt::vbChecked);
    d.intervalle->setText(QStringLiteral("3"));
    d.recherche->setValue(rt::vbChecked);
    // Adds a second element to the control array. Both elements must be stored under keys of their
    // own, chkRecherche-0 and chkRecherche-1.
    auto* deuxieme = d.load(*d.recherche, 1);
    deuxieme->setValue(rt::vbChecked);
    // An empty section makes the writer use the dialog's own name and hand it back through this
    // variable. It must therefore be set again before the write to the shared section, which is
    // the one read below.
    QString section;
    xEcrireValeurParDefautDansIni(d, section, kFichierOptionsImpression);
    EXPECT_EQ(section, d.name());
    section = kSectionOptionsImpression;
    xEcrireValeurParDefautDansIni(d, section, kFichierOptionsImpression);

    // Reads the stored text itself rather than a control, so the format in the file is checked
    // apart from the loading code.
    const auto lu = [&](const char* cle) { return lireIni(kSectionOptionsImpression, QString::fromLatin1(cle), kFichierOptionsImpression); };
    EXPECT_EQ(lu("chkImpEnteteSup"), QStringLiteral("0"));
    EXPECT_EQ(lu("chkImpGrille"), QStringLiteral("-1"));
    EXPECT_EQ(lu("txtIntervalleOmbrage"), QStringLiteral("3"));
    EXPECT_EQ(lu("chkRecherche-0"), QStringLiteral("-1"));
    EXPECT_EQ(lu("chkRecherche-1"), QStringLiteral("-1"));
    EXPECT_EQ(lu("txtConception"), QStringLiteral("conçu"));
    EXPECT_EQ(lu("txtSansTag"), QStringLiteral("<absent>"));
    // Checks the place of the file too: the options go to VORAUSR.INI in the test's windows
    // directory.
    EXPECT_TRUE(QFile::exists(windows.filePath(QStringLiteral("VORAUSR.INI"))));

    // The other twin, another form of the same controls, starts from these values.
    Dialogue autre;
    QString s = kSectionOptionsImpression;
    xLireValeurParDefautDansIni(autre, s, kFichierOptionsImpression);
    EXPECT_EQ(LIB_LireCtrl(autre.cases(QStringLiteral("chkImpEnteteSup"))), QStringLiteral("0"));
    EXPECT_EQ(LIB_LireCtrl(autre.cases(QStringLiteral("chkImpGrille"))), QStringLiteral("-1"));
    EXPECT_EQ(autre.intervalle->text(), QStringLiteral("3"));
    EXPECT_EQ(LIB_LireCtrl(autre.recherche), QStringLiteral("-1"));
}

TEST_F(Parametres, PageSetUpTextOfTheWorkedExample)
{
    ValeursMiseEnPage v;
    // Converting the number gives ".35" without a leading zero, which is the form in the example.
    // The structure's own default is the text "0.35", so it has to be replaced here for the
    // comparison to hold.
    v.MargeGauche = LIB_CStr(QVariant(0.35f));
    EXPECT_EQ(ChaineMiseEnPage(v, true, JumeauImpression::BrowserMan, QStringLiteral("NOM=True~DATE=False")), kExemple);
    v.Titre = QStringLiteral("Clients");
    // The title is set but the switch is off, so its item stays empty. The expected text is the
    // example up to its first star plus the four characters of "*~~*", that is, with nothing after
    // the separator.
    EXPECT_EQ(ChaineMiseEnPage(v, false, JumeauImpression::BrowserMan, QString()), kExemple.left(kExemple.indexOf(u'*') + 4));
    // The query grid writes eight items, without cboTypeColonneFixe, then a single blank before
    // the separator. The switch is on, so the title appears.
    EXPECT_EQ(ChaineMiseEnPage(v, true, JumeauImpression::BrowserSql, QString()),
              QStringLiteral("cboFormatPapier=1~cboOrientationPapier=1~txtMargeGauche=.35~txtMargeDroite=0~"
                             "txtColonneFixe=1~txtDescriptionImpression=Clients~txtNomFichier=~cboSortie=1~ *~~*"));
}

TEST_F(Parametres, PageSetUpTextReadAsATable)
{
    // One row is a text to read, the twin and title switch to read it with, and the nine values
    // and column part expected from it.
    struct Cas {
        const char* nom;
        QString valeur;
        JumeauImpression jumeau;
        bool titre;
        ValeursMiseEnPage attendu;
        QString colonnes;
    };
    using J = JumeauImpression;
    // Fills the structure by position. The arguments are format, orientation, left margin, right
    // margin, fixed column, title, file name, output and fixed-column type, and must stay in the
    // order of its members.
    const auto v = [](QString fp, QString o, QString mg, QString md, QString cf, QString t, QString f, QString s, QString ty) {
        return ValeursMiseEnPage{fp, o, mg, md, cf, t, f, s, ty};
    };
    const ValeursMiseEnPage defauts;
    // All nine names with nothing after the equals sign. The hand-filled grid takes the empty
    // margins and fixed column as they are but keeps defaults for the four combo values; the query
    // grid falls back to the default for those margins and the column as well.
    const QString vides = QStringLiteral("cboFormatPapier=~cboOrientationPapier=~txtMargeGauche=~txtMargeDroite=~"
                                         "txtColonneFixe=~txtDescriptionImpression=~txtNomFichier=~cboSortie=~cboTypeColonneFixe=~*~~*");
    // The limit on items counts positions, not recognised names. With "a" to "i" in front,
    // cboSortie is tenth and is skipped; with "a" to "h" it is ninth, read by the hand-filled grid
    // but beyond the eight of the query grid. Likewise a tilde inside a title ends it:
    // "Liste~annuelle" leaves "Liste", and "annuelle" is an item that sets nothing. Names match
    // whatever their case, accents or surrounding blanks.
    const Cas cas[] = {
        {"nothing saved", QString(), J::BrowserMan, true, defauts, QString()},
        {"no separator: absent", QStringLiteral("cboFormatPapier=5~cboSortie=3"), J::BrowserMan, true, defauts, QString()},
        {"the example", kExemple, J::BrowserMan, true, v("1", "1", ".35", "0", "1", "", "", "1", "0"), QStringLiteral("NOM=True~DATE=False")},
        {"another case, accents, order",
         QStringLiteral("CBOSORTIE = 3~txtmargedroite=0.5~TXTNOMFICHIER=/tmp/a.txt~cboOrientatiönPapier=2~cbóFormatPapier=5~*~~*"),
         J::BrowserMan, true, v("5", "2", "0.35", "0.5", "1", "", "/tmp/a.txt", "3", "0"), QString()},
        {"empty values, hand-filled grid", vides, J::BrowserMan, true, v("1", "1", "", "", "", "", "", "1", "0"), QString()},
        {"empty values, query grid", vides, J::BrowserSql, true, v("1", "1", "0.35", "0", "1", "", "", "1", "0"), QString()},
        {"the title only with the switch", QStringLiteral("txtDescriptionImpression=Liste~*~~*"), J::BrowserMan, false, defauts, QString()},
        {"a title cut at its tilde", QStringLiteral("txtDescriptionImpression=Liste~annuelle~cboSortie=2~*~~*"), J::BrowserMan, true,
         v("1", "1", "0.35", "0", "1", "Liste", "", "2", "0"), QString()},
        {"items after the ninth skipped",
         QStringLiteral("a~b~c~d~e~f~g~h~i~cboSortie=4~*~~*"), J::BrowserMan, true, defauts, QString()},
        {"the ninth item read", QStringLiteral("a~b~c~d~e~f~g~h~cboSortie=4~*~~*"), J::BrowserMan, true,
         v("1", "1", "0.35", "0", "1", "", "", "4", "0"), QString()},
        {"the query grid reads eight", QStringLiteral("a~b~c~d~e~f~g~h~cboSortie=4~ *~~*"), J::BrowserSql, true, defauts, QString()},
        {"no fixed-column type on the query grid", QStringLiteral("cboTypeColonneFixe=1~ *~~*X=True"), J::BrowserSql, true,
         defauts, QStringLiteral("X=True")},
    };
    for (const Cas& c : cas) {
        // The starting text shows whether the reader sets the column part in each case, even when
        // it has to be empty.
        QString colonnes = QStringLiteral("<pas lu>");
        const ValeursMiseEnPage lu = LireChaineMiseEnPage(c.valeur, c.titre, c.jumeau, colonnes);
        EXPECT_EQ(lu.FormatPapier, c.attendu.FormatPapier) << c.nom;
        EXPECT_EQ(lu.OrientationPapier, c.attendu.OrientationPapier) << c.nom;
        EXPECT_EQ(lu.MargeGauche, c.attendu.MargeGauche) << c.nom;
        EXPECT_EQ(lu.MargeDroite, c.attendu.MargeDroite) << c.nom;
        EXPECT_EQ(lu.ColonneFixe, c.attendu.ColonneFixe) << c.nom;
        EXPECT_EQ(lu.Titre, c.attendu.Titre) << c.nom;
        EXPECT_EQ(lu.NomFichier, c.attendu.NomFichier) << c.nom;
        EXPECT_EQ(lu.Sortie, c.attendu.Sortie) << c.nom;
        EXPECT_EQ(lu.TypeColonneFixe, c.attendu.TypeColonneFixe) << c.nom;
        EXPECT_EQ(colonnes, c.colonnes) << c.nom;
    }
}

TEST_F(Parametres, PageSetUpTextReadBackAsWrittenByEitherTwin)
{
    // All nine values differ from the structure's defaults, so an item lost in writing or reading
    // cannot pass unnoticed.
    ValeursMiseEnPage v{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral(".5"), QStringLiteral("1.25"),
                        QStringLiteral("3"), QStringLiteral("Ventes"), QStringLiteral("/tmp/v.txt"), QStringLiteral("4"),
                        QStringLiteral("1")};
    for (const JumeauImpression j : {JumeauImpression::BrowserMan, JumeauImpression::BrowserSql}) {
        const QString texte = ChaineMiseEnPage(v, true, j, QStringLiteral("A=True~B=False"));
        QString colonnes;
        const ValeursMiseEnPage lu = LireChaineMiseEnPage(texte, true, j, colonnes);
        // Two expectations depend on the twin: the blank item before the separator, and the
        // fixed-column type, which the query grid does not store and which therefore comes back as
        // the default "0" instead of "1".
        const bool man = j == JumeauImpression::BrowserMan;
        // The query grid's part 1 ends with an item of one blank, which the reader skips.
        EXPECT_EQ(texte.contains(QStringLiteral("~ *~~*")), !man);
        EXPECT_EQ(lu.FormatPapier, v.FormatPapier);
        EXPECT_EQ(lu.OrientationPapier, v.OrientationPapier);
        EXPECT_EQ(lu.MargeGauche, v.MargeGauche);
        EXPECT_EQ(lu.MargeDroite, v.MargeDroite);
        EXPECT_EQ(lu.ColonneFixe, v.ColonneFixe);
        EXPECT_EQ(lu.Titre, v.Titre);
        EXPECT_EQ(lu.NomFichier, v.NomFichier);
        EXPECT_EQ(lu.Sortie, v.Sortie);
        EXPECT_EQ(lu.TypeColonneFixe, man ? v.TypeColonneFixe : QStringLiteral("0"));
        EXPECT_EQ(colonnes, QStringLiteral("A=True~B=False"));
    }
}

TEST_F(Parametres, ColumnChoicesMatchWholeTitles)
{
    struct Cas {
        const char* colonnes;
        const char* titres;
    };
    // The result lists the chosen titles in capitals without accents, each followed by a tilde.
    // True, VRAI and -1 count as chosen; False, faux and 0 do not. In the second row NOM is
    // refused although PRENOM, which contains it, is chosen.
    const Cas cas[] = {
        {"NOM=True~DATE=False", "NOM~"},
        {"PRENOM=True~NOM=False", "PRENOM~"},
        {"Élève=VRAI~Date=faux~Code=-1~Solde=0", "ELEVE~CODE~"},
        // A single item is never restored; an unreadable choice is not a choice.
        {"NOM=True", ""},
        {"NOM=peut-être~DATE=True~sans egal", "DATE~"},
        {"", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLireChaineColonnesImp(QString::fromUtf8(c.colonnes)), QString::fromUtf8(c.titres)) << c.colonnes;

    // The list becomes "PRENOM~DATE~". The title looked up is put in the same form first, so
    // "Prénom " with its accent and trailing blank is found, while "Nom" and "ATE", mere endings
    // of listed titles, are not. An empty title does not match an empty list.
    const QString titres = xLireChaineColonnesImp(QStringLiteral("PRENOM=True~NOM=False~DATE=True"));
    EXPECT_TRUE(xTitreSelectionne(titres, QStringLiteral("Prénom ")));
    EXPECT_FALSE(xTitreSelectionne(titres, QStringLiteral("Nom")));
    EXPECT_TRUE(xTitreSelectionne(titres, QStringLiteral("date")));
    EXPECT_FALSE(xTitreSelectionne(titres, QStringLiteral("ATE")));
    EXPECT_FALSE(xTitreSelectionne(QString(), QStringLiteral("")));
}

// Guards against a limit on the number of columns or on the length of the text. Of C0 to C299 the
// odd numbers are chosen, which makes 150 titles with one tilde each. The last two columns are
// checked by name, since a cut would lose them first.
TEST_F(Parametres, ColumnChoicesOfWideGridsKeptWhole)
{
    QStringList items;
    for (int i = 0; i < 300; ++i)
        items << QStringLiteral("C%1=%2").arg(i).arg(i % 2 ? QStringLiteral("True") : QStringLiteral("False"));
    const QString titres = xLireChaineColonnesImp(items.join(u'~'));
    EXPECT_EQ(titres.count(u'~'), 150);
    EXPECT_TRUE(xTitreSelectionne(titres, QStringLiteral("C299")));
    EXPECT_FALSE(xTitreSelectionne(titres, QStringLiteral("C298")));
}

TEST_F(Parametres, PageSetUpWrittenFromTheDialogAndReadBackIntoIt)
{
    d.colonneFixe->setText(QStringLiteral("2"));
    d.titre->setText(QStringLiteral("Liste des clients"));
    d.nomFichier->setText(QStringLiteral("/tmp/clients.txt"));
    LIB_AffecterCtrl(d.sortie, QStringLiteral("3"));
    LIB_AffecterCtrl(d.type, QStringLiteral("1"));
    // The blanks and the accent are deliberate: the stored title has to be PRENOM, the form in
    // which titles are compared later.
    d.liste->addItem(QStringLiteral(" Prénom "));
    d.liste->addItem(QStringLiteral("Nom"));
    d.liste->addItem(QStringLiteral("Date"));
    d.liste->setSelected(0, true);
    d.liste->setSelected(2, true);
    MiseEnPageImpression page{QStringLiteral("5"), QStringLiteral("2"), 0.5f, 0.25f};
    // With an empty section the page set-up goes under the owner form's name, unlike the options,
    // which go under the dialog's. The second write names the dialog's section, and that is the
    // one read from here on.
    QString section;
    xEcrireMiseEnPageDansIni(d, p, section, QStringLiteral("grdClients"), page, true, JumeauImpression::BrowserMan);
    EXPECT_EQ(section, p.name());
    section = d.name();
    xEcrireMiseEnPageDansIni(d, p, section, QStringLiteral("grdClients"), page, true, JumeauImpression::BrowserMan);
    // The key joins the owner form and the grid, so one section can hold the set-up of several
    // grids. The columns follow list order, unselected ones included as False, and the margins 0.5
    // and 0.25 are stored without a leading zero.
    EXPECT_EQ(lireIni(d.name(), QStringLiteral("frmClients.grdClients"), std::nullopt),
              QStringLiteral("cboFormatPapier=5~cboOrientationPapier=2~txtMargeGauche=.5~txtMargeDroite=.25~txtColonneFixe=2~"
                             "txtDescriptionImpression=Liste des clients~txtNomFichier=/tmp/clients.txt~cboSortie=3~"
                             "cboTypeColonneFixe=1~*~~*PRENOM=True~NOM=False~DATE=True"));

    // The second dialog has an empty column list, so the choices come back as a text of titles and
    // not as selected lines.
    Dialogue autre;
    MiseEnPageImpression relue;
    QString titres;
    xLireMiseEnPageDansIni(autre, p, section, QStringLiteral("grdClients"), true, JumeauImpression::BrowserMan, relue, titres);
    EXPECT_EQ(relue.FormatPapier, QStringLiteral("5"));
    EXPECT_EQ(relue.OrientationPapier, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(relue.MargeGauche, 0.5f);
    EXPECT_FLOAT_EQ(relue.MargeDroite, 0.25f);
    EXPECT_EQ(autre.colonneFixe->text(), QStringLiteral("2"));
    EXPECT_EQ(autre.titre->text(), QStringLiteral("Liste des clients"));
    EXPECT_EQ(autre.nomFichier->text(), QStringLiteral("/tmp/clients.txt"));
    EXPECT_EQ(LIB_LireCtrl(autre.sortie), QStringLiteral("3"));
    EXPECT_EQ(LIB_LireCtrl(autre.type), QStringLiteral("1"));
    EXPECT_EQ(titres, QStringLiteral("PRENOM~DATE~"));

    // Another grid of the same form has nothing saved: the defaults.
    Dialogue vierge;
    // The page and titles still hold the values of the previous read. The checks below therefore
    // also prove that a grid with nothing saved resets them to the defaults instead of leaving
    // them as they were.
    xLireMiseEnPageDansIni(vierge, p, section, QStringLiteral("grdAutre"), true, JumeauImpression::BrowserMan, relue, titres);
    EXPECT_EQ(relue.FormatPapier, QStringLiteral("1"));
    EXPECT_FLOAT_EQ(relue.MargeGauche, 0.35f);
    EXPECT_FLOAT_EQ(relue.MargeDroite, 0.0f);
    EXPECT_EQ(vierge.colonneFixe->text(), QStringLiteral("1"));
    EXPECT_EQ(LIB_LireCtrl(vierge.sortie), QStringLiteral("1"));
    EXPECT_TRUE(titres.isEmpty());
}

TEST_F(Parametres, TitleOfTheHandFilledGridsDialogRestoredToSixtyFourCharacters)
{
    const QString long_ = QString(70, u'x');
    // Stored directly rather than through the dialog, so the 70 characters are in the file
    // whatever the writing code does with a long title.
    LIB_EcrireProfile(d.name(), QStringLiteral("frmClients.grd"),
                      QStringLiteral("txtDescriptionImpression=") + long_ + QStringLiteral("~*~~*"));
    MiseEnPageImpression page;
    QString titres;
    QString section = d.name();
    xLireMiseEnPageDansIni(d, p, section, QStringLiteral("grd"), true, JumeauImpression::BrowserMan, page, titres);
    EXPECT_EQ(d.titre->text(), QString(64, u'x'));
    // Same stored text and same dialog, read as the query grid: the title comes back with all 70
    // characters, replacing the 64 left by the first read. The limit thus belongs to the
    // hand-filled grid's reading and not to the text box or the file.
    xLireMiseEnPageDansIni(d, p, section, QStringLiteral("grd"), true, JumeauImpression::BrowserSql, page, titres);
    EXPECT_EQ(d.titre->text(), long_);
}

} // namespace
