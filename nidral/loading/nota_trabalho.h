#pragma once

// The working note: the record buffers of the entry-note tables (columns
// learned from the back office's tables, plus the working columns of
// NotaEI) and the buffers of the registrations still pending. Each load
// recreates them all, so nothing of an earlier document survives.

#include "assinatura.h"
#include "catalogo.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace nfe {
struct Documento;
}

class DataSet;
class TBaseController;
class TClasseBase;
class TDaoBDE;
class TDM_BDE;

namespace nidral {

class SegundoCursor;

// What the buttons that start a load set.
struct ModoImportacao {
    bool cte = false;
    QString rotulo;              // "NF-e", "CT-e", "NF-e Conferência"; empty at start-up
    bool conferencia = false;

    static ModoImportacao NFe() { return {false, QStringLiteral("NF-e"), false}; }
    static ModoImportacao CTe() { return {true, QStringLiteral("CT-e"), false}; }
    static ModoImportacao Conferencia() { return {false, QStringLiteral("NF-e Conferência"), true}; }
};

class NotaTrabalho {
public:
    // Every buffer, in the order a load recreates them.
    enum Buffer {
        CidadesCadastrar, CidadesConhecidas, Estado, Pais, Ncm, Cest, EmitenteCadastrar,
        NotaEC, NotaEI, NotaECP, NotaECV, NotaER, NotaEIA,
        INEC, INEI, INECP, INECV, INER, INEIA,
        TotalBuffers
    };

    explicit NotaTrabalho(TDM_BDE& dm);
    ~NotaTrabalho();
    NotaTrabalho(const NotaTrabalho&) = delete;
    NotaTrabalho& operator=(const NotaTrabalho&) = delete;

    // Frees and recreates every controller, adds the working columns to
    // NotaEI, and clears the note's state (emitter, ST flag, information).
    void recria();

    DataSet& buffer(Buffer b);
    TDaoBDE& dao(Buffer b);
    TTabelas tabela(Buffer b) const;

    // Conference posting: the buffers of the six conference tables (INEC,
    // INEI, INECP, INECV, INER, INEIA) become second cursors over the working
    // buffers NotaEC ... NotaEIA, so that the conference access objects write
    // the working rows, and a change through either is seen by both. Stays in
    // force until desligaConferencia or the next recria.
    void ligaConferencia();
    void desligaConferencia();
    bool conferenciaLigada() const { return !m_cursores.empty(); }
    // The access object the posting writes a working buffer through: the
    // buffer's own (entry-note table) or, in conference mode, that of its
    // conference table. NotaEC ... NotaEIA only.
    TDaoBDE& daoDestino(Buffer trabalho, bool conferencia);

    // State that travels with the note.
    std::unique_ptr<TClasseBase> FEmitente;   // the emitter's CAD_DESTINAT record, when registered
    bool FTemST = false;
    // The emitter is in the Simples Nacional (emit/CRT 1 or 2).
    bool FEmitenteSimples = false;
    QString FRegimeTributario;
    QString Info_Adicional;
    // The document's digital signature as the load found it; posting
    // without a clerk refuses anything but "conferida".
    ResultadoAssinatura Assinatura;
    QString Informa_Rateio = QStringLiteral("2");
    // The NF-e as the load read it: every later step (the item-master
    // updates of the posting) works on it, never on the file again. Empty
    // for a CT-e and before a load.
    std::shared_ptr<const nfe::Documento> documento;
    double FVSD_I_TX_ICMS_SAIDA = 0;
    double FVSD_I_RD_ICMS_SAIDA = 0;
    bool FImportando = false;

private:
    TDM_BDE& m_dm;
    std::array<std::unique_ptr<TBaseController>, TotalBuffers> m_ctrl;
    std::vector<std::unique_ptr<SegundoCursor>> m_cursores;   // go before the buffers they link
};

} // namespace nidral
