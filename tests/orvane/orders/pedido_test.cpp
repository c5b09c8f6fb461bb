// The order model on a real local database: numbering, the start and its clean-up,
// barcode items and prices, the merchandise value, the change rule, the price change,
// abort, deletion and close.
#include "basepedido.h"

#include "consultavenda.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "pedido.h"
#include "regraspedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>

namespace {

// All helpers and the database setup come from BasePedido; the fixture adds nothing of its own.
class Pedido : public BasePedido {};

TEST_F(Pedido, NumeracaoPeloMaiorGravado)
{
    // On an empty table, numbering starts at 000001, zero-padded to six digits.
    EXPECT_EQ(ProximoNumeroPedido(dm->Conexao()), QStringLiteral("000001"));
    pedidoGravado(QStringLiteral("000007"));
    pedidoGravado(QStringLiteral("000041"));
    // The next number is the highest stored number plus one, not a count of orders. With 000007
    // and 000041 stored it is 000042, and the gaps are never filled.
    EXPECT_EQ(ProximoNumeroPedido(dm->Conexao()), QStringLiteral("000042"));

    auto p = novoModelo();
    // If the start fails, the message streamed is how many messages were raised.
    ASSERT_TRUE(p->NovaVenda()) << TMensagens::chamadas().size();
    EXPECT_EQ(p->Numero(), QStringLiteral("000042"));
    EXPECT_EQ(p->Status(), tNovaVenda);
    // NovaVenda already writes the header as ABERTO, so the number is taken in the database as
    // soon as the order starts.
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000042'")),
              QStringLiteral("ABERTO"));
    // The header was filled from the parameters, the settings and the tables.
    DataSet& c = p->Cabecalho();
    // The header stays in edit mode after the start, so the window can go on changing it.
    EXPECT_TRUE(c.isEditing());
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO_DA_DESTINACAO")), QStringLiteral("001"));
    EXPECT_EQ(c.asString(QStringLiteral("CFO")), QStringLiteral("5102"));
    EXPECT_EQ(c.asString(QStringLiteral("NOME_FANTASIA_REPRESENT")), QStringLiteral("ANA PAULA"));
    EXPECT_EQ(c.asString(QStringLiteral("NOME_FANTASIA_EMPRESA")), QStringLiteral("AURORA MODAS LTDA"));
    EXPECT_EQ(c.asString(QStringLiteral("CODIGO_DA_TABELA")), QStringLiteral("00001"));
    EXPECT_EQ(c.asString(QStringLiteral("FORMA_DE_PAGAMENTO")), QStringLiteral("BO"));
    EXPECT_EQ(c.asString(QStringLiteral("SISTEMA_GERADOR")), QStringLiteral("BA"));
    EXPECT_EQ(c.asDate(QStringLiteral("DATA_DE_EMISSAO")), QDate::currentDate());
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

TEST_F(Pedido, CodigosLembradosQueNaoValemMaisNaoImpedemONovoPedido)
{
    // Remembered from earlier orders, no longer offered: an operation not for the counter
    // and an inactive price table. The customer's carrier is missing from this database.
    sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                       "VALUES (9, '009', 'VENDA ANTIGA', '5102', 'N')"));
    sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) VALUES (3, '00003', 'VELHA', 'S', 'N')"));
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET CODIGO_DA_TRANSPORTADORA = '0404' WHERE CODIGO = '0100'"));
    // The parameter's carrier is cleared, so the only carrier offered is the customer's 0404,
    // which does not exist in the register.
    ParametrosPedido().CodigoTransportadora.clear();
    // Both start paths are run: plain NovaVenda and NovaVendaCliente for customer 0100. They
    // differ only in the carrier message.
    for (const bool clienteDado : {false, true}) {
        SCOPED_TRACE(clienteDado ? "cliente dado" : "Nova Venda");
        // The remembered codes are written again on each pass, so both starts read the same stale
        // values.
        TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("DESTINACAO"), QStringLiteral("009"));
        TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), QStringLiteral("00003"));
        TMensagens::limpaRoteiro();
        auto p = novoModelo();
        // The start still succeeds even though the remembered codes are refused.
        ASSERT_TRUE(clienteDado ? p->NovaVendaCliente(QStringLiteral("0100")) : p->NovaVenda());
        EXPECT_EQ(p->Status(), tNovaVenda);
        DataSet& c = p->Cabecalho();
        EXPECT_EQ(c.asString(QStringLiteral("CODIGO")), QStringLiteral("0100"));
        // Each refused code leaves its field, the dependent description and the CFO null, rather
        // than half filled.
        for (const char* campo : {"CODIGO_DA_DESTINACAO", "DESCRICAO_DA_DESTINACAO", "CFO", "CODIGO_DA_TABELA"})
            EXPECT_TRUE(c.isNull(QLatin1String(campo))) << campo << " " << c.asString(QLatin1String(campo)).toStdString();
        // The messages come in a fixed order: the operation first, then the carrier (only when a
        // customer is given), then the table.
        QStringList esperadas{QStringLiteral("Erro Leitura no Cadastro p/ Destinações Padrão !")};
        if (clienteDado) {
            // The check of the given customer copies its carrier.
            esperadas << QStringLiteral("Erro Leitura no Cadastro p/ Transportador Padrão !");
            EXPECT_TRUE(c.isNull(QStringLiteral("CODIGO_DA_TRANSPORTADORA")));
        }
        esperadas << QStringLiteral("Erro Leitura no Cadastro p/ Tabela de Preço Padrão !");
        EXPECT_EQ(textos(MsErro), esperadas);
        // A valid choice afterwards is taken as usual.
        c.setValue(QStringLiteral("CODIGO_DA_DESTINACAO"), QStringLiteral("001"));
        c.setValue(QStringLiteral("CODIGO_DA_TABELA"), QStringLiteral("00001"));
        // Setting operation 001 fills its CFO, 5102, through the field rule.
        EXPECT_EQ(c.asString(QStringLiteral("CFO")), QStringLiteral("5102"));
        TMensagens::enfileiraResposta(MrSim);
        // Aborting, confirmed by the queued "yes", removes this order, so the next pass starts
        // from the same state.
        ASSERT_TRUE(p->AbortaVenda());
    }
}

