// The selection list: its query grid, sort and choice menus, options, search and print.
#include "grids/frmSelectionner.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/structure.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "runtime/scrollbar.h"

namespace vora {

namespace {

// Horizontal gaps and positions, in the same units as the move calls. ShowForm spaces the search
// and print buttons with kEcartBoutons; kEcartRecherche serves only for the provisional place that
// Initialise gives the search button.
constexpr int32_t kEcartBoutons = 60;
constexpr int32_t kEcartRecherche = 75;
constexpr int32_t kGaucheOption = 2400;
constexpr int32_t kEcartOptions = 75;
constexpr int16_t kEntree = 13;

// The items of a field list: commas inside parentheses kept, items trimmed.
QStringList xChamps(const QString& liste)
{
    // A text of n characters holds at most n commas, so n + 1 slots are enough for its items:
    // ",,," has 3 characters and 4 items. The unused slots are cut off below.
    QStringList t(liste.size() + 1);
    const int16_t n = LIB_ExtraireValeur(liste, t, QStringLiteral(","), true, true, true);
    return t.mid(0, n);
}

void xRefuser(const char* routine, const char* texte)
{
    LIB_Message(QStringLiteral("frmSelectionner.") + QString::fromLatin1(routine) + QStringLiteral(" : ")
                    + QString::fromUtf8(texte),
                -2);
}

// Ends each item with a NUL, the last one too: "A" and "B" give 4 characters. An empty item still
// leaves its NUL, so the names and the values keep the same positions.
QString xListeNul(const QStringList& items)
{
    QString r;
    for (const QString& i : items)
        r += i + QChar(u'\0');
    return r;
}

} // namespace

// Default for an owner that derives from the interface without overriding the call: nothing
// happens, and xOption does not use the answer.
bool AppelsSelection::PG_frmSelectionnerOption(int16_t&)
{
    return false;
}

// Defined here and not in the header, because the unique_ptr can only destroy a clsBrowser where
// its full type is known.
frmSelectionner::~frmSelectionner() = default;

frmSelectionner::frmSelectionner() : rt::Form(QStringLiteral("frmSelectionner"))
{
    setCaption(QStringLiteral("frmSelectionner"));
    setMinButton(false);
    setShowInTaskbar(false);
    move(0, 0, 8535, 2715);

    grdSelection = add<rt::DataGrid>(QStringLiteral("grdSelection"));
    grdSelection->setTag(QStringLiteral("[RESIZE=WH]"));
    grdSelection->move(75, 75, 7995, 2160);
    vsbSelection = add<rt::VScrollBar>(QStringLiteral("vsbSelection"));
    vsbSelection->setTag(QStringLiteral("[RESIZE=LH]"));
    vsbSelection->move(8070, 75, 255, 2160);
    // All the bottom buttons share one top and one height, so only the left edge and the width
    // vary. The caption is read as UTF-8 for its accents.
    const auto bouton = [this](const char* nom, const char* caption, const char* tag, int32_t gauche, int32_t largeur,
                               int16_t index = -1) {
        auto* b = add<rt::CommandButton>(QString::fromLatin1(nom), index);
        b->setCaption(QString::fromUtf8(caption));
        b->setTag(QString::fromLatin1(tag));
        b->move(gauche, 2325, largeur, 330);
        return b;
    };
    cmdSelectionner = bouton("cmdSelectionner", "Sélectionner(L35)", "[RESIZE=T]", 75, 1215);
    cmdSelectionner->setDefault(true);
    cmdRecherche = bouton("cmdRecherche", "RE", "[RESIZE=T]", 1365, 480);
    cmdImprimerGrille = bouton("cmdImprimerGrille", "IM", "[RESIZE=T]", 1905, 480);
    // The preparation gives these two their pictures; only the graphical style shows them.
    cmdRecherche->setStyle(rt::vbButtonGraphical);
    cmdImprimerGrille->setStyle(rt::vbButtonGraphical);
    // Both option buttons start hidden at the same place; AjouterOption gives the second one its
    // real position. The handler captures i by value, so each button reports its own index.
    for (int16_t i = 0; i < kNbOptionMax; ++i) {
        rt::CommandButton* b = bouton("cmdOption", i == 0 ? "Option0" : "Option1", "[RESIZE=T]", kGaucheOption, 1215, i);
        b->setVisible(false);
        b->onClick = [this, i] { xOption(i); };
        cmdOption << b;
    }
    cmdFermer = bouton("cmdFermer", "Fermer(L52)", "[RESIZE=LT]", 7275, 1215);
    cmdFermer->setCancel(true);

    MnuAff = add<rt::Menu>(QStringLiteral("MnuAff"));
    MnuAff->setCaption(QStringLiteral("Affichage(L48)"));
    SMnuTri = add<rt::Menu>(QStringLiteral("SMnuTri"), -1, MnuAff);
    SMnuTri->setCaption(QStringLiteral("Tri(L49)"));
    // Only item 0 of each menu array is made here; LoadForm uses it as the model from which the
    // others are loaded.
    mnuTri << add<rt::Menu>(QStringLiteral("mnuTri"), 0, SMnuTri);
    mnuTri[0]->setCaption(QStringLiteral("Tri0"));
    mnuChoix = add<rt::Menu>(QStringLiteral("mnuChoix"), -1, MnuAff);
    mnuChoix->setCaption(QStringLiteral("Choix"));
    mnuListChoix << add<rt::Menu>(QStringLiteral("mnuListChoix"), 0, mnuChoix);
    mnuListChoix[0]->setCaption(QStringLiteral("ListChoix"));
    MnuVide = add<rt::Menu>(QStringLiteral("MnuVide"), -1, MnuAff);
    MnuVide->setCaption(QStringLiteral("-"));
    MnuDefaut = add<rt::Menu>(QStringLiteral("MnuDefaut"), -1, MnuAff);
    MnuDefaut->setCaption(QStringLiteral("Largeur de champ par défaut(L50)"));

    cmdSelectionner->onClick = [this] { xSelectionner(); };
    // Closing hides the form and does not unload it: the modal show in ShowForm returns, and
    // selectionne_ is left as it was, so no selection is reported.
    cmdFermer->onClick = [this] {
        cmdFermer->setFocus();
        hide();
    };
    // The browser exists only between Initialise and UnloadForm, hence the test. forcerEgaleA_ is
    // read at the click, so the value given to the latest ShowForm applies.
    cmdRecherche->onClick = [this] {
        if (brs_)
            brs_->Recherche(std::nullopt, std::nullopt, std::nullopt, forcerEgaleA_, true);
    };
    cmdImprimerGrille->onClick = [this] { xImprimer(); };
    MnuDefaut->onClick = [this] {
        if (brs_)
            brs_->LargeurColDefaut();
    };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdFermer->raiseClick();
    };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onResize = [this] { LIB_FrmResize(*this); };
}

