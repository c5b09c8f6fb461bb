/*
 * Implements the order-parameters register on the data module's VEN_P_PEDWIN table, on top of
 * TfrmModelo. The constructor shows six named list columns in a fixed order, adds a "Grava + Novo"
 * action, builds the record page, and then fills its lookup boxes from the data module's
 * connection. On a new row the company box comes first: leaving it empty cancels the row, and
 * otherwise its code goes to PosicionaOuAcrescentaEmpresa and the box is locked. TfrmSincParametro
 * is a small dialog whose radio choice, "N" or "D", is written to
 * ParametrosPedido().FormaDeSincronia when it closes.
 */
#include "frmparametros.h"

#include "aplicacao.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A lookup list: the closed box shows "code - description"; the open list shows
// the two columns under their titles. Column 0 (hidden in the list) carries the
// text of the box and the code as the item's value.
void preencheLista(QComboBox* combo, const ListaCodigos& linhas, const QString& tituloCodigo,
                   const QString& tituloDescricao)
{
    // Three columns. Column 0 holds the box text and keeps the code under Qt::UserRole, so
    // currentData() returns the code. Columns 1 and 2 hold the code and the description for the
    // open list. For example ("10", "Loja") shows "10 - Loja" in the closed box.
    auto* modelo = new QStandardItemModel(0, 3, combo);
    modelo->setHorizontalHeaderLabels({QString(), tituloCodigo, tituloDescricao});
    auto novaLinha = [modelo](const QString& codigo, const QString& descricao) {
        auto* texto = new QStandardItem(codigo.isEmpty() ? QString() : codigo + QStringLiteral(" - ") + descricao);
        texto->setData(codigo, Qt::UserRole);
        modelo->appendRow({texto, new QStandardItem(codigo), new QStandardItem(descricao)});
    };
    // A blank first row has an empty code and empty text, so the box can show no choice.
    novaLinha(QString(), QString());
    for (const auto& l : linhas) novaLinha(l.first, l.second);

    auto* lista = new QTreeView(combo);
    lista->setRootIsDecorated(false);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    combo->setModel(modelo);
    combo->setModelColumn(0);
    combo->setView(lista);
    // The closed box shows column 0, which the list view hides, so the open list shows only the
    // code and description columns.
    lista->hideColumn(0);
    lista->header()->setStretchLastSection(true);
    lista->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Copies the box's minimum width to the list. That width is 280 here, because carregaListas
    // runs after montaFicha, so the open list is at least as wide as the box.
    lista->setMinimumWidth(combo->minimumWidth());
}

QComboBox* comboSimNao(QWidget* pai, const QList<QPair<QString, QString>>& opcoes)
{
    // A blank first entry with empty data, then each pair as (data, shown text). {"S", "Sim"}, for
    // example, shows "Sim" and carries "S" as its item data.
    auto* c = new QComboBox(pai);
    c->addItem(QString(), QString());
    for (const auto& o : opcoes)
        c->addItem(o.second, o.first);
    return c;
}

} // namespace

