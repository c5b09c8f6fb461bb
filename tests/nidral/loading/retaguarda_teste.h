#pragma once

// A back office for loading tests: a fresh one, created as the program
// creates it, in a temporary folder, and helpers to put rows in it; and the
// working note and log of a load against it.

#include "log.h"
#include "nota_trabalho.h"

#include <QTemporaryDir>

#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DataSet;
class TDM_BDE;

namespace nidral {
class ReferenciasCarga;
}

namespace teste {

using Linha = std::vector<std::pair<QString, QVariant>>;

class Retaguarda {
public:
    // With demo, filled with the demo content as "nidral --criar-retaguarda
    // <pasta> --demo" fills it.
    explicit Retaguarda(bool demo = false);
    ~Retaguarda();
    // Inserts one row; column names are physical names, values bound.
    void insere(const QString& tabela, const Linha& colunas);
    TDM_BDE& dm() { return *m_dm; }
    // Copies a fixture to the temporary folder under a new name (the loader
    // only takes ".XML" files, so the TXT samples travel under that name).
    QString copia(const QString& fixture, const QString& nome);
    // Writes a file in the temporary folder.
    QString grava(const QString& nome, const QByteArray& conteudo);

    QTemporaryDir pasta;

private:
    std::unique_ptr<TDM_BDE> m_dm;
};

// A public sample as a company with another CNPJ would have issued it: the
// emitter's CNPJ replaced everywhere (its element and the access key, whose
// check digit is worked out again, each character weighing its code minus
// 48). Lets a sample stand for an emitter whose CNPJ has letters.
QByteArray comOutroEmitente(const QByteArray& xml, const QByteArray& cnpjAntigo, const QByteArray& cnpjNovo);

// A load's surroundings: the back office, the reference buffers and working
// note (made by the first load, after the rows a test inserts, as at
// start-up), a log that keeps every line, and the reading of the note.
struct CargaTeste {
    explicit CargaTeste(bool demo = false);
    ~CargaTeste();

    // Makes the reference buffers and the note when not made yet; true when
    // it made them (the loader is then made on them).
    bool preparaNota();

    DataSet& b(nidral::NotaTrabalho::Buffer x) { return nota->buffer(x); }
    // A column of the current header or item row.
    QString ec(const char* campo);
    double ecf(const char* campo);
    QString ei(const char* campo);
    double eif(const char* campo);

    // Whether a log line contains the text; the whole log, for failures.
    bool logTem(const QString& texto) const;
    std::string textoLog() const;

    Retaguarda r;
    std::unique_ptr<nidral::ReferenciasCarga> refs;
    std::unique_ptr<nidral::NotaTrabalho> nota;
    TLog log;
};

} // namespace teste
