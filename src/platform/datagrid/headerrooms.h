// The data grid's own texts in their painted boxes (its caption bar, the groups' and the
// columns' captions on screen), for the check that every text of a form shows whole.
#pragma once

#include "runtime/textroom.h"

namespace rt {

// The rooms of a data grid's texts; none for a control of another kind.
QList<TextRoom> gridTextRooms(const Control& control);

} // namespace rt
