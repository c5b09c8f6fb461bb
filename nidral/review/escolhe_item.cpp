/*
 * Reacts to the choice of an internal item on the current row of the NotaEI buffer. escolhe is the
 * entry point: it blocks re-entry and holds the items' reactions, then escolheOuFalha checks the
 * code and fills the row from a supplier-product register match or, failing that, from the item
 * master with PIS/COFINS codes derived from the company. Refusals log an error and empty the code.
 * aplicaBusca writes a looked-up code, which runs the same reaction, then reapplies the ST rule.
 */
#include "escolhe_item.h"

#include "dataset.h"
#include "log.h"
#include "modelo.h"
#include "nota_trabalho.h"
#include "preenche_item.h"
#include "referencias.h"
#include "textos_carga.h"

#include <QScopeGuard>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

} // namespace

EscolheItem::EscolheItem(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log)
    : m_nota(nota)
    , m_refs(refs)
    , m_log(log)
{
}

// Emptying the code writes the watched column again, but recusa runs only inside escolheOuFalha,
// so m_executando is still set and that nested reaction returns at once.
void EscolheItem::recusa(const QString& mensagem)
{
    m_log.Texto().Erro(mensagem);
    m_nota.buffer(NotaTrabalho::NotaEI).setValue(n("Codigo_do_Item"), QString());
}

void EscolheItem::escolhe(const QString& valor)
{
    if (m_executando)
        return;   // the reaction's own writes to the column
    m_executando = true;
    if (seguraReacoes)
        seguraReacoes(true);
    // Runs even when escolheOuFalha throws, so a failed choice never leaves the reactions held or
    // later edits ignored.
    const auto fim = qScopeGuard([&] {
        if (seguraReacoes)
            seguraReacoes(false);
        m_executando = false;
    });
    // A failure (a search of the register) goes back to the data set, which
    // puts the row back as it was before the change and reports it.
    escolheOuFalha(valor);
}

