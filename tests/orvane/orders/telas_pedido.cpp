/*
 * Pictures the order window in the single-item layout and then in the size-grid layout, numbering
 * from 30, and ends with the sales query window. ValoresTelas is the shared query helper;
 * ClientesTelas and BarrasTelas, also used by the totals pictures, give the customer and barcodes
 * each order is built from. Each pass starts a sale, reads the barcodes, stores the header when a
 * new sale is open, locates it by number, switches to changing it and backs out, calling salva
 * after each step. UtilizaGrade is restored at the end.
 */
#include "campodata.h"
#include "telas_pedido.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmalterapreco.h"
#include "frmcancelaritem.h"
#include "frmconsultavenda.h"
#include "frmpedidog.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

QStringList ValoresTelas(TDM_Cupom& dm, const QString& sql, const QVariantList& p)
{
    QStringList r;
    // Collects column 0 of every row in order; an empty result gives an empty list.
    QSqlQuery q = executaSql(dm.Conexao(), sql, p);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QStringList ClientesTelas(TDM_Cupom& dm)
{
    return ValoresTelas(
        dm, QStringLiteral("SELECT D.CODIGO FROM CAD_DESTINAT D JOIN CAD_CIDADES C ON C.CIDADE = D.CIDADE AND C.UF = D.UF "
                           "JOIN CAD_EMPRESAS E ON E.UF_EMPRESA = D.UF AND E.CODIGO_DA_EMPRESA = ? "
                           "WHERE COALESCE(D.INATIVO, '') <> 'S' AND D.TIPO = 'C' ORDER BY D.CODIGO"),
        {Sys().Empresa});
}

QStringList BarrasTelas(TDM_Cupom& dm)
{
    // At most three barcodes, ordered by item code; items with an empty barcode are skipped.
    return ValoresTelas(dm, QStringLiteral("SELECT FIRST 3 CODIGO_DE_BARRAS FROM EST_ITENS "
                                           "WHERE CODIGO_DE_BARRAS <> '' ORDER BY CODIGO_DO_ITEM"));
}

int CapturaTelasPedido(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    // A customer of the company's state whose city is registered, and items with barcodes.
    const QStringList clientes = ClientesTelas(dm);
    const QStringList barras = BarrasTelas(dm);
    const QString grade = ParametrosPedido().UtilizaGrade;
    // The representative has chosen a price table before (the proposal of the next order).
    const QStringList tabelas = ValoresTelas(dm, QStringLiteral("SELECT CODIGO_DA_TABELA FROM VEN_TBPRCAB WHERE ATIVA = 'S' ORDER BY 1"));
    // With no active table nothing is written and the order window uses whatever the ini file
    // already holds.
    if (!tabelas.isEmpty())
        TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), tabelas.first());
    // numero survives both passes: if the grid pass does not open a new sale, it locates the order
    // stored by the first pass.
    QString numero;
    // n grows with every picture: the single-item pass takes 30 to 33, the grid pass 34 to 39 with
    // its two dialogs, and the sales query 40.
    int n = 30;
    for (const char* layout : {"N", "S"}) {
        ParametrosPedido().UtilizaGrade = QLatin1String(layout);
        // The suffix only marks the grid pass, e.g. "35-pedido-grade-nova-venda".
        const QString sufixo = QLatin1String(layout) == QLatin1String("S") ? QStringLiteral("-grade") : QString();
        TfrmPedidoG w(dm);
        w.resize(1100, 680);
        TPedido::Interacao semJanelas;   // nothing modal in the pictures
        w.Pedido().defineInteracao(semJanelas);
        falhas += !salva(&w, QStringLiteral("%1-pedido%2-inicial").arg(n++).arg(sufixo));
        if (!clientes.isEmpty()) {
            w.setAgend_Cliente(clientes.first());
            for (int i = 0; i < barras.size(); ++i) {
                // Only the first barcode read carries the "3*" prefix; the others are read as
                // typed.
                w.edCodBarras()->setText((i == 0 ? QStringLiteral("3*") : QString()) + barras[i]);
                w.LeCodigoBarras();
            }
            // The delivery date is set a week after today.
            w.edEntrega()->escolheData(QDate::currentDate().addDays(7));
        }
        falhas += !salva(&w, QStringLiteral("%1-pedido%2-nova-venda").arg(n++).arg(sufixo));
        if (w.StatusVenda() == tNovaVenda) {
            numero = w.Pedido().Numero();
            // Stored as the totals window would, then found again.
            (void)dm.LockRecordII(*dm.VEN_PEDIDOC, tnSalvar);
            w.Pedido().TotalizacaoConcluida();
        }
        if (!numero.isEmpty())
            w.setAgend_Numero_da_Of(numero);
        falhas += !salva(&w, QStringLiteral("%1-pedido%2-localizado").arg(n++).arg(sufixo));
        // A yes is queued before Alterar and again before Voltar, for the question each may ask.
        TMensagens::enfileiraResposta(MrSim);
        w.Alterar();
        falhas += !salva(&w, QStringLiteral("%1-pedido%2-alterar").arg(n++).arg(sufixo));
        // The cancel-item and price dialogs are pictured only in the grid pass, on the current
        // item of the order being changed.
        if (QLatin1String(layout) == QLatin1String("S")) {
            TFCancelarItem cancelar(w.Pedido(), w.ItemAtual());
            falhas += !salva(&cancelar, QStringLiteral("%1-cancelar-item").arg(n++));
            cancelar.hide();
            TFAlteraPreco preco(dm);
            falhas += !salva(&preco, QStringLiteral("%1-alterar-preco").arg(n++));
            preco.hide();
        }
        TMensagens::enfileiraResposta(MrSim);
        w.Voltar();
        w.hide();
    }
    {
        TFConsultaVenda consulta(dm);
        falhas += !salva(&consulta, QStringLiteral("%1-consulta-vendas").arg(n++));
        consulta.hide();
    }
    ParametrosPedido().UtilizaGrade = grade;
    return falhas;
}
