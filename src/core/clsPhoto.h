// clsPhoto: a picture file shown in a picture control of a form, filling the control: the
// plain image control (stretched) or the imaging control (drawn into its whole window).
// A file that does not exist shows nothing new: an image control is left empty, the imaging
// control keeps its picture. Resize (Affiche without a file) clears an image control, which
// does not load the current file again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

namespace rt {
class Form;
}

namespace vora {

class clsPhoto {
public:
    clsPhoto() = default;
    clsPhoto(const clsPhoto&) = delete;
    clsPhoto& operator=(const clsPhoto&) = delete;

    // `image`: an imaging::Lead, an imaging::Image or the run time's rt::Image.
    void Initialise(rt::Form& form, QObject& image);
    void Resize() { Affiche(); }
    void Affiche(const QString& nomFic = QString());
    void Terminer();

    // "LEAD" or "IMAGE"; the last file shown; the control's size at Initialise (twips).
    const QString& typeControle() const { return type_; }
    const QString& fichierCourant() const { return fichier_; }
    int32_t hauteurInitiale() const { return hauteur_; }
    int32_t largeurInitiale() const { return largeur_; }

private:
    QPointer<rt::Form> form_;
    QPointer<QObject> image_;
    QString type_;
    QString fichier_;
    int32_t hauteur_ = 0;
    int32_t largeur_ = 0;
};

} // namespace vora
