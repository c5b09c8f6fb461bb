#pragma once

// What the importer's main screen does, without the screen: the first
// activation (one controller per back-office table the screen uses, the
// installation's client code, the refresh of the reference buffers), the
// refresh itself, the load of a document into the working note, the
// reactions to a change of the note's company and of its operation type, and
// the state the commands are enabled from. The window (frmnidral.h) shows it
// and calls it.

#include "catalogo.h"
#include "escolhe_item.h"
#include "estado_comandos.h"
#include "consulta_padrao.h"
#include "nota_trabalho.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class DataSet;
class TBaseController;
class TClasseBase;
class TDM_BDE;
class TLog;

namespace nfe {
struct Documento;
}
namespace cte {
struct Documento;
}

namespace nidral {

class ReferenciasCarga;

class NucleoNidral {
public:
    // Steps of the first activation and of the refresh (names as logged).
    struct Passo {
        QString nome;
        TTabelas tabela;
    };
    static const QList<Passo>& passosAtivacao();   // 51
    static const QList<Passo>& passosAtualizacao(); // 21; an empty name does nothing

    NucleoNidral(TDM_BDE& dm, TLog& log);
    ~NucleoNidral();
    NucleoNidral(const NucleoNidral&) = delete;
    NucleoNidral& operator=(const NucleoNidral&) = delete;

    // Runs once (later calls do nothing): creates the controllers step by
    // step, reads the client code and refreshes. false when it failed (FErrO).
    bool primeiraAtivacao();
    // "Atualizar (F5)": reloads the reference buffers. false when it failed.
    bool atualiza();

    // The load buttons set the mode; "Carrega XML (Ctrl+O)" uses the last one.
    void defineModo(const ModoImportacao& modo) { m_modo = m_modoEscolhido = modo; }
    const ModoImportacao& modo() const { return m_modo; }
    // The working folder: Nidral/ in the program folder, created when missing,
    // its "*.txt" files deleted (failures ignored). Returns its path.
    QString preparaPastaTrabalho();
    // Loads a document into a recreated working note with the current mode;
    // attaches the reactions. Failures are in the log; false then. `lido`:
    // the NF-e of that file already read by the caller (not read again), with
    // the bytes it was read from in `conteudo`.
    bool carrega(const QString& arquivo, std::shared_ptr<const nfe::Documento> lido = {}, QByteArray conteudo = {});
    // Name of the last loaded file (no folder); empty when none.
    const QString& arquivo() const { return m_arquivo; }
    // The loaded file with its folder.
    const QString& caminhoArquivo() const { return m_caminhoArquivo; }
    // The document of the note loaded last as the load read it (an NF-e or a
    // CT-e, never both); kept after the posting, until the next load.
    const std::shared_ptr<const nfe::Documento>& documentoNFe() const { return m_documentoNFe; }
    const std::shared_ptr<const cte::Documento>& documentoCTe() const { return m_documentoCTe; }
    // Why the last load failed; empty after a load that worked.
    const QString& erroCarga() const { return m_erroCarga; }

    // Reactions of the header (attached by each load).
    void alteraEmpresa();
    void alteraTipoOperacao();
    // "Selecionar todos" / "Desmarcar todos": every item eligible for the
    // price-table update gets ATUALIZA_TBPRITE = marcar; the others are left.
    // Returns how many rows were marked or unmarked.
    int marcaAtualizaTabela(bool marcar);
    // An item given a purchase order but no internal code: logs that the
    // order cannot be loaded for it. false then.
    bool verificaOrdemDoItem();

    // The note's company's entry parameters (EST_P_ENTRA): present or not, a
    // column's text (empty without them) and a flag ("S"; off without them).
    bool temParametros() const;
    QString parametro(const QString& coluna) const;
    bool parametroLigado(const QString& coluna) const;

    // The ICMS rate of a state (VEN_ESTADOS), 0 when it is not registered;
    // the price of an item in a price table (VEN_TBPRITE), nothing without a row.
    double aliquotaEstado(const QString& uf);
    std::optional<double> precoTabela(const QString& tabela, const QString& item);

