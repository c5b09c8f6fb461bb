/*
 * Drives the posting of the loaded note and supplies the shared context its steps write through.
 * ContextoLancamento holds the data module, working note, references and log, and makes DAOs and
 * number generators on first use. Its grava and insereNovo absorb rows or numbers another
 * workstation took meanwhile. LancamentoNota::executa snapshots the buffers, then in one
 * transaction locks the company and emitter rows, rechecks the access key, runs the steps and
 * commits. On a conflict it restores the snapshot and retries, up to five attempts.
 * contextoDoNucleo wires the context to the nucleus's parameters, costing and apportionment.
 */
#include "lancamento.h"

#include "aplicacao.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "geracodigo.h"
#include "log.h"
#include "mensagens.h"
#include "modelo.h"
#include "nucleo_nidral.h"
#include "passos_internos.h"
#include "preco_tabela.h"
#include "rateio.h"
#include "calculos_revisao.h"
#include "conflito.h"
#include "custo_venda.h"
#include "referencias.h"
#include "transacao.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace nidral {

// The text is stored as UTF-8 through toStdString, which is why callers read what() back with
// fromUtf8.
ErroLancamento::ErroLancamento(const QString& texto) : std::runtime_error(texto.toStdString()) {}

ContextoLancamento::ContextoLancamento(TDM_BDE& dm_, NotaTrabalho& nota_, ReferenciasCarga& refs_, TLog& log_)
    : dm(dm_), nota(nota_), refs(refs_), log(log_)
{
}

ContextoLancamento::~ContextoLancamento() = default;

QString ContextoLancamento::cliente() const { return refs.codigoCliente(); }

// The result is true only when a parameter accessor is set and the value is exactly "S".
bool ContextoLancamento::ligado(const char* p) const
{
    return parametro && parametro(QString::fromLatin1(p)) == QLatin1String("S");
}

DataSet& ContextoLancamento::buffer(NotaTrabalho::Buffer b) { return nota.buffer(b); }
DataSet& ContextoLancamento::ec() { return nota.buffer(NotaTrabalho::NotaEC); }
DataSet& ContextoLancamento::ei() { return nota.buffer(NotaTrabalho::NotaEI); }
QString ContextoLancamento::cab(const char* coluna) { return ec().asString(QString::fromLatin1(coluna)).trimmed(); }

// One DAO per table is made on first use and kept in m_daos for the context's life, reusing its
// prepared commands.
TDaoBDE& ContextoLancamento::dao(TTabelas t)
{
    auto& d = m_daos[t];
    if (!d) {
        d = std::make_unique<TDaoBDE>(dm, DiretorioDaTabela(t), t);
        d->defineEsperaFalha(0);
        d->reutilizaComandos(true);
    }
    return *d;
}

// Called at the start and end of every attempt by executa's Comandos guard.
void ContextoLancamento::descartaComandos()
{
    for (auto& [tabela, d] : m_daos)
        if (d) d->descartaComandos();
}

TCodLancto& ContextoLancamento::lancamentos()
{
    if (!m_lancamentos) m_lancamentos = std::make_unique<TCodLancto>(dm);
    return *m_lancamentos;
}

TGeraCodigo& ContextoLancamento::codigos()
{
    if (!m_codigos) m_codigos = std::make_unique<TGeraCodigo>(dm);
    return *m_codigos;
}

namespace {
// A text value matches trimmed and never against an empty stored value. Any other value must be
// valid and equal in string form.
bool achou(const TClasseBase& obj, const QString& campo, const QVariant& valor)
{
    const QVariant v = obj.valor(NomeIdentificador(campo));
    if (valor.typeId() == QMetaType::QString) return v.toString().trimmed() == valor.toString().trimmed() && !v.toString().isEmpty();
    return v.isValid() && v.toString() == valor.toString();
}
} // namespace

