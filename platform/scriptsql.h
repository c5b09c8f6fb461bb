#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FbConexao;

// An SQL script as written for isql: statements end with ";" (or the terminator set by
// "SET TERM <x> ;"), strings in single quotes and names in double quotes never split,
// "--" and "/* */" comments are dropped. Lines such as "COMMIT;" commit what ran before.
class ScriptSql {
public:
    struct Falha {
        int indice = 0;       // 0-based position of the statement
        QString comando;
        QString erro;
    };
    using Progresso = std::function<void(int indice, int total)>;

    ScriptSql() = default;
    explicit ScriptSql(const QString& texto) { setTexto(texto); }

    void setTexto(const QString& texto);
    [[nodiscard]] bool carregaArquivo(const QString& caminho);     // UTF-8 text; false when unreadable
    const QStringList& comandos() const { return m_comandos; }
    int quantidade() const { return m_comandos.size(); }

    // Splits a script text into its statements (terminators removed, trimmed).
    static QStringList divide(const QString& texto);

    // Runs every statement in order, each committed (or inside the open Transacao of the
    // connection); a failing statement is recorded and the run goes on. progresso is
    // called after each statement with (index + 1, total).
    [[nodiscard]] QList<Falha> executa(FbConexao& conexao, const Progresso& progresso = {}) const;

private:
    QStringList m_comandos;
};
