/*
 * GUI tests for the order-sending window, the sales-by-representative window and order printing,
 * run over the BaseEnvio fixture's database and folder. JanelaEnvio sets the print script, company
 * 0001, sync mode "N" and a default recipient in the ini, and its TearDown deletes leftover print
 * previews and clears the mail program. JanelaEnvioEmail adds a local SMTP server and writes mail
 * settings that point at it. Answers to prompts are queued through TMensagens before the action
 * that asks them, and shown messages are read back with textos. When a modal mail window opens,
 * enviaAJanelaQueAbrir sends it and records what it showed in a JanelaVista.
 */
#include "baseenvio.h"
#include "arquivozip.h"
#include "configmail.h"
#include "frmenviaemail.h"
#include "janelasteste.h"
#include "pdftexto.h"
#include "servidorsmtp.h"
#include "dataset.h"
#include "frmenviapedido.h"
#include "frmvendasrepresen.h"
#include "janelasrelatorio.h"
#include "sistema.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Counts the rows the grid model holds right now, not the orders in the database; after a
// generation only the selected rows remain until the next Pesquisar.
int linhasDaGrade(const TfrmEnviaPedido& j) { return j.grade()->model()->rowCount(); }

// Unchecks a row by finding its first user-checkable column and setting CheckStateRole to
// Unchecked. If no column is checkable, the test fails with each header and its flag value, so the
// grid layout can be diagnosed.
void desmarca(TfrmEnviaPedido& j, int linha)
{
    QAbstractItemModel* m = j.grade()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->flags(m->index(linha, c)) & Qt::ItemIsUserCheckable) {
            // setData returns false when the model refuses the change. Because this helper returns
            // void, a failed ASSERT only leaves the helper and the caller goes on.
            ASSERT_TRUE(m->setData(m->index(linha, c), Qt::Unchecked, Qt::CheckStateRole));
            return;
        }
    QStringList cab;
    // Builds one "header=flags" entry per column of that row for the failure message.
    for (int c = 0; c < m->columnCount(); ++c) cab << m->headerData(c, Qt::Horizontal).toString() + QStringLiteral("=") + QString::number(int(m->flags(m->index(linha, c))));
    FAIL() << "sem coluna de seleção " << m->rowCount() << " " << cab.join(QLatin1Char(',')).toStdString();
}

// Collects every visible top-level print preview. Tests count these to tell whether an action
// opened a preview, and TearDown deletes them so the next test starts from zero.
QList<QPrintPreviewDialog*> previas()
{
    QList<QPrintPreviewDialog*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) r.append(p);
    return r;
}

} // namespace

class JanelaEnvio : public BaseEnvio {
protected:
    void SetUp() override
    {
        BaseEnvio::SetUp();
        // When the base setup already failed fatally, nothing below would have a database to act
        // on.
        if (HasFatalFailure()) return;
        // Without a WHERE clause every company row gets print script PD_0266.
        sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266'"));
        ParametrosPedido().CodigoEmpresa = QStringLiteral("0001");
        // Mode "N" makes generation pack an archive into Enviar/. The folder-mode test switches
        // this to "D".
        ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
        // The window fills its To field from this EMAIL/Destinatario entry on open, as the first
        // test checks.
        TDM_Cupom::GravaIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), QStringLiteral("matriz@aurora.com.br"));
    }
    void TearDown() override
    {
        for (QPrintPreviewDialog* p : previas()) delete p;
        // Some tests point the window at a fake or missing mail program, so it is reset here
        // before the next test runs.
        TfrmEnviaPedido::defineProgramaEmail(QString());
        BaseEnvio::TearDown();
    }
    // Lists the files in the Enviar/ subfolder of the test folder, where generated archives and
    // order sheets are written.
    QStringList enviar() const { return QDir(pasta() + QStringLiteral("Enviar")).entryList(QDir::Files); }
};

