/*
 * Lists every file under a resource root and copies the ones missing from a program folder.
 * Existing files are left alone and not reported. Private files get owner-only permissions, and a
 * failed copy is noted once while the remaining files are still tried.
 */
#include "entregues.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QStringList listaArquivosEntregues(const QString& raiz)
{
    QStringList lista;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        // Dropping raiz plus one separator makes the path relative: raiz ":/p/entregues" and
        // ":/p/entregues/a/b.html" give "a/b.html". This holds when raiz has no trailing slash.
        lista << caminho.mid(raiz.size() + 1);
    }
    lista.sort();
    return lista;
}

QStringList copiaArquivosEntregues(const QString& raiz, const QString& pastaPrograma, const QStringList& privados,
                                   QString* erro)
{
    QStringList copiados;
    const QDir destino(pastaPrograma);
    for (const QString& relativo : listaArquivosEntregues(raiz)) {
        const QString alvo = destino.filePath(relativo);
        // A target that already exists is skipped and left out of the returned list.
        if (QFileInfo::exists(alvo))
            continue;
        if (!QDir().mkpath(QFileInfo(alvo).absolutePath()) || !QFile::copy(raiz + QLatin1Char('/') + relativo, alvo)) {
            // Only the first failure is kept; later ones are dropped silently.
            if (erro && erro->isEmpty())
                *erro = QStringLiteral("Não foi possível copiar ") + relativo + QStringLiteral(" para ") + pastaPrograma;
            continue;
        }
        // Copies out of the executable come read-only.
        const bool privado = privados.contains(relativo, Qt::CaseInsensitive);
        QFile::setPermissions(alvo, privado ? QFile::ReadOwner | QFile::WriteOwner
                                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        copiados << relativo;
    }
    return copiados;
}
