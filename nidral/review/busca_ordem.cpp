/*
 * Links the working note to a purchase order and keeps the order-item buffer in step with it.
 * escolheOrdemCompra checks that every note item has a code, finds the chosen order in the
 * open-order buffer and matches its supplier's CGC to the note's. It then copies the order into
 * the header, stamps each item with the order number and, where the note printed it, the order
 * line, and calls atualizaItensOrdem. That rebuilds the COM_OCI buffer from the database for each
 * order the items name and adds the note's quantities onto the matching lines' delivered quantity.
 * Progress goes through optional callbacks, which are reset to (0, 0) at the end.
 */
#include "busca_ordem.h"

#include "catalogo.h"
#include "dataset.h"
#include "documentos.h"
#include "log.h"
#include "nota_trabalho.h"
#include "nucleo_nidral.h"
#include "ordem_da_nota.h"
#include "referencias.h"
#include "textos_carga.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

QString textoNaLinha(const DataSet& ds, int linha, int coluna)
{
    // A missing column (-1) reads as empty text, so callers can pass fieldIndex results without
    // checking them.
    return coluna >= 0 ? ds.valueAt(linha, coluna).toString().trimmed() : QString();
}

void progride(const ProgressoLinhas& progresso, int valor, int maximo)
{
    if (progresso)
        progresso(valor, maximo);
}

// The note's order numbers, each once, in row order.
QStringList ordensDaNota(const DataSet& ei)
{
    QStringList ordens;
    const int c = ei.fieldIndex(n("Numero_da_OC"));
    // Without the order column the note names no order.
    for (int l = 0, total = c >= 0 ? ei.recordCount() : 0; l < total; ++l) {
        const QString oc = textoNaLinha(ei, l, c);
        // Keeps first appearance only, e.g. rows "10", "", "10", "12" give ["10", "12"].
        if (!oc.isEmpty() && !ordens.contains(oc))
            ordens << oc;
    }
    return ordens;
}

// The current row of the open-order buffer with that number, as what
// choosing it copies into the note; -1 when the buffer lacks it.
int linhaDaOrdem(const DataSet& ordens, const QString& numero)
{
    const int c = ordens.fieldIndex(n("Numero_da_OC"));
    // The first row with that number wins.
    for (int l = 0, total = c >= 0 ? ordens.recordCount() : 0; l < total; ++l)
        if (textoNaLinha(ordens, l, c) == numero)
            return l;
    return -1;
}

} // namespace

void reconstroiItensOrdem(DataSet& itens, const DataSet& ei, FbConexao& conexao, TLog& log,
                          const ProgressoLinhas& progresso)
{
    if (!itens.active())
        itens.open();
    // The buffer is emptied even when the note names no order, so stale lines never remain.
    itens.emptyDataSet();
    const QStringList ordens = ordensDaNota(ei);
    if (ordens.isEmpty())
        return;
    log.Texto().Atencao(QStringLiteral("Aguarde Atualizando itens de Ordem de Compra"));
    itens.disableControls();
    // The guard resets progress and re-enables controls on every exit, including an exception
    // thrown by the query.
    const auto fim = qScopeGuard([&] {
        progride(progresso, 0, 0);
        itens.enableControls();
    });
    for (int o = 0; o < ordens.size(); ++o) {
        const QString& oc = ordens[o];
        QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT * FROM COM_OCI WHERE \"Numero da OC\" = ? ORDER BY \"Item da OC\""),
                                 {oc});
        // Where each column of the result goes in the buffer (-1: nowhere).
        const QSqlRecord r = q.record();
        QList<int> destino;
        for (int i = 0; i < r.count(); ++i)
            destino << itens.fieldIndex(NomeIdentificador(r.fieldName(i)));
        int lidos = 0;
        while (q.next()) {
            itens.append();
            for (int i = 0; i < destino.size(); ++i)
                if (destino[i] >= 0)
                    itens.setValue(destino[i], q.value(i));
            itens.post();
            ++lidos;
        }
        progride(progresso, o + 1, int(ordens.size()));
        // An order with no lines stops the loop, so later orders are not loaded even though
        // progress has counted this one.
        if (lidos == 0)
            break;
    }
    itens.first();
    log.Texto().Simples(QStringLiteral("Itens de Ordem de Compra atualizados"));
}

