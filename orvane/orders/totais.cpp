/*
 * Computes order totals, ICMS bases, discount spreading and due dates, and closes the order. It
 * works over the header (VEN_PEDIDOC), the items (VEN_PEDIDOG) and the due dates (VEN_PEDIDOV).
 * CalculaTotais and RateiaDesconto work on plain structs; TTotalizacao reads those structs from
 * the data sets, calls the two functions and writes the results back. Inicia must run first: it
 * locks the header, fills defaults, and reads the state ICMS rate and minimum freight. The window
 * then calls MudaDesconto, MudaCondicao, MudaForma and Calcular, and Fecha validates and writes
 * everything in one transaction.
 */
#include "totais.h"

#include "arredondamento.h"
#include "cursorespera.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frete.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"
#include "vencimentos.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Which discount field the user typed last, kept with the order: "T" the rate, "V" the
// value, empty neither. A column of this workstation only: it is not sent.
const QString kDescontoDigitado = QStringLiteral("DESCONTO_DIGITADO");

// This reverses MarcaOrigem: any mark other than "T" or "V", including empty, reads as Outro.
OrigemDesconto OrigemDigitada(const QString& marca)
{
    if (marca == QLatin1String("T")) return OrigemDesconto::Taxa;
    if (marca == QLatin1String("V")) return OrigemDesconto::Valor;
    return OrigemDesconto::Outro;
}

// Outro is stored as null, which reads back as Outro.
QVariant MarcaOrigem(OrigemDesconto origem)
{
    switch (origem) {
    case OrigemDesconto::Taxa: return QStringLiteral("T");
    case OrigemDesconto::Valor: return QStringLiteral("V");
    case OrigemDesconto::Outro: break;
    }
    return QVariant();
}

// Header fields the closing computes; put back as they were when the closing fails.
const char* const kCamposFechamento[] = {"OBSERVACAO_NA_NOTA_FISCAL", "VALOR_BCICMS", "VALOR_ICMS", "VALOR_BCSUBSTITUICAO_ICMS",
                                         "VALOR_SUBSTITUICAO_ICMS", "NUMERO_DE_PARCELAS", "COMPOSICAO_DE_DIAS"};

const QString kDiversos = QStringLiteral("DIVERSOS");
const QString kMsgDiversos = QStringLiteral("Para o cliente Diversos só pode ser realizada venda \"A Vista\" !");

// Holds the items taxed "D" that share a rate and a reduction. mercadoria sums their totals;
// icmsItens sums the stored ICMS of their lines whose total is not positive.
struct Grupo {
    double aliquota = 0;
    double reducao = 0;
    double mercadoria = 0;
    double icmsItens = 0;
};

// Item ICMS on the net price after the discount, each step cut to two decimals.
void icmsDoItem(ItemRateio& i)
{
    // Items without a positive rate keep their stored ICMS and icmsCalculado stays false, so Fecha
    // leaves their VALOR_DO_ICMS alone. Example: total 100, discount 10 and reduction 20 % give a
    // reduction of 18.00; at rate 18 % the ICMS is 72 × 18 % = 12.96.
    if (i.aliquotaIcms <= 0)
        return;
    const double liquido = i.precoTotal - i.valorDescontoTotal;
    const double reducao = NDecimal(2, liquido * i.reducaoBc / 100.0);
    i.valorIcms = NDecimal(2, (liquido - reducao) * i.aliquotaIcms / 100.0);
    i.icmsCalculado = true;
}

} // namespace

