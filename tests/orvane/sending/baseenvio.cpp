/*
 * Seeds the database that the send tests share, on top of BasePedido's setup, using the sql helper
 * and the three insert helpers below for headers, due dates and texts. The data makes every record
 * type 0 to 5 occur, and it includes accented text, a cheque and an order without items.
 */
#include "baseenvio.h"

#include "sistema.h"

void BaseEnvio::SetUp()
{
    BasePedido::SetUp();
    // Nothing to seed if the base setup already failed fatally.
    if (HasFatalFailure()) return;
    // The accented name exercises accent replacement; the e-mail shows up in the order search.
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET ENDERECO_ELETRONICO = 'compras@estrela.com.br', "
                       "RAZAO_SOCIAL = 'ESTRELA MODAS E CONFECÇÕES LTDA' WHERE CODIGO = '0100'"));
    // Only customer 0100 gets a complement row, so record type 1 appears only for its orders.
    sql(QStringLiteral("INSERT INTO CAD_DESTINFO (ID, CODIGO, REFERENCIA_COMERCIAL1, SPC) VALUES (1, '0100', 'LOJAS SÃO JOSÉ', 'N')"));

    // Amount 1234.50 is the one the header checks expect; the two due dates of 617.25 add up to
    // it.
    pedido(QStringLiteral("000101"), QStringLiteral("0100"), QStringLiteral("ESTRELA MODAS E CONFECÇÕES LTDA"), 1234.50);
    itemGravado(QStringLiteral("000101"), 1, QStringLiteral("1000000001"), 10, 10.50);
    itemGravado(QStringLiteral("000101"), 2, QStringLiteral("1000000002"), 5, 4.00);
    vencimento(QStringLiteral("000101"), QStringLiteral("01"), 30, QDate(2026, 12, 30), 617.25);
    vencimento(QStringLiteral("000101"), QStringLiteral("02"), 60, QDate(2027, 1, 29), 617.25);
    // The Ã in PORTÃO is expected back as A in the text record.
    texto(QStringLiteral("000101"), QStringLiteral("1"), QStringLiteral("ENTREGAR NO PORTÃO 2"));

    pedido(QStringLiteral("000102"), QStringLiteral("0100"), QStringLiteral("ESTRELA MODAS E CONFECÇÕES LTDA"), 40.00);
    itemGravado(QStringLiteral("000102"), 1, QStringLiteral("1000000002"), 10, 4.00);
    // The cheque row is inserted directly because vencimento sets no bank or cheque fields; the
    // holder's name carries an accent.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, NUMERO_DE_DIAS, DATA, VALOR, "
                       "FORMA_DE_PAGAMENTO, CODIGO_BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, TITULAR_CHEQUE) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOV_ID, '000102', '01', 0, '2026-12-14', 40, 'CH', "
                       "'0001', '1234', '55555', '000321', 'JOÃO DA SILVA')"));

    pedido(QStringLiteral("000103"), QStringLiteral("0101"), QStringLiteral("CARIOCA CONFECCOES"), 99.90);
    itemGravado(QStringLiteral("000103"), 1, QStringLiteral("1000000001"), 1, 99.90);

    // Applies to every item row: fiscal unit PC and the description copied from the matching
    // EST_ITENS row.
    sql(QStringLiteral("UPDATE VEN_PEDIDOG G SET UNIDADE_FISCAL = 'PC', DESCRICAO_DO_ITEM = "
                       "(SELECT I.DESCRICAO_DO_ITEM FROM EST_ITENS I WHERE I.CODIGO_DO_ITEM = G.CODIGO_DO_ITEM)"));
    // Header without items, which the order search never lists.
    pedido(QStringLiteral("000104"), QStringLiteral("0101"), QStringLiteral("CARIOCA CONFECCOES"), 0);
    Sys().Nome_Usuario = QStringLiteral("ANA PAULA");
}

void BaseEnvio::pedido(const QString& numero, const QString& cliente, const QString& razao, double valor,
                       const QDate& inclusao, const QString& situacao)
{
    // Company, CNPJ, city and representative are the same for every header. The placeholders bind
    // in order: number, customer, name, status, then the inclusion date twice (emission and
    // inclusion), the first 20 characters of the name as trade name, and the amount three times.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO_DA_EMPRESA, NOME_FANTASIA_EMPRESA, CODIGO, "
                       "RAZAO_SOCIAL, CGC, UF, CIDADE, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, CODIGO_DA_TABELA, "
                       "SITUACAO_DO_PEDIDO, DATA_DE_EMISSAO, DATA_INCLUSAO, HORA_INCLUSAO, CODIGO_DO_REPRESENTANTE, "
                       "NOME_FANTASIA_REPRESENT, NOME_FANTASIA_EMITDEST, DESCRICAO_CONDPAGTO, FORMA_DE_PAGAMENTO, "
                       "VALOR_MERCADORIA, VALOR_MERCADORIA_LIQUIDO, VALOR_NOTA_FISCAL, SELECAO) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, '0001', 'AURORA MODAS', ?, ?, '12.345.678/0001-90', "
                       "'SP', 'CAMPINAS', '001', 'VENDA DE MERCADORIA', '5102', '00001', ?, ?, ?, '09:00', '0001', "
                       "'ANA PAULA', ?, '30/60 DIAS', 'BO', ?, ?, ?, 'N')"),
        {numero, cliente, razao, situacao, inclusao, inclusao, razao.left(20), valor, valor, valor});
}

void BaseEnvio::vencimento(const QString& numero, const QString& seq, int dias, const QDate& data, double valor,
                           const QString& forma)
{
    // The ID comes from the table's generator; only these six columns are set, and the rest stay
    // null and are sent as blanks or zeros.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, NUMERO_DE_DIAS, DATA, VALOR, FORMA_DE_PAGAMENTO) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOV_ID, ?, ?, ?, ?, ?, ?)"),
        {numero, seq, dias, data, valor, forma});
}

void BaseEnvio::texto(const QString& numero, const QString& seq, const QString& observacao)
{
    // Text row with its sequence and observation, ID again from a generator.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOD (ID, NUMERO_DO_PEDIDO, SEQUENCIA, OBSERVACAO) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOD_ID, ?, ?, ?)"),
        {numero, seq, observacao});
}
