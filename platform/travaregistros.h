#pragma once

// Record locks on a Firebird database, held by NO WAIT transactions of a separate
// attachment. The Qt driver only starts WAIT transactions, which would block on a
// record another connection holds instead of reporting it.

#include "fbconexao.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>

class DataSet;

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

// The locks of the rows that table-mode data sets are editing: a row is locked before
// it goes into edit mode, so a second workstation editing the same row is refused
// (Conflito) instead of overwriting it or waiting. The lock goes when the data set
// leaves edit mode (post, cancel, close) or when liberar() is called; a post must call
// liberar() first, since the lock would hold up its own write. Locks are taken on a
// separate attachment to the data set's own database, one per connection.
//
// Inside an open Transacao on the data set's connection no separate lock is taken:
// the unit of work's own writes lock their rows, and a second attachment would
// conflict with them.
class TravasDeDataSets : public QObject {
    Q_OBJECT
public:
    explicit TravasDeDataSets(QObject* parent = nullptr);
    ~TravasDeDataSets() override;

    // Locks the current row of tabela. Travado also when there is nothing to lock
    // (memory or query mode, no current row, a table without primary key).
    TravaRegistros::Resultado travar(DataSet& tabela, QString* erro = nullptr);
    void liberar(DataSet& tabela);
    bool segura(const DataSet& tabela) const;

    // Primary-key columns of a table, in key order (empty when it has none).
    static QStringList chavePrimaria(FbConexao& conexao, const QString& tabela);

private:
    void acompanha(DataSet& tabela);

    std::map<QString, std::unique_ptr<TravaRegistros>> m_bancos;   // connection name → locks
    QHash<const DataSet*, TravaRegistros*> m_donos;                // data set → its locks
    QHash<QString, QStringList> m_chaves;                          // connection/table → key columns
    QSet<const DataSet*> m_acompanhados;
};