TEST_F(Pedido, NumeroTomadoPorOutraEstacaoESorteadoDeNovo)
{
    pedidoGravado(QStringLiteral("000041"));
    // Another workstation stores 000042 between this one's reading and its writing.
    int tomados = 0;
    // beforePost runs when the header is posted. On the first post only, it stores another order
    // under the number being written, so that number is taken between this station's read and its
    // write.
    dm->VEN_PEDIDOC->beforePost = [&](DataSet& c) {
        if (tomados++ == 0)
            pedidoGravado(c.asString(QStringLiteral("NUMERO_DO_PEDIDO")));
    };
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    dm->VEN_PEDIDOC->beforePost = nullptr;
    // The start tries the next number instead. 000041 was stored and 000042 was taken, so this
    // order becomes 000043.
    EXPECT_EQ(p->Numero(), QStringLiteral("000043"));
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    // The other workstation's order is untouched, and each number is stored once.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000042")), 1);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000043")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000042'")), QStringLiteral("0100"));
    // The other order still has its own HORA_INCLUSAO, so this order's header did not overwrite
    // its row.
    EXPECT_EQ(valor(QStringLiteral("SELECT HORA_INCLUSAO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000042'")), QStringLiteral("09:00"));
}

TEST_F(Pedido, InicioLimpaSoOsDetalhesDoMesmoNumero)
{
    // Leftovers under the number the new order draws, and rows of another order.
    pedidoGravado(QStringLiteral("000004"));
    // 000004 has a header, so the next number drawn is 000005. The 000005 item row is a leftover
    // that has no header.
    itemGravado(QStringLiteral("000004"), 1, QStringLiteral("1000000001"), 1, 10);
    itemGravado(QStringLiteral("000005"), 1, QStringLiteral("1000000001"), 2, 10);
    itemGravado(QStringLiteral("000004"), 2, QString(), 2, 10);   // no item code, another order
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (1, '000005', '01')"));
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOD (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (1, '000005', '01')"));

    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda());
    ASSERT_EQ(p->Numero(), QStringLiteral("000005"));
    // The start deletes the rows of its own number only, in VEN_PEDIDOG, VEN_PEDIDOV and
    // VEN_PEDIDOD alike.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000005")), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), QStringLiteral("000005")), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOD"), QStringLiteral("000005")), 0);
    // Both rows of 000004 remain, including the one without an item code.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000004")), 2);
    EXPECT_FALSE(p->TemItens());
}