void CalculaTotais(Totais& t, const QList<ItemTotais>& itens)
{
    // ICMS groups: one per (rate, base reduction) pair, in the order they appear.
    QList<Grupo> grupos;
    double soma = 0;
    for (const ItemTotais& i : itens) {
        // Only items with TRIBUTACAO_DE_ICMS "D" join a group, and a group is matched by exact
        // floating comparison of rate and reduction.
        if (i.tributacaoIcms == QLatin1String("D")) {
            Grupo* g = nullptr;
            for (Grupo& existente : grupos)
                if (existente.aliquota == i.aliquotaIcms && existente.reducao == i.reducaoBc) g = &existente;
            if (!g) {
                grupos.append(Grupo{i.aliquotaIcms, i.reducaoBc, 0, 0});
                g = &grupos.last();
            }
            g->mercadoria += i.precoTotal;
            // A line's stored ICMS counts only when its total is not positive; groups with
            // positive merchandise get their ICMS recomputed below.
            if (i.precoTotal <= 0)
                g->icmsItens += i.valorIcms;
        }
        // Items of type "C" are left out of the merchandise sum but still count in their ICMS
        // group.
        if (i.tipo != QLatin1String("C"))
            soma += i.precoTotal;
    }
    t.valorMercadoria = soma;

    double desconto = 0;
    double taxa = 0;
    // A positive rate wins and the amount is derived from it; otherwise the rate comes from the
    // amount. Example: a sum of 200 with an amount of 15 gives rate 7.5. The rate is stored
    // rounded, while the amount is not.
    if (t.taxaDesconto > 0) {
        desconto = t.taxaDesconto * soma / 100.0;
        taxa = t.taxaDesconto;
    } else {
        desconto = t.valorDoDesconto;
        taxa = soma != 0 ? desconto / soma * 100.0 : 0.0;
    }
    t.valorDoDesconto = desconto;
    t.taxaDesconto = ArredondaPar(taxa, 2);
    t.valorMercadoriaLiquido = t.valorMercadoria - desconto;

    t.bcIcms = 0;
    t.icms = 0;
    for (const Grupo& g : grupos) {
        if (g.aliquota <= 0)
            continue;
        // Example: merchandise 200, discount 10 %, reduction 20 % and rate 18 % give base 180,
        // then 144 after the reduction, and ICMS 25.92. A group with no positive merchandise adds
        // its items' ICMS and nothing to the base.
        if (g.mercadoria > 0) {
            double base = g.mercadoria - g.mercadoria * taxa / 100.0;
            base -= base * g.reducao / 100.0;
            t.bcIcms += base;
            t.icms += base * g.aliquota / 100.0;
        } else {
            t.icms += g.icmsItens;
        }
    }
    // IPI and substitution are always zero here, so before freight the note value is the net
    // merchandise plus expenses and insurance.
    t.ipi = 0;
    t.substituicao = 0;
    t.valorNota = t.valorMercadoriaLiquido + t.ipi + t.despesas + t.substituicao + t.seguro;
    t.bcSubstituicao = t.valorMercadoriaLiquido + t.despesas;

    // Freight is recomputed only when a freight rate exists; otherwise the stored VALOR_DO_FRETE
    // is used as typed.
    if (t.aliquotaFrete > 0)
        t.valorDoFrete = CalculaFrete(t.aliquotaFrete, t.valorNota, t.freteMinimo);
    // Only a FRETE_INCLUSO_NA_NOTA of "+" adds the freight to the note and to the ICMS base. In
    // that case the base is cut by ALIQUOTA_BCICMS_FRETE when that rate is positive.
    if (t.freteIncluso == QLatin1String("+")) {
        t.valorNota += t.valorDoFrete;
        if (t.aliquotaBcIcmsFrete > 0) {
            const double base = t.valorDoFrete - t.aliquotaBcIcmsFrete * t.valorDoFrete / 100.0;
            t.bcIcms += base;
            t.icms += base * t.aliquotaIcmsFrete / 100.0;
        } else {
            t.bcIcms += t.valorDoFrete;
            t.icms += t.aliquotaIcmsFrete * t.valorDoFrete / 100.0;
        }
    }
    // For a final consumer with any ICMS base, the whole note value becomes the base and the
    // state's rate replaces the per-group ICMS.
    if (t.consumidorFinal && t.bcIcms > 0) {
        t.bcIcms = t.valorNota;
        t.icms = t.bcIcms * t.aliquotaIcmsEstado / 100.0;
    }
}

Rateio RateiaDesconto(double taxaDesconto, double valorDesconto, double valorMercadoria, QList<ItemRateio> itens)
{
    // A positive rate is used as it is. Otherwise the rate is derived from the amount to two
    // decimals, and it stays 0 when the merchandise is 0.
    double a = 0;
    if (taxaDesconto > 0)
        a = taxaDesconto;
    else if (valorMercadoria > 0)
        a = NDecimal(2, valorDesconto / valorMercadoria * 100.0);
    Rateio r;
    double soma = 0;
    // The items are taken by copy. The loop stops at the first item numbered 0; later items are
    // left out of the result, so Fecha does not touch them.
    for (ItemRateio i : itens) {
        if (i.item == 0)
            break;
        i.taxaDescontoTotal = a;
        i.valorDescontoTotal = NDecimal(5, a * i.precoTotal / 100.0);
        soma += i.valorDescontoTotal;
        icmsDoItem(i);
        r.itens << i;
    }
    // The last item absorbs the gap so that the shares add up to valorDesconto, and its ICMS is
    // recomputed afterwards. Example: 10 off items of 100 and 200 gives rate 3.33 and shares 3.33
    // and 6.66; the last one becomes 6.67.
    if (!r.itens.isEmpty()) {
        ItemRateio& ultimo = r.itens.last();
        ultimo.valorDescontoTotal += valorDesconto - soma;
        icmsDoItem(ultimo);
    }
    // Base and ICMS are rebuilt from the final net of each item, and only for items with a
    // positive rate.
    for (const ItemRateio& i : r.itens) {
        if (i.aliquotaIcms <= 0)
            continue;
        const double liquido = i.precoTotal - i.valorDescontoTotal;
        r.bcIcms += liquido - NDecimal(2, liquido * i.reducaoBc / 100.0);
        r.icms += i.valorIcms;
    }
    return r;
}

