#pragma once

// Loading of one NF-e file into the working note: validity, reading,
// duplicate check, header, referenced documents, emitter and geography rows,
// items with their taxes, payment, then the emitter/geography resolution and
// the item matching. Runs without any window.

#include "nota_trabalho.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace nfe {
struct Documento;
struct Det;
}

class TLog;

namespace nidral {

class ReferenciasCarga;

// A refusal or failure of the load; the text is what the log receives.
class ErroCarga : public std::runtime_error {
public:
    explicit ErroCarga(const QString& texto, const QString& detalhe = QString());
    QString texto() const { return QString::fromUtf8(what()); }
    const QString& detalhe() const { return m_detalhe; }

private:
    QString m_detalhe;
};

// Keeps the document's signature with the note and writes its line to the
// log: green when "conferida", in error style otherwise.
void registraAssinatura(NotaTrabalho& nota, TLog& log, const ResultadoAssinatura& assinatura);

class CarregadorNFe {
public:
    CarregadorNFe(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log);

    // Loads a file. On failure the error text (and the reader's detail, when
    // there is one) is written to the log in error style and false returned;
    // the working note stays as far as it got, the next load recreates it.
    // `empresa`, when given, is set on the header before the CFOPs are
    // converted (the command line's --empresa).
    bool carrega(const QString& arquivo, const ModoImportacao& modo, const QString& empresa = QString());
    // Same, raising ErroCarga.
    void carregaOuFalha(const QString& arquivo, const ModoImportacao& modo, const QString& empresa = QString());

    // A document the caller has already read from the file: the load takes it
    // instead of reading the file again. Consumed by the next load.
    std::shared_ptr<const nfe::Documento> lido;
    // The file's bytes `lido` was read from (its signature is checked on
    // them); without them the file is read here after all.
    QByteArray conteudoLido;

    // The field-change reactions of the review, attached at the end of every
    // load.
    std::function<void(NotaTrabalho&)> anexaReacoes;

    // Name of the loaded file, without folder (the "Arquivo" label).
    const QString& nomeArquivo() const { return m_nomeArquivo; }
    // The document as read by the last load that succeeded (its printed
    // form is made from it); empty after a failed load.
    const std::shared_ptr<const nfe::Documento>& documento() const { return m_documento; }
    // Why the last load failed (its text and the reader's detail); empty after a load that worked.
    const QString& erro() const { return m_erro; }

private:
    void cabecalho(const nfe::Documento& d, const QString& empresa);
    void referencias(const nfe::Documento& d);
    void linhasEmitente(const nfe::Documento& d);
    void itens(const nfe::Documento& d);
    void pagamento(const nfe::Documento& d);
    void resolveEmitente(const nfe::Documento& d);
    void resolveItens(const nfe::Documento& d);
    void resolveItem(const nfe::Documento& d, const nfe::Det& det);
    QString converte(const QString& cfop, const nfe::Documento& d);

    NotaTrabalho& m_nota;
    ReferenciasCarga& m_refs;
    TLog& m_log;
    QString m_nomeArquivo;
    std::shared_ptr<const nfe::Documento> m_documento;
    QString m_erro;
    // Result of the emitter-city search, kept for the resolution.
    bool m_cidadeEncontrada = false;
};

} // namespace nidral
