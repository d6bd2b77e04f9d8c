// Tag pairs and the value interface of controls.
#include "core/controles.h"

#include "core/combos.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "runtime/checks.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/listcontrols.h"
#include "runtime/maskedbox.h"
#include "runtime/richtextbox.h"
#include "runtime/system.h"
#include "runtime/textbox.h"
#include "winapi/vbformat.h"
#include "winapi/vbvalues.h"

namespace vora {
namespace {

// Keeps per-control state in the control's Tag as "[KEY=value]" pairs and converts between what a
// control displays and the canonical text that callers exchange. Two locators find the bounds of a
// value; LIB_LireTag and LIB_EcrireTag build on them, and the control routines reach the pairs
// through those two. LIB_AffecterCtrl formats a value into the control, then reads it back with
// LIB_LireCtrl to record ANCVALEUR, which LIB_CtrlAnnuler later refreshes or restores. Conversions
// are chosen by the type name and by keys such as TYPE and FORMAT, so these must be in the Tag
// before values move.
const QString kTypesControles1 = QStringLiteral(
    "MENU*PICTUREBOX*LABEL*TEXTBOX*FRAME*COMMANDBUTTON*CHECKBOX*OPTIONBUTTON*COMBOBOX*LISTBOX*HSCROLLBAR*VSCROLLBAR*MSCOMM*");
const QString kTypesControles2 = QStringLiteral(
    "TIMER*DRIVELISTBOX*DIRLISTBOX*FILELISTBOX*SHAPE*LINE*IMAGE*OLE*SSDATAGRID*SSCOMMAND*SSPANEL*OUTLINE*MASKEDBOX*SSTAB*"
    "COMMONDIALOG*SSDBGRID*SPINBUTTON*GRAPH*LEAD*LEADBITMAP*DUZOCX1*DZOCX1*FAXMAN*WINSOCK*RICHTEXTBOX*TOOLBAR*IMAGELIST*"
    "TREEVIEW*IMAGXPRESS*PROGRESSBAR*DCUBE*LISTVIEW*STATUSBAR*KDVOICE*KDPHONE*");

// Where the value of a key starts (after its "="), or -1.
qsizetype debutValeur(const QString& tag, const QString& cle)
{
    // The opening bracket and the "=" are part of the search, so asking for "TYPE" cannot match
    // the end of a longer key. The first match wins when a key occurs twice.
    const qsizetype p = tag.indexOf(QStringLiteral("[") + cle + QStringLiteral("="), 0, Qt::CaseInsensitive);
    // The 2 covers "[" and "=": in "[TYPE=DATE]" the match is at 0, the key has 4 letters, and the
    // value starts at 6.
    return p < 0 ? -1 : p + cle.size() + 2;
}

// The end of a value: its "]", or the end of a malformed Tag.
qsizetype finValeur(const QString& tag, qsizetype debut)
{
    const qsizetype f = tag.indexOf(u']', debut);
    // The first "]" ends the value, so a stored value must not contain one itself.
    return f < 0 ? tag.size() : f;
}

winapi::NumberSeparators separateursRegionaux()
{
    // The decimal separator is cut to its first character, with "." standing in when the context
    // holds none, because the format routine takes single characters.
    winapi::NumberSeparators s;
    s.decimal = ctx().SeparateurDecimal.texte().isEmpty() ? QChar(u'.') : ctx().SeparateurDecimal.texte().front();
    s.thousands = ctx().SeparateurMille;
    return s;
}

bool boiteMultiligne(const rt::Control* c)
{
    // The cast gives null for a null pointer or another class, so callers may pass any control.
    const auto* t = qobject_cast<const rt::TextBox*>(c);
    return t && t->multiLine();
}

} // namespace

QString LIB_LireTag(const QString& tag, const QString& cle, bool requis)
{
    const qsizetype debut = debutValeur(tag, cle);
    if (debut < 0) {
        // Only a missing key is reported; a key present with an empty value returns the same empty
        // text without a message.
        if (requis)
            LIB_Message(QStringLiteral("LIB_LireTag(") + cle + QStringLiteral(")"), -2);
        return QString();
    }
    return tag.mid(debut, finValeur(tag, debut) - debut);
}

QString LIB_EcrireTag(const QString& tag, const QString& cle, const QString& valeur)
{
    const qsizetype debut = debutValeur(tag, cle);
    // An absent key is appended at the end, so the existing pairs and flag words keep their
    // places.
    if (debut < 0)
        return tag + QStringLiteral("[") + cle + QStringLiteral("=") + valeur + QStringLiteral("]");
    // A malformed pair without its "]" gets one, so that the Tag reads back the same.
    const qsizetype fin = tag.indexOf(u']', debut);
    // With no closing bracket the old value runs to the end of the Tag, so that whole tail is
    // replaced: writing 2 to A in "[A=1" gives "[A=2]".
    if (fin < 0)
        return tag.left(debut) + valeur + QStringLiteral("]");
    // The kept tail starts at the old "]", which closes the new value too: writing 9 to A in
    // "[A=1][B=2]" gives "[A=9][B=2]".
    return tag.left(debut) + valeur + tag.mid(fin);
}

QStringList xLIB_ListeValeurs(const QString& valeur)
{
    // The list is sized for the largest possible number of pieces, one more than the commas. The
    // extraction returns how many it filled, and the unused slots are cut off: "a,b," gets 3 slots
    // and keeps 2.
    QStringList items(valeur.count(u',') + 1);
    return items.mid(0, LIB_ExtraireValeur(valeur, items, QStringLiteral(","), false, true, false));
}

QString xLIB_TypeControle(const rt::Control* controle)
{
    // Capitals matter here, since the comparisons elsewhere are made against literals in capitals.
    // A null control gives an empty type, which matches no branch.
    return controle ? controle->typeName().toUpper() : QString();
}

// Picks the conversion from the type name first, then from the TYPE key, LGDECIMAL or FORMAT. The
// casts are static and therefore rely on the type name matching the real class; a new type name
// needs its own branch or it reads as empty.
QString LIB_LireCtrl(const rt::Control* controle, bool ancienne)
{
    if (!controle)
        return QString();
    const QString tag = controle->tag();
    if (ancienne)
        return LIB_LireTag(tag, QStringLiteral("ANCVALEUR"), true);
    const QString type = xLIB_TypeControle(controle);
    const QString typeTag = LIB_LireTag(tag, QStringLiteral("TYPE"));
    if (type == u"TEXTBOX")
        return static_cast<const rt::TextBox*>(controle)->text();
    if (type == u"RICHTEXTBOX")
        return static_cast<const rt::RichTextBox*>(controle)->text();
    if (type == u"MASKEDBOX") {
        const auto* boite = static_cast<const rt::MaskEdBox*>(controle);
        // Dates and times are taken from the formatted text, mask characters included, and the
        // unformatting routines reduce them to canonical form.
        if (typeTag == u"DATE")
            return LIB_DeformaterDate(boite->formattedText());
        if (typeTag == u"HRMIN")
            return LIB_DeformaterTime(boite->formattedText());
        QString texte = boite->text().trimmed();
        // Canonical numbers use ".", so under a "," locale the first comma is turned into a point:
        // "12,5" reads as "12.5". Without the LGDECIMAL word in the Tag the text is left alone.
        if (ctx().SeparateurDecimal == QStringLiteral(",") && tag.contains(QStringLiteral("LGDECIMAL"))) {
            const qsizetype v = texte.indexOf(u',');
            if (v >= 0)
                texte[v] = u'.';
        }
        return texte;
    }
    // Any state other than 0 reads as "-1", so a third, greyed state is not told apart from
    // checked.
    if (type == u"CHECKBOX")
        return static_cast<const rt::CheckBox*>(controle)->value() == 0 ? QStringLiteral("0") : QStringLiteral("-1");
    if (type == u"COMBOBOX")
        return xLIB_LireCombo(static_cast<const rt::ComboBox*>(controle));
    if (type == u"LABEL") {
        const QString caption = xLIB_LireEtiquette(static_cast<const rt::Label*>(controle));
        if (typeTag == u"DATE")
            return LIB_DeformaterDate(caption);
        if (typeTag == u"HRMIN")
            return LIB_DeformaterTime(caption);
        // LGDECIMAL is tested before FORMAT, so a label that has both is read as a number rather
        // than having its mask removed.
        if (tag.contains(QStringLiteral("LGDECIMAL")))
            return LIB_DeformaterNombre(caption);
        const QString format = LIB_LireTag(tag, QStringLiteral("FORMAT"));
        return format.isEmpty() ? caption : xLIB_EnleverMasque(caption, format);
    }
    return QString();
}

// Writes by type and mirrors the branches of LIB_LireCtrl; a conversion changed on one side must
// be changed on the other, or the value read back into ANCVALEUR will differ from the one given.
void LIB_AffecterCtrl(rt::Control* controle, const QString& valeurDonnee, bool memoriser)
{
    if (!controle)
        return;
    QString valeur = valeurDonnee;
    if (valeur == u"LIBNULL") {
        // The value being restored is already ANCVALEUR, so there is nothing new to remember.
        memoriser = false;
        valeur = LIB_LireTag(controle->tag(), QStringLiteral("ANCVALEUR"), true);
    }
    const QString tag = controle->tag();
    const QString type = xLIB_TypeControle(controle);
    const QString typeTag = LIB_LireTag(tag, QStringLiteral("TYPE"));
    if (type == u"TEXTBOX") {
        static_cast<rt::TextBox*>(controle)->setText(valeur);
    } else if (type == u"RICHTEXTBOX") {
        static_cast<rt::RichTextBox*>(controle)->setText(valeur);
    } else if (type == u"MASKEDBOX") {
        auto* boite = static_cast<rt::MaskEdBox*>(controle);
        if (typeTag == u"DATE")
            boite->setText(LIB_FormaterDate(valeur, false));
        else if (typeTag == u"HRMIN")
            boite->setText(LIB_FormaterTime(valeur));
        else
            boite->setText(xLIB_SeparateurLocal(tag, valeur));
    } else if (type == u"LABEL") {
        QString texte;
        const QString format = LIB_LireTag(tag, QStringLiteral("FORMAT"));
        if (typeTag == u"DATE")
            texte = LIB_FormaterDate(valeur, true);
        else if (typeTag == u"HRMIN")
            texte = LIB_FormaterTime(valeur);
        else if (!format.isEmpty())
            texte = winapi::format(xLIB_SeparateurLocal(tag, valeur), format, separateursRegionaux());
        else
            texte = valeur;
        xLIB_EcrireEtiquette(static_cast<rt::Label*>(controle), texte);
    } else if (type == u"COMBOBOX") {
        auto* combo = static_cast<rt::ComboBox*>(controle);
        combo->setListIndex(xLIB_ChercherCode(combo, valeur, true));
        // A blank value may leave the combo box without a selection; only a non-blank one that
        // selects nothing is reported.
        if (combo->listIndex() == -1 && !valeur.trimmed().isEmpty())
            LIB_Message(QStringLiteral("Invalid field / Champ invalide : Champ [") + controle->name() +
                            QStringLiteral("], Valeur [") + valeur + QStringLiteral("]"),
                        -2);
    } else if (type == u"CHECKBOX") {
        bool vrai = false;
        const QString v = valeur.trimmed();
        if (!v.isEmpty()) {
            // A numeric text is true when it differs from 0, otherwise only the word "True"
            // counts: "-1" checks the box, "0" and "abc" clear it. This accepts the "-1" and "0"
            // that LIB_LireCtrl returns.
            bool nombre = false;
            const double d = v.toDouble(&nombre);
            vrai = nombre ? d != 0 : v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        }
        static_cast<rt::CheckBox*>(controle)->setValue(vrai ? rt::vbChecked : rt::vbUnchecked);
    }
    // Stores what the control now reads as, not the text passed in, so later comparisons see the
    // same canonical form. The Tag is fetched again so that a change made to it during the write
    // is not overwritten.
    if (memoriser)
        controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("ANCVALEUR"), LIB_LireCtrl(controle)));
}

