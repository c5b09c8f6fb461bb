/*
 * Holds the size-grid entry for one product in an in-memory dataset, m_linhas, with one row per
 * colour, twelve size quantities with their statuses, and quantity and price totals. Localiza
 * loads a product by reference together with its price, size titles and colours, and copies back
 * any quantities the order's VEN_PEDIDOG already holds. Edits go through DefineQuantidade, where
 * per-field validators and change handlers check the size and recompute the row. Confirma replaces
 * the order's lines for that reference and its colours, inside a transaction. The flag
 * m_trazendoDoPedido is shared state that lets Localiza bypass the size check.
 */
#include "gradeitens.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "impostositem.h"
#include "itempedido.h"
#include "mensagens.h"
#include "regraspedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// For example, qtd(3) gives "QTD3" and status(3) gives "STATUS3". The same names are used in the
// local rows and in VEN_PEDIDOG.
QString qtd(int n) { return QStringLiteral("QTD%1").arg(n); }
QString status(int n) { return QStringLiteral("STATUS%1").arg(n); }

const QString kRef = QStringLiteral("REFERENCIA");
const QString kCor = QStringLiteral("CODIGO_DA_COR_TECIDO");

} // namespace

TGradeItens::TGradeItens(TDM_Cupom& dm, QObject* parent)
    : QObject(parent)
    , m_dm(dm)
    , m_linhas(new DataSet(this))
{
    DataSet& l = *m_linhas;
    l.addField(kCor, TipoCampo::Texto, 4);
    Campo cor;
    cor.nome = QStringLiteral("DESCRICAO_DA_COR_TECIDO");
    cor.tamanho = 20;
    cor.rotulo = QStringLiteral("Cor");
    l.addField(cor);
    for (int n = 1; n <= 12; ++n) {
        Campo c;
        c.nome = qtd(n);
        c.tipo = TipoCampo::Inteiro;
        c.formato = QStringLiteral("0;-0");
        l.addField(c);
    }
    for (const char* nome : {"QUANTIDADE", "PRECO_UNITARIO", "PRECO_TOTAL"})
        l.addField(QLatin1String(nome), TipoCampo::Flutuante);
    for (int n = 1; n <= 12; ++n)
        l.addField(status(n), TipoCampo::Texto, 1);
    l.open();
    for (int n = 1; n <= 12; ++n) {
        // Negative values are always rejected. A nonzero value needs the size to be open for that
        // row's colour, unless quantities are being copied from the order. Zero always passes, so
        // a size can always be cleared. n is captured by value, so each handler checks its own
        // size.
        l.setOnValidate(qtd(n), [this, n](DataSet& ds, const QString&, const QVariant& novo) {
            if (novo.toInt() < 0)
                throw ErroDataSet(QStringLiteral("A quantidade deve ser um número inteiro positivo."));
            if (novo.toInt() != 0 && !m_trazendoDoPedido && !tamanhoAberto(ds.asString(status(n)), n))
                throw ErroDataSet(QStringLiteral("Este tamanho está inativo ou esgotado nesta cor."));
        });
        // Any quantity change recomputes QUANTIDADE and PRECO_TOTAL of the same row.
        l.setOnChange(qtd(n), [this](DataSet& ds, const QString&) { recalculaLinha(ds); });
    }
}

TGradeItens::~TGradeItens() = default;

QString TGradeItens::Referencia() const { return m_produto.value(kRef).toString(); }
QString TGradeItens::CodigoDoItem() const { return m_produto.value(QStringLiteral("CODIGO_DO_ITEM")).toString(); }
QString TGradeItens::Descricao() const { return m_produto.value(QStringLiteral("DESCRICAO_DO_ITEM")).toString(); }
QString TGradeItens::DescricaoComplementar() const { return m_produto.value(QStringLiteral("DESCRICAO_COMPLEMENTAR")).toString(); }

// Sums the twelve sizes and prices the sum. For example, QTD1=2 and QTD5=3 at a unit price of
// 10.50 give QUANTIDADE 5 and PRECO_TOTAL ArredondaLinha(52.5).
void TGradeItens::recalculaLinha(DataSet& l)
{
    int soma = 0;
    for (int n = 1; n <= 12; ++n)
        soma += l.asInteger(qtd(n));
    l.setValue(QStringLiteral("QUANTIDADE"), double(soma));
    l.setValue(QStringLiteral("PRECO_TOTAL"), ArredondaLinha(soma * l.asFloat(QStringLiteral("PRECO_UNITARIO"))));
}

