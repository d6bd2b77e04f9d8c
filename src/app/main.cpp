// The test program: starts the library and ends.
#include "core/initialisation.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString dev, lib, appl, nonLu, extra;
    int32_t titre = 1, titreLong = 1;
    vora::LIB_Initialise(dev, lib, appl, nonLu, titre, titreLong, extra);
    return 0;
}