bool LIB_CtrlActif(rt::Control* controle, std::optional<bool> valeur)
{
    if (!controle)
        return false;
    if (!valeur) {
        // The key outranks the control's own state. Without it, a multi-line text box answers by
        // its lock, since that is what the setter changes for it.
        const QString enabled = LIB_LireTag(controle->tag(), QStringLiteral("ENABLED"));
        if (!enabled.isEmpty())
            return winapi::Val(enabled) != 0;
        if (boiteMultiligne(controle))
            return !static_cast<const rt::TextBox*>(controle)->locked();
        return controle->enabled();
    }
    // The mark left during form preparation blocks later calls in both directions, before either
    // the control or ENABLED is touched.
    if (LIB_LireTag(controle->tag(), QStringLiteral("INITFORM")) == u"DISABLE")
        return false;
    if (boiteMultiligne(controle))
        static_cast<rt::TextBox*>(controle)->setLocked(!*valeur);
    else
        controle->setEnabled(*valeur);
    controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("ENABLED"), *valeur ? QStringLiteral("-1") : QStringLiteral("0")));
    // Marks the control only while the context says a form is being prepared; disabling it at
    // another time stays reversible.
    if (!*valeur && ctx().InitFormEnCours)
        controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("INITFORM"), QStringLiteral("DISABLE")));
    return false;
}

