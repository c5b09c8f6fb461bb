/*
 * Builds the product query dialog and the EscolheProduto helper that runs it modally. The
 * constructor sets up the result DataSet so that only the kLista columns show, and wires the
 * criteria widgets, the list, the grouping view and the details panel. It then restores the last
 * choices and searches at once when all four criteria are filled. Pesquisa checks the criteria and
 * fills m_resultado through PesquisaItens; the DataSet's scrolled signal drives atualizaLinha,
 * which keeps the counter and the detail labels on the current record. Escolhe, or the grouping's
 * escolhido signal, sets Item_Selecionado and accepts; done saves the criteria on every close.
 */
#include "frmconsulta.h"

#include "agrupaitens.h"
#include "aplicacaojanela.h"
#include "consultaitens.h"
#include "cursorespera.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "mensagens.h"
#include "parametrospedido.h"
#include "sistema.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Columns of the list: field, title.
const char* const kLista[][2] = {
    {"CODIGO_DO_ITEM", "Código Raiz"},   {"REFERENCIA", "Referência"},    {"DESCRICAO_DO_ITEM", "Descrição do Item"},
    {"DESCRICAO_COMPLEMENTAR", "Descrição Complementar"}, {"DESCRICAO_DA_FAMILIA", "Família"},
    {"UNIDADE_FISCAL", "Un"},            {"VR_UNITARIO", "Vr Unitário"},
};
// The details panel: field, caption.
const char* const kDados[][2] = {
    {"CODIGO_DE_BARRAS", "CBarras"}, {"LOCALIZACAO", "Local"},          {"DESCRICAO_DA_MARCA", "Marca"},
    {"OBSERVACAO", "Obs"},           {"CODIGO_FORNECEDOR", "Fornecedor"}, {"DESCRICAO_DO_GRUPO", "Grupo"},
};
// Looks for the code among the items' data first, then falls back to an item whose display text is
// exactly the code. An empty code that matches no data selects nothing (-1). For example, code
// "01" stored as data at index 2 selects index 2; if no item has it as data, only an item whose
// whole text is "01" matches, otherwise -1, and Pesquisa later asks for that criterion.
void seleciona(QComboBox* c, const QString& codigo)
{
    const int i = c->findData(codigo);
    c->setCurrentIndex(i >= 0 ? i : (codigo.isEmpty() ? -1 : c->findText(codigo)));
}

} // namespace

QString EscolheProduto(TDM_Cupom& dm, QWidget* dono)
{
    TFConsulta consulta(dm, dono);
    // Any close other than Accepted gives an empty string; done also clears Item_Selecionado in
    // that case, so both paths agree.
    return consulta.exec() == QDialog::Accepted ? consulta.Item_Selecionado : QString();
}

