#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class FbConexao;
struct ComandoSql;

// The product query ("Consulta Produtos"): active items whose chosen column contains the
// words typed, in that order, with the price of a price table.

// The eleven search options, in the order offered ("1 - Descrição" …).
const QStringList& OpcoesConsultaItens();
// Column of EST_ITENS searched by an option; "" for an unknown option.
QString ColunaDaOpcao(const QString& opcao);
// The words of the text (split at blanks and commas) as a LIKE pattern: "%a%b%".
QString PadraoPesquisa(const QString& texto);

struct FiltroConsultaItens {
    QString opcao;          // one of OpcoesConsultaItens()
    QString texto;          // the search text
    QString tabela;         // price table
    bool usaGrade = false;  // UTILIZA_GRADE "S": only items of type "D"
};

// The product statement (every value bound), by description.
ComandoSql SqlConsultaItens(const FiltroConsultaItens& filtro);

// Declares the fields of the result (the item's columns and VR_UNITARIO) on an inactive
// data set and opens it empty.
void PreparaResultadoConsulta(DataSet& resultado);
// Runs the search into the result (opened by PreparaResultadoConsulta): one row per item,
// VR_UNITARIO the price of its code in the table (null when the table has none or no
// price). Throws ErroDataSet.
void PesquisaItens(FbConexao& conexao, const FiltroConsultaItens& filtro, DataSet& resultado);

// Choices kept between runs in Orvane.ini, section CONSULTA_ITENS.
struct EscolhasConsultaItens {
    QString empresa;   // EMPRESA (default: the parameters' company)
    QString tabela;    // TAB_PRECO
    QString opcao;     // OPCAO_PESQUISA
    QString valor;     // VALOR_PESQUISA
};
EscolhasConsultaItens LeEscolhasConsultaItens();
void GravaEscolhasConsultaItens(const EscolhasConsultaItens& e);