TfrmParametros::TfrmParametros(TDM_Cupom& dm, QWidget* parent) : TfrmModelo(&dm, parent), m_dmParametros(dm)
{
    setObjectName(QStringLiteral("frmParametros"));
    setTitulo(QStringLiteral("Configuração de Parametros do Pedido"));
    setProperty("maximizada", true);
    actLocalizar->setVisible(true);   // present, without effect, as in every register

    DataSet* tabela = dm.VEN_P_PEDWIN;
    // Field definitions are learned from the table only when it has none and is closed, so
    // fieldDef below finds the columns before the table is ever opened.
    if (tabela->fieldCount() == 0 && !tabela->active())
        tabela->learnStructure();
    const struct { const char* coluna; const char* titulo; } colunas[] = {
        {"CODIGO_EMPRESA", "Empresa"}, {"SCRIPT_IMPRESSAOG", "Script Impressão"},
        {"CODIGO_DESTINACAO", "Destinação"}, {"TABELA_PRECO", "Tab. Preço"},
        {"CODIGO_TRANSPORTADORA", "Transportadora"}, {"CODIGO_FORMA_PAGTO", "Forma Pgto"},
    };
    // Every field is hidden in the list first; then only the six listed columns are shown, under
    // the given titles.
    for (int i = 0; i < tabela->fieldCount(); ++i)
        tabela->fieldDef(tabela->field(i).nome).visivel = false;
    for (const auto& c : colunas) {
        Campo& campo = tabela->fieldDef(QLatin1String(c.coluna));
        campo.visivel = true;
        campo.rotulo = QString::fromUtf8(c.titulo);
    }

    actGravaNovo = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Grava + Novo"), this);
    actGravaNovo->setToolTip(QStringLiteral("Grava o registro e inclui outro"));
    connect(actGravaNovo, &QAction::triggered, this, &TfrmParametros::GravaNovo);
    // Placed on the bar just before Desfazer, which puts it right after Gravar.
    barraAcoes()->insertAction(actDesfazer, actGravaNovo);

    // defineCadastro comes before montaFicha, whose vincula calls need the binder it creates. The
    // aoMudarEstado call inside it already reaches this class's override, while m_empresa is still
    // null.
    defineCadastro(tabela);
    // The list shows its columns in this order, whatever the table's order is.
    if (auto* modelo = qobject_cast<DataSetModel*>(grade()->model())) {
        int destino = 0;
        for (const auto& c : colunas) {
            // Each column that is found moves to the next visual slot: CODIGO_EMPRESA to 0,
            // SCRIPT_IMPRESSAOG to 1, and so on. A missing column is skipped without leaving a
            // gap.
            const int coluna = modelo->columnOfField(QLatin1String(c.coluna));
            if (coluna >= 0)
                grade()->horizontalHeader()->moveSection(grade()->horizontalHeader()->visualIndex(coluna), destino++);
        }
    }
    montaFicha();
    // Runs again now that the company box exists, so that box gets its enabled state. The lists
    // are filled last, once the boxes exist and have their minimum width.
    aoMudarEstado();
    carregaListas();
}

TfrmParametros::~TfrmParametros() = default;

