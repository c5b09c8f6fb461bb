#include "transacao.h"

#include "dataset.h"
#include "fbconexao.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <exception>

namespace {
// Innermost open transaction per connection name (one GUI thread).
QHash<QString, Transacao*>& registro()
{
    static QHash<QString, Transacao*> r;
    return r;
}
int g_pontos = 0;

QString textoErro(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}
} // namespace

Transacao::Transacao(FbConexao& conexao) : m_conexao(conexao), m_excecoes(std::uncaught_exceptions())
{
    Transacao* externa = registro().value(conexao.nome(), nullptr);
    if (externa) {
        // Firebird has no nested transactions: an inner scope is a savepoint of the outer one.
        m_ponto = QStringLiteral("QUOR_SP%1").arg(++g_pontos);
        QSqlQuery q(conexao.db());
        if (!q.exec(QStringLiteral("SAVEPOINT ") + m_ponto)) throw ErroDataSet(textoErro(q.lastError()));
    } else {
        QSqlDatabase db = conexao.db();
        if (!db.transaction()) throw ErroDataSet(textoErro(db.lastError()));
    }
    m_anterior = externa;
    registro().insert(conexao.nome(), this);
    m_ativa = true;
}

Transacao::~Transacao()
{
    if (!m_ativa) return;
    try {
        if (m_desfazer || std::uncaught_exceptions() > m_excecoes) rollback();
        else commit();
    } catch (...) {
        // A failed commit in a destructor cannot be reported; the transaction was rolled back.
    }
}

void Transacao::termina()
{
    m_ativa = false;
    if (m_anterior) registro().insert(m_conexao.nome(), m_anterior);
    else registro().remove(m_conexao.nome());
}

void Transacao::commit()
{
    if (!m_ativa) return;
    if (registro().value(m_conexao.nome()) != this)
        throw ErroDataSet(QStringLiteral("Transação interna ainda aberta"));
    if (!m_ponto.isEmpty()) {
        QSqlQuery q(m_conexao.db());
        const bool ok = q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_ponto);
        termina();
        if (!ok) throw ErroDataSet(textoErro(q.lastError()));
        return;
    }
    QSqlDatabase db = m_conexao.db();
    if (!db.commit()) {
        const QString erro = textoErro(db.lastError());
        db.rollback();
        termina();
        throw ErroDataSet(erro);
    }
    termina();
}

void Transacao::rollback()
{
    m_desfazer = true;
    if (!m_ativa) return;
    if (!m_ponto.isEmpty()) {
        QSqlQuery q(m_conexao.db());
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_ponto);
        termina();
        return;
    }
    m_conexao.db().rollback();
    termina();
}

QSqlQuery Transacao::query() const { return QSqlQuery(m_conexao.db()); }

QSqlQuery Transacao::executa(const QString& sql, const QVariantList& parametros) const
{
    return executaSql(m_conexao, sql, parametros);
}

Transacao* Transacao::atual(const FbConexao& conexao) { return registro().value(conexao.nome(), nullptr); }

QSqlQuery executaSql(FbConexao& conexao, const QString& sql, const QVariantList& parametros)
{
    // A fresh statement every time: prepared now, it runs inside the transaction that is
    // open on the connection (QIBASE binds a statement to the transaction at prepare).
    QSqlQuery q(conexao.db());
    q.setForwardOnly(true);
    if (parametros.isEmpty()) {
        // Sent as written: Qt's prepare would take ":NAME" in a procedure body for a parameter.
        if (!q.exec(sql)) throw ErroDataSet(textoErro(q.lastError()));
        return q;
    }
    if (!q.prepare(sql)) throw ErroDataSet(textoErro(q.lastError()));
    for (const QVariant& p : parametros) q.addBindValue(p);
    if (!q.exec()) throw ErroDataSet(textoErro(q.lastError()));
    return q;
}