    SituacaoNota situacao() const;
    ContextoConsulta contextoConsulta() const;
    FonteBuffers fonteBuffers();

    // The buffer of a table the screen holds (reference buffers and the
    // working note's); nullptr before the first activation or for another one.
    DataSet* buffer(TTabelas tabela);
    NotaTrabalho& nota() { return *m_nota; }
    ReferenciasCarga& referencias() { return *m_refs; }
    EscolheItem& escolha() { return *m_escolha; }
    bool ativado() const { return FAtivou; }
    bool erro() const { return FErrO; }
    const QString& regimeTributario() const { return FRegimeTributario; }
    TLog& log() { return m_log; }

    // Screen hooks (all optional).
    std::function<void(int valor, int maximo)> progresso;   // maximo 0 hides the bar
    std::function<void(bool)> ocupado;                       // disable / enable the screen
    std::function<void(bool)> mostraAbasItem;
    std::function<void()> empresaAlterada;                   // after AlteraEmpresa
    // The cost of the current item (quantity conversion and CalculaCustoItem
    // with the price, storing Custo_Unitario and Custo_Medio_Unitario) and the
    // sale-price proposal, given by the review's calculations.
    std::function<void(DataSet& itens)> recalculaItem;
    std::function<void(DataSet& itens)> preparaPrecoVenda;
    // Holds (true) and gives back the price reactions of the items.
    std::function<void(bool)> seguraReacoesPreco;
    // Further reactions of the review, attached at the end of each load.
    std::function<void(NotaTrabalho&)> reacoesRevisao;
    // The lookups a CT-e load asks (freight nature, booking company): the
    // chosen code, nothing when cancelled. Without them the nature is "3"
    // and the load is refused for want of a company.
    std::function<std::optional<QString>()> escolheNaturezaFrete;
    std::function<std::optional<QString>()> escolheEmpresaCte;
    // Line of the support contact after a failed start ("" = no telephone).
    QString telefoneSuporte;
    // The first command-line argument when it is not an option (the back
    // office's place as the program was started); one installation's
    // transfer requisition runs only when it is "X".
    QString argumentoTrabalho = argumentoTrabalhoDoPrograma();
    static QString argumentoTrabalhoDoPrograma();

private:
    // The states' ICMS rates read while every item is recalculated, so that
    // the same state is not searched again for each item.
    std::optional<QHash<QString, double>> m_aliquotasDoLote;
    void garanteControlador(TTabelas tabela);
    void carregaTabela(TTabelas tabela);
    void carregaOrdensAbertas(const QString& empresa);
    void recalculaItens(const QString& tipoEmpresa);
    void atualizaVencimentos();
    bool carregaCte(const QString& arquivo);
    void anexaReacoes();
    void progride(int valor, int maximo);

    TDM_BDE& m_dm;
    TLog& m_log;
    std::unique_ptr<NotaTrabalho> m_nota;
    std::unique_ptr<ReferenciasCarga> m_refs;
    std::unique_ptr<EscolheItem> m_escolha;
    std::map<int, std::unique_ptr<TBaseController>> m_ctrl;
    std::unique_ptr<TClasseBase> FP_Entra;
    ModoImportacao m_modo{false, QString(), false};
    // The mode the user chose last; a load starts from it (a CT-e found by
    // its root changes m_modo for that note only).
    ModoImportacao m_modoEscolhido{false, QString(), false};
    QString m_arquivo;
    QString m_caminhoArquivo;
    std::shared_ptr<const nfe::Documento> m_documentoNFe;
    std::shared_ptr<const cte::Documento> m_documentoCTe;
    QString m_erroCarga;
    // Start and end states of the last CT-e loaded (the entry-CFOP lookup).
    QString m_ufInicioCte, m_ufFimCte;
    bool FAtivou = false;
    bool FErrO = false;
    QString FRegimeTributario;
};

// "Diretorio de trabalho: " + the back office actually in use (its root
// folder, or host:database of a server).
QString textoDiretorioTrabalho(const TDM_BDE& dm);

} // namespace nidral
