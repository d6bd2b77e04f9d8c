// The hand-filled grid's search dialog: its lines, the chaining of the lines as they are
// filled, the automatic mode and the saved search.
#include "grids/frmManRecherche.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/profils.h"
#include "grids/listes.h"
#include "grids/modeleBrowserMan.h"
#include "runtime/controls.h"
#include "runtime/twips.h"

#include <QFontMetrics>
#include <memory>

namespace vora {

namespace {

constexpr int32_t kEcartLignes = 375;
constexpr int16_t kToucheEtoile = 42;
constexpr int16_t kCtrlR = 18;
constexpr int16_t kCtrlF = 6;
constexpr int16_t kLongueurMax = 60;

frmManRecherche*& courante_()
{
    static frmManRecherche* f = nullptr;
    return f;
}

} // namespace

frmManRecherche* frmManRecherche::courante()
{
    return courante_();
}

frmManRecherche::frmManRecherche() : rt::Form(QStringLiteral("frmManRecherche"))
{
    setCaption(QStringLiteral("Recherche (L21)"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(0, 0, 6855, 1455);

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

    rt::Label* lbl = add<rt::Label>(QStringLiteral("lblRecherche"), 0);
    lbl->setCaption(QStringLiteral("label de recherche"));
    lbl->move(150, 450, 1440, 285);
    lblRecherche << lbl;
    rt::MaskEdBox* txt = add<rt::MaskEdBox>(QStringLiteral("txtRechercheMan"), 0);
    txt->move(1650, 450, 3090, 285);
    txtRechercheMan << txt;
    rt::ComboBox* cbo = add<rt::ComboBox>(QStringLiteral("cboRecherche"), 0);
    cbo->setStyle(rt::vbComboDropdownList);
    cbo->move(4875, 450, 1890, 300);
    cboRecherche << cbo;

    CmdOk = add<rt::CommandButton>(QStringLiteral("CmdOk"));
    CmdOk->setCaption(QStringLiteral("(L19)Ok"));
    CmdOk->move(2182, 1050, 1215, 330);
    CmdOk->setDefault(true);
    CmdAnnuler = add<rt::CommandButton>(QStringLiteral("CmdAnnuler"));
    CmdAnnuler->setCaption(QStringLiteral("(L20)Annuler"));
    CmdAnnuler->move(3457, 1050, 1215, 330);
    CmdAnnuler->setCancel(true);

    CmdOk->onClick = [this] {
        if (LIB_FrmSortir(*this, CmdOk))
            hide();
    };
    CmdAnnuler->onClick = [this] {
        if (LIB_FrmSortir(*this, CmdAnnuler))
            hide();
    };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            CmdAnnuler->raiseClick();
    };
}

int16_t frmManRecherche::codeLigne(int16_t ligne) const
{
    const rt::ComboBox* c = cboRecherche.value(ligne);
    return c == nullptr || c->listIndex() < 0 ? int16_t{-1} : static_cast<int16_t>(c->itemData(c->listIndex()));
}

bool frmManRecherche::ShowForm(const ModeleBrowserMan& grille, int16_t noTri, int16_t& keyAscii, const QString& gridId,
                               rt::Form& nomForm, QStringList& valeurChamp, QList<int16_t>& restChamp, bool automatique)
{
    const clsTri* tri = grille.Tri(noTri);
    const QString liste = tri == nullptr ? QString() : tri->ListeChampsRech();
    const QStringList champs = xExtraireListe(liste, u',');
    if (champs.isEmpty() || champs.size() > ModeleBrowserMan::kNbChampsRechercheMax) {
        LIB_Message(QStringLiteral("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"), -2);
        return false;
    }
    std::unique_ptr<frmManRecherche> f(new frmManRecherche());
    courante_() = f.get();
    f->load();
    f->pret_ = false;
    f->largeurTexte_ = static_cast<float>(f->txtRechercheMan[0]->width());
    f->nbElement_ = static_cast<int16_t>(champs.size());
    const int16_t toucheEntree = keyAscii;
    bool resultat = false;
    if (!automatique) {
        LIB_Aide(ctx().RepertoireInstallation + QStringLiteral("GLOBAL.HLP"));
        resultat = keyAscii == kToucheEtoile || f->DemandeChamps(grille, champs, keyAscii, valeurChamp, restChamp, false);
        LIB_Aide();
    } else {
        int16_t touche = kCtrlF;
        resultat = f->DemandeChamps(grille, champs, touche, valeurChamp, restChamp, true);
    }
    if (resultat) {
        while (valeurChamp.size() < f->nbElement_)
            valeurChamp.append(QString());
        while (restChamp.size() < f->nbElement_)
            restChamp.append(0);
        QString texte = liste;
        for (int16_t i = 0; i < f->nbElement_; ++i) {
            valeurChamp[i] = f->valeur_[static_cast<size_t>(i)];
            restChamp[i] = f->restriction_[static_cast<size_t>(i)];
            texte += u'~' + valeurChamp[i] + u'~' + QString::number(restChamp[i]);
        }
        if (toucheEntree == kToucheEtoile && !automatique) {
            texte = QStringLiteral("*");
            restChamp[0] = 3;
        }
        LIB_EcrireProfile(ctx().CodeProjet, nomForm.name() + u'.' + gridId + QStringLiteral(".Recherche"), texte,
                          QStringLiteral("VORAUSR.INI"));
    }
    LIB_FrmTerminer(*f);
    courante_() = nullptr;
    return resultat;
}

bool frmManRecherche::DemandeChamps(const ModeleBrowserMan& grille, const QStringList& champs, int16_t& keyAscii,
                                    const QStringList& valeurChamp, const QList<int16_t>& restChamp, bool automatique)
{
    const clsColonneBrs* premiere = grille.Colonne(champs[0]);
    if (premiere == nullptr)
        return false;
    bool keyOk = xPreparerCtrl(*premiere, txtRechercheMan[0], keyAscii);
    if (keyAscii == kCtrlR || keyAscii == kCtrlF) {
        valeur_[0].clear();
        keyOk = true;
    } else {
        valeur_[0] = QString(QChar(static_cast<char16_t>(keyAscii)));
    }
    if (!keyOk)
        return false;
    bool ok = true;
    if (!automatique) {
        for (int16_t i = 0; i < nbElement_; ++i) {
            if (const clsColonneBrs* c = grille.Colonne(champs[i]))
                xAjouterChamp(*c, i);
        }
        const rt::Label* derniere = lblRecherche.last();
        const int32_t haut = derniere->top() + derniere->height() + 200;
        CmdOk->setTop(haut);
        CmdAnnuler->setTop(haut);
        setHeight(CmdOk->top() + CmdOk->height() + 500);
        pret_ = true;
        LIB_AffecterCtrl(txtRechercheMan[0], valeur_[0]);
        for (qsizetype i = 1; i < txtRechercheMan.size(); ++i)
            LIB_AffecterCtrl(txtRechercheMan[i], QString());
        LIB_InitForm(*this, QVariant(true), {}, 0);
        nonOccupe_ = true;
        show(rt::vbModal);
        ok = LIB_FrmOkActif(*this);
    }
    if (ok) {
        for (int16_t i = 0; i < nbElement_; ++i) {
            const QString v = automatique ? valeurChamp.value(i) : LIB_LireCtrl(txtRechercheMan.value(i));
            valeur_[static_cast<size_t>(i)] = xSansBlancsFinaux(v);
            restriction_[static_cast<size_t>(i)] = automatique ? restChamp.value(i) : codeLigne(i);
        }
    }
    keyAscii = 0;
    return ok;
}

void frmManRecherche::xAjouterChamp(const clsColonneBrs& colonne, int16_t ligne)
{
    const int32_t top0 = lblRecherche[0]->top();
    if (ligne >= 1) {
        rt::Label* lbl = load(*lblRecherche[0], ligne);
        lbl->setTag(QString());
        lbl->setTop(top0 + ligne * kEcartLignes);
        lbl->setEnabled(false);
        lbl->setVisible(true);
        lblRecherche << lbl;
        rt::MaskEdBox* txt = load(*txtRechercheMan[0], ligne);
        txt->setTag(QString());
        txt->setMask(QString());
        txt->setTop(top0 + ligne * kEcartLignes);
        txt->setTabIndex(static_cast<int16_t>(2 * ligne));
        txt->setEnabled(false);
        txt->setVisible(true);
        txt->setTag(LIB_EcrireTag(LIB_EcrireTag(txt->tag(), QStringLiteral("TYPE"), QString()),
                                  QStringLiteral("MASQUE"), QString()));
        xPreparerCtrl(colonne, txt, 0);
        txtRechercheMan << txt;
        rt::ComboBox* cbo = load(*cboRecherche[0], ligne);
        cbo->clear();   // a loaded member starts with the first line's entries
        cboRecherche << cbo;
    }
    rt::MaskEdBox* txt = txtRechercheMan[ligne];
    const QFontMetrics fm(font());
    const float largeur =
        static_cast<float>(rt::twipsFromPixels(fm.horizontalAdvance(QString(txt->maxLength(), u'W'))) + 100);
    txt->setWidth(static_cast<int32_t>(std::min(largeur, largeurTexte_)));
    LIB_AffecterCtrl(lblRecherche[ligne], colonne.NomEntete);
    xRemplirRestriction(cboRecherche[ligne], colonne.TypeChamp, ligne == 0, top0, ligne);

    txt->onChange = [this, ligne, txt] {
        // "~" separates the items of the saved search: a pasted one goes like a typed one.
        if (txt->text().contains(u'~')) {
            txt->setText(txt->text().remove(u'~'));
            return;   // the change that follows does the chaining
        }
        changement(ligne);
    };
    txt->onKeyPress = [](int16_t& keyAscii) {
        if (keyAscii == u'~')   // it separates the items of the saved search
            keyAscii = 0;
    };
    txt->onGotFocus = [txt] {
        LIB_SelectionnerTexte(txt, false);
        txt->setSelStart(static_cast<int32_t>(txt->text().size()));
    };
    txt->onLostFocus = [this, txt] { LIB_ValiderChamp(*this, txt); };
    cboRecherche[ligne]->onClick = [this, ligne] { cboClick(ligne); };
}

bool frmManRecherche::xPreparerCtrl(const clsColonneBrs& colonne, rt::MaskEdBox* boite, int16_t keyAscii)
{
    const int16_t longueur = std::min<int16_t>(colonne.LongChamp, kLongueurMax);
    const QString masque = colonne.Masque.trimmed();
    QString permis;   // empty: every printable key
    QString tag = boite->tag();
    switch (colonne.TypeChamp) {
    case kColTexte: boite->setMaxLength(longueur); break;
    case kColNombre: {
        QString type = (masque == u"MONTANT" ? QStringLiteral("MONTANT(") : QStringLiteral("NOMBRE(")) + QString::number(longueur);
        if (colonne.NbDec > 0)
            type += u',' + QString::number(colonne.NbDec);
        tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), type + u')');
        permis = QStringLiteral("0123456789-");
        if (colonne.NbDec > 0)
            permis += ctx().SeparateurDecimal.texte();
        break;
    }
    case kColDate:
        tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), QStringLiteral("DATE"));
        boite->setMaxLength(8);
        permis = QStringLiteral("0123456789");
        break;
    case kColHeure: tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), QStringLiteral("HRMIN")); break;
    default: break;
    }
    if (!masque.isEmpty() && masque != u"NOMBRE" && masque != u"MONTANT")
        tag = LIB_EcrireTag(tag, QStringLiteral("MASQUE"), colonne.Masque);
    boite->setTag(tag);
    bool keyOk = true;
    if (keyAscii != -1) {
        if (keyAscii < 32)
            keyOk = false;
        else if (!permis.isEmpty() && !permis.contains(QChar(static_cast<char16_t>(keyAscii))))
            keyOk = false;
    }
    xLIB_InitMasque(boite);
    return keyOk;
}