// Clearing the titles makes tamanhoAberto refuse every size until Localiza loads new titles. The
// public Observacoes is cleared too.
void TGradeItens::limpa()
{
    m_linhas->emptyDataSet();
    m_produto = QSqlRecord();
    m_editaDescricao.clear();
    m_preco = 0;
    m_titulos.fill(QString());
    Observacoes.clear();
}

TGradeItens::Busca TGradeItens::Localiza(const QString& referencia)
{
    const QString ref = referencia.trimmed().toUpper();
    QSqlQuery q = executaSql(
        m_dm.Conexao(),
        QStringLiteral("SELECT I.CODIGO_DO_ITEM, I.DESCRICAO_DO_ITEM, I.DESCRICAO_COMPLEMENTAR, I.TIPO_DO_ITEM, I.UNIDADE_FISCAL, "
                       "I.TRIBUTACAO_DE_IPI, I.ALIQUOTA_DE_IPI, I.TRIBUTACAO_DE_ICMS, I.ALIQUOTA_REDUZIDA_BCICMS, I.ALIQUOTA_DE_ICMS, "
                       "I.TRIBUTACAO_DE_ISSQN, I.ALIQUOTA_DE_ISSQN, I.TIPO_TRIBUTACAO, I.FATOR_DE_CONVERSAO, I.COMISSAO_DO_ITEM, "
                       "I.CODIGO_DA_GRADE, I.CODIGO_DA_COR_TECIDO, I.CODIGO_DO_GRUPO, I.DESCRICAO_DO_GRUPO, I.REFERENCIA "
                       "FROM EST_ITENS I WHERE (I.TIPO_DO_ITEM = 'D') AND (I.REFERENCIA = ?) AND "
                       "((I.INATIVO = 'N') OR (I.INATIVO = '') OR (I.INATIVO IS NULL)) ORDER BY I.CODIGO_DO_ITEM"),
        {ref});
    // An empty reference also ends here as "not found", even though the query still ran.
    if (ref.isEmpty() || !q.next()) {
        TMensagens::MSG_Atencao(QStringLiteral("Item não Encontrado !"));
        return Busca::NaoEncontrada;
    }
    const QSqlRecord produto = q.record();
    const QString codigo = produto.value(QStringLiteral("CODIGO_DO_ITEM")).toString();
    // With a grid already loaded, the same product returns Mantida without reloading. For a
    // different product, a refused confirmation also returns Mantida, leaving the current rows as
    // they are.
    if (!m_linhas->isEmpty()) {
        // The same product again keeps what was typed for it.
        if (codigo == CodigoDoItem())
            return Busca::Mantida;
        if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma selecionar outro Item\r\nAs informações digitadas deste intem serão apagadas")))
            return Busca::Mantida;
    }
    // The price comes from the price table chosen in the order header. A missing row, zero, or a
    // negative value gives SemPreco before limpa runs, so the previous grid survives.
    QSqlQuery p = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT PRECO_UNITARIO FROM VEN_TBPRITE WHERE (CODIGO_DA_TABELA = ?) AND (CODIGO_DO_ITEM = ?)"),
                             {m_dm.VEN_PEDIDOC->asString(QStringLiteral("CODIGO_DA_TABELA")), codigo});
    const double preco = p.next() ? p.value(0).toDouble() : 0.0;
    if (!(preco > 0)) {
        TMensagens::MSG_Erro(QStringLiteral("Item sem preço unitário\r\nVerifique a tabela de preço selecionada no pedido !"));
        return Busca::SemPreco;
    }

    // State is cleared only after the new product has a valid price.
    limpa();
    m_produto = produto;
    m_preco = preco;
    QSqlQuery t = executaSql(m_dm.Conexao(), QStringLiteral("SELECT * FROM EST_TPGRADE WHERE CODIGO_DA_GRADE = ?"),
                             {produto.value(QStringLiteral("CODIGO_DA_GRADE"))});
    // If the grid type has no row, the titles stay empty from limpa and no size can be edited.
    if (t.next())
        for (int n = 1; n <= 12; ++n)
            m_titulos[size_t(n - 1)] = t.value(QStringLiteral("TITULO_GRADE%1").arg(n)).toString().trimmed();
    QSqlQuery e = executaSql(m_dm.Conexao(), QStringLiteral("SELECT FIRST 1 EDITA_DESCRICAO_DO_ITEM FROM EST_ITEN_COM WHERE CODIGO_DO_ITEM = ?"),
                             {codigo});
    m_editaDescricao = e.next() ? e.value(0).toString() : QString();

    DataSet& itens = *m_dm.VEN_PEDIDOG;
    DataSet& l = *m_linhas;
    QSqlQuery cores = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT * FROM EST_ITEN_COR WHERE CODIGO_DO_ITEM = ? ORDER BY SEQUENCIA_DA_COR_TECIDO"),
                                 {codigo});
    // Controls are disabled during the bulk fill. The Reabilita guard re-enables them on every
    // exit, including an exception thrown by a query or by setValue.
    l.disableControls();
    struct Reabilita {
        DataSet& d;
        ~Reabilita() { d.enableControls(); }
    } reabilita{l};
    while (cores.next()) {
        const QString cor = cores.value(QStringLiteral("CODIGO_DA_COR_TECIDO")).toString();
        l.append();
        l.setValue(kCor, cor);
        l.setValue(QStringLiteral("DESCRICAO_DA_COR_TECIDO"), cores.value(QStringLiteral("DESCRICAO_DA_COR_TECIDO")));
        l.setValue(QStringLiteral("PRECO_UNITARIO"), preco);
        for (int n = 1; n <= 12; ++n)
            l.setValue(status(n), cores.value(QStringLiteral("STATUS_GRADE%1").arg(n)).toString().trimmed());
        // Order lines are matched by reference and colour. -1 means no match, or that the order
        // dataset is not active.
        const int linha = itens.active() ? itens.find({kRef, kCor}, {Referencia(), cor}) : -1;
        if (linha >= 0) {
            for (int n = 1; n <= 12; ++n) {
                // Pieces already ordered come back also in a size sold out or inactive since:
                // no more can be typed there, but "&OK" writes them again, never drops them.
                const int q = itens.valueAt(linha, itens.fieldIndex(qtd(n))).toInt();
                // The flag is raised only around this setValue, so validation lets through sizes
                // that are now closed. The Fim guard lowers it even if setValue throws, so later
                // typing is checked again.
                if (q >= 1) {
                    m_trazendoDoPedido = true;
                    struct Fim {
                        bool& f;
                        ~Fim() { f = false; }
                    } fim{m_trazendoDoPedido};
                    l.setValue(qtd(n), q);
                }
            }
            // When several colours carry an observation, the last one read is the one kept.
            const QString obs = itens.valueAt(linha, itens.fieldIndex(QStringLiteral("OBSERVACAO_ITEM"))).toString();
            if (!obs.isEmpty())
                Observacoes = obs;
        }
        // Called explicitly because a colour with no ordered quantity never triggers the change
        // handler, so its totals would otherwise stay unset.
        recalculaLinha(l);
        l.post();
    }
    l.first();
    Q_EMIT produtoMudou();
    return Busca::Carregada;
}

