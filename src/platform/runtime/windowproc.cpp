// The table of window procedures and the run time's own procedure.
#include "runtime/windowproc.h"

#include "runtime/form.h"

#include <QList>

namespace rt {
namespace {

int32_t runTimeProcedure(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam)
{
    Q_UNUSED(lParam);
    Form* form = formOfWindow(hWnd);
    if (!form || message != WM_SYSCOMMAND)
        return 0;
    switch (wParam) {
    case SC_CLOSE: form->window()->close(); break;
    case SC_MINIMIZE: form->setWindowState(vbMinimized); break;
    case SC_MAXIMIZE: form->setWindowState(vbMaximized); break;
    case SC_RESTORE: form->setWindowState(vbNormal); break;
    default: break;   // moving and sizing belong to the window manager
    }
    return 0;
}

QList<WindowProc>& procedures()
{
    static QList<WindowProc> table{WindowProc(runTimeProcedure)};
    return table;
}

} // namespace

int32_t registerWindowProc(WindowProc procedure)
{
    procedures().append(std::move(procedure));
    return int32_t(procedures().size());
}

int32_t defaultWindowProc()
{
    return 1;
}

int32_t callWindowProc(int32_t procedure, int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam)
{
    if (procedure < 1 || procedure > procedures().size())
        return 0;
    // A copy: the procedure may register others while it runs.
    const WindowProc call = procedures().at(procedure - 1);
    return call ? call(hWnd, message, wParam, lParam) : 0;
}

} // namespace rt
