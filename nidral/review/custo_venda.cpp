/*
 * Computes an entry-note item's cost per entry unit and per internal unit, and optionally a sale
 * price, then writes them into the item buffer ei. calculaCustoItem reads the header ec and the
 * current item row and spreads header amounts by the item's share of the goods value. It adds a
 * state-rate difference when the item qualifies, then takes either a plain cost or one adjusted by
 * ICMS, PIS and COFINS credits and debits switched by ContextoCusto parameters, and fills a
 * breakdown panel. recalculaItem, recalculaTodos, aplicaMarkupATodos and preparaPrecoVenda run it
 * over one or all rows and store Custo_Unitario and Custo_Medio_Unitario. converteQuantidade
 * should run first, because the conversion to the internal unit reads Quantidade_Convertida.
 */
#include "custo_venda.h"

#include "arredondamento.h"
#include "dataset.h"
#include "log.h"
#include "percorrelinhas.h"

#include <QDate>
#include <QScopeGuard>
#include <cmath>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromUtf8(c); }

double T(int casas, double v) { return TruncaDecimais(casas, v); }
double R2(double v) { return ArredondaCentavos(v); }

// An empty buffer, a missing field or a non-finite value all read as 0, so the arithmetic below
// never takes NaN or infinity from the data.
double num(const DataSet& ds, const char* campo)
{
    if (ds.isEmpty() || !ds.hasField(n(campo)))
        return 0;
    const double v = ds.asFloat(n(campo));
    return std::isfinite(v) ? v : 0;
}

// An empty buffer or a missing field gives an empty string. Values are trimmed, so code
// comparisons ignore padding.
QString txt(const DataSet& ds, const char* campo)
{
    if (ds.isEmpty() || !ds.hasField(n(campo)))
        return {};
    return ds.asString(n(campo)).trimmed();
}

// a / b, or `seZero` when b is not above 0 (or not a number).
double divide(double a, double b, double seZero = 0)
{
    // The negated test also catches NaN, because every comparison with NaN is false. For example,
    // divide(500, 0) and divide(500, -3) both return seZero.
    if (!(b > 0) || !std::isfinite(b))
        return seZero;
    return a / b;
}

// The value of a column in the row of a reference buffer whose key column
// holds `chave` (compared trimmed); invalid when there is none.
QVariant busca(const DataSet* ds, const char* colunaChave, const QString& chave, const char* coluna)
{
    // Scans every record by index through valueAt, so the buffer's current row does not move. When
    // keys repeat, the first match wins.
    if (!ds || !ds->active() || chave.isEmpty())
        return {};
    const int ck = ds->fieldIndex(n(colunaChave)), cv = ds->fieldIndex(n(coluna));
    if (ck < 0 || cv < 0)
        return {};
    for (int l = 0, total = ds->recordCount(); l < total; ++l)
        if (ds->valueAt(l, ck).toString().trimmed() == chave)
            return ds->valueAt(l, cv);
    return {};
}

// Uses the same scan as busca but only tests for the key. A missing key column gives false.
bool existe(const DataSet* ds, const char* colunaChave, const QString& chave)
{
    if (!ds || !ds->active() || chave.isEmpty())
        return false;
    const int ck = ds->fieldIndex(n(colunaChave));
    for (int l = 0, total = ds->recordCount(); ck >= 0 && l < total; ++l)
        if (ds->valueAt(l, ck).toString().trimmed() == chave)
            return true;
    return false;
}

double aliquotaEstado(const ContextoCusto& c, const QString& uf)
{
    // No callback, an empty state or a non-finite rate all give 0, which the DifAl tests treat as
    // having no rate.
    const double v = c.aliquotaEstado && !uf.isEmpty() ? c.aliquotaEstado(uf) : 0.0;
    return std::isfinite(v) ? v : 0;
}

// Writes only when the field exists, so output columns that ei lacks are skipped silently.
void poe(DataSet& ds, const char* campo, const QVariant& v)
{
    if (ds.hasField(n(campo)))
        ds.setValue(n(campo), v);
}

// Zero shows "(:)", the same marker the panel uses for lines that took no part in the cost.
QString sinal(double v)
{
    if (v > 0)
        return n("(+)");
    if (v < 0)
        return n("(-)");
    return n("(:)");
}

