// Entry point of every test executable: the programs' application object
// (offscreen, with its error boundary and message dialog) and the process locale
// set as the programs set it.
#include "aplicacaojanela.h"
#include "fbconexao.h"
#include "relatorerro.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    iniciaLocalidade();
    // No test reaches the desktop's session bus: the user's keyring is never touched,
    // and the programs meet what a machine without a keyring service gives them.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quor-testes-sem-barramento");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacaoQuor app(argc, argv);
    // The platform's tests watch refused values through a reporter of their own;
    // the programs' one (a message dialog) is tested where it is installed.
    defineRelatorErro({});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
