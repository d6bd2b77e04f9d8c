// The start-up screen.
#include "core/frmsplash.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/profils.h"
#include "core/textes.h"
#include "runtime/controls.h"

#include <QFont>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vora {
namespace {

// Shows the start-up window and moves its progress strip without knowing the number of steps in
// advance. ShowForm reads the step count saved by the previous run and derives pas_ from it;
// AfficheTraitement advances position_ by that much and counts the steps. EffaceIntro saves the
// new count for the next start, then closes the window and releases the instance, so it has to be
// the last call.
constexpr int32_t kBleu = 0x800000;
constexpr int32_t kBlanc = 0xFFFFFF;

const QString kSection = QStringLiteral("AFFICHAGE");
const QString kCle = QStringLiteral("NbItemProjet");

} // namespace

frmSplash::frmSplash() : rt::Form(QStringLiteral("frmSplash"))
{
    setBorderStyle(rt::vbBSNone);
    setForeColor(kBleu);
    setBackColor(0x804000);
    move(0, 0, 5955, 3975);

    const auto etiquette = [this](const QString& nom, int32_t x, int32_t y, int32_t l, int32_t h, int32_t couleur,
                                  bool visible) {
        auto* e = add<rt::Label>(nom);
        e->move(x, y, l, h);
        e->setForeColor(couleur);
        e->setBackStyle(0);
        e->setVisible(visible);
        return e;
    };
    // Hidden until the first counted step, then widened from the left by AfficheTraitement.
    picInfo = add<rt::PictureBox>(QStringLiteral("picInfo"));
    picInfo->move(1350, 225, 4440, 165);
    picInfo->setBackColor(kBleu);
    picInfo->setBorderStyle(0);
    picInfo->setVisible(false);
    lblIntroTraitement = etiquette(QStringLiteral("lblIntroTraitement"), 225, 225, 2490, 315, kBlanc, true);
    lblModeDesign = etiquette(QStringLiteral("lblModeDesign"), 225, 600, 4290, 615, kBlanc, false);
    LblLogiciel = etiquette(QStringLiteral("LblLogiciel"), 225, 1350, 3075, 270, kBlanc, false);
    QFont gras = LblLogiciel->font();
    gras.setBold(true);
    LblLogiciel->setFont(gras);
    LblVersion = etiquette(QStringLiteral("LblVersion"), 225, 1650, 2175, 270, kBlanc, false);
    LblProjet = etiquette(QStringLiteral("LblProjet"), 225, 2100, 2490, 945, kBleu, false);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(true);
    LblProjet->setFont(arial);
    imgLogicielEnAnglais = add<rt::Image>(QStringLiteral("imgLogicielEnAnglais"));
    imgLogicielEnAnglais->move(2805, 3270, 2895, 300);
    imgLogicielEnAnglais->setVisible(false);
}

void frmSplash::ShowForm()
{
    const ContexteLibrairie& c = ctx();
    // A picture that cannot be had leaves its place empty.
    setPicture(rt::LoadResPicture(201, rt::vbResBitmap));
    imgLogicielEnAnglais->setPicture(rt::LoadResPicture(202, rt::vbResBitmap));
    picInfo->setPicture(rt::LoadResPicture(203, rt::vbResBitmap));
    QString lu;
    LIB_LireProfile(kSection, kCle, QStringLiteral("1"), lu);
    int32_t n = LIB_CLng(lu);
    // Guards the division below against a saved value that reads as zero or negative.
    if (n <= 0)
        n = 1;
    // 100 / n to the nearest whole number (halves to even), at most 10, at least 1.
    const auto arrondi = int32_t(std::nearbyint(100.0 / n));
    // A saved count of 12 gives 8, so twelve steps reach 96. Counts of 3 and 150 give 33 and 1
    // before the clamp, which turns the 33 into 10.
    pas_ = int16_t(std::clamp(arrondi, 1, 10));
    position_ = 0;
    nombreEtapes_ = 0;

    imgLogicielEnAnglais->setVisible(c.LangueUsager != u"FRA");
    lblIntroTraitement->setCaption(QString());
    LblProjet->setVisible(true);
    if (!c.TitreApplication.isEmpty()) {
        // For project codes beginning with VOR the name and revision labels stay hidden, and only
        // the long title is set.
        if (!c.CodeProjet.startsWith(QStringLiteral("VOR"))) {
            LblLogiciel->setVisible(true);
            LblVersion->setVisible(true);
            LblLogiciel->setCaption(c.NomLogiciel + QLatin1Char(' ') + c.VersionMajeure + QLatin1Char('.') +
                                    c.VersionMineure);
            LblVersion->setCaption((c.LangueUsager == u"FRA" ? QStringLiteral("Révision") : QStringLiteral("revision")) +
                                   QLatin1Char(' ') + c.VersionRevision);
        }
        LblProjet->setCaption(c.TitreLong);
        setCaption(c.TitreLong);
    } else {
        LblProjet->setCaption(QStringLiteral("Initialisation"));
    }
    if (c.ModeDeveloppement) {
        lblModeDesign->setVisible(true);
        lblModeDesign->setCaption(c.CheminBD.toLower() + LIB_SautLigne(1) + QString(c.CodeOrganisme));
    }
    LIB_FrmCentrer(*this, *this);
    // Not modal: control returns to the caller, which goes on with the start-up and reports its
    // steps.
    show();
    refresh();
}

// A text in Info only replaces the caption; an empty Info is what counts as a step and moves the
// strip. For the project code VORMNU nothing is shown or counted, so EffaceIntro then saves 1.
void frmSplash::AfficheTraitement(const QString& Info)
{
    if (ctx().CodeProjet == u"VORMNU")
        return;
    if (!Info.isEmpty()) {
        lblIntroTraitement->setCaption(Info);
    } else {
        position_ = int16_t(position_ + pas_);
        ++nombreEtapes_;
        // A run with more steps than the saved count goes past 100 and starts the strip again from
        // the left.
        if (position_ > 100)
            position_ = 1;
        lblIntroTraitement->setCaption(ctx().LangueUsager == u"ENG" ? QStringLiteral("Loading")
                                                                     : QStringLiteral("Chargement"));
        // At 45 per point, position 96 gives 4320; from 99 on the product exceeds the full width
        // of 4440 and is cut to it.
        picInfo->setWidth(std::min<int32_t>(45 * position_, 4440));
        picInfo->setVisible(true);
    }
    lblIntroTraitement->refresh();
}

void frmSplash::EffaceIntro()
{
    lblIntroTraitement->setCaption(QString());
    // Saved before the release, since nombreEtapes_ goes with the object. The minimum of 1 keeps a
    // run without steps from storing 0.
    LIB_EcrireProfile(kSection, kCle, QString::number(std::max<int16_t>(nombreEtapes_, 1)));
    unload();
    InstanceGlobale<frmSplash>::liberer(this); // this object ends here
}

} // namespace vora