TEST_F(Pedido, InicioSemClienteOuSemRepresentanteNaoDeixaNada)
{
    auto p = novoModelo(QString());   // choice cancelled
    // A cancelled customer choice fails without any message and leaves the status at tInicial.
    EXPECT_FALSE(p->NovaVenda());
    EXPECT_EQ(p->Status(), tInicial);
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());

    // With the user's representative code cleared, both start paths refuse before anything is
    // written, each with its own message.
    Sys().Cod_Representante.clear();
    auto q = novoModelo();
    EXPECT_FALSE(q->NovaVenda());
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Código do representante não informado \r\nno cadastro do usuário !")});
    EXPECT_FALSE(q->NovaVendaCliente(QStringLiteral("0100")));
    EXPECT_EQ(textos(MsErro).last(), QStringLiteral("Representante não informado !"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC")), 0);
    // The header dataset is not even left open.
    EXPECT_FALSE(dm->VEN_PEDIDOC->active());
}

TEST_F(Pedido, CidadeForaDoCadastroPedeCorrecaoECancelarDesiste)
{
    // This customer's city, CAMPINS, has no entry in the city register.
    cliente(QStringLiteral("0102"), QStringLiteral("LOJA SEM CIDADE"), QStringLiteral("CAMPINS"), QStringLiteral("SP"));
    int buscas = 0;
    const QString aviso = QStringLiteral("A Cidade do cliente - CAMPINS\r\nEstá diferente no cadastro de Cidades!\r\n Corrigir antes de continuar!");

    // Cancelled search: the start is abandoned, nothing stored.
    {
        auto m = novoModelo(QStringLiteral("0102"));
        TPedido::Interacao atual;
        atual.escolheCliente = [&] {
            DataSet& c = m->Cabecalho();
            c.setValue(QStringLiteral("CODIGO"), QStringLiteral("0102"));
            c.setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("LOJA SEM CIDADE"));
            c.setValue(QStringLiteral("CIDADE"), QStringLiteral("CAMPINS"));
            c.setValue(QStringLiteral("UF"), QStringLiteral("SP"));
            return true;
        };
        // Returning false is the cancel of the city search, and it is asked only once before the
        // start gives up.
        atual.pesquisaCidade = [&](QString*, QString*) { ++buscas; return false; };
        m->defineInteracao(atual);
        EXPECT_FALSE(m->NovaVenda());
        EXPECT_EQ(buscas, 1);
        EXPECT_EQ(textos(MsAtencao), QStringList{aviso});
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC")), 0);
        EXPECT_EQ(m->Status(), tInicial);

        // A wrong pick is asked again; a city of the register ends the check.
        TMensagens::limpaRoteiro();
        buscas = 0;
        atual.pesquisaCidade = [&](QString* cidade, QString* uf) {
            ++buscas;
            *cidade = QStringLiteral("CAMPINAS");
            *uf = buscas == 1 ? QStringLiteral("RJ") : QStringLiteral("SP");
            return true;
        };
        m->defineInteracao(atual);
        ASSERT_TRUE(m->NovaVenda());
        // Two searches were made: the RJ pick was asked again and the SP pick was taken. The
        // header keeps the corrected city and state.
        EXPECT_EQ(buscas, 2);
        EXPECT_EQ(m->Cabecalho().asString(QStringLiteral("UF")), QStringLiteral("SP"));
        EXPECT_EQ(m->Cabecalho().asString(QStringLiteral("CIDADE")), QStringLiteral("CAMPINAS"));
    }
}

TEST_F(Pedido, CodigoDeBarrasComQuantidadeEPreco)
{
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda());
    const QString numero = p->Numero();

    // The part before "*" is the quantity, so this adds 3 of the item.
    EXPECT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("3*7891000000011")));
    // A quantity with a decimal comma is accepted: 2,5 × 39.90 = 99.75.
    EXPECT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("2,5*7891234560037")));   // grid item: root-code price
    EXPECT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("7891000000028")));       // type "C"
    // Items are numbered 1 to 3 in the order they were entered.
    EXPECT_EQ(p->UltimoItem(), 3);
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());

    // Refusals add nothing.
    EXPECT_FALSE(p->AdicionaCodigoBarras(QStringLiteral("0*7891000000011")));
    EXPECT_FALSE(p->AdicionaCodigoBarras(QStringLiteral("x*7891000000011")));
    EXPECT_FALSE(p->AdicionaCodigoBarras(QStringLiteral("7890000000000")));
    EXPECT_EQ(textos(MsErro), (QStringList{QStringLiteral("Quantidade informada com erros."),
                                           QStringLiteral("Quantidade informada com erros."),
                                           QStringLiteral("Item não Encontrado !\rTente novamente a leitura !")}));
    // Still only the three rows added before.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), numero), 3);

    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT ITEM_DO_PEDIDO, QUANTIDADE, PRECO_UNITARIO, PRECO_UNITARIO_TABELA, PRECO_TOTAL "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"), {numero});
    // Each expected row lists quantity, unit price, table price and total, in the column order of
    // the query.
    const double esperado[3][4] = {{3, 10.50, 10.50, 31.50}, {2.5, 39.90, 39.90, 99.75}, {1, 4.00, 4.00, 4.00}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), i + 1);
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(q.value(j + 1).toDouble(), esperado[i][j]) << i << "," << j;
    }
    // Items of type "C" do not count in the merchandise value.
    EXPECT_DOUBLE_EQ(p->Cabecalho().asFloat(QStringLiteral("VALOR_MERCADORIA")), 131.25);
}

TEST_F(Pedido, PrecoDoCodigoRaiz)
{
    // Table 00001 prices this code at 39.90 for company 0001. Table 00002 has no price for it and
    // gives 0.
    EXPECT_DOUBLE_EQ(PrecoCodigoRaiz(dm->Conexao(), QStringLiteral("00001"), QStringLiteral("1234560003"), QStringLiteral("0001")), 39.90);
    EXPECT_DOUBLE_EQ(PrecoCodigoRaiz(dm->Conexao(), QStringLiteral("00002"), QStringLiteral("1234560003"), QStringLiteral("0001")), 0.0);
    // For company 0001, item 1000000001 gets its own price, 10.50.
    EXPECT_DOUBLE_EQ(PrecoCodigoRaiz(dm->Conexao(), QStringLiteral("00001"), QStringLiteral("1000000001"), QStringLiteral("0001")), 10.50);
    // Company 0239 always prices by the root code.
    preco(QStringLiteral("00001"), QStringLiteral("1000000000"), 7.25);
    // For company 0239 the same item prices at 7.25, taken from the 1000000000 row instead of its
    // own 10.50.
    EXPECT_DOUBLE_EQ(PrecoCodigoRaiz(dm->Conexao(), QStringLiteral("00001"), QStringLiteral("1000000001"), QStringLiteral("0239")), 7.25);
}

