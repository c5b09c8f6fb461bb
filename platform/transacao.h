#pragma once

#include <QString>
#include <QSqlQuery>

class FbConexao;

// Scoped transaction on one connection (nested scopes become savepoints): begins at construction, commits at the end of
// the scope, rolls back instead when the scope is left by an exception or rollback()
// was called. Data sets in table mode write inside the open transaction of their
// connection. Prepare statements through query() (or after construction): QIBASE runs a
// statement prepared before the transaction began outside it.
class Transacao {
public:
    explicit Transacao(FbConexao& conexao);   // throws ErroDataSet when BEGIN fails
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void commit();      // throws ErroDataSet on failure (the transaction is then rolled back)
    void rollback();
    bool ativa() const { return m_ativa; }
    FbConexao& conexao() const { return m_conexao; }

    // A statement on the connection, created inside this transaction.
    QSqlQuery query() const;
    // Prepares and runs sql with the values bound in order; throws ErroDataSet with the
    // database text on failure. Returns the query positioned before its first row.
    QSqlQuery executa(const QString& sql, const QVariantList& parametros = {}) const;

    // The innermost open Transacao of a connection, or nullptr.
    static Transacao* atual(const FbConexao& conexao);

private:
    void termina();
    FbConexao& m_conexao;
    int m_excecoes = 0;
    bool m_ativa = false;
    bool m_desfazer = false;
    QString m_ponto;                 // savepoint name when nested in another Transacao
    Transacao* m_anterior = nullptr;
};

// Runs one statement with bound values outside any data set, in the open Transacao of the
// connection if there is one (else auto-committed). Throws ErroDataSet on failure.
QSqlQuery executaSql(FbConexao& conexao, const QString& sql, const QVariantList& parametros = {});
