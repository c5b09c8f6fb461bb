#pragma once

#include <QSqlDatabase>
#include <QString>
#include <vector>

class FbConexao;

// One column of a table as the database catalogue describes it.
struct ColunaCatalogo {
    QString nome;          // physical name, trailing blanks removed
    int tipo = 0;          // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT, 10 FLOAT, 27 DOUBLE,
                           // 12 DATE, 13 TIME, 35 TIMESTAMP, 14 CHAR, 37 VARCHAR, 23 BOOLEAN, 261 BLOB
    int subtipo = 0;       // RDB$FIELD_SUB_TYPE (1 = text blob)
    int escala = 0;        // RDB$FIELD_SCALE: negative decimals of a NUMERIC/DECIMAL
    int tamanho = 0;       // texts: characters (not bytes of the connection's character set)

    bool ehTexto() const { return tipo == 14 || tipo == 37; }
    bool ehBlobTexto() const { return tipo == 261 && subtipo == 1; }
    bool ehBlobBinario() const { return tipo == 261 && subtipo != 1; }
    bool ehInteiro() const { return (tipo == 7 || tipo == 8 || tipo == 16) && escala == 0; }
    bool ehDecimalFixo() const { return (tipo == 7 || tipo == 8 || tipo == 16) && escala < 0; }
    bool ehFlutuante() const { return tipo == 10 || tipo == 27; }
};

// The one reader of the field catalogue: the columns of a table in their position order
// (empty when there is no such table). The name is compared as stored (upper case for
// names created unquoted). Throws ErroDataSet when the catalogue cannot be read.
std::vector<ColunaCatalogo> colunasDaTabela(const QSqlDatabase& db, const QString& tabela);
std::vector<ColunaCatalogo> colunasDaTabela(FbConexao& conexao, const QString& tabela);

// The one identifier quoter: a table or column name as SQL text. Plain upper-case names
// that are not reserved words go as they are; any other name is put in double quotes
// (inner quotes doubled), which keeps blanks, lower case and punctuation.
QString citaIdentificador(const QString& nome);
