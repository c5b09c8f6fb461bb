/*
 * Keeps the buffers the importer works on and drives the loading of a note into them. A table's
 * buffer comes from one of three sources: the working note's buffers, the loaders' reference
 * buffers, or a controller of its own opened on demand. buffer() looks tables up in the same way
 * garanteControlador creates them. primeiraAtivacao must succeed first, opening every table,
 * building the item chooser and refreshing. carrega then loads an NF-e or CT-e file, and the
 * reactions it attaches make company, operation, item and order changes recalculate items,
 * installments and parameters.
 */
#include "nucleo_nidral.h"

#include "aplicacao.h"
#include "calculos_revisao.h"
#include "carga_cte.h"
#include "carga_nfe.h"
#include "cte_leitor.h"
#include "controller.h"
#include "cursorespera.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "modelo.h"
#include "ordem_da_nota.h"
#include "referencias.h"

#include <QColor>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

// The single empty column and null value that carregaTabela passes to BuscaValores in place of a
// filter.
const QStringList kTodas{QString()};
const QVariantList kNenhum{QVariant()};

// Tables whose buffers belong to the working note, and the note's buffer.
int bufferDaNota(TTabelas t)
{
    switch (t) {
    case ttbVEN_ESTADOS: return NotaTrabalho::Estado;
    case ttbCAD_CIDADES: return NotaTrabalho::CidadesCadastrar;
    case ttbCAD_PAISES: return NotaTrabalho::Pais;
    case ttbCAD_DESTINAT: return NotaTrabalho::EmitenteCadastrar;
    case ttbEST_NOTAEC: return NotaTrabalho::NotaEC;
    case ttbEST_NOTAEI: return NotaTrabalho::NotaEI;
    case ttbEST_NOTAECP: return NotaTrabalho::NotaECP;
    case ttbEST_NOTAECV: return NotaTrabalho::NotaECV;
    case ttbEST_NCM: return NotaTrabalho::Ncm;
    case ttbEST_NOTAEIA: return NotaTrabalho::NotaEIA;
    case ttbEST_CEST: return NotaTrabalho::Cest;
    case ttbEST_NOTAER: return NotaTrabalho::NotaER;
    case ttbEST_INEC: return NotaTrabalho::INEC;
    case ttbEST_INEI: return NotaTrabalho::INEI;
    case ttbEST_INECP: return NotaTrabalho::INECP;
    case ttbEST_INECV: return NotaTrabalho::INECV;
    case ttbEST_INER: return NotaTrabalho::INER;
    case ttbEST_INEIA: return NotaTrabalho::INEIA;
    // Any other table gives -1, which garanteControlador and buffer take as "not a note table"
    // before trying the next source.
    default: return -1;
    }
}

// Reference buffers the loaders read.
int bufferDasReferencias(TTabelas t)
{
    switch (t) {
    case ttbCAD_EMPRESAS: return ReferenciasCarga::Empresas;
    case ttbEST_ITENS: return ReferenciasCarga::Itens;
    case ttbEST_ITEN_BAR: return ReferenciasCarga::ItensBarras;
    case ttbEST_ITEN_COM: return ReferenciasCarga::ItensCom;
    case ttbCAD_TPLANC: return ReferenciasCarga::TiposLancamento;
    case ttbEST_FORNPROD: return ReferenciasCarga::FornProd;
    // -1 sends the table on to a controller of its own.
    default: return -1;
    }
}

// Trimmed text of a field in the buffer's current row. It is empty when the buffer has no rows or
// lacks the field, so callers treat a missing value and a blank one alike.
QString textoDe(const DataSet& ds, const char* campo)
{
    if (ds.isEmpty() || !ds.hasField(n(campo)))
        return {};
    return ds.asString(n(campo)).trimmed();
}

} // namespace