// The credit flag of a PIS or COFINS CST of the item master: "C" unless the
// CST (empty counts as 99) is 7, 8 or 9.
QString flagCredito(const QVariant& cst)
{
    QString t = cst.toString().trimmed();
    if (t.isEmpty())
        t = n("99");
    bool ok = false;
    const int v = t.toInt(&ok);
    // For example "07" becomes 7 and gives "N", while "50" or a non-numeric text gives "C".
    return ok && (v == 7 || v == 8 || v == 9) ? n("N") : n("C");
}

} // namespace

QString ContextoCusto::valor(const char* coluna) const
{
    return parametro ? parametro(n(coluna)).trimmed() : QString();
}

double ResultadoCusto::linha(const QString& chave) const
{
    // Returns the first panel line with that key. A missing key gives 0, so it cannot be told
    // apart from a line whose value is zero.
    for (const LinhaCusto& l : painel)
        if (l.chave == chave)
            return l.valor;
    return 0;
}

bool itemElegivelPreco(const ContextoCusto& contexto, const DataSet& itens, const DataSet& cabecalho)
{
    // All three must hold: Atualiza_Tabela_Preco is on, the item type is "T", and the header's
    // operation is "C".
    return contexto.ligado("Atualiza_Tabela_Preco") && txt(itens, "Tipo_do_Item") == QLatin1String("T")
           && txt(cabecalho, "Tipo_de_Operacao") == QLatin1String("C");
}

bool converteQuantidade(DataSet& itens, TLog* log)
{
    // Returns false only for an empty buffer or when an exception is caught; in that case the
    // error is logged when a log is given.
    if (itens.isEmpty())
        return false;
    double fator = 0, quantidade = 0;
    try {
        if (!itens.isEditing())
            itens.edit();
        fator = num(itens, "Fator_de_Conversao");
        quantidade = num(itens, "Quantidade");
        // A factor that is zero, negative or missing is stored back as 1, so the row itself is
        // corrected and not only this computation.
        if (!(fator > 0)) {
            fator = 1;
            itens.setValue(n("Fator_de_Conversao"), fator);
        }
        if (itens.isNull(n("Quantidade")))
            itens.setValue(n("Quantidade"), 0.0);
        itens.setValue(n("Quantidade_Convertida"), QVariant());
        // Factors of 1 or more multiply as they are. A smaller factor has its product rounded to 3
        // decimals, so 7 × 0.3333 = 2.3331 becomes 2.333.
        const double convertida = fator >= 1 ? quantidade * fator : ArredondaPar(quantidade * fator, 3);
        itens.setValue(n("Quantidade_Convertida"), convertida);
        return true;
    } catch (const std::exception&) {
        if (log)
            log->Texto().Erro(QStringLiteral("Verificar Item ") + txt(itens, "Codigo_do_Item")
                              + QStringLiteral(": Erro ao calcular quantidade convertida\nQuantidade: ")
                              + QString::number(quantidade) + QStringLiteral("\nFator de conversão: ")
                              + QString::number(fator) + QStringLiteral("\n"));
        return false;
    }
}

