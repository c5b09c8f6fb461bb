#include "frmconsultapadrao.h"

#include "dataset.h"
#include "datasetmodel.h"

#include <QCheckBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nidral {

TfrmConsultaPadrao::TfrmConsultaPadrao(TTipoInformacao tipo, const ContextoConsulta& contexto,
                                       const FonteBuffers& buffers, QWidget* parent)
    : QDialog(parent)
    , m_consulta(std::make_unique<ConsultaPadrao>(tipo, contexto, buffers))
{
    setWindowTitle(QStringLiteral("Consulta Padrão"));
    const TConf& conf = m_consulta->conf();
    setWindowTitle(conf.TituloFormulario);
    DataSet& ds = m_consulta->dados();

    // The grid's captions are the kind's; the buffer gets its own back on closing.
    for (int i = 0; i < conf.QtdColunas; ++i)
        if (ds.hasField(conf.Campos[i])) {
            Campo& c = ds.fieldDef(conf.Campos[i]);
            m_rotulosAntes.insert(c.nome, c.rotulo);
            c.rotulo = conf.TitulosColunas.value(i);
        }

    auto* raiz = new QVBoxLayout(this);
    auto* linhaFiltro = new QHBoxLayout;
    linhaFiltro->addWidget(new QLabel(QStringLiteral("Filtro:"), this));
    m_filtro = new QLineEdit(this);
    m_filtro->setObjectName(QStringLiteral("edFiltro"));
    m_filtro->setPlaceholderText(QStringLiteral("Digite para filtrar"));
    m_filtro->setClearButtonEnabled(true);
    linhaFiltro->addWidget(m_filtro, 1);
    raiz->addLayout(linhaFiltro);

    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("gradeConsulta"));
    m_modelo = new DataSetModel(&ds, this);
    m_modelo->setEditable(false);
    m_modelo->sincronizaCursor(m_grade);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    m_grade->verticalHeader()->hide();
    // Only the kind's columns, in its order and widths.
    QHeaderView* cab = m_grade->horizontalHeader();
    // Every model column starts hidden; the loop below reveals only the kind's columns.
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        m_grade->setColumnHidden(c, true);
    // The widths are given for a small font: they grow with the font in use.
    const double escala = std::max(1.0, m_grade->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 6.0);
    int visual = 0;
    for (int i = 0; i < conf.QtdColunas; ++i) {
        const int col = m_modelo->columnOfField(conf.Campos[i]);
        if (col < 0)
            continue;
        // Kept hidden when the query asks, even though the kind lists it.
        if (m_consulta->ocultaTipo() && conf.Campos[i] == QLatin1String("Tipo"))
            continue;
        m_grade->setColumnHidden(col, false);
        // Each shown column moves to the next visual slot, so the grid follows the order of Campos
        // rather than the buffer's.
        cab->moveSection(cab->visualIndex(col), visual++);
        m_grade->setColumnWidth(col, int(conf.LarguraColunas.value(i) * escala));
    }
    cab->setStretchLastSection(false);
    raiz->addWidget(m_grade, 1);

    // Navigator: move to the first, previous, next and last row.
    auto* navegador = new QHBoxLayout;
    auto botaoNav = [&](const QString& texto, const QString& dica, std::function<void()> acao) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setToolTip(dica);
        // The grid keeps the focus, so Enter still selects. Moves on an empty buffer are ignored.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, acao] {
            if (!m_consulta->dados().isEmpty())
                acao();
        });
        navegador->addWidget(b);
    };
    botaoNav(QStringLiteral("|<"), QStringLiteral("Primeiro"), [this] { m_consulta->dados().first(); });
    botaoNav(QStringLiteral("<"), QStringLiteral("Anterior"), [this] { m_consulta->dados().prior(); });
    botaoNav(QStringLiteral(">"), QStringLiteral("Próximo"), [this] { m_consulta->dados().next(); });
    botaoNav(QStringLiteral(">|"), QStringLiteral("Último"), [this] { m_consulta->dados().last(); });
    navegador->addStretch(1);
    m_aplicar = new QCheckBox(QStringLiteral("Aplicar para todos"), this);
    m_aplicar->setObjectName(QStringLiteral("chkAplicarTodos"));
    m_aplicar->setVisible(m_consulta->mostraAplicarTodos());
    navegador->addWidget(m_aplicar);
    auto* selecionar = new QPushButton(QStringLiteral("Selecionar"), this);
    selecionar->setObjectName(QStringLiteral("btnSelecionar"));
    selecionar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    navegador->addWidget(selecionar);
    navegador->addWidget(cancelar);
    raiz->addLayout(navegador);

    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    m_status = new QLabel(barra);
    barra->addWidget(m_status);
    raiz->addWidget(barra);

    connect(selecionar, &QPushButton::clicked, this, &TfrmConsultaPadrao::seleciona);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grade, &QTableView::doubleClicked, this, &TfrmConsultaPadrao::seleciona);
    connect(m_filtro, &QLineEdit::textChanged, this, [this](const QString& t) { m_consulta->filtraTexto(t); });
    connect(&ds, &DataSet::scrolled, this, &TfrmConsultaPadrao::atualizaStatus);
    // The whole current row is shown selected.
    auto seleciona = [this] {
        const int linha = m_consulta ? m_consulta->dados().currentIndex() : -1;
        if (linha >= 0)
            m_grade->selectRow(linha);
    };
    connect(&ds, &DataSet::scrolled, this, seleciona);
    connect(&ds, &DataSet::rowsReset, this, seleciona);
    connect(&ds, &DataSet::rowsReset, this, &TfrmConsultaPadrao::atualizaStatus);

    int largura = 0;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        if (!m_grade->isColumnHidden(c))
            largura += m_grade->columnWidth(c);
    // Width from the sum of the visible column widths, height fixed at 420.
    resize(larguraConsulta({largura}), 420);
    atualizaStatus();
    seleciona();
    m_grade->setFocus();
}

