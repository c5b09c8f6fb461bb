/*
 * Implements TPedido, the life of an order on the data module's four order tables: starting or
 * opening one, entering items, changing prices, totalling, and abort, deletion or close. Most
 * commands check Oferecido against m_status before acting. State moves go through defineStatus,
 * which emits statusMudou, and item changes emit itensMudaram. inicia appends a header, fills its
 * defaults, draws a number, posts it and locks it for editing; any failure goes through its
 * desiste lambda, which deletes what was stored and closes the tables. m_iniciadoAqui marks an
 * order posted by that start, and only such an order is deleted by abort and close.
 */
#include "pedido.h"

#include "checacliente.h"
#include "cursorespera.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "itempedido.h"
#include "mensagens.h"
#include "regrascabecalho.h"
#include "regraspedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

const QString kNumero = QStringLiteral("NUMERO_DO_PEDIDO");

// The time of day as text, for example "14:05", for HORA_INCLUSAO.
QString hhmm() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

// A code remembered from an earlier order may no longer be valid (an operation or a price
// table made inactive since): its message is shown and the order starts with the field
// empty, for the user to choose.
void propoeCodigo(DataSet& c, const QString& campo, const QString& codigo)
{
    try {
        c.setValue(campo, codigo);
    } catch (const ErroDataSet& e) {
        // An error with empty text means there is nothing to show; the field is still cleared.
        if (!e.texto().isEmpty())
            TMensagens::MSG_Erro(e.texto());
        c.setValue(campo, QVariant());
    }
}

// Runs at the end of a scope whatever way it is left.
template <typename F>
struct AoSair {
    F f;
    ~AoSair() { f(); }
};
// Lets AoSair{lambda} deduce F from the lambda, as AlteraPrecos uses it.
template <typename F>
AoSair(F) -> AoSair<F>;

} // namespace

TPedido::TPedido(TDM_Cupom& dm, QObject* parent)
    : QObject(parent)
    , m_dm(dm)
{
    // A header with no fields yet learns its structure before its rules are installed.
    if (dm.VEN_PEDIDOC->fieldCount() == 0)
        dm.VEN_PEDIDOC->learnStructure();
    instalaRegras();
    m_regrasItem = new TItemPedido(dm, this, TItemPedido::Regras::GradeECor);
}

TPedido::~TPedido()
{
    // A destructor must not throw, so a failure while removing the rules is swallowed.
    try {
        removeRegras();
    } catch (const ErroDataSet&) {
    }
}

void TPedido::instalaRegras()
{
    // Runs when the header's destination changes. Until it is reassigned below, m_tipo still holds
    // the type of the previous destination, so leaving a budget (tdOrcamento) is what dates the
    // order again.
    InstalaRegrasCabecalho(m_dm, [this](DataSet& h, const QString& descricao) {
        // A budget that becomes another operation is dated again from today.
        if (m_tipo == tdOrcamento) {
            h.setValue(QStringLiteral("DATA_DE_EMISSAO"), QDate::currentDate());
            h.setValue(QStringLiteral("DATA_INCLUSAO"), QDate::currentDate());
            h.setValue(QStringLiteral("HORA_INCLUSAO"), hhmm());
        }
        m_tipo = TipoDaDestinacao(descricao);
        // The new code becomes the baseline for the next change.
        m_oldDestinacao = h.asString(QStringLiteral("CODIGO_DA_DESTINACAO"));
    });
}

void TPedido::removeRegras()
{
    RemoveRegrasCabecalho(m_dm);
}

DataSet& TPedido::Cabecalho() const { return *m_dm.VEN_PEDIDOC; }
DataSet& TPedido::Itens() const { return *m_dm.VEN_PEDIDOG; }

QString TPedido::Numero() const
{
    const DataSet& c = Cabecalho();
    // The number is read only from a loaded header row or from one being appended or edited. A
    // closed or empty table gives an empty string, which apagaPedido treats as nothing to delete.
    return (c.active() && !c.isEmpty()) || c.isEditing() ? c.asString(kNumero) : QString();
}

bool TPedido::TemItens() const
{
    return Itens().active() && !Itens().isEmpty();
}

