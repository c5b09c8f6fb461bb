/*
 * Builds the contexts the review's calculations read from the screen core (note buffers,
 * registers, parameters and callbacks) and installs the core's review hooks. The builders store
 * pointers into the core and lambdas that capture the core by reference, so a context is only
 * valid while the core and its note live. ligaCalculosRevisao runs once and sets reacoesRevisao,
 * which attaches per-field reactions to a note's buffers. A hold counter is shared between
 * seguraReacoesPreco and the price reactions, so a price proposal can write price columns without
 * triggering its own reactions.
 */
#include "calculos_revisao.h"

#include "codigos_fiscais.h"
#include "dataset.h"
#include "mensagens.h"
#include "modelo.h"
#include "nucleo_nidral.h"
#include "referencias.h"

#include <memory>

namespace nidral {

ContextoValidacao contextoValidacao(NucleoNidral& nucleo)
{
    NotaTrabalho& nota = nucleo.nota();
    ContextoValidacao c;
    c.notaEC = &nota.buffer(NotaTrabalho::NotaEC);
    c.notaEI = &nota.buffer(NotaTrabalho::NotaEI);
    c.notaECP = &nota.buffer(NotaTrabalho::NotaECP);
    c.notaECV = &nota.buffer(NotaTrabalho::NotaECV);
    c.itensCadastro = nucleo.buffer(ttbEST_ITENS);
    c.empresas = nucleo.buffer(ttbCAD_EMPRESAS);
    c.cte = nucleo.modo().cte;
    c.temST = nota.FTemST;
    return c;
}

ParametrosRateio parametrosRateio(NucleoNidral& nucleo)
{
    ParametrosRateio p;
    p.informaRateio = nucleo.nota().Informa_Rateio;
    p.codigoCliente = nucleo.referencias().codigoCliente();
    p.empresas = nucleo.buffer(ttbCAD_EMPRESAS);
    p.log = &nucleo.log();
    return p;
}

ContextoCusto contextoCusto(NucleoNidral& nucleo)
{
    ContextoCusto c;
    // The lambdas capture the core by reference, so a ContextoCusto must not outlive the
    // NucleoNidral it came from.
    c.parametro = [&nucleo](const QString& coluna) { return nucleo.parametro(coluna); };
    c.empresas = nucleo.buffer(ttbCAD_EMPRESAS);
    c.aliquotaEstado = [&nucleo](const QString& uf) { return nucleo.aliquotaEstado(uf); };
    c.itensCadastro = nucleo.buffer(ttbEST_ITENS);
    c.itensCom = nucleo.buffer(ttbEST_ITEN_COM);
    c.tabelasPreco = nucleo.buffer(ttbVEN_TBPRCAB);
    c.precoTabela = [&nucleo](const QString& tabela, const QString& item) { return nucleo.precoTabela(tabela, item); };
    c.informaRateio = nucleo.nota().Informa_Rateio;
    c.log = &nucleo.log();
    c.erro = [](const QString& texto) { TMensagens::MSG_Erro(texto); };
    return c;
}

BuffersPagamento buffersPagamento(NucleoNidral& nucleo)
{
    NotaTrabalho& nota = nucleo.nota();
    BuffersPagamento b;
    b.cabecalho = &nota.buffer(NotaTrabalho::NotaEC);
    b.parcelas = &nota.buffer(NotaTrabalho::NotaECP);
    b.vista = &nota.buffer(NotaTrabalho::NotaECV);
    b.contas = nucleo.buffer(ttbCOR_CONTA);
    b.tiposLancamento = nucleo.buffer(ttbCAD_TPLANC);
    b.tiposOperacao = nucleo.buffer(ttbCAD_TPOPERAC);
    b.titulos = nucleo.buffer(ttbPAG_TITULOS);
    b.parametro = [&nucleo](const QString& coluna) { return nucleo.parametro(coluna); };
    // The plan-of-accounts and cost-centre values are copied by column name only when the note has
    // a registered emitter; otherwise b.emitente stays empty.
    if (nota.FEmitente)
        for (const char* c : {"Codigo_Plano_Conta", "Descricao_Plano_Conta", "Codigo_CCusto", "Descricao_CCusto"})
            b.emitente.insert(QString::fromLatin1(c), nota.FEmitente->valor(QString::fromLatin1(c)));
    return b;
}

void custoParaLancamento(NucleoNidral& nucleo, DataSet& itens)
{
    // Returning here on an empty buffer also skips building the whole cost context.
    if (itens.isEmpty())
        return;
    custoParaLancamento(nucleo, itens, contextoCusto(nucleo));
}

void custoParaLancamento(NucleoNidral& nucleo, DataSet& itens, const ContextoCusto& c)
{
    if (itens.isEmpty())
        return;
    // Quantity conversion runs before the cost, so the cost reads the converted quantity.
    converteQuantidade(itens, c.log);
    // The row is put in edit and left there; posting is the caller's job.
    if (!itens.isEditing())
        itens.edit();
    // The final false asks for the cost without the sale price, so a price the user typed is kept.
    const ResultadoCusto r = calculaCustoItem(nucleo.nota().buffer(NotaTrabalho::NotaEC), itens, c, false);
    // When nothing was calculated, both cost columns keep their previous values.
    if (!r.calculado)
        return;
    itens.setValue(QStringLiteral("Custo_Unitario"), r.custoInterno);
    itens.setValue(QStringLiteral("Custo_Medio_Unitario"), r.custoUnitario);
}

void ligaCalculosRevisao(NucleoNidral& nucleo)
{
    // While the price proposal writes the price columns their own reactions wait.
    auto segura = std::make_shared<int>(0);
    // true adds one hold and false removes one, but never below zero, so holds nest. For example,
    // hold, hold, release leaves 1 and the reactions still wait; an extra release at 0 stays 0.
    nucleo.seguraReacoesPreco = [segura](bool sim) { *segura += sim ? 1 : (*segura > 0 ? -1 : 0); };
    nucleo.recalculaItem = [&nucleo](DataSet& itens) {
        recalculaItem(nucleo.nota().buffer(NotaTrabalho::NotaEC), itens, contextoCusto(nucleo));
    };
    nucleo.preparaPrecoVenda = [&nucleo](DataSet& itens) {
        preparaPrecoVenda(nucleo.nota().buffer(NotaTrabalho::NotaEC), itens, contextoCusto(nucleo));
    };
    // The reactions capture ec by reference to this note's header buffer, and they share the same
    // counter as the hook above.
    nucleo.reacoesRevisao = [&nucleo, segura](NotaTrabalho& nota) {
        DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
        DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
        // A reaction is attached only if the buffer has that column, so a layout without it simply
        // gets no reaction.
        auto reage = [](DataSet& ds, const char* campo, DataSet::ReacaoCampo r) {
            if (ds.hasField(QString::fromLatin1(campo)))
                ds.setOnChange(QString::fromLatin1(campo), std::move(r));
        };
        // Each tax code column runs ajustaCampos for its own code; CSOSN and CFOP get no reaction
        // here.
        for (const CodigoFiscal codigo :
             {CodigoFiscal::ICMS, CodigoFiscal::IPI, CodigoFiscal::PIS, CodigoFiscal::COFINS, CodigoFiscal::ISSQN}) {
            const QByteArray coluna = colunaCodigo(codigo).toLatin1();
            reage(ei, coluna.constData(), [codigo](DataSet& ds, const QString&) { ajustaCampos(ds, codigo); });
        }
        auto recalcula = [&nucleo, &ec](DataSet& ds, const QString&) { recalculaItem(ec, ds, contextoCusto(nucleo)); };
        reage(ei, "VALOR_ACRESCIMOS_DESCTOS", recalcula);
        reage(ei, "FATOR_DE_CONVERSAO", recalcula);
        reage(ei, "INDICE_PRECO_DE_VENDA", [&nucleo, &ec, segura](DataSet& ds, const QString& campo) {
            // While a proposal holds the reactions, index changes do nothing. A zero index clears
            // Preco_Venda to null instead of recalculating.
            if (*segura > 0)
                return;
            if (ds.asFloat(campo) != 0.0)
                recalculaItem(ec, ds, contextoCusto(nucleo));
            else
                ds.setValue(QStringLiteral("Preco_Venda"), QVariant());
        });
        // The table price is read only when no hold is active.
        reage(ei, "LOOKUP_TABELA_PRECO", [&nucleo, &ec, segura](DataSet& ds, const QString&) {
            if (*segura == 0)
                lePrecoTabela(ec, ds, contextoCusto(nucleo));
        });
        reage(ei, "TAXA_DESCONTO_UNITARIO", [](DataSet& ds, const QString&) { aplicaTaxaDesconto(ds); });
        reage(ei, "VALOR_DESCONTO_UNITARIO", [](DataSet& ds, const QString&) { recalculaPrecoTotal(ds); });
        reage(nota.buffer(NotaTrabalho::NotaECP), "Data_de_Vencimento",
              [](DataSet& ds, const QString&) { vencimentoAlterado(ds); });
        reage(nota.buffer(NotaTrabalho::NotaECV), "Tipo_da_Conta",
              [](DataSet& ds, const QString&) { tipoContaVistaAlterado(ds); });
        reage(nota.buffer(NotaTrabalho::NotaECV), "Cheque_Pre_Datado",
              [](DataSet& ds, const QString&) { preDatadoAlterado(ds); });
        reage(ec, "Recolhimento_Substituicao", [](DataSet& ds, const QString&) { ajustaRecolhimentoST(ds); });
    };
}

} // namespace nidral
