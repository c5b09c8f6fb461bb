#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DataSet;
class FbConexao;

// Rules of the order-entry parameters register (one VEN_P_PEDWIN row per
// company), apart from its window.

// Defaults of a new VEN_P_PEDWIN row (columns not listed stay empty).
void PreencheParametrosPadrao(DataSet& parametros);
// Template name kept by the parameters: the file's name without folder and extension.
QString NomeModeloRelatorio(const QString& caminho);

// The company chosen on a new row: the row being inserted is dropped; the
// company's existing row becomes current (false), or a new row with the
// defaults and that company is appended (true).
bool PosicionaOuAcrescentaEmpresa(DataSet& parametros, const QString& empresa);

// (code, description) rows offered by the parameters' lookups, each with the
// standing filter of the table the order window opens: only what an order
// accepts is offered. Throw ErroDataSet.
using ListaCodigos = QList<QPair<QString, QString>>;
namespace listasparametros {
ListaCodigos empresas(FbConexao& conexao);
ListaCodigos operacoes(FbConexao& conexao);        // VEN_DESTIN with UTILIZA_BALCAO = 'S'
ListaCodigos tabelasPreco(FbConexao& conexao);     // VEN_TBPRCAB with USA_TLMK = 'S' and ATIVA = 'S'
ListaCodigos transportadoras(FbConexao& conexao);
ListaCodigos formasPagamento(FbConexao& conexao);
} // namespace listasparametros

// The company's trade name (CAD_EMPRESAS.NOME_FANTASIA_EMPRESA), "" when there
// is no such company. Throws ErroDataSet.
QString NomeFantasiaEmpresa(FbConexao& conexao, const QString& empresa);
