/*
 * Prepares an Orvane program folder inside the temporary root and sets it as ORVANE_HOME and as
 * the working folder. Only then are the message script and data module created; a data module that
 * fails to start aborts the process.
 */
#include "apoio_bench.h"

#include "aplicacao.h"
#include "dm_cupom.h"
#include "mensagens.h"

#include <QDir>

namespace bench {

AmbienteOrvane::AmbienteOrvane()
{
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    QDir().mkpath(pasta);
    qputenv("ORVANE_HOME", pasta.toUtf8());
    definePastaPrograma("ORVANE_HOME");
    QDir::setCurrent(pasta);
    roteiro = std::make_unique<TRoteiroMensagens>();
    dm = std::make_unique<TDM_Cupom>();
    if (!dm->Inicia()) qFatal("banco não conectado");
}

AmbienteOrvane::~AmbienteOrvane() = default;

} // namespace bench