bool TPedido::ClienteDiversos() const
{
    // Compared after trimming, so " DIVERSOS " also counts.
    return Cabecalho().active()
        && Cabecalho().asString(QStringLiteral("NOME_FANTASIA_EMITDEST")).trimmed() == QLatin1String("DIVERSOS");
}

bool TPedido::Oferecido(ComandoPedido comando) const
{
    // The state, whether there are items and the DIVERSOS customer together decide which commands
    // are on offer.
    return ComandoOferecido(m_status, comando, TemItens(), ClienteDiversos());
}

void TPedido::defineStatus(TStatusBotoes s)
{
    // Emits even when the state does not change.
    m_status = s;
    Q_EMIT statusMudou(s);
}

void TPedido::abreTabelas(const QString& numero)
{
    // Closing first cancels any pending edit and lets the header reopen under the new filter
    // before the detail tables open.
    fechaTabelas();
    Cabecalho().setWhere(QStringLiteral("NUMERO_DO_PEDIDO = ?"), {numero});
    Cabecalho().open();
    for (DataSet* d : {m_dm.VEN_PEDIDOG, m_dm.VEN_PEDIDOV, m_dm.VEN_PEDIDOD})
        d->open();
}

void TPedido::fechaTabelas()
{
    // Details are closed before the header, the reverse of the opening order. A pending edit is
    // cancelled so that closing posts nothing, and the filter is cleared so a later open is not
    // limited to this number.
    for (DataSet* d : {m_dm.VEN_PEDIDOD, m_dm.VEN_PEDIDOV, m_dm.VEN_PEDIDOG, m_dm.VEN_PEDIDOC}) {
        if (d->isEditing()) d->cancel();
        d->close();
    }
    Cabecalho().setWhere(QString());
}

