/*
 * Builds a read-only dialog showing one order's header values and its due-date list. The
 * constructor reads the current record of dm.VEN_PEDIDOC into disabled line edits and fills a
 * table from dm.VEN_PEDIDOV through MontaListaVencimentos. A "Fechar" button accepts the dialog.
 * The status tips of the table and of the button reach the dialog's own status bar through the
 * event override, because a QDialog has no main-window status bar to show them.
 */
#include "frmvencimentos.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "janelastotais.h"

#include <QGridLayout>
#include <QStatusTipEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

TfrmVencimentos::TfrmVencimentos(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVencimentos"));
    setWindowTitle(QStringLiteral("Vencimentos"));
    const DataSet& c = *dm.VEN_PEDIDOC;
    auto* grupo = new QGroupBox(this);
    auto* g = new QGridLayout(grupo);
    int linha = 0;
    int coluna = 0;
    // Each call puts a label and its value into the next pair of grid columns and wraps to a new
    // row once the column reaches 6, so the ten fields fill rows of 3, 3, 3 and 1 pairs.
    auto mostra = [&](const QString& rotulo, const QString& texto, bool numero) {
        auto* e = new QLineEdit(texto, grupo);
        e->setEnabled(false);
        if (numero) e->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(rotulo, grupo), linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        if ((coluna += 2) >= 6) {
            coluna = 0;
            ++linha;
        }
    };
    // When the header dataset is not active, numbers show 0.0 formatted as "#,##0.00" and texts
    // show empty, so the window still opens without a loaded order.
    auto valor = [&c](const char* campo) {
        return formataNumero(c.active() ? c.asFloat(QLatin1String(campo)) : 0.0, QStringLiteral("#,##0.00"));
    };
    auto texto = [&c](const char* campo) { return c.active() ? c.asString(QLatin1String(campo)) : QString(); };
    mostra(QStringLiteral("Mercadorias"), valor("VALOR_MERCADORIA"), true);
    mostra(QStringLiteral("Merc. Líq."), valor("VALOR_MERCADORIA_LIQUIDO"), true);
    mostra(QStringLiteral("Total"), valor("VALOR_NOTA_FISCAL"), true);
    mostra(QStringLiteral("Acréscimo"), valor("VALOR_DESPESAS_ACESSORIAS"), true);
    mostra(QStringLiteral("Desconto %"), valor("TAXA_DE_DESCONTO"), true);
    mostra(QStringLiteral("Valor"), valor("VALOR_DESCONTO"), true);
    mostra(QStringLiteral("Forma Pagto"), texto("FORMA_DE_PAGAMENTO"), false);
    mostra(QStringLiteral("Condição Pagto"), texto("DESCRICAO_CONDPAGTO"), false);
    mostra(QStringLiteral("Nº Parcelas"), texto("NUMERO_DE_PARCELAS"), true);
    mostra(QStringLiteral("Composição de Dias"), texto("COMPOSICAO_DE_DIAS"), false);

    m_lista = new QTableView(this);
    m_lista->setObjectName(QStringLiteral("gradeVencimentos"));
    m_lista->setToolTip(QStringLiteral("Vencimentos do pedido"));
    MontaListaVencimentos(m_lista, dm.VEN_PEDIDOV);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setToolTip(QStringLiteral("Fecha a janela [Esc]"));
    // Without auto-default, keyboard focus on the button does not make it the default button that
    // Enter presses.
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    // The status bar shows the hint of the control under the mouse.
    for (QWidget* w : {static_cast<QWidget*>(m_lista), static_cast<QWidget*>(fechar)})
        w->setStatusTip(w->toolTip());
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grupo);
    l->addWidget(m_lista, 1);
    l->addLayout(botoes);
    l->addWidget(barra);
    m_barra = barra;
    resize(720, 420);
}

// StatusTip events from hovered children propagate up to the dialog; here they are shown in
// m_barra and consumed, and every other event goes to QDialog.
bool TfrmVencimentos::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        m_barra->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}
