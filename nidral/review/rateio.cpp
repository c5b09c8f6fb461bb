/*
 * Spreads the note header's discount, freight, insurance and other expenses over its goods items
 * in proportion to each item's total, then recomputes each item's PIS and COFINS base and amounts.
 * calculaRateio only computes the shares, reading the header's current row and making one pass
 * over the items; rateiaItens writes them (only in mode "1", as modoRateio maps the user's choice)
 * and then the taxes, leaving the items on their first row. Service items (Tipo_do_Item "C") get
 * no computed share but still get their taxes.
 */
#include "rateio.h"

#include "arredondamento.h"
#include "controlessuspensos.h"
#include "cursorespera.h"
#include "dataset.h"
#include "log.h"

#include <array>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

// Amounts are kept as fixed-point numbers of four decimals.
double q4(double v) { return ArredondaPar(v, 4); }

bool ehServico(const DataSet& itens) { return itens.asString(n("Tipo_do_Item")) == QLatin1String("C"); }

// Index 0 to 3 follow the order of the nota, soma and resto arrays: discount, freight, insurance,
// others.
double &parte(RateioItem& r, int i)
{
    switch (i) {
    case 0: return r.desconto;
    case 1: return r.frete;
    case 2: return r.seguro;
    default: return r.outras;
    }
}

bool empresaQueComercia(const DataSet* empresas, const QString& codigo)
{
    if (!empresas || !empresas->active() || codigo.isEmpty())
        return false;
    // True when the company's Atividade text contains "COMERCIO"; an unknown company, empty code
    // or inactive buffer gives false.
    const QVariant atividade = empresas->lookup({n("Codigo_da_Empresa")}, {codigo}, n("Atividade"));
    return atividade.toString().contains(QLatin1String("COMERCIO"));
}

} // namespace

QString modoRateio(const QString& textoEscolha)
{
    // Any text other than the proportional choice, including an empty one, gives "2".
    return textoEscolha == QString::fromUtf8(kRateioProporcional) ? n("1") : n("2");
}

std::vector<RateioItem> calculaRateio(const DataSet& notaEC, DataSet& notaEI)
{
    const double mercadoria = notaEC.asFloat(n("Valor_Mercadoria"));
    const std::array<double, 4> nota = {notaEC.asFloat(n("Valor_Desconto")), notaEC.asFloat(n("Valor_do_Frete")),
                                        notaEC.asFloat(n("Valor_do_Seguro")),
                                        notaEC.asFloat(n("Valor_Despesas_Acessorias"))};

    std::vector<RateioItem> rateio;
    std::vector<bool> participa;
    std::array<double, 4> soma = {0, 0, 0, 0};
    const int volta = notaEI.recNo();
    notaEI.first();
    while (!notaEI.eof()) {
        RateioItem r;
        const bool servico = ehServico(notaEI);
        if (!servico) {
            // A goods value of zero (or less) has no shares: refused before
            // anything is written, so no item gets an infinite or NaN amount.
            if (EmCentavos(mercadoria) <= 0)
                throw ErroDataSet(QStringLiteral("Valor das mercadorias da nota é zero: não é possível ratear "
                                                 "desconto, frete, seguro e outras despesas nos itens."));
            // The item's percentage of the goods value. For example Preco_Total 100 of 300 gives
            // 33.3333; freight 10 then gives 333.333 / 100, truncated to 3.33.
            const double share = q4(notaEI.asFloat(n("Preco_Total")) / mercadoria * 100.0);
            for (int i = 0; i < 4; ++i) {
                parte(r, i) = TruncaDecimais(2, q4(nota[i] * share) / 100.0);
                soma[i] = q4(soma[i] + parte(r, i));
            }
        }
        rateio.push_back(r);
        participa.push_back(!servico);
        notaEI.next();
    }
    // Returns to the starting item only when it was past the first row; from the first row the
    // loop already ended elsewhere.
    if (volta > 0)
        notaEI.setRecNo(volta);

    // What cutting each amount to cents left over goes to the first items
    // that can take it; a negative rest only to an item whose amount stays
    // above zero. A rest no item can take (every item a service) is dropped.
    std::array<double, 4> resto;
    for (int i = 0; i < 4; ++i)
        resto[i] = TruncaDecimais(2, nota[i] - soma[i]);
    auto falta = [&] {
        for (double r : resto)
            if (EmCentavos(r) != 0)
                return true;
        return false;
    };
    // With three items of 3.33 against a freight of 10, the rest 0.01 goes to the first goods
    // item, which becomes 3.34. A negative rest is taken only by an item whose cents exceed its
    // size, so the amount stays above zero; otherwise it waits for a later item.
    for (size_t k = 0; k < rateio.size() && falta(); ++k) {
        if (!participa[k])
            continue;
        for (int i = 0; i < 4; ++i) {
            const long long centavos = EmCentavos(resto[i]);
            if (centavos == 0)
                continue;
            double& valor = parte(rateio[k], i);
            if (centavos > 0 || EmCentavos(valor) > -centavos) {
                valor = q4(valor + resto[i]);
                resto[i] = 0;
            }
        }
    }
    return rateio;
}

