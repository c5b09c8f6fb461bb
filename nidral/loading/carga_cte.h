#pragma once

// Loading of one CT-e file into the working note: validity (the root
// element), reading, the access key, the refusal of a cancelled or already
// booked document, the header, the carrier's registration rows, the
// transported documents, the one freight item, then the carrier and
// geography resolution and the freight item's match. The company and the
// freight nature come from the caller (the screen's lookups, the command
// line). A failed load leaves no partial note. Runs without any window.
//
// What the posting finds after a CT-e load: NotaEC with Tipo_do_Documento
// "CT-E", Tipo_de_Operacao "O" and Tipo_de_Pagamento "O" (no installment,
// no cash row: NotaECP and NotaECV stay empty); one NotaEI row, the freight
// (Tipo_do_Item "F", no stock entry); NotaER with the transported NF-e, their
// access keys in Chave_Acesso (the freight conference ties the sales notes
// of those keys) and IND_EMIT "0" for the company's own notes; the carrier,
// its city, state and country "BRASIL" in the pending buffers when the back
// office lacks them.

#include "nota_trabalho.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cte {
struct Documento;
}

class TLog;

namespace nidral {

class ReferenciasCarga;

class CarregadorCTe {
public:
    CarregadorCTe(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log);

    // Loads a file. On failure the error text (and its detail, when there
    // is one) is written to the log in error style, the working note is
    // recreated empty and false returned.
    bool carrega(const QString& arquivo);
    // Same, raising ErroCarga (the note then as far as it got).
    void carregaOuFalha(const QString& arquivo);

    // The freight nature chosen by the user (the lookup of freight
    // natures): its code; nothing when cancelled, which gives "3".
    std::function<std::optional<QString>()> escolheNaturezaFrete;
    // The company that books the CT-e (the lookup of companies): its code;
    // nothing when cancelled, which ends the load.
    std::function<std::optional<QString>()> escolheEmpresa;
    // The field-change reactions of the review, attached at the end.
    std::function<void(NotaTrabalho&)> anexaReacoes;

    // Name of the loaded file, without folder (the "Arquivo" label).
    const QString& nomeArquivo() const { return m_nomeArquivo; }
    // The document as read by the last load that succeeded (its printed
    // form is made from it); empty after a failed load.
    const std::shared_ptr<const cte::Documento>& documento() const { return m_documento; }
    // Why the last load failed (its text and the reader's detail); empty after a load that worked.
    const QString& erro() const { return m_erro; }
    // Start and end states of the CT-e loaded last (the CFOP conversion and
    // the entry-CFOP lookup compare them); kept by a failed load.
    const QString& ufInicio() const { return m_ufInicio; }
    const QString& ufFim() const { return m_ufFim; }

private:
    void cabecalho(const cte::Documento& d);
    void linhasTransportador(const cte::Documento& d);
    void referencias(const cte::Documento& d);
    void itemFrete(const cte::Documento& d);
    void resolveItem(const cte::Documento& d);
    QString converte(const QString& cfop) const;

    NotaTrabalho& m_nota;
    ReferenciasCarga& m_refs;
    TLog& m_log;
    QString m_nomeArquivo;
    std::shared_ptr<const cte::Documento> m_documento;
    QString m_erro;
    QString m_ufInicio, m_ufFim;
    QString m_empresa;
    QString m_cgcEmpresa;
    bool m_cidadeEncontrada = false;
    bool m_recriou = false;   // the note was recreated: a failure empties it
};

} // namespace nidral
