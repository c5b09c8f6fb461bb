// The customer credit position on a small fixture, its window, and the order copy
// offered next to it.
#include "clientesteste.h"
#include "consultavenda.h"
#include "dataset.h"
#include "frmconsultaclientes.h"
#include "frmpedidog.h"
#include "frmprincipal.h"
#include "posicaocliente.h"
#include "sistema.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Amounts compared at cents.
long long centavos(double v)
{
    // Rounds to the nearest whole cent with llround, so a sum such as 150.2499999 from
    // floating-point addition still compares equal to 150.25 (15025); halves round away from zero.
    return std::llround(v * 100);
}

} // namespace

// Builds on ClientesTeste's data and adds two customers of representative 0001. 0012 gets a credit
// record, an observation and one or more rows of each kind; 0013 has no credit record, and its
// single order, bill and bounced cheque give the contrast totals.
class PosicaoCliente : public ClientesTeste {
protected:
    void SetUp() override
    {
        ClientesTeste::SetUp();
        cliente(QStringLiteral("0012"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA")},
                                         {QStringLiteral("TELEFONE"), QStringLiteral("1932324545")},
                                         {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
        cliente(QStringLiteral("0013"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("SEM FICHA ME")},
                                         {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
        // Only 0012 gets a credit record, with a limit of 1000. That is why 0013 later reads with
        // a limit of 0.
        sql(QStringLiteral("INSERT INTO CAD_FICHACLI (ID, CODIGO, LIMITE_DE_CREDITO, MAIOR_ATRASO, NUMERO_DE_ATRASOS) "
                           "VALUES (1, '0012', 1000, 12, 3)"));
        sql(QStringLiteral("INSERT INTO CAD_DESTOBS (ID, CODIGO, OBSERVACOES) VALUES (1, '0012', 'PAGA EM DIA')"));
        // Of 0012's four orders, the test expects only the two open sales in the open-orders sum
        // and list. The invoiced order (50) and the quotation (60) are left out, and 000005 (70)
        // counts only for 0013.
        const struct { const char* numero; const char* cliente; const char* situacao; const char* destinacao; } pedidos[] = {
            {"000001", "0012", "ABERTO", "VENDA"},
            {"000002", "0012", "ABERTO", "VENDA A PRAZO"},
            {"000003", "0012", "FATURADO", "VENDA"},
            {"000004", "0012", "ABERTO", "ORCAMENTO"},
            {"000005", "0013", "ABERTO", "VENDA"},
        };
        for (const auto& p : pedidos)
            sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO, SITUACAO_DO_PEDIDO, "
                               "DESCRICAO_DA_DESTINACAO, DATA_DE_EMISSAO) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, ?, ?, ?, ?)"),
                {QLatin1String(p.numero), QLatin1String(p.cliente), QLatin1String(p.situacao),
                 QLatin1String(p.destinacao), QDate(2026, 3, 1)});
        // Each item's open value is (ordered − billed) × unit price, never below 0. The expected
        // 15 comes only from the first item: (10 − 4) × 2.5; the other two items of 000001 add 0.
        const struct { const char* numero; double pedida, faturada, preco; } itens[] = {
            {"000001", 10, 4, 2.5},    // 6 left: 15.00
            {"000001", 2, 2, 100},     // billed
            {"000001", 1, 3, 7},       // billed beyond the order: nothing, never negative
            {"000002", 5, 5, 9.9},     // all billed: the order is listed with 0
            {"000003", 1, 0, 50},      // invoiced order
            {"000004", 1, 0, 60},      // a quotation
            {"000005", 1, 0, 70},      // another customer
        };
        for (const auto& i : itens)
            sql(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, QUANTIDADE, QUANTIDADE_FATURADA, PRECO_UNITARIO) "
                               "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, ?, ?, ?)"),
                {QLatin1String(i.numero), i.pedida, i.faturada, i.preco});
        // Days are counted against agora (10 Mar 2026). D1 and D2 are overdue, so 100 + 50.25 =
        // 150.25; D3 is still to fall due (200). D4 has a zero balance and the tests count it in
        // neither sum.
        const struct { const char* cliente; const char* documento; QDate vence; double saldo; } titulos[] = {
            {"0012", "D1", QDate(2026, 3, 10), 100},     // due today: overdue by 0 days
            {"0012", "D2", QDate(2026, 3, 1), 50.25},    // 9 days overdue
            {"0012", "D3", QDate(2026, 3, 20), 200},     // 10 days ahead
            {"0012", "D4", QDate(2026, 2, 1), 0},        // paid
            {"0013", "D5", QDate(2026, 2, 1), 80},
        };
        for (const auto& t : titulos)
            sql(QStringLiteral("INSERT INTO REC_DUPLIC (ID, CODIGO_DO_DESTINATARIO, NUMERO_DO_DOCUMENTO, DATA_DE_VENCIMENTO, "
                               "SALDO_DO_DOCUMENTO) VALUES (NEXT VALUE FOR GEN_REC_DUPLIC_ID, ?, ?, ?, ?)"),
                {QLatin1String(t.cliente), QLatin1String(t.documento), t.vence, t.saldo});
        // The expected cheque total for 0012 is 65 = 30 + 20 + 10 + 5. The 999 cheque in
        // collection is left out; the empty situation counts with the ones to be deposited.
        const struct { const char* cliente; const char* situacao; double valor; } cheques[] = {
            {"0012", "LIQUIDADO", 30}, {"0012", "EM COBRANCA", 999}, {"0012", "SEM FUNDO", 20},
            {"0012", "A DEPOSITAR", 10}, {"0012", "", 5}, {"0013", "SEM FUNDO", 40},
        };
        for (const auto& c : cheques)
            sql(QStringLiteral("INSERT INTO CHE_CHEQUEI (ID, CODIGO_CLIENTE, SITUACAO, VALOR) "
                               "VALUES (NEXT VALUE FOR GEN_CHE_CHEQUEI_ID, ?, ?, ?)"),
                {QLatin1String(c.cliente), QLatin1String(c.situacao), c.valor});
    }
    // A fixed moment passed to Carrega, so the day counts (D2 = 9, D3 = 10) do not depend on the
    // clock. The 15:00 time still gives D1 0 days.
    const QDateTime agora{QDate(2026, 3, 10), QTime(15, 0)};
};

TEST_F(PosicaoCliente, SomasDaExposicao)
{
    TPosicaoCliente p(dm->Conexao());
    ASSERT_TRUE(p.Carrega(QStringLiteral("0012"), agora));
    // Totalizar is expected to be 15 + 150.25 + 200 + 65 = 430.25. Disponibilidade is Totalizar
    // minus the limit: 430.25 − 1000 = −569.75, so it goes negative once the exposure passes the
    // limit.
    const struct { const char* nome; double valor; double esperado; } somas[] = {
        {"PedidosEmAberto", p.PedidosEmAberto, 15},
        {"TitulosVencidos", p.TitulosVencidos, 150.25},
        {"TitulosAVencer", p.TitulosAVencer, 200},
        {"ChequesACompensar", p.ChequesACompensar, 30},
        {"ChequesADescontar", p.ChequesADescontar, 35},
        {"TotalCheques", p.TotalCheques, 65},
        {"Totalizar", p.Totalizar, 430.25},
        {"LimiteCredito", p.LimiteCredito, 1000},
        {"Disponibilidade", p.Disponibilidade, -569.75},
    };
    // Each sum is compared in cents, and the member name is printed on failure.
    for (const auto& s : somas)
        EXPECT_EQ(centavos(s.valor), centavos(s.esperado)) << s.nome;

    // Both open sales are listed, the fully billed one with 0.
    DataSet& pedidos = *p.PedidosAbertos();
    // Order 000001 comes first with its 15.00, and the fully billed 000002 comes second with 0.
    ASSERT_EQ(pedidos.recordCount(), 2);
    EXPECT_EQ(pedidos.valueAt(0, pedidos.fieldIndex(QStringLiteral("PRECO_TOTAL"))).toDouble(), 15.0);
    EXPECT_EQ(pedidos.valueAt(1, pedidos.fieldIndex(QStringLiteral("PRECO_TOTAL"))).toDouble(), 0.0);

    // Turns a bill list into "document=days" strings from NUMERO_DO_DOCUMENTO and the NDD column,
    // so the content and the order are checked together.
    auto dias = [](DataSet& d) {
        QStringList r;
        for (int i = 0; i < d.recordCount(); ++i)
            r << d.valueAt(i, d.fieldIndex(QStringLiteral("NUMERO_DO_DOCUMENTO"))).toString() + QLatin1Char('=')
                     + d.valueAt(i, d.fieldIndex(QStringLiteral("NDD"))).toString();
        return r;
    };
    // The overdue list puts the most overdue bill first: D2 (9 days) before D1 (0 days).
    EXPECT_EQ(dias(*p.TitulosVencidosLista()), (QStringList{QStringLiteral("D2=9"), QStringLiteral("D1=0")}));
    EXPECT_EQ(dias(*p.TitulosAVencerLista()), QStringList{QStringLiteral("D3=10")});
    // Cheques in collection are in no tab.
    EXPECT_EQ(p.ChequesCompensados()->recordCount(), 1);
    EXPECT_EQ(p.ChequesSemFundo()->recordCount(), 1);
    EXPECT_EQ(p.ChequesACompensarLista()->recordCount(), 2);
    EXPECT_EQ(p.Observacoes()->asString(QStringLiteral("OBSERVACOES")), QStringLiteral("PAGA EM DIA"));

    // Without a credit record the limit is 0 and the availability is the total.
    ASSERT_TRUE(p.Carrega(QStringLiteral("0013"), agora));
    EXPECT_EQ(p.LimiteCredito, 0.0);
    // For 0013 the total is the open order 000005 (70), plus D5 overdue since 1 Feb (80), plus the
    // bounced cheque (40).
    EXPECT_EQ(centavos(p.Totalizar), centavos(70 + 80 + 40));
    EXPECT_EQ(centavos(p.Disponibilidade), centavos(p.Totalizar));

    // An unknown code empties everything.
    EXPECT_FALSE(p.Carrega(QStringLiteral("0099"), agora));
    // A failed Carrega also drops the customer record and resets the sums. Values from 0013 do not
    // linger.
    EXPECT_EQ(p.Cliente(), nullptr);
    EXPECT_EQ(p.Totalizar, 0.0);
}

// Drives the credit window through its code field, as a user would, and reads the formatted values
// and the list footers.
TEST_F(PosicaoCliente, JanelaCompletaOCodigoESomaAsListas)
{
    TfrmConsultaClientes j(*dm);
    j.show();
    QApplication::setActiveWindow(&j);
    (void)QTest::qWaitForWindowActive(&j, 2000);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Consulta Crédito"));
    QTest::keyClicks(j.edCodigo(), QStringLiteral("12"));
    QTest::keyClick(j.edCodigo(), Qt::Key_Return);
    // Typed "12" plus Return comes back padded to four digits as 0012.
    EXPECT_EQ(j.edCodigo()->text(), QStringLiteral("0012"));
    EXPECT_EQ(j.valorMostrado(QStringLiteral("Razão Social")), QStringLiteral("ESTRELA MODAS LTDA"));
    // The phone is formatted with the area code in brackets, and money uses Brazilian separators
    // (1.000,00).
    EXPECT_EQ(j.valorMostrado(QStringLiteral("Fone")), QStringLiteral("(19)3232-4545"));
    EXPECT_EQ(j.valorMostrado(QStringLiteral("Observação")), QStringLiteral("PAGA EM DIA"));
    EXPECT_EQ(j.valorMostrado(QStringLiteral("- Limite de Crédito")), QStringLiteral("1.000,00"));
    // A footer shows the list's record count and the sum of its values. The open-orders footer
    // gives 2 records and 15,00.
    EXPECT_EQ(j.rodape(QStringLiteral("Pedidos em Aberto")), QStringLiteral("Registros: 2    Total: 15,00"));
    EXPECT_EQ(j.rodape(QStringLiteral("Sem Fundo")), QStringLiteral("Registros: 1    Total: 20,00"));
    // 15,00 is 10 + 5, the two cheques to be deposited.
    EXPECT_EQ(j.rodape(QStringLiteral("A Compensar")), QStringLiteral("Registros: 2    Total: 15,00"));

    // Clears the messages recorded so far, so that textos sees only the message raised by the
    // unknown code.
    TMensagens::limpaRoteiro();
    j.edCodigo()->setText(QStringLiteral("99"));
    QTest::keyClick(j.edCodigo(), Qt::Key_Return);
    EXPECT_EQ(textos(MsInformacao), QStringList{QStringLiteral("Cliente não Localizado !")});
    EXPECT_EQ(j.valorMostrado(QStringLiteral("Razão Social")), QString());
    // An unknown code clears the shown fields and leaves every list empty with a zero total.
    EXPECT_EQ(j.rodape(QStringLiteral("Pedidos em Aberto")), QStringLiteral("Registros: 0    Total: 0,00"));
}

TEST_F(PosicaoCliente, CopiaDePedidoNaoLevaANotaGerada)
{
    // Gives the invoiced order an invoice number. The copy must not carry it over.
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET NUMERO_NOTA_GERADA_ULTIMA = '004512' WHERE NUMERO_DO_PEDIDO = '000003'"));
    const QString novo = CopiaPedido(dm->Conexao(), QStringLiteral("000003"));
    // The fixture has five orders, so the copy gets the next number, 000006.
    EXPECT_EQ(novo, QStringLiteral("000006"));
    // COALESCE makes a null invoice number show as '<nula>'. The copy has no invoice and is open
    // again, although the source is FATURADO.
    EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(NUMERO_NOTA_GERADA_ULTIMA, '<nula>') || '/' || SITUACAO_DO_PEDIDO "
                                   "FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {novo}),
              QStringLiteral("<nula>/ABERTO"));
    // Order 000003 has one item, and the copy has exactly one too.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {novo}), 1);
    // The source keeps its invoice.
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_NOTA_GERADA_ULTIMA FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000003'")),
              QStringLiteral("004512"));
}

