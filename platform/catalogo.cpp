/*
 * Reads the columns of a table from the Firebird catalogue and writes names as SQL identifiers.
 * colunasDaTabela joins RDB$RELATION_FIELDS to RDB$FIELDS through each column's field source and
 * gives one ColunaCatalogo per row, in position order; the FbConexao overload only passes on the
 * connection's database. citaIdentificador chooses between a bare name and a double-quoted one,
 * using a reserved-word set built once.
 */
#include "catalogo.h"

#include "fbconexao.h"
#include "transacao.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

std::vector<ColunaCatalogo> colunasDaTabela(const QSqlDatabase& db, const QString& tabela)
{
    // The table name is a parameter and is compared as stored. TRIM drops the blank padding of the
    // system column, and COALESCE falls back to the field length when there is no character
    // length.
    QSqlQuery q = executaSql(db,
                             QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                                            "F.RDB$FIELD_SCALE, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                            "FROM RDB$RELATION_FIELDS RF "
                                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
                             {tabela});
    std::vector<ColunaCatalogo> r;
    while (q.next()) {
        ColunaCatalogo c;
        c.nome = q.value(0).toString();
        c.tipo = q.value(1).toInt();
        c.subtipo = q.value(2).toInt();
        c.escala = q.value(3).toInt();
        // Only CHAR and VARCHAR keep a length; for every other type tamanho stays 0.
        if (c.ehTexto()) c.tamanho = q.value(4).toInt();
        r.push_back(c);
    }
    return r;
}

std::vector<ColunaCatalogo> colunasDaTabela(FbConexao& conexao, const QString& tabela)
{
    return colunasDaTabela(conexao.db(), tabela);
}

QString citaIdentificador(const QString& nome)
{
    // Reserved words of Firebird 3 that could be taken for a plain name.
    static const QSet<QString> reservadas = [] {
        // Built on the first call only, as a function-local static.
        QSet<QString> s;
        for (const char* p :
             {"ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT", "BIT_LENGTH",
              "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHAR_LENGTH", "CHARACTER", "CHARACTER_LENGTH",
              "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT", "CONSTRAINT", "CORR", "COUNT", "COVAR_POP",
              "COVAR_SAMP", "CREATE", "CROSS", "CURRENT", "CURRENT_CONNECTION", "CURRENT_DATE", "CURRENT_ROLE",
              "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_TRANSACTION", "CURRENT_USER", "CURSOR", "DATE", "DAY",
              "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT",
              "DOUBLE", "DROP", "ELSE", "END", "ESCAPE", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH",
              "FILTER", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT", "GROUP",
              "HAVING", "HOUR", "IN", "INDEX", "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT", "INTEGER", "INTO",
              "IS", "JOIN", "LEADING", "LEFT", "LIKE", "LONG", "LOWER", "MAX", "MERGE", "MIN", "MINUTE", "MONTH",
              "NATIONAL", "NATURAL", "NCHAR", "NO", "NOT", "NULL", "NUMERIC", "OCTET_LENGTH", "OF", "OFFSET", "ON",
              "ONLY", "OPEN", "OR", "ORDER", "OUTER", "OVER", "PARAMETER", "PLAN", "POSITION", "POST_EVENT",
              "PRECISION", "PRIMARY", "PROCEDURE", "REAL", "RECORD_VERSION", "RECREATE", "RECURSIVE", "REFERENCES",
              "RELEASE", "RETURNING_VALUES", "RETURNS", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROW_COUNT", "ROWS",
              "SAVEPOINT", "SCROLL", "SECOND", "SELECT", "SENSITIVE", "SET", "SIMILAR", "SMALLINT", "SOME", "SQLCODE",
              "SQLSTATE", "START", "STDDEV_POP", "STDDEV_SAMP", "SUM", "TABLE", "THEN", "TIME", "TIMESTAMP", "TO",
              "TRAILING", "TRIGGER", "TRIM", "TRUE", "UNION", "UNIQUE", "UNKNOWN", "UPDATE", "UPDATING", "UPPER",
              "USER", "USING", "VALUE", "VALUES", "VAR_POP", "VAR_SAMP", "VARCHAR", "VARIABLE", "VARYING", "VIEW",
              "WHEN", "WHERE", "WHILE", "WITH", "YEAR"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    // A name goes bare only when it starts with an upper-case letter, uses only A-Z, digits, _ and
    // $, and is not reserved: CLIENTES stays bare, while Clientes, NOME CLIENTE and DATE are
    // quoted.
    if (simples.match(nome).hasMatch() && !reservadas.contains(nome))
        return nome;
    QString n = nome;
    // Inner quotes are doubled: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
