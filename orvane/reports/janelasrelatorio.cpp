/*
 * Prints an order from the order window. The registered print command reads the current order's
 * number and hands it to ImprimePedido. ImprimePedido prepares the report with that number in a
 * report variable, then asks where the report should go.
 */
#include "janelasrelatorio.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "dmreport.h"
#include "frmpedidog.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "pedido.h"
#include "previarelatorio.h"

void ImprimePedido(TDM_Cupom& dm, const QString& numero, QWidget* parent, const QString& variavel)
{
    // The variable is set before preparaPedido runs and removed right after, so it exists only for
    // this preparation; any choice other than "I" or "V", including "C", ends without output.
    ExecutaMostrandoFalhas([&] {
        TDmReport rel(dm.Conexao());
        rel.SetFRVariable(variavel, TDmReport::QuotedToFR(numero), QStringLiteral("Parametros"));
        const RelatorioPreparado r = rel.preparaPedido(numero);
        rel.DelFRVariable(variavel);
        const QString escolha = TMensagens::MSG_ListaOpcoes(
            {QStringLiteral("Impressora=I"), QStringLiteral("Video=V"), QStringLiteral("Cancela=C")}, 0);
        if (escolha == QLatin1String("I"))
            ImprimeRelatorio(r, parent);
        else if (escolha == QLatin1String("V"))
            MostraPrevia(r, parent);
    });
}

void RegistraImpressaoPedido()
{
    RegistraAcaoPedido(ComandoPedido::Imprimir, [](TfrmPedidoG& janela) {
        const QString numero = janela.Pedido().Cabecalho().asString(QStringLiteral("NUMERO_DO_PEDIDO")).trimmed();
        // The number was trimmed above, so a blank or spaces-only value means no order is loaded;
        // false tells the caller nothing was printed.
        if (numero.isEmpty()) {
            TMensagens::MSG_Informacao(QStringLiteral("Sem Pedidos Selecionados!"));
            return false;
        }
        ImprimePedido(janela.dm(), numero, &janela);
        return true;
    });
}