TEST_F(PosicaoCliente, PrincipalAbreAsJanelasEVendaPerguntaAntesDeAbrirOPedido)
{
    // Access level "S" and sync form "N" are set on the shared settings before the main window is
    // built.
    Sys().Nivel_Acesso = QStringLiteral("S");
    ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
    TfrmPrincipal principal(*dm);
    principal.show();
    (void)QTest::qWaitForWindowExposed(&principal, 2000);
    // Each command is expected to be enabled, to open a window with the given title, and to give
    // back the same window when run again.
    const struct { const char* comando; const char* titulo; } janelas[] = {
        {"Clientes", "Cadastro de Clientes"}, {"Histórico", "Consulta Crédito"}, {"Produtos", "Consulta Produtos"}};
    for (const auto& j : janelas) {
        ASSERT_TRUE(principal.Comando(QString::fromUtf8(j.comando))->isEnabled()) << j.comando;
        QWidget* w = principal.AbreComando(QString::fromUtf8(j.comando));
        ASSERT_NE(w, nullptr) << j.comando;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(j.titulo));
        // Opened again: the same window.
        EXPECT_EQ(principal.AbreComando(QString::fromUtf8(j.comando)), w);
    }
    // JanelaAberta finds the credit window opened by the "Histórico" command. qobject_cast yields
    // null if it is another type.
    auto* credito = qobject_cast<TfrmConsultaClientes*>(principal.JanelaAberta(QStringLiteral("Histórico")));
    ASSERT_NE(credito, nullptr);
    // Loads customer 12 into the credit window before asking it to start a sale.
    credito->edCodigo()->setText(QStringLiteral("12"));
    credito->Ir();
    TMensagens::limpaRoteiro();
    // Queues a No answer for the confirmation that Venda asks.
    TMensagens::enfileiraResposta(MrNao);
    credito->Venda();
    // The order window is expected to open even after No.
    auto* pedido = qobject_cast<TfrmPedidoG*>(principal.JanelaAberta(QStringLiteral("Venda")));
    ASSERT_NE(pedido, nullptr);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Abrir venda com o Cliente Selecionado ?")});
    // After No, the order header is not in edit state, so no new order has been started for the
    // customer.
    EXPECT_FALSE(dm->VEN_PEDIDOC->isEditing());
}