// The order and its data module are held by reference, so both must outlive this object.
TTotalizacao::TTotalizacao(TPedido& pedido, QObject* parent)
    : QObject(parent)
    , m_pedido(pedido)
    , m_dm(pedido.dm())
{
}

DataSet& TTotalizacao::Cabecalho() const { return *m_dm.VEN_PEDIDOC; }
DataSet& TTotalizacao::Vencimentos() const { return *m_dm.VEN_PEDIDOV; }

bool TTotalizacao::Devolucao() const { return m_pedido.TipoDestinacao() == tdDevolucao; }

// Installments can be edited unless the order is a devolução or TIPO_DE_PAGAMENTO is "V".
bool TTotalizacao::ParcelasEditaveis() const
{
    return !Devolucao() && Cabecalho().asString(QStringLiteral("TIPO_DE_PAGAMENTO")) != QLatin1String("V");
}

QString TTotalizacao::Legenda() const
{
    return QStringLiteral("Totalizar: ") + Cabecalho().asString(QStringLiteral("DESCRICAO_DA_DESTINACAO"));
}

void TTotalizacao::Inicia()
{
    DataSet& c = Cabecalho();
    // If the header is not already in edit, LockRecordII must put it there; otherwise an
    // ErroDataSet with empty text is thrown.
    if (!c.isEditing() && !m_dm.LockRecordII(c, tnEditar))
        throw ErroDataSet(QString());
    // Card data belong to one order.
    m_nomeCartao.clear();
    m_numeroCartao.clear();
    // The discount field typed last is kept with the order: a value typed is shown again
    // as typed, not recomputed from the rate rounded for storing.
    m_ultimaOrigem = c.hasField(kDescontoDigitado) ? OrigemDigitada(c.asString(kDescontoDigitado)) : OrigemDesconto::Outro;
    // VEN_PEDIDOV is opened only when it has fields and is closed, and it is ordered by SEQUENCIA
    // before the due dates are summed.
    if (Vencimentos().fieldCount() > 0 && !Vencimentos().active())
        Vencimentos().open();
    Vencimentos().setIndexFieldNames(QStringLiteral("SEQUENCIA"));
    SomaVencimentos();
    // This is the ICMS rate of the header's state, or 0 when the state is not found; CalculaTotais
    // uses it for final consumers.
    QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT ALIQUOTA_DE_ICMS FROM VEN_ESTADOS WHERE UF = ?"),
                             {c.asString(QStringLiteral("UF"))});
    m_aliquotaEstado = q.next() ? q.value(0).toDouble() : 0.0;
    // The minimum of the freight band for the customer's distance, kept for leTotais.
    m_freteMinimo = BuscaFaixaFrete(m_dm.Conexao(), KmFreteCliente(m_dm.Conexao(), c.asString(QStringLiteral("CODIGO")))).minimo;
    // Amounts never typed are shown and stored as 0.
    for (const char* campo : {"VALOR_DESPESAS_ACESSORIAS", "VALOR_DO_SEGURO", "VALOR_DO_FRETE", "TAXA_DE_DESCONTO", "VALOR_DESCONTO"})
        if (c.isNull(QLatin1String(campo)))
            c.setValue(QLatin1String(campo), 0.0);
    // These are the same defaults the payment-condition rule applies.
    if (c.asInteger(QStringLiteral("NUMERO_DE_PARCELAS")) <= 0)
        c.setValue(QStringLiteral("NUMERO_DE_PARCELAS"), 1);
    if (c.asString(QStringLiteral("COMPOSICAO_DE_DIAS")).isEmpty())
        c.setValue(QStringLiteral("COMPOSICAO_DE_DIAS"), QStringLiteral("0"));
    // Ends by recomputing the discount fields and the totals, using the origin restored above.
    MudaDesconto();
}