bool frmSelectionner::LoadForm()
{
    // The menu items loaded at run time left with the form's last unload.
    if (!isLoaded()) {
        // Cutting the lists back to item 0 drops pointers to menus that no longer exist. Without
        // it, the loop below would find the lists full and set handlers on them.
        mnuTri.resize(1);
        mnuListChoix.resize(1);
    }
    load();
    LIB_InitForm(*this, QVariant(), {}, 0);
    // The menu arrays get all their items now, hidden until they are used.
    const auto charger = [this](QList<rt::Menu*>& items, int16_t nb, void (frmSelectionner::*clic)(int16_t)) {
        // Starting at the current size makes a second LoadForm on a loaded form add nothing. The
        // first one loads items 1 to 39 for the sorts and 1 to 9 for the choices.
        for (int16_t i = static_cast<int16_t>(items.size()); i < nb; ++i) {
            rt::Menu* m = load(*items[0], i);
            m->setVisible(false);
            items << m;
        }
        // Item 0 gets its handler here too. The index and the method pointer are captured by value
        // because the handlers outlive this lambda.
        for (int16_t i = 0; i < nb; ++i)
            items[i]->onClick = [this, i, clic] { (this->*clic)(i); };
    };
    charger(mnuTri, kNbTriMax, &frmSelectionner::xChoisirTri);
    charger(mnuListChoix, kNbChoixMax, &frmSelectionner::xAppliquerChoix);
    return true;
}

