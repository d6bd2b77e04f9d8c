// Masks, formatting and field validation.
//
// LIB_ValiderChamp validates masked edit boxes, combo boxes and text boxes when the user
// leaves them: never while the active control is the cancel button; a value that did not
// change is accepted without a check; a valid one becomes ANCVALEUR (unless only checked);
// an invalid one brings the warning "Valeur = ...", the old value back and the focus.
#include "core/masques.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/listcontrols.h"
#include "runtime/maskedbox.h"
#include "runtime/reset.h"
#include "runtime/textbox.h"
#include "winapi/vbformat.h"
#include "winapi/vbvalues.h"

#include <array>

namespace vora {
namespace {

// Keeps a registry of named masks, sets up masked boxes and labels from their tags, converts
// dates, times and numbers between stored and displayed forms, and validates fields.
// xLIB_InitMasque turns a control's TYPE into a mask or format and writes the limits into its tag;
// LIB_FiltrerTouche and xLIB_ValiderNombre read those tags later, so it must run first.
// LIB_ValiderChamp brings the field back to stored form, checks it and has LIB_CtrlAnnuler accept
// or restore the value. Separators and date order come from the shared context at each call.
constexpr qsizetype kSlot = 11;
const QString kPlaceholders = QStringLiteral("#&Aa9C?");

// MasquesNommes (11-character slots) and TableMasquesNommes (slots 1 to 100).
struct Registre {
    // The names lie end to end, 11 characters each; the k-th name owns table[k]. Index 0 of the
    // table stays unused because slot 0 means "not found".
    QString noms;
    std::array<MasqueNomme, kNbMasquesNommes + 1> table{};
};

Registre& registre()
{
    // Built on first use, so it is ready whichever code asks for it first.
    static Registre r;
    return r;
}

// Slot of a name, 0 when it is not registered. Names match whole: "TEL" does not find
// "TELEPHONE".
int slotDe(const QString& nom)
{
    const QString& noms = registre().noms;
    // Steps by whole slots: the second name starts at offset 11. The "~" closing each name
    // prevents a match on a mere beginning.
    for (qsizetype k = 0; k * kSlot < noms.size(); ++k)
        if (noms.mid(k * kSlot, kSlot).startsWith(nom + QStringLiteral("~")))
            return int(k + 1);
    return 0;
}

QString separateur()
{
    return ctx().SeparateurDecimal.texte().left(1);
}

winapi::NumberSeparators separateursRegionaux()
{
    winapi::NumberSeparators s;
    const QString dec = separateur();
    // An empty or null separator falls back to the point, so number formatting has a usable
    // character.
    s.decimal = dec.isEmpty() || dec[0] == QChar(0) ? QChar(u'.') : dec[0];
    s.thousands = ctx().SeparateurMille;
    return s;
}

// Drops the fraction and keeps the last two digits: 5 gives "05", 123 gives "23".
QString deuxChiffres(double valeur)
{
    return Remplir(QVariant(int32_t(valeur)), QStringLiteral("0"), 2);
}

// The items between "(" and ")" of a TYPE value, and the word before them.
QStringList itemsType(const QString& type, QString& mot)
{
    mot = type;
    const qsizetype ouvre = type.indexOf(u'(');
    const qsizetype ferme = ouvre < 0 ? -1 : type.indexOf(u')', ouvre + 1);
    // Without a closed, non-empty pair of parentheses there are no items and the word stays the
    // whole type, as for a plain "DATE".
    if (ouvre < 0 || ferme <= ouvre + 1)
        return {};
    mot = type.left(ouvre);
    return xLIB_ListeValeurs(type.mid(ouvre + 1, ferme - ouvre - 1));
}

// A missing item reads as empty, which lets a type leave out its decimals or its sign.
QString item(const QStringList& items, int k)
{
    return k < items.size() ? items[k] : QString();
}

} // namespace

void xLIB_InitMasquesNommes()
{
    // Starts from an empty registry, so names registered earlier are lost and the three standard
    // ones take slots 1 to 3.
    registre() = Registre{};
    LIB_Masque(QStringLiteral("TELEPHONE"), QStringLiteral("###-###-####"), true);
    LIB_Masque(QStringLiteral("CODEPOSTAL"), QStringLiteral(">?#? #?#"));
    LIB_Masque(QStringLiteral("NAS"), QStringLiteral("### ### ###"));
}

MasqueNomme LIB_Masque(const QString& nom, const QString& masque, bool gaucheADroite)
{
    // Ten characters plus the "~" fill a slot exactly; a longer name would shift the names after
    // it.
    if (nom.size() > 10) {
        LIB_Message(QStringLiteral("LIB_Masque : Nom > 10"), -2);
        LIB_Fin();
        return {};
    }
    int slot = slotDe(nom);
    // An empty mask makes this a lookup; an unknown name gives an empty MasqueNomme.
    if (masque.isEmpty())
        return slot > 0 ? registre().table[slot] : MasqueNomme{};
    if (slot == 0) {
        if (registre().noms.size() / kSlot >= kNbMasquesNommes) {
            LIB_Message(QStringLiteral("LIB_Masque : > 100"), -2);
            return {};
        }
        // Padding to 11 characters keeps the length a multiple of kSlot, on which both the search
        // and the slot number below depend.
        registre().noms += (nom + QStringLiteral("~")).leftJustified(kSlot, u' ');
        slot = int(registre().noms.size() / kSlot);
    }
    MasqueNomme& m = registre().table[slot];
    m = MasqueNomme{masque, QString(), QString(), gaucheADroite};
    for (const QChar c : masque) {
        // Placeholders become "@" (blank when missing) or "&" (nothing when missing), and other
        // characters are copied. "###-###-####" gives "@@@-@@@-@@@@" and "&&&-&&&-&&&&".
        const bool place = kPlaceholders.contains(c);
        m.FormatEspace += place ? QChar(u'@') : c;
        m.FormatCompact += place ? QChar(u'&') : c;
    }
    // In a VB format "!" fills the placeholders from left to right instead of from right to left.
    if (gaucheADroite) {
        m.FormatEspace += u'!';
        m.FormatCompact += u'!';
    }
    // Registering returns an empty mask; to read the stored one, call again with the name alone.
    // An existing name keeps its slot and has its mask replaced.
    return {};
}

void xLIB_InitMasque(rt::Control* controle)
{
    auto* boite = qobject_cast<rt::MaskEdBox*>(controle);
    auto* etiquette = qobject_cast<rt::Label*>(controle);
    if (!boite && !etiquette)
        return;
    if (boite) {
        if (boite->promptInclude() || boite->promptChar() != u' ')
            LIB_Message(QStringLiteral("PromptInclude <> False ou PromptChar <> '  '"), 14,
                        QStringLiteral("Erreur LIBUT110 : ") + boite->name(), 48);
        boite->setSeparators(separateursRegionaux());
    }
    const QString type = LIB_LireTag(controle->tag(), QStringLiteral("TYPE"));
    if (!type.isEmpty()) {
        QString mot;
        const QStringList items = itemsType(type, mot);
        mot = mot.toUpper();
        QString masque, format;
        int32_t longueurMax = 0;
        if (mot == u"DATE") {
            masque = ctx().MasqueDate;
        } else if (mot == u"HRMIN") {
            masque = ctx().MasqueHeure;
        } else if (mot == u"MONTANT" || mot == u"NOMBRE") {
            // LONGUEUR, LGDECIMAL and POSINEGA are left in the tag for the key filter and the
            // number check. The length counts the decimals too.
            QString tag = LIB_EcrireTag(controle->tag(), QStringLiteral("LONGUEUR"), item(items, 0));
            QString decimales = item(items, 1);
            if (decimales.isEmpty())
                decimales = mot == u"NOMBRE" ? QStringLiteral("0") : QStringLiteral("2");
            const int n = int(winapi::Val(item(items, 0)));
            const int d = int(winapi::Val(decimales));
            tag = LIB_EcrireTag(tag, QStringLiteral("LGDECIMAL"), QString::number(d));
            const QString signe = item(items, 2);
            if (signe == u"+" || signe == u"-" || signe == u"+-")
                tag = LIB_EcrireTag(tag, QStringLiteral("POSINEGA"), signe);
            controle->setTag(tag);
            // A mask of "#" has no place for a decimal separator or an optional sign, so those
            // cases use a format instead. In a box, NOMBRE(6) gives the mask "######" and
            // NOMBRE(8,2) the format "#######0.00".
            if (n > 0 && (d > 0 || signe == u"+-" || etiquette)) {
                format = QString(n - 1, u'#') + QStringLiteral("0");
                if (d > 0)
                    format += QStringLiteral(".") + QString(d, u'0');
            } else if (n > 0) {
                masque = QString(n, u'#');
            }
            if (mot == u"MONTANT")
                format = QStringLiteral("$") + format + QStringLiteral(";($") + format + QStringLiteral(");");
            // One place more than the digits, for the separator: NOMBRE(8,2) allows 9 characters,
            // as in "123456.78".
            longueurMax = n + 1;
        }
        if (etiquette) {
            controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("FORMAT"), format));
        } else {
            boite->setFormat(format);
            boite->setMask(masque);
            if (longueurMax > 0)
                boite->setMaxLength(longueurMax);
        }
    }
    // Handled after TYPE, so when a tag has both, the named mask replaces the mask or format set
    // above.
    const QString nom = LIB_LireTag(controle->tag(), QStringLiteral("MASQUE"));
    if (!nom.isEmpty()) {
        const MasqueNomme m = LIB_Masque(nom);
        if (etiquette)
            controle->setTag(LIB_EcrireTag(controle->tag(), QStringLiteral("FORMAT"), m.FormatEspace));
        else
            boite->setMask(m.Masque);
    }
}

