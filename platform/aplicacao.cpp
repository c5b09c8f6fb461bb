#include "aplicacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QByteArray g_variavel;
}

void definePastaPrograma(const QByteArray& variavel) { g_variavel = variavel; }

QString DiretorioAplicacao()
{
    QString pasta;
    if (!g_variavel.isEmpty()) pasta = qEnvironmentVariable(g_variavel.constData());
    if (pasta.isEmpty()) pasta = QCoreApplication::applicationDirPath();
    pasta = QDir::fromNativeSeparators(pasta);
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

InstanciaUnica::InstanciaUnica(const QString& nomePrograma)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) pasta = QDir::tempPath();
    // The name carries only safe characters: it becomes part of a path.
    QString nome;
    for (const QChar c : nomePrograma) nome += c.isLetterOrNumber() || c == QLatin1Char('_') ? c : QLatin1Char('_');
    m_caminho = QDir(pasta).filePath(nome + QStringLiteral(".lock"));
    m_trava = std::make_unique<QLockFile>(m_caminho);
    m_trava->setStaleLockTime(0);   // only a dead owner's lock is taken over
}

InstanciaUnica::~InstanciaUnica() { libera(); }

bool InstanciaUnica::tentaAdquirir()
{
    if (m_adquirida) return true;
    m_adquirida = m_trava->tryLock(0);
    return m_adquirida;
}

void InstanciaUnica::libera()
{
    if (m_adquirida) m_trava->unlock();
    m_adquirida = false;
}

QString InstanciaUnica::caminho() const { return m_caminho; }
