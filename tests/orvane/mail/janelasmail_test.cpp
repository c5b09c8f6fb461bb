/*
 * Exercises the two mail windows, TfrmConfMail and TfrmEnviaEmail, through child widgets found by
 * object name, on top of a per-test settings file. configuraServidor writes the [EMAIL] keys and
 * CAFile for a running ServidorSmtp. entrega() builds a delivery whose attachment is a real file
 * in the temporary folder. The tests click buttons, wait with aguarda while the event loop runs,
 * and read TMensagens::chamadas for the message boxes raised. The checks cover what each window
 * reads and writes, the send log, and when the handed-over attachment is deleted.
 */
#include "configmail.h"
#include "enviomail.h"
#include "frmconfmail.h"
#include "frmenviaemail.h"
#include "initemporario.h"
#include "janelasteste.h"
#include "mensagens.h"
#include "servidorsmtp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {

// Waits for a condition, the event loop running meanwhile (the window closes
// itself some seconds after a send).
bool aguarda(const std::function<bool()>& cond, int ms = 30000)
{
    // qWait runs the event loop in 20 ms steps until cond holds or ms milliseconds pass. cond is
    // checked once more at the end, so a condition met right at the deadline still counts.
    QDeadlineTimer prazo(ms);
    while (!cond() && !prazo.hasExpired())
        QTest::qWait(20);
    return cond();
}

template <class T>
T* filho(QWidget* w, const char* nome)
{
    // A missing child is reported with its name and the null pointer is still returned, so the
    // expectation is what tells which widget was missing.
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

class JanelasMail : public IniTemporario {
protected:
    TRoteiroMensagens roteiro;

    // Writes conteudo under nome in the temporary folder and returns the full path; a failed open
    // is recorded, but the path is returned anyway.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString c = pasta.filePath(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return c;
    }

    TEntregaEmail entrega()
    {
        TEntregaEmail e;
        // This is the file that the window deletes after a successful send, and the name the
        // received message shows.
        e.Anexo = arquivo(QStringLiteral("PEDIDO0001.20261214.pdf"), "%PDF-1.4 pedidos");
        e.Assunto = QStringLiteral("Pedidos - ADMINISTRADOR - 14/12/2026 - 10:30");
        e.Para = QStringLiteral("matriz@exemplo.com.br");
        e.CorpoHtml = {QStringLiteral("<html><body>"), QStringLiteral("<h1>Envio de pedidos</h1><br>")};
        return e;
    }

    // Grava writes the mail keys. CAFile, which the sender needs to verify the test server's
    // certificate, is written on its own with GravaIni.
    void configuraServidor(const ServidorSmtp& s, const QString& senha = OpcoesSmtp().senha)
    {
        TConfigMail c = configmail::Padrao(TPadraoMail::JanelaEmail);
        c.From = QStringLiteral("vendedor@exemplo.com.br");
        c.FromName = QStringLiteral("Vendedor 0001");
        c.Host = QStringLiteral("127.0.0.1");
        c.Port = QString::number(s.porta());
        c.User = OpcoesSmtp().usuario;
        c.Pass = senha;
        c.TLS = true;
        ASSERT_TRUE(configmail::Grava(c));
        GravaIni(QStringLiteral("EMAIL"), QStringLiteral("CAFile"), s.certificado());
    }
};