TFConsulta::TFConsulta(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_usaGrade(ParametrosPedido().UtilizaGrade == QLatin1String("S"))
    , m_resultado(new DataSet(this))
{
    setObjectName(QStringLiteral("FConsulta"));
    setWindowTitle(QStringLiteral("Consulta Produtos"));
    PreparaResultadoConsulta(*m_resultado);
    // PreparaResultadoConsulta defines every field; all of them are hidden first, so only the
    // kLista fields appear, each with its title from that table.
    for (int i = 0; i < m_resultado->fieldCount(); ++i)
        m_resultado->fieldDef(m_resultado->field(i).nome).visivel = false;
    for (const auto& c : kLista) {
        Campo& campo = m_resultado->fieldDef(QLatin1String(c[0]));
        campo.visivel = true;
        campo.rotulo = QString::fromUtf8(c[1]);
    }

    m_empresa = new QComboBox(this);
    m_empresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_tabela = new QComboBox(this);
    m_tabela->setObjectName(QStringLiteral("cbTabela"));
    m_opcao = new QComboBox(this);
    m_opcao->setObjectName(QStringLiteral("cbOpcao"));
    m_opcao->addItems(OpcoesConsultaItens());
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("edPesquisa"));
    m_texto->setMinimumWidth(240);
    // Filtered so that Enter in the search text runs the search, handled in eventFilter.
    m_texto->installEventFilter(this);
    m_ir = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Ir (F2)"), this);
    m_ir->setObjectName(QStringLiteral("btIr"));
    m_agrupa = new QPushButton(QStringLiteral("Agrupa"), this);
    m_agrupa->setObjectName(QStringLiteral("btAgrupa"));
    m_agrupa->setCheckable(true);
    m_detalhe = new QPushButton(QStringLiteral("Detalhe"), this);
    m_detalhe->setObjectName(QStringLiteral("btDetalhe"));
    m_detalhe->setCheckable(true);
    m_fechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar (Alt+F4)"), this);
    m_fechar->setObjectName(QStringLiteral("btFechar"));
    for (QPushButton* b : {m_ir, m_agrupa, m_detalhe, m_fechar})
        b->setAutoDefault(false);
    connect(m_ir, &QPushButton::clicked, this, [this] { executaProtegido([this] { Pesquisa(); }); });
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { executaProtegido([this] { Pesquisa(); }); });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // F3 takes focus back to the search text from anywhere in the dialog.
    connect(f3, &QShortcut::activated, m_texto, [this] { m_texto->setFocus(); });

    m_lista = new QTableView(this);
    m_lista->setObjectName(QStringLiteral("listaProdutos"));
    m_modelo = new DataSetModel(m_resultado, m_lista);
    m_modelo->setEditable(false);
    m_lista->setModel(m_modelo);
    m_modelo->sincronizaCursor(m_lista);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setAlternatingRowColors(true);
    m_lista->verticalHeader()->setVisible(false);
    m_lista->verticalHeader()->setDefaultSectionSize(22);
    m_lista->horizontalHeader()->setStretchLastSection(true);
    m_lista->installEventFilter(this);
    // Escolhe reads the DataSet's current record, not the clicked index.
    connect(m_lista, &QTableView::doubleClicked, this, &TFConsulta::Escolhe);
    // Each time the result's cursor moves, the status counter and the detail labels are refreshed.
    connect(m_resultado, &DataSet::scrolled, this, &TFConsulta::atualizaLinha);
    // Which of the code, reference and the two descriptions are shown.
    const bool complementar = false;
    // With complementar false, the complementary description is hidden and the item description
    // shown. Grid mode shows REFERENCIA in place of CODIGO_DO_ITEM, the same value Escolhe
    // returns.
    m_lista->setColumnHidden(m_modelo->columnOfField(QStringLiteral("DESCRICAO_COMPLEMENTAR")), !complementar);
    m_lista->setColumnHidden(m_modelo->columnOfField(QStringLiteral("DESCRICAO_DO_ITEM")), complementar);
    m_lista->setColumnHidden(m_modelo->columnOfField(QStringLiteral("REFERENCIA")), !m_usaGrade);
    m_lista->setColumnHidden(m_modelo->columnOfField(QStringLiteral("CODIGO_DO_ITEM")), m_usaGrade);

    // Grouping: the items under one node per value of the chosen column.
    m_grupos = new TAgrupaItens(*m_resultado, m_usaGrade ? QStringLiteral("REFERENCIA") : QStringLiteral("CODIGO_DO_ITEM"), this);
    // Starts hidden. Toggling Agrupa swaps it with the list, and monta rebuilds it on showing so
    // it reflects the current result; Pesquisa also rebuilds it while Agrupa is checked.
    m_grupos->setVisible(false);
    connect(m_agrupa, &QPushButton::toggled, this, [this](bool sim) {
        m_grupos->setVisible(sim);
        m_lista->setVisible(!sim);
        if (sim) m_grupos->monta();
    });
    // A choice made in the grouping closes the dialog with the value the grouping reports, without
    // going through Escolhe.
    connect(m_grupos, &TAgrupaItens::escolhido, this, [this](const QString& valor) {
        Item_Selecionado = valor;
        accept();
    });

    // Details of the current line.
    m_dados = new QFrame(this);
    m_dados->setObjectName(QStringLiteral("painelDados"));
    m_dados->setFrameShape(QFrame::StyledPanel);
    auto* fd = new QFormLayout(m_dados);
    auto* titulo = new QLabel(QStringLiteral("<b>Dados</b>"), m_dados);
    fd->addRow(titulo);
    // One label per kDados entry, appended in table order, because atualizaLinha looks up kDados
    // by each label's position in m_valoresDados.
    for (const auto& d : kDados) {
        auto* v = new QLabel(m_dados);
        v->setObjectName(QStringLiteral("dado") + QLatin1String(d[0]));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fd->addRow(QString::fromUtf8(d[1]), v);
        m_valoresDados << v;
    }
    m_dados->setMinimumWidth(230);
    m_dados->setVisible(false);
    // Detalhe only shows or hides the panel; its labels are kept up to date by atualizaLinha
    // either way.
    connect(m_detalhe, &QPushButton::toggled, m_dados, &QWidget::setVisible);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("barraStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* criterios = new QGridLayout;
    criterios->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    criterios->addWidget(m_empresa, 0, 1);
    criterios->addWidget(new QLabel(QStringLiteral("Tabela de Preço"), this), 0, 2);
    criterios->addWidget(m_tabela, 0, 3);
    criterios->addWidget(new QLabel(QStringLiteral("Opções"), this), 1, 0);
    criterios->addWidget(m_opcao, 1, 1);
    criterios->addWidget(new QLabel(QStringLiteral("Pesquisa"), this), 1, 2);
    criterios->addWidget(m_texto, 1, 3);
    criterios->addWidget(m_ir, 1, 4);
    criterios->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_agrupa);
    botoes->addWidget(m_detalhe);
    botoes->addStretch();
    botoes->addWidget(m_fechar);
    auto* meio = new QHBoxLayout;
    auto* listas = new QVBoxLayout;
    listas->addWidget(m_lista, 1);
    listas->addWidget(m_grupos, 1);
    meio->addLayout(listas, 1);
    meio->addWidget(m_dados);
    auto* l = new QVBoxLayout(this);
    l->addLayout(criterios);
    l->addLayout(botoes);
    l->addLayout(meio, 1);
    l->addWidget(m_status);
    resize(980, 520);

    // Showing: the companies and price tables, the choices of last time, the search.
    try {
        // If loading fails, the error is shown and the combos may stay empty; seleciona then
        // leaves -1 and the automatic search below is skipped.
        for (const auto& [codigo, nome] : listasparametros::empresas(dm.Conexao()))
            m_empresa->addItem(codigo + QStringLiteral(" - ") + nome, codigo);
        for (const auto& [codigo, descricao] : listasparametros::tabelasPreco(dm.Conexao()))
            m_tabela->addItem(codigo + QStringLiteral(" - ") + descricao, codigo);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    const EscolhasConsultaItens escolhas = LeEscolhasConsultaItens();
    seleciona(m_empresa, escolhas.empresa);
    seleciona(m_tabela, escolhas.tabela);
    // The option is matched by its text; if the saved text is not in the list, the index becomes
    // -1.
    m_opcao->setCurrentIndex(m_opcao->findText(escolhas.opcao));
    m_texto->setText(escolhas.valor);
    m_texto->setFocus();
    // Searching only when all four criteria are present keeps Pesquisa's warnings from popping up
    // as the dialog opens.
    if (m_empresa->currentIndex() >= 0 && m_tabela->currentIndex() >= 0 && m_opcao->currentIndex() >= 0
        && !m_texto->text().trimmed().isEmpty())
        executaProtegido([this] { Pesquisa(); });
    // Sets the counter to "0 de N" when no search has run or nothing was found.
    atualizaLinha();
}

