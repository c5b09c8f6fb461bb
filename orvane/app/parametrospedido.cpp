/*
 * Holds the parameter register's rules that do not need its window. It fills a new VEN_P_PEDWIN
 * row with the fixed defaults. It finds a company's existing row or appends one. It loads the code
 * and description lists for the lookups, and it reads a company's trade name.
 */
#include "parametrospedido.h"

#include "dataset.h"
#include "transacao.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

// One default: a column name and its value, both Latin-1 literals.
struct Padrao { const char* coluna; const char* valor; };
// Columns with a default in a new row; "Utiliza grade", "Forma de Sincronia" and
// "Utiliza Observação de Lote" are left empty on purpose.
constexpr Padrao kPadroes[] = {
    {"DATAS_VENCIMENTOS", "C"}, {"COR_TECIDO", "N"}, {"TAMANHO", "N"}, {"VOLUMES", "N"},
    {"DESCONTO_UNITARIO", "N"}, {"UTILIZA_COND_PAGTO_ITEM", "N"}, {"UTILIZA_TABELA_PRECO_ITEM", "N"},
    {"CALCULA_COMISSAO_VENCTO", "N"}, {"UTILIZA_TABPRECO_CLIENTE", "N"}, {"PEGA_PRECO_TABELA_CPAGTO", "N"},
    {"UTILIZA_ALTERACAO_PRECO", "S"},
};

// Reads columns 0 and 1 of each row as a (code, description) pair, in the order the query returns
// them; an empty result gives an empty list.
ListaCodigos lista(FbConexao& conexao, const QString& sql)
{
    ListaCodigos r;
    QSqlQuery q = executaSql(conexao, sql);
    while (q.next()) r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

} // namespace

void PreencheParametrosPadrao(DataSet& parametros)
{
    // Only the listed columns are set; every other column of the current row keeps its value.
    for (const Padrao& p : kPadroes)
        parametros.setValue(QLatin1String(p.coluna), QString::fromLatin1(p.valor));
}

QString NomeModeloRelatorio(const QString& caminho)
{
    // completeBaseName drops the folder and only the last extension, e.g. "modelos/pedido.v2.fr3"
    // gives "pedido.v2".
    return QFileInfo(caminho).completeBaseName();
}

bool PosicionaOuAcrescentaEmpresa(DataSet& parametros, const QString& empresa)
{
    // The pending insert is dropped first, so locate searches only saved rows and a company is
    // never left with two rows.
    parametros.cancel();
    if (parametros.locate(QStringLiteral("CODIGO_EMPRESA"), empresa))
        return false;
    // The new row is appended after the last row.
    parametros.last();
    parametros.append();
    PreencheParametrosPadrao(parametros);
    parametros.setValue(QStringLiteral("CODIGO_EMPRESA"), empresa);
    return true;
}

namespace listasparametros {

ListaCodigos empresas(FbConexao& c)
{
    return lista(c, QStringLiteral(
        "SELECT CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA FROM CAD_EMPRESAS ORDER BY CODIGO_DA_EMPRESA"));
}

ListaCodigos operacoes(FbConexao& c)
{
    return lista(c, QStringLiteral(
        "SELECT CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO FROM VEN_DESTIN WHERE UTILIZA_BALCAO = 'S' "
        "ORDER BY CODIGO_DA_DESTINACAO"));
}

ListaCodigos tabelasPreco(FbConexao& c)
{
    return lista(c, QStringLiteral(
        "SELECT CODIGO_DA_TABELA, DESCRICAO_DA_TABELA FROM VEN_TBPRCAB WHERE USA_TLMK = 'S' AND ATIVA = 'S' "
        "ORDER BY CODIGO_DA_TABELA"));
}

ListaCodigos transportadoras(FbConexao& c)
{
    return lista(c, QStringLiteral(
        "SELECT CODIGO_DA_TRANSPORTADORA, NOME_FANTASIA_TRANSPORT FROM VEN_TRANSPOR ORDER BY CODIGO_DA_TRANSPORTADORA"));
}

ListaCodigos formasPagamento(FbConexao& c)
{
    return lista(c, QStringLiteral(
        "SELECT TIPO_DO_PAGAMENTO, DESCRICAO_TIPO_PAGAMENTO FROM CAD_TPPAGTO ORDER BY TIPO_DO_PAGAMENTO"));
}

} // namespace listasparametros

QString NomeFantasiaEmpresa(FbConexao& conexao, const QString& empresa)
{
    QSqlQuery q = executaSql(conexao,
        QStringLiteral("SELECT NOME_FANTASIA_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"), {empresa});
    // An unknown company yields no row and so an empty string.
    return q.next() ? q.value(0).toString() : QString();
}
