#include "dados.h"

#include "funcoes.h"
#include "mensagens.h"
#include "variante.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

namespace {

QString g_conexaoPadrao;   // connection name; empty = Qt's default connection
bool g_temConexao = false;
int g_espera = -1;         // -1: by variant
QString g_ultimoErro;

bool prepara(QSqlQuery& q, const QString& sql, const QVariantList& parametros)
{
    if (!q.prepare(sql)) return false;
    for (const QVariant& v : parametros) q.addBindValue(v);
    return true;
}

// A column name of the back office: letters, digits, blanks and the few
// punctuation marks its names use, never a quote.
bool ehNomeColuna(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$ ./\\-]{1,63}$"));
    return re.match(nome).hasMatch() && !nome.trimmed().isEmpty();
}

} // namespace

TDados::TDados(const QString& sql, const QVariantList& parametros, const QSqlDatabase& db)
    : m_sql(sql), m_parametros(parametros), m_qry(db)
{
}

TDados::~TDados()
{
    m_qry.finish();
}

QSqlQuery& TDados::GetDados()
{
    m_qry.setForwardOnly(false);
    if (prepara(m_qry, m_sql, m_parametros) && m_qry.exec())
        return m_qry;
    g_ultimoErro = m_qry.lastError().text();
    TMensagens::MSG_Erro(QStringLiteral("Não foi possível carregar a Query\r\n") + g_ultimoErro);
    return m_qry;
}

bool TDados::SetComando(const QString& sql, const QVariantList& parametros, const QSqlDatabase& db)
{
    const int espera = g_espera >= 0 ? g_espera : (varianteAtual() == Variante::Nidral ? 1000 : 0);
    for (int tentativa = 1; tentativa <= 5; ++tentativa) {
        QSqlQuery q(db);
        if (prepara(q, sql, parametros) && q.exec()) return true;
        g_ultimoErro = q.lastError().text();
        if (tentativa < 5 && espera > 0) QThread::msleep(ulong(espera));
    }
    return false;
}

QString TDados::GetMax(const QString& tabela, const QString& campo, const QSqlDatabase& db)
{
    const bool nidral = varianteAtual() == Variante::Nidral;
    QString resultado;
    bool ok = false;
    if (EhIdentificadorSql(tabela) && (nidral ? ehNomeColuna(campo) : EhIdentificadorSql(campo))) {
        const QString coluna = nidral ? QLatin1Char('"') + campo + QLatin1Char('"') : campo;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT MAX(%1.%2) FROM %1").arg(tabela, coluna)) && q.next()) {
            const QVariant v = q.value(0);
            if (v.isNull()) {
                resultado = QStringLiteral("1");
                ok = true;
            } else {
                const qint64 n = v.toString().trimmed().toLongLong(&ok);
                if (ok) resultado = QString::number(n + 1);
                else g_ultimoErro = QStringLiteral("valor não numérico: ") + v.toString();
            }
        } else {
            g_ultimoErro = q.lastError().text();
        }
    } else {
        g_ultimoErro = QStringLiteral("nome inválido: ") + tabela + QLatin1Char('.') + campo;
    }
    if (!ok) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível realizar a pesquisa"));
        return QString();
    }
    return resultado;
}

QString TDados::ultimoErro() { return g_ultimoErro; }

void TDados::defineConexaoPadrao(const QSqlDatabase& db)
{
    g_conexaoPadrao = db.connectionName();
    g_temConexao = true;
}

QSqlDatabase TDados::conexaoPadrao()
{
    if (!g_temConexao) return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    return QSqlDatabase::database(g_conexaoPadrao, false);
}

void TDados::defineEsperaTentativas(int ms) { g_espera = ms; }
