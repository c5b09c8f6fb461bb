/*
 * Lets the user list, add and remove the lots of the current order, which are kept in
 * dm.VEN_PEDIDOD. The constructor limits that dataset's shown columns to lot, payment terms and
 * note, and lists its rows in a read-only table built on a DataSetModel. Adicionar hands the three
 * typed texts to AdicionaLote and clears them only when it throws no ErroDataSet. Remover asks for
 * confirmation and then calls the data module's LockRecordII with tnDeletar. Fechar only accepts
 * the dialog.
 */
#include "frmlote.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "lote.h"
#include "mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmInfLote::TFrmInfLote(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmInfLote"));
    setWindowTitle(QStringLiteral("Informações do Lote"));
    // Visibility and titles are set on the dataset's own field definitions: every field is hidden
    // first, so only the three named below can show.
    DataSet& d = *dm.VEN_PEDIDOD;
    for (int i = 0; i < d.fieldCount(); ++i)
        d.fieldDef(d.field(i).nome).visivel = false;
    for (const auto& [campo, titulo] : {std::pair{"DESCRICAO_NUM_LOTE", "Lote"}, std::pair{"DESCRICAO_COND_PAGTO", "Cond. Pagamento"},
                                        std::pair{"OBSERVACAO", "Observação"}}) {
        // A name the dataset lacks is skipped before fieldDef is called, so it is neither shown
        // nor titled.
        if (!d.hasField(QLatin1String(campo))) continue;
        d.fieldDef(QLatin1String(campo)).visivel = true;
        d.fieldDef(QLatin1String(campo)).rotulo = QString::fromUtf8(titulo);
    }
    m_lote = new QLineEdit(this);
    m_lote->setObjectName(QStringLiteral("edLote"));
    m_lote->setMaxLength(10);
    m_condicao = new QLineEdit(this);
    m_condicao->setObjectName(QStringLiteral("edCondicao"));
    m_condicao->setMaxLength(30);
    m_observacao = new QLineEdit(this);
    m_observacao->setObjectName(QStringLiteral("edObservacao"));
    m_observacao->setMaxLength(50);
    auto* adicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    auto* remover = new QPushButton(QStringLiteral("Remover"), this);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton* b : {adicionar, remover, fechar}) {
        // Without autoDefault, Enter in a field does not press the focused or default push button;
        // Enter is handled by InstalaNavegaEnterEsc instead.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    connect(adicionar, &QPushButton::clicked, this, [this] { executaProtegido([this] { Adicionar(); }); });
    connect(remover, &QPushButton::clicked, this, [this] { executaProtegido([this] { Remover(); }); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    m_lista = new QTableView(this);
    m_lista->setObjectName(QStringLiteral("gradeLotes"));
    auto* modelo = new DataSetModel(&d, m_lista);
    modelo->setEditable(false);
    m_lista->setModel(modelo);
    modelo->sincronizaCursor(m_lista);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->verticalHeader()->setVisible(false);
    m_lista->horizontalHeader()->setStretchLastSection(true);
    // The widths apply to model columns 0 and 1, whichever fields those turn out to be.
    m_lista->setColumnWidth(0, 110);
    m_lista->setColumnWidth(1, 220);

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Lote"), m_lote);
    f->addRow(QStringLiteral("Cond. Pagto"), m_condicao);
    f->addRow(QStringLiteral("Observação"), m_observacao);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(adicionar);
    botoes->addWidget(remover);
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(botoes);
    l->addWidget(m_lista, 1);
    resize(620, 360);
    InstalaNavegaEnterEsc(this, [](QWidget* foco, QKeyEvent* tecla) { return EnterPressionaBotao(foco, tecla); });
    m_lote->setFocus();
}

void TFrmInfLote::Adicionar()
{
    try {
        // The three texts go to AdicionaLote exactly as typed; an ErroDataSet it throws is treated
        // as a rejected entry.
        AdicionaLote(*m_dm.VEN_PEDIDOD, m_lote->text(), m_condicao->text(), m_observacao->text());
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        (m_lote->text().trimmed().isEmpty() ? m_lote : m_condicao)->setFocus();
        return;
    }
    // The fields are cleared only after a successful add, so a rejected entry stays on screen to
    // be corrected.
    for (QLineEdit* e : {m_lote, m_condicao, m_observacao})
        e->clear();
    m_lote->setFocus();
}

void TFrmInfLote::Remover()
{
    DataSet& d = *m_dm.VEN_PEDIDOD;
    // With no rows there is nothing to remove, and no confirmation is asked.
    if (d.isEmpty())
        return;
    if (TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja Remover o Registro ? ")))
        (void)m_dm.LockRecordII(d, tnDeletar);
}
