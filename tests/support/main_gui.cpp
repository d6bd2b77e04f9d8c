// Test entry for folders that drive widgets: a QApplication (offscreen under CTest), then every test.
#include "support/rapport/rapport.h"
#include "support/runtime/reset.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    test::unRapportParProcessus(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    test::remettreAvantChaqueTest();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