TEST_F(JanelasMail, ConfiguracoesMostramOArquivoEGravamAsChaves)
{
    // From, an old password in clear, DefaultCharset 15 and CAFile are given; TLS and FromName are
    // not, so the screen must show the TelaConfiguracao defaults for those.
    escreveIni("[EMAIL]\r\nFrom=loja@exemplo.com.br\r\nPass=antiga\r\nDefaultCharset=15\r\nCAFile=/etc/ca.pem\r\n");
    TfrmConfMail conf;
    apoio::mostraAtiva(&conf);
    EXPECT_EQ(conf.windowTitle(), QStringLiteral("ConfMail - Pedidos"));
    EXPECT_TRUE(filho<QCheckBox>(&conf, "chkTLS")->isChecked()); // no TLS key: on here
    EXPECT_EQ(filho<QLineEdit>(&conf, "edtFromName")->text(), QStringLiteral("Nome"));
    EXPECT_EQ(filho<QLineEdit>(&conf, "edtFrom")->text(), QStringLiteral("loja@exemplo.com.br"));
    auto* charset = filho<QComboBox>(&conf, "cbDefaultCharset");
    EXPECT_EQ(charset->count(), 108);
    // Index 15 is CP1252. IdeCharset is absent, and its default 15 shows the same name.
    EXPECT_EQ(charset->currentText(), QStringLiteral("CP1252"));
    EXPECT_EQ(filho<QComboBox>(&conf, "cbIdeCharset")->currentText(), QStringLiteral("CP1252"));

    auto* senha = filho<QLineEdit>(&conf, "edtPass");
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    filho<QCheckBox>(&conf, "chkMostrar")->click();
    EXPECT_EQ(senha->echoMode(), QLineEdit::Normal);
    filho<QCheckBox>(&conf, "chkMostrar")->click();
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);

    // A port that is no number is refused with a message, nothing written.
    auto* porta = filho<QLineEdit>(&conf, "edtPort");
    porta->setText(QStringLiteral("58x"));
    // SSL is toggled first, so any write at all would put an SSL= line in the file; its absence
    // shows the refused port wrote nothing.
    filho<QCheckBox>(&conf, "chkSSL")->click();
    filho<QPushButton>(&conf, "btnAplicar")->click();
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().first().texto, QStringLiteral("Informe na porta um número de 1 a 65535."));
    EXPECT_FALSE(conteudoIni().contains("SSL="));

    porta->setText(QStringLiteral("465"));
    // Index 27 is UTF_8, saved below as IdeCharset=27.
    filho<QComboBox>(&conf, "cbIdeCharset")->setCurrentIndex(27);
    filho<QPushButton>(&conf, "btnOK")->click();
    EXPECT_FALSE(conf.isVisible());
    const QByteArray ini = conteudoIni();
    // Subject, Attach and BodyFile are written empty although the file never had them, and the
    // CAFile set in the file survives the save.
    for (const char* linha : {"TLS=-1\r\n", "SSL=-1\r\n", "Port=465\r\n", "IdeCharset=27\r\n", "DefaultCharset=15\r\n",
                              "FromName=Nome\r\n", "Subject=\r\n", "Attach=\r\n", "BodyFile=\r\n", "CAFile=/etc/ca.pem\r\n"})
        EXPECT_TRUE(ini.contains(linha)) << linha << "\n" << ini.constData();
    // The old password leaves the file in clear but still reads back from where it is now kept.
    EXPECT_FALSE(ini.contains("antiga"));
    EXPECT_EQ(configmail::Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("antiga"));
}

