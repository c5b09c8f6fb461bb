/*
 * Pictures the customer windows on the demo data. The choice window and the customer data window
 * need an order header being inserted, so VEN_PEDIDOC is opened if it is closed and a record is
 * appended; if that throws ErroDataSet, the function returns 1 with no pictures. Once those two
 * are pictured, cancel drops the new header. The cities register (list and record) and the two
 * search windows follow. Each window is built in its own block, and each salva call that returns
 * false adds one failure.
 */
#include "telas_clientes.h"

#include "checacliente.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmcidades.h"
#include "frmpesquisas.h"
#include "janelascliente.h"
#include "mensagens.h"
#include "sistema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

int CapturaTelasClientes(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    Sys().Cod_Representante = QStringLiteral("0001");
    ParametrosPedido().MaisDeUmRepresentante = true;
    DataSet& cabecalho = *dm.VEN_PEDIDOC;
    try {
        if (!cabecalho.active())
            cabecalho.open();
        cabecalho.append();
    } catch (const ErroDataSet&) {
        return 1;
    }
    {
        TFChecaCliente escolha(dm);
        escolha.show();
        escolha.edCodigo()->setText(QStringLiteral("0001"));
        // Looks up code 0001 before the picture, so the window shows a found customer, with focus
        // on the OK button.
        escolha.ProcuraCodigo();
        escolha.btOk()->setFocus();
        falhas += !salva(&escolha, QStringLiteral("20-cliente-escolha"));
        escolha.hide();
    }
    {
        // The walk-in customer's order: its buyer's data are typed here.
        TMensagens::limpaRoteiro();
        // A failed ChecaCliente for 0007 counts as one failure; the data window is pictured
        // anyway.
        if (!ChecaCliente(dm, QStringLiteral("0007")))
            ++falhas;
        TFDados_Cliente dados(dm);
        dados.show();
        dados.edCgc()->setFocus();
        falhas += !salva(&dados, QStringLiteral("21-cliente-dados"));
        dados.hide();
    }
    // Drops the appended header so the order table is not left in insert state for the windows
    // that follow.
    cabecalho.cancel();
    {
        TfrmCidades cidades(dm);
        cidades.resize(760, 480);
        falhas += !salva(&cidades, QStringLiteral("22-cidades-lista"));
        (void)cidades.dsCadastro()->locate(QStringLiteral("CIDADE"), QStringLiteral("CURITIBA"));
        cidades.MostraFicha();
        falhas += !salva(&cidades, QStringLiteral("23-cidades-ficha"));
        cidades.close();
    }
    {
        TfrmPesquisaCliente pesquisa(dm.Conexao());
        falhas += !salva(&pesquisa, QStringLiteral("24-pesquisa-clientes"));
        pesquisa.hide();
    }
    {
        TfrmPesquisaCidades pesquisa(dm.Conexao());
        falhas += !salva(&pesquisa, QStringLiteral("25-pesquisa-cidades"));
        pesquisa.hide();
    }
    return falhas;
}
