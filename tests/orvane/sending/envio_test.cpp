/*
 * Tests the order search, the send flow of TEnvioPedidos and the command-line program, all over
 * the orders seeded by BaseEnvio. The flow runs in this order: pesquisaPedidos lists orders with a
 * selection flag, gravaArquivoEnvio writes the send file for the selected numbers, gravaResumo
 * writes the PDF summary, and arquiva zips both files, leaving only the zip in Enviar. Failing
 * steps throw ErroDataSet and leave no file behind. The last fixture closes the test connection
 * and runs the built program as a separate process against the same folder.
 */
#include "arquivozip.h"
#include "baseenvio.h"
#include "dataset.h"
#include "envio.h"
#include "pdftexto.h"
#include "sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace envio;

namespace {

// Reads the order number of every record by index, without moving the current record.
QStringList numeros(const DataSet& lista)
{
    QStringList r;
    const int n = lista.fieldIndex(QStringLiteral("NUMERO_DO_PEDIDO"));
    for (int l = 0; l < lista.recordCount(); ++l) r.append(lista.valueAt(l, n).toString());
    return r;
}

// Filter from today to today; the defaults take every status and any customer.
FiltroPedidos hoje(const QString& situacao = QStringLiteral("TODOS"), const QString& cliente = QString())
{
    return {QDate::currentDate(), QDate::currentDate(), situacao, cliente};
}

} // namespace

