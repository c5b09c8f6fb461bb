/*
 * Connects the order window's item commands to the item window, the size/colour entry and the
 * product query. Each item window edits the order's current item row, which is posted only on OK
 * and cancelled otherwise. The grid entry writes its own rows, and the order's goods value is then
 * recalculated and its item signal emitted. RegistraJanelasItem must run before the commands are
 * used.
 */
#include "janelasitem.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "frmconsulta.h"
#include "frmgradeitens.h"
#include "frmitemg.h"
#include "frmpedidog.h"
#include "pedido.h"
#include "sistema.h"

namespace {

bool usaGrade() { return ParametrosPedido().UtilizaGrade == QLatin1String("S"); }

// The row typed in the item window is posted when the window says OK; anything else (or a
// failed post) leaves the order as it was.
bool mostraItem(TfrmPedidoG& janela, bool alterando, const QString& codigo)
{
    TPedido& p = janela.Pedido();
    DataSet& g = p.Itens();
    try {
        bool ok = false;
        {
            // The window lives in this inner block, so it is destroyed before the row is posted.
            TfrmItemG item(janela.dm(), &janela);
            item.FAlterando = alterando && usaGrade();
            if (!codigo.isEmpty()) {
                // In grid mode the code is treated as a reference.
                g.setValue(usaGrade() ? QStringLiteral("REFERENCIA") : QStringLiteral("CODIGO_DO_ITEM"), codigo);
                item.FItemSelecionado = true;
            }
            ok = item.exec() == QDialog::Accepted;
        }
        if (!ok) {
            if (g.isEditing()) g.cancel();
            return false;
        }
        return p.GravaLinhaItem();
    } catch (...) {
        if (g.isEditing()) g.cancel();
        throw;
    }
}

bool mostraGrade(TfrmPedidoG& janela, const QString& referencia)
{
    TPedido& p = janela.Pedido();
    int gravadas = 0;
    // The reference is cleared after the first pass, so later windows open empty; with a given
    // reference only one window is shown.
    for (QString ref = referencia;; ref.clear()) {
        {
            TfrmGradeItens grade(janela.dm(), &janela);
            grade.defineReferencia(ref);
            if (grade.exec() != QDialog::Accepted)
                break;
        }
        ++gravadas;
        p.RecalculaValorMercadoria();
        Q_EMIT p.itensMudaram();
        if (!referencia.isEmpty())
            break;
    }
    return gravadas > 0;
}

bool alteraItem(TfrmPedidoG& janela)
{
    TPedido& p = janela.Pedido();
    if (!p.TemItens())
        return false;
    // The current row is put into edit before the window opens on it.
    p.Itens().edit();
    return mostraItem(janela, true, QString());
}

bool consultaTabela(TfrmPedidoG& janela)
{
    TPedido& p = janela.Pedido();
    bool adicionou = false;
    for (;;) {
        // A choice is always a line's code: empty means the query was closed.
        const QString escolhido = EscolheProduto(janela.dm(), &janela);
        if (escolhido.isEmpty())
            break;
        // A choice is ignored when the order's status is not editable, or when the order has no
        // items and its fiscal operation check fails; the query then opens again.
        if (!EstadoEditavel(p.Status()))
            continue;
        if (!p.TemItens() && !p.ChecaOperacaoFiscal())
            continue;
        adicionou = AdicionaItens(janela, escolhido) || adicionou;
    }
    return adicionou;
}

} // namespace

bool AdicionaItens(TfrmPedidoG& janela, const QString& codigo)
{
    // Grid mode goes to the size/colour entry instead of the item window.
    if (usaGrade())
        return mostraGrade(janela, codigo);
    bool adicionou = false;
    for (;;) {
        // A new row is opened before every window; a cancelled window's row is cancelled inside
        // mostraItem.
        janela.Pedido().NovaLinhaItem();
        if (!mostraItem(janela, false, codigo))
            break;
        adicionou = true;
        if (!codigo.isEmpty())
            break;
    }
    return adicionou;
}

void RegistraJanelasItem()
{
    RegistraAcaoPedido(ComandoPedido::NovoItem, [](TfrmPedidoG& j) { return AdicionaItens(j, QString()); });
    RegistraAcaoPedido(ComandoPedido::AlterarItem, alteraItem);
    RegistraAcaoPedido(ComandoPedido::ConsultarTabela, consultaTabela);
}
