#pragma once

#include <QString>
#include <QSqlDatabase>

#include <cstdint>

// Connection to one Firebird database through Qt's QIBASE driver.
// An empty server means the embedded engine (the database file is opened by
// this process); a host name means a Firebird server.
struct FbParametros {
    QString servidor;          // empty = embedded engine
    QString banco;             // path of the database file (on the server when servidor is set)
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    QString papel;             // role, optional
};

class FbConexao {
public:
    explicit FbConexao(QString nomeConexao);
    ~FbConexao();
    FbConexao(const FbConexao&) = delete;
    FbConexao& operator=(const FbConexao&) = delete;

    // Opens (closing first when open). On failure returns false and fills erro.
    [[nodiscard]] bool abrir(const FbParametros& p, QString* erro = nullptr);
    void fechar();
    bool aberta() const;

    QSqlDatabase db() const;
    const QString& nome() const { return m_nome; }
    const FbParametros& parametros() const { return m_params; }

    // "host:path" for a server, the path alone for the embedded engine.
    static QString textoConexao(const FbParametros& p);

    // CREATE DATABASE through the client API (dialect 3).
    [[nodiscard]] static bool criarBanco(const FbParametros& p, int tamanhoPagina, const QString& charset,
                           QString* erro = nullptr);
    // DROP DATABASE through the client API (a database this program has just made and
    // could not finish); nobody else may be attached.
    [[nodiscard]] static bool apagarBanco(const FbParametros& p, QString* erro = nullptr);

private:
    QString m_nome;
    FbParametros m_params;
};

// Makes the process locale UTF-8 before the first Firebird call, so paths
// with accents work. Safe to call more than once.
void iniciaLocalidade();

// The text of a status vector of the client library (ISC_STATUS*), lines joined.
QString textoStatusFirebird(const intptr_t* status);