// The DAO's answer is accepted only when its first key column really holds the first value sought.
// With a blank text key, nothing is ever found.
std::unique_ptr<TClasseBase> ContextoLancamento::busca(TTabelas t, const QStringList& campos, const QVariantList& valores)
{
    auto obj = dao(t).BuscaValor(campos, valores);
    if (!obj || campos.isEmpty() || !achou(*obj, campos.first(), valores.value(0))) return nullptr;
    return obj;
}

// This is an update-or-insert. `inserido` is left false unless this call's own insert succeeds. On
// a new row the key columns are set before `preenche`, so it sees them.
bool ContextoLancamento::grava(TTabelas t, const QStringList& chave, const QVariantList& valores,
                               const std::function<void(TClasseBase&)>& preenche, bool* inserido)
{
    auto obj = busca(t, chave, valores);
    const bool existe = obj != nullptr;
    if (inserido) *inserido = false;
    if (!existe) {
        obj = criaModelo(QLatin1Char('T') + IdentificadorTabela(t));
        if (!obj) throw ErroLancamento(QStringLiteral("Tabela sem modelo: ") + IdentificadorTabela(t));
        for (int i = 0; i < chave.size(); ++i) obj->setValor(NomeIdentificador(chave[i]), valores.value(i));
    }
    // `preenche` can run twice, the second time on another workstation's row, so it should build
    // on the object's own values.
    preenche(*obj);
    if (existe) return dao(t).Atualizar(*obj, chave, valores);
    if (dao(t).Inserir(*obj)) {
        if (inserido) *inserido = true;
        return true;
    }
    // Inserted by another workstation since the search: change that one instead.
    auto outro = busca(t, chave, valores);
    if (!outro) return false;
    preenche(*outro);
    return dao(t).Atualizar(*outro, chave, valores);
}

// Up to five numbers are drawn. The column is set after `preenche`, so the drawn number always
// wins. An insert that fails while the number is still absent is a real failure and is thrown at
// once.
QString ContextoLancamento::insereNovo(TTabelas t, const QString& coluna, const QString& rotina,
                                       const std::function<void(TClasseBase&)>& preenche)
{
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        const QString numero = lancamentos().Proximo_Codigo_Lanc(rotina);
        if (numero.isEmpty())
            throw ErroLancamento(QStringLiteral("Fim dos códigos disponíveis! (") + rotina + QLatin1Char(')'));
        auto obj = criaModelo(QLatin1Char('T') + IdentificadorTabela(t));
        preenche(*obj);
        obj->setValor(NomeIdentificador(coluna), numero);
        if (dao(t).Inserir(*obj)) return numero;
        // Taken by another workstation since it was drawn: draw again.
        if (!busca(t, {coluna}, {numero}))
            throw ErroLancamento(QStringLiteral("Lançamento ") + numero + QStringLiteral(" não gravado na tabela ")
                                 + IdentificadorTabela(t));
    }
    throw ErroLancamento(QStringLiteral("Não foi possível obter um número livre na tabela ") + IdentificadorTabela(t));
}

void ContextoLancamento::passo(const QString& nome, int item)
{
    if (sonda) sonda(nome, item);
}

// Columns are matched by name, and the `so` filter ignores case; an empty `so` copies every column
// the buffer also has. A date column with a null or invalid date keeps the model's value.
void copiaDoBuffer(TClasseBase& destino, const DataSet& origem, const QStringList& so)
{
    for (int i = 0; i < destino.numeroCampos(); ++i) {
        const QString& nome = destino.campo(i).nome;
        if (!so.isEmpty() && !so.contains(nome, Qt::CaseInsensitive)) continue;
        const int k = origem.fieldIndex(nome);
        if (k < 0) continue;
        const QVariant v = origem.value(k);
        if (destino.campo(i).tipo == TipoCampoModelo::TDateTime && (v.isNull() || !v.toDate().isValid())) continue;
        destino.setValor(i, v);
    }
}

