// The record-edit dialog of a description.
#include "grids/frmModification.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/message.h"
#include "core/souris.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "runtime/controls.h"

namespace vora {

frmModification::frmModification()
    : FenetreEdition(QStringLiteral("frmModification"), QStringLiteral("Modifier - description"), 7380, 1440)
{
    lblDescription = add<rt::Label>(QStringLiteral("lblDescription"));
    lblDescription->setAutoSize(true);
    lblDescription->setCaption(QStringLiteral("Clé"));
    lblDescription->move(120, 120, 300, 225);
    lblSelDescription = add<rt::Label>(QStringLiteral("lblSelDescription"));
    lblSelDescription->setCaption(QStringLiteral("Description clé"));
    lblSelDescription->setTag(QStringLiteral("COULCLE"));
    lblSelDescription->move(1800, 120, 3000, 225);
    Label2 = add<rt::Label>(QStringLiteral("Label2"));
    Label2->setCaption(QStringLiteral("Description (L135)"));
    Label2->move(120, 480, 1575, 225);
    txtDescription = add<rt::TextBox>(QStringLiteral("txtDescription"));
    txtDescription->setDataField(QStringLiteral("DESCRIPTION"));
    txtDescription->setMaxLength(50);
    txtDescription->setTabIndex(0);
    txtDescription->move(1800, 450, 5400, 285);
    xBoutons(QStringLiteral("OK (L19)"), 2460, QStringLiteral("Annuler (L20)"), 3780, 900);
    // The key's value stands just right of its description, however long that is.
    lblDescription->onChange = [this] {
        // The label sizes itself to its caption, so its width is only known once the text is set.
        // With left 120 and a width of 900, the value moves to 120 + 900 + 225 = 1245.
        lblSelDescription->setLeft(lblDescription->left() + lblDescription->width() + 225);
    };
}

void frmModification::LoadForm(int16_t NoSecurite)
{
    LIB_Souris(11);
    xPreparer(NoSecurite);
    LIB_Souris();
}

bool frmModification::ShowForm(const QString& Requete, const QString& NomFichier, const QString& /*DescriptionCle*/)
{
    // REQNULL stands for no record opened; leaving here keeps the calls below from using a request
    // that does not exist, and the caller reads False as nothing written.
    const int16_t req = xOuvrirEnregistrement(Requete);
    if (req == REQNULL)
        return false;
    const QString description = LIB_InfoReq(req, QStringLiteral("DESCRIPTION"), 0).toString();
    setCaption(EntLib(40) + QStringLiteral(" - ") + description);
    // Field 0 of the query is the key: its name becomes the label's data field, so any query works
    // as long as its key comes first. The binding must stand before xModifier runs the dialog.
    lblSelDescription->setDataField(LIB_InfoReq(req, QStringLiteral("NOM"), 0).toString());
    LIB_AffecterCtrl(lblDescription, description);
    return xModifier(req, NomFichier, 3);
}

// The form is unloaded while the instance is still held; liberer comes last, and nothing here uses
// the object after it.
void frmModification::UnloadForm()
{
    unload();
    InstanceGlobale<frmModification>::liberer(this);
}

} // namespace vora
