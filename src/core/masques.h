// Masks, formatting and field validation: the input settings a masked edit box or a label
// takes from its TYPE and MASQUE Tag keys, the register of named masks, the conversions
// between canonical values and the regional forms of dates, times and numbers, and the
// check made when the user leaves a field.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// A named mask. FormatEspace is the mask with "@" for every placeholder, FormatCompact with
// "&", each followed by "!" when the placeholders fill from left to right.
struct MasqueNomme {
    QString Masque;
    QString FormatEspace;
    QString FormatCompact;
    bool GaucheADroite = false;
    bool operator==(const MasqueNomme&) const = default;
};

// The register holds this many names.
constexpr int kNbMasquesNommes = 100;

// Empties the register and registers the library's own names (TELEPHONE, CODEPOSTAL, NAS),
// as start-up does.
void xLIB_InitMasquesNommes();

// With a mask: registers or replaces the name and returns an empty record. Without: the
// record of the name, or an empty record. Names match whole. A name longer than 10
// characters shows "LIB_Masque : Nom > 10" (kind -2) and ends the program; a name past the
// register's 100 slots shows "LIB_Masque : > 100" (kind -2) and is not registered.
MasqueNomme LIB_Masque(const QString& nom, const QString& masque = QString(), bool gaucheADroite = false);

// Prepares a masked edit box or a label from its Tag (TYPE, then MASQUE): mask, format,
// MaxLength, and the keys LONGUEUR, LGDECIMAL, POSINEGA and (labels) FORMAT. A box whose
// PromptInclude is set or whose PromptChar is not a blank gets a warning first.
void xLIB_InitMasque(rt::Control* controle);

// Key filter of decimal fields: "." becomes the local separator; anything but digits, "-"
// and the separator is dropped (code 0); control keys pass.
void LIB_FiltrerTouche(const rt::Control* controle, int16_t& codeTouche);

// "yyyymmdd" to the regional date; empty for an empty or zero date.
QString LIB_FormaterDate(const QString& date, bool avecSeparateur = true);
// A regional date to "yyyymmdd" (not validated); a two-digit year takes the current century.
QString LIB_DeformaterDate(const QString& texte);
// "hhmm[sscc]" digits to "hh:mm[:ss:cc]" with the regional separator.
QString LIB_FormaterTime(const QString& heure, bool avecSecondes = false);
// Fixed positions back to "hhmm" (or "hhmmsscc").
QString LIB_DeformaterTime(const QString& texte, bool avecSecondes = false);
// A canonical number shown with thousands separators, currency and decimals; a result
// wider than `largeur` (not -1) is shown without separators, or as "*" characters.
QString LIB_FormaterNombre(const QString& nombre, bool monnaie, int16_t decimales = -1, int16_t largeur = -1);
// The digits and the decimal separator of a shown number, "-" first when it held "-" or "(".
QString LIB_DeformaterNombre(const QString& texte);
// The number with its first "." turned into "," when that is the local separator and the
// Tag holds LGDECIMAL.
QString xLIB_SeparateurLocal(const QString& tag, const QString& nombre);
// The characters of the text that stand at the mask's placeholders.
QString xLIB_EnleverMasque(const QString& texte, const QString& masque);
// The long date: "lundi, le 14 décembre 2026, 14h05" / "Monday, December 14, 2026, 14h05".
QString LIB_DateToTexte(bool avecHeure = true, const QString& date = QString());
// A value filled to a width with a fill character, right-aligned unless asked; numbers are
// never trimmed and always right-aligned.
QString Remplir(const QVariant& valeur, const QString& remplissage, int16_t longueur, bool aGauche = false);

// The check made when the user leaves a field (see the header of masques.cpp for the rules).
bool LIB_ValiderChamp(rt::Form& form, rt::Control* controle, bool verifierSeulement = false, bool avertir = true);
// A number text against the field's length, decimals and sign (without a control: "." and
// no limits).
bool xLIB_ValiderNombre(const QString& texte, const rt::Control* controle = nullptr);

} // namespace vora
