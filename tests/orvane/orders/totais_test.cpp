// The totals of an order on a real local database: discount, payment condition, due
// dates, freight, lots, cheque issuers, and the closing as one unit of work.
#include "basetotais.h"

#include "arredondamento.h"
#include "cheques.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frete.h"
#include "lote.h"
#include "pedido.h"
#include "sistema.h"
#include "totais.h"
#include "transacao.h"
#include "vencimentos.h"

#include <QSqlQuery>

namespace {

// Test fixture over BaseTotais that adds two query helpers, which the tests use to read back what
// the totals wrote to the database.
class Totalizacao : public BaseTotais {
protected:
    // Reads one value through valor and converts it to double; an invalid QVariant converts to
    // 0.0.
    double dbl(const QString& comando, const QVariantList& p = {}) { return valor(comando, p).toDouble(); }
    // Collects the first column of every row, in the query's order, as strings, running on the
    // order's connection with bound parameters. No rows give an empty list, so comparing with an
    // expected list also checks the row count.
    QStringList coluna(const QString& comando, const QVariantList& p = {})
    {
        QStringList r;
        QSqlQuery q = executaSql(dm->Conexao(), comando, p);
        while (q.next()) r << q.value(0).toString();
        return r;
    }
};

// Starting the totals on the fixture order gives merchandise 71.40, one installment and
// composition "0". The steps below check how a typed amount or a typed rate drives the other
// discount fields.
TEST_F(Totalizacao, DescontoDigitadoPorValorOuTaxa)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_MERCADORIA")), 71.40);
    EXPECT_EQ(c.asInteger(QStringLiteral("NUMERO_DE_PARCELAS")), 1);
    EXPECT_EQ(c.asString(QStringLiteral("COMPOSICAO_DE_DIAS")), QStringLiteral("0"));

    // A value typed: the rate follows from it, and stays its consequence when other fields
    // are left (the typed value is not rebuilt from the rounded rate).
    c.setValue(QStringLiteral("VALOR_DESCONTO"), 10.0);
    t.MudaDesconto(OrigemDesconto::Valor);
    // The rate is derived from the typed amount: 10 / 71.40 * 100 = 14.0056, rounded to 14.01.
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("TAXA_DE_DESCONTO")), 14.01);
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_DO_DESCONTO")), 10.0);
    c.setValue(QStringLiteral("VALOR_DO_SEGURO"), 2.0);
    // Retotalling without an origin must keep the typed 10.00 rather than rebuild 14.01 % of 71.40
    // = 10.003.
    t.MudaDesconto();
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_DESCONTO")), 10.0);
    // Net note value: 71.40 - 10.00 + 2.00 insurance = 63.40.
    EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")), 63.40, 1e-9);

    // A rate typed afterwards replaces the amount (cut to cents), the net from the uncut one.
    c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 3.0);
    t.MudaDesconto(OrigemDesconto::Taxa);
    // 3 % of 71.40 = 2.142. The shown amount is truncated to 2.14, while VALOR_DO_DESCONTO keeps
    // 2.142 and the net 71.40 - 2.142 = 69.258 is taken from it.
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_DESCONTO")), 2.14);
    EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_DO_DESCONTO")), 2.142, 1e-9);
    EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_MERCADORIA_LIQUIDO")), 69.258, 1e-9);
    // Clearing the rate clears the amount it gave.
    c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 0.0);
    // A zero rate with origin Taxa zeroes the amount and brings the net back to the full
    // merchandise.
    t.MudaDesconto(OrigemDesconto::Taxa);
    EXPECT_EQ(c.asFloat(QStringLiteral("VALOR_DESCONTO")), 0.0);
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_MERCADORIA_LIQUIDO")), 71.40);
    // The clear button.
    c.setValue(QStringLiteral("VALOR_DESCONTO"), 5.0);
    t.MudaDesconto(OrigemDesconto::Valor);
    // LimpaDesconto zeroes all three discount fields, whichever origin set them.
    t.LimpaDesconto();
    for (const char* campo : {"TAXA_DE_DESCONTO", "VALOR_DESCONTO", "VALOR_DO_DESCONTO"})
        EXPECT_EQ(c.asFloat(QLatin1String(campo)), 0.0) << campo;
}

