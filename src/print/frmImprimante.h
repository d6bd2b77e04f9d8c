// frmImprimante: the printer dialog of a print job. It chooses the printer (the current
// printer object follows the choice at once, with its paper format and bin), the copies,
// the duplex mode and the page range, and, on its second tab, moves the whole printed page
// by offsets kept per product, margin key and printer in VORMRG01. What a printer offers
// comes from the printers collection (prn::DeviceCapabilities, prn::deviceCapabilities).
//
// Calling order: LoadForm, ShowForm when LoadForm answered True, UnloadForm in every case.
// On OK the dialog fills the job's ChoixImprimante, stores the offsets (a row only while an
// offset is not zero) and the settings of section "frmImprimante" of VORAUSR.INI.
//
// Where we differ from the old dialog:
// - Cancel puts the printer back as it was when the dialog loaded (device, paper, bin,
//   copies, duplex), instead of leaving the choices made in the lists in force;
// - the product, the margin key and the printer's name reach the offsets query as bound
//   values; the delete of a row names them as quoted literals with their apostrophes doubled;
// - the unprintable margins are the device's own margins (half the sheet less its printable
//   area, as before, on a device whose margins are even).
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace rt {
class CheckBox;
class ComboBox;
class CommandButton;
class Label;
class MaskEdBox;
class PictureBox;
class Shape;
class TabControl;
} // namespace rt

namespace vora {

class frmImprimante : public rt::Form, public InstanceGlobale<frmImprimante> {
    Q_OBJECT

public:
    // Prepares the dialog for the request (portrait sizes in inches); False only when the
    // offsets query failed for another reason than a missing table (after "Statut" and the
    // status, kind 13).
    bool LoadForm(bool Paysage, float LargeurPapierEnPouce, float HauteurPapierEnPouce,
                  bool PremettreChangementMarges, int32_t GestionRectoVerso,
                  const QString& CleSauvegardeMarges, bool PermettreIntervalleDebut, int32_t PageMax);
    // Shows the dialog modally. OK: applies and stores the choices, gives the offsets in
    // twips and answers True. Cancel: the printer as before LoadForm, False.
    bool ShowForm(float& DecalageGauche, float& DecalageHaut);
    // Closes the offsets query and releases the instance: `this` is gone after.
    void UnloadForm();

    rt::TabControl* ongImpression = nullptr;
    rt::Label* Label4 = nullptr;
    rt::Label* lblFormatDemander = nullptr;
    rt::ComboBox* cboImprimante = nullptr;
    rt::ComboBox* cboFormatPapier = nullptr;
    rt::ComboBox* cboSourceDePapier = nullptr;
    rt::ComboBox* cboRectoVerso = nullptr;
    rt::MaskEdBox* txtNbCopies = nullptr;
    rt::MaskEdBox* txtPageDebut = nullptr;
    rt::MaskEdBox* txtPageFin = nullptr;
    rt::PictureBox* picPapier = nullptr;
    rt::Shape* shpPapier = nullptr;
    rt::Label* lblMarge1 = nullptr;
    rt::Label* lblMargeHaut = nullptr;
    rt::Label* lblMarge2 = nullptr;
    rt::Label* lblMargeGauche = nullptr;
    rt::CommandButton* cmdHaut = nullptr;
    rt::CommandButton* cmdBas = nullptr;
    rt::CommandButton* cmdGauche = nullptr;
    rt::CommandButton* cmdDroite = nullptr;
    rt::CommandButton* cmdDefaut = nullptr;
    rt::CheckBox* chkSavePrinter = nullptr;
    rt::CommandButton* cmdOk = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

    // State read by tests: the offsets and unprintable margins in twips.
    float decalageGauche() const { return decalageGauche_; }
    float decalageHaut() const { return decalageHaut_; }
    int16_t margeHorizontale() const { return margeH_; }
    int16_t margeVerticale() const { return margeV_; }

private:
    friend class InstanceGlobale<frmImprimante>;
    frmImprimante();

    void construireGeneral();
    void construireMarges();
    void xChangerImprimante();
    void xRemplirFormatPapier();
    void xRemplirSourceDePapier();
    void xRemplirRectoVerso();
    void xPositionnerPapier();
    void xAfficherMarges();
    void deplacer(float dx, float dy);
    void cboPapier_Click(rt::ComboBox* combo, bool format);
    void nombre_LostFocus(rt::MaskEdBox* boite);
    void cboImprimante_Click();
    void cmdDefaut_Click();
    void enregistrerDecalages();
    void xSubstituerImprimante(const QString& nom);
    void remettreImprimante();

    bool paysage_ = false;
    float largeur_ = 0, hauteur_ = 0;
    int32_t gestionRectoVerso_ = 0;
    QString cle_;
    int16_t requete_ = -1;
    int16_t margeH_ = 0, margeV_ = 0;
    float decalageGauche_ = 0, decalageHaut_ = 0;
    float luGauche_ = 0, luHaut_ = 0;
    QString imprimanteGardee_;
    int32_t sourceGardee_ = -1;
    int32_t copiesGardees_ = 1;
    bool remplissage_ = false;

    // The printer as it was at LoadForm, put back on Cancel.
    struct Avant {
        int index = -1;
        int16_t papier = 1, source = 7, copies = 1, rectoVerso = 1, orientation = 1;
    } avant_;
};

// The paper bins of the current printer: "<bin as 6 digits><name>" from index 0; the count.
int16_t IMP_RetourneMatSourceDePapier(QStringList& MatSourceDepapier);

// A size in inches as the dialog writes it: "11", "8½", else one decimal ("8,3" / "8.3").
QString xFormaterPouce(double pouces);

} // namespace vora
