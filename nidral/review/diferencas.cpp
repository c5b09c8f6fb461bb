/*
 * Compares the totals typed in the note header with totals summed from its items, line by line.
 * calculaDiferencas walks every item row, splitting line totals into products or services and
 * summing bases and taxes, then builds one line per total in the same order that rotulosDiferencas
 * lists. registraDiferencas logs the outcome and textoDiferencas renders each line as text.
 */
#include "diferencas.h"

#include "arredondamento.h"
#include "controlessuspensos.h"
#include "cursorespera.h"
#include "dataset.h"
#include "log.h"

#include <QColor>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

// Every running sum passes through this, so floating error cannot build up past four places across
// many items.
double q4(double v) { return ArredondaPar(v, 4); }

DiferencaTotal linha(const char* rotulo, double calculado, double nota)
{
    DiferencaTotal d;
    d.rotulo = QString::fromUtf8(rotulo);
    d.calculado = q4(calculado);
    d.nota = q4(nota);
    // Amounts that show the same cents do not differ.
    d.diferenca = IgualCentavos(d.calculado, d.nota) ? 0.0 : q4(d.calculado - d.nota);
    return d;
}

} // namespace

QList<DiferencaTotal> calculaDiferencas(const DataSet& ec, DataSet& ei)
{
    CursorEspera espera;
    // The wait cursor and this suspension are scoped objects, so both end when the function
    // returns.
    ControlesSuspensos suspensos(ei);
    double produtos = 0, servicos = 0, bcIcms = 0, icms = 0, bcSt = 0, st = 0, bcIss = 0, iss = 0, ipi = 0;
    // The row is restored only when the saved number is above 0; otherwise the cursor stays past
    // the last item.
    const int volta = ei.recNo();
    ei.first();
    while (!ei.eof()) {
        const double total = ei.asFloat(n("Preco_Total"));
        // Only type "C" counts as a service; any other type, empty included, adds to products.
        if (ei.asString(n("Tipo_do_Item")) == QLatin1String("C"))
            servicos = q4(servicos + total);
        else
            produtos = q4(produtos + total);
        bcIcms = q4(bcIcms + ei.asFloat(n("ICMS_BC")));
        icms = q4(icms + ei.asFloat(n("Valor_do_ICMS")));
        bcSt = q4(bcSt + ei.asFloat(n("ICMS_ST_BC")));
        st = q4(st + ei.asFloat(n("ICMS_ST_Valor")));
        bcIss = q4(bcIss + ei.asFloat(n("ISSQN_BC")));
        iss = q4(iss + ei.asFloat(n("Valor_do_ISSQN")));
        ipi = q4(ipi + ei.asFloat(n("Valor_do_IPI")));
        ei.next();
    }
    if (volta > 0)
        ei.setRecNo(volta);

    auto h = [&](const char* c) { return ec.asFloat(n(c)); };
    const double prdSrv = q4(produtos + servicos);
    // Total NF mixes computed and typed values: item sums for products, services, IPI and ST, but
    // the header's discount, accessory expenses, insurance and freight. So only item-side gaps
    // show here. Example: products 100, discount 5, IPI 10, ST 0, freight 3 gives 108.
    const double totalNF = q4(prdSrv - h("Valor_Desconto") + ipi + st + h("Valor_Despesas_Acessorias")
                              + h("Valor_do_Seguro") + h("Valor_do_Frete"));
    return {
        linha("Produtos", produtos, h("Valor_Mercadoria")),
        linha("Serviços", servicos, h("Valor_Servico")),
        linha("Prd+Srv", prdSrv, h("Valor_Mercadoria") + h("Valor_Servico")),
        linha("BC ICMS", bcIcms, h("Valor_BCICMS")),
        linha("Vr ICMS", icms, h("Valor_ICMS")),
        linha("BC ST", bcSt, h("Valor_BCSubstituicao_ICMS")),
        linha("Vr ST", st, h("Valor_Substituicao_ICMS")),
        linha("BC ISSQN", bcIss, h("Valor_BCISSQN")),
        linha("Vr ISSQN", iss, h("Valor_ISSQN")),
        linha("IPI", ipi, h("Valor_IPI")),
        linha("Total NF", totalNF, h("Valor_Nota_Fiscal")),
    };
}

const QStringList& rotulosDiferencas()
{
    static const QStringList r = {QStringLiteral("Produtos"), QStringLiteral("Serviços"), QStringLiteral("Prd+Srv"),
                                  QStringLiteral("BC ICMS"),  QStringLiteral("Vr ICMS"),  QStringLiteral("BC ST"),
                                  QStringLiteral("Vr ST"),    QStringLiteral("BC ISSQN"), QStringLiteral("Vr ISSQN"),
                                  QStringLiteral("IPI"),      QStringLiteral("Total NF")};
    return r;
}

bool temDiferencas(const QList<DiferencaTotal>& linhas)
{
    for (const DiferencaTotal& d : linhas)
        if (d.temDiferenca())
            return true;
    return false;
}

QString formataDiferenca(double valor)
{
    return formataNumero(ArredondaCentavos(valor), QStringLiteral("#,##0.00"));
}

QString mensagemDiferencas()
{
    return QStringLiteral("Detectada diferença dos\ntotais DIGITADOS x CALCULADOS!\n\nCorrigir o erro !\n\n"
                          "Fique atento aos valores\ninformados nos itens\npara que os cálculos\n"
                          "dos custos fiquem corretos e\no registro de entrada!!");
}

bool registraDiferencas(TLog& log, const QList<DiferencaTotal>& linhas)
{
    log.Texto().Simples(QStringLiteral("Calculando Totais"));
    // With any difference it returns false having logged only the heading line.
    if (temDiferencas(linhas))
        return false;
    // A success line of its own: the log's "Ok" form would add " com sucesso".
    log.Texto().Colorido({QStringLiteral("Os Calculos da Nota estão Corretos")}, {QColor(0, 128, 0)});
    return true;
}

QStringList textoDiferencas(const QList<DiferencaTotal>& linhas)
{
    QStringList r;
    for (const DiferencaTotal& d : linhas)
        r << QStringLiteral("%1: calculado %2 nota %3 diferença %4")
                 .arg(d.rotulo, formataDiferenca(d.calculado), formataDiferenca(d.nota), formataDiferenca(d.diferenca));
    return r;
}

} // namespace nidral