void TPedido::apagaPedido(const QString& numero, bool comCabecalho)
{
    // An empty number deletes nothing and starts no transaction.
    if (numero.isEmpty())
        return;
    Transacao t(m_dm.Conexao());
    // Lots, due dates and items go first and the header last, all in one transaction; a statement
    // that throws never reaches the commit.
    for (const char* tabela : {"VEN_PEDIDOD", "VEN_PEDIDOV", "VEN_PEDIDOG"})
        t.executa(QStringLiteral("DELETE FROM %1 WHERE NUMERO_DO_PEDIDO = ?").arg(QLatin1String(tabela)), {numero});
    if (comCabecalho)
        t.executa(QStringLiteral("DELETE FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero});
    t.commit();
}

bool TPedido::NovaVenda()
{
    return inicia(nullptr);
}

bool TPedido::NovaVendaCliente(const QString& codigo)
{
    return inicia(&codigo);
}

bool TPedido::inicia(const QString* cliente)
{
    if (!Oferecido(ComandoPedido::NovaVenda))
        return false;
    CursorEspera cursor;
    DataSet& c = Cabecalho();
    QString guardado;   // number of a header already stored by this start
    // Every way out of a failed start passes through here. It cancels the unposted header, deletes
    // the header stored under guardado with its details (nothing while guardado is empty), closes
    // the tables and goes back to tInicial. Its own errors are only shown, so it always returns
    // false.
    auto desiste = [&] {
        try {
            if (c.isEditing()) c.cancel();
            apagaPedido(guardado, true);
            fechaTabelas();
        } catch (const ErroDataSet& e) {
            TMensagens::MSG_Erro(e.texto());
        }
        m_iniciadoAqui = false;
        defineStatus(tInicial);
        return false;
    };
    try {
        abreTabelas(QString());
        c.append();
        m_iniciadoAqui = false;
        m_tipo = tdVenda;
        // The INI's PARAMETROS/DESTINACAO comes first; the order parameters are used when it is
        // empty.
        QString destinacao = TDM_Cupom::LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("DESTINACAO"), QString());
        if (destinacao.isEmpty())
            destinacao = ParametrosPedido().CodigoDestinacao;
        propoeCodigo(c, QStringLiteral("CODIGO_DA_DESTINACAO"), destinacao);

        // Both texts stand for the same missing representative; which one is shown depends on
        // whether a customer code was given.
        if (Sys().Cod_Representante.isEmpty())
            throw ErroDataSet(cliente ? QStringLiteral("Representante não informado !")
                                      : QStringLiteral("Código do representante não informado \r\nno cadastro do usuário !"));
        c.setValue(QStringLiteral("CODIGO_DO_REPRESENTANTE"), Sys().Cod_Representante);

        // A given code must pass ChecaCliente. Otherwise the customer callback must exist, return
        // true and leave CODIGO filled. Either failure gives up without a message from this
        // method.
        if (cliente) {
            if (!ChecaCliente(m_dm, *cliente))
                return desiste();
        } else if (!m_interacao.escolheCliente || !m_interacao.escolheCliente()
                   || c.asString(QStringLiteral("CODIGO")).isEmpty()) {
            return desiste();
        }

        c.setValue(QStringLiteral("CODIGO_DA_EMPRESA"), ParametrosPedido().CodigoEmpresa);
        c.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), ParametrosPedido().CodigoFormaPagto);
        propoeCodigo(c, QStringLiteral("CODIGO_DA_TABELA"),
                     TDM_Cupom::LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), QString()));
        c.setValue(QStringLiteral("SISTEMA_GERADOR"), QStringLiteral("BA"));
        // Only a start for a given customer clears the payment terms.
        if (cliente)
            c.setValue(QStringLiteral("CONDICAO_DE_PAGAMENTO"), QString());
        c.setValue(QStringLiteral("DATA_DE_EMISSAO"), QDate::currentDate());
        c.setValue(QStringLiteral("DATA_INCLUSAO"), QDate::currentDate());
        c.setValue(QStringLiteral("HORA_INCLUSAO"), hhmm());
        // Every order starts open, also one started for a given customer.
        c.setValue(QStringLiteral("SITUACAO_DO_PEDIDO"), QStringLiteral("ABERTO"));
        m_ultimoItem = 0;
        // The destination as it stands now is the baseline for the header rule's next change.
        m_oldDestinacao = c.asString(QStringLiteral("CODIGO_DA_DESTINACAO"));

        // A city the user will not correct ends the start before any number is drawn.
        if (!checaCidade())
            return desiste();

        // The number is drawn again when another workstation stored it meanwhile
        // (the unique key of the order number refuses the second one).
        for (int tentativa = 0;; ++tentativa) {
            const QString numero = ProximoNumeroPedido(m_dm.Conexao());
            c.setValue(kNumero, numero);
            try {
                c.post();
                // guardado is set only after a successful post, so desiste deletes only a header
                // that this start stored.
                guardado = numero;
                break;
            } catch (const ErroDataSet&) {
                QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero});
                // A failed post is retried only when the number now exists in VEN_PEDIDOC. Any
                // other failure, or a clash on attempt 50 (the 51st, counting from 0), is rethrown
                // to the outer handler, which shows it and gives up.
                if (tentativa >= 50 || !q.next() || q.value(0).toInt() == 0)
                    throw;
            }
        }
        // From here on the header is stored; every failure is turned into one common message and
        // desiste deletes the stored order.
        try {
            // Rows left behind under this number by an abandoned order; rows of other orders stay.
            apagaPedido(guardado, false);
            // Refreshed so that the detail tables reflect the delete just committed.
            for (DataSet* d : {m_dm.VEN_PEDIDOG, m_dm.VEN_PEDIDOV, m_dm.VEN_PEDIDOD})
                d->refresh();
            // The new header is locked for editing. A refusal throws with empty text, which the
            // handler below replaces with its message.
            if (!m_dm.LockRecordII(c, tnEditar))
                throw ErroDataSet(QString());
        } catch (const ErroDataSet&) {
            throw ErroDataSet(cliente ? QStringLiteral("Erro ao gerar Nota Fiscal. Tente Novamente!")
                                      : QStringLiteral("Erro ao se gerar Nota Fiscal. Tente Novamente!"));
        }
        // Only from here on do abort and close delete this order.
        m_iniciadoAqui = true;
        defineStatus(tNovaVenda);
        Q_EMIT itensMudaram();
        return true;
    } catch (const ErroDataSet& e) {
        // An error with empty text ends the start without a message.
        if (!e.texto().isEmpty())
            TMensagens::MSG_Erro(e.texto());
        return desiste();
    }
}

