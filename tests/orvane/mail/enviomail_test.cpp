/*
 * Drives enviomail::Envia and the TEnvioMail object against ServidorSmtp, a local SMTP server from
 * the test support that records each envelope and raw message, and against bare QTcpServer
 * listeners that misbehave. The fixture writes a PDF and a PNG into a temporary folder, builds the
 * body with MontaCorpo and fills one TMensagemMail. servidor() turns a running ServidorSmtp into
 * connection settings, and envia() records each stage number the sender reports. Tests then
 * compare the stage sequence, the error text and what the server received.
 */
#include "enviomail.h"
#include "janelasteste.h"
#include "servidorsmtp.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// One synchronous send: its result and the stages it reported, in order.
struct Envio {
    enviomail::TResultado r;
    QList<int> estagios;
};

class EnvioMail : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    TMensagemMail mensagem;
    QString anexo;
    QString foto;

    void SetUp() override
    {
        anexo = pasta.filePath(QStringLiteral("PEDIDO0001.pdf"));
        foto = pasta.filePath(QStringLiteral("logo.png"));
        // Both files are written before MontaCorpo is given their paths; the PDF's bytes are
        // compared later with the decoded attachment the server received.
        for (const auto& [c, d] : {std::pair{anexo, QByteArray("%PDF-1.4 pedido")}, std::pair{foto, QByteArray("\x89PNG logo")}}) {
            QFile f(c);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(d);
        }
        // MontaCorpo takes the opening HTML lines, a ';'-separated list of files and a closing
        // line. The first test finds the .png embedded as cid:logo in a related part and the .pdf
        // as a separate attachment.
        const TCorpoMail corpo = MontaCorpo({QStringLiteral("<html><body>"), QStringLiteral("<h1>Envio de pedidos</h1><br>")},
                                            anexo + QLatin1Char(';') + foto, QStringLiteral("Att."));
        mensagem.De = QStringLiteral("vendedor@exemplo.com.br");
        mensagem.NomeDe = QStringLiteral("Vendedor");
        mensagem.Para = {QStringLiteral("matriz@exemplo.com.br")};
        mensagem.Assunto = QStringLiteral("Pedidos - Ação - 14/12/2026 - 10:00");
        mensagem.Corpo = corpo.Linhas;
        mensagem.Anexos = corpo.Anexos;
    }

    // User and password come from the OpcoesSmtp defaults, which a default ServidorSmtp accepts.
    // CAFile is the server's own certificate, so certificate verification stays on and still
    // succeeds.
    static enviomail::TServidor servidor(const ServidorSmtp& s, bool tls = true, bool ssl = false)
    {
        enviomail::TServidor v;
        v.Host = QStringLiteral("127.0.0.1");
        v.Port = QString::number(s.porta());
        v.User = OpcoesSmtp().usuario;
        v.Pass = OpcoesSmtp().senha;
        v.TLS = tls;
        v.SSL = ssl;
        v.CAFile = s.certificado();
        return v;
    }

    Envio envia(const enviomail::TServidor& s, int tentativas = 3)
    {
        Envio e;
        // The stage callback captures e by reference and fills it while Envia runs; tentativas is
        // passed through unchanged.
        e.r = enviomail::Envia(s, mensagem, [&e](int x) { e.estagios << x; }, nullptr, tentativas);
        return e;
    }
};

