/*
 * Runs a product search and shows its rows in a read-only grid, or grouped, with a detail panel
 * for the current row. The choice bar (company, price table, option, value) feeds Ir, which loads
 * all results into one DataSet. The filter row, the grid, the group view and the labels all read
 * that same DataSet. On the first show the window fills the company and table lists and restores
 * the saved choices, and it saves them again on close. filtra and the DataSet's scrolled and
 * rowsReset signals all end in atualiza, which rewrites the position, the count and the detail
 * labels from the current row.
 */
#include "frmconsultaprodutos.h"

#include "agrupaitens.h"
#include "camposjanela.h"
#include "consultaitens.h"
#include "cursorespera.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "gradevazia.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TfrmConsultaProdutos::TfrmConsultaProdutos(TDM_Cupom& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmConsultaProdutos"));
    setWindowTitle(QStringLiteral("Consulta Produtos"));
    setProperty("maximizada", true);

    m_itens = new DataSet(this);
    m_itens->setObjectName(QStringLiteral("cdsItens"));
    // This runs before the loops below, which walk the DataSet's fields by fieldCount and
    // fieldDef.
    PreparaResultadoConsulta(*m_itens);
    // This table gives the visible fields and their titles in display order, and the end of the
    // constructor reuses it to order the grid's columns.
    const struct { const char* campo; const char* titulo; } colunas[] = {
        {"CODIGO_DO_ITEM", "Código"}, {"REFERENCIA", "Referência"}, {"DESCRICAO_DO_ITEM", "Descrição do Item"},
        {"DESCRICAO_COMPLEMENTAR", "Descrição Complementar"}, {"DESCRICAO_DA_FAMILIA", "Família"},
        {"UNIDADE_FISCAL", "Un"}, {"VR_UNITARIO", "Vr Unitário"}};
    // Every field is hidden first, so only the fields named in colunas are visible, each with its
    // title.
    for (int i = 0; i < m_itens->fieldCount(); ++i)
        m_itens->fieldDef(m_itens->field(i).nome).visivel = false;
    for (const auto& c : colunas) {
        Campo& campo = m_itens->fieldDef(QLatin1String(c.campo));
        campo.visivel = true;
        campo.rotulo = QString::fromUtf8(c.titulo);
    }

    // The "Opções" bar.
    m_empresa = new QComboBox(this);
    m_empresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_empresa->setMinimumWidth(220);
    m_tabela = new QComboBox(this);
    m_tabela->setObjectName(QStringLiteral("cbTabela"));
    m_tabela->setMinimumWidth(200);
    m_opcao = new QComboBox(this);
    m_opcao->setObjectName(QStringLiteral("cbOpcao"));
    // The empty first entry means no option is chosen, and Ir refuses an empty option text.
    // showEvent also falls back to this entry when the saved option is no longer in the list.
    m_opcao->addItem(QString());
    m_opcao->addItems(OpcoesConsultaItens());
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("edValor"));
    CampoMaiusculo(m_valor);
    m_ir = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Ir (F2)"), this);
    m_fechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar (Alt+F4)"), this);
    m_detalhe = new QCheckBox(QStringLiteral("Detalhe"), this);
    m_agrupar = new QCheckBox(QStringLiteral("Agrupar"), this);
    // The button, Enter in the value field and F2 all lead to the same Ir.
    connect(m_ir, &QPushButton::clicked, this, [this] { Ir(); });
    connect(m_valor, &QLineEdit::returnPressed, this, [this] { Ir(); });
    connect(m_fechar, &QPushButton::clicked, this, [this] {
        // When the window sits in an MDI subwindow, that frame is closed; otherwise the widget
        // closes itself.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    // WidgetWithChildrenShortcut makes each key act only while the focus is inside this window, so
    // other open windows keep their own F1, F2 and F3.
    auto atalho = [this](const QKeySequence& tecla, auto funcao) {
        auto* s = new QShortcut(tecla, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, funcao);
    };
    atalho(QKeySequence(Qt::Key_F2), [this] { Ir(); });
    atalho(QKeySequence(Qt::Key_F3), [this] { m_valor->setFocus(); });
    atalho(QKeySequence(Qt::Key_F1), [this] { m_valor->setFocus(); });
    // Ctrl+W goes through the close button, so it takes the same subwindow check.
    atalho(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { m_fechar->click(); });

    auto* opcoes = new QGridLayout;
    opcoes->addWidget(new QLabel(QStringLiteral("Empresa")), 0, 0);
    opcoes->addWidget(m_empresa, 1, 0);
    opcoes->addWidget(new QLabel(QStringLiteral("Tabela Preço")), 0, 1);
    opcoes->addWidget(m_tabela, 1, 1);
    opcoes->addWidget(new QLabel(QStringLiteral("Opções")), 0, 2);
    opcoes->addWidget(m_opcao, 1, 2);
    opcoes->addWidget(new QLabel(QStringLiteral("Vr Pesquisa(F3)")), 0, 3);
    opcoes->addWidget(m_valor, 1, 3);
    opcoes->addWidget(m_ir, 1, 4);
    opcoes->addWidget(m_fechar, 1, 5);
    opcoes->addWidget(m_detalhe, 0, 6);
    opcoes->addWidget(m_agrupar, 1, 6);
    // Column 3, the search value, takes the spare width.
    opcoes->setColumnStretch(3, 1);
    auto* gOpcoes = new QGroupBox(QStringLiteral("Opções"), this);
    gOpcoes->setLayout(opcoes);

    // The grid with its filter row.
    m_filtro = new QLineEdit(this);
    m_filtro->setObjectName(QStringLiteral("edFiltro"));
    m_filtro->setPlaceholderText(QStringLiteral("Clique aqui para definir um filtro"));
    m_filtro->setClearButtonEnabled(true);
    // The filter is applied again on every keystroke, and only to rows already fetched; it never
    // queries the database.
    connect(m_filtro, &QLineEdit::textChanged, this, &TfrmConsultaProdutos::filtra);
    m_grade = new TGradeVazia(this);
    m_grade->setObjectName(QStringLiteral("gradeItens"));
    auto* modelo = new DataSetModel(m_itens, m_grade);
    modelo->setEditable(false);
    m_grade->setModel(modelo);
    modelo->sincronizaCursor(m_grade);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    m_contagem = new QLabel(this);
    m_status = new QLabel(this);

    // "Dados": the current item's details.
    m_dados = new QGroupBox(QStringLiteral("Dados"), this);
    m_dados->setObjectName(QStringLiteral("pnDados"));
    auto* fd = new QFormLayout(m_dados);
    // These labels are also the keys of m_caixas. The dados table in atualiza and textoDados look
    // boxes up by the same strings, so a label changed here must change there too.
    const char* rotulos[] = {"Descrição Complementar", "CBarras", "Local", "Código", "Marca", "Observação",
                             "Fornecedor", "Grupo"};
    for (const char* r : rotulos) {
        auto* c = new QLabel(m_dados);
        c->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->setWordWrap(true);
        m_caixas.insert(QString::fromUtf8(r), c);
        fd->addRow(QString::fromUtf8(r), c);
    }
    m_dados->setMinimumWidth(280);
    m_dados->setVisible(false);
    connect(m_detalhe, &QCheckBox::toggled, m_dados, &QWidget::setVisible);
    // "Agrupar": the group-by area in place of the grid, one node per family, brand,
    // group or unit; the filter row keeps applying to what it shows.
    const bool porReferencia = ParametrosPedido().UtilizaGrade == QLatin1String("S");
    m_grupos = new TAgrupaItens(*m_itens, porReferencia ? QStringLiteral("REFERENCIA") : QStringLiteral("CODIGO_DO_ITEM"),
                                this);
    m_grupos->setVisible(false);
    // Turning grouping on hides the grid and rebuilds the groups, because rows may have changed
    // while the group view was hidden. While it stays on, filtra rebuilds them.
    connect(m_agrupar, &QCheckBox::toggled, this, [this](bool agrupa) {
        m_grupos->setVisible(agrupa);
        m_grade->setVisible(!agrupa);
        if (agrupa) m_grupos->monta();
    });
    // Moving the cursor and reloading the rows both refresh the status, the count and the detail
    // boxes.
    connect(m_itens, &DataSet::scrolled, this, &TfrmConsultaProdutos::atualiza);
    connect(m_itens, &DataSet::rowsReset, this, &TfrmConsultaProdutos::atualiza);

    auto* meio = new QHBoxLayout;
    auto* coluna = new QVBoxLayout;
    coluna->addWidget(m_filtro);
    coluna->addWidget(m_grade, 1);
    coluna->addWidget(m_grupos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_status);
    rodape->addStretch();
    rodape->addWidget(m_contagem);
    coluna->addLayout(rodape);
    meio->addLayout(coluna, 1);
    meio->addWidget(m_dados);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gOpcoes);
    l->addLayout(meio, 1);

    // The reference stands for the code in grid mode; the complementary description is
    // not shown in the list.
    const bool grade = porReferencia;
    // With UtilizaGrade "S" the grid shows REFERENCIA and hides CODIGO_DO_ITEM; otherwise it does
    // the reverse. DESCRICAO_COMPLEMENTAR stays a visible field but is hidden here, and it is read
    // in the Dados panel instead.
    m_grade->setColumnHidden(modelo->columnOfField(QStringLiteral("REFERENCIA")), !grade);
    m_grade->setColumnHidden(modelo->columnOfField(QStringLiteral("CODIGO_DO_ITEM")), grade);
    m_grade->setColumnHidden(modelo->columnOfField(QStringLiteral("DESCRICAO_COMPLEMENTAR")), true);
    QHeaderView* cabecalho = m_grade->horizontalHeader();
    int posicao = 0;
    // visualIndex finds where each field's column sits now, and moveSection puts it at its
    // position in colunas. For example, if "Família" sat at visual position 9, it moves to 4
    // because it is the fifth entry.
    for (const auto& c : colunas)
        cabecalho->moveSection(cabecalho->visualIndex(modelo->columnOfField(QLatin1String(c.campo))), posicao++);
    resize(960, 560);
    // Before any search the DataSet is not active, so this shows "0 de 0", "Itens: 0" and empty
    // boxes.
    atualiza();
}

