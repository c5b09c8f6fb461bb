/*
 * Sets up the order test database and gives tests helpers for customers, items, prices, saved
 * orders and their lines. SetUp runs the program fixture first, then inserts the company,
 * representative, destinations, price tables, carrier, cities, customers, items and prices. It
 * then sets the session fields in Sys(), reloads the parameters and writes price table 00001 to
 * the ini. novoModelo builds a TPedido whose customer choice reads the code held in
 * codigoEscolhido, so a test can change that code before the choice runs.
 */
#include "basepedido.h"

#include "dataset.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

void BasePedido::SetUp()
{
    ProgramaOrvane::SetUp();
    empresa(QStringLiteral("0001"), QStringLiteral("AURORA MODAS LTDA"));
    sql(QStringLiteral("UPDATE CAD_EMPRESAS SET UF_EMPRESA = 'SP'"));
    // Defaults for new orders: destination 001, payment BO and grid mode off; BaseItem turns grid
    // mode on through usaGrade.
    sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET CODIGO_DESTINACAO = '001', CODIGO_FORMA_PAGTO = 'BO', UTILIZA_GRADE = 'N'"));
    sql(QStringLiteral("INSERT INTO CAD_REPRESEN (ID, CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_REPRESENT, COMISSAO_DO_REPRESENTANTE) "
                       "VALUES (1, '0001', 'ANA PAULA', 5)"));
    sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                       "VALUES (1, '001', 'VENDA DE MERCADORIA', '5102', 'S')"));
    sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                       "VALUES (2, '002', 'ORCAMENTO', '5102', 'S')"));
    // A third destination with CFO 6102, against 5102 for the other two.
    sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                       "VALUES (3, '003', 'VENDA FORA DO ESTADO', '6102', 'S')"));
    sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) VALUES (1, '00001', 'VAREJO', 'S', 'S')"));
    sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) VALUES (2, '00002', 'ATACADO', 'S', 'S')"));
    sql(QStringLiteral("INSERT INTO VEN_TRANSPOR (ID, CODIGO_DA_TRANSPORTADORA, NOME_FANTASIA_TRANSPORT, PLACA_DO_VEICULO, UF_VEICULO) "
                       "VALUES (1, '0007', 'RAPIDO PAULISTA', 'ABC1234', 'SP')"));
    // These cities are the ones the customers below use.
    for (const auto& [cidade, uf] : {std::pair{"CAMPINAS", "SP"}, std::pair{"RIO DE JANEIRO", "RJ"}})
        sql(QStringLiteral("INSERT INTO CAD_CIDADES (ID, CIDADE, UF) VALUES (NEXT VALUE FOR GEN_CAD_CIDADES_ID, ?, ?)"),
            {QString::fromLatin1(cidade), QString::fromLatin1(uf)});
    // One customer in the company's state (SP) and two in RJ; customer 0001 shares the company's
    // code.
    cliente(QStringLiteral("0100"), QStringLiteral("ESTRELA MODAS LTDA"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    cliente(QStringLiteral("0101"), QStringLiteral("CARIOCA CONFECCOES"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"));
    cliente(QStringLiteral("0001"), QStringLiteral("AURORA MODAS LTDA"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"));
    item(QStringLiteral("1000000001"), QStringLiteral("7891000000011"));
    item(QStringLiteral("1000000002"), QStringLiteral("7891000000028"), QStringLiteral("C"));
    // Type D with grid 1, the grid BaseItem creates; the other two items have no grid and store
    // NULL.
    item(QStringLiteral("1234560003"), QStringLiteral("7891234560037"), QStringLiteral("D"), QStringLiteral("1"));
    preco(QStringLiteral("00001"), QStringLiteral("1000000001"), 10.50);
    preco(QStringLiteral("00001"), QStringLiteral("1000000002"), 4.00);
    // This price is on code 1234560000, not on item 1234560003, which BaseItem prices separately.
    preco(QStringLiteral("00001"), QStringLiteral("1234560000"), 39.90);
    preco(QStringLiteral("00002"), QStringLiteral("1000000001"), 9.00);

    Sys().Empresa = QStringLiteral("0001");
    Sys().Cod_Representante = QStringLiteral("0001");
    Sys().Nivel_Acesso = QStringLiteral("N");
    // Loaded after the UPDATE above so the loaded copy has the order defaults; a failure here
    // stops SetUp and the test body is not run.
    ASSERT_TRUE(dm->CarregaParametros());
    TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), QStringLiteral("00001"));
    TMensagens::limpaRoteiro();
}

void BasePedido::TearDown()
{
    ProgramaOrvane::TearDown();
}

void BasePedido::cliente(const QString& codigo, const QString& razao, const QString& cidade, const QString& uf,
                         const QString& fantasia)
{
    sql(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, NOME_FANTASIA_EMITDEST, CIDADE, UF, "
                       "CODIGO_DO_REPRESENTANTE, CONSUMIDOR_FINAL) VALUES (NEXT VALUE FOR GEN_CAD_DESTINAT_ID, ?, 'C', ?, ?, ?, ?, '0001', 'N')"),
        {codigo, razao, fantasia.isEmpty() ? razao.left(20) : fantasia, cidade, uf});
}

void BasePedido::item(const QString& codigo, const QString& barras, const QString& tipo, const QString& grade)
{
    // Description is "ITEM " plus the code and reference is "REF" plus the last four characters
    // (1234560003 gives REF0003); an empty grade stores NULL.
    sql(QStringLiteral("INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, UNIDADE_FISCAL, TIPO_DO_ITEM, "
                       "CODIGO_DE_BARRAS, CODIGO_DA_GRADE, REFERENCIA, INATIVO) "
                       "VALUES (NEXT VALUE FOR GEN_EST_ITENS_ID, ?, ?, 'PC', ?, ?, ?, ?, 'N')"),
        {codigo, QStringLiteral("ITEM ") + codigo, tipo, barras, grade.isEmpty() ? QVariant() : QVariant(grade),
         QStringLiteral("REF") + codigo.right(4)});
}

void BasePedido::preco(const QString& tabela, const QString& codigo, double valor)
{
    sql(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, PRECO_UNITARIO) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_TBPRITE_ID, ?, ?, ?)"),
        {tabela, codigo, valor});
}