TEST_F(JanelaEnvio, AbreComTodosSelecionadosEGeraCompactado)
{
    TfrmEnviaPedido j(*dm);
    j.show();
    EXPECT_EQ(j.cbStatus()->currentText(), QStringLiteral("ABERTO"));
    EXPECT_EQ(j.edInicio()->date(), QDate::currentDate());
    EXPECT_EQ(j.edPara()->text(), QStringLiteral("matriz@aurora.com.br"));
    ASSERT_EQ(linhasDaGrade(j), 3);
    EXPECT_TRUE(j.acao(QStringLiteral("&Gerar Arquivo"))->isEnabled());
    EXPECT_EQ(j.acao(QStringLiteral("&Gerar Arquivo"))->shortcut(), QKeySequence(QStringLiteral("Alt+G")));

    desmarca(j, 2);
    // Answers "Enviar E-Mail com o arquivo do Pedido?" with No, so no mail window opens and
    // trigger() returns.
    TMensagens::enfileiraResposta(MrNao);   // no mail
    j.acao(QStringLiteral("&Gerar Arquivo"))->trigger();
    const QStringList perguntas = textos(MsConfirmacao);
    // Exactly one confirmation is expected. If there is not, the error texts are printed to
    // explain why.
    ASSERT_EQ(perguntas.size(), 1) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(perguntas.first().startsWith(QStringLiteral("Arquivo de Pedidos gerado com sucesso em: ")));
    EXPECT_TRUE(perguntas.first().endsWith(QStringLiteral("Enviar E-Mail com o arquivo do Pedido?")));
    EXPECT_EQ(linhasDaGrade(j), 2);   // only the selected ones until the next search
    const QStringList arquivos = enviar();
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(perguntas.first().contains(arquivos.first()));
    // The archive holds two entries, matching the two rows still checked after row 2 was
    // unchecked.
    EXPECT_EQ(envio::entradasZip(pasta() + QStringLiteral("Enviar/") + arquivos.first()).size(), 2);

    // A new search brings back all three orders.
    j.Pesquisar();
    EXPECT_EQ(linhasDaGrade(j), 3);
}

// With every row unchecked, generation stops with an error, writes nothing to Enviar/ and asks no
// question.
TEST_F(JanelaEnvio, NadaSelecionadoDizQueNaoPodeGerar)
{
    TfrmEnviaPedido j(*dm);
    for (int l = 0; l < 3; ++l) desmarca(j, l);
    j.GerarArquivo();
    const QStringList erros = textos(MsErro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("O arquivo não pode ser gerado"))) << erros.first().toStdString();
    EXPECT_TRUE(enviar().isEmpty());
    EXPECT_TRUE(textos(MsConfirmacao).isEmpty());
}

TEST_F(JanelaEnvio, FiltroDeClienteEPedidoParaOClientePeloProgramaDeEmail)
{
    const QString registro = pasta() + QStringLiteral("argumentos.txt");
    const QString programa = pasta() + QStringLiteral("email-falso.sh");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fake program writes each argument on its own line to a .tmp file and then renames
        // it. The log therefore appears complete in one step, and the poll below never reads a
        // half-written file.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                    .arg(registro).toUtf8());
    }
    // Adds the owner's execute bit so the script can be started as a program.
    QFile::setPermissions(programa, QFile::permissions(programa) | QFile::ExeOwner);
    TfrmEnviaPedido::defineProgramaEmail(programa);

    TfrmEnviaPedido j(*dm);
    j.edCliente()->setText(QStringLiteral("0100"));
    // Looks up the typed code 0100 and selects that customer in the combo. The Pesquisar after it
    // then shows only that customer's two orders.
    j.ProcuraCliente();
    EXPECT_TRUE(j.cbCliente()->currentText().contains(QStringLiteral("ESTRELA MODAS")));
    j.Pesquisar();
    ASSERT_EQ(linhasDaGrade(j), 2);
    // Makes row 0 the current index; EnviarPedidoCliente mails the current order, here 000101.
    j.grade()->setCurrentIndex(j.grade()->model()->index(0, 1));

    j.EnviarPedidoCliente();
    EXPECT_EQ(j.paginas()->currentIndex(), 1);
    EXPECT_EQ(j.edAssunto()->text(), QStringLiteral("Pedido: 000101"));
    EXPECT_EQ(j.edPara()->text(), QStringLiteral("compras@estrela.com.br"));
    ASSERT_EQ(j.Anexos().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(j.Anexos().first()));
    // The mail program runs without blocking the window, so its log file is polled for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(registro), 30000);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first three arguments must be the charset flag and the subject. The attachment path is
    // expected as the last argument.
    EXPECT_EQ(args.mid(0, 3), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Pedido: 000101")}));
    EXPECT_TRUE(args.contains(QStringLiteral("--attach")));
    EXPECT_EQ(args.last(), j.Anexos().first());
    EXPECT_TRUE(textos(MsErro).isEmpty());
}