ResultadoCusto calculaCustoItem(const DataSet& ec, DataSet& ei, const ContextoCusto& c, bool comPreco)
{
    ResultadoCusto r;
    // An empty item buffer returns the default-constructed result and nothing is computed.
    if (ei.isEmpty())
        return r;
    // Names the current stage; the catch block puts it into the log message.
    QString passo;
    const QString codigo = txt(ei, "Codigo_do_Item");
    try {
        passo = n("Cálculo do Rateio");
        const double total = num(ei, "Preco_Total");
        // A note without goods value gives no share (never a division by zero).
        const double share = divide(total, num(ec, "Valor_Mercadoria")) * 100.0;
        double desconto, frete, seguro, outras;
        // With informaRateio "1", header totals are spread by share: an item total of 200 out of
        // goods worth 1000 gives a share of 20, so a header freight of 50 gives this item 10.
        // Otherwise the item's own totals are used.
        if (c.informaRateio == QLatin1String("1")) {
            desconto = num(ec, "Valor_Desconto") * share / 100.0;
            frete = num(ec, "Valor_do_Frete") * share / 100.0;
            seguro = num(ec, "Valor_do_Seguro") * share / 100.0;
            outras = num(ec, "Valor_Despesas_Acessorias") * share / 100.0;
        } else {
            desconto = num(ei, "Valor_Desconto_Total");
            frete = num(ei, "Valor_Frete_Total");
            seguro = num(ei, "Valor_Seguro_Total");
            outras = num(ei, "Valor_OutDesp_Total");
        }
        // The header adjustment and service values are always spread by share, whatever
        // informaRateio is.
        const double ajuste = num(ec, "Valor_Acrescimos_Desctos") * share / 100.0;
        const double servico = num(ec, "Valor_Servico") * share / 100.0;
        const double ipi = num(ei, "Valor_do_IPI");
        const double st = num(ei, "ICMS_ST_Valor");

        passo = n("Cálculo do DifAl");
        // ST, plus the net goods value with IPI, plus the spread extras. It serves as the ICMS
        // base only when the item carries no ICMS rate of its own.
        const double baseReserva = st + (total - desconto + ipi) + frete + seguro + outras;

        passo = n("Cálculo do linha l");
        const QString ufEmpresa =
            busca(c.empresas, "Codigo_da_Empresa", txt(ec, "Codigo_da_Empresa"), "UF_Empresa").toString().trimmed();
        const QString uf = txt(ec, "UF");
        passo = n("Cálculo do linha 2");
        double aliqDestino = 0;
        // A destination rate is taken only when the company's state is known and differs from the
        // note's state. Otherwise it stays 0, and the test aliqOrigem < aliqDestino can never
        // hold.
        if (!ufEmpresa.isEmpty() && uf != ufEmpresa)
            aliqDestino = aliquotaEstado(c, ufEmpresa);

        passo = n("Cálculo do linha 3");
        const QString tipoItem = txt(ei, "Tipo_do_Item");
        // Characters two and three of Tipo_Tributacao, so "060" gives "60".
        const QString cst = txt(ei, "Tipo_Tributacao").mid(1, 2);
        QString tipo;
        // Kind "1" applies when the CFO starts with "255" and the CST is not 60. Kind "2" is tried
        // only when kind 1 did not apply: item type "T", a CST other than 40, 41, 50 and 60, and
        // Acresce_DifAliq_Custo on. In every other case tipo stays empty and difAl stays 0.
        if (txt(ei, "CFO").startsWith(QLatin1String("255")) && cst != QLatin1String("60"))
            tipo = n("1");
        passo = n("Cálculo do linha 4");
        if (tipo.isEmpty() && tipoItem == QLatin1String("T") && cst != QLatin1String("40") && cst != QLatin1String("41")
            && cst != QLatin1String("50") && cst != QLatin1String("60") && c.ligado("Acresce_DifAliq_Custo"))
            tipo = n("2");

        double difAl = 0;
        if (!tipo.isEmpty()) {
            passo = n("Cálculo do linha 5");
            double aliqOrigem, base, icmsOrigem;
            // An item ICMS rate above zero uses the item's own base and ICMS value. Otherwise the
            // note state's rate is applied to baseReserva.
            if (num(ei, "Aliquota_de_ICMS") > 0) {
                aliqOrigem = num(ei, "Aliquota_de_ICMS");
                base = num(ei, "ICMS_BC");
                icmsOrigem = num(ei, "Valor_do_ICMS");
            } else {
                aliqOrigem = aliquotaEstado(c, uf);
                // c.erro only reports the problem. The calculation continues with a zero rate, and
                // the next test turns that into no DifAl.
                if (!(aliqOrigem > 0) && c.erro)
                    c.erro(QStringLiteral("O Estado de [") + uf + QStringLiteral("], sem % ICMS para\n")
                           + QStringLiteral("calculo do diferencial de alíquota.\n")
                           + QStringLiteral("Verificar no cadastro de Estados a sua alíquota interestadual !"));
                base = baseReserva;
                icmsOrigem = R2(base * aliqOrigem / 100.0);
            }
            passo = n("Cálculo do linha 6");
            if (aliqOrigem > 0 && aliqOrigem < aliqDestino) {
                const QDate entrada = ec.isEmpty() || !ec.hasField(n("Data_de_Entrada")) ? QDate()
                                                                                        : ec.asDate(n("Data_de_Entrada"));
                // Entries dated before the cut-off take the plain rate difference: a base of 1000
                // at 12% against 18% gives 60. A later or missing date takes the inside-base
                // method below.
                if (entrada.isValid() && entrada < QDate(2016, 1, 1)) {
                    difAl = R2(base * (aliqDestino - aliqOrigem) / 100.0);
                } else {
                    // aliqDestino is above aliqOrigem > 0 and a rate of a state, so 1 - rate/100 > 0
                    // for any rate below 100; a rate of 100 or more gives no DifAl.
                    const double divisor = 1.0 - aliqDestino / 100.0;
                    if (divisor > 0) {
                        // With base 1000, an origin ICMS of 120 at 12% and a destination rate of
                        // 18%: 880 / 0.82 = 1073.17, at 18% this is 193.17, and 193.17 - 120.00 =
                        // 73.17.
                        const double baseDentro = R2((base - icmsOrigem) / divisor);
                        const double icmsDestino = R2(baseDentro * aliqDestino / 100.0);
                        difAl = icmsDestino - R2(base * aliqOrigem / 100.0);
                    }
                }
            }
        }
        passo = n("Cálculo do linha 7");
        const double acrescimos = frete + seguro + outras + ajuste + servico + difAl;
        const double quantidade = num(ei, "Quantidade");
        // A quantity of zero or less divides by 1, so the per-unit values then equal the totals.
        const double qtd = quantidade > 0 ? quantidade : 1.0;
        const double convertida = num(ei, "Quantidade_Convertida");
        double fator = num(ei, "Fator_de_Conversao");
        if (!(fator > 0))
            fator = 1;
        // Per internal unit: by the converted quantity, or by the factor when
        // there is no quantity to convert.
        auto porInterna = [&](double porEntrada) {
            // A unit cost of 12 with qtd 10 and a converted quantity of 120 gives 1 per internal
            // unit. With no converted quantity and a factor of 12 it also gives 1.
            return convertida > 0 ? porEntrada * qtd / convertida : porEntrada / fator;
        };

        const QString operacao = txt(ec, "Tipo_de_Operacao");
        // Item types C, D, G, H and I, and operations A, D and T, take a plain cost. That path has
        // no tax credits or debits, no price and no panel, and it writes nothing to ei.
        const bool simples = tipoItem == QLatin1String("C") || tipoItem == QLatin1String("D") || tipoItem == QLatin1String("G")
                             || tipoItem == QLatin1String("H") || tipoItem == QLatin1String("I")
                             || operacao == QLatin1String("A") || operacao == QLatin1String("D")
                             || operacao == QLatin1String("T");
        if (simples) {
            r.simples = true;
            // A total of 100, a discount of 10, ST of 5, extras of 3 and IPI of 2 over 4 units
            // gives 25. The internal cost equals this value, with no unit conversion.
            r.custoUnitario = T(5, (total - desconto + st + acrescimos + ipi) / qtd);
            r.custoInterno = r.custoUnitario;
            r.calculado = true;
            return r;
        }

        passo = n("Ajuste CST Pis/Cofins");
        // IPI shows as neutral for item types M and E in operation C. In every other case it is
        // added to the cost when lucratividade is off.
        const QString sinalIPI =
            (tipoItem == QLatin1String("M") || tipoItem == QLatin1String("E")) && operacao == QLatin1String("C") ? n("(:)")
                                                                                                                 : n("(+)");
        // Both flags stay "N" and the outgoing rates stay 0 when the item is not in the master. No
        // PIS or COFINS credit or debit can then apply.
        QString flagPis = n("N"), flagCofins = n("N");
        double txSaida = 0, rdSaida = 0;
        if (existe(c.itensCadastro, "Codigo_do_Item", codigo)) {
            flagPis = flagCredito(busca(c.itensCadastro, "Codigo_do_Item", codigo, "PIS_CST"));
            flagCofins = flagCredito(busca(c.itensCadastro, "Codigo_do_Item", codigo, "COFINS_CST"));
            // The item's own outgoing ICMS rate and reduction.
            txSaida = busca(c.itensCadastro, "Codigo_do_Item", codigo, "Aliquota_de_ICMS").toDouble();
            rdSaida = busca(c.itensCadastro, "Codigo_do_Item", codigo, "Aliquota_Reduzida_BCICMS").toDouble();
        }

        passo = n("Cálculo Lucratividade Pis/Cofins");
        const bool lucratividade = c.ligado("Calcular_COFINS_Lucrativ");
        const double txCofins = c.valor("Taxa_COFINS").toDouble(), txPis = c.valor("Taxa_PIS").toDouble();
        const double txLucro = c.valor("Taxa_Lucratividade").toDouble();
        const double valorIcms = num(ei, "Valor_do_ICMS");
        double custo = total - desconto;
        double creditoIcms = 0, creditoCofins = 0, debitoCofins = 0, debitoIcms = 0, creditoPis = 0, ipiUnit = 0;
        bool aplicouCreditoCofins = false;
        // With lucratividade off, the cost is the net unit price less the optional ICMS and COFINS
        // credits, plus ST and extras per unit. With it on, everything goes per unit first, then
        // COFINS and ICMS debits on a marked-up cost are added and the credits taken off.
        if (!lucratividade) {
            custo = T(5, custo / qtd);
            if (c.ligado("Subtrai_ICMS_CustoEntrada")) {
                creditoIcms = valorIcms / qtd;
                custo -= creditoIcms;
            }
            if (c.ligado("Subtrai_COFINS_CustoEntra") && flagCofins == QLatin1String("C")) {
                // This credit's base takes Valor_Desconto_Total from the item row, whatever
                // informaRateio is.
                creditoCofins = T(2, (total - num(ei, "Valor_Desconto_Total")) / qtd) * txCofins / 100.0;
                custo -= creditoCofins;
                aplicouCreditoCofins = true;
            }
            custo += (st + acrescimos) / qtd;
        } else {
            // IPI counts once, in the sum before the division, whatever its sign.
            custo = T(5, (custo + acrescimos + st + ipi) / qtd);
            ipiUnit = ipi / qtd;
            if (flagCofins == QLatin1String("C")) {
                // A cost of 100 with a profit rate of 30 and COFINS at 7.6 gives 100 × 1.3 × 0.076
                // = 9.88.
                debitoCofins = custo * (1 + txLucro / 100.0) * txCofins / 100.0;
                custo += debitoCofins;
            }
            if (c.ligado("Utiliza_COFINS_DBCR") && flagCofins == QLatin1String("C")) {
                creditoCofins = T(2, (total - desconto) / qtd) * txCofins / 100.0;
                custo -= creditoCofins;
                aplicouCreditoCofins = true;
            }
            // Computed on the cost after the COFINS steps. A cost of 100 with profit 30, reduction
            // 0 and an outgoing rate of 18 gives 23.4.
            debitoIcms = custo * (1 + txLucro / 100.0) * (1 - rdSaida / 100.0) * txSaida / 100.0;
            custo += debitoIcms;
            // On this path the ICMS credit is always taken off, with no parameter check.
            creditoIcms = valorIcms / qtd;
            custo -= creditoIcms;
        }
        // The PIS credit applies on both paths, and uses the net value that follows informaRateio.
        if (c.ligado("Subtrai_PIS_CustoEntrada") && flagPis == QLatin1String("C")) {
            creditoPis = T(2, (total - desconto) / qtd) * txPis / 100.0;
            custo -= creditoPis;
        }
        // IPI is added here only with lucratividade off; the other path already put it into the
        // sum.
        if (sinalIPI == QLatin1String("(+)") && !lucratividade) {
            ipiUnit = ipi / qtd;
            custo += ipiUnit;
        }
        const double ajusteItem = num(ei, "Valor_Acrescimos_Desctos");
        // The item's adjustment is added as a whole amount, not divided by the quantity.
        custo += ajusteItem;
        r.custoUnitario = T(6, custo);

        passo = n("Cálculo do custo");
        r.custoInterno = T(5, porInterna(r.custoUnitario));

        passo = n("Cálculo do preço de venda");
        if (comPreco && c.ligado("Atualiza_Tabela_Preco")) {
            // When only the sale-price base option is on, the ICMS credit is taken off. When only
            // the entry-cost option is on, it is added back. With both or neither, the unit cost
            // is used as it is.
            const bool bcPv = c.ligado("Subtrai_ICMS_BC_PrVenda"), custoEntrada = c.ligado("Subtrai_ICMS_CustoEntrada");
            double base = r.custoUnitario;
            if (bcPv && !custoEntrada)
                base = r.custoUnitario - creditoIcms;
            else if (!bcPv && custoEntrada)
                base = r.custoUnitario + creditoIcms;
            r.basePreco = base;
            // The index is a percentage of the base, so a base of 50 with an index of 40 gives 20
            // and vendaEntrada 70. The price is then converted to the internal unit and rounded to
            // cents.
            r.markup = num(ei, "Indice_Preco_de_Venda") * base / 100.0;
            r.vendaEntrada = R2(base + r.markup);
            r.precoVenda = R2(porInterna(r.vendaEntrada));
            r.comPrecoVenda = true;
        }

        // The breakdown, per unit of entry.
        const double descUnit = num(ei, "Valor_Desconto_Unitario");
        // Without a quantity, the unit price has both the unit discount and the total discount
        // added back.
        const double preco = quantidade > 0 ? num(ei, "Preco_Unitario") : num(ei, "Preco_Unitario") + descUnit + desconto;
        // The unit discount plus the total discount per unit, truncated to 2 decimals.
        const double descto = T(2, descUnit + desconto / qtd);
        const bool difCofins = lucratividade && c.ligado("Utiliza_COFINS_DBCR") && flagCofins == QLatin1String("C");
        const bool creditaPis = tipoItem == QLatin1String("T") && operacao == QLatin1String("C")
                                && c.ligado("Subtrai_PIS_CustoEntrada") && flagPis == QLatin1String("C");
        // "(-)" and "(+)" mark amounts that entered the cost, and "(:)" marks reference lines.
        // Ajustes is the whole item amount and Custo is per internal unit; the rest are per entry
        // unit.
        r.painel = {
            {n("Preço"), n("(=) Preço"), preco},
            {n("Descto"), n("(-) Descto"), descto},
            {n("Líquido"), n("(=) Líquido"), preco - descto},
            {n("Dif. ICMS"), n("(+) Dif.ICMS"), T(6, difAl / qtd)},
            {n("Frete"), n("(+) Frete"), T(6, frete / qtd)},
            {n("Seguro"), n("(+) Seguro"), T(6, seguro / qtd)},
            {n("Desp. Aces"), n("(+) Desp.Acs"), T(6, outras / qtd)},
            {n("Ajustes"), sinal(ajusteItem) + n(" Ajustes"), T(6, ajusteItem)},
            {n("Serviço"), n("(+) Serviço"), T(6, servico / qtd)},
            {n("IPI"), sinalIPI + n(" IPI"), T(6, ipiUnit)},
            {n("ST"), n("(+) ST"), T(6, st / qtd)},
            {n("COFINS credit"), aplicouCreditoCofins ? n("(-) COFINS/CR") : n("(:) COFINS"), T(6, creditoCofins)},
            {n("COFINS debit"), difCofins ? n("(+) COFINS/DB") : n("(:) ......"), T(6, debitoCofins)},
            {n("ICMS credit"), lucratividade || c.ligado("Subtrai_ICMS_CustoEntrada") ? n("(-) ICMS/CR") : n("(:) ICMS"),
             T(6, creditoIcms)},
            {n("ICMS debit"), lucratividade ? n("(+) ICMS/DB") : n("(:) ...."), T(6, debitoIcms)},
            {n("PIS credit"), creditaPis ? n("(-) PIS/CR") : n("(:) PIS"), T(6, creditoPis)},
            {n("Rateios"), sinal(ajuste) + n(" +/-Rateios"), T(6, ajuste / qtd)},
            {n("Custo"), n("(=) Custo"), r.custoInterno},
        };
        // The three sale-price lines are appended only when a price was computed.
        if (r.comPrecoVenda)
            r.painel += {{n("BC. PV"), n("(*) BC. PV"), r.basePreco},
                         {n("IC. PV"), n("(*) IC. PV"), r.markup},
                         {n("Venda"), n("(=) Venda"), r.vendaEntrada}};
        r.incidenciaDifAl = tipo;
        r.difAl = difAl;

        // With comPreco the row is put into edit. Otherwise the results are written only if the
        // caller already has the row in edit.
        if (comPreco && !ei.isEditing())
            ei.edit();
        if (ei.isEditing()) {
            if (r.comPrecoVenda)
                poe(ei, "Preco_Venda", r.precoVenda);
            poe(ei, "INCIDENCIA_DIF_ALIQ_ICMS", tipo);
            poe(ei, "VALOR_DIF_ALIQ_ICMS", difAl);
        }
        r.calculado = true;
    } catch (const std::exception& e) {
        // ErroDataSet provides its own text, and other exceptions use what() read as UTF-8. Either
        // way the result comes back with calculado false.
        const QString texto = dynamic_cast<const ErroDataSet*>(&e) ? static_cast<const ErroDataSet&>(e).texto()
                                                                    : QString::fromUtf8(e.what());
        if (c.log) {
            c.log->Texto().Erro(QStringLiteral("Erro ao ") + passo + QStringLiteral(" do item ") + codigo
                                + QStringLiteral(" ") + texto);
            c.log->Texto().Erro(QStringLiteral("Verificar dados do cadastro do item. "));
        }
        r.calculado = false;
    }
    return r;
}

