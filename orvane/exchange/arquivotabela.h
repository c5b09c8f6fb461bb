#pragma once

// Reading of the head office's table files: one text file per table, one
// line per row, values separated by ";" in the order of the local table's
// columns (without ID). No database here: the columns are handed in.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace importacao {

// The tables the head office sends, in import order (index = "Seq.").
const QStringList& tabelasConhecidas();
// Sequence of a table name (upper case, as in the list), -1 when unknown.
int sequenciaTabela(const QString& nome);

enum class TipoColuna { Texto, Inteiro, Decimal, Data, Outro };

struct ColunaDestino {
    QString nome;
    TipoColuna tipo = TipoColuna::Texto;
    int tamanho = 0;   // text width; 0 = no cut
    int bytes = 8;     // integer width: a value out of its range fails the file
};

// Text of a file: Windows-1252 unless a byte-order mark (UTF-8, UTF-16 LE/BE)
// says otherwise.
QString decodificaTexto(const QByteArray& bytes);

// Lines of a file, without line breaks; empty lines are not rows.
QStringList linhasDoTexto(const QString& texto);

// Values of one line: ";" separated, a value may be in double quotes with ""
// standing for one quote. A quote left open takes the rest of the line.
QStringList divideValores(const QString& linha);

// One value for one column. Returns false (with erro) when the value makes
// the file fail; an empty value gives a null QVariant.
bool converteValor(const ColunaDestino& coluna, const QString& texto, QVariant* valor,
                   QString* erro);

// Amount in hundredths: every "." dropped, "," read as decimal separator,
// divided by 100; text that cannot be read gives 0.
double leCentesimos(const QString& texto);

struct ArquivoLido {
    bool ok = false;
    QString erro;
    // One entry per row, one value per column handed in.
    std::vector<std::vector<QVariant>> linhas;
};

// Reads the whole text against the columns (the first column of the table,
// ID, must not be among them). Too few values on a line fails the file;
// extra values are ignored.
ArquivoLido leLinhas(const QString& texto, const std::vector<ColunaDestino>& colunas);
ArquivoLido leArquivo(const QString& caminho, const std::vector<ColunaDestino>& colunas);

// Number of rows of a table file (the "Nº de Registros" of the list); -1 when
// the file cannot be read.
int contaLinhas(const QString& caminho);

// The company check: the digits of the CNPJ must occur within the digits of
// the whole CAD_EMPRESAS text. A CNPJ without digits passes.
bool pertenceAEmpresa(const QString& textoEmpresas, const QString& cnpj);

QString soDigitos(const QString& texto);

} // namespace importacao