void frmSelectionner::xChargerAuBesoin()
{
    if (!isLoaded())
        LoadForm();
}

QString frmSelectionner::xDescChamp(const QString& nom) const
{
    DescChamp desc;
    return xLIB_InitDescChamp(-1, 0, desc, nom);
}

// Clears what an earlier use left (choices, options, sorts, returned values), then stores the
// targets and sets up the query grid. It must therefore precede InitSubstSQL, ValeurSubstSQL,
// AjouterOption and AjouterTri, whose settings it would erase.
void frmSelectionner::Initialise(rt::Control* txtChamp, const QString& NomChampTxt, rt::Label* lblChamp,
                                 const QString& NomChampLbl, const QString& NomTable01, const QString& CodeTable01,
                                 const QString& champsARetourner, rt::Form* NomFormOption, const QString& EnteteForm,
                                 const QString& TNomSelection)
{
    xChargerAuBesoin();
    champsARetourner_ = champsARetourner;
    selectionne_ = false;
    descChampTxt_.clear();

    mnuChoix->setVisible(false);
    varSubst_.clear();
    nbChoix_ = 0;
    noChoix_ = -1;
    for (qsizetype i = 1; i < mnuListChoix.size(); ++i)
        mnuListChoix[i]->setVisible(false);
    for (rt::CommandButton* b : cmdOption)
        b->setVisible(false);
    nbOption_ = 0;
    cmdRecherche->setLeft(cmdSelectionner->left() + cmdSelectionner->width() + kEcartRecherche);

    txtChamp_ = txtChamp;
    lblChamp_ = lblChamp;
    formOption_ = NomFormOption;
    nomChampTxt_ = NomChampTxt;
    nomChampLbl_ = NomChampLbl;
    nomTable01_ = NomTable01;
    codeTable01_ = CodeTable01;
    // With a code table, only the names left empty get a default; the caller's own names are kept.
    // Without a table, an empty name stays empty.
    if (!nomTable01_.isEmpty()) {
        if (nomChampTxt_.isEmpty())
            nomChampTxt_ = QStringLiteral("VALEUR");
        if (nomChampLbl_.isEmpty())
            nomChampLbl_ = QStringLiteral("DESCRIPTION");
    }
    champsCle_ = nomChampTxt_ + (nomChampLbl_.isEmpty() ? QString() : QStringLiteral(", ") + nomChampLbl_);

    // The layout is kept only in the product's own settings file.
    QString identification = TNomSelection;
    bool sauve = false;
    std::optional<QString> fichier;
    // Both a grid name and a product prefix are needed: prefix ABC gives VORAABC.INI. If either is
    // missing, the name and the file are both passed empty and saving is off.
    if (!identification.isEmpty() && !ctx().PrefixeProduit.isEmpty()) {
        fichier = QStringLiteral("VORA") + ctx().PrefixeProduit + QStringLiteral(".INI");
        sauve = true;
    } else {
        identification.clear();
        fichier = QString();
    }
    // One browser serves repeated calls of Initialise; only UnloadForm releases it.
    if (!brs_)
        brs_ = std::make_unique<clsBrowser>();
    brs_->Initialise(*this, *grdSelection, *vsbSelection, champsCle_, sauve, nullptr, champsARetourner, fichier,
                     identification);
    relierEvenements(*brs_, *grdSelection, *vsbSelection);
    // Assigned after relierEvenements, so these handlers are the ones in force. KeyDown goes first
    // and may set the code to 0 for a key it has dealt with; it leaves 13 alone, so Enter without
    // Shift selects the row.
    grdSelection->onKeyDown = [this](int16_t& code, int16_t shift) {
        brs_->KeyDown(code, shift);
        if (code == kEntree && shift == 0)
            xSelectionner();
    };
    grdSelection->onKeyPress = [this](int16_t& touche) {
        brs_->Recherche(touche, std::nullopt, std::nullopt, forcerEgaleA_, true);
    };
    grdSelection->onDblClick = [this] { xSelectionner(); };

    // For a code table with a text box, the heading describes the field the box is bound to, since
    // the table's own column has the same name whatever the code family. An unbound box leaves the
    // description empty. In the other cases the value field is described.
    if (!nomChampTxt_.isEmpty()) {
        const QString champLie = txtChamp_ != nullptr ? txtChamp_->dataField().trimmed() : QString();
        if (!nomTable01_.isEmpty() && txtChamp_ != nullptr) {
            if (!champLie.isEmpty()) {
                descChampTxt_ = xDescChamp(champLie);
                brs_->EnteteCol(nomChampTxt_, descChampTxt_);
            }
        } else {
            descChampTxt_ = xDescChamp(nomChampTxt_);
        }
    }
    if (EnteteForm.isEmpty())
        setCaption(EntLib(35) + (descChampTxt_.isEmpty() ? QString() : QStringLiteral(" - ") + descChampTxt_));
    else
        setCaption(EnteteForm);

    // The count must return to 0 before the AjouterTri calls below, which fill mnuTri from that
    // position.
    nbTri_ = 0;
    mnuTri[0]->setChecked(true);
    for (qsizetype i = 1; i < mnuTri.size(); ++i) {
        mnuTri[i]->setVisible(false);
        mnuTri[i]->setChecked(false);
    }
    if (!nomTable01_.isEmpty()) {
        // The code family and the language are bound; the table is the program's own.
        const QString condition = QStringLiteral(" WHERE NOMTABLE = @CodeTable01 AND LANGUE = @LangueUsager ORDER BY ");
        // For a table T the two queries end in ORDER BY T_P and ORDER BY DESCRIPTION. They take
        // sort positions 0 and 1, so the caller's own sorts start at 2. The parameter names must
        // match those listed in xSubstitution.
        AjouterTri(QStringLiteral("VALEUR"),
                   QStringLiteral("SELECT VALEUR, DESCRIPTION FROM ") + nomTable01_ + condition + nomTable01_
                       + QStringLiteral("_P"),
                   descChampTxt_);
        AjouterTri(QStringLiteral("DESCRIPTION"),
                   QStringLiteral("SELECT DESCRIPTION, VALEUR FROM ") + nomTable01_ + condition
                       + QStringLiteral("DESCRIPTION"));
    }

    // The key fields go first, so item 0 is the value field, which ShowForm returns, and a cut at
    // 21 drops only from the end. "VALEUR, DESCRIPTION" with "PRIX" added gives three items.
    champsRetour_ = xChamps(champsCle_ + (champsARetourner_.isEmpty() ? QString() : u',' + champsARetourner_));
    if (champsRetour_.size() > kNbChampsRetourMax) {
        xRefuser("Initialise", "21 champs retournés au plus");
        champsRetour_ = champsRetour_.mid(0, kNbChampsRetourMax);
    }
    // Same length as champsRetour_, so one index serves both lists; the values stay empty until a
    // row is selected.
    valeursRetour_ = QStringList(champsRetour_.size());
}