bool recalculaItem(const DataSet& ec, DataSet& ei, const ContextoCusto& c, ResultadoCusto* resultado)
{
    if (ei.isEmpty())
        return false;
    // A header without a company is refused before any conversion or edit takes place.
    if (txt(ec, "Codigo_da_Empresa").isEmpty()) {
        if (c.log)
            c.log->Texto().Erro(QStringLiteral("Calculo não efetuado informe a Empresa"));
        return false;
    }
    // The conversion's result is not checked. A failure is only logged, and the cost goes on with
    // the stored values.
    converteQuantidade(ei, c.log);
    if (!ei.isEditing())
        ei.edit();
    const ResultadoCusto r = calculaCustoItem(ec, ei, c, true);
    if (resultado)
        *resultado = r;
    if (!r.calculado)
        return false;
    // Custo_Unitario receives the internal-unit cost and Custo_Medio_Unitario the entry-unit cost.
    ei.setValue(n("Custo_Unitario"), r.custoInterno);
    ei.setValue(n("Custo_Medio_Unitario"), r.custoUnitario);
    return true;
}

void recalculaTodos(const DataSet& ec, DataSet& ei, const ContextoCusto& c)
{
    if (ei.isEmpty())
        return;
    // A pending edit is posted before the pass, so it is not lost when the loop moves between
    // rows.
    if (ei.isEditing())
        ei.post();
    ei.disableControls();
    // On every exit, including an exception, a row still in edit is cancelled, the buffer returns
    // to its first row, and controls are re-enabled.
    const auto fim = qScopeGuard([&] {
        if (ei.isEditing())
            ei.cancel();
        if (!ei.isEmpty())
            ei.first();
        ei.enableControls();
    });
    // recordCount is read once. Each row is posted whether or not its cost was computed, which
    // keeps any fields that calculaCustoItem had already written.
    for (int l = 0, total = ei.recordCount(); l < total; ++l) {
        ei.moveTo(l);
        ei.edit();
        const ResultadoCusto r = calculaCustoItem(ec, ei, c, true);
        if (r.calculado) {
            ei.setValue(n("Custo_Unitario"), r.custoInterno);
            ei.setValue(n("Custo_Medio_Unitario"), r.custoUnitario);
        }
        ei.post();
    }
}