void frmManRecherche::choisirCode(rt::ComboBox* combo, int16_t code)
{
    for (int16_t i = 0; i < combo->listCount(); ++i) {
        if (combo->itemData(i) == code) {
            combo->setListIndex(i);
            return;
        }
    }
    combo->setListIndex(combo->listCount() > 0 ? 0 : -1);
}

void frmManRecherche::xRemplirRestriction(rt::ComboBox* combo, int16_t type, bool premiere, int32_t top, int16_t ligne)
{
    const auto ajouter = [combo](int32_t texte, int16_t code) {
        combo->addItem(EntLib(texte));
        combo->setItemData(static_cast<int16_t>(combo->listCount() - 1), code);
    };
    if (premiere)
        ajouter(545, 3);
    ajouter(395, 0);
    ajouter(75, 1);
    if (type == kColTexte)
        ajouter(76, 2);
    if (type == kColDate)
        ajouter(484, 4);
    choisirCode(combo, premiere && type == kColDate ? int16_t{4} : int16_t{1});
    if (ligne >= 1) {
        combo->setTop(top + ligne * kEcartLignes);
        combo->setTabIndex(static_cast<int16_t>(2 * ligne + 1));
        combo->setVisible(true);
        combo->setEnabled(false);
    }
}

void frmManRecherche::fermerLigne(int16_t ligne)
{
    lblRecherche[ligne]->setEnabled(false);
    txtRechercheMan[ligne]->setEnabled(false);
    cboRecherche[ligne]->setEnabled(false);
    LIB_AffecterCtrl(txtRechercheMan[ligne], QString());
    choisirCode(cboRecherche[ligne], 1);
}