// Each case types a discount and checks the amount in three places: right after typing, after a
// second Inicia on the same edited order, and after a reopen from the database. In each place a
// rate rounded to two decimals would rebuild a different amount.
TEST_F(Totalizacao, DescontoDigitadoSobreviveAReabrirATotalizacao)
{
    struct Caso {
        const char* descricao;
        double mercadoria;
        OrigemDesconto origem;
        double digitado;           // the rate or the value typed
        double valorEsperado;      // VALOR_DESCONTO when the window is shown again
    };
    // 100.00 on 70000.00 is 0.142857 %, which rounds to 0.14 and gives back only 98.00. 50.00 on
    // 333.33 is 15.0002 %, which rounds to 15 and gives 49.99. The rate case expects 10 % of
    // 333.33 = 33.333, cut to 33.33.
    const Caso casos[] = {
        {"valor sobre 70.000,00", 70000.00, OrigemDesconto::Valor, 100.00, 100.00},   // the rounded rate 0,14 gave 98,00
        {"valor sobre 333,33", 333.33, OrigemDesconto::Valor, 50.00, 50.00},          // the rounded rate 15 gave 49,99
        {"taxa sobre 333,33", 333.33, OrigemDesconto::Taxa, 10.0, 33.33},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.descricao);
        auto p = pedidoComItens();
        ASSERT_TRUE(p);
        const QString numero = p->Numero();
        // The first item takes what brings the merchandise to the case's value.
        DataSet& g = p->Itens();
        ASSERT_TRUE(g.locate(QStringLiteral("ITEM_DO_PEDIDO"), 1));
        g.edit();
        // The remaining items are taken to add 39.90, so this price brings the merchandise to
        // k.mercadoria.
        g.setValue(QStringLiteral("PRECO_TOTAL"), k.mercadoria - 39.90);
        g.post();
        DataSet& c = p->Cabecalho();
        {
            // Scoped so this totalizer is destroyed before the next one is built on the same
            // order.
            TTotalizacao t(*p);
            t.Inicia();
            ASSERT_NEAR(c.asFloat(QStringLiteral("VALOR_MERCADORIA")), k.mercadoria, 1e-6);
            c.setValue(k.origem == OrigemDesconto::Valor ? QStringLiteral("VALOR_DESCONTO") : QStringLiteral("TAXA_DE_DESCONTO"),
                       k.digitado);
            t.MudaDesconto(k.origem);
            EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_DESCONTO")), k.valorEsperado, 1e-9);
        }
        // "Voltar" and "Totalizar" again, the header still being edited.
        {
            // A new TTotalizacao on the header that is still being edited stands for going back
            // and totalling again. Inicia must not overwrite the typed discount.
            TTotalizacao t(*p);
            t.Inicia();
            EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_DESCONTO")), k.valorEsperado, 1e-9);
        }
        // Stored, opened again, changed and totalled.
        ASSERT_TRUE(dm->LockRecordII(c, tnSalvar));
        TPedido outro(*dm);
        ASSERT_TRUE(outro.AbrePedido(numero));
        ASSERT_TRUE(outro.Alterar());
        TTotalizacao t(outro);
        t.Inicia();
        EXPECT_NEAR(outro.Cabecalho().asFloat(QStringLiteral("VALOR_DESCONTO")), k.valorEsperado, 1e-9);
        // Reopening and totalling may raise no error; on failure the joined messages are printed.
        EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
        // Closes the reopened order before the next case builds a new one.
        outro.Fecha();
    }
}

// A negative typed amount is refused with exactly one error. The three discount fields are zeroed,
// so the note stays at the full 71.40.
TEST_F(Totalizacao, DescontoNegativoRecusado)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    c.setValue(QStringLiteral("VALOR_DESCONTO"), -10.0);
    t.MudaDesconto(OrigemDesconto::Valor);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Valor Desconto inválido!")});
    for (const char* campo : {"VALOR_DESCONTO", "VALOR_DO_DESCONTO", "TAXA_DE_DESCONTO"})
        EXPECT_EQ(c.asFloat(QLatin1String(campo)), 0.0) << campo;
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")), 71.40);
}