void BasePedido::pedidoGravado(const QString& numero, const QString& situacao, const QString& descricaoOperacao)
{
    // A saved order for customer 0100 with fixed header values dated today; only the number,
    // situation and destination description vary.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO_DA_EMPRESA, CODIGO, RAZAO_SOCIAL, UF, CIDADE, "
                       "CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, CODIGO_DA_TABELA, SITUACAO_DO_PEDIDO, "
                       "DATA_DE_EMISSAO, DATA_INCLUSAO, HORA_INCLUSAO, CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_EMITDEST) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, '0001', '0100', 'ESTRELA MODAS LTDA', 'SP', 'CAMPINAS', "
                       "'001', ?, '5102', '00001', ?, CURRENT_DATE, CURRENT_DATE, '09:00', '0001', 'ESTRELA MODAS')"),
        {numero, descricaoOperacao, situacao});
}

void BasePedido::itemGravado(const QString& numero, int seq, const QString& codigo, double qtd, double preco,
                             const QString& tipo, double taxa, double valorDesconto)
{
    // Table and unit prices are both preco and the total is qtd * preco: 3 at 10.50 stores 31.50,
    // with the discount fields stored as given and not taken off the total.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, TIPO_DO_ITEM, QUANTIDADE, "
                       "PRECO_UNITARIO, PRECO_UNITARIO_TABELA, PRECO_TOTAL, TAXA_DESCONTO_UNITARIO, VALOR_DESCONTO_UNITARIO) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {numero, seq, codigo, tipo, qtd, preco, preco, qtd * preco, taxa, valorDesconto});
}

int BasePedido::linhas(const QString& tabela, const QString& numero)
{
    // The table name is formatted into the SQL text, so it must name a table with a
    // NUMERO_DO_PEDIDO column.
    return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMERO_DO_PEDIDO = ?").arg(tabela), {numero});
}

std::unique_ptr<TPedido> BasePedido::novoModelo(const QString& codigoCliente)
{
    // Kept in the fixture so the lambda reads whatever code is current when the choice runs.
    codigoEscolhido = codigoCliente;
    auto p = std::make_unique<TPedido>(*dm);
    // The lambda holds a raw pointer because the unique_ptr is returned to the caller; it must not
    // run after that TPedido is destroyed.
    TPedido* bruto = p.get();
    TPedido::Interacao i;
    // The customer choice: the customer's columns into the header, as the check does.
    i.escolheCliente = [this, bruto] {
        // An empty code, or one with no customer row, makes the choice report failure.
        if (codigoEscolhido.isEmpty())
            return false;
        QSqlQuery q = executaSql(dm->Conexao(),
                                 QStringLiteral("SELECT CODIGO, RAZAO_SOCIAL, NOME_FANTASIA_EMITDEST, CIDADE, UF FROM CAD_DESTINAT WHERE CODIGO = ?"),
                                 {codigoEscolhido});
        if (!q.next())
            return false;
        DataSet& c = bruto->Cabecalho();
        // Copies by the selected column names, so all five must exist under the same names in the
        // header dataset.
        for (int i = 0; i < 5; ++i)
            c.setValue(q.record().fieldName(i), q.value(i));
        return true;
    };
    p->defineInteracao(i);
    return p;
}
