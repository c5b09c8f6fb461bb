#include "arquivosentregues.h"

#include "entregues.h"

#include <QDir>

static const QString raiz = QStringLiteral(":/orvane/entregues");

QStringList ArquivosEntregues()
{
    return listaArquivosEntregues(raiz);
}

QStringList InstalaArquivosEntregues(const QString& pastaPrograma, QString* erro)
{
    // Orvane.ini holds the database password: only its owner reads it.
    const QStringList copiados = copiaArquivosEntregues(raiz, pastaPrograma, {QStringLiteral("Orvane.ini")}, erro);
    // The folders exist even when a delivered folder holds no file yet.
    const QDir destino(pastaPrograma);
    for (const char* pasta : {"Dados", "Relatorios", "Imagens"})
        QDir().mkpath(destino.filePath(QLatin1String(pasta)));
    return copiados;
}