void EscolheItem::escolheOuFalha(const QString& valor)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    if (!ei.isEditing())
        ei.edit();
    const QString digitado = valor.trimmed();
    PreencheItem preenche(m_nota, m_refs);
    // Blank input clears the seven item fields, turns description editing off and calls saidaIcms
    // with -1, the same no-row value linhaItem gives for an unknown code.
    if (digitado.isEmpty()) {
        // No item chosen: the row no longer names an internal item.
        for (const char* c : {"Codigo_do_Item", "Descricao_do_Item", "Codigo_da_Cor_Tecido", "Descricao_da_Cor_Tecido",
                              "Tamanho", "Referencia", "CD_Barras_Item_CAD"})
            ei.setValue(n(c), QString());
        ei.setValue(n("Edita_Descricao_do_Item"), QStringLiteral("N"));
        preenche.saidaIcms(-1);
        return;
    }
    // For example "123" becomes "0000000123". It is written before the checks so that a refusal
    // can empty it.
    const QString codigo = zerosEsquerda(digitado, 10);
    ei.setValue(n("Codigo_do_Item"), codigo);

    const int linha = m_refs.linhaItem(codigo);
    if (linha < 0)
        return recusa(QStringLiteral("Item não cadastrado !"));
    if (m_refs.itemInativo(linha))
        return recusa(QStringLiteral("Item ") + codigo + QStringLiteral(" Inativo !"));
    // An empty header buffer gives no company and falls into the same refusal.
    const QString empresa = m_nota.buffer(NotaTrabalho::NotaEC).isEmpty()
        ? QString()
        : m_nota.buffer(NotaTrabalho::NotaEC).asString(n("Codigo_da_Empresa")).trimmed();
    if (empresa.isEmpty())
        return recusa(QStringLiteral("Informe a Empresa !"));

    // The supplier's code of the document item, as the load kept it.
    const QString fornecedor = ei.asString(n("Codigo_do_Item_Nota"));
    // Both keys must match, so a supplier product registered for another internal item is not
    // found.
    auto p = m_refs.busca(ReferenciasCarga::FornProd, {n("Codigo_Fornecedor"), n("Codigo do Item")},
                          {fornecedor, codigo}, n("Codigo_do_Item"));
    auto item = [&](const char* c) { return m_refs.valorItem(linha, n(c)); };
    if (p) {
        preenche.doRegistro(*p, linha);
        ei.setValue(n("Aliquota_Reduzida_BCIPI"), p->valor(n("Aliquota_Reduzida_BCIPI")).toDouble());
        ei.setValue(n("Tipo_Tributacao"), converteCSTSubstituicao(p->valor(n("Tipo_Tributacao")).toString()));
        if (ei.asString(n("Tipo_do_Item")) == QLatin1String("C"))
            ei.setValue(n("CSOSN"), converteCSOSN(p->valor(n("CSOSN")).toString()));
    } else {
        preenche.doCadastro(linha, fornecedor);
        const QString operacao = m_nota.buffer(NotaTrabalho::NotaEC).asString(n("Tipo_de_Operacao")).trimmed();
        // The IPI CST is replaced only when ipiCSTEntrada yields a value.
        if (operacao == QLatin1String("D"))
            if (auto ipi = ipiCSTEntrada(item("IPI_CST").toString()))
                ei.setValue(n("IPI_CST"), *ipi);

        // One client code takes PreencheItem's own rule. Every other client derives PIS/COFINS
        // from the company's type and regime.
        if (m_refs.codigoCliente() == QLatin1String("0059")) {
            preenche.regraCliente();
        } else {
            const auto empresaRow = m_refs.empresa(empresa);
            const QString tipo = empresaRow.tipo;
            const QString regime = empresaRow.regime;
            auto define = [&](const QString& cst, const QVariant& pis, const QVariant& cofins) {
                ei.setValue(n("PIS_CST"), cst);
                ei.setValue(n("COFINS_CST"), cst);
                ei.setValue(n("PIS_Aliquota"), pis);
                ei.setValue(n("COFINS_Aliquota"), cofins);
            };
            // Simples types get "99" with zero rates. DEBITO/CREDITO under LUCRO REAL, or any
            // operation "D", gets the item's converted CST and rates. Other DEBITO/CREDITO gets
            // "98" under LUCRO PRESUMIDO, else "99". Any other type keeps what doCadastro wrote.
            if (tipo == QLatin1String("SIMPLES NACIONAL") || tipo == QLatin1String("SIMPLES NAC. ESRB")) {
                define(QStringLiteral("99"), 0.0, 0.0);
            } else if (tipo == QLatin1String("DEBITO/CREDITO")
                       && (regime == QLatin1String("LUCRO REAL") || operacao == QLatin1String("D"))) {
                define(pisCofinsCSTEntrada(item("PIS_CST").toString()), item("PIS_Aliquota").toDouble(),
                       item("COFINS_Aliquota").toDouble());
            } else if (tipo == QLatin1String("DEBITO/CREDITO")) {
                define(regime == QLatin1String("LUCRO PRESUMIDO") ? QStringLiteral("98") : QStringLiteral("99"), 0.0,
                       0.0);
            }
            // Recomputed from whichever CST the row now holds, including one the branches left
            // untouched.
            ei.setValue(n("PIS_CST_Aux"), classeCSTPisCofins(ei.asString(n("PIS_CST"))));
            ei.setValue(n("COFINS_CST_Aux"), classeCSTPisCofins(ei.asString(n("COFINS_CST"))));
        }
        const QString tt = item("Tipo_Tributacao").toString().trimmed();
        // Compares the item's second and third characters but keeps the row's first. For example,
        // row "100" with item "060" becomes "160".
        if (!tt.isEmpty() && tt.mid(1, 2) == QLatin1String("60")) {
            ei.setValue(n("Tipo_Tributacao"), ei.asString(n("Tipo_Tributacao")).left(1) + QStringLiteral("60"));
            ei.setValue(n("Tributacao_de_ICMS"), item("Tributacao_de_ICMS"));
        }
        if (ei.asString(n("Tipo_do_Item")) == QLatin1String("C"))
            ei.setValue(n("CSOSN"), converteCSOSN(item("CSOSN").toString()));
    }
    // Only fills reach this; refusals and a blank code return earlier.
    if (preparaPrecoVenda)
        preparaPrecoVenda(ei);
}

void EscolheItem::aplicaBusca(const QString& codigo)
{
    DataSet& ei = m_nota.buffer(NotaTrabalho::NotaEI);
    if (ei.isEmpty())
        return;
    if (!ei.isEditing())
        ei.edit();
    ei.setValue(n("Codigo_do_Item"), codigo);
    // A refusal empties the code and a raised failure puts the row back, so either check stops
    // here before the master is read.
    if (!ei.isEditing() || ei.asString(n("Codigo_do_Item")).isEmpty())
        return;   // refused: the reaction said why
    const int linha = m_refs.linhaItem(ei.asString(n("Codigo_do_Item")));
    const QString tt = m_refs.valorItem(linha, n("Tipo_Tributacao")).toString().trimmed();
    // Applied whatever path the reaction took, so a register fill chosen from the search also gets
    // origin + "60".
    if (tt.mid(1, 2) == QLatin1String("60")) {
        ei.setValue(n("Tipo_Tributacao"), ei.asString(n("Tipo_Tributacao")).left(1) + QStringLiteral("60"));
        ei.setValue(n("Tributacao_de_ICMS"), m_refs.valorItem(linha, n("Tributacao_de_ICMS")));
    }
}

} // namespace nidral