TEST_F(EnvioMail, StarttlsComLoginEntregaAMensagemEPassaPorTodosOsEstagios)
{
    ServidorSmtp smtp;
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    const Envio e = envia(servidor(smtp));
    ASSERT_TRUE(e.r.ok) << e.r.erro.toStdString();
    // A successful send reports the twelve stages 0 to 11 in order; failures end on EmErro
    // instead.
    EXPECT_EQ(e.estagios, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    ASSERT_EQ(smtp.recebidas(), 1);
    const QJsonObject env = smtp.envelope(1);
    EXPECT_EQ(env.value(QStringLiteral("usuario")).toString(), OpcoesSmtp().usuario);
    EXPECT_TRUE(env.value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(env.value(QStringLiteral("de")).toString(), mensagem.De);
    EXPECT_EQ(env.value(QStringLiteral("para")).toArray().first().toString(), mensagem.Para.first());

    const QJsonObject l = leMensagem(smtp.bruta(1));
    EXPECT_EQ(l.value(QStringLiteral("assunto")).toString(), mensagem.Assunto);
    EXPECT_EQ(l.value(QStringLiteral("arvore")).toString(),
              QStringLiteral("multipart/mixed(multipart/related(text/html,image/png),application/pdf)"));
    const QJsonArray p = l.value(QStringLiteral("partes")).toArray();
    EXPECT_TRUE(p[0].toObject().value(QStringLiteral("texto")).toString().contains(QStringLiteral("<img src='cid:logo'>")));
    EXPECT_EQ(p[1].toObject().value(QStringLiteral("cid")).toString(), QStringLiteral("<logo>"));
    EXPECT_EQ(QByteArray::fromBase64(p[2].toObject().value(QStringLiteral("base64")).toString().toLatin1()),
              QByteArray("%PDF-1.4 pedido"));
    // Envia leaves the attachment on disk; only the mail window deletes the handed-over file,
    // after a successful send.
    EXPECT_TRUE(QFile::exists(anexo)); // the sender deletes nothing
}

TEST_F(EnvioMail, SslDesdeOPrimeiroByte)
{
    OpcoesSmtp o;
    // smtps makes the server speak TLS from the first byte, paired with TLS off and SSL on in the
    // client settings.
    o.smtps = true;
    ServidorSmtp smtp(o);
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    const Envio e = envia(servidor(smtp, false, true));
    ASSERT_TRUE(e.r.ok) << e.r.erro.toStdString();
    EXPECT_EQ(smtp.recebidas(), 1);
    EXPECT_TRUE(smtp.envelope(1).value(QStringLiteral("tls")).toBool());
}

TEST_F(EnvioMail, FalhasDizemOQueHouveENadaChega)
{
    ServidorSmtp smtp;
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    // A second server that offers no STARTTLS and asks for no login, for the case where the client
    // demands TLS.
    OpcoesSmtp semTls;
    semTls.tls = false;
    semTls.usuario.clear();
    ServidorSmtp aberto(semTls);
    ASSERT_TRUE(aberto.iniciado()) << aberto.erro().toStdString();

    enviomail::TServidor senhaErrada = servidor(smtp);
    senhaErrada.Pass = QStringLiteral("errada");
    enviomail::TServidor semCa = servidor(smtp);
    semCa.CAFile.clear(); // the self-signed certificate is not trusted: verification stays on
    enviomail::TServidor recusado = servidor(smtp);
    // portaFechada gives a port where nothing listens, so the connection is refused.
    recusado.Port = QString::number(portaFechada());
    enviomail::TServidor tlsExigido = servidor(aberto);
    enviomail::TServidor hostInvalido = servidor(smtp);
    // A host holding path characters and a port holding a letter are rejected, and the error
    // quotes the bad value.
    hostInvalido.Host = QStringLiteral("127.0.0.1/x?y");
    enviomail::TServidor portaInvalida = servidor(smtp);
    portaInvalida.Port = QStringLiteral("58a");

    const struct {
        const char* nome;
        enviomail::TServidor s;
        QString mensagem;
    } casos[] = {
        {"senha errada", senhaErrada, QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.")},
        {"certificado", semCa, QStringLiteral("O certificado do servidor de e-mail não pôde ser verificado.")},
        {"conexão recusada", recusado, QStringLiteral("Não foi possível conectar ao servidor de e-mail 127.0.0.1:")},
        {"servidor sem TLS", tlsExigido, QStringLiteral("O servidor de e-mail não aceitou a conexão segura (TLS).")},
        {"host", hostInvalido, QStringLiteral("Servidor de e-mail inválido: 127.0.0.1/x?y")},
        {"porta", portaInvalida, QStringLiteral("Porta inválida: 58a")},
    };
    // For every case the send fails, the error starts with the expected text, never contains the
    // password, and the last stage reported is EmErro.
    for (const auto& c : casos) {
        const Envio e = envia(c.s);
        EXPECT_FALSE(e.r.ok) << c.nome;
        EXPECT_TRUE(e.r.erro.startsWith(c.mensagem)) << c.nome << ": " << e.r.erro.toStdString();
        EXPECT_FALSE(e.r.erro.contains(OpcoesSmtp().senha)) << c.nome;
        ASSERT_FALSE(e.estagios.isEmpty()) << c.nome;
        EXPECT_EQ(e.estagios.last(), int(EmErro)) << c.nome;
    }
    // Neither server got a message, and the attachment is still there.
    EXPECT_EQ(smtp.recebidas(), 0);
    EXPECT_EQ(aberto.recebidas(), 0);
    EXPECT_TRUE(QFile::exists(anexo));
}

TEST_F(EnvioMail, ServidorOcupadoTentaTresVezes)
{
    // A server that turns every session away: three connections, then the failure
    // with the server's reply.
    QTcpServer ouvinte;
    ASSERT_TRUE(ouvinte.listen(QHostAddress::LocalHost, 0));
    int conexoes = 0;
    QObject::connect(&ouvinte, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = ouvinte.nextPendingConnection()) {
            ++conexoes;
            // The 421 reply followed by a close fails the session; Inicia is given no retry count
            // here, so three connections show the count it uses.
            s->write("421 ocupado\r\n");
            s->disconnectFromHost();
        }
    });
    enviomail::TServidor s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = QString::number(ouvinte.serverPort());
    s.TLS = false;
    TEnvioMail envio;
    QSignalSpy erro(&envio, &TEnvioMail::Erro);
    ASSERT_TRUE(envio.Inicia(s, mensagem));
    // Polls with apoio::esperaAte first, then gives the spy up to 20 more seconds; either one
    // succeeding is enough.
    ASSERT_TRUE(apoio::esperaAte([&] { return erro.count() > 0; }) || erro.wait(20000));
    EXPECT_EQ(conexoes, 3);
    // The final error carries the server's reply code.
    EXPECT_TRUE(erro.first().first().toString().contains(QStringLiteral("421"))) << erro.first().first().toString().toStdString();
}

TEST_F(EnvioMail, AvisosChegamNaLinhaDaJanelaEOEnvioPodeSerCancelado)
{
    ServidorSmtp smtp;
    ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
    TEnvioMail envio;
    QList<int> estagios;
    bool foraDaLinha = false;
    QObject::connect(&envio, &TEnvioMail::Estagio, [&](int e) {
        estagios << e;
        // Remembers if any Estagio signal arrived outside the application's main thread, where the
        // windows live.
        foraDaLinha = foraDaLinha || QThread::currentThread() != qApp->thread();
    });
    QSignalSpy enviado(&envio, &TEnvioMail::Enviado);
    ASSERT_TRUE(envio.Inicia(servidor(smtp), mensagem));
    // A second Inicia while a send is running returns false and starts nothing.
    EXPECT_FALSE(envio.Inicia(servidor(smtp), mensagem)); // one at a time
    ASSERT_TRUE(enviado.count() > 0 || enviado.wait(30000));
    EXPECT_FALSE(foraDaLinha);
    EXPECT_EQ(estagios, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Once Enviado has fired, Enviando is false again.
    EXPECT_FALSE(envio.Enviando());

    // A server that accepts the connection and never greets: the send waits until cancelled.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    enviomail::TServidor s = servidor(smtp);
    s.Port = QString::number(mudo.serverPort());
    QSignalSpy erro(&envio, &TEnvioMail::Erro);
    ASSERT_TRUE(envio.Inicia(s, mensagem));
    // Waiting for the connection makes Cancela hit a send that is stuck waiting for the greeting,
    // not one still starting.
    ASSERT_TRUE(mudo.waitForNewConnection(20000));
    envio.Cancela();
    ASSERT_TRUE(erro.count() > 0 || erro.wait(20000));
    // Cancelling is reported through Erro with a fixed text.
    EXPECT_EQ(erro.first().first().toString(), QStringLiteral("Envio cancelado pelo usuário."));
    // Still only the first message reached smtp; the cancelled send went to the silent port.
    EXPECT_EQ(smtp.recebidas(), 1);
}

} // namespace