void TfrmParametros::montaFicha()
{
    QWidget* ficha = cxtsDados();
    m_empresa = new QComboBox(ficha);
    m_empresa->setObjectName(QStringLiteral("cbEmpresa"));
    // The filter lets this window see the company box lose focus and run SaiDaEmpresa.
    m_empresa->installEventFilter(this);
    m_destinacao = new QComboBox(ficha);
    m_tabela = new QComboBox(ficha);
    m_transportadora = new QComboBox(ficha);
    m_formaPagto = new QComboBox(ficha);
    for (QComboBox* c : {m_empresa, m_destinacao, m_tabela, m_transportadora, m_formaPagto}) {
        // preencheLista later copies this 280 to each open list's minimum width.
        c->setMinimumWidth(280);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    const QList<QPair<QString, QString>> simNao{{QStringLiteral("S"), QStringLiteral("Sim")},
                                                {QStringLiteral("N"), QStringLiteral("Não")}};
    auto* dados = new QGroupBox(QStringLiteral("Dados do pedido"), ficha);
    auto* fd = new QFormLayout(dados);
    fd->addRow(QStringLiteral("Empresa"), m_empresa);
    fd->addRow(QStringLiteral("Destinação"), m_destinacao);
    fd->addRow(QStringLiteral("Tabela Preço"), m_tabela);
    fd->addRow(QStringLiteral("Tranportadora"), m_transportadora);
    fd->addRow(QStringLiteral("F. Pagto"), m_formaPagto);
    vincula(m_empresa, QStringLiteral("CODIGO_EMPRESA"));
    vincula(m_destinacao, QStringLiteral("CODIGO_DESTINACAO"));
    vincula(m_tabela, QStringLiteral("TABELA_PRECO"));
    vincula(m_transportadora, QStringLiteral("CODIGO_TRANSPORTADORA"));
    vincula(m_formaPagto, QStringLiteral("CODIGO_FORMA_PAGTO"));

    // Due-date mode: a blank entry plus F and C, each shown as its own letter, bound to
    // DATAS_VENCIMENTOS.
    auto* vencimento = comboSimNao(ficha, {{QStringLiteral("F"), QStringLiteral("F")},
                                           {QStringLiteral("C"), QStringLiteral("C")}});
    fd->addRow(QStringLiteral("Data vencimento"), vencimento);
    vincula(vencimento, QStringLiteral("DATAS_VENCIMENTOS"));

    auto* scripts = new QGroupBox(QStringLiteral("Impressão"), ficha);
    auto* fs = new QFormLayout(scripts);
    const struct { const char* rotulo; const char* coluna; } modelos[] = {
        {"Script Normal Gerencial", "SCRIPT_IMPRESSAO"}, {"Script Grade Gerencial", "SCRIPT_IMPRESSAOG"}};
    // Each script row is a line edit bound to its column, plus a "..." button that picks a
    // template file for the same column.
    for (const auto& m : modelos) {
        auto* linha = new QWidget(scripts);
        auto* lh = new QHBoxLayout(linha);
        lh->setContentsMargins(0, 0, 0, 0);
        auto* campo = new QLineEdit(linha);
        campo->setMaxLength(8);
        auto* escolhe = new QPushButton(QStringLiteral("..."), linha);
        escolhe->setFixedWidth(32);
        escolhe->setToolTip(QStringLiteral("Selecione o Arquivo"));
        const QString coluna = QLatin1String(m.coluna);
        connect(escolhe, &QPushButton::clicked, this, [this, coluna] { escolheModelo(coluna); });
        lh->addWidget(campo, 1);
        lh->addWidget(escolhe);
        fs->addRow(QString::fromUtf8(m.rotulo), linha);
        vincula(campo, QLatin1String(m.coluna));
    }

    auto* opcoes = new QGroupBox(QStringLiteral("Opções"), ficha);
    auto* fo = new QFormLayout(opcoes);
    const struct { const char* rotulo; const char* coluna; } flags[] = {
        {"Cor tecido", "COR_TECIDO"}, {"Tamanho", "TAMANHO"}, {"Volumes", "VOLUMES"},
        {"Desconto Unitário", "DESCONTO_UNITARIO"}, {"Cond.Pagto/Item", "UTILIZA_COND_PAGTO_ITEM"},
        {"Tabela preço/Item", "UTILIZA_TABELA_PRECO_ITEM"}, {"Calcula comissão/Venctos", "CALCULA_COMISSAO_VENCTO"},
        {"Utiliza tabela preço Cliente/Item", "UTILIZA_TABPRECO_CLIENTE"},
        {"Utiliza preço Tab. Cond.Pagto", "PEGA_PRECO_TABELA_CPAGTO"},
        {"Altera Preço Unitário", "UTILIZA_ALTERACAO_PRECO"}, {"Utiliza grade", "UTILIZA_GRADE"},
    };
    // Each option is a blank/Sim/Não box carrying "S" or "N", bound to its field.
    for (const auto& f : flags) {
        auto* c = comboSimNao(opcoes, simNao);
        fo->addRow(QString::fromUtf8(f.rotulo), c);
        vincula(c, QLatin1String(f.coluna));
    }
    auto* sincronia = comboSimNao(opcoes, {{QStringLiteral("N"), QStringLiteral("Normal")},
                                           {QStringLiteral("D"), QStringLiteral("Dropbox")}});
    fo->addRow(QStringLiteral("Forma de Sincronia"), sincronia);
    vincula(sincronia, QStringLiteral("FORMA_DE_SINCRONIA"));
    auto* obsLote = comboSimNao(opcoes, simNao);
    fo->addRow(QStringLiteral("Utiliza Observação de Lote"), obsLote);
    vincula(obsLote, QStringLiteral("UTILIZA_OBS_LOTE"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // The record page repeats Grava + Novo, Desfazer and Gravar as buttons, connected to the same
    // slots as the bar's actions.
    auto* bGravaNovo = new QPushButton(QStringLiteral("Grava + Novo"), ficha);
    auto* bDesfazer = new QPushButton(QStringLiteral("Desfazer"), ficha);
    auto* bGravar = new QPushButton(QStringLiteral("Gravar"), ficha);
    bGravaNovo->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    bDesfazer->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    bGravar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(bGravaNovo, &QPushButton::clicked, this, &TfrmParametros::GravaNovo);
    connect(bDesfazer, &QPushButton::clicked, this, &TfrmParametros::Desfazer);
    connect(bGravar, &QPushButton::clicked, this, [this] { Gravar(); });
    botoes->addWidget(bGravaNovo);
    botoes->addWidget(bDesfazer);
    botoes->addWidget(bGravar);

    // The data group sits top left with the scripts below it. The options span rows 0 to 2 on the
    // right, row 2 takes the spare height, and the buttons run across row 3.
    auto* grade = new QGridLayout(ficha);
    grade->addWidget(dados, 0, 0);
    grade->addWidget(scripts, 1, 0);
    grade->addWidget(opcoes, 0, 1, 3, 1);
    grade->setRowStretch(2, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    grade->addLayout(botoes, 3, 0, 1, 2);
}

void TfrmParametros::carregaListas()
{
    FbConexao& c = m_dmParametros.Conexao();
    // One try spans all five lists: the first ErroDataSet is reported, and the boxes after it stay
    // without a list.
    try {
        preencheLista(m_empresa, listasparametros::empresas(c), QStringLiteral("Código"), QStringLiteral("Razão social"));
        preencheLista(m_destinacao, listasparametros::operacoes(c), QStringLiteral("Código"), QStringLiteral("Descrição"));
        preencheLista(m_tabela, listasparametros::tabelasPreco(c), QStringLiteral("Código"), QStringLiteral("Descrição"));
        preencheLista(m_transportadora, listasparametros::transportadoras(c), QStringLiteral("Código"),
                      QStringLiteral("Nome"));
        preencheLista(m_formaPagto, listasparametros::formasPagamento(c), QStringLiteral("Tipo"),
                      QStringLiteral("Descrição"));
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
}

void TfrmParametros::escolheModelo(const QString& coluna)
{
    // Acts only while editing; otherwise the button does nothing.
    if (!Editando())
        return;
    // The reports are HTML templates here; older .fr3 names are still accepted.
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Selecione o Arquivo"), DiretorioAplicacao() + QStringLiteral("Relatorios"),
        QStringLiteral("Modelos de relatório (*.html *.fr3)"));
    // Cancelling the file dialog leaves the field as it was.
    if (arquivo.isEmpty())
        return;
    // Straight into the row: the bound editor shows it from there.
    dsCadastro()->setValue(coluna, NomeModeloRelatorio(arquivo));
}

void TfrmParametros::Novo()
{
    // Works like the base Novo, then applies PreencheParametrosPadrao to the new row and puts
    // focus on the enabled company box, so the company is chosen first.
    try {
        MostraFicha();
        dsCadastro()->last();
        dsCadastro()->append();
        PreencheParametrosPadrao(*dsCadastro());
        m_empresa->setEnabled(true);
        m_empresa->setFocus();
    } catch (...) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível inserir novo registro !"));
    }
}

void TfrmParametros::GravaNovo()
{
    // Novo runs only after a successful save; after a failure the row stays in edit with its
    // values.
    if (Gravar())
        Novo();
}

void TfrmParametros::SaiDaEmpresa()
{
    DataSet* ds = dsCadastro();
    // Acts only while inserting. m_saindo stops re-entry, because Desfazer and the focus moves
    // below can make the box lose focus again while this runs.
    if (m_saindo || !ds || ds->state() != EstadoDataSet::Insercao)
        return;
    m_saindo = true;
    const QString empresa = m_empresa->currentData().toString().trimmed();
    // An empty code cancels the new row through Desfazer, which also returns to the list page.
    if (empresa.isEmpty()) {
        Desfazer();
    } else {
        // When PosicionaOuAcrescentaEmpresa returns true, the company box is locked and focus
        // moves on to Destinação; otherwise the record page stays shown.
        if (PosicionaOuAcrescentaEmpresa(*ds, empresa)) {
            m_empresa->setEnabled(false);
            m_destinacao->setFocus();
        } else {
            MostraFicha();
        }
    }
    m_saindo = false;
}

void TfrmParametros::aoMudarEstado()
{
    // Runs the base enabling first, then this class's additions.
    TfrmModelo::aoMudarEstado();
    const bool editando = Editando();
    if (actGravaNovo)
        actGravaNovo->setEnabled(editando);
    // Any edit, including one started from the list page, brings up the record page.
    if (editando)
        MostraFicha();
    if (m_empresa) {
        // The company is chosen once, on a new row; it never changes afterwards.
        const bool novo = dsCadastro() && dsCadastro()->state() == EstadoDataSet::Insercao
                          && dsCadastro()->asString(QStringLiteral("CODIGO_EMPRESA")).isEmpty();
        m_empresa->setEnabled(novo);
    }
}

bool TfrmParametros::eventFilter(QObject* obj, QEvent* ev)
{
    // Opening the box's own drop-down takes focus with PopupFocusReason. That is not a departure,
    // so only other focus losses run SaiDaEmpresa.
    if (obj == m_empresa && ev->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(ev)->reason() != Qt::PopupFocusReason) {
        SaiDaEmpresa();
    }
    // The event always continues to the base filter, so focus still leaves normally.
    return TfrmModelo::eventFilter(obj, ev);
}

// ---------------------------------------------------------------------------

TfrmSincParametro::TfrmSincParametro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSincParametro"));
    setWindowTitle(QStringLiteral("Sincronização de Dados"));
    auto* grupo = new QGroupBox(QStringLiteral("Selecione o tipo de Sincronização de Dados"), this);
    m_normal = new QRadioButton(QStringLiteral("Normal"), grupo);
    m_dropbox = new QRadioButton(QStringLiteral("Dropbox"), grupo);
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(m_normal);
    lg->addWidget(m_dropbox);
    auto* botoes = new QDialogButtonBox(this);
    // Ok is the only button; closing the window rejects instead, and done still runs.
    QPushButton* ok = botoes->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grupo);
    l->addWidget(botoes);
    setMinimumWidth(340);
}

QString TfrmSincParametro::Escolha() const
{
    // Returns "N", "D", or an empty string when neither button is checked.
    if (m_normal->isChecked())
        return QStringLiteral("N");
    if (m_dropbox->isChecked())
        return QStringLiteral("D");
    return {};
}

void TfrmSincParametro::escolhe(const QString& forma)
{
    // For "N" or "D" the matching button ends up checked.
    m_normal->setChecked(forma == QLatin1String("N"));
    m_dropbox->setChecked(forma == QLatin1String("D"));
}

void TfrmSincParametro::done(int r)
{
    // done runs for accept and reject alike, so a checked choice is stored whichever way the
    // dialog ends. With nothing checked, the stored value stays as it was.
    const QString escolha = Escolha();
    if (!escolha.isEmpty())
        ParametrosPedido().FormaDeSincronia = escolha;
    QDialog::done(r);
}
