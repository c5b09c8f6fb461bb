// Entry point of every test executable: a QApplication (offscreen) and the
// process locale set as the programs set it.
#include "fbconexao.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    iniciaLocalidade();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
