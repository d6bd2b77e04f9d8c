// The record-edit dialog of a description and its abbreviation.
#include "grids/frmDescriptionModifier2Champ.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/message.h"
#include "core/souris.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// Edits two text columns of one record chosen by a caller's table name and WHERE clause. ShowForm
// opens the record, takes the key's description and column name from the request, then leaves
// showing and writing to xModifier and returns its answer. The two boxes name their columns
// themselves, so no method here copies values between record and screen. The limit below serves
// both the abbreviation box and the automatic cut, which keeps the two in step.
constexpr int32_t kLongueurAbreviation = 15;

} // namespace

frmDescriptionModifier2Champ::frmDescriptionModifier2Champ()
    : FenetreEdition(QStringLiteral("frmDescriptionModifier2Champ"), QStringLiteral("Modifier - ..."), 7380, 1740)
{
    lblEntCle = add<rt::Label>(QStringLiteral("lblEntCle"));
    lblEntCle->setAutoSize(true);
    lblEntCle->setCaption(QStringLiteral("Nom clé"));
    lblEntCle->setTag(QStringLiteral("COULENT"));
    lblEntCle->move(120, 120, 600, 225);
    lblCle = add<rt::Label>(QStringLiteral("lblCle"));
    lblCle->setAutoSize(true);
    lblCle->setCaption(QStringLiteral("Clé"));
    lblCle->setTag(QStringLiteral("COULCLE"));
    // The left of 1800 is provisional: ShowForm moves this label to the end of the key's caption.
    lblCle->move(1800, 120, 300, 225);
    lblComplete = add<rt::Label>(QStringLiteral("lblComplete"));
    lblComplete->setCaption(QStringLiteral("Description (L135)"));
    lblComplete->move(120, 480, 1575, 225);
    txtDescriptionComplete = add<rt::TextBox>(QStringLiteral("txtDescriptionComplete"));
    txtDescriptionComplete->setDataField(QStringLiteral("DESCRIPTION"));
    txtDescriptionComplete->setMaxLength(50);
    txtDescriptionComplete->setTabIndex(0);
    txtDescriptionComplete->move(1800, 450, 5400, 285);
    lblSommaire = add<rt::Label>(QStringLiteral("lblSommaire"));
    lblSommaire->setCaption(QStringLiteral("Abréviation (L483)"));
    lblSommaire->move(120, 840, 1575, 225);
    txtDescriptionSommaire = add<rt::TextBox>(QStringLiteral("txtDescriptionSommaire"));
    txtDescriptionSommaire->setDataField(QStringLiteral("ABREVIATION"));
    txtDescriptionSommaire->setMaxLength(kLongueurAbreviation);
    txtDescriptionSommaire->setTabIndex(1);
    txtDescriptionSommaire->move(1800, 810, 1800, 285);
    xBoutons(QStringLiteral("OK (L19)"), 2460, QStringLiteral("Annuler (L20)"), 3780, 1230);

    txtDescriptionComplete->onLostFocus = [this] { xCompleterAbreviation(); };
    cmdOk->onClick = [this] {
        // The fill runs again here, before the button is handled, in case the description box
        // never lost the focus.
        xCompleterAbreviation();
        LIB_FrmBouton(*this, cmdOk);
    };
}

void frmDescriptionModifier2Champ::xCompleterAbreviation()
{
    // Both tests trim, so an abbreviation of spaces counts as blank, while one already typed is
    // kept. The cut uses the untrimmed text: leading spaces count among the 15 characters, and a
    // shorter description is copied whole.
    if (txtDescriptionSommaire->text().trimmed().isEmpty() && !txtDescriptionComplete->text().trimmed().isEmpty())
        txtDescriptionSommaire->setText(txtDescriptionComplete->text().left(kLongueurAbreviation));
}

void frmDescriptionModifier2Champ::LoadForm(int16_t pNoSecurite)
{
    LIB_Souris(11);
    xPreparer(pNoSecurite);
    LIB_Souris();
}

bool frmDescriptionModifier2Champ::ShowForm(const QString& NomFichier, const QString& ClauseWhere,
                                            const QString& DescriptionChamp)
{
    const QString sql = QStringLiteral("SELECT * FROM ") + NomFichier + QStringLiteral(" WHERE ") + ClauseWhere;
    const int16_t req = xOuvrirEnregistrement(sql);
    if (req == REQNULL)
        return false;
    // A DescriptionChamp made only of blanks counts as not given; the request's description of
    // field 0 then replaces it.
    const QString description = DescriptionChamp.trimmed().isEmpty()
                                    ? LIB_InfoReq(req, QStringLiteral("DESCRIPTION"), 0).toString()
                                    : DescriptionChamp;
    setCaption(EntLib(40) + QStringLiteral(" - ") + description);
    LIB_AffecterCtrl(lblEntCle, description);
    // The caption label sizes itself, so its width is right only after the text is set. With a
    // left of 120 and a width of 900, the key starts at 1120.
    lblCle->setLeft(lblEntCle->left() + lblEntCle->width() + 100);
    // The key column changes with the table, so its name is read from the request instead of being
    // fixed in the constructor.
    lblCle->setDataField(LIB_InfoReq(req, QStringLiteral("NOM"), 0).toString());
    return xModifier(req, NomFichier, 6);
}

void frmDescriptionModifier2Champ::UnloadForm()
{
    // The instance is released last, because no member may be used after that.
    unload();
    InstanceGlobale<frmDescriptionModifier2Champ>::liberer(this);
}

} // namespace vora