TfrmConsultaProdutos::~TfrmConsultaProdutos() = default;

// Companies are shown as "name  (code)" and price tables as "code - description", and each item's
// data is the code. Only tables with USA_TLMK and ATIVA equal to 'S' are listed. On a DataSet
// error the message is shown and the lists keep whatever rows were read.
void TfrmConsultaProdutos::carregaListas()
{
    try {
        QSqlQuery e = executaSql(m_dm.Conexao(), QStringLiteral(
            "SELECT CAD_EMPRESAS.CODIGO_DA_EMPRESA, CAD_EMPRESAS.RAZAO_SOCIAL_EMPRESA FROM CAD_EMPRESAS "
            "ORDER BY CAD_EMPRESAS.CODIGO_DA_EMPRESA"));
        while (e.next())
            m_empresa->addItem(e.value(1).toString() + QStringLiteral("  (") + e.value(0).toString() + QLatin1Char(')'),
                               e.value(0).toString());
        QSqlQuery t = executaSql(m_dm.Conexao(), QStringLiteral(
            "SELECT VEN_TBPRCAB.CODIGO_DA_TABELA, VEN_TBPRCAB.DESCRICAO_DA_TABELA FROM VEN_TBPRCAB "
            "WHERE (VEN_TBPRCAB.USA_TLMK = 'S') AND (VEN_TBPRCAB.ATIVA = 'S') ORDER BY VEN_TBPRCAB.CODIGO_DA_TABELA"));
        while (t.next())
            m_tabela->addItem(t.value(0).toString() + QStringLiteral(" - ") + t.value(1).toString(), t.value(0).toString());
    } catch (const ErroDataSet& erro) {
        TMensagens::MSG_Erro(erro.texto());
    }
    // Neither list starts with a selection, so Ir reports it until a company and a table are
    // chosen or restored.
    m_empresa->setCurrentIndex(-1);
    m_tabela->setCurrentIndex(-1);
}