class EnvioPedidos : public BaseEnvio {
protected:
    // Uses the test folder as program folder and representative 0001, which becomes the PCTNS0001
    // prefix of file names; in dropbox mode files go to the dropbox subfolder instead of Enviar.
    ConfigEnvio config(bool dropbox = false)
    {
        ConfigEnvio c;
        c.pastaPrograma = pasta();
        c.representante = QStringLiteral("0001");
        c.dropbox = dropbox;
        c.pastaDropbox = pasta() + QStringLiteral("dropbox");
        return c;
    }
    // Files in Enviar with hidden ones counted, so a leftover temporary file also fails the
    // checks.
    QStringList enviar() const { return QDir(pasta() + QStringLiteral("Enviar")).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(EnvioPedidos, PesquisaComItensEFiltrosTodosSelecionados)
{
    // Invoiced order dated ten days back, given an item so the search can list it.
    pedido(QStringLiteral("000105"), QStringLiteral("0101"), QStringLiteral("CARIOCA CONFECCOES"), 10,
           QDate::currentDate().addDays(-10), QStringLiteral("FATURADO"));
    itemGravado(QStringLiteral("000105"), 1, QStringLiteral("1000000001"), 1, 10);

    auto lista = pesquisaPedidos(dm->Conexao(), hoje());
    // 000104 has no item: never listed. Sorted by company, representative, customer, number.
    EXPECT_EQ(numeros(*lista), (QStringList{QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")}));
    // Every listed order starts out selected.
    EXPECT_EQ(pedidosSelecionados(*lista), numeros(*lista));
    // 000101 is listed first; its items hold 10 and 5, so 15.
    EXPECT_DOUBLE_EQ(lista->valueAt(0, lista->fieldIndex(QStringLiteral("QUANTIDADE"))).toDouble(), 15.0);
    EXPECT_EQ(lista->valueAt(0, lista->fieldIndex(QStringLiteral("ENDERECO_ELETRONICO"))).toString(),
              QStringLiteral("compras@estrela.com.br"));

    struct Caso {
        FiltroPedidos filtro;
        QStringList esperado;
    };
    const QDate d = QDate::currentDate();
    const Caso casos[] = {
        {hoje(QStringLiteral("ABERTO"), QStringLiteral("0101")), {QStringLiteral("000103")}},
        {hoje(QStringLiteral("FATURADO")), {}},
        {{d.addDays(-10), d, QStringLiteral("FATURADO"), QString()}, {QStringLiteral("000105")}},
        {{d.addDays(-10), d.addDays(-1), QStringLiteral("TODOS"), QString()}, {QStringLiteral("000105")}},
        {hoje(QStringLiteral("TODOS"), QStringLiteral("%' OR '1'='1")), {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(numeros(*pesquisaPedidos(dm->Conexao(), c.filtro)), c.esperado) << c.filtro.situacao.toStdString();
}

TEST_F(EnvioPedidos, GerarArquivoResumoECompactadoNoModoNormal)
{
    auto lista = pesquisaPedidos(dm->Conexao(), hoje());
    // Record 3 of the sorted list is 000103.
    lista->setRecNo(3);
    marcaSelecao(*lista, false);   // 000103 left out
    TEnvioPedidos envio(dm->Conexao(), config());
    const QString txt = envio.gravaArquivoEnvio(pedidosSelecionados(*lista));
    EXPECT_TRUE(QFileInfo(txt).fileName().startsWith(QStringLiteral("PCTNS0001."))) << txt.toStdString();
    EXPECT_EQ(QFileInfo(txt).absolutePath(), QDir(pasta() + QStringLiteral("Enviar")).absolutePath());
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Header lines start with type 2 followed by the order number.
    EXPECT_TRUE(bytes.contains("2000101"));
    EXPECT_TRUE(bytes.contains("2000102"));
    EXPECT_FALSE(bytes.contains("2000103"));

    // Drops the unselected rows, so the summary covers only 000101 and 000102.
    restringeSelecionados(*lista);
    EXPECT_EQ(numeros(*lista), (QStringList{QStringLiteral("000101"), QStringLiteral("000102")}));
    const QString pdf = envio.gravaResumo(*lista, QDate(2026, 12, 1), QDate(2026, 12, 14));
    const QString texto = textoDoPdf(pdf);
    // Dates come as dd.MM.yyyy; 1.274,50 is 1234.50 + 40.00 with a comma as decimal mark.
    for (const char* esperado : {"Vendas por Representante", "01.12.2026", "14.12.2026", "000101", "000102",
                                 "1.274,50", "TOTAL GERAL (2 pedidos)"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("000103")));
    // When the variable is set, page images go to that folder for inspection.
    if (qEnvironmentVariableIsSet("QUOR_IMAGENS_PDF"))
        imagensDoPdf(pdf, qEnvironmentVariable("QUOR_IMAGENS_PDF") + QStringLiteral("/rm0032"));

    QString erro;
    ASSERT_TRUE(envio.arquiva(&erro)) << erro.toStdString();
    // After archiving, FArquivoTXT names the zip rather than the text file.
    EXPECT_TRUE(envio.FArquivoTXT.endsWith(QStringLiteral(".zip")));
    EXPECT_EQ(entradasZip(envio.FArquivoTXT), (QStringList{QFileInfo(txt).fileName(), QFileInfo(pdf).fileName()}));
    EXPECT_EQ(enviar(), QStringList{QFileInfo(envio.FArquivoTXT).fileName()});   // the two files went into it
}

TEST_F(EnvioPedidos, NenhumSelecionadoNaoDeixaArquivo)
{
    auto lista = pesquisaPedidos(dm->Conexao(), hoje());
    for (lista->first(); !lista->eof(); lista->next()) marcaSelecao(*lista, false);
    TEnvioPedidos envio(dm->Conexao(), config());
    // No selection throws before any file is made, and FArquivoTXT stays empty.
    EXPECT_THROW(envio.gravaArquivoEnvio(pedidosSelecionados(*lista)), ErroDataSet);
    EXPECT_TRUE(envio.FArquivoTXT.isEmpty());
    EXPECT_TRUE(enviar().isEmpty());
}

TEST_F(EnvioPedidos, ValorForaDoCampoNaoDeixaArquivo)
{
    // One header amount past 99999999.99 fails the whole file, valid order 000101 included.
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET VALOR_NOTA_FISCAL = 100000000 WHERE NUMERO_DO_PEDIDO = '000102'"));
    TEnvioPedidos envio(dm->Conexao(), config());
    try {
        envio.gravaArquivoEnvio({QStringLiteral("000101"), QStringLiteral("000102")});
        ADD_FAILURE() << "gerou";
    } catch (const ErroDataSet& e) {
        // The error text names the column that did not fit.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("VALOR_NOTA_FISCAL"))) << e.texto().toStdString();
    }
    EXPECT_TRUE(enviar().isEmpty());
}

TEST_F(EnvioPedidos, ModoDropboxDeixaOsArquivosNaPasta)
{
    TEnvioPedidos envio(dm->Conexao(), config(true));
    const QString txt = envio.gravaArquivoEnvio({QStringLiteral("000103")});
    EXPECT_EQ(QFileInfo(txt).absolutePath(), QDir(pasta() + QStringLiteral("dropbox")).absolutePath());
    // Dropbox mode writes outside Enviar and leaves it empty.
    EXPECT_TRUE(enviar().isEmpty());
}

TEST_F(EnvioPedidos, TextosDoEmail)
{
    const QDateTime agora(QDate(2026, 12, 14), QTime(16, 5));
    // Subject is Pedidos - user - dd/MM/yyyy - hh:mm.
    EXPECT_EQ(assuntoEnvio(QStringLiteral("ANA"), agora), QStringLiteral("Pedidos - ANA - 14/12/2026 - 16:05"));
    const QStringList corpo = corpoEnvio(QStringLiteral("ANA"), QDate(2026, 12, 1), QDate(2026, 12, 14), agora);
    ASSERT_EQ(corpo.size(), 5);
    EXPECT_EQ(corpo[2], QStringLiteral("<h1>Envio de pedidos</h1><br>"));
    EXPECT_EQ(corpo[3], QStringLiteral("<p>Período referente - de 01/12/2026 até 14/12/2026</p>"));
    EXPECT_EQ(corpo[4], QStringLiteral("<p>Att.: ANA - 14/12/2026 - 16:05<p>"));
    // Report dates are dd.MM.yyyy inside single quotes.
    EXPECT_EQ(dataRelatorio(QDate(2026, 3, 7)), QStringLiteral("'07.03.2026'"));
    // For user 0227 the default start is 90 days back (14 Dec 2026 gives 15 Sep 2026); for 0100 it
    // is the given day itself.
    EXPECT_EQ(inicioPadrao(QStringLiteral("0227"), QDate(2026, 12, 14)), QDate(2026, 9, 15));
    EXPECT_EQ(inicioPadrao(QStringLiteral("0100"), QDate(2026, 12, 14)), QDate(2026, 12, 14));
}

TEST(ArquivoZip, ArquivoAusenteNaoDeixaCompactado)
{
    QTemporaryDir dir;
    QString erro;
    // A missing input fails the zip, fills the message and leaves no partial archive.
    EXPECT_FALSE(compactaArquivos(dir.filePath(QStringLiteral("a.zip")), {dir.filePath(QStringLiteral("nao-existe.txt"))}, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The program itself, as a scheduled job runs it.
class EnvioTerminal : public EnvioPedidos {
protected:
    void SetUp() override
    {
        EnvioPedidos::SetUp();
        if (HasFatalFailure()) return;
        usuario(QStringLiteral("0007"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("0001"), QStringLiteral("x"));
        sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266', FORMA_DE_SINCRONIA = 'N'"));
        TDM_Cupom::GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO"), QStringLiteral("0007"));
        TDM_Cupom::GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), QStringLiteral("0001"));
        dm.reset();   // one process per database file: the program opens it now
    }
    int orvane(const QStringList& argumentos, QString* saida)
    {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Display variables are removed so the program runs without a window system.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ambiente.remove(QLatin1String(v));
        // ORVANE_HOME points the program at the test folder and the database in it.
        ambiente.insert(QStringLiteral("ORVANE_HOME"), pasta());
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(pasta());
        p.start(QStringLiteral(ORVANE_EXECUTAVEL), argumentos);
        // Gives up after two minutes and returns -1 without filling saida.
        if (!p.waitForFinished(120000)) return -1;
        *saida = QString::fromUtf8(p.readAll());
        // -2 when the process crashed, otherwise the program's own exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
};

TEST_F(EnvioTerminal, GerarEnvioEscreveCompactadoEImprimirPedidoOPdf)
{
    QString saida;
    const QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Today's open orders, the same date the seed gave them.
    ASSERT_EQ(orvane({QStringLiteral("--gerar-envio"), QStringLiteral("--status"), QStringLiteral("ABERTO"),
                      QStringLiteral("--de"), data, QStringLiteral("--ate"), data}, &saida), 0)
        << saida.toStdString();
    const QStringList arquivos = enviar();
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(arquivos.first().startsWith(QStringLiteral("PCTNS0001.")));
    EXPECT_TRUE(saida.contains(arquivos.first())) << saida.toStdString();
    // The zip holds two entries, the text file and the summary.
    EXPECT_EQ(entradasZip(pasta() + QStringLiteral("Enviar/") + arquivos.first()).size(), 2);

    const QString pdf = pasta() + QStringLiteral("pedido.pdf");
    ASSERT_EQ(orvane({QStringLiteral("--imprimir-pedido"), QStringLiteral("000103"), QStringLiteral("--pdf"), pdf}, &saida), 0)
        << saida.toStdString();
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("CARIOCA CONFECCOES")));
}

TEST_F(EnvioTerminal, FalhasSaemComCodigoDiferenteDeZero)
{
    QString saida;
    // No order has status SUSPENSO, so the search comes back empty.
    EXPECT_NE(orvane({QStringLiteral("--gerar-envio"), QStringLiteral("--status"), QStringLiteral("SUSPENSO")}, &saida), 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("Sem registros !"))) << saida.toStdString();
    // 31/02 is not a valid date, so the run must exit non-zero.
    EXPECT_NE(orvane({QStringLiteral("--gerar-envio"), QStringLiteral("--de"), QStringLiteral("31/02/2026")}, &saida), 0);
    EXPECT_NE(orvane({QStringLiteral("--imprimir-pedido"), QStringLiteral("999999"), QStringLiteral("--pdf"),
                      pasta() + QStringLiteral("x.pdf")}, &saida), 0);
    // No PDF for an order that does not exist, and no send file from any of the failed runs.
    EXPECT_FALSE(QFileInfo::exists(pasta() + QStringLiteral("x.pdf")));
    EXPECT_TRUE(enviar().isEmpty());
}