// Condition "01" is cash (type V) and its installments are not editable. Once the customer is the
// generic "CLIENTES DIVERSOS", the term condition "02" is refused and the header keeps "01".
TEST_F(Totalizacao, CondicaoAPrazoRecusadaAoClienteDiversos)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("01")));
    EXPECT_FALSE(t.ParcelasEditaveis());
    c.setValue(QStringLiteral("NOME_FANTASIA_EMITDEST"), QStringLiteral("CLIENTES DIVERSOS"));
    EXPECT_FALSE(t.MudaCondicao(QStringLiteral("02")));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Para o cliente Diversos só pode ser realizada venda \"A Vista\" !")});
    EXPECT_EQ(c.asString(QStringLiteral("CONDICAO_DE_PAGAMENTO")), QStringLiteral("01"));
    EXPECT_EQ(c.asString(QStringLiteral("TIPO_DE_PAGAMENTO")), QStringLiteral("V"));
    // An unknown condition is refused with the rule's message.
    EXPECT_FALSE(t.MudaCondicao(QStringLiteral("99")));
    EXPECT_EQ(c.asString(QStringLiteral("CONDICAO_DE_PAGAMENTO")), QStringLiteral("01"));
}

// Calcular writes the due-date rows to VEN_PEDIDOV. Condition "03" gives three installments at 30,
// 60 and 90 days, with sequences "01" to "03", and its installments are editable.
TEST_F(Totalizacao, CalcularGeraOsVencimentosEmUmaUnidadeDeTrabalho)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    int pedidosCartao = 0;
    TTotalizacao::Interacao i;
    // Counts card prompts. The callback fills the holder name and number through the out pointers
    // and returns true to accept them.
    i.dadosCartao = [&](QString* nome, QString* numero) {
        ++pedidosCartao;
        *nome = QStringLiteral("VISA");
        *numero = QStringLiteral("4111");
        return true;
    };
    t.defineInteracao(i);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    const QString numero = p->Numero();
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("03")));
    EXPECT_TRUE(t.ParcelasEditaveis());
    ASSERT_TRUE(t.Calcular());
    // The form in use for condition "03" is not a card, so the card callback is never called and
    // no row gets a card name.
    EXPECT_EQ(pedidosCartao, 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT NUMERO_DE_DIAS FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")}));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SEQUENCIA FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    // The three installments add up to the full note value of 71.40.
    EXPECT_DOUBLE_EQ(t.VrVenctos(), 71.40);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? AND NOME_DO_CARTAO IS NOT NULL"), {numero}), 0);
    // The commission is split when the parameter asks: 5 % of 71.40 = 3.57.
    ParametrosPedido().CalculaComissaoVencto = QStringLiteral("S");
    ASSERT_TRUE(t.Calcular());
    ParametrosPedido().CalculaComissaoVencto = QStringLiteral("N");
    const QStringList comissoes = coluna(QStringLiteral("SELECT VALOR_DA_COMISSAO FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero});
    ASSERT_EQ(comissoes.size(), 3);
    for (const QString& v : comissoes)
        EXPECT_NEAR(v.toDouble(), 1.19, 1e-9);

    // A composition refused: message, and the stored due dates stay.
    c.setValue(QStringLiteral("COMPOSICAO_DE_DIAS"), QStringLiteral("30 / 60"));
    EXPECT_FALSE(t.Calcular());
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Formato da Composicao de Dias Invalido !\r\nExemplo= 30/60/90")});
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 3);
    EXPECT_EQ(dm->VEN_PEDIDOV->recordCount(), 3);

    // A card form: the card holder on every row; the form change removed the old rows.
    c.setValue(QStringLiteral("COMPOSICAO_DE_DIAS"), QStringLiteral("30/60"));
    // Two installments match "30/60". MudaForma to card "CT" deletes the existing rows at once,
    // before any new Calcular.
    c.setValue(QStringLiteral("NUMERO_DE_PARCELAS"), 2);
    t.MudaForma(QStringLiteral("CT"));
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 0);
    ASSERT_TRUE(t.Calcular());
    // The card callback runs once per Calcular, not once per row, and its data go on both rows
    // together with the form.
    EXPECT_EQ(pedidosCartao, 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT NOME_DO_CARTAO || '/' || NUMERO_DO_CARTAO || '/' || FORMA_DE_PAGAMENTO FROM VEN_PEDIDOV "
                                    "WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("VISA/4111/CT"), QStringLiteral("VISA/4111/CT")}));
    // Card data belong to one showing: the next one starts without them.
    t.Inicia();
    // Inicia drops the card data kept from the previous Calcular, so NomeCartao starts empty.
    EXPECT_TRUE(t.NomeCartao().isEmpty());
    // A cancelled card window generates nothing and keeps the rows.
    i.dadosCartao = [](QString*, QString*) { return false; };
    t.defineInteracao(i);
    EXPECT_FALSE(t.Calcular());
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 2);
}