void TfrmConsultaProdutos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show loads the lists and restores the choices; a later show would add every
    // item again.
    if (m_mostrado)
        return;
    m_mostrado = true;
    carregaListas();
    const EscolhasConsultaItens escolhas = LeEscolhasConsultaItens();
    // findData gives -1 for a saved code that is no longer listed, which leaves that list without
    // a selection.
    m_empresa->setCurrentIndex(m_empresa->findData(escolhas.empresa));
    m_tabela->setCurrentIndex(m_tabela->findData(escolhas.tabela));
    // findText gives -1 for a saved option that is no longer listed, and std::max turns that into
    // 0, the empty entry.
    m_opcao->setCurrentIndex(std::max(0, m_opcao->findText(escolhas.opcao)));
    m_valor->setText(escolhas.valor);
    m_valor->setFocus();
    // The last search again, when there is one to repeat.
    if (!escolhas.valor.isEmpty())
        Ir();
}

void TfrmConsultaProdutos::closeEvent(QCloseEvent* e)
{
    // The company and table are saved as their codes (item data), and the option and value as
    // text. The close is always accepted.
    EscolhasConsultaItens escolhas;
    escolhas.empresa = m_empresa->currentData().toString();
    escolhas.tabela = m_tabela->currentData().toString();
    escolhas.opcao = m_opcao->currentText();
    escolhas.valor = m_valor->text();
    GravaEscolhasConsultaItens(escolhas);
    e->accept();
}

