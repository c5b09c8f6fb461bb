#pragma once

#include <QList>
#include <QPair>
#include <QString>

class FbConexao;

// Rules of an order that need no window and no open order.

// Order number after the highest stored one ("SELECT MAX(...)"): that value read as a
// number plus 1 (1 on an empty table), six digits with zeros on the left. Throws
// ErroDataSet.
QString ProximoNumeroPedido(FbConexao& conexao);
QString FormataNumeroPedido(qint64 numero);

// A barcode entry: a barcode, or a quantity, "*" and a barcode ("3*789…", "2,5*789…").
// The quantity (default 1) takes a comma or a point as decimal mark. False when the
// quantity is not a number above 0 (the caller says "Quantidade informada com erros.").
bool LeEntradaCodigoBarras(const QString& texto, double* quantidade, QString* codigoBarras);

// Code whose price stands for the item: the first 6 characters followed by "0000" when
// the item has a size grid or the logged-in company is "0239", else the code itself.
QString CodigoRaiz(const QString& codigoItem, bool temGrade, const QString& empresaLogin);
// Price of the root code in a price table (0 when the table has no such row). Reads the
// item's grid in EST_ITENS. Throws ErroDataSet.
double PrecoCodigoRaiz(FbConexao& conexao, const QString& tabela, const QString& codigoItem,
                       const QString& empresaLogin);

// Fiscal operation check of an order: empty when the operation's CFOP agrees with the
// customer's state (UF) against the company's, else the message. A customer who is the
// company itself (same code) always passes.
QString ErroOperacaoFiscal(const QString& cfo, const QString& uf, const QString& ufEmpresa,
                           const QString& codigoCliente, const QString& codigoEmpresa);

// States of an order that only a supervisor may change or print.
bool SituacaoPedeSupervisor(const QString& situacao);

// Amount rounded to cents, halves away from zero (the line totals of the items).
double ArredondaLinha(double valor);
// Line total of an item row: quantity × (unit price − unit discount), the discount
// taken from its rate when above 0, else its value; both rounded to cents.
double TotalDaLinha(double quantidade, double precoUnitario, double taxaDesconto, double valorDesconto);

// Price tables an order may take (VEN_TBPRCAB with ATIVA = "S"), by code: (code, description).
QList<QPair<QString, QString>> TabelasPrecoAtivas(FbConexao& conexao);
// Description of a price table ("" when there is none). Throws ErroDataSet.
QString DescricaoTabelaPreco(FbConexao& conexao, const QString& codigo);
