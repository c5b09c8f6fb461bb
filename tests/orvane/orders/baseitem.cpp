/*
 * Extends the order fixture with a size grid, three colours, the colour rows and fiscal data of
 * item 1234560003, all inserted through sql after BasePedido::SetUp has loaded the base data.
 * corItem spreads a status string over twelve per-size status columns. usaGrade switches grid mode
 * in the parameter table and in the parameters already loaded.
 */
#include "baseitem.h"

#include "sistema.h"

void BaseItem::SetUp()
{
    BasePedido::SetUp();
    sql(QStringLiteral("INSERT INTO EST_TPGRADE (ID, CODIGO_DA_GRADE, DESCRICAO_DA_GRADE, TITULO_GRADE1, TITULO_GRADE2, "
                       "TITULO_GRADE3, TITULO_GRADE4, TITULO_GRADE5) VALUES (1, '1', 'CONFECCAO', 'PP', 'P', 'M', 'G', 'GG')"));
    // These colour codes must match the ones passed to corItem below.
    for (const auto& [codigo, descricao] : {std::pair{"0001", "PRETO"}, std::pair{"0002", "BRANCO"}, std::pair{"0003", "AZUL"}})
        sql(QStringLiteral("INSERT INTO EST_CORES (ID, CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO) "
                           "VALUES (NEXT VALUE FOR GEN_EST_CORES_ID, ?, ?)"),
            {QLatin1String(codigo), QLatin1String(descricao)});
    const QString item = QStringLiteral("1234560003");
    corItem(item, QStringLiteral("0001"), QStringLiteral("PRETO"), QStringLiteral("001"), QStringLiteral("AAEIA"));
    corItem(item, QStringLiteral("0002"), QStringLiteral("BRANCO"), QStringLiteral("002"), QStringLiteral("AAAAA"));
    corItem(item, QStringLiteral("0003"), QStringLiteral("AZUL"), QStringLiteral("003"), QStringLiteral("EEIIE"));
    // Prices the item code itself, in addition to the 1234560000 price that BasePedido sets.
    preco(QStringLiteral("00001"), item, 39.90);
    sql(QStringLiteral("UPDATE EST_ITENS SET UNIDADE_FISCAL = 'UN', TRIBUTACAO_DE_ICMS = 'D', ALIQUOTA_DE_ICMS = 18, "
                       "TRIBUTACAO_DE_IPI = 'D', ALIQUOTA_DE_IPI = 5, CODIGO_DO_GRUPO = '001', DESCRICAO_DO_GRUPO = 'CAMISETAS' "
                       "WHERE CODIGO_DO_ITEM = ?"),
        {item});
}

void BaseItem::corItem(const QString& item, const QString& cor, const QString& descricao, const QString& seq,
                       const QString& status)
{
    QVariantList v{item, cor, descricao, seq};
    // Each letter fills one status column and the rest stay NULL: "AAEIA" fills columns 1 to 5 and
    // leaves 6 to 12 empty; letters past the twelfth are ignored.
    for (int n = 0; n < 12; ++n)
        v << (n < status.size() ? QVariant(QString(status.at(n))) : QVariant());
    sql(QStringLiteral("INSERT INTO EST_ITEN_COR (ID, CODIGO_DO_ITEM, CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO, "
                       "SEQUENCIA_DA_COR_TECIDO, STATUS_GRADE1, STATUS_GRADE2, STATUS_GRADE3, STATUS_GRADE4, STATUS_GRADE5, "
                       "STATUS_GRADE6, STATUS_GRADE7, STATUS_GRADE8, STATUS_GRADE9, STATUS_GRADE10, STATUS_GRADE11, "
                       "STATUS_GRADE12) VALUES (NEXT VALUE FOR GEN_EST_ITEN_COR_ID, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        v);
}

void BaseItem::usaGrade(bool sim)
{
    const QString valor = sim ? QStringLiteral("S") : QStringLiteral("N");
    sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET UTILIZA_GRADE = ?"), {valor});
    // The parameters were loaded in SetUp, so the in-memory copy is updated too or it would keep
    // the old value.
    ParametrosPedido().UtilizaGrade = valor;
}