bool TPedido::checaCidade()
{
    DataSet& c = Cabecalho();
    // A customer named DIVERSOS skips the city check.
    if (c.asString(QStringLiteral("RAZAO_SOCIAL")).trimmed() == QLatin1String("DIVERSOS"))
        return true;
    // Loops until CidadeCadastrada accepts the pair. Each time the user is warned, picks a city
    // through the search, and the picked CIDADE and UF are written into the header and checked
    // again; a missing or cancelled search returns false.
    for (;;) {
        const QString cidade = c.asString(QStringLiteral("CIDADE"));
        const QString uf = c.asString(QStringLiteral("UF"));
        if (CidadeCadastrada(m_dm, cidade, uf))
            return true;
        TMensagens::MSG_Atencao(QStringLiteral("A Cidade do cliente - ") + cidade + QStringLiteral("\r\n")
                                + QStringLiteral("Está diferente no cadastro de Cidades!") + QStringLiteral("\r\n")
                                + QStringLiteral(" Corrigir antes de continuar!"));
        QString novaCidade, novaUf;
        // Cancelling the search gives the start up.
        if (!m_interacao.pesquisaCidade || !m_interacao.pesquisaCidade(&novaCidade, &novaUf))
            return false;
        c.setValue(QStringLiteral("CIDADE"), novaCidade);
        c.setValue(QStringLiteral("UF"), novaUf);
    }
}

bool TPedido::AbrePedido(const QString& numero)
{
    try {
        abreTabelas(numero);
        // No header under that number: the tables are closed again and the state stays as it was.
        if (Cabecalho().isEmpty()) {
            fechaTabelas();
            TMensagens::MSG_Erro(QStringLiteral("Of não localizada"));
            return false;
        }
        // Derived afresh: nothing of the order shown before carries over.
        m_tipo = TipoDaDestinacao(Cabecalho().asString(QStringLiteral("DESCRICAO_DA_DESTINACAO")));
        m_oldDestinacao = Cabecalho().asString(QStringLiteral("CODIGO_DA_DESTINACAO"));
        m_iniciadoAqui = false;
        m_ultimoItem = 0;
        defineStatus(tPedidoLocalizado);
        Q_EMIT itensMudaram();
        return true;
    } catch (const ErroDataSet& e) {
        // Any failure shows its message and closes what was opened. A failure while closing is
        // swallowed so that the state still returns to tInicial.
        TMensagens::MSG_Erro(e.texto());
        try {
            fechaTabelas();
        } catch (const ErroDataSet&) {
        }
        defineStatus(tInicial);
        return false;
    }
}

bool TPedido::ChecaOperacaoFiscal()
{
    DataSet& c = Cabecalho();
    QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT UF_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"),
                             {c.asString(QStringLiteral("CODIGO_DA_EMPRESA"))});
    const QString ufEmpresa = q.next() ? q.value(0).toString() : QStringLiteral("??");
    const QString erro = ErroOperacaoFiscal(c.asString(QStringLiteral("CFO")), c.asString(QStringLiteral("UF")), ufEmpresa,
                                            c.asString(QStringLiteral("CODIGO")), c.asString(QStringLiteral("CODIGO_DA_EMPRESA")));
    // An empty text from ErroOperacaoFiscal means the operation is accepted.
    if (!erro.isEmpty()) {
        TMensagens::MSG_Erro(erro);
        return false;
    }
    return true;
}

void TPedido::NovaLinhaItem()
{
    DataSet& g = Itens();
    // The sequence is the highest loaded ITEM_DO_PEDIDO plus 1, not the row count. Items 1, 2 and
    // 5 give 6; an empty table gives 1.
    int maior = 0;
    const int idx = g.fieldIndex(QStringLiteral("ITEM_DO_PEDIDO"));
    for (int i = 0; i < g.recordCount(); ++i)
        maior = std::max(maior, g.valueAt(i, idx).toInt());
    g.append();
    g.setValue(QStringLiteral("ITEM_DO_PEDIDO"), maior + 1);
}

