// The test program: the entry routine runs and ends the program through LIB_Fin.
// "vortest --base-demo <folder>" makes the demo database there instead (scripts/run).
#include "testharness/demo/basedemo.h"
#include "testharness/entree.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--base-demo"))
        return vora::demo::ModeBaseDemo(arguments[2]);
    vora::Main();
    return 0;
}