TEST_F(Pedido, OperacaoFiscalAntesDoPrimeiroItem)
{
    auto p = novoModelo(QStringLiteral("0101"));   // customer in RJ, operation 5102 of SP
    ASSERT_TRUE(p->NovaVenda());
    // The state check runs when the first item is added, not at the start of the order.
    EXPECT_FALSE(p->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral(
                                  "O Estado \"RJ\" de destino usado para o CFOP \"5102\" é diferente da sua Empresa \"SP\" !")});
    // Switching to operation 003 lets the same barcode in.
    p->Cabecalho().setValue(QStringLiteral("CODIGO_DA_DESTINACAO"), QStringLiteral("003"));
    EXPECT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    TMensagens::enfileiraResposta(MrSim);
    ASSERT_TRUE(p->AbortaVenda());

    // The company as its own customer (in RJ) passes whatever the operation.
    auto q = novoModelo(QStringLiteral("0001"));
    ASSERT_TRUE(q->NovaVenda());
    EXPECT_TRUE(q->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    // Messages were not cleared after the first model's refusal, so a count of one means this
    // start and this item raised none.
    EXPECT_EQ(textos(MsErro).size(), 1);
}

TEST_F(Pedido, RegrasDoCabecalho)
{
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda());
    DataSet& c = p->Cabecalho();
    // Unknown codes are refused with their message; the field keeps its value.
    const struct { const char* campo; const char* mensagem; } recusas[] = {
        {"CODIGO_DA_DESTINACAO", "Erro Leitura no Cadastro p/ Destinações Padrão !"},
        {"CODIGO_DA_TABELA", "Erro Leitura no Cadastro p/ Tabela de Preço Padrão !"},
        {"CODIGO_DA_TRANSPORTADORA", "Erro Leitura no Cadastro p/ Transportador Padrão !"},
        {"CONDICAO_DE_PAGAMENTO", "Erro Leitura no Cadastro p/ Condição de Pagamento Padrão !"},
    };
    // Each unknown code must throw ErroDataSet with its message, so reaching ADD_FAILURE means no
    // throw happened.
    for (const auto& r : recusas) {
        const QString antes = c.asString(QLatin1String(r.campo));
        try {
            c.setValue(QLatin1String(r.campo), QStringLiteral("999"));
            ADD_FAILURE() << r.campo;
        } catch (const ErroDataSet& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(r.mensagem));
        }
        EXPECT_EQ(c.asString(QLatin1String(r.campo)), antes) << r.campo;
    }
    // A carrier without freight terms pays "2"; an operation and a table are kept as the next proposal.
    c.setValue(QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0007"));
    EXPECT_EQ(c.asString(QStringLiteral("NOME_FANTASIA_TRANSPORT")), QStringLiteral("RAPIDO PAULISTA"));
    EXPECT_EQ(c.asString(QStringLiteral("PLACA_DO_VEICULO")), QStringLiteral("ABC1234"));
    EXPECT_EQ(c.asString(QStringLiteral("FRETE_POR_CONTA")), QStringLiteral("2"));
    // The payment condition is inserted with only a code and a description, so the header gets 1
    // instalment and composition "0".
    sql(QStringLiteral("INSERT INTO VEN_CONDPGTO (ID, CONDICAO_DE_PAGAMENTO, DESCRICAO_CONDPAGTO) VALUES (1, '03', '30/60 DIAS')"));
    c.setValue(QStringLiteral("CONDICAO_DE_PAGAMENTO"), QStringLiteral("03"));
    EXPECT_EQ(c.asString(QStringLiteral("DESCRICAO_CONDPAGTO")), QStringLiteral("30/60 DIAS"));
    EXPECT_EQ(c.asInteger(QStringLiteral("NUMERO_DE_PARCELAS")), 1);
    EXPECT_EQ(c.asString(QStringLiteral("COMPOSICAO_DE_DIAS")), QStringLiteral("0"));
    c.setValue(QStringLiteral("CODIGO_DA_TABELA"), QStringLiteral("00002"));
    c.setValue(QStringLiteral("CODIGO_DA_DESTINACAO"), QStringLiteral("002"));
    // The chosen table and operation are written to the PARAMETROS keys, the same keys the start
    // reads them from.
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), QString()), QStringLiteral("00002"));
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("DESTINACAO"), QString()), QStringLiteral("002"));
    // Operation 002 gives a quote type, and OldDestinacao holds the last operation set.
    EXPECT_EQ(p->TipoDestinacao(), tdOrcamento);
    EXPECT_EQ(p->OldDestinacao(), QStringLiteral("002"));
}

TEST_F(Pedido, TipoDaOperacaoTiradoDeNovoAoAbrir)
{
    // The two orders differ only in their operation description, and the type is derived again
    // from it on each open.
    pedidoGravado(QStringLiteral("000001"), QStringLiteral("ABERTO"), QStringLiteral("ORCAMENTO"));
    pedidoGravado(QStringLiteral("000002"), QStringLiteral("ABERTO"), QStringLiteral("VENDA DE MERCADORIA"));
    TPedido p(*dm);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000001")));
    EXPECT_EQ(p.TipoDestinacao(), tdOrcamento);
    EXPECT_EQ(p.Status(), tPedidoLocalizado);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000002")));
    EXPECT_EQ(p.TipoDestinacao(), tdVenda);
    // An unknown number fails with its message and closes the header dataset.
    EXPECT_FALSE(p.AbrePedido(QStringLiteral("000009")));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Of não localizada")});
    EXPECT_FALSE(dm->VEN_PEDIDOC->active());
}

