// clsPhoto: showing a picture file in the image control or the imaging control.
#include "core/clsPhoto.h"

#include "core/fichiers.h"
#include "core/message.h"
#include "imaging/image.h"
#include "imaging/lead.h"
#include "imaging/picture.h"
#include "runtime/form.h"
#include "runtime/pictures.h"
#include "winapi/paths.h"

#include <QPixmap>

namespace vora {

namespace {

// The two image controls: the imaging one and the run time's form control.
void etirer(QObject* o)
{
    if (auto* i = qobject_cast<imaging::Image*>(o))
        i->setStretch(true);
    else if (auto* r = qobject_cast<rt::Image*>(o))
        r->setStretch(true);
}

// A null QImage leaves the control without a picture, which is how Affiche empties it.
void mettreImage(QObject* o, const QImage& image)
{
    if (auto* i = qobject_cast<imaging::Image*>(o))
        i->setPicture(image);
    else if (auto* r = qobject_cast<rt::Image*>(o))
        r->setPicture(QPixmap::fromImage(image));
}

// Gives twips for both kinds of control: a widget measures in pixels, at 15 twips each, so 100 x
// 40 pixels gives 1500 x 600, while an rt::Control's own size is taken as it is.
QSize taille(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        return {w->width() * 15, w->height() * 15};
    if (auto* c = qobject_cast<rt::Control*>(o))
        return {c->width(), c->height()};
    return {};
}

} // namespace

void clsPhoto::Initialise(rt::Form& form, QObject& image)
{
    form_ = &form;
    image_ = &image;
    type_ = xLIB_NomType(&image).toUpper();
    if (auto* lead = qobject_cast<imaging::Lead*>(&image))
        lead->setAutoRepaint(false);
    else
        etirer(&image);
    fichier_.clear();
    const QSize t = taille(&image);
    hauteur_ = t.height();
    largeur_ = t.width();
}

void clsPhoto::Affiche(const QString& nomFic)
{
    // The QPointer is null before Initialise, after Terminer and once the control has been
    // destroyed.
    if (!image_)
        return;
    auto* lead = qobject_cast<imaging::Lead*>(image_.data());
    // Done before the file is tested, so an empty or missing name still leaves an image control
    // cleared.
    if (!lead)
        mettreImage(image_, QImage());
    if (!nomFic.isEmpty()) {
        // Leaves before fichier_ changes, so fichierCourant() keeps naming the last file that was
        // found.
        if (!LIB_FichierExiste(nomFic))
            return;
        fichier_ = nomFic;
        const QString chemin = winapi::resolveCase(winapi::toUnixSeparators(nomFic));
        if (lead)
            lead->Load(chemin, 0, 0);
        else
            mettreImage(image_, imaging::LoadPicture(chemin));
    }
    // Reached without a file too: Resize relies on it to fit the picture already held to the
    // window's new size.
    if (lead) {
        lead->setAutoScroll(true);
        lead->SetDstRect(0, 0, lead->ScaleWidth(), lead->ScaleHeight());
        lead->SetDstClipRect(0, 0, lead->ScaleWidth(), lead->ScaleHeight());
        lead->ForceRepaint();
    }
}

void clsPhoto::Terminer()
{
    form_ = nullptr;
    image_ = nullptr;
}

} // namespace vora
