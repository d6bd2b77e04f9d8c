// Coded combo boxes: the entry list in VALEUR and the items that point into it.
#include "core/combos.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/fin.h"
#include "runtime/listcontrols.h"
#include "winapi/vbvalues.h"

#include <QStringList>

namespace vora {
namespace {

const QString kValeur = QStringLiteral("VALEUR");

int longueur(const rt::ComboBox* combo)
{
    return int(winapi::Val(LIB_LireTag(combo->tag(), QStringLiteral("LONGUEUR"))));
}

void ecrire(rt::ComboBox* combo, const QString& cle, const QString& valeur)
{
    combo->setTag(LIB_EcrireTag(combo->tag(), cle, valeur));
}

QString aLaLongueur(const QString& code, int l)
{
    return code.left(l).leftJustified(l, u' ');
}

// Adds an item and points it to the next entry.
void ajouterItem(rt::ComboBox* combo, const QString& texte)
{
    combo->addItem(texte);
    combo->setItemData(combo->newIndex(), combo->listCount() - 1);
}

// The list of a code table or of any table, as the data layer loads it. The rows come from
// the database through the data layer's loader; until it reads them the list holds no row.
void chargerTable(rt::ComboBox* combo, int l, const QString& option)
{
    // DATA LAYER CALL SITE: LIB_ChargeComboBox reads the rows of the TABLE here.
    combo->clear();
    QString entrees;
    if (!option.isEmpty()) {
        if (option == u"T") {
            ajouterItem(combo, QStringLiteral("( ") + EntLib(545) + QStringLiteral(" )"));
            entrees = QString(l, u' ');
        } else if (option == u"Z") {
            ajouterItem(combo, QString(l, u' '));
            entrees = aLaLongueur(QStringLiteral("0"), l);
        } else {
            ajouterItem(combo, QString(l, u' '));
            entrees = QString(l, u' ');
        }
        entrees += u'@';
    }
    ecrire(combo, kValeur, entrees);
    ecrire(combo, QStringLiteral("LONGUEUR"), QString::number(l));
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
    if (l == 0)
        return;
    switch (action) {
    case 0:
        combo->clear();
        entrees.clear();
        if (!blanc.isEmpty()) {
            entrees = QString(l, u' ') + QStringLiteral("@");
            ajouterItem(combo, blanc == u"T" ? QStringLiteral("( ") + EntLib(545) + QStringLiteral(" )") : QString(l, u' '));
        }
        break;
    case 1:
        // Filled to L like every other entry, so that the entries after it keep their place.
        entrees += aLaLongueur(code, l) + QStringLiteral("@");
        ajouterItem(combo, texte.value_or(code));
        break;
    case 2: {
        const int16_t index = xLIB_ChercherCode(combo, code, false);
        if (index < 0)
            break;
        const int32_t n = combo->itemData(index);
        combo->removeItem(index);
        entrees = entrees.left((l + 1) * n) + entrees.mid((l + 1) * (n + 1));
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

int16_t xLIB_ChercherCode(rt::ComboBox* combo, const QString& codeDonne, bool ajouter)
{
    const int l = longueur(combo);
    if (l <= 0)
        return -1;
    QString entrees = LIB_LireTag(combo->tag(), kValeur);
    if (entrees.isEmpty())
        return -1;
    const QString code = aLaLongueur(codeDonne, l);
    // Entries start every L + 1 characters; a match elsewhere would straddle two entries.
    auto chercher = [&] {
        for (qsizetype p = 0; p + l < entrees.size(); p += l + 1)
            if (QStringView(entrees).mid(p, l + 1) == QString(code + QStringLiteral("@")))
                return p;
        return qsizetype(-1);
    };
    qsizetype p = chercher();
    if (p < 0 && ajouter) {
        ajouterItem(combo, code);
        entrees += code + QStringLiteral("@");
        ecrire(combo, kValeur, entrees);
        p = chercher();
    }
    if (p < 0)
        return -1;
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
    return entrees.mid(qsizetype(combo->itemData(index)) * (l + 1), l);
}

bool xLIB_ValiderCombo(rt::ComboBox* combo)
{
    if (combo->style() == rt::vbComboDropdownList)
        return true;
    combo->setListIndex(xLIB_ChercherCode(combo, combo->text(), false));
    return combo->listIndex() >= 0;
}

void LIB_ChargerComboTag(rt::ComboBox* combo)
{
    const QString table = LIB_LireTag(combo->tag(), QStringLiteral("TABLE"));
    if (table.isEmpty())
        return;
    const QStringList it = xLIB_ListeValeurs(table);
    if (it.isEmpty())
        return;
    if (it[0] == u"MANUEL") {
        ecrire(combo, kValeur, QString());
        ecrire(combo, QStringLiteral("LONGUEUR"), it.value(1));
        if (it.size() == 3 && QStringLiteral("BT").contains(it[2]))
            ecrire(combo, QStringLiteral("BLANC"), it[2]);
        return;
    }
    const bool tableCodes = it[0].toUpper().endsWith(QStringLiteral("TAB01"));
    const int nbMin = tableCodes ? 4 : 5;
    if (it.size() != nbMin && it.size() != nbMin + 1)
        return;
    // The display fields (item before L) and the style check they imply belong to the
    // data layer's loader.
    const int l = int(winapi::Val(it[nbMin - 1]));
    const QString option = it.size() == nbMin + 1 ? it[nbMin] : QString();
    chargerTable(combo, l, option);
}

} // namespace vora
