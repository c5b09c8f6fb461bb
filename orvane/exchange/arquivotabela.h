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
// With maximo > 0 the split stops after that many values (the rest of a line
// beyond the table's columns is ignored anyway).
QStringList divideValores(const QString& linha, qsizetype maximo = 0);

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

// Reads a whole text against the columns (the first column of the table, ID,
// must not be among them). Too few values on a line fails the file; extra
// values are ignored. For texts already in memory; files go through
// LeitorTabela, which never holds more than one row.
ArquivoLido leLinhas(const QString& texto, const std::vector<ColunaDestino>& colunas);

// One row of a table file typed against the columns; false with erro ("Linha N:
// ...") when the line makes the file fail.
bool leValores(const QString& linha, int numero, const std::vector<ColunaDestino>& colunas,
               std::vector<QVariant>* valores, QString* erro);

// Longest line a table file may hold, in characters. The widest real row (a
// customer with every column filled) stays under 8,000; a longer line is not a
// row but a broken or hostile file, and fails it before it can fill memory.
constexpr qsizetype kMaximoCaracteresLinha = 1024 * 1024;

// The lines of a table file, one at a time, decoded as decodificaTexto does.
// Memory stays bounded by the longest line, whatever the size of the file.
// Empty lines are skipped and not counted.
class LeitorLinhas {
public:
    explicit LeitorLinhas(const QString& caminho);
    ~LeitorLinhas();
    LeitorLinhas(const LeitorLinhas&) = delete;
    LeitorLinhas& operator=(const LeitorLinhas&) = delete;

    // The next line, without its line break; false at the end of the file or on
    // a failure (falhou() then tells).
    bool proxima(QString* linha);
    bool falhou() const { return !m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    // Number of the line last returned (rows counted from 1).
    int numero() const { return m_numero; }

private:
    bool completaBuffer();

    struct Estado;
    Estado* m_estado;
    QString m_texto;      // decoded and not yet handed out
    qsizetype m_pos = 0;
    bool m_fim = false;
    int m_numero = 0;
    QString m_erro;
};

// The rows of a table file typed against the columns, one at a time.
class LeitorTabela {
public:
    LeitorTabela(const QString& caminho, const std::vector<ColunaDestino>& colunas);
    // The next row; false at the end of the file or when the file fails.
    bool proxima(std::vector<QVariant>* valores);
    bool falhou() const { return !m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    int numero() const { return m_linhas.numero(); }

private:
    LeitorLinhas m_linhas;
    const std::vector<ColunaDestino>& m_colunas;
    QString m_erro;
};

// Number of rows of a table file (the "Nº de Registros" of the list), read as
// a stream; -1 when the file cannot be read or a line is longer than allowed.
int contaLinhas(const QString& caminho);

// The company check: the digits of the CNPJ must occur within the digits of
// the whole CAD_EMPRESAS text; for a CNPJ with letters, its 14 characters
// within the letters and digits of the text (any case). A CNPJ without digits
// passes.
bool pertenceAEmpresa(const QString& textoEmpresas, const QString& cnpj);

// The same check on a text read in pieces (the lines of a file).
class ProcuraCnpj {
public:
    explicit ProcuraCnpj(const QString& cnpj);
    void acrescenta(const QString& trecho);
    bool achou() const { return m_achou; }

private:
    QString m_alvo;
    bool m_comLetras;
    QString m_digitos;
    bool m_achou;
};

QString soDigitos(const QString& texto);

} // namespace importacao
