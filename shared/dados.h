#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

// One-statement helper on the program's connection. Values travel as bound
// parameters ("?" in the text), never pasted into it. Statements run through the
// platform's one runner (executaSql), inside the connection's open Transacao when
// there is one.
class TDados {
public:
    explicit TDados(const QString& sql, const QVariantList& parametros = {},
                    const QSqlDatabase& db = conexaoPadrao());
    ~TDados();
    TDados(const TDados&) = delete;
    TDados& operator=(const TDados&) = delete;

    // Opens the query and returns it (positioned before the first row). On
    // failure shows "Não foi possível carregar a Query\r\n" + the database's
    // text and returns the unopened query (check isActive()).
    [[nodiscard]] QSqlQuery& GetDados();
    QSqlQuery& Qry() { return m_qry; }
    const QString& F_Sql() const { return m_sql; }

    // Runs a statement that returns no rows; five attempts in all, no message.
    // The importer's variant waits one second between attempts.
    [[nodiscard]] static bool SetComando(const QString& sql, const QVariantList& parametros = {},
                                         const QSqlDatabase& db = conexaoPadrao());
    // Highest value of tabela.campo + 1 as text, "1" on an empty table. On
    // failure raises ErroDataSet "Não foi possível realizar a pesquisa" (the
    // cause is in ultimoErro()); the caller's error boundary shows it.
    // Table and field are names from the code: anything that is not a plain
    // identifier (the importer's variant: a column name, which may hold
    // blanks) is refused as a failure.
    [[nodiscard]] static QString GetMax(const QString& tabela, const QString& campo,
                                        const QSqlDatabase& db = conexaoPadrao());

    // Text of the last failure of SetComando/GetMax/GetDados (for logs).
    static QString ultimoErro();

    // The program's single connection, used when none is given.
    static void defineConexaoPadrao(const QSqlDatabase& db);
    static QSqlDatabase conexaoPadrao();
    // Wait between SetComando attempts; by default 0 (Orvane) or 1000 ms (Nidral).
    static void defineEsperaTentativas(int ms);
    // How that wait is made (default: the thread sleeps); tests record it instead.
    using Espera = std::function<void(int ms)>;
    static void defineEspera(Espera espera);

private:
    QString m_sql;
    QVariantList m_parametros;
    QSqlDatabase m_db;
    QSqlQuery m_qry;
};