void frmSelectionner::EnteteCol(const QString& NomChamp, const QString& Entete, float Largeur, int16_t Justification)
{
    if (brs_)
        brs_->EnteteCol(NomChamp, Entete, Largeur, Justification, QString());
}

void frmSelectionner::AjouterTri(const QString& ListeChamps, const QString& Requete, const QString& EnteteTri,
                                 bool TrierCroissant)
{
    xChargerAuBesoin();
    // Before Initialise there is no grid to sort.
    if (!brs_)
        return;
    // Refused before either list changes: menu item n must stand for the browser's sort n, because
    // xChoisirTri passes the menu index straight to setNoTri.
    if (nbTri_ >= kNbTriMax) {
        xRefuser("AjouterTri", "40 tris au plus");
        return;
    }
    brs_->AjouterTri(ListeChamps, Requete, TrierCroissant);
    // Three sources in turn: the caller's heading, the description of the first field, then the
    // list itself. For "NOM, VILLE" without a heading, the description of NOM is tried, then "NOM,
    // VILLE" is shown.
    QString caption = EnteteTri;
    if (caption.isEmpty()) {
        const QStringList champs = xChamps(ListeChamps);
        caption = champs.isEmpty() ? QString() : xDescChamp(champs[0]);
        if (caption.isEmpty())
            caption = ListeChamps;
    }
    rt::Menu* item = mnuTri[nbTri_];
    item->setCaption(caption);
    item->setVisible(true);
    ++nbTri_;
}