TEST_F(Pedido, AlteracaoComAutorizacaoDoSupervisor)
{
    // Each case gives a situation, whether the supervisor is asked, his answer, and whether the
    // change goes ahead. ABERTO, SUSPENSO and IMPORTADO change freely; CANCELADO and FATURADO need
    // the supervisor.
    const struct { const char* situacao; bool pede; bool autoriza; bool altera; } casos[] = {
        {"ABERTO", false, false, true},   {"SUSPENSO", false, false, true}, {"IMPORTADO", false, false, true},
        {"CANCELADO", true, false, false}, {"CANCELADO", true, true, true}, {"FATURADO", true, true, true},
        {"FATURADO", true, false, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        // Each case gets a fresh number, so every order is its own row.
        const QString numero = FormataNumeroPedido(++n);
        pedidoGravado(numero, QString::fromLatin1(c.situacao));
        TMensagens::limpaRoteiro();
        TPedido p(*dm);
        int pedidos = 0;
        TPedido::Interacao i;
        i.autorizaSupervisor = [&] { ++pedidos; return c.autoriza; };
        p.defineInteracao(i);
        ASSERT_TRUE(p.AbrePedido(numero));
        EXPECT_EQ(p.Alterar(), c.altera) << c.situacao;
        EXPECT_EQ(pedidos, c.pede ? 1 : 0) << c.situacao;
        // The warning names the situation in brackets, and it appears only in the cases that ask
        // the supervisor.
        EXPECT_EQ(textos(MsAtencao), c.pede ? QStringList{QStringLiteral("Pedido [") + QLatin1String(c.situacao) + QStringLiteral("] !")}
                                            : QStringList()) << c.situacao;
        EXPECT_EQ(p.Status(), c.altera ? tAlterar : tPedidoLocalizado) << c.situacao;
        // When the change goes ahead, a confirmed Voltar stores the new situation and resets the
        // status to tInicial.
        if (c.altera) {
            p.DefineSituacao(QStringLiteral("SUSPENSO"));
            TMensagens::enfileiraResposta(MrSim);
            EXPECT_TRUE(p.Voltar());
            EXPECT_EQ(p.Status(), tInicial);
            EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero}),
                      QStringLiteral("SUSPENSO"));
        }
    }
}

TEST_F(Pedido, MudancaDePrecoGuardaDescontoERecalculaMesmoParando)
{
    pedidoGravado(QStringLiteral("000001"));
    // Row 1 is 2 × 10.50 with a 10 % unit discount of 1.05. Row 3 has a discount value of 0.50
    // with a rate of 0.
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 2, 10.50, QStringLiteral("D"), 10, 1.05);
    itemGravado(QStringLiteral("000001"), 2, QStringLiteral("1000000009"), 1, 5.00);   // not in table 00002
    itemGravado(QStringLiteral("000001"), 3, QStringLiteral("1000000001"), 1, 10.50, QStringLiteral("D"), 0, 0.50);
    TPedido p(*dm);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000001")));
    ASSERT_TRUE(p.Alterar());
    ASSERT_TRUE(p.PodeAlterarPreco());
    p.Cabecalho().setValue(QStringLiteral("CODIGO_DA_TABELA"), QStringLiteral("00002"));

    // AlteraPrecos walks the rows in order and asks at row 2, whose item table 00002 lacks. The
    // queued "no" stops the walk there.
    TMensagens::enfileiraResposta(MrNao);   // stop at the item the table lacks
    p.AlteraPrecos();
    const QStringList perguntas = textos(MsConfirmacao);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.first().startsWith(QStringLiteral("O Item [1000000009] näo consta na Tabela de Preço [00002]!")));
    // Row 1 changed: 9.00 with its 10 % unit discount kept; rows 2 and 3 untouched.
    DataSet& g = p.Itens();
    ASSERT_TRUE(g.locate(QStringLiteral("ITEM_DO_PEDIDO"), 1));
    // Row 1 takes table 00002's 9.00 and keeps its 10 %: 0.90 off, so 8.10 × 2 = 16.20.
    EXPECT_DOUBLE_EQ(g.asFloat(QStringLiteral("PRECO_UNITARIO")), 9.00);
    EXPECT_DOUBLE_EQ(g.asFloat(QStringLiteral("VALOR_DESCONTO_UNITARIO")), 0.90);
    EXPECT_DOUBLE_EQ(g.asFloat(QStringLiteral("PRECO_TOTAL")), 16.20);
    ASSERT_TRUE(g.locate(QStringLiteral("ITEM_DO_PEDIDO"), 3));
    EXPECT_DOUBLE_EQ(g.asFloat(QStringLiteral("PRECO_UNITARIO")), 10.50);
    // The value is recomputed even though the walk stopped: 16.20 plus row 2's 5.00 plus row 3's
    // untouched 10.50.
    EXPECT_DOUBLE_EQ(p.Cabecalho().asFloat(QStringLiteral("VALOR_MERCADORIA")), 16.20 + 5.00 + 10.50);

    // Going on past the missing item: row 3 keeps its unit discount value.
    TMensagens::limpaRoteiro();
    TMensagens::enfileiraResposta(MrSim);
    p.AlteraPrecos();
    ASSERT_TRUE(g.locate(QStringLiteral("ITEM_DO_PEDIDO"), 3));
    // Row 3 gets the new 9.00 minus its kept 0.50, which is 8.50.
    EXPECT_DOUBLE_EQ(g.asFloat(QStringLiteral("PRECO_TOTAL")), 8.50);
    EXPECT_DOUBLE_EQ(p.Cabecalho().asFloat(QStringLiteral("VALOR_MERCADORIA")), 16.20 + 5.00 + 8.50);
    // The stored rows add up to 16.20 + 5.00 + 8.50 = 29.70. The sum is read as 2970 cents, so it
    // is compared as an integer.
    EXPECT_DOUBLE_EQ(conta(QStringLiteral("SELECT CAST(SUM(PRECO_TOTAL) * 100 AS INTEGER) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = '000001'")),
                     2970);

    // Only an open order changes prices.
    p.DefineSituacao(QStringLiteral("SUSPENSO"));
    TMensagens::limpaRoteiro();
    EXPECT_FALSE(p.PodeAlterarPreco());
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Mudança de Preços somente Pedido em ABERTO !")});
}

