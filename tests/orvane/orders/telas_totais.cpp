/*
 * Builds one order in the order window from the first customer and the barcodes, prepares its
 * totalisation and pictures the totals window and its dialogs, numbered 60 to 66. The totals
 * window gets a 5 % discount, the payment condition with the most instalments and a note before it
 * calculates. The cheque complement is shown on a temporary instalment row that is cancelled
 * afterwards, and two lots are added before the lot window. UtilizaObsLote is forced to "S" for
 * the run and restored before each later return, and the sale is aborted at the end.
 */
#include "campodata.h"
#include "telas_totais.h"
#include "telas_pedido.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmcartao.h"
#include "frmcomplemento.h"
#include "frmfrete.h"
#include "frmlote.h"
#include "frmpedidog.h"
#include "frmtotalizacupom.h"
#include "frmvencimentos.h"
#include "lote.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "totais.h"
#include "transacao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

int CapturaTelasTotais(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    const QStringList clientes = ClientesTelas(dm);
    const QStringList barras = BarrasTelas(dm);
    // Ordered by instalment count descending, so first() is the condition with the most
    // instalments.
    const QStringList condicoes = ValoresTelas(dm, QStringLiteral("SELECT CONDICAO_DE_PAGAMENTO FROM VEN_CONDPGTO "
                                                             "WHERE TIPO_DE_PAGAMENTO = 'P' ORDER BY NUMERO_DE_PARCELAS DESC, 1"));
    // Without a customer or a barcode no order can be built; this counts as one failure.
    if (clientes.isEmpty() || barras.isEmpty())
        return 1;
    const QString usaLote = ParametrosPedido().UtilizaObsLote;
    ParametrosPedido().UtilizaObsLote = QStringLiteral("S");
    TfrmPedidoG w(dm);
    w.resize(1100, 680);
    w.Pedido().defineInteracao(TPedido::Interacao{});
    w.setAgend_Cliente(clientes.first());
    for (int i = 0; i < barras.size(); ++i) {
        w.edCodBarras()->setText((i == 0 ? QStringLiteral("3*") : QString()) + barras[i]);
        w.LeCodigoBarras();
    }
    w.edEntrega()->escolheData(QDate::currentDate().addDays(7));
    // Totals need a new sale that PreparaTotalizacao accepts; otherwise the parameter is restored
    // and one failure is returned.
    if (w.StatusVenda() != tNovaVenda || !w.Pedido().PreparaTotalizacao()) {
        ParametrosPedido().UtilizaObsLote = usaLote;
        return 1;
    }
    {
        TFTotalizaCupom totais(w.Pedido());
        totais.Prepara();
        DataSet& c = *dm.VEN_PEDIDOC;
        // The rate is written to the header and MudaDesconto is told it came from the rate, so the
        // discount value is derived from 5 %.
        c.setValue(QStringLiteral("TAXA_DE_DESCONTO"), 5.0);
        totais.Totalizacao().MudaDesconto(OrigemDesconto::Taxa);
        if (!condicoes.isEmpty()) {
            // Chosen in its box, as the user does.
            auto* condicao = totais.cbCondicao();
            // findData searches by item data and gives -1 when the condition is absent.
            const int i = condicao->findData(condicoes.first());
            condicao->setCurrentIndex(i);
            // QComboBox emits activated only on user interaction, so it is emitted by hand to run
            // the handlers a real choice would.
            Q_EMIT condicao->activated(i);
        }
        c.setValue(QStringLiteral("OBSERVACAO_DO_PEDIDO"), QStringLiteral("Entregar pela manhã"));
        // Calcular runs after the discount, condition and note are set, so the picture shows
        // totals with all three.
        totais.Calcular();
        totais.resize(900, 640);
        falhas += !salva(&totais, QStringLiteral("60-totalizar"));
        totais.hide();
    }
    {
        TfrmVencimentos vencimentos(dm);
        falhas += !salva(&vencimentos, QStringLiteral("61-vencimentos"));
        vencimentos.hide();
    }
    {
        TfrmDadosCartao cartao(dm);
        cartao.edNumero()->setText(QStringLiteral("4111 1111 1111 1111"));
        falhas += !salva(&cartao, QStringLiteral("62-dados-cartao"));
        cartao.hide();
    }
    DataSet& v = *dm.VEN_PEDIDOV;
    {
        // last then append adds the row after the existing instalments; v.cancel below discards
        // it.
        v.last();
        v.append();
        v.setValue(QStringLiteral("SEQUENCIA"), QStringLiteral("09"));
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("CH"));
        v.setValue(QStringLiteral("NUMERO_DE_DIAS"), 30);
        v.setValue(QStringLiteral("DATA"), QDate::currentDate().addDays(30));
        v.setValue(QStringLiteral("VALOR"), 150.0);
        v.setValue(QStringLiteral("CODIGO_BANCO"), QStringLiteral("341"));
        v.setValue(QStringLiteral("AGENCIA"), QStringLiteral("0123"));
        v.setValue(QStringLiteral("NUMERO_CONTA"), QStringLiteral("00001234"));
        v.setValue(QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000012"));
        v.setValue(QStringLiteral("TIPO_EMITENTE"), QStringLiteral("TERCEIRO"));
        v.setValue(QStringLiteral("CPF"), QStringLiteral("11144477735"));
        v.setValue(QStringLiteral("TITULAR_CHEQUE"), QStringLiteral("JOSE DA SILVA"));
        TFComplemento complemento(dm);
        // This CMC7 line reads as bank 341, agency 0123, account 00001234 and cheque 000012, the
        // same values set on the row above.
        complemento.edCmc7()->setText(QStringLiteral("<34101234<0180000123>500000012345:"));
        // exec() would block: the same preparation shown without it.
        QMetaObject::invokeMethod(&complemento, "MudaForma");
        falhas += !salva(&complemento, QStringLiteral("63-complemento-cheque"));
        complemento.hide();
        // Switching the form to "BO" and calling MudaForma again shows the other layout of the
        // same dialog.
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), QStringLiteral("BO"));
        QMetaObject::invokeMethod(&complemento, "MudaForma");
        falhas += !salva(&complemento, QStringLiteral("64-complemento-outros"));
        complemento.hide();
        v.cancel();
    }
    {
        TfrmFrete frete(dm);
        falhas += !salva(&frete, QStringLiteral("65-frete"));
        frete.hide();
    }
    {
        try {
            // Both lots go into VEN_PEDIDOD before the lot window is built; an ErroDataSet counts
            // as one failure and the picture is still taken.
            AdicionaLote(*dm.VEN_PEDIDOD, QStringLiteral("L-2024-01"), QStringLiteral("30/60 DIAS"), QStringLiteral("PRIMEIRA ENTREGA"));
            AdicionaLote(*dm.VEN_PEDIDOD, QStringLiteral("L-2024-07"), QStringLiteral("A VISTA"), QString());
        } catch (const ErroDataSet&) {
            ++falhas;
        }
        TFrmInfLote lote(dm);
        lote.edLote()->setText(QStringLiteral("L-2024-09"));
        falhas += !salva(&lote, QStringLiteral("66-lote"));
        lote.hide();
    }
    // A yes is queued for the confirmation AbortaVenda may raise, so the order is discarded
    // without blocking.
    TMensagens::enfileiraResposta(MrSim);
    w.Pedido().AbortaVenda();
    w.hide();
    ParametrosPedido().UtilizaObsLote = usaLote;
    return falhas;
}