QList<ItemTotais> TTotalizacao::leItens() const
{
    const DataSet& g = *m_dm.VEN_PEDIDOG;
    QList<ItemTotais> itens;
    const int tipo = g.fieldIndex(QStringLiteral("TIPO_DO_ITEM"));
    const int trib = g.fieldIndex(QStringLiteral("TRIBUTACAO_DE_ICMS"));
    const int aliq = g.fieldIndex(QStringLiteral("ALIQUOTA_DE_ICMS"));
    const int red = g.fieldIndex(QStringLiteral("ALIQUOTA_REDUZIDA_BCICMS"));
    const int total = g.fieldIndex(QStringLiteral("PRECO_TOTAL"));
    const int icms = g.fieldIndex(QStringLiteral("VALOR_DO_ICMS"));
    for (int i = 0; i < g.recordCount(); ++i)
        itens << ItemTotais{g.valueAt(i, tipo).toString(), g.valueAt(i, trib).toString(), g.valueAt(i, aliq).toDouble(),
                            g.valueAt(i, red).toDouble(),   g.valueAt(i, total).toDouble(), g.valueAt(i, icms).toDouble()};
    return itens;
}

// The discount is read from VALOR_DO_DESCONTO, which MudaDesconto derives, not from the typed
// VALOR_DESCONTO.
Totais TTotalizacao::leTotais() const
{
    const DataSet& c = Cabecalho();
    auto v = [&c](const char* campo) { return c.asFloat(QLatin1String(campo)); };
    Totais t;
    t.taxaDesconto = v("TAXA_DE_DESCONTO");
    t.valorDoDesconto = v("VALOR_DO_DESCONTO");
    t.despesas = v("VALOR_DESPESAS_ACESSORIAS");
    t.seguro = v("VALOR_DO_SEGURO");
    t.aliquotaFrete = v("ALIQUOTA_BCFRETE_NOTA");
    t.freteMinimo = m_freteMinimo;
    t.valorDoFrete = v("VALOR_DO_FRETE");
    t.freteIncluso = c.asString(QStringLiteral("FRETE_INCLUSO_NA_NOTA"));
    t.aliquotaBcIcmsFrete = v("ALIQUOTA_BCICMS_FRETE");
    t.aliquotaIcmsFrete = v("ALIQUOTA_DE_ICMS_FRETE");
    t.consumidorFinal = c.asString(QStringLiteral("CONSUMIDOR_FINAL")) == QLatin1String("S");
    t.aliquotaIcmsEstado = m_aliquotaEstado;
    return t;
}

void TTotalizacao::gravaTotais(const Totais& t)
{
    DataSet& c = Cabecalho();
    c.setValue(QStringLiteral("VALOR_MERCADORIA"), t.valorMercadoria);
    c.setValue(QStringLiteral("VALOR_DO_DESCONTO"), t.valorDoDesconto);
    c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), t.taxaDesconto);
    c.setValue(QStringLiteral("VALOR_MERCADORIA_LIQUIDO"), t.valorMercadoriaLiquido);
    c.setValue(QStringLiteral("VALOR_BCICMS"), t.bcIcms);
    c.setValue(QStringLiteral("VALOR_ICMS"), t.icms);
    c.setValue(QStringLiteral("VALOR_IPI"), t.ipi);
    c.setValue(QStringLiteral("VALOR_NOTA_FISCAL"), t.valorNota);
    c.setValue(QStringLiteral("VALOR_BCSUBSTITUICAO_ICMS"), t.bcSubstituicao);
    c.setValue(QStringLiteral("VALOR_SUBSTITUICAO_ICMS"), t.substituicao);
    // VALOR_DO_FRETE is written back only when a freight rate let CalculaTotais compute it.
    if (t.aliquotaFrete > 0)
        c.setValue(QStringLiteral("VALOR_DO_FRETE"), t.valorDoFrete);
}

// Any header field set before this call shows in the totals, because the header and the items are
// its only inputs.
void TTotalizacao::Calcula()
{
    Totais t = leTotais();
    CalculaTotais(t, leItens());
    gravaTotais(t);
}

