/*
 * Collects statements and data sets for one report run and names them DSQry0, DSQry1 and so on. It
 * adds the company table and hands everything, with the variables, to the template engine.
 */
#include "relatorio.h"

#include "aplicacao.h"
#include "dataset.h"
#include "motorrelatorio.h"
#include "sistema.h"

#include <QFileInfo>

TabelaRelatorio tabelaEmpresa(FbConexao& conexao, const QString& empresa)
{
    return tabelaDoSql(QStringLiteral("Empresa"), conexao,
                       QStringLiteral("SELECT * FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"), {empresa});
}

// An empty folder falls back to the application directory.
TRelatorio::TRelatorio(FbConexao* conexao, const QString& pastaPrograma)
    : m_conexao(conexao), m_pasta(pastaPrograma.isEmpty() ? DiretorioAplicacao() : pastaPrograma)
{
}

void TRelatorio::adicionaSql(const QString& sql, const QVariantList& parametros)
{
    m_sqls.append({sql, parametros});
}

void TRelatorio::adicionaDados(const DataSet& dados)
{
    m_dados.append(tabelaDoDataSet(QString(), dados));
}

RelatorioPreparado TRelatorio::prepara(const QString& nomeRelatorio)
{
    // The lists serve one run, whatever its outcome.
    const QList<Sql> sqls = std::exchange(m_sqls, {});
    QList<TabelaRelatorio> dados = std::exchange(m_dados, {});
    QList<TabelaRelatorio> tabelas;
    // n numbers the statements first and then continues into the data sets: two statements and one
    // data set give DSQry0, DSQry1 and DSQry2.
    int n = 0;
    for (const Sql& s : sqls) {
        // The connection is needed only when there are statements; a run with data sets alone goes
        // through without it.
        if (!m_conexao) throw ErroRelatorio(QStringLiteral("Relatório sem conexão com o banco de dados"));
        tabelas.append(tabelaDoSql(QStringLiteral("DSQry%1").arg(n++), *m_conexao, s.texto, s.parametros));
    }
    for (TabelaRelatorio& t : dados) {
        t.nome = QStringLiteral("DSQry%1").arg(n++);
        tabelas.append(std::move(t));
    }
    // The variables are not cleared here, so they carry over to the next run until DelFRVariable
    // removes them.
    if (m_conexao && !Sys().Empresa.isEmpty()) tabelas.append(tabelaEmpresa(*m_conexao, Sys().Empresa));
    return preparaModelo(m_pasta, nomeRelatorio, tabelas, m_variaveis);
}

QString TRelatorio::GetInPDF(const QString& nomeRelatorio, const QString& arquivo, const QString& pasta)
{
    const RelatorioPreparado r = prepara(nomeRelatorio);
    QString caminho = pasta;
    // A separator is added only when missing, so "saida" and "saida/" both give
    // "saida/relatorio.pdf"; an empty folder leaves the bare file name.
    if (!caminho.isEmpty() && !caminho.endsWith(QLatin1Char('/'))) caminho += QLatin1Char('/');
    caminho += arquivo;
    relatorios::gravaPdf(r.html, caminho, r.paisagem, r.titulo);
    return caminho;
}
