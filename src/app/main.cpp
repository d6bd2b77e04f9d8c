// The test program: the entry routine runs and ends the program through LIB_Fin.
#include "testharness/entree.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vora::Main();
    return 0;
}
