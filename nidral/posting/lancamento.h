#pragma once

// Posting of a reviewed working note into the back office, all or nothing:
// the registrations the back office lacks, the entry note itself and its
// consequences (stock, cash or payable titles, purchase orders, item master,
// supplier links, price history) run as steps inside one database
// transaction. When any step fails nothing is written, the working note is
// put back as it was before the posting and the log says so; "Importado" is
// written only when the transaction was committed.

#include "catalogo.h"
#include "nota_trabalho.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class DataSet;
class FbConexao;
class TClasseBase;
class TCodLancto;
class TDaoBDE;
class TDM_BDE;
class TGeraCodigo;
class TLog;

namespace nfe {
struct Documento;
}

namespace nidral {

class NucleoNidral;
class ReferenciasCarga;

// A failure that stops the posting; its text goes to the log after
// "Documento … não importado. Verificar!".
class ErroLancamento : public std::runtime_error {
public:
    explicit ErroLancamento(const QString& texto);
    QString texto() const { return QString::fromUtf8(what()); }
};

// What every step reads and the access objects it writes through.
class ContextoLancamento {
public:
    ContextoLancamento(TDM_BDE& dm, NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log);
    ~ContextoLancamento();
    ContextoLancamento(const ContextoLancamento&) = delete;
    ContextoLancamento& operator=(const ContextoLancamento&) = delete;

    TDM_BDE& dm;
    NotaTrabalho& nota;
    ReferenciasCarga& refs;
    TLog& log;
    ModoImportacao modo = ModoImportacao::NFe();
    // The document as read, for the item-master updates (nullptr: skipped).
    const nfe::Documento* documento = nullptr;
    // Keeps the loaded note's document alive while the posting uses it.
    std::shared_ptr<const nfe::Documento> documentoDaNota;
    // A column of the note company's entry parameters (EST_P_ENTRA); empty
    // when there are none.
    std::function<QString(const QString& coluna)> parametro;
    // Quantity conversion and cost of the current item row (without the
    // sale price); without it only the quantity is converted.
    std::function<void(DataSet& itens)> custoItem;
    // The price-table update of the current item row; optional.
    std::function<void(DataSet& itens)> gravaPrecoTabela;
    // The apportionment of the note's charges to the items; optional.
    std::function<void()> rateio;
    QString observacao;            // the screen's observation memo
    QString cfoItemAtual;          // CFO of the item row current in the grid; empty: the first row's
    bool parametroTrabalhoX = false;   // the program was started with "X" as first argument
    QDate hoje = QDate::currentDate(); // the stock period and the inclusion date
    // Called as each step and each item starts (tests inject failures here).
    std::function<void(const QString& passo, int item)> sonda;
    // The screen's progress bar over the rows being written; maximo 0 hides it.
    std::function<void(int valor, int maximo)> progresso;

    bool conferencia() const { return modo.conferencia; }
    QString prefixo() const { return conferencia() ? QStringLiteral("INE") : QStringLiteral("NotaE"); }
    QString cliente() const;
    bool ligado(const char* parametroEntrada) const;

    DataSet& ec();
    DataSet& ei();
    DataSet& buffer(NotaTrabalho::Buffer b);
    QString cab(const char* coluna);   // a header column as text

    // The access object of a back-office table (one per posting; failed
    // statements do not wait before giving false).
    TDaoBDE& dao(TTabelas t);
    // The access objects keep their statements prepared while one posting
    // transaction lasts; this drops them (before a transaction and after it).
    void descartaComandos();
    TCodLancto& lancamentos();
    TGeraCodigo& codigos();