// An unknown column throws instead of being ignored, which aborts the attempt.
void defineCampo(TClasseBase& registro, const char* fisico, const QVariant& valor)
{
    // A column the table does not have is a fault of this code: never dropped in silence.
    if (!registro.setValor(NomeIdentificador(QString::fromUtf8(fisico)), valor))
        throw ErroLancamento(QStringLiteral("Coluna desconhecida em ") + registro.info().nome + QStringLiteral(": ")
                             + QString::fromUtf8(fisico));
}

QVariant valorCampo(const TClasseBase& registro, const char* fisico)
{
    return registro.valor(NomeIdentificador(QString::fromUtf8(fisico)));
}

// An identifier the registry does not know is returned unchanged as the column name.
QString colunaFisica(TTabelas t, const QString& identificador)
{
    const InfoClasse* c = ClasseRegistro::instancia().find(QLatin1Char('T') + IdentificadorTabela(t));
    if (c) {
        const int i = c->indiceCampo(identificador);
        if (i >= 0) return c->campos[i].atributo.Name;
    }
    return identificador;
}

// The two tables are searched in order, and the first hit wins. A blank key returns empty.
QString lancamentoDaChave(FbConexao& conexao, const QString& chave)
{
    // A key longer than the column was never stored (and cannot be compared).
    if (chave.trimmed().isEmpty() || chave.trimmed().size() > 44) return {};
    for (const char* tabela : {"EST_NOTAEC", "EST_INEC"}) {
        QSqlQuery q = executaSql(conexao,
                                 QStringLiteral("SELECT \"Numero do Lancamento\" FROM %1 WHERE \"Chave_Acesso_NFe\" = ?")
                                     .arg(QString::fromLatin1(tabela)),
                                 {chave.trimmed()});
        if (q.next()) return q.value(0).toString().trimmed();
    }
    return {};
}

namespace {

// Locks every row the statement (a SELECT … WITH LOCK) finds: the engine takes
// the lock as each row is fetched.
void travaLinhas(FbConexao& conexao, const QString& sql, const QVariant& valor, const QString& oque)
{
    const QString emUso = oque + QStringLiteral(" está sendo utilizado por outro usuário: ");
    QSqlQuery q;
    try {
        q = executaSql(conexao, sql, {valor});
    } catch (const ErroDataSet& e) {
        throw ErroLancamento(emUso + e.texto());
    }
    // Every row is fetched so that every row gets locked.
    while (q.next()) {
    }
    if (q.lastError().isValid()) {
        anotaConflito(q.lastError(), conexao.nome());
        throw ErroLancamento(emUso + q.lastError().databaseText());
    }
}

} // namespace

// Runs inside the attempt's transaction, so the locks last until commit or rollback. Empty company
// or CGC values skip their lock. The returned entry number is empty when the key was never posted.
QString travaDocumento(ContextoLancamento& c)
{
    FbConexao& cx = c.dm.conexao();
    const QString empresa = c.cab("Codigo_da_Empresa");
    if (!empresa.isEmpty())
        travaLinhas(cx, QStringLiteral("SELECT \"Codigo da Empresa\" FROM CAD_EMPRESAS WHERE \"Codigo da Empresa\" = ? WITH LOCK"),
                    empresa, QStringLiteral("O cadastro da empresa ") + empresa);
    const QString cgc = c.cab("CGC");
    if (!cgc.isEmpty())
        travaLinhas(cx, QStringLiteral("SELECT \"Codigo\" FROM CAD_DESTINAT WHERE \"CGC\" = ? WITH LOCK"), cgc,
                    QStringLiteral("O cadastro do emitente ") + cgc);
    return lancamentoDaChave(cx, c.cab("Chave_Acesso_NFe"));
}

// ---------------------------------------------------------------- driver