TEST_F(Pedido, MudancaDePrecoComItemSemValorNaTabelaGuardaOsDoisPrecos)
{
    // The row was sold above its table price; the new table lists the item at 0.
    preco(QStringLiteral("00002"), QStringLiteral("1000000007"), 0.0);
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000007"), 2, 12.00);
    // The table price the row had, 8.00, is below its sold price of 12.00.
    sql(QStringLiteral("UPDATE VEN_PEDIDOG SET PRECO_UNITARIO_TABELA = 8.00 WHERE NUMERO_DO_PEDIDO = '000001'"));
    TPedido p(*dm);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000001")));
    ASSERT_TRUE(p.Alterar());
    p.Cabecalho().setValue(QStringLiteral("CODIGO_DA_TABELA"), QStringLiteral("00002"));
    // No question is asked, only a warning, and the row keeps its price: 2 × 12.00 = 24.00.
    p.AlteraPrecos();

    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("O Item [1000000007] está sem valor na Tabela de Preço [00002]!"
                                                            "\r\nValor do Item näo foi alterado, Anote e Verifique !")});
    QSqlQuery q = executaSql(dm->Conexao(), QStringLiteral("SELECT PRECO_UNITARIO, PRECO_UNITARIO_TABELA, PRECO_TOTAL FROM VEN_PEDIDOG "
                                                           "WHERE NUMERO_DO_PEDIDO = '000001'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.00);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 8.00);   // the table price it had, not the row's own price
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 24.00);
}

TEST_F(Pedido, CancelarItemZeraDescontos)
{
    auto p = novoModelo();
    // With no order started, the refusal reports that no sale is open.
    ASSERT_TRUE(p->PodeCancelarItem() == false);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Não existem Venda em aberto !")});
    ASSERT_TRUE(p->NovaVenda());
    TMensagens::limpaRoteiro();
    EXPECT_FALSE(p->PodeCancelarItem());
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Não existem itens a ser cancelados !")});
    ASSERT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    ASSERT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("2*7891000000011")));
    p->Cabecalho().setValue(QStringLiteral("TAXA_DE_DESCONTO"), 5.0);
    p->Cabecalho().setValue(QStringLiteral("VALOR_DO_DESCONTO"), 1.0);
    EXPECT_TRUE(p->PodeCancelarItem());
    // No item 7 exists, so locating it fails.
    EXPECT_FALSE(p->LocalizaItem(7));
    ASSERT_TRUE(p->LocalizaItem(1));
    p->CancelaItemAtual();
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), p->Numero()), 1);
    // Item 1 (1 × 10.50) is removed, leaving 2 × 10.50 = 21.00, and both header discounts drop to
    // zero.
    EXPECT_DOUBLE_EQ(p->Cabecalho().asFloat(QStringLiteral("VALOR_MERCADORIA")), 21.00);
    EXPECT_DOUBLE_EQ(p->Cabecalho().asFloat(QStringLiteral("TAXA_DE_DESCONTO")), 0.0);
    EXPECT_DOUBLE_EQ(p->Cabecalho().asFloat(QStringLiteral("VALOR_DO_DESCONTO")), 0.0);
}