// Only names the parameter and shows the menu; the values come from ValeurSubstSQL. It must follow
// Initialise, which hides this menu and clears the name.
void frmSelectionner::InitSubstSQL(const QString& Entete, const QString& VarSubst)
{
    mnuChoix->setCaption(Entete);
    varSubst_ = VarSubst;
    mnuChoix->setVisible(true);
}

void frmSelectionner::ValeurSubstSQL(const QString& Entete, const QString& Valeur)
{
    xChargerAuBesoin();
    if (nbChoix_ >= kNbChoixMax) {
        xRefuser("ValeurSubstSQL", "10 choix au plus");
        return;
    }
    rt::Menu* item = mnuListChoix[nbChoix_];
    item->setCaption(Entete);
    // The value to substitute travels in the item's tag, where xSubstitution reads it back; the
    // caption is only what the user sees.
    item->setTag(Valeur);
    item->setVisible(true);
    ++nbChoix_;
}

void frmSelectionner::AjouterOption(const QString& Entete)
{
    if (nbOption_ >= kNbOptionMax) {
        xRefuser("AjouterOption", "2 options au plus");
        return;
    }
    rt::CommandButton* b = cmdOption[nbOption_];
    b->setCaption(Entete);
    // The second button is placed from the first one's actual width: 2400 + 1215 + 75 = 3690 at
    // the initial size.
    if (nbOption_ == 0)
        b->setLeft(kGaucheOption);
    else
        b->setLeft(cmdOption[nbOption_ - 1]->left() + cmdOption[nbOption_ - 1]->width() + kEcartOptions);
    b->setVisible(true);
    ++nbOption_;
}

// Builds parallel lists of names and values, the names without their @. A code table with a choice
// gives nb = 3: CodeTable01, LangueUsager, then the caller's parameter. A choice of -1, or one
// past the count, adds nothing.
frmSelectionner::Substitution frmSelectionner::xSubstitution(int16_t choix) const
{
    QStringList noms;
    QStringList valeurs;
    if (!nomTable01_.isEmpty()) {
        noms << QStringLiteral("CodeTable01") << QStringLiteral("LangueUsager");
        valeurs << codeTable01_ << ctx().LangueUsager;
    }
    if (choix >= 0 && choix < nbChoix_) {
        noms << varSubst_;
        valeurs << mnuListChoix[choix]->tag();
    }
    return {static_cast<int16_t>(noms.size()), xListeNul(noms), xListeNul(valeurs)};
}

// Displays the query, waits for the user, then copies the chosen row out before the browser is
// ended. When nothing is selected, the caller's controls are left untouched and Valeur stays
// empty.
bool frmSelectionner::ShowForm(QString* Valeur, const std::optional<QStringList>& ValeurChampRech,
                               const std::optional<QList<int16_t>>& RestChampRech, bool AffBoutonSel, bool ForcerEgaleA)
{
    if (Valeur != nullptr)
        Valeur->clear();
    // Before Initialise there is no query to show.
    if (!brs_)
        return false;
    forcerEgaleA_ = ForcerEgaleA;
    cmdSelectionner->setVisible(AffBoutonSel);
    // Without the select button, the search button takes its place at 75; with it, 75 + 1215 + 60
    // = 1350. The print button follows from there, so it must be placed second: 1350 + 480 + 60 =
    // 1890.
    cmdRecherche->setLeft(AffBoutonSel ? cmdSelectionner->left() + cmdSelectionner->width() + kEcartBoutons
                                       : cmdSelectionner->left());
    cmdImprimerGrille->setLeft(cmdRecherche->left() + cmdRecherche->width() + kEcartBoutons);
    cmdImprimerGrille->setVisible(ctx().ImprimerListeSelection);
    LIB_PosiCurseur(*this);
    // When choices exist, the first one is applied at once, and xAppliquerChoix does the display
    // itself; otherwise the query is shown with the code table's values, if any.
    if (nbChoix_ == 0) {
        const Substitution s = xSubstitution(-1);
        brs_->Affiche(s.nb, s.noms, s.valeurs);
    } else {
        xAppliquerChoix(0);
    }
    LIB_CocherMenu(*mnuTri[0], brs_->NoTri());
    // This opening search needs the query already displayed. It passes false for the equality flag
    // whatever ForcerEgaleA says; that setting serves the searches the user starts.
    if (ValeurChampRech)
        brs_->Recherche(int16_t{0}, ValeurChampRech, RestChampRech, false, true);
    // Blocks until the form is hidden, by a selection or by the close button; the lines below then
    // read the outcome.
    show(rt::vbModal);
    if (selectionne_) {
        if (Valeur != nullptr && !champsRetour_.isEmpty())
            *Valeur = brs_->Champ(champsRetour_[0]);
        if (txtChamp_ != nullptr)
            LIB_AffecterCtrl(txtChamp_, brs_->Champ(nomChampTxt_));
        if (!nomChampLbl_.isEmpty() && lblChamp_ != nullptr)
            LIB_AffecterCtrl(lblChamp_, brs_->Champ(nomChampLbl_));
        // Copied now so that Champ can still answer after Terminer has ended the browser's work.
        for (qsizetype i = 0; i < champsRetour_.size(); ++i)
            valeursRetour_[i] = brs_->Champ(champsRetour_[i]);
    }
    brs_->Terminer();
    return selectionne_;
}