bool LIB_CtrlVisible(rt::Control* controle, std::optional<bool> valeur)
{
    if (!controle)
        return false;
    if (!valeur) {
        // The answer comes from the key alone, and a control without the key counts as visible
        // whatever its actual state.
        const QString visible = LIB_LireTag(controle->tag(), QStringLiteral("VISIBLE"));
        return visible.isEmpty() || winapi::Val(visible) != 0;
    }
    controle->setVisible(*valeur);
    controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("VISIBLE"), *valeur ? QStringLiteral("-1") : QStringLiteral("0")));
    return false;
}

void LIB_CtrlAnnuler(rt::Control* controle, bool& accepter, const QString& message)
{
    if (!controle)
        return;
    if (accepter) {
        // Reading the control again makes its present content the value that the next refusal will
        // restore.
        controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("ANCVALEUR"), LIB_LireCtrl(controle)));
        return;
    }
    if (!message.isEmpty()) {
        rt::Beep();
        LIB_Message(message, 4);
    }
    // The default argument "LIBNULL" puts ANCVALEUR back, so the key must have been recorded
    // earlier.
    LIB_AffecterCtrl(controle);
    controle->setFocus();
}

void LIB_SelectionnerTexte(rt::Control* controle, bool toutSelectionner)
{
    auto* boite = qobject_cast<rt::MaskEdBox*>(controle);
    if (!boite)
        return;
    const QString tag = boite->tag();
    // The words are searched in the whole Tag, so they count as bare flags and as values of a key
    // such as TYPE.
    if (toutSelectionner || tag.contains(QStringLiteral("MONTANT")) || tag.contains(QStringLiteral("NOMBRE")) ||
        tag.contains(QStringLiteral("HRMIN"))) {
        boite->setSelStart(0);
        // The length comes from the formatted text, so the selection also spans the literal
        // characters of the mask.
        boite->setSelLength(int32_t(boite->formattedText().size()));
    } else if (LIB_LireCtrl(boite).trimmed().isEmpty()) {
        boite->setSelStart(0);
    }
}