// Order of the first load: each step gives the name for its log line and the table to make ready.
// The list must hold at least one note table and one reference table, because primeiraAtivacao
// dereferences both groups right after the loop.
const QList<NucleoNidral::Passo>& NucleoNidral::passosAtivacao()
{
    static const QList<Passo> p{
        {n("Estados"), ttbVEN_ESTADOS}, {n("Cidades"), ttbCAD_CIDADES}, {n("Paises"), ttbCAD_PAISES},
        {n("Destinat"), ttbCAD_DESTINAT}, {n("NotaEC"), ttbEST_NOTAEC}, {n("NotaEI"), ttbEST_NOTAEI},
        {n("NotaECP"), ttbEST_NOTAECP}, {n("NotaECV"), ttbEST_NOTAECV}, {n("Itens"), ttbEST_ITENS},
        {n("FornProd"), ttbEST_FORNPROD}, {n("Empresas"), ttbCAD_EMPRESAS}, {n("CFO"), ttbCAD_CFO},
        {n("TpOperc"), ttbEST_TPOPERC}, {n("Unidades"), ttbEST_UNIDADES}, {n("P_Entra"), ttbEST_P_ENTRA},
        {n("TbPrCab"), ttbVEN_TBPRCAB}, {n("TbPrIte"), ttbVEN_TBPRITE}, {n("NCM"), ttbEST_NCM},
        {n("OCC"), ttbCOM_OCC}, {n("OCI"), ttbCOM_OCI}, {n("ITEN_COM"), ttbEST_ITEN_COM},
        {n("CCusto"), ttbCOR_CCUSTO}, {n("Conta"), ttbCOR_CONTA}, {n("TpLanc"), ttbCAD_TPLANC},
        {n("TpDoctos"), ttbCAD_TPDOCTOS}, {n("TpPagto (CAD)"), ttbCAD_TPPAGTO}, {n("PlContas"), ttbCOR_PLCONTAS},
        {n("Titulos"), ttbPAG_TITULOS}, {n("TpPagto (EST)"), ttbEST_TPPAGTO}, {n("MovCont"), ttbCOR_MOVCONT},
        {n("Historic"), ttbCAD_HISTORIC}, {n("TpOperac"), ttbCAD_TPOPERAC}, {n("SdEstq"), ttbEST_SDESTQ},
        {n("PecasSD"), ttbEST_PECASSD}, {n("NotaEIA"), ttbEST_NOTAEIA}, {n("CEST"), ttbEST_CEST},
        {n("RQCabeca"), ttbEST_RQCABECA}, {n("RQItem"), ttbEST_RQITEM}, {n("P_Requis"), ttbEST_P_REQUIS},
        {n("NotaER"), ttbEST_NOTAER}, {n("INEC"), ttbEST_INEC}, {n("INEI"), ttbEST_INEI}, {n("INECP"), ttbEST_INECP},
        {n("INECV"), ttbEST_INECV}, {n("INER"), ttbEST_INER}, {n("INEIA"), ttbEST_INEIA}, {n("NOTAC"), ttbVEN_NOTAC},
        {n("CONTFRTC"), ttbVEN_CONTFRTC}, {n("CONTFRTN"), ttbVEN_CONTFRTN}, {n("ITEN_BAR"), ttbEST_ITEN_BAR},
        {n("COTACAO"), ttbEST_COTACAO},
    };
    return p;
}

// Steps of each refresh. An entry with an empty name loads nothing but still counts toward
// progress.
const QList<NucleoNidral::Passo>& NucleoNidral::passosAtualizacao()
{
    static const QList<Passo> p{
        {n("CFO"), ttbCAD_CFO}, {n("Empresas"), ttbCAD_EMPRESAS}, {n("Itens"), ttbEST_ITENS},
        {n("TpOperc"), ttbEST_TPOPERC}, {n("Unidades"), ttbEST_UNIDADES}, {n("TbPrCab"), ttbVEN_TBPRCAB},
        {n("OCC"), ttbCOM_OCC}, {n("CCusto"), ttbCOR_CCUSTO}, {n("Conta"), ttbCOR_CONTA}, {n("TpLanc"), ttbCAD_TPLANC},
        {n("TpDoctos"), ttbCAD_TPDOCTOS}, {n("TpPagto (CAD)"), ttbCAD_TPPAGTO}, {n("PlContas"), ttbCOR_PLCONTAS},
        {n("TpPagto (EST)"), ttbEST_TPPAGTO}, {n("Historic"), ttbCAD_HISTORIC}, {n("TpOperac"), ttbCAD_TPOPERAC},
        {QString(), ttbCAD_CFO}, {n("Iten_Com"), ttbEST_ITEN_COM}, {QString(), ttbCAD_CFO},
        {n("CONTFRTC"), ttbVEN_CONTFRTC}, {n("ITEN_BAR"), ttbEST_ITEN_BAR},
    };
    return p;
}

NucleoNidral::NucleoNidral(TDM_BDE& dm, TLog& log)
    : m_dm(dm)
    , m_log(log)
{
    ligaCalculosRevisao(*this);
}

NucleoNidral::~NucleoNidral() = default;

// Progress goes through an optional callback. After each batch, (0, 0) is sent whatever the
// outcome.
void NucleoNidral::progride(int valor, int maximo)
{
    if (progresso)
        progresso(valor, maximo);
}

// Makes sure a table has a buffer to read. A note table creates the whole working note on first
// use, and a reference table creates the whole reference set. Any other table gets its own
// controller, with a DAO on the table's directory, and its dataset is opened once. Repeated calls
// for a source that already exists do nothing.
void NucleoNidral::garanteControlador(TTabelas t)
{
    if (bufferDaNota(t) >= 0) {
        if (!m_nota)
            m_nota = std::make_unique<NotaTrabalho>(m_dm);
        return;
    }
    if (bufferDasReferencias(t) >= 0) {
        if (!m_refs)
            m_refs = std::make_unique<ReferenciasCarga>(m_dm, false);
        return;
    }
    if (m_ctrl.count(t))
        return;
    auto c = std::make_unique<TBaseController>(std::make_unique<TDaoBDE>(m_dm, DiretorioDaTabela(t), t));
    DataSet& ds = c->Dao()->cdsTabela();
    if (!ds.active())
        ds.open();
    // An exception from open leaves no entry in the map, so the next call tries again.
    m_ctrl[t] = std::move(c);
}

