/*
 * Builds the SQL, its bound values and the template name for the three "Vendas por Representante"
 * listings. Each type selects the same header columns of VEN_PEDIDOC and filters by inclusion
 * date, and optionally by representative. The types differ in joins, grouping and ordering.
 * representanteDoEscopo supplies the representative filter from the system's parameters.
 */
#include "vendasrepresentante.h"

#include "sistema.h"

namespace vendas {

namespace {

// Used in every type's SELECT and repeated in the synthetic GROUP BY, so a column added here must
// be valid in both places.
const char kCabecalho[] =
    "VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.NOME_FANTASIA_EMPRESA, "
    "VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.NOME_FANTASIA_REPRESENT, VEN_PEDIDOC.DATA_DE_EMISSAO, "
    "VEN_PEDIDOC.DATA_INCLUSAO, VEN_PEDIDOC.CODIGO, VEN_PEDIDOC.NOME_FANTASIA_EMITDEST, VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO, "
    "VEN_PEDIDOC.DESCRICAO_CONDPAGTO, VEN_PEDIDOC.FORMA_DE_PAGAMENTO, VEN_PEDIDOC.VALOR_MERCADORIA, "
    "VEN_PEDIDOC.VALOR_NOTA_FISCAL, VEN_PEDIDOC.SITUACAO_DO_PEDIDO";

} // namespace

ConsultaVendas consultaVendas(TipoVendas tipo, const QDate& inicio, const QDate& fim, const QString& representante)
{
    const QString cabecalho = QString::fromLatin1(kCabecalho);
    QString filtro = QStringLiteral(" WHERE VEN_PEDIDOC.DATA_INCLUSAO BETWEEN :pDATA_INICIO AND :pDATA_FIM");
    ConsultaVendas c;
    // Values are listed in the order their marks appear in the text: start date, end date, then
    // the representative only when that filter is added.
    c.parametros = {inicio, fim};
    if (!representante.isEmpty()) {
        filtro += QStringLiteral(" AND (VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE =:PCODIGO_DO_REPRESENTANTE) ");
        c.parametros.append(representante);
    }
    switch (tipo) {
    // One row per order item, ordered down to the item so the template can group by company,
    // representative, customer and order.
    case TipoVendas::Analitico:
        c.modelo = QStringLiteral("RM_0031");
        c.sql = QStringLiteral("SELECT ") + cabecalho + QStringLiteral(", VEN_PEDIDOC.RAZAO_SOCIAL, VEN_PEDIDOG.ITEM_DO_PEDIDO, "
                "VEN_PEDIDOG.CODIGO_DO_ITEM, VEN_PEDIDOG.DESCRICAO_DO_ITEM, VEN_PEDIDOG.QUANTIDADE, VEN_PEDIDOG.UNIDADE_FISCAL, "
                "VEN_PEDIDOG.PRECO_UNITARIO, VEN_PEDIDOG.PRECO_TOTAL FROM VEN_PEDIDOC INNER JOIN VEN_PEDIDOG ON "
                "(VEN_PEDIDOG.NUMERO_DO_PEDIDO = VEN_PEDIDOC.NUMERO_DO_PEDIDO)") + filtro +
                QStringLiteral(" ORDER BY VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.CODIGO, "
                               "VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOG.ITEM_DO_PEDIDO");
        break;
    // Items are summed per order. Grouping by every selected header column plus CGC and
    // RAZAO_SOCIAL leaves one row per order with its total quantity.
    case TipoVendas::Sintetico:
        c.modelo = QStringLiteral("RM_0032");
        c.sql = QStringLiteral("SELECT ") + cabecalho + QStringLiteral(", VEN_PEDIDOC.CGC, VEN_PEDIDOC.RAZAO_SOCIAL, "
                "SUM(VEN_PEDIDOG.QUANTIDADE) AS QUANTIDADE FROM VEN_PEDIDOC INNER JOIN VEN_PEDIDOG ON "
                "(VEN_PEDIDOG.NUMERO_DO_PEDIDO = VEN_PEDIDOC.NUMERO_DO_PEDIDO)") + filtro +
                QStringLiteral(" GROUP BY ") + cabecalho + QStringLiteral(", VEN_PEDIDOC.CGC, VEN_PEDIDOC.RAZAO_SOCIAL") +
                QStringLiteral(" ORDER BY VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.CODIGO, "
                               "VEN_PEDIDOC.NUMERO_DO_PEDIDO");
        break;
    // Headers only, without the item join, ordered by destination code within each representative.
    case TipoVendas::Destinacao:
        c.modelo = QStringLiteral("RM_0033");
        c.sql = QStringLiteral("SELECT ") + cabecalho + QStringLiteral(", VEN_PEDIDOC.CODIGO_DA_DESTINACAO, "
                "VEN_PEDIDOC.VALOR_MERCADORIA_LIQUIDO, VEN_PEDIDOC.VALOR_DESCONTO, VEN_PEDIDOC.CGC, VEN_PEDIDOC.RAZAO_SOCIAL "
                "FROM VEN_PEDIDOC") + filtro +
                QStringLiteral(" ORDER BY VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, "
                               "VEN_PEDIDOC.CODIGO_DA_DESTINACAO, VEN_PEDIDOC.NUMERO_DO_PEDIDO");
        break;
    }
    return c;
}

QString representanteDoEscopo()
{
    // When the parameter allows more than one representative, the empty result makes
    // consultaVendas skip the filter; otherwise only the logged-in representative's orders are
    // listed.
    return ParametrosPedido().MaisDeUmRepresentante ? QString() : Sys().Cod_Representante;
}

} // namespace vendas
