/*
 * Holds the rules of the order item row (VEN_PEDIDOG) and the helpers they share with the other
 * item windows. Each TItemPedido attaches field handlers to the data module's item table, and a
 * static registry keyed by that table keeps the living objects in creation order, so the newest
 * one's handlers are the installed ones and a destroyed object hands them back to the previous
 * one. A grid change reads the size titles and closes every size. A colour change then opens sizes
 * from EST_ITEN_COR. Price, quantity and discount changes recompute the line total, guarded
 * against re-entry because the handler itself sets fields. LocalizaItem fills the row from the
 * register, and Confirma checks it and computes the taxes.
 */
#include "itempedido.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "impostositem.h"
#include "mensagens.h"
#include "regraspedido.h"
#include "sistema.h"
#include "tipos.h"
#include "transacao.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>

namespace {

const QString kQuantidade = QStringLiteral("QUANTIDADE");
const QString kPreco = QStringLiteral("PRECO_UNITARIO");
const QString kTaxa = QStringLiteral("TAXA_DESCONTO_UNITARIO");
const QString kValor = QStringLiteral("VALOR_DESCONTO_UNITARIO");
const QString kTotal = QStringLiteral("PRECO_TOTAL");
const QString kGrade = QStringLiteral("CODIGO_DA_GRADE");
const QString kCor = QStringLiteral("CODIGO_DA_COR_TECIDO");

// qtd(3) gives "QTD3"; n runs from 1 to 12 everywhere it is used.
QString qtd(int n) { return QStringLiteral("QTD%1").arg(n); }

// The rule objects alive per item table, oldest first: the newest one's rules are the
// ones installed.
QHash<const DataSet*, QList<TItemPedido*>>& instalados()
{
    // Function-local static, so the registry exists before the first constructor uses it, whatever
    // the order of static initialisation.
    static QHash<const DataSet*, QList<TItemPedido*>> pilhas;
    return pilhas;
}

// Active items only: an empty or missing flag counts as active.
const char* const kAtivo = "((I.INATIVO = 'N') OR (I.INATIVO = '') OR (I.INATIVO IS NULL))";

} // namespace

const QList<ColunaDoProduto>& ColunasDoProduto()
{
    // Pairs are copied in this order. The last two write a row column from a differently named
    // register column, e.g. CODIGO_DO_GRUPO goes into EMPRESA_ATENDIMENTO.
    static const QList<ColunaDoProduto> colunas{
        {"CODIGO_DO_ITEM", "CODIGO_DO_ITEM"},
        {"TIPO_DO_ITEM", "TIPO_DO_ITEM"},
        {"DESCRICAO_DO_ITEM", "DESCRICAO_DO_ITEM"},
        {"REFERENCIA", "REFERENCIA"},
        {"UNIDADE_FISCAL", "UNIDADE_FISCAL"},
        {"TRIBUTACAO_DE_IPI", "TRIBUTACAO_DE_IPI"},
        {"ALIQUOTA_DE_IPI", "ALIQUOTA_DE_IPI"},
        {"TRIBUTACAO_DE_ICMS", "TRIBUTACAO_DE_ICMS"},
        {"ALIQUOTA_REDUZIDA_BCICMS", "ALIQUOTA_REDUZIDA_BCICMS"},
        {"ALIQUOTA_DE_ICMS", "ALIQUOTA_DE_ICMS"},
        {"TRIBUTACAO_DE_ISSQN", "TRIBUTACAO_DE_ISSQN"},
        {"ALIQUOTA_DE_ISSQN", "ALIQUOTA_DE_ISSQN"},
        {"TIPO_TRIBUTACAO", "TIPO_TRIBUTACAO"},
        {"COMISSAO_DO_ITEM", "COMISSAO_DO_ITEM"},
        {"EMPRESA_ATENDIMENTO", "CODIGO_DO_GRUPO"},
        {"DESCRICAO_DA_UNIDADE", "DESCRICAO_DO_GRUPO"},
    };
    return colunas;
}

// Example: title "P" with status " I " is Inativo after trimming, status "A" is Aberto, a blank
// status is Fechado, and a blank title returns anterior unchanged whatever the status.
EstadoTamanho EstadoDoTamanho(const QString& titulo, const QString& status, EstadoTamanho anterior)
{
    if (titulo.trimmed().isEmpty())
        return anterior;
    const QString s = status.trimmed();
    if (s.isEmpty()) return EstadoTamanho::Fechado;
    if (s == QLatin1String("I")) return EstadoTamanho::Inativo;
    if (s == QLatin1String("E")) return EstadoTamanho::Esgotado;
    return EstadoTamanho::Aberto;
}