void aplicaQuantidadesEntregues(DataSet& itens, const DataSet& ei)
{
    const int cOrdem = itens.fieldIndex(n("Numero_da_OC"));
    const int cItem = itens.fieldIndex(n("Item_da_OC"));
    const int cCodigo = itens.fieldIndex(n("Codigo_do_Item"));
    const int cEntregue = itens.fieldIndex(n("Quantidade_Entregue"));
    // Item_da_OC is optional; without the other key columns, or with no lines, nothing is added.
    if (itens.isEmpty() || cOrdem < 0 || cCodigo < 0 || cEntregue < 0)
        return;
    const int eOrdem = ei.fieldIndex(n("Numero_da_OC"));
    const int eItem = ei.fieldIndex(n("Item_da_OC"));
    const int eCodigo = ei.fieldIndex(n("Codigo_do_Item"));
    const int eQuantidade = ei.fieldIndex(n("Quantidade"));
    if (eOrdem < 0 || eCodigo < 0 || eQuantidade < 0)
        return;
    itens.disableControls();
    const auto fim = qScopeGuard([&] {
        if (!itens.isEmpty())
            itens.first();
        itens.enableControls();
    });
    for (int l = 0, total = ei.recordCount(); l < total; ++l) {
        const QString ordem = textoNaLinha(ei, l, eOrdem);
        const QString codigo = textoNaLinha(ei, l, eCodigo);
        if (ordem.isEmpty())
            continue;
        // A missing or non-numeric order item gives 0, which skips the match by line number.
        const int itemOc = eItem >= 0 ? ei.valueAt(l, eItem).toInt() : 0;
        int alvo = -1;
        // The first pass matches order and line number.
        for (int i = 0, linhas = itens.recordCount(); alvo < 0 && itemOc > 0 && cItem >= 0 && i < linhas; ++i)
            if (textoNaLinha(itens, i, cOrdem) == ordem && itens.valueAt(i, cItem).toInt() == itemOc)
                alvo = i;
        // Only when that fails, the first line of the same order with the same item code takes the
        // quantity, so two lines sharing a code leave the second untouched.
        for (int i = 0, linhas = itens.recordCount(); alvo < 0 && !codigo.isEmpty() && i < linhas; ++i)
            if (textoNaLinha(itens, i, cOrdem) == ordem && textoNaLinha(itens, i, cCodigo) == codigo)
                alvo = i;
        if (alvo < 0)
            continue;
        itens.moveTo(alvo);
        itens.edit();
        // Quantities accumulate onto the value just loaded, e.g. delivered 5 plus note rows of 3
        // and 2 on that line gives 10.
        itens.setValue(cEntregue, itens.valueAt(alvo, cEntregue).toDouble() + ei.valueAt(l, eQuantidade).toDouble());
        itens.post();
    }
}

bool itensComCodigo(const DataSet& ei, TLog& log)
{
    const int cCodigo = ei.fieldIndex(n("Codigo_do_Item"));
    const int cSequencia = ei.fieldIndex(n("Sequencia_do_Lancamento"));
    bool todos = true;
    // A missing code column makes every row empty, so every row is logged and the result is false;
    // a note with no items gives true.
    for (int l = 0, total = ei.recordCount(); l < total; ++l) {
        if (!textoNaLinha(ei, l, cCodigo).isEmpty())
            continue;
        todos = false;
        log.Texto().Erro(QStringLiteral("Ordem de Compra não carregada"));
        log.Texto().Erro(QStringLiteral("Em ITENS: Falta código para o Item ") + textoNaLinha(ei, l, cSequencia));
    }
    return todos;
}

