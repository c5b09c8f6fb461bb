#include "conflito.h"

#include "transacao.h"

#include <QSqlError>

bool ehConflitoConcorrente(const QSqlError& erro)
{
    // QIBASE reports the SQLCODE of the engine's status: -913 for a deadlock or an
    // update conflict (also a row locked WITH LOCK by a transaction that committed
    // meanwhile), -803 for a duplicate primary or unique key.
    const int codigo = erro.nativeErrorCode().toInt();
    return codigo == -913 || codigo == -803;
}

bool anotaConflito(const QSqlError& erro, const QString& nomeConexao)
{
    if (!ehConflitoConcorrente(erro)) return false;
    if (Transacao* t = Transacao::atual(nomeConexao)) t->marcaConflito();
    return true;
}