TFConsulta::~TFConsulta() = default;

void TFConsulta::Pesquisa()
{
    // The criteria are checked in screen order. The first missing one gets a warning and focus,
    // and the result is left untouched.
    if (m_empresa->currentIndex() < 0) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe a Empresa!"));
        m_empresa->setFocus();
        return;
    }
    if (m_tabela->currentIndex() < 0) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe a Tabela de Preços!"));
        m_tabela->setFocus();
        return;
    }
    if (m_opcao->currentIndex() < 0) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe a Opção de Pesquisa!"));
        m_opcao->setFocus();
        return;
    }
    if (m_texto->text().trimmed().isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe o valor de Pesquisa!"));
        m_texto->setFocus();
        return;
    }
    CursorEspera cursor;
    // The option text and the typed text go in as they are (the text is not trimmed here), and the
    // price table goes in as the code stored with its combo item.
    FiltroConsultaItens f;
    f.opcao = m_opcao->currentText();
    f.texto = m_texto->text();
    f.tabela = m_tabela->currentData().toString();
    f.usaGrade = m_usaGrade;
    PesquisaItens(m_dm.Conexao(), f, *m_resultado);
    // Columns are fitted to their contents, but the description column is kept at least 280 px
    // wide.
    m_lista->resizeColumnsToContents();
    const int descricao = m_modelo->columnOfField(QStringLiteral("DESCRICAO_DO_ITEM"));
    m_lista->setColumnWidth(descricao, std::max(m_lista->columnWidth(descricao), 280));
    // Selecting the first row and focusing the list lets Enter choose it at once; with no rows,
    // focus stays where it was.
    if (!m_resultado->isEmpty()) {
        m_lista->selectRow(0);
        m_lista->setFocus();
    }
    if (m_agrupa->isChecked())
        m_grupos->monta();
    atualizaLinha();
}

