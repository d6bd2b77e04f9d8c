// The print engine's test form: its controls, the opening of the test database and the test
// document.
#include "testharness/frmTestImp.h"

#include "core/afficher.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichiers.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/textes.h"
#include "database/bases.h"
#include "graph/graph.h"
#include "print/libimpri.h"
#include "runtime/app.h"
#include "runtime/controls.h"
#include "runtime/twips.h"
#include "testharness/testlib/reglagestestlib.h"
#include "winapi/vberror.h"

#include <memory>

namespace vora {
namespace {

// Prints a test document of texts, circles, squares and a picture, after opening a test database
// in the folder named by a setting. A click on cmdImprimer opens the database, runs xImprimerTest
// and closes it again. The steps that convert the page count, draw the pages and end the document
// go through etape, which repeats a failed step or gives up. annuler_ is the shared signal: it
// stops the page loop and is what ShowForm returns after the modal form closes.
const QString texteDecoupe = QStringLiteral("Ceci est un test de découper texte sur une distance de 2 pouces");
const QString ligneTest = QStringLiteral("Ligne de texte pour fin de test d'impression ");

} // namespace

frmTestImp::frmTestImp() : rt::Form(QStringLiteral("frmTestImp"))
{
    setCaption(QStringLiteral("Impression en cours(L488)"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(3000, 2000, 7200, 5400);

    chkEcran = add<rt::CheckBox>(QStringLiteral("chkEcran"));
    chkEcran->setCaption(QStringLiteral("Écran"));
    chkEcran->move(240, 240, 1500, 255);
    Label2 = add<rt::Label>(QStringLiteral("Label2"));
    Label2->setCaption(QStringLiteral("NbPage"));
    Label2->move(240, 660, 900, 255);
    txtNbPage = add<rt::TextBox>(QStringLiteral("txtNbPage"));
    txtNbPage->setText(QStringLiteral("1"));
    txtNbPage->setMaxLength(5);
    txtNbPage->move(1200, 615, 900, 315);
    Label1 = add<rt::Label>(QStringLiteral("Label1"));
    Label1->setCaption(QStringLiteral("Page(L487)"));
    Label1->move(240, 1080, 900, 255);
    lblPage = add<rt::Label>(QStringLiteral("lblPage"));
    lblPage->setCaption(QStringLiteral("1"));
    lblPage->move(1200, 1080, 900, 255);
    // Each pass makes a heading and its value on one row, at heights 1560, 1920 and 2280, so
    // EntChamp[i] and Champ[i] belong together.
    for (int16_t i = 0; i < 3; ++i) {
        auto* entete = add<rt::Label>(QStringLiteral("EntChamp"), i);
        entete->setCaption(QStringLiteral("EntChamp"));
        entete->setBackStyle(0);
        entete->move(240, 1560 + 360 * i, 1000, 255);
        EntChamp << entete;
        auto* champ = add<rt::Label>(QStringLiteral("Champ"), i);
        champ->setCaption(QStringLiteral("Champ"));
        champ->setBackStyle(0);
        champ->move(1320, 1560 + 360 * i, 1000, 255);
        Champ << champ;
    }
    // The graph is created directly in the client area, not through add(), so its geometry is in
    // pixels and the twips must be converted. The client area owns it as its Qt parent.
    Graph1 = new graph::Graph(clientArea());
    Graph1->setGeometry(rt::pixelsFromTwips(2640), rt::pixelsFromTwips(240), rt::pixelsFromTwips(4320),
                        rt::pixelsFromTwips(3600));
    cmdImprimer = add<rt::CommandButton>(QStringLiteral("cmdImprimer"));
    cmdImprimer->setCaption(QStringLiteral("Imprimer"));
    cmdImprimer->move(240, 4320, 1500, 375);
    cmdAnnulerImpression = add<rt::CommandButton>(QStringLiteral("cmdAnnulerImpression"));
    cmdAnnulerImpression->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnulerImpression->move(1920, 4320, 1500, 375);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer"));
    cmdFermer->move(5460, 4320, 1500, 375);

    cmdImprimer->onClick = [this] { cmdImprimer_Click(); };
    cmdAnnulerImpression->onClick = [this] { cmdAnnulerImpression_Click(); };
    cmdFermer->onClick = [this] { cmdFermer_Click(); };
}

bool frmTestImp::LoadForm()
{
    load();
    LIB_InitForm(*this, true, {}, 0);
    return true;
}

// The wrapper is created at the first showing and kept, but tied to Graph1 again each time. show()
// blocks until the form closes or is hidden, so annuler_ is read with its final value.
bool frmTestImp::ShowForm(const QString&)
{
    if (!graph_)
        graph_ = std::make_unique<clsGraph>();
    graph_->Initialise(*this, *Graph1);
    show(rt::vbModal);
    return annuler_;
}

void frmTestImp::UnloadForm()
{
    unload();
    // The last statement: the instance goes with it.
    InstanceGlobale<frmTestImp>::liberer(this);
}

void frmTestImp::cmdImprimer_Click()
{
    QString nom = QStringLiteral("TEST"), usager, motDePasse, code, chemin;
    const QString cle = QStringLiteral("TestImp.RepertoireDonnees");
    QString dossier = xLIB_Reglage(cle);
    // An empty setting would open a database in the current folder: name the key to fill instead.
    if (dossier.isEmpty()) {
        testlib::signalerReglageVide(cle);
        return;
    }
    // Starts as a copy of dossier, so both folder arguments name the same place.
    QString donnees = dossier;
    // Zero means success. On failure the method leaves here, and LIB_FermerBD is reached only for
    // a database that was opened.
    if (LIB_OuvrirBD(nom, usager, motDePasse, dossier, donnees, false, false, true, false, code, chemin) != 0)
        return;
    xImprimerTest();
    LIB_FermerBD(nom);
}

// Runs the step until it succeeds or IMP_Erreur answers true, which means giving up. A retry
// starts the whole step again, not the call that failed, so what is grouped in one step is
// repeated together. Only winapi::RuntimeError is handled; other exceptions pass through.
bool frmTestImp::etape(const std::function<void()>& instruction)
{
    for (;;) {
        try {
            instruction();
            return true;
        } catch (const winapi::RuntimeError& e) {
            // IMP_Erreur takes no argument, so the error number is put in Err first. It is cleared
            // on both paths, so that no old number remains for the next step.
            winapi::Err().raise(e.number());
            if (IMP_Erreur()) {
                winapi::Err().clear();
                annuler_ = true;
                // Hiding the form ends the modal show, so ShowForm returns with annuler_ true.
                hide();
                return false;
            }
            winapi::Err().clear();
        }
    }
}

void frmTestImp::xImprimerTest()
{
    // Without this reset, a cancelled run would stop the next one before its first page.
    annuler_ = false;
    ctx().RepertoireImpression = xLIB_Reglage(QStringLiteral("TestImp.RepertoireImpression"));
    if (!IMP_Initialise(chkEcran->value() == rt::vbChecked, false, 1, QVariant(), QVariant(), QVariant(), false,
                        QString(), QString(), 0, true, 0, false, 0, false, QString()))
        return;
    // Pictures are loaded once, ahead of the pages. Only the result for Logo1 is kept, because
    // page() draws no other picture.
    logo1Charge_ = chargerImage(QStringLiteral("Logo1"), QStringLiteral("image1.bmp"));
    chargerImage(QStringLiteral("Logo2"), QStringLiteral("image2.bmp"));

    int16_t nbPages = 0;
    // The conversion is inside a step so that a text which is not a number is treated like a print
    // error. A count of 0 or less prints no page but still reaches the closing step.
    if (!etape([&] { nbPages = LIB_CInt(txtNbPage->text()); }))
        return;
    for (int16_t p = 1; p <= nbPages; ++p) {
        // A cancel noticed here leaves the loop and still ends the document, whereas a step given
        // up returns at once without the closing calls.
        if (annuler_)
            break;
        // Drawing and page change form one step: if IMP_NouvellePage fails and is retried, page(p)
        // is drawn again as well.
        if (!etape([&] {
                page(p);
                IMP_NouvellePage(&annuler_);
            }))
            return;
    }
    etape([] {
        IMP_FinDocument();
        IMP_fin();
    });
}

// A blank setting falls back to the program's folder. A failed load shows the full path tried and
// returns false, and printing goes on.
bool frmTestImp::chargerImage(const QString& nom, const QString& fichier)
{
    QString dossier = xLIB_Reglage(QStringLiteral("TestImp.RepertoireImages")).trimmed();
    if (dossier.isEmpty())
        dossier = rt::App().path();
    const QString chemin = LIB_AjouterBarre(dossier) + fichier;
    if (IMP_ChargerImage(nom, chemin))
        return true;
    LIB_Message(QStringLiteral("Image non chargée") + LIB_SautLigne(2) + chemin, 6);
    return false;
}

// Draws one page with positions in inches. IMP_Police acts on the texts that follow it, so the
// order of the calls is part of the layout.
void frmTestImp::page(int16_t noPage)
{
    IMP_Entete(QStringLiteral("Test d'impression"), QStringLiteral("Organisme VORA"), noPage, 0.35f, lblPage, false,
               false, QStringLiteral("Date de la page") + QString::number(noPage));
    // A picture that did not load was named once, when it was loaded.
    if (logo1Charge_)
        IMP_Image(QStringLiteral("Logo1"), 4.3f, 1.9f, 2.0f, 1.0f, 1, 0);
    IMP_Police(0, QStringLiteral("GRAS"), {}, QString(), -1);
    IMP_Texte(QStringLiteral("Entete  "), 1.0f, 7.0f, 0);
    IMP_Police(0, QStringLiteral("NORMAL"), {}, QString(), -1);
    IMP_Texte(QStringLiteral("Donnee"), {}, 7.0f, 0);
    IMP_TexteGrise(QStringLiteral("DonneeGrisée"), -9999, 7.0f, 0, QStringLiteral("GAUCHE"), 0, 0x808080);

    // Centres at Y 8.0 from X 0.5, every half inch: fill style, fill colour, outline colour.
    struct Cercle {
        int32_t style, remplissage, contour;
    };
    const Cercle cercles[] = {{1, 0xC0C0C0, -1}, {1, 0x808080, -1},   {1, 0x404040, -1},
                              {1, 0, -1},        {0, -1, -1},         {1, 0xC0C0C0, 0xC0C0C0},
                              {1, 0x808080, 0x808080}, {1, -1, 0xC0C0C0}, {1, 0xFFFF, 0xC0C0C0}};
    // Nine circles stand from 0.5 to 0.5 + 8 × 0.5 = 4.5. A step of 0.5 is exact in a float, so
    // the positions do not drift.
    float x = 0.5f;
    for (const Cercle& c : cercles) {
        IMP_Cercle(x, 8.0f, 0.2f, c.style, 1, c.remplissage, c.contour);
        x += 0.5f;
    }

    // Squares of one inch at Y 0.5; the fifth and the sixth stand at the same place.
    struct Carre {
        float x;
        std::optional<float> epaisseur;
        int32_t remplissage, style;
        bool sansContour;
        float arrondi;
    };
    // An empty thickness is not the same as 0.0: the first passes no value, the second an explicit
    // zero. The last two squares differ from the others by their rounding, 0.25 and 0.5.
    const Carre carres[] = {{0.25f, 0.0f, 0xC0C0C0, -1, true, 0},   {1.3f, {}, 0x808080, -1, false, 0},
                            {2.35f, {}, 0x404040, -1, false, 0},    {3.4f, {}, 0, -1, false, 0},
                            {4.45f, 1.0f, -1, -1, false, 0},        {4.45f, 1.0f, -1, 1, false, 0},
                            {5.55f, {}, 0x808080, -1, false, 0.25f}, {6.65f, {}, 0x808080, 1, false, 0.5f}};
    for (const Carre& c : carres)
        IMP_Rectangle(c.x, 0.5f, 1.0f, 1.0f, c.epaisseur, c.remplissage, c.style, c.sansContour, c.arrondi);

    // Cut at 1.5 inch (not the 2 of the text) into an array of 21 lines.
    QStringList lignes(21);
    IMP_TexteDecoupe(texteDecoupe, lignes, 1.5f);

    IMP_Texte(ligneTest + u'1', 0.25f, 9.5f, 1);
    IMP_Police(0, QString(), {}, QString(), 255);
    IMP_Texte(ligneTest + u'2', 0.25f, {}, 1);
    IMP_Texte(ligneTest + u'3', 0.25f, {}, 1);
    IMP_Police(0, QString(), {}, QString(), 0);
    IMP_Texte(ligneTest + u'4', 0.25f, {}, 1);
    IMP_Texte(ligneTest + u'5', 0.25f, {}, 1);
    // Prints the first three pieces of the cut text at heights 4.0, 4.5 and 5.0.
    for (int i = 0; i < 3; ++i)
        IMP_Texte(lignes[i], 4.0f, 4.0f + 0.5f * float(i), 1);
    // Page 1 prints "impaire", page 2 "paire".
    IMP_Texte(noPage % 2 == 1 ? QStringLiteral("impaire") : QStringLiteral("paire"), 1.0f, 2.0f);
}

} // namespace vora