QString frmSelectionner::Champ(const QString& NomChamp) const
{
    const QString nom = NomChamp.toUpper();
    for (qsizetype i = 0; i < champsRetour_.size(); ++i) {
        if (champsRetour_[i].toUpper() == nom)
            return valeursRetour_.value(i);
    }
    return QString();
}

void frmSelectionner::UnloadForm()
{
    // The browser works on this form's grid and scroll bar, so it goes before the form that owns
    // them is unloaded.
    brs_.reset();
    unload();
    InstanceGlobale<frmSelectionner>::liberer(this);
}

void frmSelectionner::xSelectionner()
{
    // Enter and double-click come here too, so a list shown without its select button can be
    // looked at but not chosen from.
    if (!cmdSelectionner->visible() || !LIB_FrmDisponible(*this, false, cmdSelectionner))
        return;
    // EnrValide wants a loaded row and, when key fields are set, at least one that is not empty.
    // Otherwise the list stays open, and the form is made available again below in either case.
    if (LIB_FrmSortir(*this, cmdSelectionner) && brs_->EnrValide()) {
        selectionne_ = true;
        hide();
    }
    LIB_FrmDisponible(*this, true);
}

void frmSelectionner::xAppliquerChoix(int16_t index)
{
    // Remembered so that a later change of sort keeps the same choice.
    noChoix_ = index;
    LIB_CocherMenu(*mnuListChoix[0], index);
    const Substitution s = xSubstitution(index);
    brs_->Affiche(s.nb, s.noms, s.valeurs);
}

void frmSelectionner::xChoisirTri(int16_t index)
{
    // The choice in force is handed over before the sort changes, so that the new order's query
    // gets its value as well.
    if (nbChoix_ > 0) {
        const Substitution s = xSubstitution(noChoix_);
        brs_->SubstSQL(s.nb, s.noms, s.valeurs);
    }
    brs_->setNoTri(index);
    LIB_CocherMenu(*mnuTri[0], index);
}

void frmSelectionner::xOption(int16_t index)
{
    if (!LIB_FrmDisponible(*this, false, cmdOption[index]))
        return;
    // The cast gives null both for an owner without the interface and for no owner at all. The
    // call takes its argument by reference, so it receives a copy of the index.
    if (auto* appels = dynamic_cast<AppelsSelection*>(formOption_)) {
        int16_t i = index;
        appels->PG_frmSelectionnerOption(i);
    }
    LIB_FrmDisponible(*this, true);
}

void frmSelectionner::xImprimer()
{
    if (!LIB_FrmDisponible(*this, false, cmdImprimerGrille))
        return;
    // Does nothing when no print dialogue has been registered with the browser; the form is
    // released afterwards all the same.
    brs_->ImprimerGrille();
    LIB_FrmDisponible(*this, true);
}

} // namespace vora
