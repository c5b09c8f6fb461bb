/*
 * Forwards each output call of the import to the TLog or to the attached progress callbacks, then
 * runs depois. depois echoes to the optional stream the log lines not printed yet, counted in
 * m_impressas, and then calls the after-step hook.
 */
#include "saidalog.h"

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
    // The colours are copied so that entries equal to corPadrao() can take the common colour
    // without touching the caller's list.
    QList<QColor> c = cores;
    for (QColor& cor : c)
        if (cor == corPadrao()) cor = m_corComum;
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
    if (m_tabelas) m_tabelas(posicao, maximo);
    depois();
}

void SaidaTLog::progressoLinhas(int posicao, int maximo)
{
    if (m_linhas) m_linhas(posicao, maximo);
    depois();
}

void SaidaTLog::depois()
{
    if (m_eco) {
        const QStringList& l = m_log.LtLog();
        // The log may drop its oldest lines; never index past its end.
        if (m_impressas > l.size()) m_impressas = l.size();
        for (; m_impressas < l.size(); ++m_impressas) *m_eco << l[m_impressas] << Qt::endl;
    }
    if (m_aposPasso) m_aposPasso();
}

} // namespace importacao