void xLIB_InitCtrl(rt::Control* controle)
{
    if (auto* combo = qobject_cast<rt::ComboBox*>(controle))
        LIB_ChargerComboTag(combo);
    else if (qobject_cast<rt::MaskEdBox*>(controle))
        xLIB_InitMasque(controle);
}

bool xLIB_ValiderTypeCtrl(const rt::Form& form, const rt::Control* controle, const QString& type)
{
    if (kTypesControles1.contains(type) || kTypesControles2.contains(type))
        return true;
    LIB_Message(QStringLiteral("Contrôle invalide : ") + (controle ? controle->name() : QString()) + LIB_SautLigne(2) +
                    QStringLiteral("Formulaire : ") + form.name(),
                -2);
    LIB_Fin();
    return false;
}

void xLIB_EcrireEtiquette(rt::Label* etiquette, const QString& texte)
{
    QString t = texte;
    // Trailing blanks are dropped before the replacement, otherwise they would become non-breaking
    // and stay in the caption. They do not come back on reading.
    while (t.endsWith(u' '))
        t.chop(1);
    // A text with a CR keeps its ordinary blanks.
    if (!t.isEmpty() && !t.contains(QChar(13)))
        t.replace(u' ', QChar(160));
    etiquette->setCaption(t);
}

QString xLIB_LireEtiquette(const rt::Label* etiquette)
{
    QString t = etiquette->caption();
    t.replace(QChar(160), u' ');
    return t;
}

} // namespace vora
