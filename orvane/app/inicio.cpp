/*
 * Runs the windowed session once the data module is connected. A modal login comes first; if it is
 * rejected the function returns 0 at once. After a successful login, a progress window advances
 * through fixed steps while the main window is built and the item, totals and order-print windows
 * are registered. Then the Qt event loop runs.
 */
#include "inicio.h"

#include "aplicacao.h"
#include "checausuario.h"
#include "dm_cupom.h"
#include "frminicio.h"
#include "frmlogin.h"
#include "frmprincipal.h"
#include "funcoes.h"
#include "frmimportadados.h"
#include "mensagens.h"
#include "sistema.h"
#include "janelasitem.h"
#include "janelastotais.h"
#include "janelasrelatorio.h"

#include <QApplication>
#include <QThread>

QString MensagemInstanciaAberta()
{
    return QStringLiteral("Uma instância do Quor Pedidos já se encontra aberta!");
}

void ImportaDadosMatriz(TDM_Cupom& dm, const QString& formaSincronia)
{
    // The importer is parented to any open modal window, such as the login, so it opens above it.
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    AbreImportador(dm, formaSincronia, dono);
}

int ExecutaJanelas(TDM_Cupom& dm)
{
    {
        // The login sits in its own block, so its window is destroyed before the progress window
        // appears.
        TfrmLogin login(dm);
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    TfrmInicio progresso;
    progresso.show();
    progresso.Avanca(5);
    TfrmPrincipal principal(dm);
    RegistraJanelasItem();
    RegistraJanelasTotais();
    RegistraImpressaoPedido();
    progresso.Avanca(15);
    progresso.Avanca(20);
    RestringeListaClientes(dm);
    progresso.Avanca(30);
    for (int p : {40, 45, 55, 70, 85, 100})
        progresso.Avanca(p);
    // Setting ORVANE_SEM_ESPERA skips the one-second pause before the progress window closes.
    if (!qEnvironmentVariableIsSet("ORVANE_SEM_ESPERA"))
        QThread::msleep(1000);
    progresso.close();
    principal.show();
    return QApplication::exec();
}