TEST_F(JanelasMail, JanelaDeEmailMontaOsCamposDaEntregaEDasConfiguracoes)
{
    const QString corpo = arquivo(QStringLiteral("corpo.txt"), "Prezados,\r\nsegue o pedido.\r\n");
    // Attach names an image and BodyFile the text file; the window reads both when it opens.
    escreveIni(QStringLiteral("[EMAIL]\r\nAttach=/img/logo.png\r\nBodyFile=%1\r\n").arg(corpo).toUtf8());
    const TEntregaEmail e = entrega();
    TfrmEnviaEmail janela(e);
    apoio::mostraAtiva(&janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("QuorMail - Pedidos"));
    EXPECT_EQ(filho<QLineEdit>(&janela, "edtPara")->text(), e.Para);
    EXPECT_EQ(filho<QLineEdit>(&janela, "edtAssunto")->text(), e.Assunto);
    // With Attach set, the handed-over file is the last entry.
    EXPECT_EQ(filho<QLineEdit>(&janela, "edtAnexo")->text(), QStringLiteral("/img/logo.png;") + e.Anexo);
    // Each CRLF line break of the body file becomes "<br />" and a newline.
    EXPECT_EQ(filho<QPlainTextEdit>(&janela, "memMensagem")->toPlainText(),
              QStringLiteral("Prezados,<br />\nsegue o pedido.<br />\n"));
    EXPECT_FALSE(configmail::Le(TPadraoMail::JanelaEmail).TLS); // no TLS key: off here

    // Without a recipient nothing starts and the user is told.
    filho<QLineEdit>(&janela, "edtPara")->clear();
    filho<QPushButton>(&janela, "btnEnviar")->click();
    EXPECT_FALSE(janela.Enviando());
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().first().tipo, MsAtencao);
    EXPECT_EQ(janela.Log(), QString());
}

TEST_F(JanelasMail, EnviaAoServidorComOLogDosEstagiosEApagaOAnexoEntregue)
{
    ServidorSmtp smtp;
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    configuraServidor(smtp);
    const TEntregaEmail e = entrega();
    // A viewer showing the handed-over file, and another window.
    QWidget visualizador;
    // The viewer's title is the attachment's file name and the other window's is not; after the
    // send only the viewer must be hidden.
    visualizador.setWindowTitle(QFileInfo(e.Anexo).fileName());
    visualizador.show();
    QWidget outra;
    outra.setWindowTitle(QStringLiteral("Outra janela"));
    outra.show();
    TfrmEnviaEmail janela(e);
    apoio::mostraAtiva(&janela);
    auto* mensagem = filho<QPlainTextEdit>(&janela, "memMensagem");
    mensagem->setPlainText(QStringLiteral("Bom dia, seguem os pedidos."));
    QTest::mouseClick(filho<QPushButton>(&janela, "btnEnviar"), Qt::LeftButton);
    // The click returns while the send is still running, with Cancelar enabled.
    EXPECT_TRUE(janela.Enviando());
    EXPECT_TRUE(filho<QPushButton>(&janela, "btnCancelar")->isEnabled());
    EXPECT_EQ(mensagem->toPlainText(), QStringLiteral("Bom dia, seguem os pedidos."));

    ASSERT_TRUE(aguarda([&] { return janela.Enviado(); })) << janela.Log().toStdString();
    // One line per stage, twelve in all, matching stages 0 to 11, then two empty lines and the
    // success line with its trailing space.
    const QString esperado = QStringLiteral(
        "Preparando para enviar: Pedidos - ADMINISTRADOR - 14/12/2026 - 10:30\n"
        "Iniciando processo de envio.\n"
        "Configurando o cabeçalho do e-mail.\n"
        "Logando no servidor de e-mail.\n"
        "Iniciando os envios.\n"
        "Processando lista de destinatários.\n"
        "Processando lista CC.\n"
        "Processando lista BCC.\n"
        "Processando lista ReplyTo.\n"
        "Enviando dados.\n"
        "Fazendo Logout no servidor de e-mail.\n"
        "Terminando e limpando.\n"
        "\n"
        "\n"
        "Email enviado com Sucesso! ");
    EXPECT_EQ(janela.Log(), esperado);
    // The progress bar is back at 0 after success.
    EXPECT_EQ(filho<QProgressBar>(&janela, "pbEnvio")->value(), 0);
    EXPECT_TRUE(QFile::exists(e.Anexo)); // until the window closes

    // The window closes by itself after the pause; the handed-over file goes with it.
    ASSERT_TRUE(aguarda([&] { return !janela.isVisible(); }));
    // The self-close accepts the dialog.
    EXPECT_EQ(janela.result(), int(QDialog::Accepted));
    // After closing, the attachment is gone, no message box was shown, the viewer of that file is
    // hidden and the unrelated window is left alone.
    EXPECT_FALSE(QFile::exists(e.Anexo));
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    EXPECT_FALSE(visualizador.isVisible());
    EXPECT_TRUE(outra.isVisible());

    ASSERT_EQ(smtp.recebidas(), 1);
    const QJsonObject l = leMensagem(smtp.bruta(1));
    EXPECT_EQ(l.value(QStringLiteral("assunto")).toString(), e.Assunto);
    EXPECT_EQ(l.value(QStringLiteral("de")).toString(), QStringLiteral("Vendedor 0001 <vendedor@exemplo.com.br>"));
    const QJsonArray p = l.value(QStringLiteral("partes")).toArray();
    ASSERT_EQ(p.size(), 2);
    // The typed text goes into the HTML as a paragraph with <br>, after the delivery's lines and
    // before the closing tags, each line ending in CRLF.
    EXPECT_EQ(p[0].toObject().value(QStringLiteral("texto")).toString(),
              QStringLiteral("<html><body>\r\n<h1>Envio de pedidos</h1><br>\r\n<p>Bom dia, seguem os pedidos.</p><br>\r\n"
                             "</body></html>\r\n"));
    // Two parts only, HTML and the PDF, because no Attach key is set here.
    EXPECT_EQ(p[1].toObject().value(QStringLiteral("arquivo")).toString(), QStringLiteral("PEDIDO0001.20261214.pdf"));
}