// Searches the same three sources in the same order as garanteControlador. Returns null when the
// table's source was never created.
DataSet* NucleoNidral::buffer(TTabelas t)
{
    if (const int b = bufferDaNota(t); b >= 0)
        return m_nota ? &m_nota->buffer(NotaTrabalho::Buffer(b)) : nullptr;
    if (const int r = bufferDasReferencias(t); r >= 0)
        return m_refs ? &m_refs->buffer(ReferenciasCarga::Tabela(r)) : nullptr;
    auto i = m_ctrl.find(t);
    return i == m_ctrl.end() ? nullptr : &i->second->Dao()->cdsTabela();
}

// Runs once only. Later calls return the state of FErrO, which atualiza also sets, so a failed
// refresh makes this report failure too.
bool NucleoNidral::primeiraAtivacao()
{
    if (FAtivou)
        return !FErrO;
    FAtivou = true;
    FErrO = false;
    m_log.Texto().Atencao(QStringLiteral("Aguarde Carregando Dados"));
    const auto& passos = passosAtivacao();
    const int total = int(passos.size());
    int passo = 0;
    {
        // The wait cursor lives for this block only, so it is gone before atualiza shows its own.
        CursorEspera espera;
        try {
            progride(0, total);
            // A step that throws ends the loop. passo is incremented before the step runs, so it
            // then holds the failed step's number: a failure on the third step logs "3/total Não
            // Carregado".
            for (const Passo& p : passos) {
                ++passo;
                garanteControlador(p.tabela);
                progride(passo, total);
                m_log.Texto().Simples(QStringLiteral("%1/%2 %3 Carregado").arg(passo).arg(total).arg(p.nome));
            }
            // Needs both the note and the reference set, which the steps above have created.
            m_escolha = std::make_unique<EscolheItem>(*m_nota, *m_refs, m_log);
            m_refs->leCodigoCliente();
            m_log.Texto().Ok(QStringLiteral("Dados carregados"));
            m_log.Linha();
        } catch (const std::exception& e) {
            m_log.Texto().Erro(QStringLiteral("Programa não Inicializado"));
            m_log.Texto().Erro(QString::fromUtf8(e.what()));
            m_log.Texto().Simples(QStringLiteral("%1/%2 Não Carregado").arg(passo).arg(total));
            QString suporte = QStringLiteral("Suporte Quor");
            if (!telefoneSuporte.isEmpty())
                suporte += QStringLiteral(" - ") + telefoneSuporte;
            m_log.Texto().Colorido({QStringLiteral("Entre em contato com o"), suporte},
                                   {QColor(0x00, 0x00, 0x00), QColor(0xC0, 0x00, 0x00)});
            FErrO = true;
        }
        progride(0, 0);
    }
    // A successful first load is followed at once by a full refresh.
    if (!FErrO)
        atualiza();
    return !FErrO;
}

void NucleoNidral::carregaTabela(TTabelas t)
{
    if (const int r = bufferDasReferencias(t); r >= 0) {
        m_refs->carrega(ReferenciasCarga::Tabela(r));
        return;
    }
    garanteControlador(t);
    m_ctrl.at(t)->Dao()->BuscaValores(kTodas, kNenhum, true);
}

void NucleoNidral::carregaOrdensAbertas(const QString& empresa)
{
    garanteControlador(ttbCOM_OCC);
    m_ctrl.at(ttbCOM_OCC)->Dao()->BuscaValores({n("Codigo da Empresa"), n("Situacao da OC")},
                                               {empresa, n("ABERTO")}, true);
}

// Reloads the tables of passosAtualizacao from the database. It requires primeiraAtivacao to have
// created the note and reference buffers, and marks the core failed otherwise. Any exception ends
// the refresh, logs the error and leaves FErrO set, which makes carrega refuse files.
bool NucleoNidral::atualiza()
{
    if (!m_nota || !m_refs) {
        m_log.Texto().Erro(QStringLiteral("Arquivos não carregados"));
        FErrO = true;
        return false;
    }
    FErrO = false;
    m_log.Texto().Atencao(QStringLiteral("Aguarde atualizando Dados"));
    const auto& passos = passosAtualizacao();
    const int total = int(passos.size());
    {
        CursorEspera espera;
        try {
            progride(0, total);
            // The company is read once, before the loop, from the note's header as it stands. An
            // empty one makes the open-orders step load nothing.
            const QString empresa = textoDe(m_nota->buffer(NotaTrabalho::NotaEC), "Codigo_da_Empresa");
            QString nome;
            int passo = 0;
            for (const Passo& p : passos) {
                ++passo;
                if (!p.nome.isEmpty()) {
                    nome = p.nome;
                    if (p.tabela == ttbCOM_OCC) {
                        // Only a note with a company has open orders to show.
                        if (!empresa.isEmpty())
                            carregaOrdensAbertas(empresa);
                    } else {
                        // The bar-code buffer is emptied before its reload; the other reference
                        // tables are reloaded without this step.
                        if (p.tabela == ttbEST_ITEN_BAR)
                            m_refs->buffer(ReferenciasCarga::ItensBarras).emptyDataSet();
                        carregaTabela(p.tabela);
                    }
                }
                progride(passo, total);
                // nome keeps the last non-empty name, so an unnamed step logs the previous step's
                // name again.
                m_log.Texto().Simples(QStringLiteral("%1/%2 %3 Atualizado").arg(passo).arg(total).arg(nome));
            }
            m_log.Texto().Ok(QStringLiteral("Dados atualizados"));
            m_log.Linha();
        } catch (const std::exception& e) {
            m_log.Texto().Erro(QStringLiteral("Arquivos não carregados"));
            m_log.Texto().Erro(QString::fromUtf8(e.what()));
            FErrO = true;
        }
        progride(0, 0);
    }
    return !FErrO;
}

