/*
 * Works out an order's freight and writes it into the header's freight columns. The freight is a
 * percentage of the total without freight, raised to the minimum of the band that matches the
 * customer's distance. CarregaDadosFrete fills the window's values from the header, the customer's
 * KM_FRETE and that band. AplicaFrete then either clears the freight, which marks the header ":",
 * or writes the values, which marks it "+", after checking the ICMS rate and the CFOP.
 * FRETE_INCLUSO_NA_NOTA holds that mark, and TotalSemFrete reads it.
 */
#include "frete.h"

#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QSqlQuery>

const char* const MsgFaltaIcmsFrete = "Informe a porcentagem de ICMS do frete !";
const char* const MsgCfoFrete = "Informe CFO Válido !";

double CalculaFrete(double taxa, double totalSemFrete, double minimo)
{
    // A zero or negative rate gives no freight at all, even when the band has a minimum.
    if (taxa <= 0)
        return 0;
    const double frete = taxa * totalSemFrete / 100.0;
    // With rate 2 and a total of 1000 the freight is 20; with a minimum of 30 the result is 30.
    return frete < minimo ? minimo : frete;
}

double TotalSemFrete(const DataSet& c)
{
    double total = c.asFloat(QStringLiteral("VALOR_NOTA_FISCAL"));
    // Only with "+" is the freight part of VALOR_NOTA_FISCAL, so it is taken off: a note of 1050
    // with freight 50 gives 1000.
    if (c.asString(QStringLiteral("FRETE_INCLUSO_NA_NOTA")) == QLatin1String("+"))
        total -= c.asFloat(QStringLiteral("VALOR_DO_FRETE"));
    return total;
}

FaixaFrete BuscaFaixaFrete(FbConexao& conexao, int km)
{
    FaixaFrete f;
    // km is bound twice, once for each placeholder. When bands overlap, the one with the highest
    // KM_INICIAL wins.
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT FIRST 1 VALOR_MINIMO, TAXA FROM VEN_TABFRETE "
                                            "WHERE KM_INICIAL <= ? AND KM_FINAL >= ? ORDER BY KM_INICIAL DESC"),
                             {km, km});
    // With no band, encontrada stays false and both taxa and minimo stay 0.
    if (q.next()) {
        f.encontrada = true;
        f.minimo = q.value(0).toDouble();
        f.taxa = q.value(1).toDouble();
    }
    return f;
}

int KmFreteCliente(FbConexao& conexao, const QString& codigo)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT KM_FRETE FROM CAD_DESTINAT WHERE CODIGO = ?"), {codigo});
    // An unknown customer gives 0 km, and the band is then searched for 0.
    return q.next() ? q.value(0).toInt() : 0;
}

bool CfoCadastrado(FbConexao& conexao, const QString& cfo)
{
    // A blank CFOP fails without a query; the lookup uses the trimmed text.
    if (cfo.trimmed().isEmpty())
        return false;
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT CODIGO_FISCAL_DE_OPERACAO FROM CAD_CFO WHERE CODIGO_FISCAL_DE_OPERACAO = ?"),
                             {cfo.trimmed()});
    return q.next();
}

DadosFrete CarregaDadosFrete(const DataSet& c, FbConexao& conexao)
{
    DadosFrete d;
    d.km = KmFreteCliente(conexao, c.asString(QStringLiteral("CODIGO")));
    const FaixaFrete faixa = BuscaFaixaFrete(conexao, d.km);
    d.minimo = faixa.minimo;
    const QString incluso = c.asString(QStringLiteral("FRETE_INCLUSO_NA_NOTA"));
    // The header mark "+" and a stored "S" both show as "S"; anything else shows as "N".
    d.somaNaNota = incluso == QLatin1String("+") || incluso == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    // A rate stored in the header wins; the band's rate is used only when the column is null.
    d.aliquota = c.isNull(QStringLiteral("ALIQUOTA_BCFRETE_NOTA")) ? faixa.taxa : c.asFloat(QStringLiteral("ALIQUOTA_BCFRETE_NOTA"));
    d.valor = c.asFloat(QStringLiteral("VALOR_DO_FRETE"));
    // Kept as a QVariant so an untyped ICMS rate (null) can be told apart from a typed 0.
    d.icms = c.value(QStringLiteral("ALIQUOTA_DE_ICMS_FRETE"));
    d.reducao = c.asFloat(QStringLiteral("ALIQUOTA_BCICMS_FRETE"));
    d.cfo = c.asString(QStringLiteral("CFO_FRETE"));
    return d;
}

ResultadoFrete AplicaFrete(DataSet& c, const DadosFrete& d, FbConexao& conexao)
{
    // A zero or negative freight clears every freight column and sets ":", whatever somaNaNota
    // holds.
    if (d.valor <= 0) {
        c.setValue(QStringLiteral("FRETE_INCLUSO_NA_NOTA"), QStringLiteral(":"));
        for (const char* campo : {"ALIQUOTA_BCFRETE_NOTA", "VALOR_DO_FRETE", "ALIQUOTA_BCICMS_FRETE", "ALIQUOTA_DE_ICMS_FRETE"})
            c.setValue(QLatin1String(campo), 0.0);
        c.setValue(QStringLiteral("CFO_FRETE"), QString());
        return ResultadoFrete::SemFrete;
    }
    // "N" leaves the header untouched.
    if (d.somaNaNota != QLatin1String("S"))
        return ResultadoFrete::SemMudanca;
    // The ICMS rate is checked first, then the CFOP; the first failure returns before any column
    // is written.
    if (d.icms.isNull() || d.icms.toString().trimmed().isEmpty())
        return ResultadoFrete::FaltaIcms;
    if (!CfoCadastrado(conexao, d.cfo))
        return ResultadoFrete::CfoInvalido;
    c.setValue(QStringLiteral("FRETE_INCLUSO_NA_NOTA"), QStringLiteral("+"));
    c.setValue(QStringLiteral("ALIQUOTA_BCFRETE_NOTA"), d.aliquota);
    c.setValue(QStringLiteral("VALOR_DO_FRETE"), d.valor);
    c.setValue(QStringLiteral("ALIQUOTA_DE_ICMS_FRETE"), d.icms.toDouble());
    c.setValue(QStringLiteral("ALIQUOTA_BCICMS_FRETE"), d.reducao);
    c.setValue(QStringLiteral("CFO_FRETE"), d.cfo.trimmed());
    return ResultadoFrete::Gravado;
}
