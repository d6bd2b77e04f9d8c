// The settings kept between uses of a grid print set-up dialog: the options of VORAUSR.INI
// and the grid's page set-up string. Until they are kept, every use starts from the
// defaults: the SAVEINI defaults of the option controls and the default page set-up.
#include "gridprint/frmParamImpBrs.h"

#include "core/controles.h"
#include "runtime/controls.h"

namespace vora {

void frmParamImpBrs::xLireValeurParDefautDansIni(const QString& section, const QString& fichier)
{
    Q_UNUSED(section);
    Q_UNUSED(fichier);
    for (rt::Control* c : controls()) {
        const QString valeur = LIB_LireTag(c->tag(), QStringLiteral("SAVEINI"));
        if (!valeur.isEmpty())
            LIB_AffecterCtrl(c, valeur.section(QStringLiteral(",!"), 0, 0));
    }
}

void frmParamImpBrs::xEcrireValeurParDefautDansIni(const QString& section, const QString& fichier)
{
    Q_UNUSED(section);
    Q_UNUSED(fichier);
}

void frmParamImpBrs::xLireMiseEnPageDansIni(QString& section)
{
    if (section.isEmpty() && NomForm != nullptr)
        section = NomForm->name();
    FormatPapier = QStringLiteral("1");
    OrientationPapier = QStringLiteral("1");
    MargeGauche = 0.35f;
    MargeDroite = 0;
    LIB_AffecterCtrl(txtColonneFixe, QStringLiteral("1"));
    if (cboTypeColonneFixe != nullptr)
        LIB_AffecterCtrl(cboTypeColonneFixe, QStringLiteral("0"));
    LIB_AffecterCtrl(cboSortie, QStringLiteral("1"));
}

void frmParamImpBrs::xEcrireMiseEnPageDansIni(QString& section)
{
    if (section.isEmpty() && NomForm != nullptr)
        section = NomForm->name();
}

} // namespace vora