// Creates the Nidral folder under the application directory if needed and deletes every .txt file
// in it, in both case spellings, so each load starts without the previous load's text files.
// Returns the folder path with its trailing slash.
QString NucleoNidral::preparaPastaTrabalho()
{
    const QString pasta = DiretorioAplicacao() + QStringLiteral("Nidral/");
    QDir dir(pasta);
    if (!dir.exists())
        QDir().mkpath(pasta);
    for (const QString& f : dir.entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files))
        QFile::remove(dir.filePath(f));
    return pasta;
}

// The first command-line argument is taken as the work file. Returns empty when there is no
// argument or when it starts with "--", which is read as an option.
QString NucleoNidral::argumentoTrabalhoDoPrograma()
{
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--")))
        return {};
    return args.at(1);
}

// Loads one file into the working note. It refuses, with m_erroCarga set, until a first load has
// succeeded. Otherwise it clears what belongs to the previous note, hands off to the CT-e or NF-e
// loader, and copies back the loader's error, file name and parsed document. When given, lido and
// conteudo pass an already parsed document and its bytes to the NF-e loader.
bool NucleoNidral::carrega(const QString& arquivo, std::shared_ptr<const nfe::Documento> lido, QByteArray conteudo)
{
    m_erroCarga.clear();
    if (!m_nota || !m_refs || FErrO) {
        m_erroCarga = QStringLiteral("Arquivos não carregados");
        m_log.Texto().Erro(m_erroCarga);
        return false;
    }
    // A file whose root element is a CT-e is loaded as one whichever load
    // button chose it (never in conference mode, which books NF-e only); the
    // next load starts again from the mode the user chose.
    m_modo = m_modoEscolhido;
    // Only a file read from disk is checked; an already parsed document skips the check and keeps
    // the chosen mode. A file that cannot be opened also keeps the chosen mode.
    if (!m_modo.cte && !m_modo.conferencia && !lido) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly) && cte::ehCte(f.readAll()))
            m_modo = ModoImportacao::CTe();
    }
    preparaPastaTrabalho();
    if (ocupado)
        ocupado(true);
    // The guard clears the busy state on every return path, including the CT-e branch and
    // exceptions.
    const auto fim = qScopeGuard([&] {
        if (ocupado)
            ocupado(false);
    });
    // The new note has no company yet: nothing of the last one's stays.
    FP_Entra.reset();
    FRegimeTributario.clear();
    m_arquivo.clear();
    m_caminhoArquivo = arquivo;
    m_documentoNFe.reset();
    m_documentoCTe.reset();
    if (mostraAbasItem)
        mostraAbasItem(false);
    // The order items shown belong to the note whose items named the orders.
    if (DataSet* oci = buffer(ttbCOM_OCI); oci && oci->active())
        oci->emptyDataSet();
    if (m_modo.cte)
        return carregaCte(arquivo);
    CarregadorNFe carregador(*m_nota, *m_refs, m_log);
    // The loader decides when to call this; anexaReacoes then attaches the field reactions to the
    // note's buffers.
    carregador.anexaReacoes = [this](NotaTrabalho&) { anexaReacoes(); };
    carregador.lido = std::move(lido);
    carregador.conteudoLido = std::move(conteudo);
    const bool ok = carregador.carrega(arquivo, m_modo);
    m_erroCarga = carregador.erro();
    m_arquivo = carregador.nomeArquivo();
    m_documentoNFe = carregador.documento();
    return ok;
}

bool NucleoNidral::carregaCte(const QString& arquivo)
{
    CarregadorCTe carregador(*m_nota, *m_refs, m_log);
    carregador.anexaReacoes = [this](NotaTrabalho&) { anexaReacoes(); };
    // The loader asks the screen through these optional callbacks. Without a callback it gets no
    // choice (nullopt).
    carregador.escolheNaturezaFrete = [this] { return escolheNaturezaFrete ? escolheNaturezaFrete() : std::nullopt; };
    carregador.escolheEmpresa = [this] { return escolheEmpresaCte ? escolheEmpresaCte() : std::nullopt; };
    const bool ok = carregador.carrega(arquivo);
    m_erroCarga = carregador.erro();
    // The CT-e's start and end states are kept for contextoConsulta.
    m_ufInicioCte = carregador.ufInicio();
    m_ufFimCte = carregador.ufFim();
    m_arquivo = carregador.nomeArquivo();
    m_documentoCTe = carregador.documento();
    // The company chosen for the CT-e, as a change of company would.
    if (ok)
        alteraEmpresa();
    return ok;
}

