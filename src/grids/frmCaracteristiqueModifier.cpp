// The record-edit dialog of a room's characteristic.
#include "grids/frmCaracteristiqueModifier.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/masques.h"
#include "core/profils.h"
#include "core/souris.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "runtime/controls.h"

namespace vora {

namespace {

const QString kTable = QStringLiteral("VORCLO02");
// Takes three parameters. The section is fixed at three blanks, so rows that belong to a section
// of the room are not found.
const QString kRequeteLocal =
    QStringLiteral("SELECT * FROM VORCLO02 WHERE BATISSE = @Batisse AND LOCAL = @Local AND SECTION = '   ' AND "
                   "CARACLOCAL = @Caracteristique ORDER BY VORCLO02_P");
// Takes a fourth parameter, @Section, in place of the fixed blanks.
const QString kRequeteSection =
    QStringLiteral("SELECT * FROM VORCLO02 WHERE BATISSE = @Batisse AND LOCAL = @Local AND SECTION = @Section AND "
                   "CARACLOCAL = @Caracteristique ORDER BY VORCLO02_P");

// Substitution lists: each item followed by NUL.
QString xListe(const QStringList& items)
{
    // "Batisse" and "Local" give "Batisse", NUL, "Local", NUL: the last item has its NUL too.
    QString r;
    for (const QString& i : items)
        r += i + QChar(u'\0');
    return r;
}

} // namespace

frmCaracteristiqueModifier::frmCaracteristiqueModifier()
    : FenetreEdition(QStringLiteral("frmCaracteristiqueModifier"), QStringLiteral("Modifier - Type équipement"), 3795,
                     1530)
{
    lblEntTypeEquipement = add<rt::Label>(QStringLiteral("lblEntTypeEquipement"));
    lblEntTypeEquipement->setCaption(QStringLiteral("Caracteristique (L220)"));
    lblEntTypeEquipement->setTag(QStringLiteral("COULENT"));
    lblEntTypeEquipement->move(120, 120, 1575, 225);
    lblTypeEquipement = add<rt::Label>(QStringLiteral("lblTypeEquipement"));
    lblTypeEquipement->setCaption(QStringLiteral("CARACLOCAL"));
    // The data fields tie the controls to the record: xAfficher fills them and xEcrire copies them
    // back. The characteristic is a label, so the user can change only the quantity, bound to
    // NOMBRE.
    lblTypeEquipement->setDataField(QStringLiteral("CARACLOCAL"));
    lblTypeEquipement->setTag(QStringLiteral("COULCLE"));
    lblTypeEquipement->move(1800, 120, 1800, 225);
    lblQuantite = add<rt::Label>(QStringLiteral("lblQuantite"));
    lblQuantite->setCaption(QStringLiteral("Quantité (L225)"));
    lblQuantite->move(120, 480, 1575, 225);
    txtQuantite = add<rt::MaskEdBox>(QStringLiteral("txtQuantite"));
    txtQuantite->setDataField(QStringLiteral("NOMBRE"));
    txtQuantite->setTag(QStringLiteral("[TYPE=NOMBRE(3)]"));
    txtQuantite->setBlankPrompt();
    txtQuantite->setTabIndex(0);
    txtQuantite->move(1800, 450, 600, 285);
    xBoutons(QStringLiteral("Ok (L19)"), 480, QStringLiteral("Annuler (L20)"), 1980, 930);

    txtQuantite->onGotFocus = [this] { LIB_SelectionnerTexte(txtQuantite, true); };
    txtQuantite->onKeyPress = [this](int16_t& keyAscii) { LIB_FiltrerTouche(txtQuantite, keyAscii); };
    txtQuantite->onLostFocus = [this] { LIB_ValiderChamp(*this, txtQuantite); };
}

// Opens the parameterised query once and leaves it open, so that ShowForm can be called for
// several records until UnloadForm. `ModifierLocal` settles which parameters ShowForm must supply:
// true goes with no Section, false with one.
bool frmCaracteristiqueModifier::LoadForm(bool ModifierLocal, int16_t NoSecuriteForm)
{
    LIB_Souris(11);
    // Must come before lecturePermise and modeOuverture, which both depend on the function number
    // stored here.
    xPreparer(NoSecuriteForm);
    LIB_FrmLirePosi(*this);
    setCaption(EntLib(40) + QStringLiteral(" - ") + EntLib(220));
    // Stays at -1 when reading is not allowed, so the refusal is returned as false, just like a
    // failed open.
    int16_t statut = -1;
    if (lecturePermise())
        statut = LIB_OuvrirSQL(noRequete_, ModifierLocal ? kRequeteLocal : kRequeteSection, true, modeOuverture());
    LIB_Souris();
    return statut == 0;
}

bool frmCaracteristiqueModifier::ShowForm(const QString& Batisse, const QString& BatisseLocal,
                                          const QString& Caracteristique, const std::optional<QString>& Section)
{
    // No request means that LoadForm did not open one, so there is nothing to show.
    if (noRequete_ == REQNULL)
        return false;
    LIB_Souris(11);
    // Names and values are matched by position, so both lists must keep the same order and length,
    // and the count passed below must agree: 4 with a section, 3 without.
    const QString noms = Section ? xListe({QStringLiteral("Batisse"), QStringLiteral("Local"), QStringLiteral("Section"),
                                           QStringLiteral("Caracteristique")})
                                 : xListe({QStringLiteral("Batisse"), QStringLiteral("Local"),
                                           QStringLiteral("Caracteristique")});
    const QString valeurs = Section ? xListe({Batisse, BatisseLocal, *Section, Caracteristique})
                                    : xListe({Batisse, BatisseLocal, Caracteristique});
    // The record is read only after the parameters were replaced; otherwise it could be the one of
    // an earlier call. On failure the request stays open for the next call.
    if (LIB_SubstSQL(noRequete_, Section ? 4 : 3, noms, valeurs) != 0 || xLireEnregistrement(noRequete_) != 0) {
        LIB_Souris();
        return false;
    }
    const bool ok = xAfficher(noRequete_);
    // The write is tried only after OK and with the right to write. Here xEcrire shows the error
    // itself, unlike in xModifier, and the request is not closed.
    const bool resultat = ok && ecriturePermise() && xEcrire(noRequete_, kTable, true) == 0;
    LIB_Souris();
    return resultat;
}

void frmCaracteristiqueModifier::UnloadForm()
{
    // The position is saved while the form is still loaded. Giving up the global instance comes
    // last, and nothing may use the form after it.
    LIB_FrmEcrirePosi(*this);
    LIB_FermerSQL(noRequete_);
    unload();
    InstanceGlobale<frmCaracteristiqueModifier>::liberer(this);
}

} // namespace vora
