// The mail-merge hint dialog.
#include "messages/frmInfoDialogWord.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/souris.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/shapes.h"
#include "runtime/system.h"

#include <QPainter>
#include <QPixmap>

namespace vora {

namespace {

constexpr int32_t kRouge = 0x0000FF; // VB colour: red

// The separators question as the word processor asks it: a small dialog with its two
// fields, the field separator and the record separator.
QPixmap imageQuestion()
{
    // Drawn in pixels at 300 by 120, which the constructor shows in 4500 by 1800 twips: 15 twips
    // to a pixel. The positions of the circles and lines depend on this scale and on the field
    // rectangles below.
    QPixmap image(300, 120);
    image.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter p(&image);
    p.setPen(Qt::black);
    // drawRect outlines one pixel more than the size given, hence 299 and 119 to keep the right
    // and bottom edges inside the image.
    p.drawRect(0, 0, 299, 119);
    p.fillRect(1, 1, 298, 18, QColor(0x0A, 0x24, 0x6A));
    p.setPen(Qt::white);
    p.drawText(QRect(6, 1, 290, 18), Qt::AlignVCenter, QStringLiteral("Séparateurs d'en-têtes de champ"));
    p.setPen(Qt::black);
    p.drawText(QRect(10, 30, 180, 20), Qt::AlignVCenter, QStringLiteral("Séparateur de champ :"));
    p.drawText(QRect(10, 65, 180, 20), Qt::AlignVCenter, QStringLiteral("Séparateur d'enregistrement :"));
    // Both fields start at x 200 and are 60 wide and 20 high; moving one means moving its circle
    // and line in the constructor too.
    for (int y : {30, 65}) {
        p.fillRect(200, y, 60, 20, Qt::white);
        p.drawRect(200, y, 60, 20);
    }
    p.drawText(QRect(200, 30, 60, 20), Qt::AlignCenter, QStringLiteral("~"));
    p.drawText(QRect(200, 65, 60, 20), Qt::AlignCenter, QStringLiteral("|"));
    return image;
}

} // namespace

frmInfoDialogWord::frmInfoDialogWord() : rt::Form(QStringLiteral("frmInfoDialogWord"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Information (L252)"), 7275, 4395);

    lblInfo = add<rt::Label>(QStringLiteral("lblInfo"));
    lblInfo->move(120, 120, 6975, 1095);
    lblInfo->setWordWrap(true);
    picDialogWord = add<rt::PictureBox>(QStringLiteral("picDialogWord"));
    picDialogWord->move(1740, 1320, 4500, 1800);
    picDialogWord->setPicture(imageQuestion());
    lblImportant = add<rt::Label>(QStringLiteral("lblImportant"));
    lblImportant->setCaption(QStringLiteral("Important"));
    lblImportant->move(120, 2040, 1215, 285);
    lblImportant->setForeColor(kRouge);
    // `gras` is a copy of the label's font, so the bold takes effect only once it is set back.
    QFont gras = lblImportant->font();
    gras.setBold(true);
    lblImportant->setFont(gras);
    // Each circle rings one field of the picture; each line joins the label to its circle.
    const int32_t champY[2] = {1320 + 450 + 150, 1320 + 975 + 150};
    for (int k = 0; k < 2; ++k) {
        Cercle[k] = add<rt::Shape>(QStringLiteral("Cercle"), int16_t(k));
        Cercle[k]->setShape(rt::vbShapeCircle);
        Cercle[k]->setBorderColor(kRouge);
        Cercle[k]->setBorderWidth(2);
        // The box is centred on the field: from 4590, 1200 wide, its middle is 5190, as is that of
        // the field, which runs from 4740 to 5640. Going up 330, half of 660, centres it in
        // height.
        Cercle[k]->move(1740 + 2850, champY[k] - 330, 1200, 660);
        Line1[k] = add<rt::Line>(QStringLiteral("Line1"), int16_t(k));
        Line1[k]->setBorderColor(kRouge);
        Line1[k]->setBorderWidth(2);
        // Starts at the label's right edge, 120 + 1215, about halfway down it, and ends at the
        // left edge of the circle's box, level with the field.
        Line1[k]->setX1(1335);
        Line1[k]->setY1(2180);
        Line1[k]->setX2(1740 + 2850);
        Line1[k]->setY2(champY[k]);
    }
    tmrCercle = add<rt::Timer>(QStringLiteral("tmrCercle"));
    tmrCercle->setInterval(500);
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(QStringLiteral("(L19) Ok"));
    cmdOk->move(3030, 3480, 1215, 375);
    // Enter and Esc both press this one button.
    cmdOk->setDefault(true);
    cmdOk->setCancel(true);
    cmdOk->setTag(QStringLiteral("[RESIZE=LT]"));

    tmrCercle->onTimer = [this] { lblImportant->setVisible(!lblImportant->visible()); };
    picDialogWord->onClick = [] { rt::Beep(); };
    // Hiding ends the modal show and lets ShowForm return; the object lives on until UnloadForm.
    cmdOk->onClick = [this] { hide(); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // The close box takes the path of the Ok button when LIB_FrmQueryUnload agrees.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdOk->onClick();
    };
}

void frmInfoDialogWord::LoadForm()
{
    LIB_Souris(11);
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    // Four catalogue texts make up one wrapped paragraph, set after LIB_InitForm has gone over the
    // form.
    LIB_AffecterCtrl(lblInfo, EntLib(619) + u' ' + EntLib(620) + u' ' + EntLib(621) + u' ' + EntLib(622) + u' ');
    LIB_Souris();
}

void frmInfoDialogWord::ShowForm()
{
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
}

void frmInfoDialogWord::UnloadForm()
{
    // The form is unloaded while the object still exists; liberer comes last, and nothing may use
    // a member after it.
    unload();
    InstanceGlobale<frmInfoDialogWord>::liberer(this);
}

} // namespace vora