// Attaches the reactions to the header and item buffers. Company and operation changes go to
// alteraEmpresa and alteraTipoOperacao, an item code goes to the item chooser, and an order number
// is checked against the loaded open orders before it is accepted. It then wraps the chooser's
// price hook so that price reactions are held while the hook runs, and lets the screen add its own
// reactions last.
void NucleoNidral::anexaReacoes()
{
    DataSet& ec = m_nota->buffer(NotaTrabalho::NotaEC);
    DataSet& ei = m_nota->buffer(NotaTrabalho::NotaEI);
    ec.setOnChange(n("Codigo_da_Empresa"), [this](DataSet&, const QString&) { alteraEmpresa(); });
    ec.setOnChange(n("Tipo_de_Operacao"), [this](DataSet&, const QString&) { alteraTipoOperacao(); });
    // Requires primeiraAtivacao to have built m_escolha.
    ei.setOnChange(n("Codigo_do_Item"), [this](DataSet& ds, const QString& c) { m_escolha->escolhe(ds.asString(c)); });
    // The item's purchase order: an order number must be one of the company's
    // open orders (the previous number stays otherwise).
    if (ei.hasField(n("Numero_da_OC"))) {
        ei.setOnValidate(n("Numero_da_OC"), [this](DataSet&, const QString&, const QVariant& novo) {
            // A blank number is always accepted. Otherwise it must match a number in the
            // open-orders buffer after trimming, so " 123 " matches a row holding "123". With no
            // orders buffer or no such column the loop runs zero times and every non-blank number
            // is rejected.
            const QString oc = novo.toString().trimmed();
            if (oc.isEmpty())
                return;
            DataSet* ordens = buffer(ttbCOM_OCC);
            const int c = ordens ? ordens->fieldIndex(n("Numero_da_OC")) : -1;
            for (int l = 0, total = ordens ? ordens->recordCount() : 0; c >= 0 && l < total; ++l)
                if (ordens->valueAt(l, c).toString().trimmed() == oc)
                    return;
            throw ErroDataSet(QStringLiteral("Ordem de Compra ") + oc + QStringLiteral(" não Encontrada !"));
        });
        // Runs after the number is accepted, to log an item that has an order but no item code.
        ei.setOnChange(n("Numero_da_OC"), [this](DataSet&, const QString&) { verificaOrdemDoItem(); });
    }
    m_escolha->preparaPrecoVenda = [this](DataSet& itens) {
        if (!preparaPrecoVenda)
            return;
        // Price reactions are held while the hook runs, and the guard releases them even if the
        // hook throws.
        if (seguraReacoesPreco)
            seguraReacoesPreco(true);
        const auto fim = qScopeGuard([&] {
            if (seguraReacoesPreco)
                seguraReacoesPreco(false);
        });
        preparaPrecoVenda(itens);
    };
    if (reacoesRevisao)
        reacoesRevisao(*m_nota);
}

// Sets ATUALIZA_TBPRITE to marcar on each item row that itemElegivelTabelaPreco accepts, given the
// price-table parameter, the item kind and the header's operation. Returns how many rows it
// changed, or 0 for an empty item buffer. Controls are disabled during the walk, and afterwards
// the guard returns to the row that was current, if it still exists and no row is left in edit.
int NucleoNidral::marcaAtualizaTabela(bool marcar)
{
    DataSet& ei = m_nota->buffer(NotaTrabalho::NotaEI);
    if (ei.isEmpty())
        return 0;
    const bool atualiza = parametroLigado(n("Atualiza_Tabela_Preco"));
    const QString operacao = textoDe(m_nota->buffer(NotaTrabalho::NotaEC), "Tipo_de_Operacao");
    const int cTipo = ei.fieldIndex(n("Tipo_do_Item"));
    int marcados = 0;
    const int atual = ei.currentIndex();
    ei.disableControls();
    const auto fim = qScopeGuard([&] {
        if (atual >= 0 && atual < ei.recordCount() && !ei.isEditing())
            ei.moveTo(atual);
        ei.enableControls();
    });
    for (int l = 0, total = ei.recordCount(); l < total; ++l) {
        if (!itemElegivelTabelaPreco(atualiza, ei.valueAt(l, cTipo).toString(), operacao))
            continue;
        ei.moveTo(l);
        ei.edit();
        ei.setValue(n("ATUALIZA_TBPRITE"), marcar);
        ei.post();
        ++marcados;
    }
    return marcados;
}

// Returns true unless the current item has an order number but no item code. In that case both
// facts are logged, with the item's sequence number.
bool NucleoNidral::verificaOrdemDoItem()
{
    DataSet& ei = m_nota->buffer(NotaTrabalho::NotaEI);
    if (ei.isEmpty() || textoDe(ei, "Numero_da_OC").isEmpty() || !textoDe(ei, "Codigo_do_Item").isEmpty())
        return true;
    m_log.Texto().Erro(QStringLiteral("Ordem de Compra não carregada"));
    m_log.Texto().Erro(QStringLiteral("Em ITENS: Falta código para o Item ") + textoDe(ei, "Sequencia_do_Lancamento"));
    return false;
}

