/*
 * Gives the back-office parameters for a root folder with the benchmarks' password. novaRetaguarda
 * first creates the database, aborting on failure, then returns exactly what parametrosRetaguarda
 * gives.
 */
#include "apoio_bench.h"

#include "dm_bde.h"
#include "fbconexao.h"
#include "retaguarda.h"

namespace bench {

FbParametros parametrosRetaguarda(const QString& raiz)
{
    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    p.banco = bancoDaRaiz(raiz);
    return p;
}

FbParametros novaRetaguarda(const QString& raiz)
{
    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    QString erro;
    if (!criaRetaguarda(raiz, p, &erro)) qFatal("criaRetaguarda: %s", qPrintable(erro));
    return parametrosRetaguarda(raiz);
}

} // namespace bench