bool UnidadeInteira(const QString& unidade)
{
    static const QStringList inteiras{QStringLiteral("CX"), QStringLiteral("UN"), QStringLiteral("PC"), QStringLiteral("PT"),
                                      QStringLiteral("RL")};
    // Comparison after trimming and upper-casing, so " un" counts as whole.
    return inteiras.contains(unidade.trimmed().toUpper());
}

// Examples: 2.0000001 differs from 2 by 1e-7, under the 5e-7 limit, so it is whole; 2.5 is
// fractional.
bool QuantidadeFracionada(double quantidade)
{
    // A quantity typed with up to six decimals: what is left beyond them is the
    // binary representation, not a fraction.
    return std::fabs(quantidade - std::round(quantidade)) > 5e-7;
}

// Example: "P" with an access level starting with "E" or "S" shows F5 but does not offer it; "S"
// makes the price editable and shows no F5; any other parameter gives all three false.
AlteracaoPreco RegraAlteracaoPreco(const QString& parametro, const QString& nivelAcesso)
{
    AlteracaoPreco r;
    r.precoEditavel = parametro == QLatin1String("S");
    r.f5Visivel = parametro == QLatin1String("P");
    const bool nivelSemF5 = nivelAcesso.startsWith(QLatin1Char('E')) || nivelAcesso.startsWith(QLatin1Char('S'));
    r.f5Oferecido = r.f5Visivel && !nivelSemF5;
    return r;
}

TItemPedido::TItemPedido(TDM_Cupom& dm, QObject* parent, Regras regras)
    : QObject(parent)
    , m_dm(dm)
    , m_regras(regras)
    , m_usaGrade(ParametrosPedido().UtilizaGrade == QLatin1String("S"))
{
    // Fields are learnt when the table has none yet, before any handler is attached to them.
    if (dm.VEN_PEDIDOG->fieldCount() == 0)
        dm.VEN_PEDIDOG->learnStructure();
    m_estados.fill(EstadoTamanho::SemTitulo);
    // Registered before installing, so this object is already the newest entry while its handlers
    // go in.
    instalados()[&Item()].append(this);
    instalaRegras();
}

TItemPedido::~TItemPedido()
{
    try {
        auto& pilha = instalados()[&Item()];
        // Only the newest object's handlers are installed, so only its leaving needs a reinstall;
        // removing an older one leaves the current handlers as they are.
        const bool vigente = !pilha.isEmpty() && pilha.last() == this;
        pilha.removeAll(this);
        // The next newest object's handlers are put back, or all handlers are cleared when none is
        // left.
        if (vigente) {
            if (pilha.isEmpty())
                removeRegras();
            else
                pilha.last()->instalaRegras();
        }
        // An empty list is dropped so the registry keeps no key for a table with no living object.
        if (pilha.isEmpty())
            instalados().remove(&Item());
    } catch (const ErroDataSet&) {
    }
}

DataSet& TItemPedido::Item() const { return *m_dm.VEN_PEDIDOG; }

void TItemPedido::instalaRegras()
{
    DataSet& g = Item();
    for (int n = 1; n <= 12; ++n)
        g.setOnChange(qtd(n), [this](DataSet&, const QString&) { somaQuantidade(); });
    g.setOnChange(kGrade, [this](DataSet&, const QString&) { regraGrade(); });
    g.setOnChange(kCor, [this](DataSet&, const QString&) { regraCor(); });
    // A GradeECor object sets empty handlers on the four total fields, so a window's calculaTotal
    // left from an earlier install stops running.
    for (const QString& campo : {kQuantidade, kPreco, kTaxa, kValor}) {
        if (m_regras == Regras::Todas)
            g.setOnChange(campo, [this](DataSet&, const QString& c) { calculaTotal(c); });
        else
            g.setOnChange(campo, {});
    }
}

void TItemPedido::removeRegras()
{
    DataSet& g = Item();
    for (int n = 1; n <= 12; ++n)
        g.setOnChange(qtd(n), {});
    for (const QString& campo : {kGrade, kCor, kQuantidade, kPreco, kTaxa, kValor})
        g.setOnChange(campo, {});
}

void TItemPedido::colocaEmEdicao()
{
    DataSet& g = Item();
    if (!g.isEditing())
        g.edit();
}

// Example: QTD1 2, QTD3 5 and the other sizes 0 give QUANTIDADE 7.0, stored as a double.
void TItemPedido::somaQuantidade()
{
    // The row is put into edit before QUANTIDADE is set.
    colocaEmEdicao();
    DataSet& g = Item();
    int soma = 0;
    for (int n = 1; n <= 12; ++n)
        soma += g.asInteger(qtd(n));
    g.setValue(kQuantidade, double(soma));
}