namespace {

// The rows of the working buffers as they were before the posting.
class CopiaNota {
public:
    // Copies every buffer from CidadesCadastrar to NotaEIA, by enum value, with the cursor of
    // each. restaura relies on the same range and order.
    explicit CopiaNota(NotaTrabalho& nota) : m_nota(nota)
    {
        for (int b = NotaTrabalho::CidadesCadastrar; b <= NotaTrabalho::NotaEIA; ++b) {
            DataSet& ds = nota.buffer(NotaTrabalho::Buffer(b));
            Copia c;
            c.cursor = ds.recNo();
            for (int l = 0; l < ds.recordCount(); ++l) {
                QVariantList linha;
                for (int k = 0; k < ds.fieldCount(); ++k) linha << ds.valueAt(l, k);
                c.linhas << linha;
            }
            m_copias.push_back(std::move(c));
        }
    }
    // Edits in progress are cancelled first. Controls stay disabled while rows are re-appended,
    // and a cursor no longer in range falls back to the first row.
    void restaura()
    {
        for (int b = NotaTrabalho::CidadesCadastrar; b <= NotaTrabalho::NotaEIA; ++b) {
            DataSet& ds = m_nota.buffer(NotaTrabalho::Buffer(b));
            const Copia& c = m_copias[std::size_t(b - NotaTrabalho::CidadesCadastrar)];
            if (ds.isEditing()) ds.cancel();
            ds.disableControls();
            ds.emptyDataSet();
            for (const QVariantList& l : c.linhas) ds.appendRecord(l);
            if (c.cursor > 0 && c.cursor <= ds.recordCount()) ds.setRecNo(c.cursor);
            else ds.first();
            ds.enableControls();
        }
    }

private:
    struct Copia {
        QList<QVariantList> linhas;
        int cursor = 0;
    };
    NotaTrabalho& m_nota;
    std::vector<Copia> m_copias;
};

// Messages asked for inside the posting are not shown: they become log
// lines once the posting is over.
class MensagensNoLog {
public:
    // Only the Janela mode is switched to the script mode. m_inicio marks where this posting's
    // messages begin.
    explicit MensagensNoLog(TLog& log) : m_log(log), m_modo(TMensagens::modo())
    {
        if (m_modo == TMensagens::Modo::Janela) TMensagens::defineModo(TMensagens::Modo::Roteiro);
        m_inicio = TMensagens::chamadas().size();
    }
    // Errors become Erro lines and every other kind becomes Atencao. The script and the mode are
    // reset only when the constructor changed them.
    ~MensagensNoLog()
    {
        const auto& ch = TMensagens::chamadas();
        for (qsizetype i = m_inicio; i < ch.size(); ++i) {
            if (ch[i].tipo == MsErro) m_log.Texto().Erro(ch[i].texto);
            else m_log.Texto().Atencao(ch[i].texto);
        }
        if (m_modo == TMensagens::Modo::Janela) {
            TMensagens::limpaRoteiro();
            TMensagens::defineModo(m_modo);
        }
    }

private:
    TLog& m_log;
    TMensagens::Modo m_modo;
    qsizetype m_inicio = 0;
};

// Attempts of a posting that meets conflicts with other workstations' postings.
constexpr int kTentativasConflito = 5;

// Ahead of each log line of an attempt that was rolled back.
const QString kDesfeito = QStringLiteral("(desfeito) ");

// An edit is cancelled before emptying, and an empty buffer is left untouched.
void esvazia(DataSet& ds)
{
    if (ds.isEditing()) ds.cancel();
    if (!ds.isEmpty()) ds.emptyDataSet();
}

} // namespace

// The steps run in this order in each attempt.
std::vector<std::unique_ptr<PassoLancamento>> passosPadrao()
{
    std::vector<std::unique_ptr<PassoLancamento>> p;
    p.push_back(passoCadastros());
    p.push_back(passoNota());
    p.push_back(passoConferenciaFrete());
    p.push_back(passoOrdemCompra());
    p.push_back(passoFornecedorProduto());
    p.push_back(passoCotacao());
    p.push_back(passoRequisicao());
    return p;
}

LancamentoNota::LancamentoNota(ContextoLancamento& contexto) : c(contexto) {}
LancamentoNota::~LancamentoNota() = default;