TEST_F(JanelaEnvio, ProgramaDeEmailAusenteEhInformado)
{
    // A mail program path that does not exist must end in a reported error rather than a silent
    // return.
    TfrmEnviaPedido::defineProgramaEmail(pasta() + QStringLiteral("nao-existe"));
    TfrmEnviaPedido j(*dm);
    j.EnviarPedidoCliente();
    // The failure is reported asynchronously, so the error count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(textos(MsErro).size(), 1, 30000);
    EXPECT_TRUE(textos(MsErro).first().startsWith(QStringLiteral("E-mail não enviado! ")));
}

// The inner block destroys the window before the ini is read, so whatever close() and destruction
// save is already written.
TEST_F(JanelaEnvio, FecharGuardaParaECc)
{
    {
        TfrmEnviaPedido j(*dm);
        j.show();
        j.edPara()->setText(QStringLiteral("vendas@aurora.com.br"));
        j.edCC()->setText(QStringLiteral("gerente@aurora.com.br"));
        j.close();
    }
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), QString()), QStringLiteral("vendas@aurora.com.br"));
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("CC"), QString()), QStringLiteral("gerente@aurora.com.br"));
}

TEST_F(JanelaEnvio, VendasPorRepresentanteAbreAPrevia)
{
    TfrmVendasRepresen j(*dm);
    // A period that has sales makes Ok() true and opens one preview.
    j.escolheTipo(vendas::TipoVendas::Sintetico);
    EXPECT_TRUE(j.Ok());
    EXPECT_EQ(previas().size(), 1);

    j.edInicio()->setDate(QDate(2001, 1, 1));
    j.edFim()->setDate(QDate(2001, 1, 31));
    // A period with no sales gives false and an information message. The preview count stays 1
    // because the first preview is still open.
    EXPECT_FALSE(j.Ok());
    EXPECT_EQ(textos(MsInformacao), QStringList{QStringLiteral("Sem registros !")});
    EXPECT_EQ(previas().size(), 1);
}

