// The settings kept between uses of a grid print set-up dialog: the options of VORAUSR.INI
// and the grid's page set-up string (parametresimpression.h). The twin is told by its
// controls: only the hand-filled grid's dialog has cboTypeColonneFixe.
#include "gridprint/frmParamImpBrs.h"

#include "gridprint/parametresimpression.h"

namespace vora {

namespace {

JumeauImpression jumeau(const frmParamImpBrs& dialogue)
{
    return dialogue.cboTypeColonneFixe != nullptr ? JumeauImpression::BrowserMan : JumeauImpression::BrowserSql;
}

} // namespace

void frmParamImpBrs::xLireValeurParDefautDansIni(const QString& section, const QString& fichier)
{
    QString s = section;
    vora::xLireValeurParDefautDansIni(*this, s, fichier);
}

void frmParamImpBrs::xEcrireValeurParDefautDansIni(const QString& section, const QString& fichier)
{
    QString s = section;
    vora::xEcrireValeurParDefautDansIni(*this, s, fichier);
}

void frmParamImpBrs::xLireMiseEnPageDansIni(QString& section)
{
    if (NomForm == nullptr)
        return;
    MiseEnPageImpression page{FormatPapier, OrientationPapier, MargeGauche, MargeDroite};
    vora::xLireMiseEnPageDansIni(*this, *NomForm, section, xNomGrid(), SaveDescImpression, jumeau(*this), page,
                                 ListeTitresImp);
    FormatPapier = page.FormatPapier;
    OrientationPapier = page.OrientationPapier;
    MargeGauche = page.MargeGauche;
    MargeDroite = page.MargeDroite;
}

void frmParamImpBrs::xEcrireMiseEnPageDansIni(QString& section)
{
    if (NomForm == nullptr)
        return;
    const MiseEnPageImpression page{FormatPapier, OrientationPapier, MargeGauche, MargeDroite};
    vora::xEcrireMiseEnPageDansIni(*this, *NomForm, section, xNomGrid(), page, SaveDescImpression, jumeau(*this));
}

} // namespace vora