TEST_F(JanelasMail, FalhaDeEnvioMostraOErroEFicaAbertaSemApagarNada)
{
    ServidorSmtp smtp;
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    configuraServidor(smtp, QStringLiteral("senha-errada"));
    const TEntregaEmail e = entrega();
    TfrmEnviaEmail janela(e);
    apoio::mostraAtiva(&janela);
    filho<QPushButton>(&janela, "btnEnviar")->click();
    ASSERT_TRUE(aguarda([&] { return !janela.Enviando(); }));
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    // A send failure uses MsSimples, while the missing recipient used MsAtencao.
    EXPECT_EQ(TMensagens::chamadas().first().tipo, MsSimples);
    EXPECT_TRUE(TMensagens::chamadas().first().texto.startsWith(
        QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.")));
    // The log ends with the error line naming the subject.
    EXPECT_TRUE(janela.Log().endsWith(QStringLiteral("\n*** Erro ao Enviar o email: ") + e.Assunto));
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(filho<QPushButton>(&janela, "btnEnviar")->isEnabled());

    // Closing after a failure deletes nothing, and nothing reached the server.
    janela.reject();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(QFile::exists(e.Anexo));
    EXPECT_EQ(smtp.recebidas(), 0);
}

TEST_F(JanelasMail, FecharDuranteOEnvioCancelaENaoApaga)
{
    QTcpServer mudo; // accepts and never greets
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    // Only host and port point at the silent listener; the rest stays at the JanelaEmail defaults.
    TConfigMail c = configmail::Padrao(TPadraoMail::JanelaEmail);
    c.Host = QStringLiteral("127.0.0.1");
    c.Port = QString::number(mudo.serverPort());
    ASSERT_TRUE(configmail::Grava(c));
    const TEntregaEmail e = entrega();
    TfrmEnviaEmail janela(e);
    apoio::mostraAtiva(&janela);
    filho<QPushButton>(&janela, "btnEnviar")->click();
    ASSERT_TRUE(mudo.waitForNewConnection(20000));
    janela.close();
    // close does not hide the window at once: the send is cancelled first, and the window hides
    // once it has stopped.
    EXPECT_TRUE(janela.isVisible()); // stops the send first
    ASSERT_TRUE(aguarda([&] { return !janela.isVisible(); }));
    EXPECT_FALSE(janela.Enviando());
    EXPECT_TRUE(QFile::exists(e.Anexo));
    // A send cancelled by closing raises no message box.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

} // namespace