TEST_F(JanelaEnvio, ImpressaoDoPedidoPelaEscolha)
{
    // The queued option "C" makes ImprimePedido open no preview, while "V" opens one.
    TMensagens::enfileiraOpcao(QStringLiteral("C"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_TRUE(previas().isEmpty());
    TMensagens::enfileiraOpcao(QStringLiteral("V"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_EQ(previas().size(), 1);
    EXPECT_TRUE(textos(MsErro).isEmpty());

    // With no VEN_P_PEDWIN rows the company has no print parameters, and printing reports that as
    // an error.
    sql(QStringLiteral("DELETE FROM VEN_P_PEDWIN"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Empresa não cadastrada em P_PedWin !")});
}

TEST_F(JanelaEnvio, ModoDropboxPedeAPastaUmaVezELembra)
{
    // Mode "D" writes into a chosen folder. The empty DADOS/DropBox entry forces the window to ask
    // for one.
    ParametrosPedido().FormaDeSincronia = QStringLiteral("D");
    TDM_Cupom::GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString());
    const QString dropbox = pasta() + QStringLiteral("dropbox");
    QDir().mkpath(dropbox);
    TfrmEnviaPedido j(*dm);
    j.show();
    int perguntas = 0;
    // Each call schedules a zero-delay timer that fires inside the file dialog's modal loop. It
    // points the dialog at the folder and accepts it. If no file dialog is up, nothing is counted.
    auto responde = [&] {
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            ++perguntas;
            dlg->setDirectory(dropbox);
            dlg->selectFile(dropbox);
            static_cast<QDialog*>(dlg)->accept();
        });
    };
    // Two generations in a row: only the first may ask for the folder, because the choice is saved
    // to the ini.
    for (int vez = 0; vez < 2; ++vez) {
        responde();
        TMensagens::enfileiraResposta(MrNao);
        j.Pesquisar();
        j.GerarArquivo();
    }
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(QDir(TDM_Cupom::LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString())).absolutePath(),
              QDir(dropbox).absolutePath());
    // Send file and summary stay in the Dropbox folder, no archive.
    const QStringList arquivos = QDir(dropbox).entryList(QDir::Files);
    // Every file name must contain ".txt" or ".pdf", and with at least two files there the send
    // file and its summary were both written.
    EXPECT_EQ(arquivos.filter(QStringLiteral(".txt")).size() + arquivos.filter(QStringLiteral(".pdf")).size(), arquivos.size());
    EXPECT_GE(arquivos.size(), 2);
    EXPECT_TRUE(enviar().isEmpty());
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
}

namespace {

// The mail settings of the program folder pointing to the test's SMTP server.
void configuraServidor(const ServidorSmtp& s)
{
    // Starts from the JanelaEmail defaults, then sets the sender, points host and port at the
    // local server, copies the test credentials and turns TLS on. The server's certificate is
    // stored under EMAIL/CAFile.
    TConfigMail c = configmail::Padrao(TPadraoMail::JanelaEmail);
    c.From = QStringLiteral("vendedor@exemplo.com.br");
    c.Host = QStringLiteral("127.0.0.1");
    c.Port = QString::number(s.porta());
    c.User = OpcoesSmtp().usuario;
    c.Pass = OpcoesSmtp().senha;
    c.TLS = true;
    ASSERT_TRUE(configmail::Grava(c));
    TDM_Cupom::GravaIni(QStringLiteral("EMAIL"), QStringLiteral("CAFile"), s.certificado());
}

// What the mail window showed when it appeared.
struct JanelaVista {
    QString para;
    QString anexo;
    bool anexoExistia = false;
    QString textoAnexo;
    bool enviado = false;
    QString log;
};

// Sends the mail window that appears next as it was handed over; it is closed once
// the send has ended (sent or not), so that the action that opened it returns.
void enviaAJanelaQueAbrir(JanelaVista& vista)
{
    // Reads To and the attachment by object name. It checks that the attachment exists and
    // extracts PDF text before sending, because a mailed sheet is removed afterwards. It then
    // polls Enviando every 20 ms for up to 60 s and closes the window with accept or reject.
    apoio::quandoModal([&vista](QWidget* m) {
        auto* janela = qobject_cast<TfrmEnviaEmail*>(m);
        ASSERT_NE(janela, nullptr);
        vista.para = janela->findChild<QLineEdit*>(QStringLiteral("edtPara"))->text();
        vista.anexo = janela->findChild<QLineEdit*>(QStringLiteral("edtAnexo"))->text();
        vista.anexoExistia = QFileInfo(vista.anexo).isFile();
        if (vista.anexo.endsWith(QLatin1String(".pdf"))) vista.textoAnexo = textoDoPdf(vista.anexo);
        janela->EnviarEmail();
        QDeadlineTimer prazo(60000);
        while (janela->Enviando() && !prazo.hasExpired()) QTest::qWait(20);
        vista.enviado = janela->Enviado();
        vista.log = janela->Log();
        if (vista.enviado) janela->accept();   // without the pause before it closes by itself
        else janela->reject();
    });
}

// Parses raw message n from the server and returns the non-empty "arquivo" name of each part, in
// part order, which gives the attachment file names.
QStringList anexosRecebidos(const ServidorSmtp& smtp, int n)
{
    QStringList r;
    const QJsonArray partes = leMensagem(smtp.bruta(n)).value(QStringLiteral("partes")).toArray();
    for (const QJsonValue& p : partes)
        if (const QString a = p.toObject().value(QStringLiteral("arquivo")).toString(); !a.isEmpty()) r << a;
    return r;
}

} // namespace

class JanelaEnvioEmail : public JanelaEnvio {
protected:
    void SetUp() override
    {
        JanelaEnvio::SetUp();
        if (HasFatalFailure()) return;
        // A server that failed to start fails setup with its own error text.
        ASSERT_TRUE(smtp.iniciado()) << smtp.erro().toStdString();
        configuraServidor(smtp);
    }
    ServidorSmtp smtp;
};

// After row 0 is unchecked, "Enviar Email" mails only the sheet of the first checked order
// (000102) to that order's customer. The message has one attachment and Enviar/ is left empty.
TEST_F(JanelaEnvioEmail, EnviarEmailMandaSoAFolhaDoPrimeiroPedidoAoSeuCliente)
{
    TfrmEnviaPedido j(*dm);
    j.show();
    ASSERT_EQ(linhasDaGrade(j), 3);
    desmarca(j, 0);   // the first selected order is then 000102, also of customer 0100
    JanelaVista vista;
    enviaAJanelaQueAbrir(vista);
    // trigger() returns only after the callback armed above has closed the mail window.
    j.acao(QStringLiteral("Enviar Email"))->trigger();

    EXPECT_EQ(vista.para, QStringLiteral("compras@estrela.com.br"));
    const QString nome = QFileInfo(vista.anexo).fileName();
    EXPECT_TRUE(nome.startsWith(QStringLiteral("PEDIDO0001.")) && nome.endsWith(QStringLiteral(".pdf"))) << vista.anexo.toStdString();
    EXPECT_EQ(QFileInfo(vista.anexo).absolutePath(), QDir(pasta() + QStringLiteral("Enviar")).absolutePath());
    EXPECT_TRUE(vista.anexoExistia);
    EXPECT_TRUE(vista.textoAnexo.contains(QStringLiteral("000102"))) << vista.textoAnexo.toStdString();
    ASSERT_TRUE(vista.enviado) << vista.log.toStdString();

    ASSERT_EQ(smtp.recebidas(), 1);
    EXPECT_EQ(smtp.envelope(1).value(QStringLiteral("para")).toArray().first().toString(), QStringLiteral("compras@estrela.com.br"));
    EXPECT_EQ(anexosRecebidos(smtp, 1), QStringList{nome});
    // Nothing was packed, and the sheet goes once it has been mailed.
    EXPECT_TRUE(enviar().isEmpty()) << enviar().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
}

TEST_F(JanelaEnvioEmail, ArquivoDaMatrizFicaDepoisDoEmailEPodeSerAnexadoDeNovo)
{
    TfrmEnviaPedido j(*dm);
    j.show();
    JanelaVista matriz;
    enviaAJanelaQueAbrir(matriz);
    // Answers Yes to "Enviar E-Mail com o arquivo do Pedido?", so generation opens the mail window
    // with the archive attached.
    TMensagens::enfileiraResposta(MrSim);   // mail the archive
    j.acao(QStringLiteral("&Gerar Arquivo"))->trigger();
    ASSERT_TRUE(matriz.enviado) << matriz.log.toStdString();
    const QString zip = matriz.anexo;
    EXPECT_TRUE(zip.endsWith(QLatin1String(".zip")));
    EXPECT_EQ(anexosRecebidos(smtp, 1), QStringList{QFileInfo(zip).fileName()});
    // Mailing the archive does not delete it; it remains the only file in Enviar/.
    EXPECT_TRUE(QFileInfo::exists(zip));   // the only copy stays
    EXPECT_EQ(enviar(), QStringList{QFileInfo(zip).fileName()});

    // "Enviar Email" afterwards mails the order's sheet alone and leaves the archive.
    JanelaVista folha;
    enviaAJanelaQueAbrir(folha);
    j.acao(QStringLiteral("Enviar Email"))->trigger();
    ASSERT_TRUE(folha.enviado) << folha.log.toStdString();
    EXPECT_TRUE(folha.anexo.endsWith(QLatin1String(".pdf"))) << folha.anexo.toStdString();
    ASSERT_EQ(smtp.recebidas(), 2);
    EXPECT_EQ(anexosRecebidos(smtp, 2), QStringList{QFileInfo(folha.anexo).fileName()});
    EXPECT_EQ(enviar(), QStringList{QFileInfo(zip).fileName()});
    // The second mailing left the archive untouched, still with its two entries.
    EXPECT_EQ(envio::entradasZip(zip).size(), 2);
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();

    // It can be attached again from Enviar/.
    QString pastaDoDialogo;
    // Records the folder the file dialog opens in, then picks the archive and accepts.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        pastaDoDialogo = dlg->directory().absolutePath();
        dlg->selectFile(zip);
        static_cast<QDialog*>(dlg)->accept();
    });
    j.Anexar();
    EXPECT_EQ(pastaDoDialogo, QDir(pasta() + QStringLiteral("Enviar")).absolutePath());
    EXPECT_EQ(j.Anexos(), QStringList{zip});
}