// End-to-end run: 10 % discount, condition "02", Calcular, then Fecha. Closing prints the order
// number once through the imprime callback and asks nothing, and TotalizacaoConcluida returns the
// order to tInicial.
TEST_F(Totalizacao, CaminhoCompletoAtePedidoFechado)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    TTotalizacao t(*p);
    QStringList impressos;
    TTotalizacao::Interacao i;
    i.imprime = [&](const QString& n) { impressos << n; };
    t.defineInteracao(i);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 10.0);
    t.MudaDesconto(OrigemDesconto::Taxa);
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("02")));
    ASSERT_TRUE(t.Calcular());
    ASSERT_TRUE(t.Fecha()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(impressos, QStringList{numero});
    // No confirmation is expected, because the three due dates add up to the note total.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    p->TotalizacaoConcluida();
    EXPECT_EQ(p->Status(), tInicial);

    // Header query template: each field name is substituted into %1 and read back by order number.
    const QString h = QStringLiteral("SELECT %1 FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?");
    EXPECT_DOUBLE_EQ(dbl(h.arg(QStringLiteral("VALOR_MERCADORIA")), {numero}), 71.40);
    // 10 % of 71.40 = 7.14, so the note is 71.40 - 7.14 = 64.26, paid as three installments of
    // 21.42.
    EXPECT_DOUBLE_EQ(dbl(h.arg(QStringLiteral("VALOR_DESCONTO")), {numero}), 7.14);
    EXPECT_NEAR(dbl(h.arg(QStringLiteral("VALOR_NOTA_FISCAL")), {numero}), 64.26, 1e-9);
    EXPECT_EQ(valor(h.arg(QStringLiteral("CONDICAO_DE_PAGAMENTO")), {numero}), QStringLiteral("02"));
    // The note observation is filled by the closing. The failing-close test shows it is taken from
    // the destination record.
    EXPECT_EQ(valor(h.arg(QStringLiteral("OBSERVACAO_NA_NOTA_FISCAL")), {numero}), QStringLiteral("VENDA A PRAZO"));
    EXPECT_EQ(dbl(h.arg(QStringLiteral("VALOR_BCSUBSTITUICAO_ICMS")), {numero}), 0.0);
    const QStringList valores = coluna(QStringLiteral("SELECT VALOR FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero});
    ASSERT_EQ(valores.size(), 3);
    for (const QString& v : valores)
        EXPECT_NEAR(v.toDouble(), 21.42, 1e-9);
    // The discount spread over the items, the whole of it.
    const QStringList taxas = coluna(QStringLiteral("SELECT TAXA_DESCONTO_TOTAL FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"), {numero});
    const QStringList descontos = coluna(QStringLiteral("SELECT VALOR_DESCONTO_TOTAL FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"), {numero});
    ASSERT_EQ(descontos.size(), 2);
    // Both items carry the header rate of 10. Their amounts, 3.15 and 3.99, are 10 % of 31.50 and
    // 39.90 and add up exactly to 7.14.
    EXPECT_EQ(taxas, (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
    EXPECT_NEAR(descontos[0].toDouble(), 3.15, 1e-9);
    EXPECT_NEAR(descontos[1].toDouble(), 3.99, 1e-9);
    EXPECT_NEAR(dbl(QStringLiteral("SELECT SUM(VALOR_DESCONTO_TOTAL) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {numero}), 7.14, 1e-9);
    // The customer's credit record.
    EXPECT_NEAR(dbl(QStringLiteral("SELECT VALOR_DA_PRIMEIRA_COMPRA FROM CAD_FICHACLI WHERE CODIGO = '0100'")), 64.26, 1e-9);
    EXPECT_NEAR(dbl(QStringLiteral("SELECT MAIOR_FATURA FROM CAD_FICHACLI WHERE CODIGO = '0100'")), 64.26, 1e-9);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_DA_ULTIMA_COMPRA FROM CAD_FICHACLI WHERE CODIGO = '0100'")),
              QDate::currentDate().toString(Qt::ISODate));
}

// A trigger refuses the header update when the note observation is 'RECUSA', and destination '001'
// is set to supply that value. Fecha must then undo every write and restore the in-memory state.
TEST_F(Totalizacao, FalhaAoFecharDeixaOPedidoComoEstava)
{
    sql(QStringLiteral("CREATE EXCEPTION E_FECHAMENTO 'Gravacao recusada pelo banco'"));
    sql(QStringLiteral("CREATE TRIGGER T_FECHAMENTO FOR VEN_PEDIDOC BEFORE UPDATE AS BEGIN "
                       "IF (NEW.OBSERVACAO_NA_NOTA_FISCAL = 'RECUSA') THEN EXCEPTION E_FECHAMENTO; END"));
    sql(QStringLiteral("UPDATE VEN_DESTIN SET OBSERVACAO_DESTINACAO = 'RECUSA' WHERE CODIGO_DA_DESTINACAO = '001'"));
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 10.0);
    t.MudaDesconto(OrigemDesconto::Taxa);
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("03")));
    // Clears the message script so that only the closing's own messages are checked.
    TMensagens::limpaRoteiro();

    // Fecha is called on condition "03" without a prior Calcular. The successful retry below shows
    // that it generates the due dates itself.
    EXPECT_FALSE(t.Fecha());
    const QStringList erros = textos(MsErro);
    ASSERT_EQ(erros.size(), 1);
    // The text of the database exception is carried into the single error message.
    EXPECT_TRUE(erros.first().contains(QStringLiteral("Gravacao recusada pelo banco"))) << erros.first().toStdString();
    // Nothing of the closing was written: no due dates, no item discounts, no credit record.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? AND VALOR_DESCONTO_TOTAL IS NOT NULL"),
                    {numero}), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_FICHACLI")), 0);
    // And memory says the same: the header still being edited as before "Fechar".
    EXPECT_TRUE(c.isEditing());
    EXPECT_TRUE(c.asString(QStringLiteral("OBSERVACAO_NA_NOTA_FISCAL")).isEmpty());
    EXPECT_EQ(dm->VEN_PEDIDOV->recordCount(), 0);
    EXPECT_DOUBLE_EQ(c.asFloat(QStringLiteral("TAXA_DE_DESCONTO")), 10.0);
    // Every item's discount amount in memory is null again.
    for (int i = 0; i < dm->VEN_PEDIDOG->recordCount(); ++i)
        EXPECT_TRUE(dm->VEN_PEDIDOG->valueAt(i, dm->VEN_PEDIDOG->fieldIndex(QStringLiteral("VALOR_DESCONTO_TOTAL"))).isNull());

    // Once the cause is gone the same order closes.
    sql(QStringLiteral("UPDATE VEN_DESTIN SET OBSERVACAO_DESTINACAO = 'OK' WHERE CODIGO_DA_DESTINACAO = '001'"));
    TMensagens::limpaRoteiro();
    ASSERT_TRUE(t.Fecha()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT NUMERO_DE_DIAS FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_FICHACLI")), 1);
}

// Closing checks: a missing condition, due dates that differ from the total, and payment type "O",
// which needs no due dates.
TEST_F(Totalizacao, ChecagensDoFechamento)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    QString foco;
    c.setValue(QStringLiteral("CONDICAO_DE_PAGAMENTO"), QString());
    // Fecha reports the field to focus through its optional out pointer.
    EXPECT_FALSE(t.Fecha(&foco));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Informe a condição de pagamento !")});
    EXPECT_EQ(foco, QStringLiteral("CONDICAO_DE_PAGAMENTO"));

    // Due dates that do not add up to the total: asked; "no" keeps everything.
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("02")));
    ASSERT_TRUE(t.Calcular());
    // Three due dates of 71.40 in total are already stored. A 1.40 discount makes the note 70.00,
    // so the sum no longer matches and Fecha asks.
    c.setValue(QStringLiteral("VALOR_DESCONTO"), 1.40);
    t.MudaDesconto(OrigemDesconto::Valor);
    TMensagens::limpaRoteiro();
    // The queued "no" answers that one question. Fecha then returns false, keeps the three rows
    // and writes no observation.
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_FALSE(t.Fecha());
    EXPECT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 3);
    EXPECT_TRUE(valor(QStringLiteral("SELECT OBSERVACAO_NA_NOTA_FISCAL FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero}).isEmpty());

    // Payment type "O": closed without due dates, no question.
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("04")));
    TMensagens::limpaRoteiro();
    ASSERT_TRUE(t.Fecha()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 0);
}

