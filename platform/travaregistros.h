#pragma once

// Record locks on the back office's Firebird database, held by NO WAIT transactions of
// a separate attachment. The Qt driver only starts WAIT transactions, which would block
// on a record another connection holds instead of reporting it.

#include "fbconexao.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TravaRegistros {
public:
    enum class Resultado { Travado, Conflito, Erro };

    explicit TravaRegistros(const FbParametros& parametros);
    ~TravaRegistros();
    TravaRegistros(const TravaRegistros&) = delete;
    TravaRegistros& operator=(const TravaRegistros&) = delete;

    // Locks the rows of tabela whose key columns hold valores, under the holder given;
    // the lock stays until libera(dono). A holder already holding a lock keeps it.
    Resultado trava(const void* dono, const QString& tabela, const QStringList& colunas,
                    const QVariantList& valores, QString* erro = nullptr);
    void libera(const void* dono);
    bool segura(const void* dono) const { return m_transacoes.contains(dono); }
    void liberaTodas();

private:
    bool conecta(QString* erro);

    FbParametros m_parametros;
    quintptr m_banco = 0;                        // isc_db_handle
    QHash<const void*, quintptr> m_transacoes;   // isc_tr_handle per holder
};
