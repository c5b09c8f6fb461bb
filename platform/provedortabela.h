#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class FbConexao;
struct Campo;

// Reading and writing of one table for a data set in table mode; the data set keeps the
// cursor, the records and the states, and calls this for everything that touches the
// database. Every statement runs through executaSql (inside the connection's open
// Transacao when there is one) with its values bound and its names quoted by
// citaIdentificador. Failures raise ErroDataSet.
class ProvedorTabela {
public:
    ProvedorTabela(FbConexao& conexao, QString tabela);

    // A field for each column the catalogue lists, in column order (binary blobs left
    // out); Moeda for NUMERIC/DECIMAL with its scale. Raises when the table is missing.
    QList<Campo> camposDaTabela() const;
    // SELECT of the columns, with the condition ("?" placeholders) when given.
    QSqlQuery seleciona(const QStringList& colunas, const QStringList& condicoes, const QVariantList& parametros) const;
    // Next value of a generator.
    qint64 proximoValor(const QString& generator) const;
    void insere(const QStringList& colunas, const QVariantList& valores) const;
    // Writes the given columns of the row with that key; the number of rows changed.
    int altera(const QStringList& colunas, const QVariantList& valores, const QStringList& chaves,
               const QVariantList& valoresChave) const;
    void exclui(const QStringList& chaves, const QVariantList& valoresChave) const;

private:
    void verificaConexao() const;
    FbConexao& m_conexao;
    QString m_tabela;
};