// The sums are compared in cents. 71.404 rounds to 71.40, which equals the due-date sum, so no
// question is asked.
TEST_F(Totalizacao, VencimentosComparadosAoTotalEmCentavos)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("01")));
    ASSERT_TRUE(t.Calcular());
    EXPECT_DOUBLE_EQ(t.VrVenctos(), 71.40);
    // A total of 71.404 reads as 71.40: no question.
    p->Cabecalho().setValue(QStringLiteral("VALOR_NOTA_FISCAL"), 71.404);
    TMensagens::limpaRoteiro();
    ASSERT_TRUE(t.Fecha()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

// The installment count is checked against the composition before any row is deleted or written.
// "02" has three days, but two installments are set.
TEST_F(Totalizacao, ContagemDeParcelasConferidaAntesDeApagar)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    TTotalizacao t(*p);
    t.Inicia();
    ASSERT_TRUE(t.MudaCondicao(QStringLiteral("02")));
    p->Cabecalho().setValue(QStringLiteral("NUMERO_DE_PARCELAS"), 2);
    EXPECT_FALSE(t.Fecha());
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Número de parcelas não confere com composição de dias!")});
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), numero), 0);
    // The failed check leaves the header in edit mode.
    EXPECT_TRUE(p->Cabecalho().isEditing());
}

