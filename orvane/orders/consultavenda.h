#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class FbConexao;

// The sales search ("Consulta de Vendas"): the orders of a period of the logged-in
// company. Users of level "E" or "S" see every order; the others only orders without a
// generated invoice, and with a single representative in the installation only their own.
struct FiltroConsultaVenda {
    QDate inicio;
    QDate fim;
    QString empresa;
    QString nivelAcesso;
    QString representante;
    bool maisDeUmRepresentante = false;
};

struct ComandoSql {
    QString sql;
    QVariantList parametros;
};

// The search statement, every value bound.
ComandoSql SqlConsultaVenda(const FiltroConsultaVenda& filtro);

// Copies an order into a new one (next number, dated today, "ABERTO") with its items, in
// one unit of work: on failure nothing is written. Due dates and lots are not copied.
// Returns the new number; throws ErroDataSet.
QString CopiaPedido(FbConexao& conexao, const QString& numero);
