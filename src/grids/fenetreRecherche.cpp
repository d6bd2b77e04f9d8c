// The lines, buttons and box events both search dialogs share.
#include "grids/fenetreRecherche.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/profils.h"
#include "runtime/controls.h"
#include "runtime/twips.h"

#include <QFontMetrics>

namespace vora {

namespace {

// In twips, as are the other measures of this window.
constexpr int32_t kEcartLignes = 375;
constexpr qsizetype kNbChampsMax = 10;

} // namespace

FenetreRecherche::FenetreRecherche(const Dessin& d) : rt::Form(QString::fromLatin1(d.nomForm))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Recherche (L21)"), d.largeur, d.hauteur);

    const auto etiquette = [this](const char* nom, const char* texte, int32_t x, int32_t largeur) {
        rt::Label* l = add<rt::Label>(QString::fromLatin1(nom));
        l->setCaption(QString::fromUtf8(texte));
        l->setTag(QStringLiteral("[COULCLE]"));
        l->move(x, 75, largeur, 285);
        return l;
    };
    Label1 = etiquette("Label1", "Champs(L744)", 150, 1065);
    Label2 = etiquette("Label2", "Valeur(L780)", 1650, 1815);
    Label3 = etiquette("Label3", "Sélection(L486)", 4875, 1515);

    // Index 0 makes the label, the box and the combo the first members of control arrays;
    // xChargerLigne loads the other lines from them.
    rt::Label* lbl = add<rt::Label>(QStringLiteral("lblRecherche"), 0);
    lbl->setCaption(QStringLiteral("label de recherche"));
    lbl->move(150, 450, 1440, 285);
    lblRecherche << lbl;
    rt::MaskEdBox* txt = add<rt::MaskEdBox>(QString::fromLatin1(d.nomBoite), 0);
    txt->move(1650, 450, 3090, 285);
    txt->setBlankPrompt();
    txtRecherche << txt;
    rt::ComboBox* cbo = add<rt::ComboBox>(QStringLiteral("cboRecherche"), 0);
    cbo->setStyle(rt::vbComboDropdownList);
    cbo->move(4875, 450, 1890, d.hauteurCombo);
    cboRecherche << cbo;

    CmdOk = add<rt::CommandButton>(QStringLiteral("CmdOk"));
    CmdOk->setCaption(QStringLiteral("(L19)Ok"));
    CmdOk->move(d.gaucheOk, 1050, 1215, 330);
    CmdOk->setDefault(true);
    CmdAnnuler = add<rt::CommandButton>(QStringLiteral("CmdAnnuler"));
    CmdAnnuler->setCaption(QStringLiteral("(L20)Annuler"));
    CmdAnnuler->move(d.gaucheAnnuler, 1050, 1215, 330);
    CmdAnnuler->setCancel(true);

    // The form is hidden, not unloaded, so its boxes and combos can still be read after it closes.
    // When LIB_FrmSortir returns false it stays open.
    CmdOk->onClick = [this] {
        if (LIB_FrmSortir(*this, CmdOk))
            hide();
    };
    CmdAnnuler->onClick = [this] {
        if (LIB_FrmSortir(*this, CmdAnnuler))
            hide();
    };
    // The close box raises the button's own click, so both ways of cancelling follow one path.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            CmdAnnuler->raiseClick();
    };
}

int16_t FenetreRecherche::codeLigne(int16_t ligne) const
{
    // QList::value gives a null pointer for a line outside the list, so such a line answers -1
    // like a combo with no selection.
    const rt::ComboBox* c = cboRecherche.value(ligne);
    return c == nullptr || c->listIndex() < 0 ? int16_t{-1} : static_cast<int16_t>(c->itemData(c->listIndex()));
}

void FenetreRecherche::xChargerLigne(int16_t ligne)
{
    const int32_t top = lblRecherche[0]->top() + ligne * kEcartLignes;
    rt::Label* lbl = load(*lblRecherche[0], ligne);
    lbl->setTag(QString());
    lbl->setTop(top);
    lbl->setEnabled(false);
    lbl->setVisible(true);
    // The controls are appended, so a list index equals its line number only when lines are loaded
    // in order 1, 2, 3, without a gap or a repeat.
    lblRecherche << lbl;
    rt::MaskEdBox* txt = load(*txtRecherche[0], ligne);
    txt->setTag(QString());
    txt->setMask(QString());
    txt->setTop(top);
    txt->setTabIndex(static_cast<int16_t>(2 * ligne));
    txt->setBlankPrompt();
    txt->setEnabled(false);
    txt->setVisible(true);
    // The keys are written after the Tag was emptied above; the other way round they would be
    // lost.
    txt->setTag(LIB_EcrireTag(LIB_EcrireTag(txt->tag(), QStringLiteral("TYPE"), QString()), QStringLiteral("MASQUE"),
                              QString()));
    txtRecherche << txt;
    rt::ComboBox* cbo = load(*cboRecherche[0], ligne);
    cbo->clear();   // a loaded member starts with the first line's entries
    cbo->setTop(top);
    cbo->setTabIndex(static_cast<int16_t>(2 * ligne + 1));
    cbo->setVisible(true);
    cbo->setEnabled(false);
    cboRecherche << cbo;
}