bool TPedido::GravaLinhaItem()
{
    DataSet& g = Itens();
    // post throws on failure, so the counter and the header's value change only after a stored
    // row; otherwise the method always returns true.
    g.post();
    m_ultimoItem = g.asInteger(QStringLiteral("ITEM_DO_PEDIDO"));
    RecalculaValorMercadoria();
    Q_EMIT itensMudaram();
    return true;
}

bool TPedido::AdicionaCodigoBarras(const QString& texto)
{
    // Only in an editable state and with non-blank text.
    if (!EstadoEditavel(m_status) || texto.trimmed().isEmpty())
        return false;
    DataSet& g = Itens();
    try {
        // The fiscal operation is checked only before the first item.
        if (!TemItens() && !ChecaOperacaoFiscal())
            return false;
        double quantidade = 1;
        QString barras;
        if (!LeEntradaCodigoBarras(texto, &quantidade, &barras)) {
            TMensagens::MSG_Erro(QStringLiteral("Quantidade informada com erros."));
            return false;
        }
        QSqlQuery q = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT I.CODIGO_DO_ITEM, I.TIPO_DO_ITEM, I.DESCRICAO_DO_ITEM, I.UNIDADE_FISCAL, "
                                                "I.TRIBUTACAO_DE_IPI, I.ALIQUOTA_DE_IPI, I.TRIBUTACAO_DE_ICMS, I.ALIQUOTA_REDUZIDA_BCICMS, "
                                                "I.ALIQUOTA_DE_ICMS, I.TRIBUTACAO_DE_ISSQN, I.ALIQUOTA_DE_ISSQN, I.TIPO_TRIBUTACAO, "
                                                "I.COMISSAO_DO_ITEM, I.CODIGO_DA_GRADE, I.CODIGO_DA_COR_TECIDO, I.REFERENCIA, "
                                                "(SELECT FIRST 1 C.EDITA_DESCRICAO_DO_ITEM FROM EST_ITEN_COM C "
                                                "WHERE C.CODIGO_DO_ITEM = I.CODIGO_DO_ITEM) AS EDITA_DESCRICAO_DO_ITEM "
                                                "FROM EST_ITENS I WHERE I.CODIGO_DE_BARRAS = ?"),
                                 {barras});
        // An empty code from the parser also ends as "not found".
        if (barras.isEmpty() || !q.next()) {
            TMensagens::MSG_Erro(QStringLiteral("Item não Encontrado !\rTente novamente a leitura !"));
            return false;
        }
        const QSqlRecord item = q.record();
        const QString codigo = item.value(0).toString();
        const QString tabela = Cabecalho().asString(QStringLiteral("CODIGO_DA_TABELA"));
        QSqlQuery p = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT PRECO_UNITARIO FROM VEN_TBPRITE WHERE CODIGO_DA_TABELA = ? AND CODIGO_DO_ITEM = ?"),
                                 {tabela, codigo});
        // The item's price in the header's table; PrecoCodigoRaiz with the company is used when
        // the table has no row for the item.
        const double preco = p.next() ? p.value(0).toDouble() : PrecoCodigoRaiz(m_dm.Conexao(), tabela, codigo, Sys().Empresa);

        NovaLinhaItem();
        try {
            // Every column of the item query is copied by name into the new row, so each selected
            // name must be a field of VEN_PEDIDOG.
            for (int i = 0; i < item.count(); ++i)
                g.setValue(item.fieldName(i), item.value(i));
            g.setValue(QStringLiteral("QUANTIDADE"), quantidade);
            g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), preco);
            g.setValue(QStringLiteral("PRECO_UNITARIO"), preco);
            // A scanned line starts without a discount: rate and unit discount 0.
            g.setValue(QStringLiteral("PRECO_TOTAL"), TotalDaLinha(quantidade, preco, 0, 0));
            GravaLinhaItem();
        } catch (...) {
            if (g.isEditing()) g.cancel();
            throw;
        }
        return true;
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return false;
    }
}