void TItemPedido::leTitulos()
{
    DataSet& g = Item();
    const QString grade = g.active() ? g.asString(kGrade) : QString();
    // Titles are cleared first, so a blank grid, an inactive table or a grid missing from
    // EST_TPGRADE leaves every size SemTitulo.
    m_titulos.fill(QString());
    if (!grade.trimmed().isEmpty()) {
        QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT * FROM EST_TPGRADE WHERE CODIGO_DA_GRADE = ?"), {grade});
        if (q.next())
            for (int n = 1; n <= 12; ++n)
                m_titulos[size_t(n - 1)] = q.value(QStringLiteral("TITULO_GRADE%1").arg(n)).toString().trimmed();
    }
    // Titled sizes start Fechado; only the colour rule opens them.
    for (int n = 0; n < 12; ++n)
        m_estados[size_t(n)] = m_titulos[size_t(n)].isEmpty() ? EstadoTamanho::SemTitulo : EstadoTamanho::Fechado;
    Q_EMIT tamanhosMudaram();
}

void TItemPedido::regraGrade()
{
    leTitulos();
    DataSet& g = Item();
    // Titles are re-read even when the row is not being edited; quantities are cleared only while
    // it is.
    if (g.isEditing())
        for (int n = 1; n <= 12; ++n)
            g.setValue(qtd(n), QVariant());
}

void TItemPedido::regraCor()
{
    // Edit is forced because the description is set in every case below.
    colocaEmEdicao();
    DataSet& g = Item();
    const QString cor = g.asString(kCor);
    // An empty colour clears the description but leaves the size states as they were, and emits no
    // signal.
    if (cor.isEmpty()) {
        g.setValue(QStringLiteral("DESCRICAO_DA_COR_TECIDO"), QVariant());
        return;
    }
    QSqlQuery d = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT DESCRICAO_DA_COR_TECIDO FROM EST_CORES WHERE CODIGO_DA_COR_TECIDO = ?"), {cor});
    if (d.next())
        g.setValue(QStringLiteral("DESCRICAO_DA_COR_TECIDO"), d.value(0));
    QSqlQuery s = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT * FROM EST_ITEN_COR WHERE (CODIGO_DO_ITEM = ?) AND (CODIGO_DA_COR_TECIDO = ?)"),
                             {g.asString(QStringLiteral("CODIGO_DO_ITEM")), cor});
    // With no EST_ITEN_COR row for this item and colour, the states stay as the grid rule left
    // them and no signal is sent.
    if (!s.next())
        return;
    for (int n = 1; n <= 12; ++n) {
        EstadoTamanho& e = m_estados[size_t(n - 1)];
        // The current state is passed as anterior, so untitled sizes keep SemTitulo.
        e = EstadoDoTamanho(m_titulos[size_t(n - 1)], s.value(QStringLiteral("STATUS_GRADE%1").arg(n)).toString(), e);
    }
    Q_EMIT tamanhosMudaram();
}

void TItemPedido::calculaTotal(const QString& origem)
{
    DataSet& g = Item();
    // The setValue calls below fire this same handler; the flag stops that recursion, and Libera
    // clears it on every exit, an exception included.
    if (m_calculando || !g.isEditing())
        return;
    m_calculando = true;
    struct Libera {
        bool& b;
        ~Libera() { b = false; }
    } libera{m_calculando};

    // Null discount fields become 0, so the arithmetic below reads numbers.
    if (g.isNull(kTaxa)) g.setValue(kTaxa, 0.0);
    if (g.isNull(kValor)) g.setValue(kValor, 0.0);
    if (origem == kPreco) {
        // Sales never go below the price table.
        const double tabela = g.asFloat(QStringLiteral("PRECO_UNITARIO_TABELA"));
        const QString operacao = m_dm.VEN_PEDIDOC->active()
            ? m_dm.VEN_PEDIDOC->asString(QStringLiteral("DESCRICAO_DA_DESTINACAO")).toUpper() : QString();
        // Only for an operation whose destination name contains "VEND". Example: table 10.00 and
        // typed 9.50 shows the error and puts 10.00 back. The 1e-9 margin keeps equal prices from
        // being flagged over binary noise.
        if (operacao.contains(QLatin1String("VEND")) && tabela > g.asFloat(kPreco) + 1e-9) {
            TMensagens::MSG_Erro(QStringLiteral("Preço Unitário não permitido, menor que preço da Tabela !"));
            g.setValue(kPreco, tabela);
        }
    }
    const double preco = g.asFloat(kPreco);
    double taxa = g.asFloat(kTaxa);
    // A rate rewrites the value only when the rate or the price changed. Example: rate 10 on price
    // 50 sets the value to 5.
    if (taxa > 0 && (origem == kTaxa || origem == kPreco))
        g.setValue(kValor, taxa * preco / 100.0);
    // A typed value above 0 wins over the rate: the rate becomes 0 and is passed as 0 to the
    // total.
    if (origem == kValor && g.asFloat(kValor) > 0) {
        g.setValue(kTaxa, 0.0);
        taxa = 0;
    }
    g.setValue(kTotal, TotalDaLinha(g.asFloat(kQuantidade), preco, taxa, g.asFloat(kValor)));
}

