/*
 * Fills the current NotaEI row from the back office's registers and converts exit tax codes into
 * entry ones. PreencheItem is bound to the note's NotaEI buffer and to ReferenciasCarga.
 * doCadastro fills the row from an item master row, doRegistro from a supplier-product record plus
 * the master row of its item, and limpa undoes a match and applies regraCliente. doCadastro,
 * doRegistro and limpa each call saidaIcms, which stores the outgoing ICMS rate and reduction on
 * the NotaTrabalho itself, so those two note fields follow the last row filled. None of them
 * posts; the caller owns the row's edit.
 */
#include "preenche_item.h"

#include "dataset.h"
#include "modelo.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "textos_carga.h"

#include <cmath>

namespace nidral {

namespace {

// Guards numeric columns, so a NaN or infinite value read from a register is written as 0.
double f(double v) { return std::isfinite(v) ? v : 0.0; }
QString n(const char* c) { return QString::fromLatin1(c); }

} // namespace

QString converteCSTSubstituicao(const QString& tipoTributacao)
{
    const QString t = tipoTributacao.trimmed();
    // Only a code of exactly three characters after trimming is converted; any other code is
    // returned untouched, spaces included.
    if (t.size() != 3)
        return tipoTributacao;
    const QString cst = t.mid(1, 2);
    // For example, "110" becomes "160" while "100" stays; a converted result is always the trimmed
    // form.
    if (cst == QLatin1String("10") || cst == QLatin1String("30") || cst == QLatin1String("70"))
        return t.left(1) + QStringLiteral("60");
    return tipoTributacao;
}

std::optional<QString> ipiCSTEntrada(const QString& cstSaida)
{
    const QString c = cstSaida.trimmed();
    // For example, "53" gives "03", while "56", "5" or "00" give nothing.
    if (c.size() == 2 && c[0] == QLatin1Char('5') && c[1] >= QLatin1Char('0') && c[1] <= QLatin1Char('5'))
        return QStringLiteral("0") + c[1];
    return std::nullopt;
}

QString pisCofinsCSTEntrada(const QString& cstSaida)
{
    static const QHash<QString, QString> mapa{
        {QStringLiteral("01"), QStringLiteral("50")}, {QStringLiteral("06"), QStringLiteral("73")},
        {QStringLiteral("07"), QStringLiteral("71")}, {QStringLiteral("08"), QStringLiteral("74")},
        {QStringLiteral("09"), QStringLiteral("72")}, {QStringLiteral("49"), QStringLiteral("98")}};
    // Codes are trimmed before the look-up, and empty or unlisted codes give "99".
    return mapa.value(cstSaida.trimmed(), QStringLiteral("99"));
}

PreencheItem::PreencheItem(NotaTrabalho& nota, const ReferenciasCarga& refs)
    : m_nota(nota)
    , m_refs(refs)
    , m_ei(nota.buffer(NotaTrabalho::NotaEI))
{
}

// The client code compared here is the one ReferenciasCarga read from CAD_SYSTABLE; when that code
// is empty, this never matches.
bool PreencheItem::fatorUm() const { return m_refs.codigoCliente() == QLatin1String("0319"); }

// An unknown column or a row of -1 gives a null QVariant.
QVariant PreencheItem::item(int linha, const char* coluna) const { return m_refs.valorItem(linha, n(coluna)); }

void PreencheItem::saidaIcms(int linha)
{
    // These values go to the note, not to the row: the last row filled decides them, and -1 resets
    // both to 0.
    m_nota.FVSD_I_TX_ICMS_SAIDA = linha >= 0 ? f(item(linha, "Aliquota_de_ICMS").toDouble()) : 0.0;
    m_nota.FVSD_I_RD_ICMS_SAIDA = linha >= 0 ? f(item(linha, "Aliquota_Reduzida_BCICMS").toDouble()) : 0.0;
}

void PreencheItem::doCadastro(int linha, const QString& codigoFornecedor)
{
    // The code is read once because editaDescricao needs it as well.
    const QString cod = item(linha, "Codigo_do_Item").toString();
    m_ei.setValue(n("Tipo_do_Item"), item(linha, "Tipo_do_Item"));
    m_ei.setValue(n("Codigo_do_Item"), cod);
    for (const char* c : {"Descricao_do_Item", "Codigo_da_Cor_Tecido", "Descricao_da_Cor_Tecido", "Unidade_Fiscal",
                          "Unidade_Interna", "Unidade_Entrada", "NCM", "CSOSN"})
        m_ei.setValue(n(c), item(linha, c));
    // The master row's size comes from its DTamanho column.
    m_ei.setValue(n("Tamanho"), item(linha, "DTamanho"));
    // A factor of 1 for this client replaces the master's own factor.
    m_ei.setValue(n("Fator_de_Conversao"), fatorUm() ? 1.0 : f(item(linha, "Fator_de_Conversao").toDouble()));
    m_ei.setValue(n("Edita_Descricao_do_Item"), m_refs.editaDescricao(cod));
    m_ei.setValue(n("Codigo_Fornecedor"), codigoFornecedor);
    saidaIcms(linha);
    m_ei.setValue(n("Referencia"), item(linha, "Referencia"));
    m_ei.setValue(n("CD_Barras_Item_CAD"), item(linha, "Codigo_de_Barras"));
}

void PreencheItem::doRegistro(const TClasseBase& p, int linha)
{
    // Values read through v come from the supplier-product record, and those read through item
    // come from the item master row. So the record's own description, entry unit and factor win
    // over the master's.
    auto v = [&](const char* c) { return p.valor(n(c)); };
    const QString cod = v("Codigo_do_Item").toString();
    m_ei.setValue(n("Codigo_Fornecedor"), v("Codigo_Fornecedor"));
    m_ei.setValue(n("Codigo_do_Item"), cod);
    m_ei.setValue(n("Tipo_do_Item"), item(linha, "Tipo_do_Item"));
    m_ei.setValue(n("Descricao_do_Item"), v("Descricao_do_Item"));
    m_ei.setValue(n("Codigo_da_Cor_Tecido"), item(linha, "Codigo_da_Cor_Tecido"));
    m_ei.setValue(n("Descricao_da_Cor_Tecido"), item(linha, "Descricao_da_Cor_Tecido"));
    m_ei.setValue(n("Tamanho"), item(linha, "DTamanho"));
    m_ei.setValue(n("Unidade_Fiscal"), item(linha, "Unidade_Fiscal"));
    m_ei.setValue(n("Fator_de_Conversao"), fatorUm() ? 1.0 : f(v("Fator_de_Conversao").toDouble()));
    m_ei.setValue(n("Unidade_Interna"), item(linha, "Unidade_Interna"));
    m_ei.setValue(n("Unidade_Entrada"), v("Unidade_Entrada"));
    m_ei.setValue(n("NCM"), item(linha, "NCM"));
    m_ei.setValue(n("Edita_Descricao_do_Item"), m_refs.editaDescricao(cod));
    m_ei.setValue(n("PIS_CST"), v("PIS_CST"));
    m_ei.setValue(n("PIS_Aliquota"), f(v("PIS_Aliquota").toDouble()));
    m_ei.setValue(n("COFINS_CST"), v("COFINS_CST"));
    m_ei.setValue(n("COFINS_Aliquota"), f(v("COFINS_Aliquota").toDouble()));
    // The Aux columns hold classeCSTPisCofins of the CST just copied, so each flag matches the
    // record's own code.
    m_ei.setValue(n("PIS_CST_Aux"), classeCSTPisCofins(v("PIS_CST").toString()));
    m_ei.setValue(n("COFINS_CST_Aux"), classeCSTPisCofins(v("COFINS_CST").toString()));
    m_ei.setValue(n("Tributacao_de_IPI"), v("Tributacao_de_IPI"));
    m_ei.setValue(n("Tributacao_de_ICMS"), v("Tributacao_de_ICMS"));
    m_ei.setValue(n("CSOSN"), v("CSOSN"));
    m_ei.setValue(n("CFO"), v("CFO"));
    m_ei.setValue(n("ICMS_UF_ORIGEM"), f(v("ICMS_UF_ORIGEM").toDouble()));
    m_ei.setValue(n("Referencia"), item(linha, "Referencia"));
    m_ei.setValue(n("CD_Barras_Item_CAD"), item(linha, "Codigo_de_Barras"));
    saidaIcms(linha);
}

void PreencheItem::regraCliente()
{
    // Only this client gets fixed PIS/COFINS values.
    if (m_refs.codigoCliente() == QLatin1String("0059")) {
        for (const char* c : {"PIS_CST", "COFINS_CST"})
            m_ei.setValue(n(c), QStringLiteral("70"));
        for (const char* c : {"PIS_CST_Aux", "COFINS_CST_Aux"})
            m_ei.setValue(n(c), QStringLiteral("C"));
        for (const char* c : {"PIS_Aliquota", "PIS_BC", "PIS_Valor", "COFINS_Aliquota", "COFINS_BC", "COFINS_Valor"})
            m_ei.setValue(n(c), 0.0);
    } else {
        // Other clients keep whatever rates, bases and values are already in the row; only the
        // codes and flags are emptied.
        for (const char* c : {"PIS_CST", "COFINS_CST", "PIS_CST_Aux", "COFINS_CST_Aux"})
            m_ei.setValue(n(c), QString());
    }
}

void PreencheItem::limpa(const QString& codigoFornecedor, const QString& cfo)
{
    for (const char* c : {"Tipo_do_Item", "Codigo_do_Item", "Descricao_do_Item", "Codigo_da_Cor_Tecido",
                          "Descricao_da_Cor_Tecido", "Tamanho", "Unidade_Fiscal", "Unidade_Interna",
                          "Unidade_Entrada", "NCM", "Edita_Descricao_do_Item", "Referencia"})
        m_ei.setValue(n(c), QString());
    m_ei.setValue(n("Fator_de_Conversao"), 0.0);
    m_ei.setValue(n("Codigo_Fornecedor"), codigoFornecedor);
    m_ei.setValue(n("CFO"), cfo);
    // regraCliente runs after the clearing, so it has the last word on the PIS/COFINS codes of an
    // unmatched item.
    regraCliente();
    saidaIcms(-1);
}

} // namespace nidral