// Freight bands by distance: 0 to 100 km gives rate 1 and no minimum, 101 to 200 km gives rate 2
// and minimum 30, and 501 km falls in no band. The cases at 100 and 101 check that the limits are
// inclusive.
TEST_F(Totalizacao, FaixaDeFreteEJanelaDeFrete)
{
    struct {
        int km;
        bool achada;
        double taxa;
        double minimo;
    } casos[] = {{0, true, 1, 0}, {100, true, 1, 0}, {101, true, 2, 30}, {150, true, 2, 30}, {200, true, 2, 30}, {501, false, 0, 0}};
    for (const auto& c : casos) {
        const FaixaFrete f = BuscaFaixaFrete(dm->Conexao(), c.km);
        EXPECT_EQ(f.encontrada, c.achada) << c.km;
        EXPECT_EQ(f.taxa, c.taxa) << c.km;
        EXPECT_EQ(f.minimo, c.minimo) << c.km;
    }
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& c = p->Cabecalho();
    // The fixture customer is at 150 km, so the freight window loads rate 2 and minimum 30, not
    // added to the note by default.
    EXPECT_EQ(t.FreteMinimo(), 30.0);
    DadosFrete d = CarregaDadosFrete(c, dm->Conexao());
    EXPECT_EQ(d.km, 150);
    EXPECT_EQ(d.aliquota, 2.0);
    EXPECT_EQ(d.minimo, 30.0);
    EXPECT_EQ(d.somaNaNota, QStringLiteral("N"));

    // Added to the order: ICMS rate and a known CFOP required.
    d.somaNaNota = QStringLiteral("S");
    // 2 % of 71.40 = 1.428, which is below the minimum, so the freight is 30.
    d.valor = CalculaFrete(d.aliquota, TotalSemFrete(c), d.minimo);
    EXPECT_EQ(d.valor, 30.0);
    // Adding freight to the note first needs an ICMS rate, then a CFOP that AplicaFrete accepts.
    // The refused "5999" leaves the header untouched.
    EXPECT_EQ(AplicaFrete(c, d, dm->Conexao()), ResultadoFrete::FaltaIcms);
    d.icms = 12.0;
    d.cfo = QStringLiteral("5999");
    EXPECT_EQ(AplicaFrete(c, d, dm->Conexao()), ResultadoFrete::CfoInvalido);
    EXPECT_TRUE(c.asString(QStringLiteral("FRETE_INCLUSO_NA_NOTA")).isEmpty());
    d.cfo = QStringLiteral("5353");
    EXPECT_EQ(AplicaFrete(c, d, dm->Conexao()), ResultadoFrete::Gravado);
    // Calcula adds the freight to the note: 71.40 + 30 = 101.40.
    t.Calcula();
    EXPECT_EQ(c.asFloat(QStringLiteral("VALOR_DO_FRETE")), 30.0);
    EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")), 101.40, 1e-9);
    // The minimum survives another totalling, and the window's base is the total without freight.
    t.MudaDesconto();
    EXPECT_EQ(c.asFloat(QStringLiteral("VALOR_DO_FRETE")), 30.0);
    EXPECT_NEAR(TotalSemFrete(c), 71.40, 1e-9);
    // "N" with a freight leaves the header alone; a freight of 0 clears it all.
    d.somaNaNota = QStringLiteral("N");
    d.valor = 99;
    // With "N", a nonzero value changes nothing. A value of 0 clears every freight field and sets
    // FRETE_INCLUSO_NA_NOTA to ":".
    EXPECT_EQ(AplicaFrete(c, d, dm->Conexao()), ResultadoFrete::SemMudanca);
    EXPECT_EQ(c.asFloat(QStringLiteral("VALOR_DO_FRETE")), 30.0);
    d.valor = 0;
    EXPECT_EQ(AplicaFrete(c, d, dm->Conexao()), ResultadoFrete::SemFrete);
    EXPECT_EQ(c.asString(QStringLiteral("FRETE_INCLUSO_NA_NOTA")), QStringLiteral(":"));
    for (const char* campo : {"ALIQUOTA_BCFRETE_NOTA", "VALOR_DO_FRETE", "ALIQUOTA_BCICMS_FRETE", "ALIQUOTA_DE_ICMS_FRETE"})
        EXPECT_EQ(c.asFloat(QLatin1String(campo)), 0.0) << campo;
    EXPECT_TRUE(c.asString(QStringLiteral("CFO_FRETE")).isEmpty());
    t.Calcula();
    // After clearing, the note drops back to the bare 71.40.
    EXPECT_NEAR(c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")), 71.40, 1e-9);
}

// A new lot's sequence is the highest existing one plus one, in two digits. After "01" is deleted,
// the next lot gets "03" and "01" is not reused.
TEST_F(Totalizacao, LotesNumeradosPeloMaiorDoPedido)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    const QString numero = p->Numero();
    DataSet& lotes = *dm->VEN_PEDIDOD;
    AdicionaLote(lotes, QStringLiteral("L1"), QStringLiteral("30 DIAS"), QString());
    AdicionaLote(lotes, QStringLiteral("L2"), QStringLiteral("60 DIAS"), QStringLiteral("URGENTE"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SEQUENCIA FROM VEN_PEDIDOD WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    ASSERT_TRUE(lotes.locate(QStringLiteral("SEQUENCIA"), QStringLiteral("01")));
    lotes.deleteRecord();
    AdicionaLote(lotes, QStringLiteral("L3"), QStringLiteral("90 DIAS"), QString());
    EXPECT_EQ(coluna(QStringLiteral("SELECT SEQUENCIA FROM VEN_PEDIDOD WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), {numero}),
              (QStringList{QStringLiteral("02"), QStringLiteral("03")}));
    // A payment term of only blanks throws ErroDataSet. The failed append is cancelled, leaving
    // two rows and no pending edit.
    try {
        AdicionaLote(lotes, QStringLiteral("L4"), QStringLiteral("  "), QString());
        ADD_FAILURE() << "lot without payment terms accepted";
    } catch (const ErroDataSet& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Informe o Lote e a Condição de Pagamento !"));
    }
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOD"), numero), 2);
    EXPECT_FALSE(lotes.isEditing());
}

// PreparaFormaVencimento fits a due-date row to its form. Cheque forms get the given city and
// state and lose the note and card name; other forms lose the cheque columns; card forms keep
// their card data.
TEST_F(Totalizacao, EmitentesDeChequeEFormaDoVencimento)
{
    auto p = pedidoComItens();
    ASSERT_TRUE(p);
    TTotalizacao t(*p);
    t.Inicia();
    DataSet& v = *dm->VEN_PEDIDOV;
    v.append();
    v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("01"));
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
    v.setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("NOTA"));
    v.setValue(QStringLiteral("NOME_DO_CARTAO"), QStringLiteral("VISA"));
    PreparaFormaVencimento(v, QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    EXPECT_EQ(v.asString(QStringLiteral("CIDADE")), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(v.asString(QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_TRUE(v.isNull(QStringLiteral("OBSERVACAO")));
    EXPECT_TRUE(v.isNull(QStringLiteral("NOME_DO_CARTAO")));
    v.setValue(QStringLiteral("CODIGO_BANCO"), QStringLiteral("341"));
    v.setValue(QStringLiteral("AGENCIA"), QStringLiteral("0123"));
    v.setValue(QStringLiteral("NUMERO_CONTA"), QStringLiteral("00001234"));
    v.setValue(QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000012"));
    v.setValue(QStringLiteral("CPF"), QStringLiteral("111.444.777-35"));
    v.setValue(QStringLiteral("TITULAR_CHEQUE"), QStringLiteral("JOSE DA SILVA"));
    v.setValue(QStringLiteral("DATA"), QDate(2024, 3, 10));
    // RegistraEmitente returns true when it stores a new issuer. The same bank, branch and account
    // with another cheque number returns false and stores nothing.
    EXPECT_TRUE(RegistraEmitente(dm->Conexao(), v));
    // The same account with another cheque number is not recorded again.
    v.setValue(QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000013"));
    EXPECT_FALSE(RegistraEmitente(dm->Conexao(), v));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CHE_CDPESSOA")), 1);
    // The row's DATA is stored as the issuer's DATA_VENCIMENTO.
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_VENCIMENTO FROM CHE_CDPESSOA")), QStringLiteral("2024-03-10"));
    // Found again by account or by document digits, with or without punctuation.
    EXPECT_EQ(EmitentePorConta(dm->Conexao(), QStringLiteral("341"), QStringLiteral("0123"), QStringLiteral("00001234")).titular,
              QStringLiteral("JOSE DA SILVA"));
    const Emitente e = EmitentePorDocumento(dm->Conexao(), QStringLiteral("11144477735"));
    ASSERT_TRUE(e.achado);
    EXPECT_EQ(e.cidade, QStringLiteral("CAMPINAS"));
    // A string holding a quote and SQL text is looked up as a plain value and finds no issuer.
    EXPECT_FALSE(EmitentePorDocumento(dm->Conexao(), QStringLiteral("' OR 1=1 --")).achado);
    // A value with a quote is stored as typed.
    v.setValue(QStringLiteral("AGENCIA"), QStringLiteral("0'1"));
    EXPECT_TRUE(RegistraEmitente(dm->Conexao(), v));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CHE_CDPESSOA WHERE AGENCIA = ?"), {QStringLiteral("0'1")}), 1);

    // Another form clears every cheque column; back to a cheque the company's city returns.
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("BO"));
    PreparaFormaVencimento(v, QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    // CamposCheque lists the columns that a non-cheque form clears.
    for (const char* campo : CamposCheque)
        EXPECT_TRUE(v.isNull(QLatin1String(campo))) << campo;
    // "CP" is handled as a cheque form too, so the company's city is filled in again.
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CP"));
    PreparaFormaVencimento(v, QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    EXPECT_EQ(v.asString(QStringLiteral("CIDADE")), QStringLiteral("CAMPINAS"));
    // A card form keeps its card data and loses the note.
    v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CT"));
    v.setValue(QStringLiteral("NOME_DO_CARTAO"), QStringLiteral("VISA"));
    v.setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("X"));
    PreparaFormaVencimento(v, QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    EXPECT_EQ(v.asString(QStringLiteral("NOME_DO_CARTAO")), QStringLiteral("VISA"));
    EXPECT_TRUE(v.isNull(QStringLiteral("OBSERVACAO")));
    // Cancels the appended row so that nothing is posted.
    v.cancel();
}

} // namespace
