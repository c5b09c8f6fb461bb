/*
 * Finds the program folder and keeps one running copy per program. The folder comes from an
 * environment variable chosen at start-up, else from a per-user data folder when the program sits
 * in a bin/share layout, else from the executable's folder. definePastaPrograma must run before
 * DiretorioAplicacao and PastaProgramaDaVariavel, which read the stored variable name.
 * EscolhePastaPrograma holds the choice without reading the environment. InstanciaUnica builds its
 * lock path when constructed; tentaAdquirir takes the lock without waiting, and libera gives it
 * back and is also called by the destructor.
 */
#include "aplicacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QByteArray g_variavel;
}

void definePastaPrograma(const QByteArray& variavel) { g_variavel = variavel; }

static QString comBarra(QString pasta)
{
    pasta = QDir::fromNativeSeparators(pasta);
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

QString EscolhePastaPrograma(const QString& valorVariavel, const QString& pastaExecutavel,
                             const QString& nomePrograma, const QString& dadosUsuario)
{
    if (!valorVariavel.isEmpty()) return comBarra(valorVariavel);
    const QDir executavel(pastaExecutavel);
    // Counts as installed only when the executable's folder is named bin and ../share/ holds a
    // folder with the lowercase program name; an empty name never counts.
    const bool instalado = !nomePrograma.isEmpty() && executavel.dirName() == QLatin1String("bin")
        && QFileInfo(executavel.filePath(QStringLiteral("../share/") + nomePrograma.toLower())).isDir();
    // With no user data location, an installed program falls back to the executable's folder.
    if (instalado && !dadosUsuario.isEmpty())
        return comBarra(QDir(dadosUsuario).filePath(QStringLiteral("Quor/") + nomePrograma));
    return comBarra(pastaExecutavel);
}

QString DiretorioAplicacao()
{
    QString valor, nome;
    if (!g_variavel.isEmpty()) {
        valor = qEnvironmentVariable(g_variavel.constData());
        // The program name is the variable's text before the first underscore, capitalised:
        // "FOO_HOME" gives "foo", then "Foo".
        const QString palavra = QString::fromLatin1(g_variavel).section(QLatin1Char('_'), 0, 0).toLower();
        if (!palavra.isEmpty()) nome = palavra.left(1).toUpper() + palavra.mid(1);
    }
    const QString pasta = EscolhePastaPrograma(valor, QCoreApplication::applicationDirPath(), nome,
                                               QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // mkpath creates every missing parent as well.
    if (!QFileInfo::exists(pasta)) QDir().mkpath(pasta);
    return pasta;
}

bool PastaProgramaDaVariavel()
{
    return !g_variavel.isEmpty() && !qEnvironmentVariable(g_variavel.constData()).isEmpty();
}

InstanciaUnica::InstanciaUnica(const QString& nomePrograma)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temporary folder when there is no runtime location or it cannot be
    // created.
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) pasta = QDir::tempPath();
    // The name carries only safe characters: it becomes part of a path.
    QString nome;
    // For example, "My App-2" becomes "My_App_2".
    for (const QChar c : nomePrograma) nome += c.isLetterOrNumber() || c == QLatin1Char('_') ? c : QLatin1Char('_');
    m_caminho = QDir(pasta).filePath(nome + QStringLiteral(".lock"));
    m_trava = std::make_unique<QLockFile>(m_caminho);
    m_trava->setStaleLockTime(0);   // only a dead owner's lock is taken over
}

InstanciaUnica::~InstanciaUnica() { libera(); }

bool InstanciaUnica::tentaAdquirir()
{
    if (m_adquirida) return true;
    // A timeout of 0 returns at once instead of waiting for another copy.
    m_adquirida = m_trava->tryLock(0);
    return m_adquirida;
}

void InstanciaUnica::libera()
{
    // Unlocks only a lock this object took, so a copy that failed to acquire never removes the
    // other copy's lock file.
    if (m_adquirida) m_trava->unlock();
    m_adquirida = false;
}

QString InstanciaUnica::caminho() const { return m_caminho; }
