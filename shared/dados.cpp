/*
 * Runs SQL on Qt SQL connections through executaSql and records the text of each failure in a
 * file-wide last error. TDados keeps one query for GetDados. SetComando retries a statement with a
 * configurable wait. GetMax computes the next number of a column. The default connection and the
 * retry wait are module state set through static setters.
 */
#include "dados.h"

#include "funcoes.h"
#include "mensagens.h"
#include "dataset.h"
#include "transacao.h"
#include "variante.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

namespace {

QString g_conexaoPadrao;   // connection name; empty = Qt's default connection
bool g_temConexao = false;
int g_espera = -1;         // -1: by variant
QString g_ultimoErro;

TDados::Espera g_funcaoEspera;

// A column name of the back office: letters, digits, blanks and the few
// punctuation marks its names use, never a quote.
bool ehNomeColuna(const QString& nome)
{
    // The pattern allows 1 to 63 characters and no quotes; a name made only of blanks is refused
    // by the trim check.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$ ./\\-]{1,63}$"));
    return re.match(nome).hasMatch() && !nome.trimmed().isEmpty();
}

} // namespace

TDados::TDados(const QString& sql, const QVariantList& parametros, const QSqlDatabase& db)
    : m_sql(sql), m_parametros(parametros), m_db(db), m_qry(db)
{
}

TDados::~TDados()
{
    m_qry.finish();
}

QSqlQuery& TDados::GetDados()
{
    try {
        m_qry = executaSql(m_db, m_sql, m_parametros, true);
        return m_qry;
    } catch (const ErroDataSet& e) {
        g_ultimoErro = e.texto();
    }
    // On failure, the message is shown and the unexecuted query is still returned, so callers must
    // check it themselves.
    TMensagens::MSG_Erro(QStringLiteral("Não foi possível carregar a Query\r\n") + g_ultimoErro);
    return m_qry;
}

bool TDados::SetComando(const QString& sql, const QVariantList& parametros, const QSqlDatabase& db)
{
    // When no wait was set (-1), the Nidral variant waits 1000 ms between attempts and the others
    // retry without waiting.
    const int espera = g_espera >= 0 ? g_espera : (varianteAtual() == Variante::Nidral ? 1000 : 0);
    // Up to five attempts, with a wait only between them and none after the last failure.
    for (int tentativa = 1; tentativa <= 5; ++tentativa) {
        try {
            (void)executaSql(db, sql, parametros);
            return true;
        } catch (const ErroDataSet& e) {
            g_ultimoErro = e.texto();
        }
        if (tentativa < 5 && espera > 0) {
            if (g_funcaoEspera) g_funcaoEspera(espera);
            else QThread::msleep(ulong(espera));
        }
    }
    return false;
}

QString TDados::GetMax(const QString& tabela, const QString& campo, const QSqlDatabase& db)
{
    const bool nidral = varianteAtual() == Variante::Nidral;
    QString resultado;
    bool ok = false;
    // Both names are checked before being placed in the statement text; under Nidral the column
    // may contain blanks and is quoted.
    if (EhIdentificadorSql(tabela) && (nidral ? ehNomeColuna(campo) : EhIdentificadorSql(campo))) {
        // Names checked above; the importer's column names hold blanks and are quoted.
        const QString coluna = nidral ? citaIdentificador(campo) : campo;
        try {
            QSqlQuery q = executaSql(db, QStringLiteral("SELECT MAX(%1.%2) FROM %1").arg(tabela, coluna));
            if (q.next()) {
                const QVariant v = q.value(0);
                if (v.isNull()) {
                    // An empty table gives a null maximum, so numbering starts at 1.
                    resultado = QStringLiteral("1");
                    ok = true;
                } else {
                    // Example: a maximum of " 41" trims to 41 and gives "42".
                    const qint64 n = v.toString().trimmed().toLongLong(&ok);
                    if (ok) resultado = QString::number(n + 1);
                    else g_ultimoErro = QStringLiteral("valor não numérico: ") + v.toString();
                }
            } else {
                g_ultimoErro = QStringLiteral("nenhuma linha");
            }
        } catch (const ErroDataSet& e) {
            g_ultimoErro = e.texto();
        }
    } else {
        g_ultimoErro = QStringLiteral("nome inválido: ") + tabela + QLatin1Char('.') + campo;
    }
    // Every failure throws the same message; the detail stays in ultimoErro.
    if (!ok) throw ErroDataSet(QStringLiteral("Não foi possível realizar a pesquisa"));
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
    // Without a set default, Qt's default connection is used; false means the connection is not
    // opened here.
    if (!g_temConexao) return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    return QSqlDatabase::database(g_conexaoPadrao, false);
}

void TDados::defineEsperaTentativas(int ms) { g_espera = ms; }
void TDados::defineEspera(Espera espera) { g_funcaoEspera = std::move(espera); }