TfrmConsultaPadrao::~TfrmConsultaPadrao()
{
    DataSet& ds = m_consulta->dados();
    for (auto i = m_rotulosAntes.constBegin(); i != m_rotulosAntes.constEnd(); ++i)
        if (ds.hasField(i.key()))
            ds.fieldDef(i.key()).rotulo = i.value();
    // The buffer goes back unfiltered while the grid still follows it.
    disconnect(&ds, nullptr, this, nullptr);
    // Released only after the disconnect, so signals the buffer sends while the query ends do not
    // reach this dialog.
    m_consulta.reset();
    delete m_modelo;
    m_modelo = nullptr;
}

void TfrmConsultaPadrao::atualizaStatus()
{
    const DataSet& ds = m_consulta->dados();
    // Reads "position de count", for example "3 de 10". An empty buffer shows position 0.
    m_status->setText(QString::number(ds.isEmpty() ? 0 : ds.recNo()) + QStringLiteral(" de ")
                      + QString::number(ds.recordCount()));
}

void TfrmConsultaPadrao::seleciona()
{
    if (m_consulta->dados().isEmpty())
        return;
    // The checkbox counts only when visible, so kinds that hide it always pass false.
    m_consulta->escolhe(m_aplicar->isVisible() && m_aplicar->isChecked());
    accept();
}

void TfrmConsultaPadrao::keyPressEvent(QKeyEvent* e)
{
    // Enter inside the filter box stays with the box; anywhere else it selects the current row.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_filtro->hasFocus()) {
        seleciona();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // The query is cancelled before the dialog closes.
        m_consulta->cancela();
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmConsultaPadrao::AbreConsulta(TTipoInformacao tipo, const ContextoConsulta& contexto,
                                      const FonteBuffers& buffers, QWidget* parent, QString* erro)
{
    try {
        // A stack object, so its destructor restores the captions before this function returns.
        TfrmConsultaPadrao dlg(tipo, contexto, buffers, parent);
        const bool ok = dlg.exec() == QDialog::Accepted;
        if (!ok)
            dlg.consulta().cancela();
        // Set on every call: false unless a row was accepted with the box visible and checked.
        defineFlagAplicarTodos(ok && dlg.AplicarTodos());
        return ok;
    } catch (const ErroConsulta& e) {
        // A failure while building or running the dialog returns false with its text; erro may be
        // null.
        if (erro)
            *erro = e.texto();
        return false;
    }
}

} // namespace nidral
