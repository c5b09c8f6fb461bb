#pragma once

#include <QPointer>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class FbConexao;
class QSqlDatabase;

// Unit of work on one connection. It begins at construction and writes nothing unless
// commit() is reached: leaving the scope any other way (return, break, exception) rolls
// back, and so does rollback(). The destructor never commits. A failed commit raises
// ErroDataSet (the work is then rolled back); it is never swallowed.
//
// Nested scopes on the same connection are savepoints of the outer one: an inner commit()
// keeps its work for the outer scope to commit or undo; an inner scope left without
// commit() undoes only its own work.
//
// Memory follows the database: a data set in table mode that posts or deletes inside an
// open Transacao hands it, before its first write there, a snapshot of its rows
// (aoDesfazer). Rolling back restores those snapshots, innermost first, so rows that were
// inserted, changed or deleted in the undone work are put back as they were. On an inner
// commit the snapshots pass to the outer scope (unless it holds an older one of the same
// data set); on the outermost commit they are dropped.
//
// Prepare statements through query() or executa(): QIBASE runs a statement prepared
// before the transaction began outside it.
class Transacao {
public:
    explicit Transacao(FbConexao& conexao);   // throws ErroDataSet when BEGIN fails
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void commit();      // throws ErroDataSet on failure (the transaction is then rolled back)
    void rollback();    // never throws
    bool ativa() const { return m_ativa; }
    FbConexao& conexao() const { return m_conexao; }

    // A statement on the connection, created inside this transaction.
    QSqlQuery query() const;
    // Prepares and runs sql with the values bound in order; throws ErroDataSet with the
    // database text on failure. Returns the query positioned before its first row.
    QSqlQuery executa(const QString& sql, const QVariantList& parametros = {}) const;

    // Registers what puts dono back as it was when this scope began; run on rollback.
    // Only the first registration of a dono in a scope counts (the oldest snapshot).
    void aoDesfazer(QObject* dono, std::function<void()> restaura);
    bool temDesfazer(const QObject* dono) const;

    // Whether a statement of this scope (or of a scope nested in it) was refused for a
    // conflict with another connection's work (see conflito.h); still readable after
    // the scope ended. The work, run again in a new Transacao, does not meet it again.
    bool teveConflito() const { return m_conflito; }
    // Marks this scope and every scope it is nested in.
    void marcaConflito();

    // The innermost open Transacao of a connection, or nullptr.
    static Transacao* atual(const FbConexao& conexao);
    static Transacao* atual(const QString& nomeConexao);

private:
    struct Desfazer {
        QPointer<QObject> dono;
        std::function<void()> restaura;
    };
    void termina();
    void restauraMemoria();
    FbConexao& m_conexao;
    bool m_ativa = false;
    QString m_ponto;                 // savepoint name when nested in another Transacao
    Transacao* m_anterior = nullptr;
    bool m_conflito = false;
    std::vector<Desfazer> m_desfazer;
};

// The one statement runner: prepares sql on the connection, binds the values in order and
// runs it, inside the open Transacao of the connection if there is one (else committed on
// its own). Throws ErroDataSet with the database's text on failure. The query comes back
// forward-only unless rolavel is set.
QSqlQuery executaSql(FbConexao& conexao, const QString& sql, const QVariantList& parametros = {});
QSqlQuery executaSql(const QSqlDatabase& db, const QString& sql, const QVariantList& parametros = {},
                     bool rolavel = false);
