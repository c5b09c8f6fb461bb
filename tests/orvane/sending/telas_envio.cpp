/*
 * Captures the order-sending window, the sales-by-representative window and two print previews,
 * after inserting three sample orders so that those windows have rows to show. pedidosDeExemplo
 * reads up to two customers and four items. It writes each order's header, items, two due dates
 * and a note inside one transaction, then returns the new order numbers. CapturaTelasEnvio returns
 * 1 at once if it got no numbers. Otherwise each picture goes through the caller's salva callback,
 * and every false return, or one caught exception in the preview block, adds one to the returned
 * count. Empty fields of Sys() and ParametrosPedido() are filled here, and the windows built
 * afterwards read them.
 */
#include "telas_envio.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "dmreport.h"
#include "frmenviapedido.h"
#include "frmvendasrepresen.h"
#include "janelasrelatorio.h"
#include "mensagens.h"
#include "relatorio.h"
#include "sistema.h"
#include "transacao.h"
#include "vendasrepresentante.h"

#include <QDate>
#include <QPrintPreviewDialog>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>

namespace {

// Three closed orders of the first customers of the database, with items,
// due dates and a text.
QStringList pedidosDeExemplo(TDM_Cupom& dm)
{
    // One connection serves the reads below and the transaction, so the inserted orders go to the
    // same database the windows open.
    FbConexao& c = dm.Conexao();
    // FIRST 2 caps the customers at two, and the orders reuse them through p % clientes.size().
    // With two customers, orders 0, 1 and 2 go to customers 0, 1 and 0. With one customer, all
    // three go to it.
    QSqlQuery q = executaSql(c, QStringLiteral("SELECT FIRST 2 CODIGO, RAZAO_SOCIAL, CGC, CIDADE, UF FROM CAD_DESTINAT "
                                               "WHERE RAZAO_SOCIAL IS NOT NULL ORDER BY CODIGO"));
    QList<QVariantList> clientes;
    while (q.next()) clientes.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    // Up to four items, and every sample order gets every one of them as a line.
    QSqlQuery i = executaSql(c, QStringLiteral("SELECT FIRST 4 CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, UNIDADE_FISCAL FROM EST_ITENS ORDER BY CODIGO_DO_ITEM"));
    QList<QVariantList> itens;
    while (i.next()) itens.append({i.value(0), i.value(1), i.value(2)});
    // Without a customer or an item nothing is written, and the empty list makes the caller print
    // a failure and return 1.
    if (clientes.isEmpty() || itens.isEmpty()) return {};
    const QString empresa = Sys().Empresa.isEmpty() ? QStringLiteral("0001") : Sys().Empresa;
    // Numbers after the highest in use (other pictures make orders too).
    QSqlQuery m = executaSql(c, QStringLiteral("SELECT MAX(NUMERO_DO_PEDIDO) FROM VEN_PEDIDOC"));
    // On an empty table MAX yields a single NULL row, whose string is empty, so toInt gives 0 and
    // the numbers start at 000001. A maximum of "000017" gives base 17 and orders 000018 to
    // 000020.
    const int base = m.next() ? m.value(0).toString().toInt() : 0;
    QStringList numeros;
    // Every insert and the final update go through t. If executa throws, the commit below is not
    // reached and the exception leaves through the caller's catch.
    Transacao t(c);
    for (int p = 0; p < 3; ++p) {
        // The number is zero-padded to six digits, base 10. For example, base 17 with p 0 gives
        // "000018".
        const QString numero = QStringLiteral("%1").arg(base + p + 1, 6, 10, QLatin1Char('0'));
        const QVariantList& cli = clientes[p % clientes.size()];
        double total = 0;
        for (int k = 0; k < itens.size(); ++k) {
            // Quantities and prices vary by line and order. For p 0 the four lines are 2×12.5,
            // 5×19.8, 8×27.1 and 11×34.4, which gives a total of 719.2.
            const double qtd = 2 + k * 3 + p, preco = 12.5 + k * 7.3;
            total += qtd * preco;
            // Item numbers start at 1 and the unit discount rate is fixed at zero. The line total
            // passed is qtd × preco, so the items add up to the header's total.
            t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, "
                                     "UNIDADE_FISCAL, QUANTIDADE, PRECO_UNITARIO, PRECO_TOTAL, TAXA_DESCONTO_UNITARIO) VALUES "
                                     "(NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                      {numero, k + 1, itens[k][0], itens[k][1], itens[k][2], qtd, preco, qtd * preco});
        }
        // The header goes in after its items, so total is complete here. It is written as goods
        // value, net goods value and invoice value alike. The representative code comes from
        // Sys(), which the caller sets before this runs.
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO_DA_EMPRESA, CODIGO, RAZAO_SOCIAL, CGC, CIDADE, UF, "
                                 "CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, SITUACAO_DO_PEDIDO, DATA_DE_EMISSAO, DATA_INCLUSAO, "
                                 "CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_REPRESENT, DESCRICAO_CONDPAGTO, FORMA_DE_PAGAMENTO, "
                                 "VALOR_MERCADORIA, VALOR_MERCADORIA_LIQUIDO, VALOR_NOTA_FISCAL) VALUES "
                                 "(NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, ?, ?, ?, ?, ?, ?, '001', 'VENDA DE MERCADORIA', 'ABERTO', "
                                 "CURRENT_DATE, CURRENT_DATE, ?, 'REPRESENTANTE', '30/60 DIAS', 'BO', ?, ?, ?)"),
                  {numero, empresa, cli[0], cli[1], cli[2], cli[3], cli[4], Sys().Cod_Representante, total, total, total});
        // There are two due dates, sequence "01" at 30 days and "02" at 60 days, each for half the
        // total. A total of 719.2 gives two parcels of 359.6.
        for (int v = 0; v < 2; ++v)
            t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, NUMERO_DE_DIAS, DATA, VALOR, "
                                     "FORMA_DE_PAGAMENTO) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOV_ID, ?, ?, ?, ?, ?, 'BO')"),
                      {numero, QStringLiteral("0%1").arg(v + 1), 30 * (v + 1), QDate::currentDate().addDays(30 * (v + 1)),
                       total / 2});
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOD (ID, NUMERO_DO_PEDIDO, SEQUENCIA, OBSERVACAO) VALUES "
                                 "(NEXT VALUE FOR GEN_VEN_PEDIDOD_ID, ?, '1', 'ENTREGA EM HORÁRIO COMERCIAL')"),
                  {numero});
        numeros.append(numero);
    }
    // This only fills print scripts on parameter rows whose SCRIPT_IMPRESSAO is null or empty.
    // Rows that already name a script keep it.
    t.executa(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266', SCRIPT_IMPRESSAOG = 'PD_0266G' "
                             "WHERE SCRIPT_IMPRESSAO IS NULL OR SCRIPT_IMPRESSAO = ''"));
    // A single commit covers all three orders and the parameter update.
    t.commit();
    return numeros;
}

} // namespace

