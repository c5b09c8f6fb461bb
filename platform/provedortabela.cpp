/*
 * Builds and runs the SQL that a table-mode data set needs for one table: field discovery from the
 * catalogue, SELECT with caller conditions, generator values, and INSERT, UPDATE and DELETE by
 * key. Identifiers go through citaIdentificador and values are bound as ? parameters through
 * executaSql, so each statement joins whatever Transacao is open on the connection. Only the write
 * methods check the connection first.
 */
#include "provedortabela.h"

#include "catalogo.h"
#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

ProvedorTabela::ProvedorTabela(FbConexao& conexao, QString tabela) : m_conexao(conexao), m_tabela(std::move(tabela)) {}

void ProvedorTabela::verificaConexao() const
{
    // Gives a plain message instead of the driver's when a write is tried on a closed connection.
    if (!m_conexao.aberta()) throw ErroDataSet(QStringLiteral("Conexão com o banco de dados fechada"));
}

QList<Campo> ProvedorTabela::camposDaTabela() const
{
    const std::vector<ColunaCatalogo> colunas = colunasDaTabela(m_conexao, m_tabela);
    // The catalogue returns no columns for a table that does not exist, so an empty list is
    // reported as a missing table.
    if (colunas.empty()) throw ErroDataSet(QStringLiteral("Tabela %1 não encontrada no banco de dados").arg(m_tabela));
    QList<Campo> campos;
    for (const ColunaCatalogo& col : colunas) {
        Campo c;
        c.nome = col.nome;
        c.coluna = col.nome;
        // The first matching test wins, so a column that ehDecimalFixo accepts becomes Moeda even
        // if a later test would also accept it.
        if (col.ehDecimalFixo()) {
            c.tipo = TipoCampo::Moeda;
            // Negated because the catalogue gives the scale as a negative number: -2 becomes 2
            // decimals.
            c.escala = -col.escala;
            c.formato = QStringLiteral("0,00");
        } else if (col.ehInteiro()) {
            c.tipo = col.tipo == 16 ? TipoCampo::InteiroGrande : TipoCampo::Inteiro;
        } else if (col.ehFlutuante()) {
            c.tipo = TipoCampo::Flutuante;
        } else if (col.tipo == 12) {
            c.tipo = TipoCampo::Data;
        } else if (col.tipo == 13) {
            c.tipo = TipoCampo::Hora;
        } else if (col.tipo == 35) {
            c.tipo = TipoCampo::DataHora;
        } else if (col.ehTexto()) {
            c.tipo = TipoCampo::Texto;
            // Only text fields carry a length.
            c.tamanho = col.tamanho;
        } else if (col.tipo == 23) {
            c.tipo = TipoCampo::Booleano;
        } else if (col.ehBlobTexto()) {
            c.tipo = TipoCampo::Memo;
        } else {
            continue;   // binary blobs and other kinds are not data-set fields
        }
        campos.append(c);
    }
    return campos;
}

QSqlQuery ProvedorTabela::seleciona(const QStringList& colunas, const QStringList& condicoes,
                                    const QVariantList& parametros) const
{
    QStringList citadas;
    for (const QString& c : colunas) citadas << citaIdentificador(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(citadas.join(QStringLiteral(", ")), citaIdentificador(m_tabela));
    // Conditions are raw SQL fragments joined with AND; their ? marks take parametros in order.
    if (!condicoes.isEmpty()) sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    try {
        return executaSql(m_conexao, sql, parametros);
    } catch (const ErroDataSet& e) {
        // The built SQL is added to the engine's message so the error shows which statement
        // failed.
        throw ErroDataSet(e.texto() + QStringLiteral("\n") + sql);
    }
}

qint64 ProvedorTabela::proximoValor(const QString& generator) const
{
    // RDB$DATABASE has exactly one row, so this yields a single generator value.
    QSqlQuery q = executaSql(m_conexao, QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(citaIdentificador(generator)));
    if (!q.next()) throw ErroDataSet(QStringLiteral("Generator %1 não retornou valor").arg(generator));
    return q.value(0).toLongLong();
}

void ProvedorTabela::insere(const QStringList& colunas, const QVariantList& valores) const
{
    verificaConexao();
    QStringList citadas, marcas;
    for (const QString& c : colunas) {
        citadas << citaIdentificador(c);
        marcas << QStringLiteral("?");
    }
    (void)executaSql(m_conexao,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(citaIdentificador(m_tabela), citadas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                     valores);
}

static QString condicaoChave(const QStringList& chaves)
{
    QStringList cond;
    // Example: keys A and B give A = ? AND B = ?, with each name quoted.
    for (const QString& k : chaves) cond << citaIdentificador(k) + QStringLiteral(" = ?");
    return cond.join(QStringLiteral(" AND "));
}

int ProvedorTabela::altera(const QStringList& colunas, const QVariantList& valores, const QStringList& chaves,
                           const QVariantList& valoresChave) const
{
    verificaConexao();
    QStringList sets;
    for (const QString& c : colunas) sets << citaIdentificador(c) + QStringLiteral(" = ?");
    QSqlQuery q = executaSql(m_conexao,
                             QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(citaIdentificador(m_tabela), sets.join(QStringLiteral(", ")), condicaoChave(chaves)),
                             valores + valoresChave);
    // Zero when no row has that key.
    return q.numRowsAffected();
}

void ProvedorTabela::exclui(const QStringList& chaves, const QVariantList& valoresChave) const
{
    verificaConexao();
    (void)executaSql(m_conexao, QStringLiteral("DELETE FROM %1 WHERE %2").arg(citaIdentificador(m_tabela), condicaoChave(chaves)),
                     valoresChave);
}
