#pragma once

// Closed orders to send, inserted row by row: order 000101 (customer 0100, two
// items, two due dates, one text), 000102 (customer 0100 again, one item, one
// cheque), 000103 (customer 0101, one item) and 000104 without items. Customer
// 0100 has a complement row; 0101 has none.

#include "basepedido.h"

#include <QDate>
#include <QString>

class BaseEnvio : public BasePedido {
protected:
    void SetUp() override;

    void pedido(const QString& numero, const QString& cliente, const QString& razao, double valor,
                const QDate& inclusao = QDate::currentDate(), const QString& situacao = QStringLiteral("ABERTO"));
    void vencimento(const QString& numero, const QString& seq, int dias, const QDate& data, double valor,
                    const QString& forma = QStringLiteral("BO"));
    void texto(const QString& numero, const QString& seq, const QString& observacao);
};