bool TItemPedido::LocalizaItem(const QString& texto)
{
    // Trimmed and upper-cased, so lookups do not depend on how the code was typed.
    const QString t = texto.trimmed().toUpper();
    const QString colunas = QStringLiteral(
        "SELECT I.CODIGO_DO_ITEM, I.TIPO_DO_ITEM, I.DESCRICAO_DO_ITEM, I.REFERENCIA, I.UNIDADE_FISCAL, I.TRIBUTACAO_DE_IPI, "
        "I.ALIQUOTA_DE_IPI, I.TRIBUTACAO_DE_ICMS, I.ALIQUOTA_REDUZIDA_BCICMS, I.ALIQUOTA_DE_ICMS, I.TRIBUTACAO_DE_ISSQN, "
        "I.ALIQUOTA_DE_ISSQN, I.TIPO_TRIBUTACAO, "
        "(SELECT FIRST 1 C.EDITA_DESCRICAO_DO_ITEM FROM EST_ITEN_COM C WHERE C.CODIGO_DO_ITEM = I.CODIGO_DO_ITEM) "
        "AS EDITA_DESCRICAO_DO_ITEM, "
        "I.COMISSAO_DO_ITEM, I.CODIGO_DO_GRUPO, I.DESCRICAO_DO_GRUPO, I.CODIGO_DA_GRADE, I.CODIGO_DA_COR_TECIDO "
        "FROM EST_ITENS I WHERE ");
    // Grid mode matches a reference of a type "D" item, otherwise the exact item code; both add
    // the active-item filter and take the lowest code first.
    const QString condicao = m_usaGrade ? QStringLiteral("(I.TIPO_DO_ITEM = 'D') AND (I.REFERENCIA = ?) AND ")
                                        : QStringLiteral("(I.CODIGO_DO_ITEM = ?) AND ");
    QSqlQuery q = executaSql(m_dm.Conexao(), colunas + condicao + QLatin1String(kAtivo) + QStringLiteral(" ORDER BY I.CODIGO_DO_ITEM"),
                             {t});
    // Empty text is refused even though the query already ran, and the row is still untouched at
    // this point.
    if (t.isEmpty() || !q.next()) {
        TMensagens::MSG_Atencao(QStringLiteral("Item não Encontrado !"));
        return false;
    }
    const QSqlRecord r = q.record();
    DataSet& g = Item();
    colocaEmEdicao();
    for (const ColunaDoProduto& c : ColunasDoProduto())
        g.setValue(QLatin1String(c.item), r.value(QLatin1String(c.produto)));
    g.setValue(QStringLiteral("EDITA_DESCRICAO_DO_ITEM"), r.value(QStringLiteral("EDITA_DESCRICAO_DO_ITEM")));
    // The grid and the colour last: their rules read the item.
    g.setValue(kGrade, r.value(kGrade));
    g.setValue(kCor, r.value(kCor));

    // CarregaCores reads the CODIGO_DO_ITEM just copied into the row, so it must follow the copy.
    CarregaCores();
    // A single colour is set at once, which runs the colour rule again with that colour.
    if (m_cores.size() == 1)
        g.setValue(kCor, m_cores.first().codigo);

    const QString codigo = r.value(QStringLiteral("CODIGO_DO_ITEM")).toString();
    QSqlQuery p = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT PRECO_UNITARIO FROM VEN_TBPRITE WHERE (CODIGO_DA_TABELA = ?) AND (CODIGO_DO_ITEM = ?)"),
                             {m_dm.VEN_PEDIDOC->asString(QStringLiteral("CODIGO_DA_TABELA")), codigo});
    // When the order's price table lacks the item, both prices keep their earlier values.
    if (p.next()) {
        g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), p.value(0).toDouble());
        g.setValue(kPreco, p.value(0).toDouble());
    }
    return true;
}