TEST_F(Pedido, FormaDePagamentoDaTotalizacaoRefazVencimentos)
{
    pedidoGravado(QStringLiteral("000001"));
    // 000001 gets two due-date rows and 000002 gets one.
    for (const char* n : {"000001", "000001", "000002"})
        sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOV_ID, ?, '01')"),
            {QLatin1String(n)});
    TPedido p(*dm);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000001")));
    ASSERT_TRUE(p.Alterar());
    EXPECT_EQ(dm->VEN_PEDIDOV->recordCount(), 2);
    // Changing the payment form deletes this order's rows in VEN_PEDIDOV, both in the dataset and
    // in the table. Other orders' rows are left alone.
    p.MudaFormaPagamento(QStringLiteral("CH"));
    EXPECT_EQ(p.Cabecalho().asString(QStringLiteral("FORMA_DE_PAGAMENTO")), QStringLiteral("CH"));
    EXPECT_EQ(dm->VEN_PEDIDOV->recordCount(), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), QStringLiteral("000001")), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOV"), QStringLiteral("000002")), 1);
}

TEST_F(Pedido, AbortarApagaSoEstePedido)
{
    // An older order with one item is stored first, and it must survive the abort.
    pedidoGravado(QStringLiteral("000001"));
    itemGravado(QStringLiteral("000001"), 1, QStringLiteral("1000000001"), 1, 10);
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda());
    const QString numero = p->Numero();
    ASSERT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (7, ?, '01')"), {numero});
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOD (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (7, ?, '01')"), {numero});

    // A "no" refuses the abort and leaves the order in tNovaVenda. The same question is asked
    // again for the "yes".
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_FALSE(p->AbortaVenda());
    EXPECT_EQ(p->Status(), tNovaVenda);
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_TRUE(p->AbortaVenda());
    EXPECT_EQ(textos(MsConfirmacao), QStringList(2, QStringLiteral("Deseja realmente abortar a venda?")));
    EXPECT_EQ(p->Status(), tInicial);
    for (const char* t : {"VEN_PEDIDOC", "VEN_PEDIDOG", "VEN_PEDIDOV", "VEN_PEDIDOD"})
        EXPECT_EQ(linhas(QLatin1String(t), numero), 0) << t;
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000001")), 1);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000001")), 1);
}

TEST_F(Pedido, ExcluirVendaInteiraOuNada)
{
    for (const char* n : {"000001", "000002"}) {
        pedidoGravado(QLatin1String(n));
        itemGravado(QLatin1String(n), 1, QStringLiteral("1000000001"), 1, 10);
        sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOV_ID, ?, '01')"),
            {QLatin1String(n)});
        sql(QStringLiteral("INSERT INTO VEN_PEDIDOD (ID, NUMERO_DO_PEDIDO, SEQUENCIA) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOD_ID, ?, '01')"),
            {QLatin1String(n)});
    }
    TPedido p(*dm);
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000001")));
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_TRUE(p.ExcluiVenda());
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Excluir permanentemente o pedido ?")});
    EXPECT_EQ(p.Status(), tInicial);
    for (const char* t : {"VEN_PEDIDOC", "VEN_PEDIDOG", "VEN_PEDIDOV", "VEN_PEDIDOD"}) {
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("000001")), 0) << t;
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("000002")), 1) << t;
    }

    // A failing statement leaves the order whole and says why.
    sql(QStringLiteral("CREATE EXCEPTION E_PEDIDO_PRESO 'pedido preso'"));
    sql(QStringLiteral("CREATE TRIGGER T_PEDIDO_PRESO FOR VEN_PEDIDOC BEFORE DELETE AS BEGIN EXCEPTION E_PEDIDO_PRESO; END"));
    ASSERT_TRUE(p.AbrePedido(QStringLiteral("000002")));
    TMensagens::limpaRoteiro();
    TMensagens::enfileiraResposta(MrSim);
    // The failure is reported once with the database's text, and none of 000002's rows are removed
    // from any of the four tables.
    EXPECT_FALSE(p.ExcluiVenda());
    ASSERT_EQ(textos(MsErro).size(), 1);
    EXPECT_TRUE(textos(MsErro).first().contains(QStringLiteral("pedido preso")));
    for (const char* t : {"VEN_PEDIDOC", "VEN_PEDIDOG", "VEN_PEDIDOV", "VEN_PEDIDOD"})
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("000002")), 1) << t;
}

TEST_F(Pedido, FecharJanela)
{
    // Changing an order: "no" keeps the window open, "yes" stores and lets it close.
    pedidoGravado(QStringLiteral("000001"));
    TPedido a(*dm);
    ASSERT_TRUE(a.AbrePedido(QStringLiteral("000001")));
    ASSERT_TRUE(a.Alterar());
    a.DefineSituacao(QStringLiteral("SUSPENSO"));
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_FALSE(a.PodeFechar());
    EXPECT_EQ(a.Status(), tAlterar);
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_TRUE(a.PodeFechar());
    // "Yes" stores the change and returns the order to tPedidoLocalizado; Fecha then closes it.
    EXPECT_EQ(a.Status(), tPedidoLocalizado);
    a.Fecha();
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000001'")),
              QStringLiteral("SUSPENSO"));

    // A new order: "no" keeps it; "yes" deletes it; a located order is never deleted.
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVenda());
    const QString numero = p->Numero();
    ASSERT_TRUE(p->AdicionaCodigoBarras(QStringLiteral("7891000000011")));
    TMensagens::limpaRoteiro();
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_FALSE(p->PodeFechar());
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), numero), 1);
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_TRUE(p->PodeFechar());
    // The same question was asked for both answers.
    EXPECT_EQ(textos(MsConfirmacao), QStringList(2, QStringLiteral("Deseja realmente fechar a venda sem finalizá-la?")));
    p->Fecha();
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), numero), 0);
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), numero), 0);

    TPedido b(*dm);
    ASSERT_TRUE(b.AbrePedido(QStringLiteral("000001")));
    // A located order closes with no question, and its row stays.
    EXPECT_TRUE(b.PodeFechar());
    b.Fecha();
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOC"), QStringLiteral("000001")), 1);
}

