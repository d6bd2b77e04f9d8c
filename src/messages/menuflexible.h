// The flexible menu: fills a menu control array of a form with the reports (menu type "01")
// or the exports (type "02") that the database lists for one menu of the running project,
// and runs the item the user picks through the report runner. Each item's Tag holds
// LISTEINFO = "<type>,<number>".
//
// The menu code, the project, the user and the group reach the engine as bound values. A
// second load reuses the items already loaded and unloads those it no longer needs, so that
// no item of an earlier load runs a report the menu no longer lists.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {
class Form;
class Menu;
} // namespace rt

namespace vora {

// Loads the items (item 0 must exist) and returns their number; 0 when the menu is unknown
// or its query cannot be opened (the data layer shows why), the menu then left as it was.
int16_t MNU_ChargerMenuFlexible(rt::Menu& pMenu, const QString& pCodeMenu);

// Runs item pIndex of the array (from its click event); an item whose LISTEINFO is not two
// values runs nothing.
void MNU_ExecuterMenuFlexible(rt::Form* pFrm, rt::Menu& pMenu, int16_t pIndex);

} // namespace vora