void aplicaMarkupATodos(const DataSet& ec, DataSet& ei, const ContextoCusto& c)
{
    if (ei.isEmpty())
        return;
    // The index is read once from the current row and rounded to 4 decimals. It is then written to
    // every row, and each row is recalculated as a single item.
    const double markup = ArredondaPar(num(ei, "Indice_Preco_de_Venda"), 4);
    percorreLinhas(ei, [&](DataSet& item) {
        item.edit();
        item.setValue(n("Indice_Preco_de_Venda"), markup);
        recalculaItem(ec, item, c);
    });
}

bool lePrecoTabela(const DataSet& ec, DataSet& ei, const ContextoCusto& c)
{
    // A header without an operation gives false. An ineligible item, or one without a table, gives
    // true and nothing changes.
    if (txt(ec, "Tipo_de_Operacao").isEmpty())
        return false;
    const QString tabela = txt(ei, "LOOKUP_TABELA_PRECO");
    if (!itemElegivelPreco(c, ei, ec) || tabela.isEmpty())
        return true;
    const std::optional<double> preco = c.precoTabela ? c.precoTabela(tabela, txt(ei, "Codigo_do_Item")) : std::nullopt;
    if (!ei.isEditing())
        ei.edit();
    // A missing price clears the field rather than keeping an older value.
    ei.setValue(n("PRECO_UNITARIO_TABELA"), preco ? QVariant(*preco) : QVariant());
    return true;
}