void TTotalizacao::MudaDesconto(OrigemDesconto origem)
{
    DataSet& c = Cabecalho();
    // The field the user typed in last decides, also when another field is left later: a
    // value typed replaces the rate (and is not recomputed from the rounded rate), a rate
    // cleared clears the amount it had given.
    if (origem == OrigemDesconto::Outro) {
        // Outro means no field was typed just now, so the origin kept from Inicia or an earlier
        // call decides.
        origem = m_ultimaOrigem;
    } else {
        m_ultimaOrigem = origem;
        if (c.hasField(kDescontoDigitado))
            c.setValue(kDescontoDigitado, MarcaOrigem(origem));
    }
    if (c.asFloat(QStringLiteral("VALOR_DESCONTO")) < 0) {
        // A negative discount would be left out of the total and then spread over the items.
        TMensagens::MSG_Erro(QStringLiteral("Valor Desconto inválido!"));
        c.setValue(QStringLiteral("VALOR_DESCONTO"), 0.0);
    }
    // A typed amount clears the rate, so the rate branch below does not override it.
    if (origem == OrigemDesconto::Valor)
        c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 0.0);
    const double taxa = c.asFloat(QStringLiteral("TAXA_DE_DESCONTO"));
    // A rate typed as 0 or less also clears the typed amount.
    if (origem == OrigemDesconto::Taxa && taxa <= 0)
        c.setValue(QStringLiteral("VALOR_DESCONTO"), 0.0);
    // This uses the merchandise stored by the last Calcula. Example: merchandise 250 at rate 4
    // gives VALOR_DESCONTO 10.00 and VALOR_DO_DESCONTO 0, so CalculaTotais takes its rate branch.
    if (taxa > 0) {
        c.setValue(QStringLiteral("VALOR_DO_DESCONTO"), 0.0);
        c.setValue(QStringLiteral("VALOR_DESCONTO"), NDecimal(2, c.asFloat(QStringLiteral("VALOR_MERCADORIA")) * taxa / 100.0));
    }
    // With no rate, a positive typed amount is copied into VALOR_DO_DESCONTO, and CalculaTotais
    // derives the rate back from it. With neither a rate nor an amount, the field is cleared.
    if (c.asFloat(QStringLiteral("VALOR_DESCONTO")) > 0 && taxa <= 0) {
        c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 0.0);
        c.setValue(QStringLiteral("VALOR_DO_DESCONTO"), c.asFloat(QStringLiteral("VALOR_DESCONTO")));
    } else if (taxa <= 0) {
        c.setValue(QStringLiteral("VALOR_DO_DESCONTO"), 0.0);
    }
    Calcula();
}

// Zeroes all three discount fields and forgets the typed origin, including the stored mark, before
// recomputing.
void TTotalizacao::LimpaDesconto()
{
    DataSet& c = Cabecalho();
    for (const char* campo : {"TAXA_DE_DESCONTO", "VALOR_DESCONTO", "VALOR_DO_DESCONTO"})
        c.setValue(QLatin1String(campo), 0.0);
    m_ultimaOrigem = OrigemDesconto::Outro;
    if (c.hasField(kDescontoDigitado))
        c.setValue(kDescontoDigitado, QVariant());
    MudaDesconto();
}

bool TTotalizacao::MudaCondicao(const QString& codigo)
{
    DataSet& c = Cabecalho();
    const QString anterior = c.asString(QStringLiteral("CONDICAO_DE_PAGAMENTO"));
    // The same code returns at once, so the payment-condition rule is not run again.
    if (codigo == anterior)
        return true;
    try {
        // Setting the field runs the header rule, which throws for an unknown code; the message is
        // shown and false is returned.
        c.setValue(QStringLiteral("CONDICAO_DE_PAGAMENTO"), codigo);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return false;
    }
    // A walk-in customer (name containing DIVERSOS) with payment type "P" is refused, and the
    // previous code is set back, which runs the rule again for it.
    if (c.asString(QStringLiteral("NOME_FANTASIA_EMITDEST")).toUpper().contains(kDiversos)
        && c.asString(QStringLiteral("TIPO_DE_PAGAMENTO")).toUpper() == QLatin1String("P")) {
        TMensagens::MSG_Erro(kMsgDiversos);
        c.setValue(QStringLiteral("CONDICAO_DE_PAGAMENTO"), anterior);
        return false;
    }
    return true;
}

// An unchanged form does nothing; otherwise the order changes the form and the due-date total is
// re-read afterwards.
void TTotalizacao::MudaForma(const QString& forma)
{
    if (forma == Cabecalho().asString(QStringLiteral("FORMA_DE_PAGAMENTO")))
        return;
    m_pedido.MudaFormaPagamento(forma);
    SomaVencimentos();
}

double TTotalizacao::SomaVencimentos()
{
    // m_vrVenctos caches this sum; Fecha compares it with the note value.
    m_vrVenctos = ::SomaVencimentos(Vencimentos());
    return m_vrVenctos;
}

namespace {

// Gathers what the due-date generators need from the header, plus two order parameters:
// DatasVencimentos "F" and CalculaComissaoVencto "S" switch their options on.
EntradaVencimentos entradaDe(const DataSet& c)
{
    EntradaVencimentos e;
    e.composicao = c.asString(QStringLiteral("COMPOSICAO_DE_DIAS"));
    e.parcelas = c.asInteger(QStringLiteral("NUMERO_DE_PARCELAS"));
    e.emissao = c.asDate(QStringLiteral("DATA_DE_EMISSAO"));
    e.valorNota = c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL"));
    e.valorMercadoria = c.asFloat(QStringLiteral("VALOR_MERCADORIA"));
    e.comissao = c.asFloat(QStringLiteral("COMISSAO_DO_REPRESENTANTE"));
    e.tipoPagamento = c.asString(QStringLiteral("TIPO_DE_PAGAMENTO"));
    e.datasMensais = ParametrosPedido().DatasVencimentos == QLatin1String("F");
    e.calculaComissao = ParametrosPedido().CalculaComissaoVencto == QLatin1String("S");
    return e;
}

} // namespace