ResultadoBuscaOrdem escolheOrdemCompra(NucleoNidral& nucleo, const QString& numero)
{
    NotaTrabalho& nota = nucleo.nota();
    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
    TLog& log = nucleo.log();
    // The check runs before anything is changed, so a missing code leaves the note as it was.
    if (!itensComCodigo(ei, log))
        return ResultadoBuscaOrdem::FaltaCodigo;
    const QString oc = numero.trimmed();
    // An empty header, a blank number or the header's current order changes nothing.
    if (ec.isEmpty() || oc.isEmpty() || oc == ec.asString(n("Numero_da_OC")).trimmed())
        return ResultadoBuscaOrdem::MesmaOrdem;

    DataSet* ordens = nucleo.buffer(ttbCOM_OCC);
    // A missing open-order buffer is treated like an order that is not found.
    const int linha = ordens ? linhaDaOrdem(*ordens, oc) : -1;
    if (linha < 0) {
        log.Texto().Erro(QStringLiteral("Ordem de Compra ") + oc + QStringLiteral(" não Encontrada !"));
        return ResultadoBuscaOrdem::Recusada;
    }
    auto daOrdem = [&](const char* campo) {
        return textoNaLinha(*ordens, linha, ordens->fieldIndex(n(campo)));
    };
    const OrdemCompraEscolhida ordem{oc, daOrdem("Codigo"), daOrdem("CFO"), daOrdem("Frete_Incluso_na_Nota"),
                                     daOrdem("ICMS_sobre_Total_NF")};

    // The order's supplier must be the note's emitter.
    FbConexao& conexao = nucleo.referencias().conexao();
    QSqlQuery fornecedor = executaSql(conexao, QStringLiteral("SELECT \"CGC\" FROM CAD_DESTINAT WHERE \"Codigo\" = ?"),
                                      {ordem.codigo});
    if (ordem.codigo.isEmpty() || !fornecedor.next()) {
        log.Texto().Erro(QStringLiteral("Emitente não cadastrado no sistema"));
        return ResultadoBuscaOrdem::Recusada;
    }
    // Both sides are compared without their mask, so formatting differences in the CNPJ do not
    // reject the order.
    if (DocumentoSemMascara(fornecedor.value(0).toString()) != DocumentoSemMascara(ec.asString(n("CGC")))) {
        log.Texto().Erro(QStringLiteral("CNPJ Emitente diferente no arquivo XML"));
        return ResultadoBuscaOrdem::Recusada;
    }

    // Number, supplier, CFO, the freight and ICMS flags and the link.
    copiaOrdemNoCabecalho(ec, ordem);
    log.Texto().Atencao(QStringLiteral("Aguarde Carregando Ordem de Compra"));
    {
        // Every item answers the chosen order; the order line a row names is
        // kept only when the note itself printed this order on it.
        const int total = ei.recordCount();
        // The row under the cursor is remembered so that the guard can return to it.
        const int atual = ei.currentIndex();
        const bool temItem = ei.hasField(n("Item_da_OC"));
        const int cPedido = ei.fieldIndex(n("Pedido_Item_Nota"));
        const int cItemPedido = ei.fieldIndex(n("Item_Pedido_Nota"));
        ei.disableControls();
        const auto fim = qScopeGuard([&] {
            if (nucleo.progresso)
                nucleo.progresso(0, 0);
            if (atual >= 0 && atual < ei.recordCount() && !ei.isEditing())
                ei.moveTo(atual);
            ei.enableControls();
        });
        for (int l = 0; l < total; ++l) {
            ei.moveTo(l);
            ei.edit();
            ei.setValue(n("Numero_da_OC"), oc);
            if (temItem) {
                // A row keeps an order line only when its printed order is the chosen one;
                // otherwise 0, which makes aplicaQuantidadesEntregues match it by item code.
                const bool impressa = cPedido >= 0 && textoNaLinha(ei, l, cPedido) == oc;
                ei.setValue(n("Item_da_OC"),
                            impressa ? itemDaOrdem(conexao, oc, textoNaLinha(ei, l, cItemPedido),
                                                   ei.asString(n("Codigo_do_Item")))
                                     : 0);
            }
            ei.post();
            if (nucleo.progresso)
                nucleo.progresso(l + 1, total);
        }
    }
    log.Texto().Simples(QStringLiteral("Ordem de Compra carregada"));
    // The item buffer is rebuilt only after every row names the new order.
    atualizaItensOrdem(nucleo);
    return ResultadoBuscaOrdem::Carregada;
}

void atualizaItensOrdem(NucleoNidral& nucleo)
{
    DataSet* itens = nucleo.buffer(ttbCOM_OCI);
    if (!itens)
        return;
    const DataSet& ei = nucleo.nota().buffer(NotaTrabalho::NotaEI);
    // The rebuild must come first: quantities are added onto the loaded values, so applying them
    // twice without a rebuild would count them twice.
    reconstroiItensOrdem(*itens, ei, nucleo.referencias().conexao(), nucleo.log(), nucleo.progresso);
    aplicaQuantidadesEntregues(*itens, ei);
}

} // namespace nidral