void preparaPrecoVenda(const DataSet& ec, DataSet& ei, const ContextoCusto& c)
{
    if (ei.isEmpty())
        return;
    if (!ei.isEditing())
        ei.edit();
    // All five price fields are cleared first, so an item that is not eligible ends with no
    // leftover price data.
    for (const char* campo :
         {"LOOKUP_TABELA_PRECO", "Descricao_Tabela_Preco", "PRECO_UNITARIO_TABELA", "INDICE_PRECO_DE_VENDA", "Preco_Venda"})
        poe(ei, campo, QVariant());
    const QString tabela = c.valor("Tabela_Preco");
    // The table comes from the Tabela_Preco parameter and must exist in tabelasPreco.
    if (!itemElegivelPreco(c, ei, ec) || !existe(c.tabelasPreco, "Codigo_da_Tabela", tabela))
        return;
    ei.setValue(n("LOOKUP_TABELA_PRECO"), tabela);
    ei.setValue(n("Descricao_Tabela_Preco"), busca(c.tabelasPreco, "Codigo_da_Tabela", tabela, "Descricao_da_Tabela"));
    const QString codigo = txt(ei, "Codigo_do_Item");
    if (c.precoTabela)
        if (const auto preco = c.precoTabela(tabela, codigo))
            ei.setValue(n("PRECO_UNITARIO_TABELA"), *preco);
    // The item must be in both the item master and itensCom. The sale index comes from itensCom,
    // and an index that is not positive stops before any cost is computed.
    if (!existe(c.itensCadastro, "Codigo_do_Item", codigo) || !existe(c.itensCom, "Codigo_do_Item", codigo))
        return;
    const double indice = busca(c.itensCom, "Codigo_do_Item", codigo, "Indice_Preco_de_Venda").toDouble();
    ei.setValue(n("INDICE_PRECO_DE_VENDA"), indice);
    if (!(indice > 0))
        return;
    lePrecoTabela(ec, ei, c);
    const ResultadoCusto r = calculaCustoItem(ec, ei, c, true);
    if (r.calculado) {
        ei.setValue(n("Custo_Unitario"), r.custoInterno);
        ei.setValue(n("Custo_Medio_Unitario"), r.custoUnitario);
    }
}