double basePisCofins(const DataSet& item, const QString& codigoCliente, const QDate& dataEntrada, bool empresaComercio)
{
    double base = q4(item.asFloat(n("Preco_Total")) - item.asFloat(n("Valor_Desconto_Total"))
                     + item.asFloat(n("Valor_Frete_Total")) + item.asFloat(n("Valor_Seguro_Total"))
                     + item.asFloat(n("Valor_OutDesp_Total")));
    // The base is total minus discount plus freight, insurance and others: 100 - 5 + 3 gives 98.
    // Two client codes add the ICMS-ST value, one of them only from the entry date in the code on;
    // any other client adds IPI when the company trades.
    if (codigoCliente == QLatin1String("0309"))
        base = q4(base + item.asFloat(n("ICMS_ST_Valor")));
    else if (codigoCliente == QLatin1String("0173")) {
        if (dataEntrada.isValid() && dataEntrada >= QDate(2015, 8, 1))
            base = q4(base + item.asFloat(n("ICMS_ST_Valor")));
    } else if (empresaComercio)
        base = q4(base + item.asFloat(n("Valor_do_IPI")));
    return base;
}

void rateiaItens(DataSet& notaEC, DataSet& notaEI, const ParametrosRateio& p)
{
    CursorEspera espera;
    ControlesSuspensos suspensos(notaEI);
    if (p.log)
        p.log->Texto().Simples(QStringLiteral("Aguarde Calculando rateios nos itens"));
    // The shares are only needed when they are written: with the XML's own
    // amounts a note without goods value still gets its PIS and COFINS.
    const bool proporcional = p.informaRateio == QLatin1String("1");
    // Outside proportional mode one default entry per item keeps k in step with the records
    // without calling calculaRateio.
    const std::vector<RateioItem> rateio =
        proporcional ? calculaRateio(notaEC, notaEI) : std::vector<RateioItem>(size_t(notaEI.recordCount()));

    if (p.log)
        p.log->Texto().Simples(QStringLiteral("Aguarde Atualizando rateios nos itens"));
    const bool comercio = empresaQueComercia(p.empresas, notaEC.asString(n("Codigo_da_Empresa")));
    const QDate entrada = notaEC.asDate(n("Data_de_Entrada"));
    size_t k = 0;
    notaEI.first();
    // Stops at the shorter of the item list and the computed shares.
    while (!notaEI.eof() && k < rateio.size()) {
        const RateioItem& r = rateio[k++];
        notaEI.edit();
        if (proporcional) {
            notaEI.setValue(n("Valor_Desconto_Total"), r.desconto);
            notaEI.setValue(n("Valor_Frete_Total"), r.frete);
            notaEI.setValue(n("Valor_Seguro_Total"), r.seguro);
            notaEI.setValue(n("Valor_OutDesp_Total"), r.outras);
        }
        const double base = basePisCofins(notaEI, p.codigoCliente, entrada, comercio);
        const double pis = notaEI.asFloat(n("PIS_Aliquota"));
        // A zero or negative rate leaves that tax's base and amount as they were. For example rate
        // 1.65 on base 98 gives 1.617, truncated to 1.61.
        if (pis > 0) {
            notaEI.setValue(n("PIS_BC"), base);
            notaEI.setValue(n("PIS_Valor"), TruncaDecimais(2, q4(pis * base) / 100.0));
        }
        const double cofins = notaEI.asFloat(n("COFINS_Aliquota"));
        if (cofins > 0) {
            notaEI.setValue(n("COFINS_BC"), base);
            notaEI.setValue(n("COFINS_Valor"), TruncaDecimais(2, q4(cofins * base) / 100.0));
        }
        if (notaEI.isEditing())
            notaEI.post();
        notaEI.next();
    }
    notaEI.first();
    if (p.log)
        p.log->Texto().Simples(QStringLiteral("Rateio de itens concluído"));
}

} // namespace nidral