void TPedido::RecalculaValorMercadoria()
{
    DataSet& g = Itens();
    const int tipo = g.fieldIndex(QStringLiteral("TIPO_DO_ITEM"));
    const int total = g.fieldIndex(QStringLiteral("PRECO_TOTAL"));
    double soma = 0;
    // Loaded rows of type "C" are left out. For example, rows A 10.00, C 5.00 and B 2.50 give
    // 12.50.
    for (int i = 0; i < g.recordCount(); ++i)
        if (g.valueAt(i, tipo).toString() != QLatin1String("C"))
            soma += g.valueAt(i, total).toDouble();
    DataSet& c = Cabecalho();
    // The header must be in edit before the value is written; if it is not, it is locked for
    // editing first, and a refused lock throws. Callers that write header fields afterwards rely
    // on it staying in edit.
    if (!c.isEditing() && !m_dm.LockRecordII(c, tnEditar))
        throw ErroDataSet(QStringLiteral("Não foi possível atualizar o valor da mercadoria do pedido."));
    c.setValue(QStringLiteral("VALOR_MERCADORIA"), soma);
}

bool TPedido::PodeCancelarItem()
{
    if (!Oferecido(ComandoPedido::CancelarItem)) {
        TMensagens::MSG_Erro(QStringLiteral("Não existem Venda em aberto !"));
        return false;
    }
    // A current row whose sequence is 0 counts as no item.
    if (!TemItens() || Itens().asInteger(QStringLiteral("ITEM_DO_PEDIDO")) == 0) {
        TMensagens::MSG_Erro(QStringLiteral("Não existem itens a ser cancelados !"));
        return false;
    }
    return true;
}

bool TPedido::LocalizaItem(int sequencia)
{
    return TemItens() && Itens().locate(QStringLiteral("ITEM_DO_PEDIDO"), sequencia);
}

void TPedido::CancelaItemAtual()
{
    Itens().deleteRecord();
    // The discounts are cleared after the sum is recomputed; that call leaves the header in edit,
    // which the writes below need.
    RecalculaValorMercadoria();
    DataSet& c = Cabecalho();
    for (const char* campo : {"TAXA_DE_DESCONTO", "VALOR_DO_DESCONTO", "VALOR_DESCONTO"})
        c.setValue(QLatin1String(campo), 0.0);
    Q_EMIT itensMudaram();
}

void TPedido::MudaFormaPagamento(const QString& forma)
{
    DataSet& c = Cabecalho();
    // Set in the header's edit buffer only. The due-date delete, however, is committed at once.
    c.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), forma);
    {
        // The braces end the transaction before the refresh, so the refreshed VEN_PEDIDOV shows no
        // due dates.
        Transacao t(m_dm.Conexao());
        t.executa(QStringLiteral("DELETE FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ?"), {Numero()});
        t.commit();
    }
    m_dm.VEN_PEDIDOV->refresh();
}