void LIB_FiltrerTouche(const rt::Control* controle, int16_t& codeTouche)
{
    // Only fields with decimals are filtered. Codes below 32, such as backspace, pass untouched.
    if (!controle || winapi::Val(LIB_LireTag(controle->tag(), QStringLiteral("LGDECIMAL"))) <= 0 || codeTouche < 32)
        return;
    const QChar sep = separateursRegionaux().decimal;
    // The point key types the regional separator, so a numeric keypad works where the decimal sign
    // is a comma. The code is changed in place, and 0 cancels the key.
    if (sep != u'.' && codeTouche == 46)
        codeTouche = int16_t(sep.unicode());
    const QChar c{char16_t(codeTouche)};
    if (!(c >= u'0' && c <= u'9') && c != u'-' && c != sep)
        codeTouche = 0;
}

QString LIB_FormaterDate(const QString& date, bool avecSeparateur)
{
    // Blank, zero or non-numeric input gives an empty text rather than bare separators.
    if (winapi::Val(date) <= 0)
        return QString();
    const QString t = date.leftJustified(10, u' ');
    const QString a = t.mid(0, 4), m = t.mid(4, 2), j = t.mid(6, 2);
    const QString s = avecSeparateur ? ctx().SeparateurDate.texte() : QString();
    const QString ordre = ctx().OrdreDate;
    // Order "0" is month, day, year; "1" is day, month, year; any other value is year, month, day.
    // LIB_DeformaterDate must keep the same mapping.
    if (ordre == u"0")
        return m + s + j + s + a;
    if (ordre == u"1")
        return j + s + m + s + a;
    return a + s + m + s + j;
}

