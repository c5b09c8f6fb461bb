/*
 * Splits isql-style script text into statements with a single-pass character scanner, then runs
 * them one at a time through executaSql. divide handles quotes, comments and SET TERM. executa
 * skips commands that only the client handles and collects failures instead of stopping. setTexto
 * and carregaArquivo both replace the stored statements.
 */
#include "scriptsql.h"

#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QFile>
#include <QRegularExpression>

void ScriptSql::setTexto(const QString& texto) { m_comandos = divide(texto); }

bool ScriptSql::carregaArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return false;
    setTexto(QString::fromUtf8(f.readAll()));
    return true;
}

QStringList ScriptSql::divide(const QString& texto)
{
    // Matched against a whole trimmed statement: "SET TERM ^ ;" is split at ";" into "SET TERM ^",
    // which captures "^" as the new terminator.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList saida;
    QString terminador = QStringLiteral(";");
    QString atual;
    const int n = texto.size();
    // Ends the current statement; blank text is dropped, and SET TERM changes the terminator
    // instead of producing a statement.
    auto fecha = [&] {
        const QString cmd = atual.trimmed();
        atual.clear();
        if (cmd.isEmpty()) return;
        const auto m = setTerm.match(cmd);
        if (m.hasMatch()) {
            terminador = m.captured(1);   // the client's own command, never sent
            return;
        }
        saida << cmd;
    };
    int i = 0;
    while (i < n) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or name: copied whole; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (texto[j] == c) {
                    // Example: in 'it''s' the doubled quote makes j jump over both marks, and the
                    // scan goes on to the final quote.
                    if (j + 1 < n && texto[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, so everything to the end of the text is copied.
            atual += texto.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && texto[i + 1] == QLatin1Char('-')) {
            while (i < n && texto[i] != QLatin1Char('\n')) ++i;
            // A newline stands in for the comment so the words on either side stay apart.
            atual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && texto[i + 1] == QLatin1Char('*')) {
            const int fim = texto.indexOf(QStringLiteral("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            atual += QLatin1Char(' ');
            continue;
        }
        // Checked after quotes and comments, so a terminator inside them does not split; a
        // multi-character terminator must match whole.
        if (QStringView(texto).mid(i, terminador.size()) == terminador) {
            const int tamanho = terminador.size();   // fecha() may change the terminator
            fecha();
            i += tamanho;
            continue;
        }
        atual += c;
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    fecha();
    return saida;
}

QList<ScriptSql::Falha> ScriptSql::executa(FbConexao& conexao, const Progresso& progresso) const
{
    // Statements the isql client handles itself: each statement here is committed on its
    // own (or belongs to the caller's transaction), and the connection already speaks
    // dialect 3 in UTF8.
    static const QRegularExpression doCliente(
        QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+SQL\\s+DIALECT\\s+\\d+|SET\\s+NAMES\\s+\\S+|SET\\s+AUTODDL(\\s+\\S+)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Falha> falhas;
    const int total = m_comandos.size();
    for (int i = 0; i < total; ++i) {
        const QString& cmd = m_comandos[i];
        // Skipped client commands still count toward progresso, so the numbers stay aligned with
        // comandos().
        if (!doCliente.match(cmd).hasMatch()) {
            try {
                executaSql(conexao, cmd);
            } catch (const ErroDataSet& e) {
                // The index is the position in comandos, so each failure maps back to its
                // statement.
                falhas.append(Falha{i, cmd, e.texto()});
            }
        }
        if (progresso) progresso(i + 1, total);
    }
    return falhas;
}
