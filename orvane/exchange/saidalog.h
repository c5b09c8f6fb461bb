#pragma once

// Bridges the import's log to the program's TLog: the windows attach their
// rich-text box and progress bars, the terminal commands print every new line.

#include "importacao.h"

#include <QPointer>
#include <QProgressBar>

#include <functional>

class TLog;
class QTextStream;

namespace importacao {

class SaidaTLog : public SaidaImportacao {
public:
    explicit SaidaTLog(TLog& log) : m_log(log) {}

    void setBarras(QProgressBar* tabelas, QProgressBar* linhas) { m_tabelas = tabelas; m_linhas = linhas; }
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
    QPointer<QProgressBar> m_tabelas;
    QPointer<QProgressBar> m_linhas;
    QTextStream* m_eco = nullptr;
    qsizetype m_impressas = 0;
    std::function<void()> m_aposPasso;
};

} // namespace importacao