bool TfrmConsultaProdutos::Ir()
{
    // The checks run in this order, and only the first failure is reported, with the focus moved
    // to its control. The value is trimmed, so blanks alone count as missing.
    const struct { bool falta; const char* mensagem; QWidget* caixa; } checagens[] = {
        {m_empresa->currentIndex() < 0, "Informe a Empresa!", m_empresa},
        {m_tabela->currentIndex() < 0, "Informe a Tabela de Preços!", m_tabela},
        {m_opcao->currentText().isEmpty(), "Informe a Opção de Pesquisa!", m_opcao},
        {m_valor->text().trimmed().isEmpty(), "Informe o valor de Pesquisa!", m_valor},
    };
    for (const auto& c : checagens) {
        if (c.falta) {
            TMensagens::MSG_Atencao(QString::fromUtf8(c.mensagem));
            c.caixa->setFocus();
            return false;
        }
    }
    FiltroConsultaItens filtro;
    filtro.opcao = m_opcao->currentText();
    filtro.texto = m_valor->text();
    filtro.tabela = m_tabela->currentData().toString();
    // Only items of kind "D" unless the installation works with size grids.
    filtro.usaGrade = ParametrosPedido().UtilizaGrade == QLatin1String("N");
    try {
        // espera lives only for the search call and ends with it, even when PesquisaItens throws.
        CursorEspera espera;
        PesquisaItens(m_dm.Conexao(), filtro, *m_itens);
    } catch (const ErroDataSet& erro) {
        TMensagens::MSG_Erro(erro.texto());
        return false;
    }
    // The new rows get the current filter text again, which also moves to the first row and
    // rebuilds the groups when Agrupar is checked.
    filtra(m_filtro->text());
    // The columns fit the new contents, and stretching the last one afterwards fills the remaining
    // width.
    m_grade->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    atualiza();
    return true;
}

void TfrmConsultaProdutos::filtra(const QString& texto)
{
    // Blank text turns filtering off. Otherwise a row passes when any of the four fields contains
    // the text, ignoring case; "paraf" matches a description of "PARAFUSO 3/8". The lambda keeps
    // its own copy of procura, so it stays valid after this call returns.
    const QString procura = texto.trimmed();
    if (procura.isEmpty()) {
        m_itens->setFiltered(false);
    } else {
        m_itens->setFilter([procura](const DataSet& ds) {
            for (const char* c : {"CODIGO_DO_ITEM", "REFERENCIA", "DESCRICAO_DO_ITEM", "DESCRICAO_DA_FAMILIA"})
                if (ds.value(QLatin1String(c)).toString().contains(procura, Qt::CaseInsensitive))
                    return true;
            return false;
        });
        m_itens->setFiltered(true);
    }
    // Going to the first row after every filter change keeps the cursor on a row that passes.
    m_itens->first();
    if (m_agrupar->isChecked()) m_grupos->monta();
    atualiza();
}

QString TfrmConsultaProdutos::textoStatus() const
{
    return m_status->text();
}

QString TfrmConsultaProdutos::textoDados(const QString& rotulo) const
{
    QLabel* c = m_caixas.value(rotulo);
    // An unknown label gives an empty string rather than a null label.
    return c ? c->text() : QString();
}

void TfrmConsultaProdutos::atualiza()
{
    // The status reads "current de total", so the third of 40 rows shows "3 de 40". An inactive
    // DataSet shows 0 for both.
    const int total = m_itens->active() ? m_itens->recordCount() : 0;
    m_status->setText(QString::number(m_itens->active() ? m_itens->recNo() : 0) + QStringLiteral(" de ")
                      + QString::number(total));
    m_contagem->setText(QStringLiteral("Itens: %1").arg(total));
    const bool tem = total > 0;
    const struct { const char* rotulo; const char* campo; } dados[] = {
        {"Descrição Complementar", "DESCRICAO_COMPLEMENTAR"}, {"CBarras", "CODIGO_DE_BARRAS"}, {"Local", "LOCALIZACAO"},
        {"Código", "CODIGO_DO_ITEM"}, {"Marca", "DESCRICAO_DA_MARCA"}, {"Observação", "OBSERVACAO"},
        {"Fornecedor", "CODIGO_FORNECEDOR"}, {"Grupo", "DESCRICAO_DO_GRUPO"}};
    // Every rotulo here must be a key in m_caixas, because value() returns a null pointer for a
    // missing key and setText is called on it directly. With no rows, every box is cleared.
    for (const auto& d : dados)
        m_caixas.value(QString::fromUtf8(d.rotulo))->setText(tem ? m_itens->asString(QLatin1String(d.campo)) : QString());
}
