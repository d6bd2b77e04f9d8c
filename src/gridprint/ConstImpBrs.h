// ConstImpBrs: the combo filler of the grid print dialogs. It turns a drop-down list into a
// hand-filled code table (at most 10 entries) that the core reads and sets by code.
#pragma once

#include <QString>

namespace rt {
class ComboBox;
}

namespace vora {

// pListeCodes and pListeTextes: items each followed by NUL (a missing last NUL is supplied),
// trimmed. With 1 to 10 codes the list is emptied and gets one entry per code (a code
// without a text shows an empty text); the Tag's TABLE becomes "MANUEL, <length of the first
// code>, D". With no code or more than 10 nothing changes. A list that is not a drop-down
// list ends the program through the core's list routine.
void RemplirComboImp(rt::ComboBox* pCombo, const QString& pListeCodes, const QString& pListeTextes);

} // namespace vora