QString LIB_DeformaterDate(const QString& texte)
{
    if (texte.trimmed().isEmpty())
        return QString();
    const QString sep = ctx().SeparateurDate;
    const QString ordre = ctx().OrdreDate;
    // A text without its two separators gives its pieces as far as they go.
    QString premier = texte, milieu, dernier;
    const qsizetype p1 = texte.indexOf(sep);
    if (p1 >= 0) {
        premier = texte.left(p1);
        const qsizetype p2 = texte.indexOf(sep, p1 + 1);
        milieu = p2 < 0 ? texte.mid(p1 + 1) : texte.mid(p1 + 1, p2 - p1 - 1);
        // The last piece is cut to the width of its field, 2 for a day and 4 for a year, so
        // anything typed after it is ignored.
        if (p2 >= 0)
            dernier = texte.mid(p2 + 1, ordre == u"2" ? 2 : 4);
    }
    QString annee, mois, jour;
    if (ordre == u"0") {
        mois = premier, jour = milieu, annee = dernier;
    } else if (ordre == u"1") {
        jour = premier, mois = milieu, annee = dernier;
    } else {
        annee = premier, mois = milieu, jour = dernier;
    }
    // A two-digit year takes its century from AnneeJour: "07" becomes "2007" when AnneeJour starts
    // with "20".
    if (annee.trimmed().size() == 2)
        annee = ctx().AnneeJour.texte().left(2) + annee.trimmed();
    // A missing or unreadable piece becomes zeros, so the result has eight digits whatever was
    // typed and the validity check is left to the caller.
    auto chiffres = [](const QString& t, int16_t n) {
        return Remplir(QVariant(int32_t(winapi::Val(t))), QStringLiteral("0"), n);
    };
    return chiffres(annee, 4) + chiffres(mois, 2) + chiffres(jour, 2);
}