// Copies the operation's description from the loaded operation types into the header, putting the
// header in edit if needed. Nothing happens for a blank operation, an unopened table or an unknown
// code. The description becomes null when the table lacks that column.
void NucleoNidral::alteraTipoOperacao()
{
    DataSet& ec = m_nota->buffer(NotaTrabalho::NotaEC);
    const QString op = textoDe(ec, "Tipo_de_Operacao");
    DataSet* tp = buffer(ttbEST_TPOPERC);
    if (op.isEmpty() || !tp || !tp->active())
        return;
    const int ci = tp->fieldIndex(n("Tipo_de_Operacao"));
    const int cd = tp->fieldIndex(n("Descricao_da_Operacao"));
    for (int l = 0, total = tp->recordCount(); ci >= 0 && l < total; ++l)
        if (tp->valueAt(l, ci).toString().trimmed() == op) {
            if (!ec.isEditing())
                ec.edit();
            ec.setValue(n("Descricao_da_Operacao"), cd >= 0 ? tp->valueAt(l, cd) : QVariant());
            return;
        }
}

// Parameters count as present only when the entry row's company code is non-blank. Otherwise
// parametro gives an empty string for every column, and parametroLigado is true only for a trimmed
// "S".
bool NucleoNidral::temParametros() const
{
    return FP_Entra && !FP_Entra->valor(n("Codigo_Empresa")).toString().trimmed().isEmpty();
}

QString NucleoNidral::parametro(const QString& coluna) const
{
    return temParametros() ? FP_Entra->valor(coluna).toString().trimmed() : QString();
}

bool NucleoNidral::parametroLigado(const QString& coluna) const { return parametro(coluna) == QLatin1String("S"); }

// Applies the header's company to the note. It fills the trade name and tax regime, loads the
// company's open orders and entry parameters, recalculates the items, points the installments at
// the cash account and suggests orders. The guard always clears progress and the busy state and
// calls empresaAlterada, even when the company is blank and nothing else runs.
void NucleoNidral::alteraEmpresa()
{
    CursorEspera espera;
    if (ocupado)
        ocupado(true);
    const auto fim = qScopeGuard([&] {
        progride(0, 0);
        if (ocupado)
            ocupado(false);
        if (empresaAlterada)
            empresaAlterada();
    });
    DataSet& ec = m_nota->buffer(NotaTrabalho::NotaEC);
    const QString empresa = textoDe(ec, "Codigo_da_Empresa");
    if (empresa.isEmpty())
        return;
    if (mostraAbasItem)
        mostraAbasItem(true);
    const ReferenciasCarga::Empresa dados = m_refs->empresa(empresa);
    if (!ec.isEditing())
        ec.edit();
    ec.setValue(n("Nome_Fantasia_Empresa"), dados.nome);
    FRegimeTributario = dados.tipo;
    m_nota->FRegimeTributario = dados.tipo;

    carregaOrdensAbertas(empresa);

    garanteControlador(ttbEST_P_ENTRA);
    FP_Entra = m_ctrl.at(ttbEST_P_ENTRA)->Dao()->BuscaValor({n("Codigo_Empresa")}, {empresa});
    if (!temParametros()) {
        FP_Entra.reset();
        // The calculations then run with every parameter off.
        m_log.Texto().Atencao(QStringLiteral("Empresa ") + empresa
                              + QStringLiteral(" sem parâmetros de entrada: cálculos com todos os parâmetros desligados"));
    }
    // Runs after the parameters are set, because atualizaVencimentos reads the cash account from
    // them.
    recalculaItens(dados.tipo);
    atualizaVencimentos();
    // The orders the supplier named on the items, now that the company is known.
    if (!m_modo.cte) {
        // Only data errors are caught here; any other exception leaves through the guard.
        try {
            sugereOrdensDaNota(*m_nota, m_refs->conexao(), m_log);
        } catch (const ErroDataSet& e) {
            m_log.Texto().Erro(e.texto());
        }
    }
}