void FenetreRecherche::xFinirLigne(int16_t ligne, const QString& description)
{
    rt::MaskEdBox* txt = txtRecherche[ligne];
    const QFontMetrics fm(font());
    // The width is that of MaxLength letters "W", a wide character, plus 100 twips. largeurTexte_
    // starts at 0 and caps the result, so the dialog must set it, and the box's MaxLength, before
    // this call.
    const float largeur =
        static_cast<float>(rt::twipsFromPixels(fm.horizontalAdvance(QString(txt->maxLength(), u'W'))) + 100);
    txt->setWidth(static_cast<int32_t>(std::min(largeur, largeurTexte_)));
    LIB_AffecterCtrl(lblRecherche[ligne], description);

    txt->onChange = [this, ligne, txt] {
        // Covers pasted text, which onKeyPress does not filter: "a~b" becomes "ab".
        if (txt->text().contains(u'~')) {
            txt->setText(txt->text().remove(u'~'));
            return;   // the change that follows does the chaining
        }
        enchainer(ligne, false);
    };
    // A key code set to 0 cancels the keystroke, so a typed "~" does not reach the box.
    txt->onKeyPress = [](int16_t& keyAscii) {
        if (keyAscii == u'~')
            keyAscii = 0;
    };
    txt->onGotFocus = [txt] {
        LIB_SelectionnerTexte(txt, false);
        txt->setSelStart(static_cast<int32_t>(txt->text().size()));
    };
    txt->onLostFocus = [this, txt] { LIB_ValiderChamp(*this, txt); };
    cboRecherche[ligne]->onClick = [this, ligne] { enchainer(ligne, true); };
}

void FenetreRecherche::xPlacerBoutons(int32_t marge)
{
    const rt::Label* derniere = lblRecherche.last();
    const int32_t haut = derniere->top() + derniere->height() + 200;
    CmdOk->setTop(haut);
    CmdAnnuler->setTop(haut);
    setHeight(CmdOk->top() + CmdOk->height() + marge);
}

void FenetreRecherche::ajouterCode(rt::ComboBox* combo, int32_t texte, int16_t code)
{
    // The code is attached to the entry at the last index, which relies on addItem putting the new
    // entry at the end.
    combo->addItem(EntLib(texte));
    combo->setItemData(static_cast<int16_t>(combo->listCount() - 1), code);
}

void FenetreRecherche::choisirCode(rt::ComboBox* combo, int16_t code)
{
    for (int16_t i = 0; i < combo->listCount(); ++i) {
        if (combo->itemData(i) == code) {
            combo->setListIndex(i);
            return;
        }
    }
    // With no entries there is nothing to select, hence -1, which codeLigne also reports as -1.
    combo->setListIndex(combo->listCount() > 0 ? 0 : -1);
}

void FenetreRecherche::ouvrirLigne(int16_t ligne)
{
    lblRecherche[ligne]->setEnabled(true);
    txtRecherche[ligne]->setEnabled(true);
    cboRecherche[ligne]->setEnabled(true);
}

void FenetreRecherche::fermerLigne(int16_t ligne, int16_t code)
{
    lblRecherche[ligne]->setEnabled(false);
    txtRecherche[ligne]->setEnabled(false);
    cboRecherche[ligne]->setEnabled(false);
    // Emptying the box can raise its Change event. When the line is closed from within a chaining,
    // occupe_ makes enchainer ignore it.
    LIB_AffecterCtrl(txtRecherche[ligne], QString());
    choisirCode(cboRecherche[ligne], code);
}

void FenetreRecherche::enchainer(int16_t ligne, bool clic)
{
    // pret_ holds back events raised while the lines are being built, and occupe_ those raised by
    // the chaining itself. A dialog must set pret_ once its lines are complete, or no chaining
    // runs.
    if (!pret_ || occupe_)
        return;
    occupe_ = true;
    if (clic)
        cboClick(ligne);
    else
        changement(ligne);
    occupe_ = false;
}

bool xNombreChampsRecherche(const QStringList& champs)
{
    // One and ten fields pass, none and eleven are refused. The caller has to stop on false, as
    // this only shows the message.
    if (!champs.isEmpty() && champs.size() <= kNbChampsMax)
        return true;
    LIB_Message(QStringLiteral("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"), -2);
    return false;
}

void xSauverRecherche(const rt::Form& nomForm, const QString& gridId, const QString& texte)
{
    // The form's name and the grid's id are both in the key, so two grids on one form keep
    // separate searches.
    LIB_EcrireProfile(ctx().CodeProjet, nomForm.name() + u'.' + gridId + QStringLiteral(".Recherche"), texte,
                      QStringLiteral("VORAUSR.INI"));
}

} // namespace vora