QString LIB_FormaterTime(const QString& heure, bool avecSecondes)
{
    const QString s = ctx().SeparateurHeure;
    QString t = deuxChiffres(winapi::Val(heure.mid(0, 2))) + s + deuxChiffres(winapi::Val(heure.mid(2, 2)));
    // The long form reads two more pairs, at offsets 4 and 6, after the hours and minutes.
    if (avecSecondes)
        t += s + deuxChiffres(winapi::Val(heure.mid(4, 2))) + s + deuxChiffres(winapi::Val(heure.mid(6, 2)));
    return t;
}

QString LIB_DeformaterTime(const QString& texte, bool avecSecondes)
{
    // Reads at fixed offsets 0, 3, 6 and 9, which suppose two-digit pairs and one-character
    // separators: "14:05" gives "1405".
    QString t = deuxChiffres(winapi::Val(texte.mid(0, 2))) + deuxChiffres(winapi::Val(texte.mid(3, 2)));
    if (avecSecondes)
        t += deuxChiffres(winapi::Val(texte.mid(6, 2))) + deuxChiffres(winapi::Val(texte.mid(9, 2)));
    return t;
}

QString LIB_FormaterNombre(const QString& nombre, bool monnaie, int16_t decimales, int16_t largeur)
{
    if (decimales < 0)
        decimales = monnaie ? 2 : 0;
    const QString p = decimales > 0 ? QStringLiteral(".") + QString(decimales, u'0') : QString();
    const winapi::NumberSeparators sep = separateursRegionaux();
    QString valeur = nombre;
    // Stored numbers use a point, but the formatter reads the text with the regional separators,
    // so the point must become a comma first.
    if (sep.decimal == u',') {
        const qsizetype point = valeur.indexOf(u'.');
        if (point >= 0)
            valeur[point] = u',';
    }
    QString format;
    if (!monnaie)
        format = QStringLiteral("#,##0") + p;
    else if (ctx().FormatMonetaire != QStringLiteral("1") || !ctx().MonnaieSelonRegion)
        format = QStringLiteral("$#,##0") + p + QStringLiteral(";($#,##0") + p + QStringLiteral(");");
    else
        format = QStringLiteral("#,##0") + p + QStringLiteral("$;(#,##0") + p + QStringLiteral("$);");
    QString resultat = winapi::format(valeur, format, sep);
    // A width of -1 means no limit. Otherwise a text too long loses its thousands separators and
    // currency sign, then turns into asterisks: "1,234,567" becomes "1234567" in width 8 and
    // "******" in width 6.
    if (largeur != -1 && resultat.size() > largeur) {
        resultat = winapi::format(valeur, QStringLiteral("0") + p, sep);
        if (resultat.size() > largeur)
            resultat = QString(largeur, u'*');
    }
    // The blank stands where negative amounts have their ")", which keeps the digits aligned. It
    // comes after the width test and is not counted there.
    if (monnaie && !resultat.isEmpty() && !resultat.endsWith(u')'))
        resultat += u' ';
    return resultat;
}

QString LIB_DeformaterNombre(const QString& texte)
{
    const QChar sep = separateursRegionaux().decimal;
    QString resultat;
    for (const QChar c : texte) {
        if (c >= u'0' && c <= u'9')
            resultat += c;
        else if (c == sep)
            resultat += u'.';
    }
    // A minus anywhere or an opening parenthesis makes the number negative: with a comma as
    // separator, "(1 234,50)" gives "-1234.50".
    if (texte.contains(u'-') || texte.contains(u'('))
        resultat.prepend(u'-');
    return resultat;
}

