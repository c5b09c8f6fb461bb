/*
 * Captures three mail screens through the salva callback and counts the failures: the settings
 * dialog, the send window filled as the order-sending screen would fill it, and the send window in
 * the middle of a send. Settings are saved with configmail::Grava before the windows are built.
 * The last capture points the send at a local listener that accepts the connection but never
 * answers, so the log stops at an early stage.
 */
#include "telas_mail.h"

#include "configmail.h"
#include "enviomail.h"
#include "frmconfmail.h"
#include "frmenviaemail.h"

#include "aplicacao.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QThread>

int CapturaTelasMail(const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    TConfigMail c = configmail::Padrao(TPadraoMail::TelaConfiguracao);
    c.FromName = QStringLiteral("Representante 0001");
    c.From = QStringLiteral("representante@exemplo.com.br");
    c.Host = QStringLiteral("smtp.exemplo.com.br");
    c.User = QStringLiteral("representante@exemplo.com.br");
    c.Pass = QStringLiteral("senha-de-exemplo");
    c.Subject = QStringLiteral("Pedidos da semana");
    c.Attach = QStringLiteral("/home/representante/Orvane/Imagens/logo.png");
    // The body file is written next to the application so the settings screen names a file with
    // real content.
    c.BodyFile = DiretorioAplicacao() + QStringLiteral("corpo-email.txt");
    {
        QFile corpo(c.BodyFile);
        if (corpo.open(QIODevice::WriteOnly))
            corpo.write("Prezados,\nseguem os pedidos da semana.\nAtenciosamente,\n");
    }
    (void)configmail::Grava(c);
    {
        TfrmConfMail conf;
        // A false return from salva adds one failure; each window lives in its own block so it is
        // destroyed before the next is built.
        falhas += !salva(&conf, QStringLiteral("50-conf-mail"));
        conf.hide();
    }
    const QString agora = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 10:30");
    TEntregaEmail e;
    e.Anexo = QStringLiteral("/home/representante/Orvane/Enviar/PEDIDO0001.20261214103000.pdf");
    e.Assunto = QStringLiteral("Pedidos - ADMINISTRADOR - ") + agora;
    e.Para = QStringLiteral("pedidos@matriz.exemplo.com.br");
    e.CorpoHtml = {QStringLiteral("<html><head></head><body>"), QStringLiteral("<h1>Envio de pedidos</h1><br>")};
    {
        TfrmEnviaEmail janela(e);
        falhas += !salva(&janela, QStringLiteral("51-envia-email"));
        janela.hide();
    }
    {
        // A send under way: a local server that takes the connection and has not
        // answered yet; the log shows the stages so far, "Cancelar" stops it.
        QTcpServer servidor;
        // A free port chosen by the system; the listener never answers, so the client connects and
        // then waits.
        servidor.listen(QHostAddress::LocalHost, 0);
        TConfigMail envio = configmail::Le(TPadraoMail::JanelaEmail);
        envio.Host = QStringLiteral("127.0.0.1");
        envio.Port = QString::number(servidor.serverPort());
        // No attachment in the settings or in the delivery, so this send does not depend on any
        // file.
        envio.Attach.clear();
        (void)configmail::Grava(envio);
        TEntregaEmail local = e;
        local.Anexo.clear();
        TfrmEnviaEmail janela(local);
        janela.show();
        janela.findChild<QPushButton*>(QStringLiteral("btnEnviar"))->click();
        QDeadlineTimer prazo(10000);
        // Spins the event loop for up to ten seconds until the log shows the Configurando stage,
        // so the picture shows a send under way.
        while (!janela.Log().contains(QStringLiteral("Configurando")) && !prazo.hasExpired()) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        falhas += !salva(&janela, QStringLiteral("52-envia-email-enviando"));
        // Cancelled and waited for before the window and the listener go out of scope.
        janela.CancelarEnvio();
        prazo.setRemainingTime(10000);
        while (janela.Enviando() && !prazo.hasExpired()) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        janela.hide();
    }
    return falhas;
}