void frmManRecherche::changement(int16_t ligne)
{
    if (!pret_ || !nonOccupe_ || codeLigne(ligne) == 3)
        return;
    nonOccupe_ = false;
    const bool rempli = !xSansBlancsFinaux(txtRechercheMan[ligne]->text()).isEmpty();
    const qsizetype n = txtRechercheMan.size();
    if (rempli) {
        if (ligne + 1 < n && !txtRechercheMan[ligne + 1]->enabled()) {
            lblRecherche[ligne + 1]->setEnabled(true);
            txtRechercheMan[ligne + 1]->setEnabled(true);
            cboRecherche[ligne + 1]->setEnabled(true);
        }
        if (ligne >= 1) {
            choisirCode(cboRecherche[ligne - 1], 0);
            cboRecherche[ligne - 1]->setEnabled(false);
        }
    } else {
        for (qsizetype k = ligne + 1; k < n; ++k) {
            if (txtRechercheMan[k]->enabled())
                fermerLigne(static_cast<int16_t>(k));
        }
        if (ligne >= 1)
            cboRecherche[ligne - 1]->setEnabled(true);
    }
    nonOccupe_ = true;
}

void frmManRecherche::cboClick(int16_t ligne)
{
    if (ligne != 0 || !pret_ || !nonOccupe_)
        return;
    nonOccupe_ = false;
    if (codeLigne(0) == 3) {
        for (qsizetype k = 1; k < txtRechercheMan.size(); ++k) {
            if (txtRechercheMan[k]->enabled())
                fermerLigne(static_cast<int16_t>(k));
        }
        lblRecherche[0]->setEnabled(false);
        txtRechercheMan[0]->setEnabled(false);
        LIB_AffecterCtrl(txtRechercheMan[0], QString());
    } else {
        lblRecherche[0]->setEnabled(true);
        txtRechercheMan[0]->setEnabled(true);
    }
    nonOccupe_ = true;
}

} // namespace vora