bool TPedido::PreparaTotalizacao(QString* campoFoco)
{
    if (!TemItens()) {
        TMensagens::MSG_Erro(QStringLiteral("Não foram inseridos itens de Entrada ou de Saída !"));
        return false;
    }
    DataSet& c = Cabecalho();
    if (c.isNull(QStringLiteral("DATA_DE_ENTREGA"))) {
        TMensagens::MSG_Erro(QStringLiteral("Informe a data de Entrega !"));
        if (campoFoco) *campoFoco = QStringLiteral("DATA_DE_ENTREGA");
        return false;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Dates are compared as dd/MM/yyyy text, so only the day counts. The same day asks for
    // confirmation, and answering no stops the totalling.
    if (c.asDate(QStringLiteral("DATA_DE_ENTREGA")).toString(formato) == c.asDate(QStringLiteral("DATA_DE_EMISSAO")).toString(formato)
        && !TMensagens::MSG_Conf_Geral(QStringLiteral("Data de Entrega igual a data de emissão\r\nConfirma totalizar ?")))
        return false;
    // The merchandise value is recomputed before the fiscal check, so the totals window gets a
    // current header.
    RecalculaValorMercadoria();
    return ChecaOperacaoFiscal();
}

void TPedido::TotalizacaoConcluida()
{
    fechaTabelas();
    // Cleared so that a later close does not delete the order just totalled.
    m_iniciadoAqui = false;
    defineStatus(tInicial);
}

bool TPedido::RegraAlteracao()
{
    const QString situacao = Cabecalho().asString(QStringLiteral("SITUACAO_DO_PEDIDO"));
    // Situations for which SituacaoPedeSupervisor returns false pass at once. The rest show a
    // warning and need the supervisor callback to exist and return true.
    if (!SituacaoPedeSupervisor(situacao))
        return true;
    TMensagens::MSG_Atencao(QStringLiteral("Pedido [") + situacao + QStringLiteral("] !"));
    return m_interacao.autorizaSupervisor && m_interacao.autorizaSupervisor();
}

bool TPedido::Alterar()
{
    if (!Oferecido(ComandoPedido::Alterar) || !RegraAlteracao())
        return false;
    // The header is locked for editing before the state changes; a refused lock leaves the state
    // as it was.
    if (!m_dm.LockRecordII(Cabecalho(), tnEditar)) {
        TMensagens::MSG_Erro(QStringLiteral("Impossível alterar venda! O registro está sendo utilizado por outro usuário."));
        return false;
    }
    m_oldDestinacao = Cabecalho().asString(QStringLiteral("CODIGO_DA_DESTINACAO"));
    // An order being changed counts as not started here, so closing never deletes it.
    m_iniciadoAqui = false;
    defineStatus(tAlterar);
    return true;
}

void TPedido::DefineSituacao(const QString& situacao)
{
    // Ignored outside tAlterar.
    if (m_status == tAlterar)
        Cabecalho().setValue(QStringLiteral("SITUACAO_DO_PEDIDO"), situacao);
}

bool TPedido::Voltar()
{
    if (!Oferecido(ComandoPedido::Voltar) || !TMensagens::MSG_Conf_Geral(QStringLiteral("Finalizar Alterações ?")))
        return false;
    // A refused store keeps the state and the open tables.
    if (!m_dm.LockRecordII(Cabecalho(), tnSalvar))
        return false;
    fechaTabelas();
    defineStatus(tInicial);
    return true;
}

bool TPedido::PodeAlterarPreco()
{
    if (!Oferecido(ComandoPedido::AlterarPreco))
        return false;
    // An exact match: no trimming and case-sensitive.
    if (Cabecalho().asString(QStringLiteral("SITUACAO_DO_PEDIDO")) != QLatin1String("ABERTO")) {
        TMensagens::MSG_Atencao(QStringLiteral("Mudança de Preços somente Pedido em ABERTO !"));
        return false;
    }
    return true;
}

void TPedido::AlteraPrecos()
{
    DataSet& g = Itens();
    // The table is read once, so every row is priced from the same table.
    const QString tabela = Cabecalho().asString(QStringLiteral("CODIGO_DA_TABELA"));
    const QString aviso = QStringLiteral("\r\nValor do Item näo foi alterado, Anote e Verifique !");
    // The merchandise value follows the rows already changed, also when the change stops midway.
    AoSair recalcula{[this] {
        try {
            RecalculaValorMercadoria();
        } catch (const ErroDataSet& e) {
            TMensagens::MSG_Erro(e.texto());
        }
        Q_EMIT itensMudaram();
    }};
    // reabilita is declared after recalcula, so it is destroyed first. The controls come back
    // before the value is recomputed, whether the loop finishes, stops or throws.
    g.disableControls();
    AoSair reabilita{[&g] { g.enableControls(); }};
    for (g.first(); !g.eof(); g.next()) {
        const QString codigo = g.asString(QStringLiteral("CODIGO_DO_ITEM"));
        QSqlQuery q = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT PRECO_UNITARIO FROM VEN_TBPRITE WHERE CODIGO_DA_TABELA = ? AND CODIGO_DO_ITEM = ?"),
                                 {tabela, codigo});
        double preco = g.asFloat(QStringLiteral("PRECO_UNITARIO"));
        // Only a price the new table gives replaces the row's prices: an item the table
        // lists at 0 keeps both its price and its table price.
        bool precoDaTabela = false;
        if (q.next()) {
            const double novo = q.value(0).toDouble();
            precoDaTabela = novo > 0;
            if (precoDaTabela)
                preco = novo;
            else
                TMensagens::MSG_Atencao(QStringLiteral("O Item [") + codigo + QStringLiteral("] está sem valor na Tabela de Preço [")
                                        + tabela + QStringLiteral("]!") + aviso);
        } else if (!TMensagens::MSG_Conf_Geral(QStringLiteral("O Item [") + codigo + QStringLiteral("] näo consta na Tabela de Preço [")
                                               + tabela + QStringLiteral("]!") + aviso
                                               + QStringLiteral("\r\nContinuar a alteraçäo nos outros Itens ?"))) {
            // Declining stops at this row. Rows already changed keep their new prices, and the
            // value follows them.
            return;
        }
        // A row whose price is not replaced is still edited: its total is recomputed from its
        // current price and discount.
        g.edit();
        try {
            const double taxa = g.asFloat(QStringLiteral("TAXA_DESCONTO_UNITARIO"));
            if (precoDaTabela) {
                g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), preco);
                g.setValue(QStringLiteral("PRECO_UNITARIO"), preco);
            }
            // The unit discount stays in the line: a rate follows the new price.
            if (taxa > 0)
                g.setValue(QStringLiteral("VALOR_DESCONTO_UNITARIO"), ArredondaLinha(taxa * preco / 100.0));
            g.setValue(QStringLiteral("PRECO_TOTAL"),
                       TotalDaLinha(g.asFloat(QStringLiteral("QUANTIDADE")), preco, taxa,
                                    g.asFloat(QStringLiteral("VALOR_DESCONTO_UNITARIO"))));
            g.post();
        } catch (...) {
            if (g.isEditing()) g.cancel();
            // Only the current row is cancelled; rows already posted stay changed.
            throw;
        }
    }
}

