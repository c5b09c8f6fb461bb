#include "janelasrelatorio.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "dmreport.h"
#include "frmpedidog.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "pedido.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void desenha(const RelatorioPreparado& r, QPrinter* impressora)
{
    try {
        relatorios::desenhaPaginas(r.html, *impressora, r.paisagem, r.titulo);
    } catch (const ErroRelatorio& e) {
        TMensagens::MSG_Erro(e.texto());
    }
}

} // namespace

bool ExecutaMostrandoFalhas(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const ErroRelatorio& e) {
        TMensagens::MSG_Erro(e.texto());
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    return false;
}

QPrintPreviewDialog* MostraPrevia(const RelatorioPreparado& relatorio, QWidget* parent)
{
    auto* previa = new QPrintPreviewDialog(parent);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->setWindowTitle(QStringLiteral("Visualização - %1").arg(relatorio.titulo));
    previa->printer()->setPageOrientation(relatorio.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    const RelatorioPreparado copia = relatorio;
    QObject::connect(previa, &QPrintPreviewDialog::paintRequested, previa, [copia](QPrinter* p) { desenha(copia, p); });
    previa->resize(900, 700);
    previa->setModal(false);
    previa->show();
    return previa;
}

bool ImprimeRelatorio(const RelatorioPreparado& relatorio, QWidget* parent)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(relatorio.titulo);
    impressora.setPageOrientation(relatorio.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialogo(&impressora, parent);
    if (dialogo.exec() != QDialog::Accepted) return false;
    desenha(relatorio, &impressora);
    return true;
}

void ImprimePedido(TDM_Cupom& dm, const QString& numero, QWidget* parent, const QString& variavel)
{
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
        if (numero.isEmpty()) {
            TMensagens::MSG_Informacao(QStringLiteral("Sem Pedidos Selecionados!"));
            return false;
        }
        ImprimePedido(janela.dm(), numero, &janela);
        return true;
    });
}