    // The record of a table whose columns (physical names) hold the values;
    // nullptr when there is none.
    std::unique_ptr<TClasseBase> busca(TTabelas t, const QStringList& campos, const QVariantList& valores);
    // Finds the record by its key and updates it, or inserts it when there
    // is none; `preenche` sets the columns on the stored record (or on an
    // empty one). A record another workstation inserted meanwhile is found
    // again and updated. false when the database refused the write.
    // *inserido tells whether the record was new.
    bool grava(TTabelas t, const QStringList& chave, const QVariantList& valores,
               const std::function<void(TClasseBase&)>& preenche, bool* inserido = nullptr);
    // Inserts a record under a freshly drawn number (column `coluna`): a
    // number another workstation took in the meantime is drawn again, a
    // record found under it is never edited. An exhausted series raises.
    QString insereNovo(TTabelas t, const QString& coluna, const QString& rotina,
                       const std::function<void(TClasseBase&)>& preenche);

    void passo(const QString& nome, int item = 0);
    void avanca(int valor, int maximo) { if (progresso) progresso(valor, maximo); }

private:
    std::map<int, std::unique_ptr<TDaoBDE>> m_daos;
    std::unique_ptr<TCodLancto> m_lancamentos;
    std::unique_ptr<TGeraCodigo> m_codigos;
};

// Copies into a model record the working-buffer columns it shares with it
// (identifier names, case-insensitive); with `so`, only those. A date left
// empty in the buffer keeps the record's own.
void copiaDoBuffer(TClasseBase& destino, const DataSet& origem, const QStringList& so = {});
// A physical column name of a table from its identifier form.
QString colunaFisica(TTabelas t, const QString& identificador);

// One step of the posting.
class PassoLancamento {
public:
    virtual ~PassoLancamento() = default;
    virtual QString nome() const = 0;
    virtual void executa(ContextoLancamento& c) = 0;
};

// The steps, in the order they run.
std::unique_ptr<PassoLancamento> passoCadastros();          // country, state, cities, emitter, NCM, CEST
std::unique_ptr<PassoLancamento> passoNota();               // header, item master, items, stock, payments
std::unique_ptr<PassoLancamento> passoConferenciaFrete();   // a CT-e on the freight conference (VEN_CONTFRTC)
std::unique_ptr<PassoLancamento> passoOrdemCompra();        // purchase-order deliveries and status
std::unique_ptr<PassoLancamento> passoFornecedorProduto();  // EST_FORNPROD
std::unique_ptr<PassoLancamento> passoCotacao();            // EST_COTACAO
std::unique_ptr<PassoLancamento> passoRequisicao();         // the transfer requisition of client "0294"
std::vector<std::unique_ptr<PassoLancamento>> passosPadrao();

struct ResultadoLancamento {
    bool importado = false;
    bool jaImportado = false;   // another workstation posted the document meanwhile: nothing written
    QString numeroLancamento;   // the note's entry number when posted (the earlier one when jaImportado)
    QString erro;               // the failure's text when not posted
};

// The entry number of the note posted with an access key (EST_NOTAEC, then
// EST_INEC); empty when none or when the key is empty.
QString lancamentoDaChave(FbConexao& conexao, const QString& chave);

// Run first inside a posting's transaction: takes the write locks that put the
// postings of one document, of one emitter and of one company in a row (the
// company's row of CAD_EMPRESAS, then the emitter's supplier rows by CNPJ), so a
// second workstation waits for the first and then runs again; then looks for
// the document's key. Returns the entry number of the earlier posting of the
// document (empty when none). A lock the engine refuses raises ErroLancamento.
QString travaDocumento(ContextoLancamento& c);

class LancamentoNota {
public:
    explicit LancamentoNota(ContextoLancamento& c);
    ~LancamentoNota();

    std::vector<std::unique_ptr<PassoLancamento>> passos = passosPadrao();

    // Runs every step in one transaction. Success: commits, empties the
    // working note, writes the closing heading and saves the log. Failure:
    // rolls back, puts the working note back, logs "Documento <rótulo> não
    // importado. Verificar!" and the reason, saves the log.
    ResultadoLancamento executa();

private:
    ContextoLancamento& c;
};

// The context of the screen core's note: buffers, client code, parameters,
// mode, log and the review's hooks.
std::unique_ptr<ContextoLancamento> contextoDoNucleo(NucleoNidral& nucleo);

} // namespace nidral