std::optional<PrecoParaTabela> precoParaTabela(const DataSet& ec, const DataSet& ei, const ContextoCusto& c)
{
    if (ei.isEmpty() || txt(ec, "Tipo_de_Operacao").isEmpty())
        return std::nullopt;
    const QString tabela = txt(ei, "LOOKUP_TABELA_PRECO");
    // Only when ATUALIZA_TBPRITE exists and is checked is an update requested.
    const bool marcado = ei.hasField(n("ATUALIZA_TBPRITE")) && ei.fieldByName(n("ATUALIZA_TBPRITE")).asBoolean();
    if (tabela.isEmpty() || !marcado || !itemElegivelPreco(c, ei, ec))
        return std::nullopt;
    PrecoParaTabela p;
    p.tabela = tabela;
    p.item = txt(ei, "Codigo_do_Item");
    p.preco = num(ei, "Preco_Venda");
    // A zero price still produces a request, with atualizaPreco set to false.
    p.atualizaPreco = p.preco > 0;
    const double anterior = num(ei, "PRECO_UNITARIO_TABELA");
    // The percentage change over the previous table price, rounded to cents: 110 over 100 gives
    // 10. With no previous price the rate is 0.
    p.taxa = anterior > 0 ? R2(p.preco * 100.0 / anterior - 100.0) : 0.0;
    return p;
}

