// Form layout, focus and tab pages: what runs on a prepared form's Resize, Activate and tab
// Click events, reading the keys that the form's preparation left in its Tag.
#include "core/disposition.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/profils.h"
#include "runtime/form.h"
#include "runtime/imagelist.h"
#include "runtime/screen.h"
#include "runtime/shapes.h"
#include "runtime/tabcontrol.h"
#include "runtime/toolbar.h"

#include <QtMath>

namespace vora {

namespace {

// Moves and sizes controls with their form, places the first focus and steps it through the tab
// order, driven by keys stored in the Tags. LIB_FrmResize compares the form with the size recorded
// at the previous pass, applies the difference according to the RESIZE letters, then records the
// new size for the next pass. LIB_PosiCurseur and LIB_Onglet find their controls through index
// lists in the form's Tag, resolved by xLIB_ControlesDeCle. Those lists hold positions in the
// form's control collection, so the form must be prepared first and the collection must keep its
// order.
float nombre(const rt::Form& form, const char* nom)
{
    return LIB_CSng(LIB_LireTag(form.tag(), QLatin1String(nom)));
}

// Set while LIB_FrmResize applies a resize, so that the Resize event it causes is skipped;
// cleared on every way out.
bool& redimensionnementEnCours()
{
    // One flag serves every form, so a resize of another form triggered during the pass is skipped
    // as well.
    static bool enCours = false;
    return enCours;
}

// Holds the flag for the lifetime of a local object, so early returns and exceptions clear it too.
// It cannot be copied, since the end of a copy would clear the flag too soon.
class Occupation {
public:
    Occupation() { redimensionnementEnCours() = true; }
    ~Occupation() { redimensionnementEnCours() = false; }
    Occupation(const Occupation&) = delete;
    Occupation& operator=(const Occupation&) = delete;
};

// The larger end of a line (the second one when it is strictly larger) grows.
void etirerLigne(int32_t& premier, int32_t& second, int32_t delta)
{
    // Stretching the larger end lengthens the line whichever way it was drawn: ends 100 and 500
    // with 50 give 100 and 550, ends 500 and 100 give 550 and 100.
    if (second > premier)
        second += delta;
    else
        premier += delta;
}

// One control's RESIZE letters; false when the control refused the change.
bool suivre(rt::Control* controle, const QString& lettres, int32_t dW, int32_t dH)
{
    // Lines are positioned by their two ends and not by a left, top, width and height, so they are
    // handled apart.
    if (auto* ligne = qobject_cast<rt::Line*>(controle)) {
        int32_t x1 = ligne->x1(), y1 = ligne->y1(), x2 = ligne->x2(), y2 = ligne->y2();
        for (const QChar l : lettres) {
            if (l == u'L') {
                x1 += dW;
                x2 += dW;
            } else if (l == u'W') {
                etirerLigne(x1, x2, dW);
            } else if (l == u'T') {
                y1 += dH;
                y2 += dH;
            } else if (l == u'H') {
                etirerLigne(y1, y2, dH);
            }
        }
        ligne->setEnds(x1, y1, x2, y2);
        return true;
    }
    int32_t gauche = controle->left(), haut = controle->top(), largeur = controle->width(), hauteur = controle->height();
    // Letters add up and other characters are ignored. With dW = 100, "L" shifts the control by
    // 100, "W" widens it by 100, and "LW" does both before the single move below.
    for (const QChar l : lettres) {
        if (l == u'L')
            gauche += dW;
        else if (l == u'W')
            largeur += dW;
        else if (l == u'T')
            haut += dH;
        else if (l == u'H')
            hauteur += dH;
    }
    return controle->move(gauche, haut, largeur, hauteur);
}

// A toolbar follows by its buttons whose own RESIZE is exactly "W".
bool suivreBarre(rt::Toolbar* barre, int32_t dW)
{
    bool accepte = true;
    for (int b = 1; b <= barre->buttons().count(); ++b) {
        rt::ToolbarButton* bouton = barre->buttons().item(b);
        // The width is set before `accepte` is consulted; the other way round, one refusal would
        // short-circuit the test and leave the remaining buttons unsized.
        if (dW != 0 && LIB_LireTag(bouton->tag(), QStringLiteral("RESIZE")) == u"W")
            accepte = bouton->setWidth(bouton->width() + dW) && accepte;
    }
    return accepte;
}

void signalerRefus(const rt::Form& form, const rt::Control* controle, const QString& lettres)
{
    // Refusals are shown in development mode only; otherwise the resize carries on silently.
    if (ctx().ModeDeveloppement)
        LIB_Message(form.name() + u'.' + controle->name() + QStringLiteral(" / LIB_FrmResize(RESIZE=") + lettres + u')', -2);
}

// A control the user may move to now.
bool utilisable(const rt::Control* controle)
{
    return controle->hasTabIndex() && controle->enabled() && controle->visible() && controle->canTakeFocus();
}

} // namespace

QList<rt::Control*> xLIB_ControlesDeCle(const rt::Form& form, const QString& nom, int place)
{
    QList<rt::Control*> controles;
    // An absent key splits into one empty entry, which is skipped below, so the result is an empty
    // list.
    const QStringList entrees = LIB_LireTag(form.tag(), nom).split(u',');
    const QList<rt::Control*>& tous = form.controls();
    // `place` limits the entries examined, blank ones included, and not the controls found.
    for (int k = 0; k < entrees.size() && k < place; ++k) {
        const QString entree = entrees.at(k).trimmed();
        if (entree.isEmpty())
            continue;
        const int index = LIB_CInt(entree);
        // An index outside the collection is dropped without a message, so callers may get fewer
        // controls than the key lists.
        if (index >= 0 && index < tous.size())
            controles.append(tous.at(index));
    }
    return controles;
}

bool LIB_FrmResize(rt::Form& form, float hauteurMinimum, float largeurMinimum)
{
    // The test must come before the guard object is created; otherwise the nested call would clear
    // the flag of the outer one on leaving.
    if (redimensionnementEnCours())
        return false;
    const Occupation occupation;
    // Leaving here keeps the recorded size, so the resize that follows a restore is measured from
    // the last normal size.
    if (form.windowState() == rt::vbMinimized)
        return false;

    const float l0 = nombre(form, "FRMWIDTH");
    const float h0 = nombre(form, "FRMHEIGHT");
    // A minimum of 0 means "not given" and falls back to the initial size kept in the form's Tag.
    if (hauteurMinimum == 0)
        hauteurMinimum = nombre(form, "INITHEIGHT");
    if (largeurMinimum == 0)
        largeurMinimum = nombre(form, "INITWIDTH");
    // The layout follows the size after the minimum is applied. With FRMWIDTH 6000, a form dragged
    // to 5000 and a minimum of 5500, the controls move by -500 and the form is put back to 5500
    // below.
    const int32_t largeur = std::max(form.width(), int32_t(qRound(largeurMinimum)));
    const int32_t hauteur = std::max(form.height(), int32_t(qRound(hauteurMinimum)));
    const int32_t dH = hauteur - int32_t(qRound(h0));
    const int32_t dW = largeur - int32_t(qRound(l0));

    if (dH != 0 || dW != 0) {
        for (rt::Control* controle : form.controls()) {
            const QString lettres = LIB_LireTag(controle->tag(), QStringLiteral("RESIZE"));
            bool accepte = true;
            if (auto* barre = qobject_cast<rt::Toolbar*>(controle))
                accepte = suivreBarre(barre, dW);
            else if (!lettres.isEmpty())
                accepte = suivre(controle, lettres, dW, dH);
            if (!accepte)
                signalerRefus(form, controle, lettres);
        }
    }

    if (form.width() != largeur)
        form.setWidth(largeur);
    if (form.height() != hauteur)
        form.setHeight(hauteur);
    // The recorded size is the base of the next differences; without this update the same change
    // would be applied again.
    xLIB_EcrireCleForm(form, QStringLiteral("FRMWIDTH"), xLIB_TexteTaille(largeur));
    xLIB_EcrireCleForm(form, QStringLiteral("FRMHEIGHT"), xLIB_TexteTaille(hauteur));
    return true;
}

void LIB_FrmCentrer(rt::Form& form, const rt::Form& reference, bool vertical, bool horizontal)
{
    int32_t largeur = reference.width(), hauteur = reference.height(), gauche = reference.left(), haut = reference.top();
    // Passing the form as its own reference centres it on the screen, whose origin is 0, 0.
    if (&form == &reference) {
        largeur = rt::Screen().width();
        hauteur = rt::Screen().height();
        gauche = 0;
        haut = 0;
    }
    if (horizontal)
        form.setLeft(qRound((largeur - form.width()) / 2.0) + gauche);
    if (vertical)
        form.setTop(qRound((hauteur - form.height()) / 2.0) + haut);
}

void LIB_PosiCurseur(rt::Form& form, bool activation)
{
    if (!activation) {
        // "0" arms the positioning: the next activation performs it, and the "-1" written at the
        // end stops later activations from moving the focus again.
        xLIB_EcrireCleForm(form, QStringLiteral("FRMPOSICUR"), QStringLiteral("0"));
        return;
    }
    const QString etat = LIB_LireTag(form.tag(), QStringLiteral("FRMPOSICUR"));
    if (etat.isEmpty()) {
        if (ctx().ModeDeveloppement)
            LIB_Message(form.name() + QStringLiteral(" / LIB_PosiCurseur('Activate' non initialisé)"), -2);
        return;
    }
    if (etat != u"0")
        return;

    // This comes before the focus is placed, so that the search below sees the restored controls.
    for (rt::Control* controle : xLIB_ControlesDeCle(form, QStringLiteral("LSTCTRLECR"), 51))
        LIB_RestaurerCtrlIni(form, controle);

    for (rt::Control* controle : xLIB_ControlesDeCle(form, QStringLiteral("FRMSSTAB"), 1)) {
        if (auto* onglets = qobject_cast<rt::TabControl*>(controle)) {
            // Selects the first visible page, skipping hidden ones, before any focus is attempted.
            for (int16_t p = 0; p < onglets->tabs(); ++p) {
                if (onglets->tabVisible(p)) {
                    onglets->setTab(p);
                    break;
                }
            }
        }
    }

    const QList<rt::Control*> premiers = xLIB_ControlesDeCle(form, QStringLiteral("FRMTABINDEX0"), 1);
    if (premiers.isEmpty()) {
        LIB_Message(QStringLiteral("LIB_PosiCurseur(Aucun TabIndex = 0)"), -2);
        // The state stays "0" on this way out, so the next activation tries again.
        return;
    }
    rt::Control* premier = premiers.first();
    const int16_t t0 = premier->hasTabIndex() ? premier->tabIndex() : 0;
    // The first control may refuse the focus; the search then takes the smallest TabIndex above
    // its own. From 2, with usable controls at 6, 4 and 3, it ends on 3.
    if (!premier->setFocus()) {
        // The next usable control in the tab order; TabIndex t0 + 1 cannot be bettered.
        rt::Control* suivant = nullptr;
        for (rt::Control* controle : form.controls()) {
            if (!utilisable(controle) || controle->tabIndex() <= t0)
                continue;
            if (!suivant || controle->tabIndex() < suivant->tabIndex())
                suivant = controle;
            if (suivant->tabIndex() == t0 + 1)
                break;
        }
        if (suivant)
            suivant->setFocus();
    }
    xLIB_EcrireCleForm(form, QStringLiteral("FRMPOSICUR"), QStringLiteral("-1"));
}

void LIB_Onglet(rt::Form& form, rt::Control* onglets)
{
    if (!xLIB_TypeOf(onglets, QStringLiteral("SSTab"), QStringLiteral("LIB_Onglet"), true))
        return;
    for (rt::Control* controle : xLIB_ControlesDeCle(form, QStringLiteral("ONGCTRL"), 201)) {
        // The tab control keeps the controls of hidden pages far to the left; a control at
        // the container's very edge is on the page shown.
        const bool visible = controle->left() >= 0;
        const QString type = xLIB_TypeControle(controle);
        // Panels and frames are enabled or disabled as containers; other controls only lose their
        // tab stop, so the Tab key does not enter a hidden page.
        if (type == u"SSPANEL" || type == u"FRAME")
            controle->setEnabled(visible);
        else
            controle->setTabStop(visible);
    }
}

// Moves the focus forward when `suivant` is true and backward when it is false, to the nearest tab
// index in that direction. From 3 among 1, 3 and 7 it goes to 7 or to 1.
void LIB_CtrlSuivant(rt::Form& form, const rt::Control* controle, bool& suivant)
{
    if (!controle || !controle->hasTabIndex())
        return;
    const int16_t depart = controle->tabIndex();
    rt::Control* retenu = nullptr;
    for (rt::Control* c : form.controls()) {
        // A tab stop is required as well, so controls that LIB_Onglet took out of the tab order
        // are passed over.
        if (!utilisable(c) || !c->tabStop())
            continue;
        const int16_t t = c->tabIndex();
        // Strict bounds leave out the starting control and any other that shares its index.
        if (suivant ? t <= depart : t >= depart)
            continue;
        if (!retenu || (suivant ? t < retenu->tabIndex() : t > retenu->tabIndex()))
            retenu = c;
    }
    // There is no wrap-around: at either end of the order nothing is retained and the focus stays
    // where it is.
    if (retenu)
        retenu->setFocus();
}

} // namespace vora