QString xLIB_SeparateurLocal(const QString& tag, const QString& nombre)
{
    QString t = nombre;
    // Only controls whose tag holds LGDECIMAL are converted; other texts keep their points.
    if (separateur() == u"," && tag.contains(QStringLiteral("LGDECIMAL"))) {
        const qsizetype point = t.indexOf(u'.');
        if (point >= 0)
            t[point] = u',';
    }
    return t;
}

QString xLIB_EnleverMasque(const QString& texte, const QString& masque)
{
    if (masque.trimmed().isEmpty())
        return texte;
    // Padding on the left lines a short text up with the end of the mask and ensures that t[i]
    // exists for every mask position. With "###-####", "555-1234" gives "5551234".
    const QString t = texte.rightJustified(masque.size(), u' ');
    QString resultat;
    for (qsizetype i = 0; i < masque.size(); ++i)
        if (kPlaceholders.contains(masque[i]))
            resultat += t[i];
    return resultat;
}

QString LIB_DateToTexte(bool avecHeure, const QString& dateDonnee)
{
    const QString date = dateDonnee.isEmpty() ? LIB_DateJour() : dateDonnee;
    const QDate jour = LIB_AAAAMMJJVersDate(date);
    // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 1 and Monday to 2, so
    // day names are texts 106 to 112.
    const int w = jour.dayOfWeek() % 7 + 1; // 1 Sunday to 7 Saturday
    const QString nomJour = EntLib(105 + w);
    QString nomMois = EntLib(144 + jour.month());
    const QString langue = ctx().LangueUsager;
    if (langue == u"FRA" && !nomMois.isEmpty())
        nomMois[0] = nomMois[0].toLower();
    const QString jj = Remplir(QVariant(int32_t(jour.day())), QStringLiteral("0"), 2);
    const QString annee = QString::number(jour.year());
    QString texte = langue != u"ENG"
                        ? nomJour + QStringLiteral(", le ") + jj + u' ' + nomMois + u' ' + annee
                        : nomJour + QStringLiteral(", ") + nomMois + u' ' + jj + QStringLiteral(", ") + annee;
    // The time added is the current one, even when the caller gives the date.
    if (avecHeure) {
        const QString maintenant = LIB_HeureJour();
        texte += QStringLiteral(", ") + maintenant.left(2) + QStringLiteral("h") + maintenant.mid(2, 2);
    }
    return texte;
}

QString Remplir(const QVariant& valeur, const QString& remplissage, int16_t longueur, bool aGauche)
{
    const int16_t n = std::max<int16_t>(0, longueur);
    const QString f = remplissage.isEmpty() ? QString() : QString(n, remplissage[0]);
    // Only texts are trimmed and obey aGauche: "ab" filled with "0" to 5 gives "ab000" or "000ab".
    // Other values are filled on the left and keep their last characters, so 12345 in 4 places
    // gives "2345".
    if (winapi::varType(valeur) == winapi::vbString) {
        const QString t = valeur.toString().trimmed();
        return aGauche ? (t + f).left(n) : (f + t).right(n);
    }
    return (f + LIB_CStr(valeur)).right(n);
}