TEST_F(Pedido, NovaVendaParaClienteDadoFicaAberta)
{
    auto p = novoModelo();
    ASSERT_TRUE(p->NovaVendaCliente(QStringLiteral("0100"))) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p->Cabecalho().asString(QStringLiteral("CODIGO")), QStringLiteral("0100"));
    EXPECT_EQ(p->Cabecalho().asString(QStringLiteral("SITUACAO_DO_PEDIDO")), QStringLiteral("ABERTO"));
    // The payment condition is left null for the given customer.
    EXPECT_TRUE(p->Cabecalho().isNull(QStringLiteral("CONDICAO_DE_PAGAMENTO")));
    TMensagens::enfileiraResposta(MrSim);
    ASSERT_TRUE(p->AbortaVenda());
    // A customer the check refuses starts nothing.
    TMensagens::limpaRoteiro();
    EXPECT_FALSE(p->NovaVendaCliente(QStringLiteral("9999")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC")), 0);
    EXPECT_EQ(p->Status(), tInicial);
}

TEST_F(Pedido, ConsultaDeVendasPorNivelDeAcesso)
{
    pedidoGravado(QStringLiteral("000001"));
    pedidoGravado(QStringLiteral("000002"));   // invoiced
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET NUMERO_NOTA_GERADA_ULTIMA = '123456' WHERE NUMERO_DO_PEDIDO = '000002'"));
    pedidoGravado(QStringLiteral("000003"));   // another representative's
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET CODIGO_DO_REPRESENTANTE = '0002' WHERE NUMERO_DO_PEDIDO = '000003'"));
    pedidoGravado(QStringLiteral("000004"));   // another company's, and a quote in a value
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET CODIGO_DA_EMPRESA = '0002', RAZAO_SOCIAL = 'D''AVILA' WHERE NUMERO_DO_PEDIDO = '000004'"));
    pedidoGravado(QStringLiteral("000005"));   // last month
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET DATA_INCLUSAO = DATEADD(-40 DAY TO CURRENT_DATE) WHERE NUMERO_DO_PEDIDO = '000005'"));
    // Runs the generated query for yesterday through today, company 0001 and representative 0001,
    // and lists column 1, the order numbers.
    auto numeros = [&](const QString& nivel, bool maisDeUm) {
        FiltroConsultaVenda f;
        f.inicio = QDate::currentDate().addDays(-1);
        f.fim = QDate::currentDate();
        f.empresa = QStringLiteral("0001");
        f.nivelAcesso = nivel;
        f.representante = QStringLiteral("0001");
        f.maisDeUmRepresentante = maisDeUm;
        const ComandoSql c = SqlConsultaVenda(f);
        QSqlQuery q = executaSql(dm->Conexao(), c.sql, c.parametros);
        QStringList r;
        while (q.next())
            r << q.value(1).toString();
        return r;
    };
    // Levels S and E see every representative's orders, invoiced ones included. 000004 (another
    // company) and 000005 (outside the dates) are never listed.
    EXPECT_EQ(numeros(QStringLiteral("S"), false), (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
    EXPECT_EQ(numeros(QStringLiteral("E"), false), (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
    // Level N hides the invoiced 000002. With more than one representative it still includes other
    // representatives' orders; without, it shows only this representative's own.
    EXPECT_EQ(numeros(QStringLiteral("N"), true), (QStringList{QStringLiteral("000001"), QStringLiteral("000003")}));
    EXPECT_EQ(numeros(QStringLiteral("N"), false), QStringList{QStringLiteral("000001")});
}

TEST_F(Pedido, CopiaDePedidoComItens)
{
    pedidoGravado(QStringLiteral("000003"), QStringLiteral("FATURADO"));
    itemGravado(QStringLiteral("000003"), 1, QStringLiteral("1000000001"), 2, 10.5);
    itemGravado(QStringLiteral("000003"), 2, QStringLiteral("1000000002"), 1, 4);
    // The copy gets the number after the highest stored, 000004. It is opened again as ABERTO with
    // both items and the customer data.
    EXPECT_EQ(CopiaPedido(dm->Conexao(), QStringLiteral("000003")), QStringLiteral("000004"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000004'")), QStringLiteral("ABERTO"));
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), QStringLiteral("000004")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000004'")),
              QStringLiteral("ESTRELA MODAS LTDA"));
    // Copying a missing order throws and stores nothing, so there are still only two headers.
    EXPECT_THROW(CopiaPedido(dm->Conexao(), QStringLiteral("000099")), ErroDataSet);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC")), 2);
}

} // namespace