// Recalculates each item row in turn: edit, the recalculaItem hook, the Simples credit override,
// the price hook, then post. The first row that throws is cancelled, logged by item code, and ends
// the walk, so later rows keep their old values. Price reactions are held and a batch cache of
// state ICMS rates stays live throughout; the guard returns to the first row.
void NucleoNidral::recalculaItens(const QString& tipoEmpresa)
{
    DataSet& ei = m_nota->buffer(NotaTrabalho::NotaEI);
    if (ei.isEmpty())
        return;
    // Applies only outside CT-e mode, when the issuer is in the Simples regime and the company's
    // regime is DEBITO/CREDITO. The item's credit rate and value then replace its ICMS rate and
    // value.
    const bool creditoSimples = !m_modo.cte && m_nota->FEmitenteSimples && tipoEmpresa == QLatin1String("DEBITO/CREDITO");
    const int total = ei.recordCount();
    progride(0, total);
    ei.disableControls();
    if (seguraReacoesPreco)
        seguraReacoesPreco(true);
    // The cache makes aliquotaEstado read each state only once per batch; the guard resets it.
    m_aliquotasDoLote.emplace();
    const auto fim = qScopeGuard([&] {
        m_aliquotasDoLote.reset();
        if (seguraReacoesPreco)
            seguraReacoesPreco(false);
        try {
            ei.first();
        } catch (const std::exception&) {
            // a row that cannot be posted stays in edit; the error was logged
        }
        ei.enableControls();
    });
    ei.first();
    while (!ei.eof()) {
        const QString codigo = ei.asString(n("Codigo_do_Item"));
        try {
            ei.edit();
            if (recalculaItem)
                recalculaItem(ei);
            if (creditoSimples && ei.hasField(n("ICMS_CredSN_Aliquota"))) {
                ei.setValue(n("Aliquota_de_ICMS"), ei.asFloat(n("ICMS_CredSN_Aliquota")));
                ei.setValue(n("Valor_do_ICMS"), ei.asFloat(n("ICMS_CredSN_Valor")));
            }
            if (preparaPrecoVenda)
                preparaPrecoVenda(ei);
            ei.post();
        } catch (const std::exception&) {
            if (ei.isEditing())
                ei.cancel();
            m_log.Texto().Erro(QStringLiteral("Verificar cadastro do Item ") + codigo);
            return;
        }
        progride(ei.recNo(), total);
        ei.next();
    }
}

// Points every installment at the cash account named by the entry parameters: the account's code,
// description and kind, an operation code chosen by the account kind, that operation's
// description, and launch kind "C" with its description when one is found. Nothing changes when
// the parameter is blank, the account table is not open, there are no installments, or the account
// is not found.
void NucleoNidral::atualizaVencimentos()
{
    const QString conta = parametro(n("Codigo_Conta_Caixa"));
    DataSet* contas = buffer(ttbCOR_CONTA);
    DataSet& cp = m_nota->buffer(NotaTrabalho::NotaECP);
    if (conta.isEmpty() || !contas || !contas->active() || cp.isEmpty())
        return;
    const int l = contas->find({n("Codigo_da_Conta")}, {conta});
    if (l < 0)
        return;   // the installments keep their accounts
    auto c = [&](const char* campo) { return contas->valueAt(l, contas->fieldIndex(n(campo))); };
    const QString tipoConta = c("Tipo_da_Conta").toString().trimmed();
    auto descricao = [this](TTabelas t, const char* chave, const QString& valor, const char* campo) -> QVariant {
        DataSet* ds = buffer(t);
        if (!ds || !ds->active())
            return {};
        const int i = ds->find({n(chave)}, {valor});
        return i < 0 ? QVariant() : ds->valueAt(i, ds->fieldIndex(n(campo)));
    };
    try {
        const int total = cp.recordCount();
        cp.first();
        while (!cp.eof()) {
            cp.edit();
            cp.setValue(n("Codigo_da_Conta"), c("Codigo_da_Conta"));
            cp.setValue(n("Descricao_da_Conta"), c("Descricao_da_Conta"));
            cp.setValue(n("Tipo_da_Conta"), tipoConta);
            QString op = cp.asString(n("Tipo_de_Operacao"));
            // Account kind "X" forces operation 06 and "C" forces 05; any other kind keeps the
            // installment's own operation.
            if (tipoConta == QLatin1String("X"))
                op = QStringLiteral("06");
            else if (tipoConta == QLatin1String("C"))
                op = QStringLiteral("05");
            cp.setValue(n("Tipo_de_Operacao"), op);
            const QVariant dOp = descricao(ttbCAD_TPOPERAC, "Tipo_de_Operacao", op, "Descricao_Operacao");
            if (dOp.isValid())
                cp.setValue(n("Descricao_Operacao"), dOp);
            const QVariant dL = descricao(ttbCAD_TPLANC, "Tipo_de_Lancamento", n("C"), "Descricao_do_Lancamento");
            if (dL.isValid()) {
                cp.setValue(n("Tipo_do_Lancamento"), n("C"));
                cp.setValue(n("Descricao_do_Lancamento"), dL);
            }
            progride(cp.recNo(), total);
            cp.next();
        }
        // Any failure cancels the row being edited and stops the walk; earlier rows keep their
        // changes.
        cp.first();
    } catch (const std::exception& e) {
        if (cp.isEditing())
            cp.cancel();
        m_log.Texto().Erro(QStringLiteral("Erro ao carregar vencimentos"));
    }
}

// ICMS rate of a state, looked up by its trimmed code. Returns 0 for a blank code, a missing
// reference set or an unknown state. Inside recalculaItens each answer, unknown states included as
// 0, is cached, so twenty items from "SP" cause a single lookup.
double NucleoNidral::aliquotaEstado(const QString& uf)
{
    if (!m_refs || uf.trimmed().isEmpty())
        return 0;
    const QString sigla = uf.trimmed();
    if (m_aliquotasDoLote) {
        const auto it = m_aliquotasDoLote->constFind(sigla);
        if (it != m_aliquotasDoLote->constEnd())
            return it.value();
    }
    const auto estado = m_refs->busca(ReferenciasCarga::Estados, {n("UF")}, {sigla}, n("UF"));
    const double aliquota = estado ? estado->valor(n("Aliquota_de_ICMS")).toDouble() : 0.0;
    if (m_aliquotasDoLote)
        m_aliquotasDoLote->insert(sigla, aliquota);
    return aliquota;
}

