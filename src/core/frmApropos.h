// frmApropos: the about box. It shows the software and its version, then six rows: the
// operating system, the database engine, the executable with its date, time and size, the
// open database, the current user (with names and group read from ZUREDE01 when the
// database has its library requests) and the organisation code. The same box shows any long
// text read-only (ShowTexte).
//
// The send button (hidden; the library never shows it) mails the box's contents to the
// support address of the setting "CourrielSupportAPropos" through the mail dialog, only
// after the access lock was opened with the right answer.
//
// Failures: a picture that cannot be had leaves its control empty; without a database (or
// its library requests) the user, module and database rows keep their simple forms; a
// failed read of the user's record leaves the user code alone; the mail dialog reports its
// own failures.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
class Image;
class Label;
class Line;
class PictureBox;
class TextBox;
} // namespace rt

namespace vora {

class frmApropos : public rt::Form, public InstanceGlobale<frmApropos> {
    Q_OBJECT

public:
    static constexpr int16_t kNbRangees = 6;

    // Prepares the box, with the logo and signature when asked; always True.
    bool LoadForm(bool ChargerLogo);
    // Fills the information and shows the box modally.
    void ShowForm();
    // Unloads the box and releases the instance: `this` is gone after.
    void UnloadForm();
    // Shows `Texte` in the read-only box titled `Entete`, then unloads it (`this` is gone).
    // `finEnVue`: the text's last lines show first (a journal, whose result is written last).
    void ShowTexte(const QString& Texte, const QString& Entete, bool finEnVue = false);

    rt::PictureBox* picApropos = nullptr;
    rt::PictureBox* picLogo = nullptr;
    rt::Image* imgSignatureVORA = nullptr;
    rt::Label* LblLogiciel = nullptr;
    rt::Label* lblModule = nullptr;
    rt::Line* Line1 = nullptr;
    rt::CommandButton* cmdEnvoyerAvora = nullptr;
    rt::PictureBox* picInfoSysteme = nullptr;
    rt::CommandButton* cmdFermer = nullptr;
    rt::TextBox* Text1 = nullptr;
    rt::Label* lblEntete(int16_t i) const;
    rt::Label* lblInfo(int16_t i) const;

private:
    friend class InstanceGlobale<frmApropos>;
    frmApropos();

    void remplirUsager();
    void remplirModule();
    void remplirBaseDonnees();
    void cmdEnvoyerAvora_Click();
    void cmdFermer_Click();
};

} // namespace vora
