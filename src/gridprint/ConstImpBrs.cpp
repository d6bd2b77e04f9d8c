// The combo filler of the grid print dialogs.
#include "gridprint/ConstImpBrs.h"

#include "core/combos.h"
#include "core/controles.h"
#include "core/textes.h"
#include "runtime/controls.h"

namespace vora {

namespace {

constexpr int16_t kPlace = 11;   // the room of the split
constexpr int16_t kEntreesMax = 10;

// The items of a NUL-separated list; nullopt when it holds more than the room.
std::optional<QStringList> decouper(QString liste)
{
    if (!liste.endsWith(QChar(u'\0')))
        liste += QChar(u'\0');
    // The split never stores past its room: a longer list is refused as a whole.
    if (liste.count(QChar(u'\0')) > kPlace)
        return std::nullopt;
    QStringList items(kPlace);
    const int16_t n = LIB_ExtraireValeur(liste, items, QString(QChar(u'\0')), false, true, true);
    return items.mid(0, n);
}

} // namespace

void RemplirComboImp(rt::ComboBox* pCombo, const QString& pListeCodes, const QString& pListeTextes)
{
    const std::optional<QStringList> codes = decouper(pListeCodes);
    const QStringList textes = decouper(pListeTextes).value_or(QStringList());
    if (!codes || codes->isEmpty() || codes->size() > kEntreesMax)
        return;
    pCombo->setTag(LIB_EcrireTag(pCombo->tag(), QStringLiteral("TABLE"),
                                 QStringLiteral("MANUEL, ") + QString::number(codes->first().size())
                                     + QStringLiteral(", D")));
    LIB_ChargerComboTag(pCombo);
    LIB_ComboBox(pCombo, 0);
    for (qsizetype i = 0; i < codes->size(); ++i)
        LIB_ComboBox(pCombo, 1, codes->at(i), i < textes.size() ? textes[i] : QString());
}

} // namespace vora
