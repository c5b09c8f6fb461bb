#pragma once

// The order send file the head office reads: one fixed-width line per row of
// the customers ("0"), customer complements ("1"), order headers ("2"), items
// ("3"), due dates and payments ("4") and additional texts ("5") of the chosen
// orders, in that order. A line is the record type followed by every column of
// the row in the table's column order (ID left out), each written by its type:
//   text      accents folded, blanks on the right up to the declared length
//             (a longer value whole); null = blanks
//   integer   10 digits, zeros on the left; null = "0000000000"
//   amount    whole cents (halves to even) as "00001234.50"; null = "00000000.00"
//   date      "ddMMyyyy"; null = "00000000"
// The file is Windows-1252, no byte-order mark, every line ending in CR LF.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class FbConexao;
class Transacao;

namespace envio {

enum class TipoColunaEnvio { Texto, Inteiro, Valor, Data, Outro };

struct ColunaEnvio {
    QString nome;
    TipoColunaEnvio tipo = TipoColunaEnvio::Outro;
    int tamanho = 0;   // texts: declared length in characters
};

// Columns of the local database kept for this workstation only and never sent.
bool ColunaSoLocal(const QString& tabela, const QString& coluna);

// Columns of a table of the local database in their stored order, from the
// database's own catalogue; columns kept only here are left out.
QList<ColunaEnvio> layoutTabela(FbConexao& conexao, const QString& tabela);

// Width of a line of the table (record type included; ID and columns of other
// types count nothing).
int larguraLinha(const QList<ColunaEnvio>& layout);

// One value as the head office reads it. Amounts that do not fit the field
// (negative, or 100 000 000.00 and above) raise ErroDataSet naming the column:
// written as they are they would be read as another amount.
QString valorEnvio(const ColunaEnvio& coluna, const QVariant& valor);
// The same, appended to a line.
void acrescentaValorEnvio(QString& linha, const ColunaEnvio& coluna, const QVariant& valor);

// Windows-1252 bytes of a text; characters the code page lacks become "?".
QByteArray paraCp1252(const QString& texto);

// "ddMMyy.hhmmss" of a moment, the stamp of the file names.
QString carimboEnvio(const QDateTime& momento);
// {pasta}PCTNS{representante}.{carimbo}{extensao}; pasta ends with "/".
QString nomeArquivoEnvio(const QString& pasta, const QString& representante, const QDateTime& momento,
                         const QString& extensao = QStringLiteral(".txt"));

// Writes bytes to a temporary name beside the path and renames it when
// complete, so nobody reading the folder sees half a file. False with the
// reason in erro when anything failed (then nothing is left at either name).
bool gravaArquivoCompleto(const QString& caminho, const QByteArray& conteudo, QString* erro);

// The lines of the send file for the orders, types "0" to "5": within a type
// the rows of the orders in the order given (an order given twice counts once),
// read in one transaction. Every order number is bound as a parameter. Raises ErroDataSet when a statement fails,
// when no order is given or when a value does not fit its field.
// aoTipoDesconhecido is called once per column of an unknown type and row
// (the column is left out of the line).
struct GeradorArquivoEnvio {
    explicit GeradorArquivoEnvio(FbConexao& conexao) : m_conexao(conexao) {}
    std::function<void(const QString& tabela, const QString& coluna)> aoTipoDesconhecido;

    QStringList linhas(const QStringList& pedidos);
    // The whole file: the lines, each ending in CR LF, in Windows-1252.
    static QByteArray conteudo(const QStringList& linhas);

private:
    void acrescentaTipo(Transacao& t, QStringList& saida, QChar tipo, const QString& tabela, const QString& selecao,
                        const QStringList& pedidos, int* linhasLidas);
    FbConexao& m_conexao;
};

} // namespace envio
