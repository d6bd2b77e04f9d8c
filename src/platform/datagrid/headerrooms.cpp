// The data grid's texts where its view paints them.
#include "datagrid/headerrooms.h"

#include "datagrid/datagrid.h"
#include "datagrid/gridview.h"

namespace rt {

// Copies a grid view's header texts, measured at the view's own places, into text rooms, reducing
// the flags to whether the text wraps; without a DataGrid showing a GridView the list is empty.
QList<TextRoom> gridTextRooms(const Control& control)
{
    QList<TextRoom> rooms;
    const auto* grid = qobject_cast<const DataGrid*>(&control);
    const auto* view = grid ? qobject_cast<const GridView*>(grid->widget()) : nullptr;
    if (!view)
        return rooms;
    for (const GridView::HeaderText& h : view->headerTexts(view->places()))
        rooms.append({h.part, h.text, h.font, h.textRect, (h.flags & Qt::TextWordWrap) != 0});
    return rooms;
}

} // namespace rt