// A size is open when it is in 1..12, has a title, and its status is non-empty and is neither "I"
// nor "E". For example, status "A" under title "P" is open, while an empty status is closed.
bool TGradeItens::tamanhoAberto(const QString& s, int tamanho) const
{
    return tamanho >= 1 && tamanho <= 12 && !Titulo(tamanho).isEmpty() && !s.isEmpty() && s != QLatin1String("I")
        && s != QLatin1String("E");
}

// Out-of-range rows or sizes give false instead of reaching the dataset.
bool TGradeItens::TamanhoEditavel(int linha, int tamanho) const
{
    const DataSet& l = *m_linhas;
    if (linha < 0 || linha >= l.recordCount() || tamanho < 1 || tamanho > 12)
        return false;
    return tamanhoAberto(l.valueAt(linha, l.fieldIndex(status(tamanho))).toString(), tamanho);
}

// Zero is stored as null. If validation throws, the edit is cancelled so the row keeps its old
// value, and the error is rethrown for the caller to show.
void TGradeItens::DefineQuantidade(int linha, int tamanho, int quantidade)
{
    DataSet& l = *m_linhas;
    l.moveTo(linha);
    l.edit();
    try {
        l.setValue(qtd(tamanho), quantidade == 0 ? QVariant() : QVariant(quantidade));
        l.post();
    } catch (...) {
        l.cancel();
        throw;
    }
}

