/*
 * Registers the order's total and due-date commands and provides the helpers shared by those
 * windows: a read-only list of due dates bound to a data set, and a combo box filled from a query.
 * Only the listed due-date columns that exist are shown, each with its caption and formats.
 */
#include "janelastotais.h"

#include "dataset.h"
#include "datasetmodel.h"
#include "fbconexao.h"
#include "frmpedidog.h"
#include "frmtotalizacupom.h"
#include "frmvencimentos.h"
#include "pedido.h"
#include "transacao.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>

void RegistraJanelasTotais()
{
    RegistraAcaoPedido(ComandoPedido::Totalizar, [](TfrmPedidoG& janela) {
        TFTotalizaCupom totais(janela.Pedido(), &janela);
        // The command's result is whatever the totals window returns; the due-dates command always
        // reports true.
        return totais.Executa();
    });
    RegistraAcaoPedido(ComandoPedido::Vencimentos, [](TfrmPedidoG& janela) {
        TfrmVencimentos vencimentos(janela.dm(), &janela);
        vencimentos.exec();
        return true;
    });
}

void MontaListaVencimentos(QTableView* lista, DataSet* v)
{
    const QList<QPair<const char*, const char*>> colunas = {
        {"SEQUENCIA", "Seq."}, {"NUMERO_DE_DIAS", "Nº Dias"}, {"DATA", "Data"}, {"VALOR", "Valor"}, {"OBSERVACAO", "Observação"}};
    // Every field is hidden first, so only the listed columns found in the data set appear, under
    // these captions.
    for (int i = 0; i < v->fieldCount(); ++i)
        v->fieldDef(v->field(i).nome).visivel = false;
    for (const auto& [campo, titulo] : colunas) {
        if (!v->hasField(QLatin1String(campo)))
            continue;
        Campo& c = v->fieldDef(QLatin1String(campo));
        c.visivel = true;
        c.rotulo = QString::fromUtf8(titulo);
    }
    if (v->hasField(QStringLiteral("VALOR")))
        v->fieldDef(QStringLiteral("VALOR")).formato = QStringLiteral("#,##0.00");
    if (v->hasField(QStringLiteral("DATA")))
        v->fieldDef(QStringLiteral("DATA")).formato = QStringLiteral("dd/MM/yyyy");
    // The model is parented to the table view, which owns it from here on.
    auto* modelo = new DataSetModel(v, lista);
    modelo->setEditable(false);
    lista->setModel(modelo);
    // Keeps the view's current row tied to the data set's cursor.
    modelo->sincronizaCursor(lista);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setAlternatingRowColors(true);
    lista->verticalHeader()->setVisible(false);
    lista->verticalHeader()->setDefaultSectionSize(22);
    lista->horizontalHeader()->setStretchLastSection(true);
}

// Each query row adds column 1 as the shown text and column 0 as the item data; comVazio puts a
// blank entry first, whose data is an empty string.
void CarregaEscolha(QComboBox* escolha, FbConexao& conexao, const QString& sql, bool comVazio)
{
    escolha->clear();
    if (comVazio)
        escolha->addItem(QString(), QString());
    QSqlQuery q = executaSql(conexao, sql);
    while (q.next())
        escolha->addItem(q.value(1).toString(), q.value(0).toString());
}