bool TPedido::AbortaVenda()
{
    if (!Oferecido(ComandoPedido::AbortaVenda) || !TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja realmente abortar a venda?")))
        return false;
    // An order not started here is only left, not deleted.
    return descartaIniciado();
}

bool TPedido::descartaIniciado()
{
    return apagaEVolta(m_iniciadoAqui);
}

bool TPedido::apagaEVolta(bool apagar)
{
    // Read before the cancel, because cancelling an appended header drops its number.
    const QString numero = Numero();
    try {
        if (Cabecalho().isEditing()) Cabecalho().cancel();
        if (apagar)
            apagaPedido(numero, true);
        fechaTabelas();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        // On failure the state and m_iniciadoAqui stay as they were.
        return false;
    }
    m_iniciadoAqui = false;
    defineStatus(tInicial);
    return true;
}

bool TPedido::ExcluiVenda()
{
    if (!Oferecido(ComandoPedido::ExcluirVenda) || !TMensagens::MSG_Conf_Geral(QStringLiteral("Excluir permanentemente o pedido ?")))
        return false;
    return apagaEVolta(true);
}

bool TPedido::PodeFechar()
{
    // In tAlterar the header is stored and the window goes back to tPedidoLocalizado instead of
    // closing the order.
    if (m_status == tAlterar) {
        if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Finalizar Alterações ?")))
            return false;
        if (!m_dm.LockRecordII(Cabecalho(), tnSalvar))
            return false;
        defineStatus(tPedidoLocalizado);
        return true;
    }
    // When NovaVenda is not on offer and an order is loaded, closing asks first, then discards the
    // order; it is deleted only if it was started here.
    if (!Oferecido(ComandoPedido::NovaVenda) && !Numero().isEmpty()) {
        if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja realmente fechar a venda sem finalizá-la?")))
            return false;
        return descartaIniciado();
    }
    return true;
}

void TPedido::Fecha()
{
    try {
        // Asks nothing. Errors are only shown, and the state always ends in tInicial.
        if (m_status == tNovaVenda && m_iniciadoAqui)
            descartaIniciado();
        // Closed here as well, because the discard above does not always run.
        fechaTabelas();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    defineStatus(tInicial);
}
