#include "conflito.h"

#include <QHash>
#include <QSqlError>

namespace {

QHash<QString, int>& contagem()
{
    static QHash<QString, int> c;
    return c;
}

} // namespace

bool ehConflitoConcorrente(const QSqlError& erro)
{
    // QIBASE reports the SQLCODE of the engine's status: -913 for a deadlock or an
    // update conflict (also a row locked WITH LOCK by a transaction that committed
    // meanwhile), -803 for a duplicate primary or unique key.
    const int codigo = erro.nativeErrorCode().toInt();
    return codigo == -913 || codigo == -803;
}

void registraConflito(const QString& nomeConexao) { ++contagem()[nomeConexao]; }

bool anotaConflito(const QSqlError& erro, const QString& nomeConexao)
{
    if (!ehConflitoConcorrente(erro)) return false;
    registraConflito(nomeConexao);
    return true;
}

int conflitosDaConexao(const QString& nomeConexao) { return contagem().value(nomeConexao, 0); }