// Unit price of an item in a price table, found through the price-items controller, which is
// created on first use. Both keys are trimmed. Returns nullopt for a blank table or item, when no
// row is found, or when the row's item code is blank.
std::optional<double> NucleoNidral::precoTabela(const QString& tabela, const QString& item)
{
    if (tabela.trimmed().isEmpty() || item.trimmed().isEmpty())
        return std::nullopt;
    garanteControlador(ttbVEN_TBPRITE);
    const auto linha = m_ctrl.at(ttbVEN_TBPRITE)->Dao()->BuscaValor({n("Codigo da Tabela"), n("Codigo do Item")},
                                                                     {tabela.trimmed(), item.trimmed()});
    if (!linha || linha->valor(n("Codigo_do_Item")).toString().trimmed().isEmpty())
        return std::nullopt;
    return linha->valor(n("Preco_Unitario")).toDouble();
}

// Snapshot of the note's state for the screen. With no working note only erroInicio is filled, and
// it is true until a first load has succeeded. The item fields come from the current item row.
SituacaoNota NucleoNidral::situacao() const
{
    SituacaoNota s;
    s.erroInicio = FErrO || !FAtivou;
    if (!m_nota)
        return s;
    DataSet& ec = m_nota->buffer(NotaTrabalho::NotaEC);
    DataSet& ei = m_nota->buffer(NotaTrabalho::NotaEI);
    s.cabecalhoTemLinha = !ec.isEmpty();
    s.importando = m_nota->FImportando;
    s.temEmpresa = !textoDe(ec, "Codigo_da_Empresa").isEmpty();
    s.temOrdemCompra = !textoDe(ec, "Numero_da_OC").isEmpty();
    s.temST = m_nota->FTemST;
    s.tipoDeOperacao = textoDe(ec, "Tipo_de_Operacao");
    s.itensTemLinhas = !ei.isEmpty();
    s.atualizaTabelaPreco = parametroLigado(n("Atualiza_Tabela_Preco"));
    s.tipoDoItem = textoDe(ei, "Tipo_do_Item");
    s.itemTemTabelaPreco = !textoDe(ei, "Lookup_Tabela_Preco").isEmpty();
    const QString codigo = textoDe(ei, "Codigo_do_Item");
    s.itemTemCodigo = !codigo.isEmpty();
    s.itemNoCadastro = m_refs && m_refs->linhaItem(codigo) >= 0;
    s.complementoEditaDescricao = m_refs && s.itemTemCodigo && m_refs->editaDescricao(codigo) == QLatin1String("S");
    return s;
}

// Context for the lookups: CT-e mode and its states, the header's and the company's states, and
// the account and operation kinds of the ECV buffer's current row (row 0 when none is current) and
// of the ECP buffer's current row.
ContextoConsulta NucleoNidral::contextoConsulta() const
{
    ContextoConsulta c;
    c.cte = m_modo.cte;
    c.ufInicioCte = m_ufInicioCte;
    c.ufFimCte = m_ufFimCte;
    if (!m_nota)
        return c;
    DataSet& ec = m_nota->buffer(NotaTrabalho::NotaEC);
    c.ufCabecalho = textoDe(ec, "UF");
    if (m_refs)
        c.ufEmpresa = m_refs->empresa(textoDe(ec, "Codigo_da_Empresa")).uf;
    DataSet& cv = m_nota->buffer(NotaTrabalho::NotaECV);
    if (!cv.isEmpty()) {
        const int at = cv.currentIndex();
        const int conta = cv.fieldIndex(n("Tipo_da_Conta")), op = cv.fieldIndex(n("Tipo_de_Operacao"));
        c.contaEV = conta >= 0 ? cv.valueAt(at < 0 ? 0 : at, conta).toString() : QString();
        c.operacaoEV = op >= 0 ? cv.valueAt(at < 0 ? 0 : at, op).toString() : QString();
    }
    DataSet& cp = m_nota->buffer(NotaTrabalho::NotaECP);
    c.contaEP = textoDe(cp, "Tipo_da_Conta");
    c.operacaoEP = textoDe(cp, "Tipo_de_Operacao");
    return c;
}

FonteBuffers NucleoNidral::fonteBuffers()
{
    // The returned function captures this core, so it must not outlive it.
    return [this](TTabelas t) { return buffer(t); };
}

// Shows "server:database" when a server is set; otherwise the root folder, or the database when
// there is no root.
QString textoDiretorioTrabalho(const TDM_BDE& dm)
{
    const LocalRetaguarda& l = dm.local();
    const QString onde = l.servidor.isEmpty() ? (l.raiz.isEmpty() ? l.banco : l.raiz) : l.servidor + QLatin1Char(':') + l.banco;
    return QStringLiteral("Diretorio de trabalho: ") + onde;
}

} // namespace nidral