// Each attempt opens a new log section and transaction. The snapshot is put back on a retry, on
// JaImportado and on failure, while success empties the buffers.
ResultadoLancamento LancamentoNota::executa()
{
    ResultadoLancamento r;
    const QString rotulo = c.modo.rotulo.isEmpty() ? QStringLiteral("NF-e") : c.modo.rotulo;
    if (c.ec().isEmpty()) {
        r.erro = QStringLiteral("Nenhum documento carregado");
        c.log.Texto().Erro(r.erro);
        return r;
    }
    c.log.Cabecalho(QStringLiteral("Importando dados ") + rotulo, false);
    CopiaNota copia(c.nota);
    c.nota.FImportando = true;
    {
        // Its scope closes before the final lines, so the posting's messages reach the log ahead
        // of the outcome.
        MensagensNoLog mensagens(c.log);
        for (int tentativa = 1;; ++tentativa) {
            r.erro.clear();
            // Statements prepared in this transaction die with it (declared
            // first, dropped after the transaction has ended).
            struct Comandos {
                ContextoLancamento& c;
                explicit Comandos(ContextoLancamento& c_) : c(c_) { c.descartaComandos(); }
                ~Comandos() { c.descartaComandos(); }
            } comandos(c);
            // The lines of this attempt tell what it wrote only if it is kept.
            c.log.abreTrecho();
            // The transaction outlives the failure it may end in: whether a
            // statement met a conflict is read from it afterwards.
            std::optional<Transacao> tr;
            // The result stays false until the transaction exists, so a failure opening it is
            // never taken for a conflict.
            const auto houveConflito = [&] { return tr && tr->teveConflito(); };
            try {
                tr.emplace(c.dm.conexao());
                // Another workstation posting the same document, or a note of the
                // same emitter or company, goes first: this one waits for it here.
                const QString anterior = travaDocumento(c);
                // The attempt's lines are undone and the loop left. The transaction is dropped
                // without a commit.
                if (!anterior.isEmpty()) {
                    r.jaImportado = true;
                    r.numeroLancamento = anterior;
                    c.log.desfazTrecho(kDesfeito);
                    break;
                }
                for (auto& p : passos) {
                    c.passo(p->nome());
                    p->executa(c);
                }
                // A write a step may do without, refused for a conflict, would be
                // missing: the posting is done again while attempts remain.
                if (houveConflito() && tentativa < kTentativasConflito)
                    throw ErroLancamento(QStringLiteral("Conflito com outra gravação"));
                // The entry number is read before the commit, while the header still holds it.
                r.numeroLancamento = c.cab("Numero_do_Lancamento");
                tr->commit();
                r.importado = true;
            } catch (const std::exception& e) {
                r.erro = QString::fromUtf8(e.what());
            }
            if (r.importado) c.log.fechaTrecho();
            else c.log.desfazTrecho(kDesfeito);
            // The loop stops on success, on a failure without conflict, or at the fifth attempt.
            // On the fifth, a conflict no longer forces a retry and the commit is tried.
            if (r.importado || !houveConflito() || tentativa >= kTentativasConflito) break;
            // The old transaction ends before the note is restored and the next attempt starts.
            tr.reset();
            // Another workstation changed the same rows or took the same number and
            // has committed by now (the engine waits for it before refusing): the
            // whole posting runs again, on the note as it was, in a new transaction.
            copia.restaura();
            c.log.Texto().Atencao(QStringLiteral("Conflito com outra estação; refazendo o lançamento (tentativa %1 de %2)")
                                      .arg(tentativa + 1)
                                      .arg(kTentativasConflito));
        }
    }
    c.nota.FImportando = false;
    c.nota.desligaConferencia();
    // The steps may have changed the buffers, so the snapshot is put back before reporting.
    if (r.jaImportado) {
        copia.restaura();
        c.log.Texto().Atencao(QStringLiteral("Documento já importado no lançamento ") + r.numeroLancamento);
        c.log.Salvar();
        return r;
    }
    if (!r.importado) {
        copia.restaura();
        c.log.Texto().Erro(QStringLiteral("Documento ") + rotulo + QStringLiteral(" não importado. Verificar!"));
        c.log.Texto().Simples(QStringLiteral("Nada foi gravado: as linhas marcadas ") + kDesfeito.trimmed()
                              + QStringLiteral(" foram desfeitas"));
        if (!r.erro.isEmpty()) c.log.Texto().Erro(r.erro);
        c.log.Salvar();
        return r;
    }
    // After success the working note is emptied, ready for the next document.
    for (NotaTrabalho::Buffer b : {NotaTrabalho::NotaEI, NotaTrabalho::NotaECP, NotaTrabalho::NotaECV,
                                   NotaTrabalho::NotaER, NotaTrabalho::NotaEIA, NotaTrabalho::NotaEC,
                                   NotaTrabalho::CidadesCadastrar, NotaTrabalho::Estado, NotaTrabalho::Pais,
                                   NotaTrabalho::Ncm, NotaTrabalho::Cest, NotaTrabalho::EmitenteCadastrar})
        esvazia(c.buffer(b));
    c.log.Linha();
    c.log.Cabecalho(QStringLiteral("Lançamento ") + r.numeroLancamento + QStringLiteral(" - Documento ") + rotulo
                        + QStringLiteral(" Importado"),
                    false);
    c.log.Salvar();
    return r;
}

