#include "arquivosentregues.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

static const QString raiz = QStringLiteral(":/orvane/entregues");

QStringList ArquivosEntregues()
{
    QStringList lista;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        lista << caminho.mid(raiz.size() + 1);
    }
    lista.sort();
    return lista;
}

QStringList InstalaArquivosEntregues(const QString& pastaPrograma, QString* erro)
{
    QStringList copiados;
    const QDir destino(pastaPrograma);
    for (const QString& relativo : ArquivosEntregues()) {
        const QString alvo = destino.filePath(relativo);
        if (QFileInfo::exists(alvo))
            continue;
        if (!QDir().mkpath(QFileInfo(alvo).absolutePath()) || !QFile::copy(raiz + QLatin1Char('/') + relativo, alvo)) {
            if (erro && erro->isEmpty())
                *erro = QStringLiteral("Não foi possível copiar ") + relativo + QStringLiteral(" para ") + pastaPrograma;
            continue;
        }
        // Copies out of the executable come read-only; the program writes Orvane.ini,
        // which holds the database password: only its owner reads it.
        const bool configuracao = relativo.compare(QLatin1String("Orvane.ini"), Qt::CaseInsensitive) == 0;
        QFile::setPermissions(alvo, configuracao ? QFile::ReadOwner | QFile::WriteOwner
                                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        copiados << relativo;
    }
    // The folders exist even when a delivered folder holds no file yet.
    for (const char* pasta : {"Dados", "Relatorios", "Imagens"})
        QDir().mkpath(destino.filePath(QLatin1String(pasta)));
    return copiados;
}