void TItemPedido::CarregaCores()
{
    m_cores.clear();
    const QString codigo = Item().active() ? Item().asString(QStringLiteral("CODIGO_DO_ITEM")) : QString();
    if (codigo.isEmpty())
        return;
    QSqlQuery q = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT SEQUENCIA_DA_COR_TECIDO, CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO "
                                            "FROM EST_ITEN_COR WHERE CODIGO_DO_ITEM = ? ORDER BY SEQUENCIA_DA_COR_TECIDO"),
                             {codigo});
    while (q.next())
        m_cores.append({q.value(1).toString(), q.value(0).toString(), q.value(2).toString()});
}

void TItemPedido::PreparaTamanhos()
{
    // Only reads the titles, which closes every titled size until a colour opens them.
    leTitulos();
}

void TItemPedido::AbreTamanhosDaCor()
{
    // Runs the colour rule only for a row being edited that already has a colour, e.g. an existing
    // line reopened.
    if (Item().isEditing() && !Item().asString(kCor).isEmpty())
        regraCor();
}

bool TItemPedido::Confirma(QString* campoFoco)
{
    DataSet& g = Item();
    auto falha = [&](const QString& campo) {
        if (campoFoco) *campoFoco = campo;
        return false;
    };
    // A row not being edited fails with an empty field name.
    if (!g.isEditing())
        return falha(QString());
    // The total follows the last price, quantity and discount typed, whatever was left last.
    calculaTotal(kQuantidade);

    DataSet& c = *m_dm.VEN_PEDIDOC;
    // Consigned orders whose destination is of type "F" only: the item's brand supplier must equal
    // the order's CODIGO, and an item without a matching brand row passes.
    if (c.active() && TipoDaDestinacao(c.asString(QStringLiteral("DESCRICAO_DA_DESTINACAO"))) == tdConsignado) {
        const QString cliente = c.asString(QStringLiteral("CODIGO"));
        QSqlQuery d = executaSql(m_dm.Conexao(), QStringLiteral("SELECT TIPO FROM CAD_DESTINAT WHERE CODIGO = ?"), {cliente});
        if (d.next() && d.value(0).toString() == QLatin1String("F")) {
            QSqlQuery m = executaSql(m_dm.Conexao(),
                                     QStringLiteral("SELECT M.CODIGO_FORNECEDOR_MARCA FROM EST_ITENS I "
                                                    "JOIN EST_MARCAS M ON M.CODIGO_DA_MARCA = I.CODIGO_DA_MARCA "
                                                    "WHERE I.CODIGO_DO_ITEM = ?"),
                                     {g.asString(QStringLiteral("CODIGO_DO_ITEM"))});
            if (m.next() && m.value(0).toString() != cliente) {
                TMensagens::MSG_Erro(QStringLiteral("A Marca desse produto não está cadastrada para esse fornecedor !"));
                return falha(QStringLiteral("REFERENCIA"));
            }
        }
    }
    const double quantidade = g.asFloat(kQuantidade);
    if (UnidadeInteira(g.asString(QStringLiteral("UNIDADE_FISCAL"))) && QuantidadeFracionada(quantidade)) {
        TMensagens::MSG_Atencao(QStringLiteral("Quantidade está fracionada e a unidade do produto é inteira !"));
        return falha(kQuantidade);
    }
    if (g.asString(QStringLiteral("DESCRICAO_DO_ITEM")).trimmed().isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Descrição de Item inválida!"));
        return falha(QStringLiteral("DESCRICAO_DO_ITEM"));
    }
    // Written as !(x > 0), so zero, negatives and NaN all fail.
    if (!(quantidade > 0) || !(g.asFloat(kTotal) > 0)) {
        TMensagens::MSG_Atencao(QStringLiteral("Quantidade ou Preço c/ valor inválido!"));
        return falha(kQuantidade);
    }
    const double taxa = g.asFloat(kTaxa);
    // Fills the value from the rate only when it is still empty. Example: rate 10 on price 49.90
    // gives 4.99. The flag makes the handler return at once, so the total is not recomputed here.
    if (taxa > 0 && !(g.asFloat(kValor) > 0)) {
        m_calculando = true;
        struct Libera {
            bool& b;
            ~Libera() { b = false; }
        } libera{m_calculando};
        g.setValue(kValor, ArredondaLinha(taxa * g.asFloat(kPreco) / 100.0));
    }
    // The colour is required only in grid mode.
    if (m_usaGrade && g.asString(kCor).isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe a cor !"));
        return falha(kCor);
    }
    // Taxes come last, so they use the final PRECO_TOTAL.
    CalculaImpostosItem(g, ParametrosPedido().Impostos == QLatin1String("S"));
    return true;
}