bool LIB_ValiderChamp(rt::Form& form, rt::Control* controle, bool verifierSeulement, bool avertir)
{
    const QString type = xLIB_TypeControle(controle);
    if (type != u"MASKEDBOX" && type != u"COMBOBOX" && type != u"TEXTBOX")
        return false;
    // Leaving a field for the cancel button never warns.
    if (LIB_FrmAnnulerActif(form))
        return false;
    bool valide = true;
    // A combo box never updates this, so its value is checked each time.
    bool change = true;
    QString affiche;
    if (type == u"COMBOBOX") {
        auto* combo = static_cast<rt::ComboBox*>(controle);
        valide = xLIB_ValiderCombo(combo);
        affiche = combo->text();
    } else if (type == u"TEXTBOX") {
        change = LIB_LireCtrl(controle) != LIB_LireCtrl(controle, true);
        affiche = static_cast<rt::TextBox*>(controle)->text();
    } else {
        auto* boite = static_cast<rt::MaskEdBox*>(controle);
        change = LIB_LireCtrl(controle) != LIB_LireCtrl(controle, true);
        const QString typeTag = LIB_LireTag(controle->tag(), QStringLiteral("TYPE"));
        const QString texte = boite->text();
        // An emptied field, or one without a TYPE, skips the checks and is accepted as valid.
        if (change && !typeTag.isEmpty() && !texte.isEmpty()) {
            const QString mot = typeTag.section(u'(', 0, 0).toUpper();
            if (mot == u"DATE") {
                const QString d = LIB_DeformaterDate(boite->formattedText());
                // The formatted text is needed here because the conversion finds the pieces by
                // their separators. A valid date is written back without them, with its year
                // completed.
                valide = LIB_DateValide(d);
                if (valide)
                    boite->setText(LIB_FormaterDate(d, false));
            } else if (mot == u"HRMIN") {
                const QString h = LIB_DeformaterTime(boite->formattedText());
                valide = LIB_HeureValide(h);
                if (valide)
                    boite->setText(LIB_FormaterTime(h));
            } else if (mot == u"MONTANT" || mot == u"NOMBRE") {
                valide = xLIB_ValiderNombre(texte, controle);
            } else {
                // An unknown type is reported, but the value still counts as valid.
                LIB_Message(QStringLiteral("Code = ") + mot, 14, QStringLiteral("LIB_ValiderChamp : Code de validation invalide"), 0);
            }
        }
        affiche = boite->formattedText();
    }
    // An unchanged field answers true in a real validation and false in a check only, so callers
    // must not read that false as an invalid value.
    if (!change)
        return !verifierSeulement;
    if (valide) {
        if (!verifierSeulement) {
            bool accepter = true;
            LIB_CtrlAnnuler(controle, accepter);
        }
        return true;
    }
    // Without a warning the invalid text stays in the field; the old value is not restored.
    if (!avertir)
        return false;
    bool accepter = false;
    LIB_CtrlAnnuler(controle, accepter, QStringLiteral("Valeur = ") + affiche);
    return false;
}

bool xLIB_ValiderNombre(const QString& texte, const rt::Control* controle)
{
    QString s = texte.trimmed();
    // Without a control the separator is the point, and no length or sign limit applies.
    const QChar sep = controle ? separateursRegionaux().decimal : QChar(u'.');
    if (s.isEmpty())
        return true;
    if (s == u"-" || s == u".")
        return false;
    // The other of point and comma is refused outright, so a number typed with thousands
    // separators of that kind fails.
    const QChar autre = sep == u'.' ? QChar(u',') : QChar(u'.');
    if (s.contains(autre) || s.count(u'-') > 1 || s.count(sep) > 1)
        return false;
    int d = 0, n = 0;
    QString signe;
    if (controle) {
        d = int(winapi::Val(LIB_LireTag(controle->tag(), QStringLiteral("LGDECIMAL"))));
        n = int(winapi::Val(LIB_LireTag(controle->tag(), QStringLiteral("LONGUEUR"))));
        signe = LIB_LireTag(controle->tag(), QStringLiteral("POSINEGA"));
    }
    const bool negatif = s.startsWith(u'-');
    if (negatif)
        s.remove(0, 1);
    // POSINEGA "+" refuses a minus and "-" requires one, even for zero; "+-" or no value accepts
    // both.
    if ((signe == u"+" && negatif) || (signe == u"-" && !negatif))
        return false;
    if (s.size() > 15)
        return false;
    const qsizetype p = s.indexOf(sep);
    if (controle) {
        // Converting to a number drops leading zeros, and an empty whole part counts as "0". With
        // LONGUEUR 8 and LGDECIMAL 2, "0012.5" passes with two whole digits, while "1234567.5" has
        // seven for six places and fails.
        const QString entiere = QString::number(qint64(winapi::Val(p < 0 ? s : s.left(p))));
        const QString fraction = p < 0 ? QString() : s.mid(p + 1).trimmed();
        if (entiere.size() > n - d || fraction.size() > d)
            return false;
    }
    // Also catches a minus that is not in front, as in "1-2", which the count above lets through.
    for (const QChar c : s)
        if (!(c >= u'0' && c <= u'9') && c != sep)
            return false;
    return true;
}

namespace {
// A reset empties the registry, standard names included; xLIB_InitMasquesNommes must run again
// before they can be found.
[[maybe_unused]] const bool remis = rt::registerReset([] { registre() = Registre{}; });
} // namespace

} // namespace vora
