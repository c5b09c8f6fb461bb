/*
 * Builds three windows one after another on the demo data: the customer register, the credit
 * position and the product query. It hands the salva callback each state to picture together with
 * a name, and adds one failure for each call that returns false and for a failed product search.
 * Each window lives in its own block, so it is destroyed before the next is built. Representative
 * 0001 and the more-than-one-representative setting are set first on the shared settings.
 */
#include "telas_cadastro.h"

#include "cadastrocliente.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmclientes.h"
#include "frmconsultaclientes.h"
#include "frmconsultaprodutos.h"
#include "mensagens.h"
#include "sistema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

int CapturaTelasCadastroClientes(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    Sys().Cod_Representante = QStringLiteral("0001");
    ParametrosPedido().MaisDeUmRepresentante = true;
    {
        TfrmClientes clientes(dm);
        clientes.resize(980, 640);
        clientes.show();
        falhas += !salva(&clientes, QStringLiteral("26-clientes-lista"));
        (void)clientes.dsCadastro()->locate(QStringLiteral("CODIGO"), QStringLiteral("0001"));
        clientes.MostraFicha();
        const char* const paginas[] = {"27-clientes-dados-pessoais", "28-clientes-complementos-1",
                                       "29-clientes-complementos-2", "70-clientes-complementos-3"};
        // Pictures the four record pages in tab order; page i is saved under the name paginas[i].
        for (int i = 0; i < 4; ++i) {
            clientes.paginas()->setCurrentIndex(i);
            falhas += !salva(&clientes, QLatin1String(paginas[i]));
        }
        // Returns to the first page before closing.
        clientes.paginas()->setCurrentIndex(0);
        clientes.close();
    }
    {
        TfrmConsultaClientes credito(dm);
        credito.resize(980, 600);
        credito.show();
        // Code "1" plus Ir loads the credit position, which the window pads as it does for typed
        // codes.
        credito.edCodigo()->setText(QStringLiteral("1"));
        credito.Ir();
        falhas += !salva(&credito, QStringLiteral("71-credito-cliente"));
        // Pictures tab 1 and then tab 4 of the credit window.
        credito.paginas()->setCurrentIndex(1);
        falhas += !salva(&credito, QStringLiteral("72-credito-posicao"));
        credito.paginas()->setCurrentIndex(4);
        falhas += !salva(&credito, QStringLiteral("73-credito-titulos-vencidos"));
        credito.close();
    }
    {
        TfrmConsultaProdutos produtos(dm);
        produtos.resize(1080, 600);
        produtos.show();
        produtos.cbEmpresa()->setCurrentIndex(0);
        produtos.cbTabela()->setCurrentIndex(0);
        produtos.cbOpcao()->setCurrentIndex(1);
        produtos.edValor()->setText(QStringLiteral("A"));
        // Clears the recorded messages before the search.
        TMensagens::limpaRoteiro();
        // A failed search counts as one failure, and the window is still pictured.
        if (!produtos.Ir())
            ++falhas;
        produtos.ckDetalhe()->setChecked(true);
        falhas += !salva(&produtos, QStringLiteral("74-consulta-produtos"));
        produtos.hide();
    }
    return falhas;
}
