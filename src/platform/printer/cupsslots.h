// The paper bins of a print queue: the input slots (InputSlot) of its PPD, read through CUPS.
// Each slot gets the Windows bin number of its kind (7 automatic, 4 manual, 1 upper ...), or
// a number from 257 on for a slot of its own, and the PPD's text for it as its name.
// A queue without a PPD or without input slots gives an empty list.
#pragma once

#include "printer/printers.h"

#include <QList>
#include <QString>

namespace prn {

QList<PaperBinInfo> inputSlots(const QString& queue);

// The bin number of an InputSlot keyword; `rang` numbers the slots of their own.
int16_t binNumberOf(const QString& keyword, int rang);

} // namespace prn
