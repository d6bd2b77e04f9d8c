// Test entry for folders that need no widgets: a QCoreApplication, then every test.
#include "support/rapport/rapport.h"
#include "support/runtime/reset.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    test::unRapportParProcessus(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    test::remettreAvantChaqueTest();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