bool precoDifereDaTabela(double calculado, double tabela)
{
    const QString f = QStringLiteral(",0.00");
    // The two prices are compared as formatted with two decimals, so 10.004 and 10.001 both show
    // 10.00 and count as equal.
    return formataNumero(calculado, f) != formataNumero(tabela, f);
}

QString textoConfirmaPreco(double precoTabela, const QDate& dataReajuste, double precoCalculado)
{
    const QString f = QStringLiteral(",0.00");
    // An invalid reajuste date shows today's date instead.
    const QDate data = dataReajuste.isValid() ? dataReajuste : QDate::currentDate();
    // Both prices are right-justified to width 10 so that their values line up.
    return QStringLiteral("Valor da Tabela: ") + formataNumero(precoTabela, f).rightJustified(10) + QLatin1Char('\n')
           + QStringLiteral("Data Referente.: ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\n')
           + QStringLiteral("Valor Calculado: ") + formataNumero(precoCalculado, f).rightJustified(10) + QLatin1Char('\n');
}

void aplicaTaxaDesconto(DataSet& ei)
{
    if (ei.isEmpty())
        return;
    const double taxa = num(ei, "TAXA_DESCONTO_UNITARIO");
    // Only a positive rate rewrites the unit discount: a price of 80 at 5% gives 4. The total is
    // recomputed in both cases.
    if (taxa > 0) {
        if (!ei.isEditing())
            ei.edit();
        ei.setValue(n("Valor_Desconto_Unitario"), T(6, num(ei, "Preco_Unitario") * taxa / 100.0));
    }
    recalculaPrecoTotal(ei);
}

void recalculaPrecoTotal(DataSet& ei)
{
    if (ei.isEmpty())
        return;
    const double quantidade = num(ei, "Quantidade"), unitario = num(ei, "Preco_Unitario");
    const double desconto = num(ei, "Valor_Desconto_Unitario");
    // A unit price of zero or less leaves Preco_Total unchanged.
    if (!(unitario > 0))
        return;
    if (!ei.isEditing())
        ei.edit();
    // With unit 10, discount 1 and quantity 3 the total is 27. Without a positive quantity it is a
    // single unit's net value, 9.
    ei.setValue(n("Preco_Total"), quantidade > 0 ? (unitario - desconto) * quantidade : unitario - desconto);
}

} // namespace nidral