bool TTotalizacao::Calcular()
{
    // Devoluções get no due dates.
    if (Devolucao())
        return false;
    DataSet& c = Cabecalho();
    const QString forma = c.asString(QStringLiteral("FORMA_DE_PAGAMENTO"));
    // For card forms, the holder and number come from m_interacao.dadosCartao. A missing callback
    // or a false answer stops here, and the values are kept for Fecha.
    if (FormaCartao(forma)) {
        QString nome, numero;
        if (!m_interacao.dadosCartao || !m_interacao.dadosCartao(&nome, &numero))
            return false;
        m_nomeCartao = nome;
        m_numeroCartao = numero;
    }
    // The plan is checked before anything is replaced, so an invalid plan leaves the current due
    // dates as they are.
    const PlanoVencimentos plano = GeraVencimentos(entradaDe(c));
    if (!plano.valido) {
        TMensagens::MSG_Erro(plano.erro);
        return false;
    }
    try {
        SubstituiVencimentos(m_dm, plano.parcelas, forma, m_nomeCartao, m_numeroCartao);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        // The sum is re-read on failure as well, so m_vrVenctos follows what the data set holds
        // now.
        SomaVencimentos();
        return false;
    }
    SomaVencimentos();
    return true;
}

bool TTotalizacao::checaFechamento(QString* campoFoco)
{
    const DataSet& c = Cabecalho();
    auto falha = [campoFoco](const QString& mensagem, const QString& campo) {
        TMensagens::MSG_Erro(mensagem);
        if (campoFoco) *campoFoco = campo;
        return false;
    };
    const TTipoDestinacao tipo = m_pedido.TipoDestinacao();
    // Troca and consignado orders may close with a zero note value and a zero received amount.
    const bool semValor = tipo == tdTroca || tipo == tdConsignado;
    if (c.asString(QStringLiteral("CONDICAO_DE_PAGAMENTO")).trimmed().isEmpty())
        return falha(QStringLiteral("Informe a condição de pagamento !"), QStringLiteral("CONDICAO_DE_PAGAMENTO"));
    if (c.asString(QStringLiteral("OBSERVACAO_DO_PEDIDO")).trimmed().isEmpty()
        && ParametrosPedido().ObservacaoObrigatoria == QLatin1String("S"))
        return falha(QStringLiteral("Informe a observação do Pedido !"), QStringLiteral("OBSERVACAO_DO_PEDIDO"));
    if (c.asString(QStringLiteral("NOME_FANTASIA_EMITDEST")).toUpper().contains(kDiversos)
        && c.asString(QStringLiteral("TIPO_DE_PAGAMENTO")).toUpper() == QLatin1String("P"))
        return falha(kMsgDiversos, QStringLiteral("CONDICAO_DE_PAGAMENTO"));
    if (c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")) <= 0 && !semValor)
        return falha(QStringLiteral("Esta Venda não poderá ser Finalizada !\r\nTotal das Mercadorias = 0,00 !"), QString());
    if (c.asFloat(QStringLiteral("VALOR_DO_DESCONTO")) < 0 || c.asFloat(QStringLiteral("VALOR_DESCONTO")) < 0)
        return falha(QStringLiteral("Valor Desconto inválido!"), QStringLiteral("VALOR_DESCONTO"));
    // The messages treat VALOR_BCSUBSTITUICAO_ICMS as the amount received and
    // VALOR_SUBSTITUICAO_ICMS as the change; Fecha sets both to 0 when it writes.
    if (c.asFloat(QStringLiteral("VALOR_BCSUBSTITUICAO_ICMS")) <= 0 && !semValor)
        return falha(QStringLiteral("Valor Recebido inválido!"), QString());
    const double troco = c.asFloat(QStringLiteral("VALOR_SUBSTITUICAO_ICMS"));
    if (troco < 0)
        return falha(QStringLiteral("Valor do Troco inválido verificar !"), QString());
    // Any change other than 0 is refused when the form is a card.
    if (troco != 0 && FormaCartao(c.asString(QStringLiteral("FORMA_DE_PAGAMENTO"))))
        return falha(QStringLiteral("Valor do Troco inválido para cartão, verificar !"), QString());
    return true;
}

void TTotalizacao::atualizaFicha()
{
    const DataSet& c = Cabecalho();
    // The walk-in customer gets no record card; the trimmed name is compared exactly.
    if (c.asString(QStringLiteral("RAZAO_SOCIAL")).trimmed() == kDiversos)
        return;
    const QString codigo = c.asString(QStringLiteral("CODIGO"));
    const QDate emissao = c.asDate(QStringLiteral("DATA_DE_EMISSAO"));
    const double total = c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL"));
    // Its own step inside the closing: a record held by another user is reported and the
    // order closes without it.
    try {
        // Uses its own transaction and locks the card row; a missing row is inserted first and its
        // new ID is used.
        Transacao t(m_dm.Conexao());
        QSqlQuery q = t.executa(QStringLiteral("SELECT ID, DATA_DA_PRIMEIRA_COMPRA, MAIOR_FATURA FROM CAD_FICHACLI "
                                               "WHERE CODIGO = ? WITH LOCK"), {codigo});
        QVariant id;
        bool primeira = true;
        double maior = 0;
        if (q.next()) {
            id = q.value(0);
            // First-purchase fields are written only while DATA_DA_PRIMEIRA_COMPRA is null, which
            // includes a newly inserted row.
            primeira = q.value(1).isNull();
            maior = q.value(2).toDouble();
        } else {
            QSqlQuery novo = t.executa(QStringLiteral("INSERT INTO CAD_FICHACLI (CODIGO) VALUES (?) RETURNING ID"), {codigo});
            novo.next();
            id = novo.value(0);
        }
        if (primeira)
            t.executa(QStringLiteral("UPDATE CAD_FICHACLI SET DATA_DA_PRIMEIRA_COMPRA = ?, VALOR_DA_PRIMEIRA_COMPRA = ? WHERE ID = ?"),
                      {emissao, total, id});
        // A total equal to the largest one also replaces it, moving its date to this emission.
        if (total >= maior)
            t.executa(QStringLiteral("UPDATE CAD_FICHACLI SET MAIOR_FATURA = ?, DATA_DA_MAIOR_FATURA = ? WHERE ID = ?"),
                      {total, emissao, id});
        t.executa(QStringLiteral("UPDATE CAD_FICHACLI SET DATA_DA_ULTIMA_COMPRA = ?, VALOR_DA_ULTIMA_COMPRA = ? WHERE ID = ?"),
                  {emissao, total, id});
        t.commit();
    } catch (const ErroDataSet&) {
        // Any ErroDataSet, a row locked elsewhere included, ends here before commit, and the
        // closing carries on.
        TMensagens::MSG_Erro(QStringLiteral("Ficha do Cliente não atualizada !"));
    }
}

bool TTotalizacao::Fecha(QString* campoFoco)
{
    // The wait cursor lasts for the whole closing and goes when the function returns.
    CursorEspera cursor;
    DataSet& c = Cabecalho();
    DataSet& g = *m_dm.VEN_PEDIDOG;
    try {
        if (!c.isEditing() && !m_dm.LockRecordII(c, tnEditar))
            return false;
        if (!checaFechamento(campoFoco))
            return false;
        QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT OBSERVACAO_DESTINACAO FROM VEN_DESTIN WHERE CODIGO_DA_DESTINACAO = ?"),
                                 {c.asString(QStringLiteral("CODIGO_DA_DESTINACAO"))});
        // The operation's note text is read now and written inside the transaction; it is null
        // when the operation is not found.
        const QVariant obsNota = q.next() ? q.value(0) : QVariant();

        // The due dates are planned and checked before anything is written.
        PlanoVencimentos plano;
        bool substitui = false;
        if (!Devolucao()) {
            const bool semVencimentos = c.asString(QStringLiteral("TIPO_DE_PAGAMENTO")).toUpper() == QLatin1String("O");
            SomaVencimentos();
            // New due dates are planned when the existing ones sum to zero cents, or when the
            // payment type is "O".
            if (IgualCentavos(m_vrVenctos, 0) || semVencimentos) {
                plano = GeraVencimentosFechamento(entradaDe(c));
                if (!plano.valido) {
                    TMensagens::MSG_Erro(plano.erro);
                    return false;
                }
                substitui = true;
            }
            // For types other than "O", the due-date total (planned or existing) must match the
            // note value to the cent, or the user must confirm.
            if (!semVencimentos) {
                double soma = m_vrVenctos;
                if (substitui) {
                    soma = 0;
                    for (const Parcela& p : plano.parcelas) soma += p.valor;
                }
                if (!IgualCentavos(soma, c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL")))
                    && !TMensagens::MSG_Conf_Geral(QStringLiteral("Total dos Vencimentos difere do Total da Venda !\r\nFechar assim mesmo ?")))
                    return false;
            }
        }

        QList<ItemRateio> itens;
        const int seq = g.fieldIndex(QStringLiteral("ITEM_DO_PEDIDO"));
        for (int i = 0; i < g.recordCount(); ++i)
            itens << ItemRateio{g.valueAt(i, seq).toInt(), g.valueAt(i, g.fieldIndex(QStringLiteral("PRECO_TOTAL"))).toDouble(),
                                g.valueAt(i, g.fieldIndex(QStringLiteral("ALIQUOTA_DE_ICMS"))).toDouble(),
                                g.valueAt(i, g.fieldIndex(QStringLiteral("ALIQUOTA_REDUZIDA_BCICMS"))).toDouble()};
        // The spread uses VALOR_DESCONTO and the merchandise stored by the last Calcula.
        const Rateio rateio = RateiaDesconto(c.asFloat(QStringLiteral("TAXA_DE_DESCONTO")), c.asFloat(QStringLiteral("VALOR_DESCONTO")),
                                             c.asFloat(QStringLiteral("VALOR_MERCADORIA")), itens);

        // Snapshot of the fields the closing writes, in kCamposFechamento order, so that a failure
        // can restore them.
        QVariantList antes;
        for (const char* campo : kCamposFechamento)
            antes << c.value(QLatin1String(campo));
        try {
            Transacao t(m_dm.Conexao());
            if (substitui) {
                // zeraComposicao sets 1 installment and composition "0" before the due dates are
                // written.
                if (plano.zeraComposicao) {
                    c.setValue(QStringLiteral("NUMERO_DE_PARCELAS"), 1);
                    c.setValue(QStringLiteral("COMPOSICAO_DE_DIAS"), QStringLiteral("0"));
                }
                GravaVencimentos(Vencimentos(), plano.parcelas, c.asString(QStringLiteral("FORMA_DE_PAGAMENTO")), m_nomeCartao,
                                 m_numeroCartao);
            }
            for (const ItemRateio& i : rateio.itens) {
                // Each spread item is found again by its number; a missing one aborts the whole
                // transaction.
                if (!g.locate(QStringLiteral("ITEM_DO_PEDIDO"), i.item))
                    throw ErroDataSet(QStringLiteral("Item %1 do pedido não encontrado.").arg(i.item));
                g.edit();
                g.setValue(QStringLiteral("TAXA_DESCONTO_TOTAL"), i.taxaDescontoTotal);
                g.setValue(QStringLiteral("VALOR_DESCONTO_TOTAL"), i.valorDescontoTotal);
                if (i.icmsCalculado)
                    g.setValue(QStringLiteral("VALOR_DO_ICMS"), i.valorIcms);
                g.post();
            }
            c.setValue(QStringLiteral("OBSERVACAO_NA_NOTA_FISCAL"), obsNota);
            c.setValue(QStringLiteral("VALOR_BCICMS"), rateio.bcIcms);
            c.setValue(QStringLiteral("VALOR_ICMS"), rateio.icms);
            c.setValue(QStringLiteral("VALOR_BCSUBSTITUICAO_ICMS"), 0.0);
            c.setValue(QStringLiteral("VALOR_SUBSTITUICAO_ICMS"), 0.0);
            // The card update catches its own ErroDataSet, so a failure there does not abort the
            // closing.
            atualizaFicha();
            // The header last: while anything before it can fail, it stays in edit.
            if (!m_dm.LockRecordII(c, tnSalvar))
                throw ErroDataSet(QString());
            t.commit();
        } catch (const ErroDataSet& e) {
            // On failure an item still in edit is cancelled, the header goes back into edit if
            // posting took it out, the saved fields are restored and the due dates re-summed. An
            // empty message is not shown.
            if (g.isEditing()) g.cancel();
            if (!c.isEditing()) (void)m_dm.LockRecordII(c, tnEditar);
            if (c.isEditing()) {
                int i = 0;
                for (const char* campo : kCamposFechamento)
                    c.setValue(QLatin1String(campo), antes.value(i++));
            }
            SomaVencimentos();
            if (!e.texto().isEmpty())
                TMensagens::MSG_Erro(e.texto());
            return false;
        }
    } catch (const ErroDataSet& e) {
        if (!e.texto().isEmpty())
            TMensagens::MSG_Erro(e.texto());
        return false;
    }
    // Printing runs after the commit; a print failure is reported, but the closing still returns
    // true.
    const QString numero = c.asString(QStringLiteral("NUMERO_DO_PEDIDO"));
    if (m_interacao.imprime) {
        try {
            m_interacao.imprime(numero);
        } catch (const std::exception& e) {
            TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        }
    }
    return true;
}
