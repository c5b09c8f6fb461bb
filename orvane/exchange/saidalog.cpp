#include "saidalog.h"

#include <QPalette>
#include <QTextEdit>

#include "log.h"

#include <QTextStream>

namespace importacao {

void SaidaTLog::cabecalho(const QString& texto)
{
    m_log.Cabecalho(texto, false);
    depois();
}

void SaidaTLog::textoSimples(const QString& texto)
{
    m_log.TextoSimples(texto);
    depois();
}

void SaidaTLog::textoColorido(const QStringList& textos, const QList<QColor>& cores)
{
    // The import's "ordinary" colour is the log's own ordinary text colour.
    const QColor comum = m_log.RichEdit() ? m_log.RichEdit()->palette().color(QPalette::Text) : QColor(Qt::black);
    QList<QColor> c = cores;
    for (QColor& cor : c)
        if (cor == corPadrao()) cor = comum;
    m_log.TextoColorido(textos, c);
    depois();
}

void SaidaTLog::linha()
{
    m_log.Linha();
    depois();
}

void SaidaTLog::rodape(int numeroRegistros, const QDateTime& inicio)
{
    m_log.Rodape(numeroRegistros, inicio);
    depois();
}

void SaidaTLog::progressoTabelas(int posicao, int maximo)
{
    if (m_tabelas) {
        m_tabelas->setMaximum(qMax(1, maximo));
        m_tabelas->setValue(posicao);
    }
    depois();
}

void SaidaTLog::progressoLinhas(int posicao, int maximo)
{
    if (m_linhas) {
        m_linhas->setMaximum(qMax(1, maximo));
        m_linhas->setValue(posicao);
    }
    depois();
}

void SaidaTLog::depois()
{
    if (m_eco) {
        const QStringList& l = m_log.LtLog();
        for (; m_impressas < l.size(); ++m_impressas) *m_eco << l[m_impressas] << Qt::endl;
    }
    if (m_aposPasso) m_aposPasso();
}

} // namespace importacao
