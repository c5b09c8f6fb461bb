#pragma once

// The report runner of a screen: the statements and data sets it offers to a
// template as DSQry0, DSQry1, ... (first the statements, then the data sets,
// in the order they were added; both lists are emptied after each run), its
// own variables, and the run itself to a PDF file or to prepared pages for the
// print preview. Every run also offers the logged-in company's row as
// "Empresa" for the page header.

#include "relatoriopreparado.h"
#include "tabelarelatorio.h"
#include "variaveisrelatorio.h"

#include <QList>
#include <QString>
#include <QVariantList>

class DataSet;
class FbConexao;

class TRelatorio {
public:
    explicit TRelatorio(FbConexao* conexao, const QString& pastaPrograma = QString());

    void adicionaSql(const QString& sql, const QVariantList& parametros = {});
    void adicionaDados(const DataSet& dados);
    // Rows already read, offered like a data set.
    void adicionaTabela(TabelaRelatorio tabela) { m_dados.append(std::move(tabela)); }

    void SetFRVariable(const QString& nome, const QString& valor, const QString& categoria)
    {
        m_variaveis.SetFRVariable(nome, valor, categoria);
    }
    void DelFRVariable(const QString& nome) { m_variaveis.DelFRVariable(nome); }
    static QString QuotedToFR(const QString& texto) { return VariaveisRelatorio::QuotedToFR(texto); }
    const VariaveisRelatorio& variaveis() const { return m_variaveis; }

    // Loads the template and runs it over what was offered. Throws
    // ErroRelatorio (template) or ErroDataSet (a statement).
    RelatorioPreparado prepara(const QString& nomeRelatorio);
    // The report as a PDF file {pasta}{arquivo} without any dialog; returns
    // its path. Throws as prepara, and ErroRelatorio when it cannot be written.
    QString GetInPDF(const QString& nomeRelatorio, const QString& arquivo, const QString& pasta);

private:
    struct Sql {
        QString texto;
        QVariantList parametros;
    };
    FbConexao* m_conexao;
    QString m_pasta;
    QList<Sql> m_sqls;
    QList<TabelaRelatorio> m_dados;
    VariaveisRelatorio m_variaveis;
};

// The company's CAD_EMPRESAS row as the table "Empresa" (no row when unknown).
TabelaRelatorio tabelaEmpresa(FbConexao& conexao, const QString& empresa);
