#pragma once

// Bridges the import's log to the program's TLog. No widget here: a window
// attaches its text box to the TLog and its progress bars to the callbacks;
// the unattended commands keep the TLog without a box and print every new line.

#include "importacao.h"

#include <QColor>

#include <functional>

class TLog;
class QTextStream;

namespace importacao {

class SaidaTLog : public SaidaImportacao {
public:
    explicit SaidaTLog(TLog& log) : m_log(log) {}

    // Colour that the import's ordinary text takes (a window passes its box's
    // own text colour).
    void setCorComum(const QColor& cor) { m_corComum = cor; }
    // Progress of the tables and of the rows of the current table.
    void setProgresso(std::function<void(int, int)> tabelas, std::function<void(int, int)> linhas)
    {
        m_tabelas = std::move(tabelas);
        m_linhas = std::move(linhas);
    }
    // Echo of every new plain line (unattended runs).
    void setEco(QTextStream* eco) { m_eco = eco; }
    // Called after every log line and progress step (the windows let the
    // screen repaint and "Abortar" be pressed).
    void setAposPasso(std::function<void()> f) { m_aposPasso = std::move(f); }

    void cabecalho(const QString& texto) override;
    void textoSimples(const QString& texto) override;
    void textoColorido(const QStringList& textos, const QList<QColor>& cores) override;
    void linha() override;
    void rodape(int numeroRegistros, const QDateTime& inicio) override;
    void progressoTabelas(int posicao, int maximo) override;
    void progressoLinhas(int posicao, int maximo) override;

private:
    void depois();

    TLog& m_log;
    QColor m_corComum{Qt::black};
    std::function<void(int, int)> m_tabelas;
    std::function<void(int, int)> m_linhas;
    QTextStream* m_eco = nullptr;
    qsizetype m_impressas = 0;
    std::function<void()> m_aposPasso;
};

} // namespace importacao