// Shows "position de total". For example, the third of 40 records gives "3 de 40"; an inactive or
// empty result gives "0 de N" and blank detail labels.
void TFConsulta::atualizaLinha()
{
    const DataSet& r = *m_resultado;
    const bool temLinha = r.active() && !r.isEmpty();
    m_status->setText(QString::number(temLinha ? r.recNo() : 0) + QStringLiteral(" de ") + QString::number(r.recordCount()));
    for (int i = 0; i < m_valoresDados.size(); ++i)
        m_valoresDados[i]->setText(temLinha ? r.asString(QLatin1String(kDados[i][0])) : QString());
}

// Does nothing when there is no record, so Enter or a double click on an empty list does not close
// the dialog.
void TFConsulta::Escolhe()
{
    if (!m_resultado->active() || m_resultado->isEmpty())
        return;
    Item_Selecionado = m_resultado->asString(m_usaGrade ? QStringLiteral("REFERENCIA") : QStringLiteral("CODIGO_DO_ITEM"));
    accept();
}

// Runs on every close, including Fechar and Alt+F4. A non-accepted close clears the selection, and
// the four criteria are always saved so the next opening can restore them.
void TFConsulta::done(int r)
{
    if (r != QDialog::Accepted)
        Item_Selecionado.clear();
    EscolhasConsultaItens e;
    e.empresa = m_empresa->currentData().toString();
    e.tabela = m_tabela->currentData().toString();
    e.opcao = m_opcao->currentText();
    e.valor = m_texto->text();
    GravaEscolhasConsultaItens(e);
    QDialog::done(r);
}

// Enter in the search text searches and Enter in the list chooses; both are consumed. F1 is
// handled on key release from either filtered widget and sends focus back to the search text.
bool TFConsulta::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(ev)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (obj == m_texto && enter) {
            executaProtegido([this] { Pesquisa(); });
            return true;
        }
        if (obj == m_lista && enter) {
            Escolhe();
            return true;
        }
    }
    if (ev->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F1) {
        m_texto->setFocus();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}
