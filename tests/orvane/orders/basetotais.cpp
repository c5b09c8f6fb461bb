/*
 * Fills the test database with the reference rows that order totals read, then builds one new
 * order that is ready to be totalled. SetUp runs on top of the base order fixture and only adds
 * rows or updates rows that fixture created. pedidoComItens depends on those rows. It returns null
 * as soon as any step fails, so a test can assert on the pointer before it uses it.
 */
#include "basetotais.h"

#include "dataset.h"
#include "pedido.h"

#include <QDate>

void BaseTotais::SetUp()
{
    BasePedido::SetUp();
    // The updates below change rows that the base setup inserts, such as customer 0100 and
    // destination 001, so nothing more is done when that setup failed fatally.
    if (HasFatalFailure())
        return;
    // Each row holds the condition code, the description, the number of instalments (stored as an
    // int), the payment type and the day composition.
    const char* condicoes[][5] = {{"01", "A VISTA", "1", "V", "0"},
                                  {"02", "30/60/90", "3", "P", "30/60/90"},
                                  {"03", "30 DIAS X3", "3", "P", "30"},
                                  {"04", "OUTROS", "1", "O", "0"}};
    for (const auto& c : condicoes)
        sql(QStringLiteral("INSERT INTO VEN_CONDPGTO (ID, CONDICAO_DE_PAGAMENTO, DESCRICAO_CONDPAGTO, NUMERO_DE_PARCELAS, "
                           "TIPO_DE_PAGAMENTO, COMPOSICAO_DE_DIAS) VALUES (NEXT VALUE FOR GEN_VEN_CONDPGTO_ID, ?, ?, ?, ?, ?)"),
            {QLatin1String(c[0]), QLatin1String(c[1]), QString::fromLatin1(c[2]).toInt(), QLatin1String(c[3]), QLatin1String(c[4])});
    const char* formas[][2] = {{"BO", "BOLETO"}, {"CH", "CHEQUE"}, {"CT", "CARTAO CREDITO"}, {"DI", "DINHEIRO"}};
    for (const auto& f : formas)
        sql(QStringLiteral("INSERT INTO CAD_TPPAGTO (ID, TIPO_DO_PAGAMENTO, DESCRICAO_TIPO_PAGAMENTO) "
                           "VALUES (NEXT VALUE FOR GEN_CAD_TPPAGTO_ID, ?, ?)"),
            {QLatin1String(f[0]), QLatin1String(f[1])});
    sql(QStringLiteral("INSERT INTO VEN_ESTADOS (ID, UF, ALIQUOTA_DE_ICMS) VALUES (1, 'SP', 18)"));
    sql(QStringLiteral("INSERT INTO VEN_ESTADOS (ID, UF, ALIQUOTA_DE_ICMS) VALUES (2, 'RJ', 20)"));
    sql(QStringLiteral("INSERT INTO CHE_BANCO (ID, CODIGO_BANCO, NOME_BANCO) VALUES (1, '001', 'BANCO DO BRASIL')"));
    sql(QStringLiteral("INSERT INTO CHE_BANCO (ID, CODIGO_BANCO, NOME_BANCO) VALUES (2, '341', 'ITAU')"));
    sql(QStringLiteral("INSERT INTO CAD_CFO (ID, CODIGO_FISCAL_DE_OPERACAO) VALUES (1, '5353')"));
    sql(QStringLiteral("INSERT INTO VEN_TABFRETE (ID, KM_INICIAL, KM_FINAL, TAXA, VALOR_MINIMO) VALUES (1, 0, 100, 1, 0)"));
    sql(QStringLiteral("INSERT INTO VEN_TABFRETE (ID, KM_INICIAL, KM_FINAL, TAXA, VALOR_MINIMO) VALUES (2, 101, 200, 2, 30)"));
    sql(QStringLiteral("INSERT INTO VEN_TABFRETE (ID, KM_INICIAL, KM_FINAL, TAXA, VALOR_MINIMO) VALUES (3, 201, 500, 3, 50)"));
    sql(QStringLiteral("INSERT INTO CAD_CARTOES (ID, NOME_DO_CARTAO) VALUES (1, 'VISA')"));
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET KM_FRETE = 150, CGC = '11.222.333/0001-81' WHERE CODIGO = '0100'"));
    sql(QStringLiteral("UPDATE CAD_EMPRESAS SET CIDADE_EMPRESA = 'CAMPINAS'"));
    sql(QStringLiteral("UPDATE VEN_DESTIN SET OBSERVACAO_DESTINACAO = 'VENDA A PRAZO' WHERE CODIGO_DA_DESTINACAO = '001'"));
}

std::unique_ptr<TPedido> BaseTotais::pedidoComItens()
{
    // The model's customer choice is 0100 by default, so this is the customer placed 150 km away
    // below.
    auto p = novoModelo();
    if (!p->NovaVenda())
        return nullptr;
    // The "3*" prefix scans three of the first barcode. The total is 3 × 10.50 + 1 × 39.90 = 31.50
    // + 39.90 = 71.40. Any refused scan makes the whole helper return null.
    if (!p->AdicionaCodigoBarras(QStringLiteral("3*7891000000011")) || !p->AdicionaCodigoBarras(QStringLiteral("7891234560037")))
        return nullptr;
    // The delivery date is set relative to today, so it lies a week ahead whenever the test runs.
    p->Cabecalho().setValue(QStringLiteral("DATA_DE_ENTREGA"), QDate::currentDate().addDays(7));
    p->Cabecalho().setValue(QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81"));
    if (!p->PreparaTotalizacao())
        return nullptr;
    return p;
}