// Adds the already-rounded row totals without rounding again.
double TGradeItens::TotalGeral() const
{
    const DataSet& l = *m_linhas;
    const int i = l.fieldIndex(QStringLiteral("PRECO_TOTAL"));
    double soma = 0;
    for (int r = 0; r < l.recordCount(); ++r)
        soma += l.valueAt(r, i).toDouble();
    return soma;
}

// Returns how many order lines were written, or 0 when there is no product or no row.
int TGradeItens::Confirma()
{
    DataSet& l = *m_linhas;
    DataSet& g = *m_dm.VEN_PEDIDOG;
    if (!TemProduto() || l.isEmpty())
        return 0;
    // A pending edit is posted first so its quantities count. A validation error here throws
    // before the transaction starts.
    if (l.isEditing())
        l.post();
    const bool impostos = ParametrosPedido().Impostos == QLatin1String("S");
    int escritas = 0;
    Transacao t(m_dm.Conexao());
    try {
        for (int r = 0; r < l.recordCount(); ++r) {
            const QString cor = l.valueAt(r, l.fieldIndex(kCor)).toString();
            // Every order line with this reference and a loaded colour is deleted, including
            // colours that are now empty, so clearing a colour removes it from the order.
            for (int i; (i = g.find({kRef, kCor}, {Referencia(), cor})) >= 0;) {
                g.moveTo(i);
                g.deleteRecord();
            }
        }
        int seq = 0;
        const int iSeq = g.fieldIndex(QStringLiteral("ITEM_DO_PEDIDO"));
        for (int i = 0; i < g.recordCount(); ++i)
            seq = std::max(seq, g.valueAt(i, iSeq).toInt());
        for (l.first(); !l.eof(); l.next()) {
            bool temQuantidade = false;
            for (int n = 1; n <= 12; ++n)
                temQuantidade = temQuantidade || l.asInteger(qtd(n)) >= 1;
            // Colours with no size at 1 or more write no line.
            if (!temQuantidade)
                continue;
            g.append();
            g.setValue(QStringLiteral("ITEM_DO_PEDIDO"), ++seq);
            for (const ColunaDoProduto& c : ColunasDoProduto())
                g.setValue(QLatin1String(c.item), m_produto.value(QLatin1String(c.produto)));
            g.setValue(QStringLiteral("CODIGO_DA_GRADE"), m_produto.value(QStringLiteral("CODIGO_DA_GRADE")));
            g.setValue(QStringLiteral("EDITA_DESCRICAO_DO_ITEM"), m_editaDescricao);
            g.setValue(kCor, l.asString(kCor));
            g.setValue(QStringLiteral("DESCRICAO_DA_COR_TECIDO"), l.asString(QStringLiteral("DESCRICAO_DA_COR_TECIDO")));
            g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), m_preco);
            g.setValue(QStringLiteral("PRECO_UNITARIO"), m_preco);
            g.setValue(QStringLiteral("OBSERVACAO_ITEM"), Observacoes.isEmpty() ? QVariant() : QVariant(Observacoes));
            // Only positive sizes are set; the other size fields keep whatever append gave them.
            for (int n = 1; n <= 12; ++n)
                if (l.asInteger(qtd(n)) > 0)
                    g.setValue(qtd(n), l.asInteger(qtd(n)));
            g.setValue(QStringLiteral("QUANTIDADE"), l.asFloat(QStringLiteral("QUANTIDADE")));
            g.setValue(QStringLiteral("PRECO_TOTAL"), l.asFloat(QStringLiteral("PRECO_TOTAL")));
            g.setValue(QStringLiteral("VALOR_DESCONTO_TOTAL"), 0.0);
            g.setValue(QStringLiteral("TAXA_DESCONTO_TOTAL"), 0.0);
            CalculaImpostosItem(g, impostos);
            g.post();
            ++escritas;
        }
        // On any exception, only the record being appended is cancelled, and the exception is
        // rethrown to the caller.
        t.commit();
    } catch (...) {
        if (g.isEditing())
            g.cancel();
        throw;
    }
    return escritas;
}
