#include "transacao.h"

#include "conflito.h"
#include "dataset.h"
#include "fbconexao.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtGlobal>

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

Transacao::Transacao(FbConexao& conexao) : m_conexao(conexao)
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
    // Never a commit here: a scope that did not reach commit() did not finish its work.
    rollback();
}

void Transacao::termina()
{
    m_ativa = false;
    if (m_anterior) registro().insert(m_conexao.nome(), m_anterior);
    else registro().remove(m_conexao.nome());
}

void Transacao::restauraMemoria()
{
    std::vector<Desfazer> lista;
    lista.swap(m_desfazer);
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        if (!it->dono) continue;
        try {
            it->restaura();
        } catch (const std::exception& e) {
            qWarning("Transacao: restauração após desfazer falhou: %s", e.what());
        } catch (...) {
            qWarning("Transacao: restauração após desfazer falhou");
        }
    }
}

void Transacao::commit()
{
    if (!m_ativa) throw ErroDataSet(QStringLiteral("Gravar: a transação já foi encerrada"));
    if (registro().value(m_conexao.nome()) != this)
        throw ErroDataSet(QStringLiteral("Transação interna ainda aberta"));
    if (!m_ponto.isEmpty()) {
        QSqlQuery q(m_conexao.db());
        if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_ponto)) {
            const QString erro = textoErro(q.lastError());
            rollback();
            throw ErroDataSet(erro);
        }
        termina();
        // The outer scope now answers for this work, and for putting memory back.
        for (Desfazer& d : m_desfazer)
            if (d.dono && !m_anterior->temDesfazer(d.dono)) m_anterior->m_desfazer.push_back(std::move(d));
        m_desfazer.clear();
        return;
    }
    QSqlDatabase db = m_conexao.db();
    if (!db.isOpen() || !db.commit()) {
        const QString erro = db.isOpen() ? textoErro(db.lastError()) : QStringLiteral("Conexão com o banco de dados fechada");
        rollback();
        throw ErroDataSet(erro.isEmpty() ? QStringLiteral("Não foi possível gravar a transação") : erro);
    }
    termina();
    m_desfazer.clear();
}

void Transacao::rollback()
{
    if (!m_ativa) return;
    if (registro().value(m_conexao.nome()) != this) {
        // An inner scope still open (only when scopes are misused): undo it first.
        Transacao* interna = registro().value(m_conexao.nome());
        while (interna && interna != this) {
            Transacao* proxima = interna->m_anterior;
            interna->rollback();
            interna = proxima;
        }
    }
    if (!m_ponto.isEmpty()) {
        QSqlQuery q(m_conexao.db());
        if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_ponto))
            qWarning("Transacao: ROLLBACK TO SAVEPOINT falhou: %s", qUtf8Printable(textoErro(q.lastError())));
        else
            q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_ponto);
    } else {
        QSqlDatabase db = m_conexao.db();
        if (db.isOpen()) db.rollback();
    }
    termina();
    restauraMemoria();
}

void Transacao::aoDesfazer(QObject* dono, std::function<void()> restaura)
{
    if (!m_ativa || !dono || temDesfazer(dono)) return;
    m_desfazer.push_back(Desfazer{QPointer<QObject>(dono), std::move(restaura)});
}

bool Transacao::temDesfazer(const QObject* dono) const
{
    for (const Desfazer& d : m_desfazer)
        if (d.dono == dono) return true;
    return false;
}

void Transacao::marcaConflito()
{
    for (Transacao* t = this; t; t = t->m_anterior) t->m_conflito = true;
}

QSqlQuery Transacao::query() const { return QSqlQuery(m_conexao.db()); }

QSqlQuery Transacao::executa(const QString& sql, const QVariantList& parametros) const
{
    return executaSql(m_conexao, sql, parametros);
}

Transacao* Transacao::atual(const FbConexao& conexao) { return atual(conexao.nome()); }
Transacao* Transacao::atual(const QString& nomeConexao) { return registro().value(nomeConexao, nullptr); }

QSqlQuery executaSql(FbConexao& conexao, const QString& sql, const QVariantList& parametros)
{
    return executaSql(conexao.db(), sql, parametros);
}

QSqlQuery executaSql(const QSqlDatabase& db, const QString& sql, const QVariantList& parametros, bool rolavel)
{
    // A fresh statement every time: prepared now, it runs inside the transaction that is
    // open on the connection (QIBASE binds a statement to the transaction at prepare).
    QSqlQuery q(db);
    q.setForwardOnly(!rolavel);
    const auto falha = [&q, &db] {
        anotaConflito(q.lastError(), db.connectionName());
        return ErroDataSet(textoErro(q.lastError()));
    };
    if (parametros.isEmpty()) {
        // Sent as written: Qt's prepare would take ":NAME" in a procedure body for a parameter.
        if (!q.exec(sql)) throw falha();
        return q;
    }
    if (!q.prepare(sql)) throw falha();
    for (const QVariant& p : parametros) q.addBindValue(p);
    if (!q.exec()) throw falha();
    return q;
}
