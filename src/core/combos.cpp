// Coded combo boxes: the entry list in VALEUR and the items that point into it.
#include "core/combos.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/motsClesSql.h"
#include "database/structure.h"
#include "database/tablescodes.h"
#include "runtime/listcontrols.h"
#include "winapi/vbvalues.h"

#include <QStringList>

namespace vora {
namespace {

const QString kValeur = QStringLiteral("VALEUR");

// A Tag without LONGUEUR gives 0, which the callers take as "no coded list".
int longueur(const rt::ComboBox* combo)
{
    return int(winapi::Val(LIB_LireTag(combo->tag(), QStringLiteral("LONGUEUR"))));
}

void ecrire(rt::ComboBox* combo, const QString& cle, const QString& valeur)
{
    combo->setTag(LIB_EcrireTag(combo->tag(), cle, valeur));
}

} // namespace

void LIB_ComboBox(rt::ComboBox* combo, int16_t action, const QString& code, const std::optional<QString>& texte)
{
    if (combo->style() != rt::vbComboDropdownList) {
        LIB_Message(QStringLiteral("LIB_ComboBox : Combo <> DropDown"), -2);
        LIB_Fin();
        return;
    }
    QString entrees = LIB_LireTag(combo->tag(), kValeur);
    const int l = longueur(combo);
    const QString blanc = LIB_LireTag(combo->tag(), QStringLiteral("BLANC"));
    // Leaves before the final write, so the Tag is not touched.
    if (l == 0)
        return;
    switch (action) {
    case 0:
        combo->clear();
        entrees.clear();
        // Only "T" has a meaning of its own here: any other BLANC is a blank entry.
        if (!blanc.isEmpty())
            entrees = xLIB_AjouterPremiereEntree(combo, blanc == u"T" ? blanc : QStringLiteral(" "), l);
        break;
    case 1:
        // Filled to L like every other entry, so that the entries after it keep their place.
        entrees += xLIB_CodeALaLongueur(code, l) + QStringLiteral("@");
        xLIB_AjouterItemCombo(combo, texte.value_or(code));
        break;
    case 2: {
        const int16_t index = xLIB_ChercherCode(combo, code, false);
        if (index < 0)
            break;
        // The entry number, not the list index: in a sorted list the two differ.
        const int32_t n = combo->itemData(index);
        combo->removeItem(index);
        // Cuts out entry n with its "@". With L = 2 and n = 1, "AA@BB@CC@" keeps its first 3
        // characters and what follows the sixth, giving "AA@CC@".
        entrees = entrees.left((l + 1) * n) + entrees.mid((l + 1) * (n + 1));
        // The entries after the removed one have moved down by one, so their items must follow: in
        // the same example the item of CC goes from 2 to 1. Without this they would read their
        // neighbour's code.
        for (int16_t i = 0; i < combo->listCount(); ++i)
            if (combo->itemData(i) >= n)
                combo->setItemData(i, combo->itemData(i) - 1);
        break;
    }
    default:
        break;
    }
    ecrire(combo, kValeur, entrees);
}

// Works in two steps: the code's position in VALEUR gives its entry number, then the items are
// searched for the one whose ItemData holds that number.
int16_t xLIB_ChercherCode(rt::ComboBox* combo, const QString& codeDonne, bool ajouter)
{
    const int l = longueur(combo);
    if (l <= 0)
        return -1;
    QString entrees = LIB_LireTag(combo->tag(), kValeur);
    if (entrees.isEmpty())
        return -1;
    const QString code = xLIB_CodeALaLongueur(codeDonne, l);
    // Entries start every L + 1 characters; a match elsewhere would straddle two entries.
    auto chercher = [&] {
        // The bound leaves room for the closing "@": with L = 2 and "AB@CD@", p takes 0 and 3 and
        // stops at 6.
        for (qsizetype p = 0; p + l < entrees.size(); p += l + 1)
            if (QStringView(entrees).mid(p, l + 1) == QString(code + QStringLiteral("@")))
                return p;
        return qsizetype(-1);
    };
    qsizetype p = chercher();
    if (p < 0 && ajouter) {
        // The item takes the number of the entry appended just below, which holds as long as the
        // list has exactly one entry per item.
        xLIB_AjouterItemCombo(combo, code);
        entrees += code + QStringLiteral("@");
        ecrire(combo, kValeur, entrees);
        p = chercher();
    }
    if (p < 0)
        return -1;
    // With L = 3 each entry takes 4 characters, so position 8 is entry 2.
    const int32_t entree = int32_t(p / (l + 1));
    for (int16_t i = 0; i < combo->listCount(); ++i)
        if (combo->itemData(i) == entree)
            return i;
    return -1;
}

bool LIB_ComboTrouver(rt::ComboBox* combo, const QString& code)
{
    return xLIB_ChercherCode(combo, code, false) != -1;
}

QString xLIB_LireCombo(const rt::ComboBox* combo)
{
    const int l = longueur(combo);
    const QString entrees = LIB_LireTag(combo->tag(), kValeur);
    const int16_t index = combo->listIndex();
    if (l <= 0 || entrees.isEmpty() || index < 0)
        return QString();
    // The code comes back at its full length, filling blanks included. With L = 2, ItemData 1
    // reads the two characters from position 3.
    return entrees.mid(qsizetype(combo->itemData(index)) * (l + 1), l);
}

bool xLIB_ValiderCombo(rt::ComboBox* combo)
{
    if (combo->style() == rt::vbComboDropdownList)
        return true;
    // The typed text is looked up as a code, not as a description, and nothing is added; when it
    // is not found, the index -1 leaves no item selected.
    combo->setListIndex(xLIB_ChercherCode(combo, combo->text(), false));
    return combo->listIndex() >= 0;
}

QString xLIB_CodeALaLongueur(const QString& code, int l)
{
    // With l = 4, "AB" becomes "AB" and two blanks, and "ABCDE" becomes "ABCD".
    return code.left(l).leftJustified(l, u' ');
}

void xLIB_AjouterItemCombo(rt::ComboBox* combo, const QString& texte)
{
    combo->addItem(texte);
    // newIndex is where the item landed, which sorting can put anywhere. The number counts the
    // items, so the caller must append exactly one entry to VALEUR for each call.
    combo->setItemData(combo->newIndex(), combo->listCount() - 1);
}

QString xLIB_AjouterPremiereEntree(rt::ComboBox* combo, const QString& option, int l)
{
    const QString blancs(l, u' ');
    if (option == u"T") {
        xLIB_AjouterItemCombo(combo, QStringLiteral("( ") + EntLib(545) + QStringLiteral(" )"));
        return blancs + u'@';
    }
    xLIB_AjouterItemCombo(combo, blancs);
    // With l = 3, "Z" shows blanks but carries "0" and two blanks, then "@".
    return (option == u"Z" ? xLIB_CodeALaLongueur(QStringLiteral("0"), l) : blancs) + u'@';
}

void LIB_ChargerComboTag(rt::ComboBox* combo)
{
    // Some forms number the key ("TABLE1"): it describes the list the same way.
    QString table = LIB_LireTag(combo->tag(), QStringLiteral("TABLE"));
    if (table.isEmpty())
        table = LIB_LireTag(combo->tag(), QStringLiteral("TABLE1"));
    if (table.isEmpty())
        return;
    const QStringList it = xLIB_ListeValeurs(table);
    if (it.isEmpty())
        return;
    if (it[0] == u"MANUEL") {
        ecrire(combo, kValeur, QString());
        ecrire(combo, QStringLiteral("LONGUEUR"), it.value(1));
        // An empty third item passes this test as well and leaves BLANC empty, so that
        // LIB_ComboBox starts the list without a first entry.
        if (it.size() == 3 && QStringLiteral("BT").contains(it[2]))
            ecrire(combo, QStringLiteral("BLANC"), it[2]);
        return;
    }
    const QString where = LIB_LireTag(combo->tag(), QStringLiteral("WHERE"));
    QString sql;
    ParametresSQL parametres;
    QString champ1;
    QString champ2;
    int16_t noRequete = REQNULL;
    bool montreCode = false;
    QStringList champs;      // names of any table, checked before they reach the SQL text
    qsizetype nbItems = 0;   // the items before the option
    if (it[0].toUpper().endsWith(QStringLiteral("TAB01"))) {
        // With a WHERE the number stays REQNULL, and the query text built below is used instead.
        if (where.isEmpty())
            noRequete = xLIB_NoRequeteTAB01(it[0]);
        const QString affichage = it.value(2);
        montreCode = affichage == u"VDS" || affichage == u"VDC";
        nbItems = 4;
        // With another number of items sql stays empty, and the function leaves before it reads
        // the length.
        if (it.size() == 4 || it.size() == 5) {
            sql = QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION FROM ") + it[0]
                  + QStringLiteral(" WHERE NOMTABLE = @CodeTable AND LANGUE = @Langue");
            parametres = {{QStringLiteral("CodeTable"), it[1]}, {QStringLiteral("Langue"), ctx().LangueUsager}};
            champ1 = montreCode ? QStringLiteral("VALEUR") : affichage == u"DC" ? QStringLiteral("DESCRIPTION")
                                                                                 : QStringLiteral("ABREVIATION");
            if (montreCode)
                champ2 = affichage == u"VDS" ? QStringLiteral("ABREVIATION") : QStringLiteral("DESCRIPTION");
        }
    } else {
        const QString affichage = it.value(3);
        montreCode = affichage != u"D";
        nbItems = 5;
        if (it.size() == 5 || it.size() == 6) {
            champs = QStringList{it[1]};
            if (!it[2].isEmpty())
                champs << it[2];
            sql = QStringLiteral("SELECT ") + champs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + it[0];
            champ1 = affichage == u"D" ? it[2] : it[1];
            if (affichage == u"VD")
                champ2 = it[2];
        }
    }
    // Tested before the empty query, so a wrong style is reported even when the number of items is
    // wrong too. An editable combo needs the code in its text because its typed text is looked up
    // as a code.
    if (combo->style() == rt::vbComboSimple || (combo->style() == rt::vbComboDropdown && !montreCode)) {
        LIB_Message(combo->name() + QStringLiteral(".Style = ") + QString::number(combo->style())
                        + QStringLiteral(" , invalide"),
                    -2);
        return;
    }
    if (sql.isEmpty())
        return;
    // These names are joined into the SQL text as they stand and cannot be passed as parameters.
    // The code table branch leaves champs empty and skips this check.
    if (!champs.isEmpty() && !xLIB_IdentifiantsConnus(QStringLiteral("LIB_ChargerComboTag"), it[0], champs))
        return;
    QString texte = sql;
    if (!where.isEmpty())
        texte = xAjouterConditionAppelant(sql, where);
    else if (noRequete != REQNULL)
        texte = it[1];
    // The length is the last item before the option: index 3 for a code table, 4 for another
    // table.
    const int16_t l = static_cast<int16_t>(winapi::Val(it[nbItems - 1]));
    // Only "T", "Z", "B" and their runs count as an option.
    QString option = it.value(nbItems);
    if (!QStringLiteral("TZB").contains(option))
        option.clear();
    LIB_ChargeComboBox(combo, texte, champ1, champ2, l, option, noRequete, parametres);
}

} // namespace vora