// The return value is the number of failed pictures, or 1 when no sample orders could be made.
int CapturaTelasEnvio(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    // The representative code must be set before pedidosDeExemplo, because each order header
    // stores it.
    if (Sys().Cod_Representante.isEmpty()) Sys().Cod_Representante = QStringLiteral("0001");
    if (Sys().Nome_Usuario.isEmpty()) Sys().Nome_Usuario = QStringLiteral("ADMINISTRADOR");
    QStringList numeros;
    // Only ErroDataSet is caught here. After it is printed, numeros stays empty and the check
    // below returns 1. Other exceptions leave the function.
    try {
        numeros = pedidosDeExemplo(dm);
    } catch (const ErroDataSet& e) {
        QTextStream(stdout) << "Pedidos de exemplo: " << e.texto() << Qt::endl;
    }
    if (numeros.isEmpty()) {
        QTextStream(stdout) << "FALHOU: sem clientes ou itens para os pedidos de exemplo" << Qt::endl;
        return 1;
    }
    // An empty company code is taken from the first VEN_P_PEDWIN row. It stays empty if that table
    // has no rows.
    if (ParametrosPedido().CodigoEmpresa.isEmpty()) {
        QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral("SELECT FIRST 1 CODIGO_EMPRESA FROM VEN_P_PEDWIN"));
        if (q.next()) ParametrosPedido().CodigoEmpresa = q.value(0).toString();
    }
    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        TfrmEnviaPedido janela(dm);
        janela.resize(980, 560);
        falhas += !salva(&janela, QStringLiteral("53-enviar-pedido"));
        // "Enviar Pedido p/ Cliente" with the mail client standing in.
        TfrmEnviaPedido::defineProgramaEmail(QStringLiteral("true"));
        // This selects the first row of the grid, so EnviarPedidoCliente has a current order to
        // act on.
        janela.grade()->setCurrentIndex(janela.grade()->model()->index(0, 0));
        janela.EnviarPedidoCliente();
        falhas += !salva(&janela, QStringLiteral("54-enviar-pedido-cliente"));
        TfrmEnviaPedido::defineProgramaEmail(QString());
        janela.hide();
    }
    {
        TfrmVendasRepresen janela(dm);
        janela.escolheTipo(vendas::TipoVendas::Sintetico);
        falhas += !salva(&janela, QStringLiteral("55-vendas-representante"));
        janela.hide();
    }
    // One try covers both previews. An exception in the first skips the second and counts as a
    // single failure.
    try {
        TDmReport rel(dm.Conexao());
        // The first sample order is previewed. The dialog is deleted here after its picture,
        // because it is created with no parent.
        QPrintPreviewDialog* previa = MostraPrevia(rel.preparaPedido(numeros.first()), nullptr);
        previa->resize(900, 760);
        falhas += !salva(previa, QStringLiteral("56-previa-pedido"));
        delete previa;

        const QDate hoje = QDate::currentDate();
        // The analytic query runs from today to today with an empty last argument. Its SQL,
        // parameters and model feed the report below.
        const vendas::ConsultaVendas c = vendas::consultaVendas(vendas::TipoVendas::Analitico, hoje, hoje, QString());
        TRelatorio relatorio(&dm.Conexao());
        relatorio.adicionaSql(c.sql, c.parametros);
        // Both date variables use the dd.MM.yyyy form and are quoted by QuotedToFR into the
        // "Parametros" category, before prepara builds the report.
        relatorio.SetFRVariable(QStringLiteral("pDATA_INICIO"), TRelatorio::QuotedToFR(hoje.toString(QStringLiteral("dd.MM.yyyy"))),
                                QStringLiteral("Parametros"));
        relatorio.SetFRVariable(QStringLiteral("pDATA_FIM"), TRelatorio::QuotedToFR(hoje.toString(QStringLiteral("dd.MM.yyyy"))),
                                QStringLiteral("Parametros"));
        previa = MostraPrevia(relatorio.prepara(c.modelo), nullptr);
        previa->resize(1000, 700);
        falhas += !salva(previa, QStringLiteral("57-previa-vendas-analitico"));
        delete previa;
    } catch (const std::exception& e) {
        QTextStream(stdout) << "FALHOU: " << QString::fromUtf8(e.what()) << Qt::endl;
        ++falhas;
    }
    return falhas;
}
