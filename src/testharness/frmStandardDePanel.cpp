// The header-strip demonstration form: the strip, its captions and the buttons of looks.
#include "testharness/frmStandardDePanel.h"

#include "runtime/app.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/tabcontrol.h"

#include <QPixmap>

namespace vora {

// Builds a form with a header strip, Picture1, above a tab control, and wires ten buttons that
// restyle the strip while the form is open. The constructor creates the controls first and
// attaches the handlers last, since they reach the controls through the member pointers. The
// handlers keep no state of their own: the current look is whatever properties Picture1 and Label1
// to Label4 hold, so a later click overrides only the properties it sets itself.
void frmStandardDePanel::liberer()
{
    InstanceGlobale<frmStandardDePanel>::liberer(instanceExistante());
}

frmStandardDePanel::frmStandardDePanel() : rt::Form(QStringLiteral("frmStandardDePanel"))
{
    setCaption(QStringLiteral("Form1"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(2000, 1500, 9000, 5400);

    // The form is sized just before, because width() is read here: 9000 - 100 gives a strip 8900
    // wide.
    Picture1 = add<rt::PictureBox>(QStringLiteral("Picture1"));
    Picture1->move(0, 0, width() - 100, 840);
    // Picture1 is the container, so positions count from the strip's corner and the labels travel
    // with it when Command1 shifts it. Back style 0 is transparent: the strip's background shows
    // behind the text.
    const auto etiquette = [this](const QString& nom, const QString& caption, int32_t gauche, int32_t haut,
                                  int32_t largeur) {
        auto* l = add<rt::Label>(nom, -1, Picture1);
        l->setCaption(caption);
        l->setBackStyle(0);
        l->move(gauche, haut, largeur, 255);
        return l;
    };
    Label1 = etiquette(QStringLiteral("Label1"), QStringLiteral("Numéro"), 120, 120, 1200);
    Label2 = etiquette(QStringLiteral("Label2"), QStringLiteral("Code permanent"), 4200, 120, 1500);
    Label3 = etiquette(QStringLiteral("Label3"), QStringLiteral("Nom"), 120, 480, 1200);
    Label4 = etiquette(QStringLiteral("Label4"), QStringLiteral("Prenom"), 4200, 480, 1500);
    for (rt::Label* l : {Label1, Label2, Label3, Label4})
        l->setForeColor(rt::vb3DDKShadow);
    Label8 = etiquette(QStringLiteral("Label8"), QStringLiteral("104522"), 1440, 120, 2500);
    Label7 = etiquette(QStringLiteral("Label7"), QStringLiteral("TREM12059001"), 5820, 120, 2500);
    Label5 = etiquette(QStringLiteral("Label5"), QStringLiteral("Tremblay"), 1440, 480, 2500);
    Label6 = etiquette(QStringLiteral("Label6"), QStringLiteral("Émilie"), 5820, 480, 2500);

    SSTab1 = add<rt::TabControl>(QStringLiteral("SSTab1"));
    SSTab1->move(120, 960, 8640, 2640);
    SSTab1->setTabs(2);
    auto* text1 = add<rt::TextBox>(QStringLiteral("Text1"), -1, SSTab1);
    text1->setText(QStringLiteral("Text1"));
    text1->move(1440, 600, 2000, 315);
    auto* text2 = add<rt::TextBox>(QStringLiteral("Text2"), -1, SSTab1);
    text2->setText(QStringLiteral("Text2"));
    text2->move(1440, 1080, 2000, 315);
    add<rt::Label>(QStringLiteral("Label9"), -1, SSTab1)->move(240, 645, 1100, 255);
    add<rt::Label>(QStringLiteral("Label10"), -1, SSTab1)->move(240, 1125, 1100, 255);
    add<rt::PictureBox>(QStringLiteral("Picture2"), -1, SSTab1)->move(4200, 600, 615, 495);

    // Upper row: 9 and 10 then 3, 4, 7 and 8; lower row: 1, 2, 5 and 6.
    struct Bouton {
        int numero;
        const char* caption;
        int32_t gauche, haut;
    };
    // Each index from 1 to 10 must stay in this table, as the handlers below dereference
    // Command[1] to Command[10] directly. Columns are 1440 apart for buttons 1320 wide, which
    // leaves gaps of 120.
    const Bouton boutons[] = {{9, "Flat", 120, 3720},    {10, "Texture", 1560, 3720}, {3, "Blanc", 3000, 3720},
                              {4, "Bouton", 4440, 3720}, {7, "Gris", 5880, 3720},     {8, "Bouton 3d", 7320, 3720},
                              {1, "Flat", 120, 4260},    {2, "3D", 1560, 4260},       {5, "Bold", 3000, 4260},
                              {6, "Normal", 4440, 4260}};
    for (const Bouton& b : boutons) {
        Command[b.numero] = add<rt::CommandButton>(QStringLiteral("Command%1").arg(b.numero));
        Command[b.numero]->setCaption(QString::fromUtf8(b.caption));
        Command[b.numero]->move(b.gauche, b.haut, 1320, 375);
    }

    // At -50 the left and top edges fall outside the form's client area; with a form 9000 wide the
    // strip becomes 9005 wide. The height is passed back unchanged.
    Command[1]->onClick = [this] { Picture1->move(-50, -50, width() + 5, Picture1->height()); };
    // These are the constructor's position and width, so this undoes Command1.
    Command[2]->onClick = [this] { Picture1->move(0, 0, width() - 100, Picture1->height()); };
    Command[3]->onClick = [this] { Picture1->setBackColor(rt::vbWhite); };
    Command[4]->onClick = [this] { Picture1->setBackColor(rt::vbButtonFace); };
    Command[5]->onClick = [this] { captionsGras(true); };
    Command[6]->onClick = [this] { captionsGras(false); };
    Command[7]->onClick = [this] { Picture1->setBackColor(rt::vbScrollBars); };
    Command[8]->onClick = [this] { Picture1->setBackColor(rt::vb3DHighlight); };
    Command[9]->onClick = [this] {
        Picture1->setAppearance(0);
        Picture1->setBackColor(rt::vb3DHighlight);
        Picture1->setBorderStyle(0);
    };
    Command[10]->onClick = [this] { texture(); };
}

// Changes a copy of each label's font and sets it back, so family and size survive. The values in
// Label5 to Label8 are not in the list and keep their weight.
void frmStandardDePanel::captionsGras(bool gras)
{
    for (rt::Label* l : {Label1, Label2, Label3, Label4}) {
        QFont police = l->font();
        police.setBold(gras);
        l->setFont(police);
    }
}

// The file is read again at each click. The picture stays set afterwards: the colour buttons
// change only the background colour.
void frmStandardDePanel::texture()
{
    QPixmap image;
    if (image.load(rt::App().path() + QStringLiteral("/papier.jpg")))
        Picture1->setPicture(image);
}

} // namespace vora