std::unique_ptr<ContextoLancamento> contextoDoNucleo(NucleoNidral& nucleo)
{
    auto c = std::make_unique<ContextoLancamento>(nucleo.referencias().dao(ReferenciasCarga::NotaEC).dm(),
                                                  nucleo.nota(), nucleo.referencias(), nucleo.log());
    c->modo = nucleo.modo();
    if (c->modo.rotulo.isEmpty()) c->modo = ModoImportacao::NFe();
    NucleoNidral* n = &nucleo;
    c->parametro = [n](const QString& coluna) { return n->parametro(coluna); };
    // Only "X", after trimming and uppercasing, turns on the work argument; PassoRequisicao checks
    // it.
    c->parametroTrabalhoX = nucleo.argumentoTrabalho.trimmed().toUpper() == QLatin1String("X");
    // The document the load read: the posting never reads the file again.
    if (!c->modo.cte) {
        // For a CT-e no NF-e document is attached, and `documento` stays as it is.
        c->documentoDaNota = nucleo.nota().documento;
        c->documento = c->documentoDaNota.get();
    }
    // One cost context for every item of the posting, made when the first item
    // is costed; a state's ICMS rate is read once.
    auto custo = std::make_shared<std::optional<ContextoCusto>>();
    auto contexto = [n, custo]() -> const ContextoCusto& {
        if (!*custo) {
            custo->emplace(contextoCusto(*n));
            auto aliquotas = std::make_shared<QHash<QString, double>>();
            (*custo)->aliquotaEstado = [n, aliquotas](const QString& uf) {
                const auto it = aliquotas->constFind(uf);
                // Each state's rate is asked of the nucleus once, then served from the map.
                return it != aliquotas->constEnd() ? it.value() : *aliquotas->insert(uf, n->aliquotaEstado(uf));
            };
        }
        return **custo;
    };
    // The item's cost without a new sale-price proposal: a price the clerk typed is kept.
    c->custoItem = [n, contexto](DataSet& itens) { custoParaLancamento(*n, itens, contexto()); };
    ContextoLancamento* lancamento = c.get();
    // This lambda holds a raw pointer to the context, so it must not be called after `c` is
    // destroyed.
    c->gravaPrecoTabela = [lancamento, contexto](DataSet& itens) { gravaPrecoTabela(*lancamento, contexto(), itens); };
    // Apportionment runs on the nucleus's header and item buffers with the parameters read at the
    // time of the call.
    c->rateio = [n] {
        rateiaItens(n->nota().buffer(NotaTrabalho::NotaEC), n->nota().buffer(NotaTrabalho::NotaEI), parametrosRateio(*n));
    };
    return c;
}

} // namespace nidral
