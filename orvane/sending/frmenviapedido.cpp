/*
 * Implements the order-sending window, which has two tabs. The first searches orders, lets the
 * user tick them and generates the send file, summary and archive; the second assembles a mail to
 * a customer. The search result is an in-memory DataSet held in m_lista and shown through a
 * DataSetModel wrapped by ModeloSelecao, which turns SELECAO into a check box, while two
 * connections keep the grid row and the list cursor in step. Sending work goes through the
 * envio::TEnvioPedidos in m_envio, which preparaDestino rebuilds with fresh settings before each
 * use while keeping its last paths and callbacks. Mail goes out through AbreEnviaEmail or through
 * the external program named in g_programaEmail.
 */
#include "frmenviapedido.h"

#include "aplicacao.h"
#include "comboboxquor.h"
#include "cursorespera.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "dmreport.h"
#include "frmenviaemail.h"
#include "funcoesjanela.h"
#include "janelasrelatorio.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "pesquisas.h"
#include "sistema.h"
#include "transacao.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// The program EnviarPedidoCliente starts. defineProgramaEmail replaces it, and an empty name
// resets it to xdg-email.
QString g_programaEmail = QStringLiteral("xdg-email");

// These texts also serve as keys: acao() finds a toolbar action by comparing its text with them,
// so changing a label here changes both the display and the lookup.
const char kGerar[] = "&Gerar Arquivo";
const char kEmail[] = "Enviar Email";
const char kCliente[] = "Enviar Pedido p/ Cliente";
const char kAnexar[] = "Anexar";
const char kFechar[] = "Fechar";
const char kPesquisar[] = "&Pesquisar";

// The selection column as a check box: ticked = "T", unticked = "F".
class ModeloSelecao : public QIdentityProxyModel {
public:
    // Passes the source model through one to one and changes only the SELECAO column.
    ModeloSelecao(DataSetModel* fonte, QObject* pai) : QIdentityProxyModel(pai), m_fonte(fonte) { setSourceModel(fonte); }

    bool ehSelecao(const QModelIndex& i) const
    {
        // A cell is the selection cell when its column maps to the SELECAO field of the current
        // DataSet. When there is no DataSet, no cell is.
        const DataSet* ds = m_fonte->dataSet();
        return ds && i.isValid() && m_fonte->fieldOfColumn(i.column()) == ds->fieldIndex(QStringLiteral("SELECAO"));
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        // The selection cell shows no "T"/"F" text, only a check state derived from it. All other
        // roles and cells pass through unchanged.
        if (ehSelecao(i)) {
            if (papel == Qt::CheckStateRole)
                return QIdentityProxyModel::data(i, Qt::EditRole).toString() == QLatin1String("T") ? Qt::Checked : Qt::Unchecked;
            if (papel == Qt::DisplayRole || papel == Qt::EditRole) return QVariant();
        }
        return QIdentityProxyModel::data(i, papel);
    }
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override
    {
        // Only check-state changes are accepted. The list cursor moves to the row first because
        // marcaSelecao works on the current row.
        if (ehSelecao(i) && papel == Qt::CheckStateRole) {
            DataSet* ds = m_fonte->dataSet();
            ds->moveTo(i.row());
            envio::marcaSelecao(*ds, v.toInt() == Qt::Checked);
            // This proxy emits the change itself, for the check role, so the view repaints the
            // box.
            Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
            return true;
        }
        return false;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        // Every cell is read-only as text; the selection cell can still be toggled through its
        // check box.
        Qt::ItemFlags f = QIdentityProxyModel::flags(i) & ~Qt::ItemIsEditable;
        if (ehSelecao(i)) f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    DataSetModel* m_fonte;
};

// The sending settings that can change while the screen is open.
void leDestino(envio::ConfigEnvio& c)
{
    // pastaPrograma is left as it is; only the representative and the Dropbox settings are read
    // again.
    c.representante = Sys().Cod_Representante;
    c.dropbox = ParametrosPedido().FormaDeSincronia == QLatin1String("D");
    c.pastaDropbox = TDM_Cupom::LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString()).trimmed();
}

QAction* acaoNaBarra(QToolBar* barra, TfrmEnviaPedido* janela, const char* texto, QStyle::StandardPixmap icone,
                     void (TfrmEnviaPedido::*slot)())
{
    // Each action is wired to a member slot of the window. The caller decides whether the action
    // joins m_acoes.
    auto* a = barra->addAction(janela->style()->standardIcon(icone), QString::fromUtf8(texto));
    QObject::connect(a, &QAction::triggered, janela, slot);
    return a;
}

} // namespace

void TfrmEnviaPedido::defineProgramaEmail(const QString& programa)
{
    g_programaEmail = programa.isEmpty() ? QStringLiteral("xdg-email") : programa;
}

QString TfrmEnviaPedido::programaEmail()
{
    return g_programaEmail;
}

TfrmEnviaPedido::TfrmEnviaPedido(TDM_Cupom& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Enviar Pedido"));
    setObjectName(QStringLiteral("frmEnviaPedido"));
    auto* raiz = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaArquivo(), QStringLiteral("Arquivo de Envio"));
    m_paginas->addTab(paginaEnviar(), QStringLiteral("Enviar"));
    raiz->addWidget(m_paginas);
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("pbProgresso"));
    m_progresso->setRange(0, 100);
    m_progresso->setValue(0);
    m_progresso->setMaximumHeight(16);
    raiz->addWidget(m_progresso);

    envio::ConfigEnvio c;
    c.pastaPrograma = DiretorioAplicacao();
    leDestino(c);
    m_envio = std::make_unique<envio::TEnvioPedidos>(m_dm.Conexao(), c);
    // Archive progress drives the bar, and unknown field types appear as an error message.
    m_envio->aoProgressoZip = [this](int p) { m_progresso->setValue(p); };
    m_envio->aoTipoDesconhecido = [](const QString&, const QString&) {
        TMensagens::MSG_Erro(QStringLiteral("Tipo de Campo não informado !"));
    };

    // Opening: customers, page, dates, mail boxes, search.
    ExecutaMostrandoFalhas([this] {
        QSqlQuery q = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT CODIGO, RAZAO_SOCIAL, CGC, CIDADE FROM CAD_DESTINAT ORDER BY RAZAO_SOCIAL"));
        // The empty first entry is what ProcuraCliente selects with setIndexItem(0) when the code
        // box is cleared.
        m_clientes->adiciona(QString(), QString());
        // Each entry shows name, (code), CGC and city, and carries the trimmed code as its value.
        while (q.next())
            m_clientes->adiciona(QStringLiteral("%1   (%2)   %3   %4")
                                     .arg(q.value(1).toString().trimmed(), q.value(0).toString().trimmed(),
                                          q.value(2).toString().trimmed(), q.value(3).toString().trimmed()),
                                 q.value(0).toString().trimmed());
    });
    m_paginas->setCurrentIndex(0);
    // The dates are set before the first search, so it runs with the default period and the
    // "ABERTO" status set in paginaArquivo.
    m_inicio->setDate(envio::inicioPadrao(Sys().Sys_Cod_Cliente));
    m_fim->setDate(QDate::currentDate());
    m_para->setText(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), QString()));
    m_cc->setText(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("CC"), QString()));
    InstalaNavegaEnterEsc(this, &EnterPressionaBotao);
    // The screen opens with a search already run, which also sets whether the generate and mail
    // actions are enabled.
    Pesquisar();
    resize(900, 560);
}

TfrmEnviaPedido::~TfrmEnviaPedido() = default;

QAction* TfrmEnviaPedido::acao(const QString& texto) const
{
    // Returns the first action with that text. Both pages have a "Fechar" action, but only the
    // first page's is stored in m_acoes.
    for (QAction* a : m_acoes)
        if (a->text() == texto) return a;
    return nullptr;
}

QWidget* TfrmEnviaPedido::paginaArquivo()
{
    auto* pagina = new QWidget(this);
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QToolBar(QStringLiteral("Arquivo de envio"), pagina);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* gerar = acaoNaBarra(barra, this, kGerar, QStyle::SP_DialogSaveButton, &TfrmEnviaPedido::GerarArquivo);
    gerar->setShortcut(QKeySequence(QStringLiteral("Alt+G")));
    m_acoes << gerar << acaoNaBarra(barra, this, kEmail, QStyle::SP_ArrowForward, &TfrmEnviaPedido::EnviarEmail)
            << acaoNaBarra(barra, this, kFechar, QStyle::SP_DialogCloseButton, &TfrmEnviaPedido::fecha);
    l->addWidget(barra);

    auto* filtros = new QGridLayout;
    m_status = new QComboBox(pagina);
    m_status->setObjectName(QStringLiteral("cbStatus"));
    m_status->addItems(envio::situacoesPesquisa());
    m_status->setCurrentText(QStringLiteral("ABERTO"));
    auto criaData = [pagina](const char* nome) {
        auto* d = new QDateEdit(pagina);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setObjectName(QLatin1String(nome));
        return d;
    };
    m_inicio = criaData("edDataInicial");
    m_fim = criaData("edDataFinal");
    m_cliente = new QLineEdit(pagina);
    m_cliente->setObjectName(QStringLiteral("edCliente"));
    // Customer codes are at most four characters long.
    m_cliente->setMaxLength(4);
    m_cliente->setMaximumWidth(70);
    m_cliente->setToolTip(QStringLiteral("Código do cliente (F1 pesquisa)"));
    // The filter lets F1 in this box open the customer search (see eventFilter).
    m_cliente->installEventFilter(this);
    m_nomeCliente = new QComboBox(pagina);
    m_nomeCliente->setObjectName(QStringLiteral("cbCliente"));
    m_nomeCliente->setMinimumWidth(320);
    m_clientes = std::make_unique<TComboBoxQuor>(m_nomeCliente);
    auto* pesquisar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString::fromUtf8(kPesquisar), pagina);
    pesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    filtros->addWidget(new QLabel(QStringLiteral("Status"), pagina), 0, 0);
    filtros->addWidget(m_status, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Data Inicial"), pagina), 0, 1);
    filtros->addWidget(m_inicio, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Data final"), pagina), 0, 2);
    filtros->addWidget(m_fim, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Cliente"), pagina), 0, 3, 1, 2);
    filtros->addWidget(m_cliente, 1, 3);
    filtros->addWidget(m_nomeCliente, 1, 4);
    filtros->addWidget(pesquisar, 1, 5);
    filtros->setColumnStretch(4, 1);
    l->addLayout(filtros);
    connect(pesquisar, &QPushButton::clicked, this, &TfrmEnviaPedido::Pesquisar);
    connect(m_cliente, &QLineEdit::editingFinished, this, &TfrmEnviaPedido::ProcuraCliente);
    // Choosing a name copies its code into the code box only when every character after the first
    // is a digit. Example: "A123" is copied; the empty first entry is not.
    connect(m_nomeCliente, &QComboBox::activated, this, [this] {
        const QString codigo = m_clientes->Value();
        bool digitos = !codigo.isEmpty();
        for (QChar ch : codigo.mid(1)) digitos = digitos && ch.isDigit();
        if (digitos) m_cliente->setText(codigo);
    });

    m_grade = new QTableView(pagina);
    m_grade->setObjectName(QStringLiteral("grdPedidos"));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the grid offers to send the current order to its customer.
    connect(m_grade, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QString::fromUtf8(kCliente), this, &TfrmEnviaPedido::EnviarPedidoCliente);
        menu.exec(m_grade->viewport()->mapToGlobal(p));
    });
    l->addWidget(m_grade, 1);
    return pagina;
}

QWidget* TfrmEnviaPedido::paginaEnviar()
{
    auto* pagina = new QWidget(this);
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QToolBar(QStringLiteral("Enviar"), pagina);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_acoes << acaoNaBarra(barra, this, kCliente, QStyle::SP_ArrowForward, &TfrmEnviaPedido::EnviarPedidoCliente)
            << acaoNaBarra(barra, this, kAnexar, QStyle::SP_FileLinkIcon, &TfrmEnviaPedido::Anexar);
    // This second close action stays out of m_acoes.
    acaoNaBarra(barra, this, kFechar, QStyle::SP_DialogCloseButton, &TfrmEnviaPedido::fecha);
    l->addWidget(barra);

    auto* anexos = new QLabel(QStringLiteral("Arquivos Anexos"), pagina);
    l->addWidget(anexos);
    auto* linha = new QHBoxLayout;
    m_anexos = new QListWidget(pagina);
    m_anexos->setObjectName(QStringLiteral("grdAnexos"));
    m_anexos->setMaximumHeight(110);
    auto* botoes = new QVBoxLayout;
    auto* anexarArquivo = new QPushButton(style()->standardIcon(QStyle::SP_FileLinkIcon), QStringLiteral("Anexar arquivo"), pagina);
    auto* excluir = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Excluir"), pagina);
    anexarArquivo->setObjectName(QStringLiteral("btnAnexar"));
    excluir->setObjectName(QStringLiteral("btnExcluirAnexo"));
    botoes->addWidget(anexarArquivo);
    botoes->addWidget(excluir);
    botoes->addStretch();
    linha->addWidget(m_anexos, 1);
    linha->addLayout(botoes);
    l->addLayout(linha);
    connect(anexarArquivo, &QPushButton::clicked, this, &TfrmEnviaPedido::Anexar);
    // Deleting the current item removes it from the list; with no current item nothing happens.
    connect(excluir, &QPushButton::clicked, this, [this] { delete m_anexos->currentItem(); });

    auto* campos = new QFormLayout;
    auto caixa = [pagina](const char* nome) {
        auto* e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    m_para = caixa("edPara");
    m_cc = caixa("edCC");
    m_assunto = caixa("edAssunto");
    m_mensagem = new QPlainTextEdit(pagina);
    m_mensagem->setObjectName(QStringLiteral("edMensagem"));
    campos->addRow(QStringLiteral("Para"), m_para);
    campos->addRow(QStringLiteral("CC"), m_cc);
    campos->addRow(QStringLiteral("Assunto"), m_assunto);
    campos->addRow(QStringLiteral("Mensagem"), m_mensagem);
    l->addLayout(campos, 1);
    return pagina;
}

void TfrmEnviaPedido::novaLista(std::unique_ptr<DataSet> lista)
{
    // Only these six fields are shown, in this order and with these headers; every other field is
    // hidden first.
    static const QList<QPair<const char*, const char*>> colunas = {
        {"SELECAO", " "}, {"NUMERO_DO_PEDIDO", "Pedido"}, {"DATA_DE_EMISSAO", "Emissão"},
        {"RAZAO_SOCIAL", "Cliente"}, {"SITUACAO_DO_PEDIDO", "Status"}, {"VALOR_NOTA_FISCAL", "Valor"}};
    for (int i = 0; i < lista->fieldCount(); ++i) lista->fieldDef(lista->field(i).nome).visivel = false;
    for (const auto& [campo, rotulo] : colunas) {
        Campo& c = lista->fieldDef(QLatin1String(campo));
        c.visivel = true;
        c.rotulo = QString::fromUtf8(rotulo);
    }
    DataSetModel* anterior = m_modelo;
    // ModeloSelecao is a child of the new DataSetModel, so both are freed together when the next
    // list's model replaces this one.
    m_modelo = new DataSetModel(lista.get(), this);
    auto* selecao = new ModeloSelecao(m_modelo, m_modelo);
    m_grade->setModel(selecao);
    delete anterior;   // with its check-box model; then the list it showed
    m_lista = std::move(lista);
    // The grid's current row and the list's cursor kept in step.
    DataSet* ds = m_lista.get();
    // Both connections are owned by m_modelo, so they end when the model is deleted. The checks
    // against the current index stop each connection from triggering the other in a loop.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, m_modelo, [ds](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != ds->currentIndex()) ds->moveTo(atual.row());
    });
    connect(ds, &DataSet::scrolled, m_modelo, [this, ds, selecao] {
        const int linha = ds->currentIndex();
        if (linha >= 0 && m_grade->currentIndex().row() != linha)
            m_grade->setCurrentIndex(selecao->index(linha, qMax(0, m_grade->currentIndex().column())));
    });
    // The grid starts on the list's current row (the first row after a search), in the selection
    // column.
    if (ds->currentIndex() >= 0) m_grade->setCurrentIndex(selecao->index(ds->currentIndex(), 0));
    // The columns in the grid's order.
    auto* cab = m_grade->horizontalHeader();
    // Columns are moved on screen into the order of colunas. A field missing from the list is
    // skipped.
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
        const int col = m_modelo->columnOfField(QLatin1String(colunas[i].first));
        if (col >= 0) cab->moveSection(cab->visualIndex(col), i);
    }
    cab->setSectionResizeMode(m_modelo->columnOfField(QStringLiteral("RAZAO_SOCIAL")), QHeaderView::Stretch);
    m_grade->setColumnWidth(m_modelo->columnOfField(QStringLiteral("SELECAO")), 28);
    atualizaAcoes();
}

void TfrmEnviaPedido::atualizaAcoes()
{
    // The generate and mail actions are enabled only when there is a list with at least one
    // record.
    const bool temLinhas = m_lista && m_lista->recordCount() > 0;
    if (QAction* a = acao(QString::fromUtf8(kGerar))) a->setEnabled(temLinhas);
    if (QAction* a = acao(QString::fromUtf8(kEmail))) a->setEnabled(temLinhas);
}

void TfrmEnviaPedido::Pesquisar()
{
    ExecutaMostrandoFalhas([this] {
        envio::FiltroPedidos f;
        f.inicio = m_inicio->date();
        f.fim = m_fim->date();
        f.situacao = m_status->currentText();
        f.cliente = m_cliente->text().trimmed();
        // The wait cursor stays on through the search and the refill of the grid.
        CursorEspera espera;
        novaLista(envio::pesquisaPedidos(m_dm.Conexao(), f));
    });
}

void TfrmEnviaPedido::ProcuraCliente()
{
    const QString codigo = m_cliente->text().trimmed();
    // An empty code resets the name box to its blank first entry without querying the database.
    if (codigo.isEmpty()) {
        m_clientes->setIndexItem(0);
        return;
    }
    ExecutaMostrandoFalhas([this, &codigo] {
        QSqlQuery q = executaSql(m_dm.Conexao(),
                                 QStringLiteral("SELECT CAD_DESTINAT.CODIGO, CAD_DESTINAT.RAZAO_SOCIAL FROM CAD_DESTINAT "
                                                "WHERE (CAD_DESTINAT.CODIGO = ?)"),
                                 {codigo});
        // An unknown code leaves the name box as it was.
        if (q.next()) m_clientes->selecionaValor(q.value(0).toString().trimmed());
    });
}

bool TfrmEnviaPedido::preparaDestino()
{
    // The settings are read again each time, so a changed representative or sync mode takes
    // effect. In Dropbox mode without a folder the user picks one, which is saved to the ini;
    // cancelling stops the action.
    envio::ConfigEnvio c = m_envio->config();
    leDestino(c);
    if (c.dropbox && c.pastaDropbox.isEmpty()) {
        c.pastaDropbox = SelecionaPasta(QStringLiteral("Selecione a pasta para exportar os Pedidos"));
        if (c.pastaDropbox.isEmpty()) return false;
        TDM_Cupom::GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), c.pastaDropbox);
    }
    // TEnvioPedidos is rebuilt because its config is fixed at construction. The last file paths
    // and the callbacks are carried over to the new object.
    const QString txt = m_envio->FArquivoTXT, pdf = m_envio->FArquivoPDF;
    auto progresso = m_envio->aoProgressoZip;
    auto tipo = m_envio->aoTipoDesconhecido;
    m_envio = std::make_unique<envio::TEnvioPedidos>(m_dm.Conexao(), c);
    m_envio->FArquivoTXT = txt;
    m_envio->FArquivoPDF = pdf;
    m_envio->aoProgressoZip = progresso;
    m_envio->aoTipoDesconhecido = tipo;
    return true;
}

void TfrmEnviaPedido::GerarArquivo()
{
    // Nothing happens without a list, or when the Dropbox folder choice was cancelled.
    if (!m_lista || !preparaDestino()) return;
    QString falha;
    try {
        CursorEspera espera;
        m_envio->gravaArquivoEnvio(envio::pedidosSelecionados(*m_lista));
    } catch (const ErroDataSet& e) {
        falha = e.texto();
    }
    // falha stays null unless an exception was caught.
    if (!falha.isNull()) {
        TMensagens::MSG_Erro(QStringLiteral("O arquivo não pode ser gerado") + falha);
        return;
    }
    // With an empty list only the send file is written and no summary, but archiving still runs.
    if (m_lista->recordCount() == 0) {
        TMensagens::MSG_Informacao(QStringLiteral("Sem registros !"));
    } else {
        // Unticked rows are hidden before the summary, so the report and the later actions see
        // only the orders that were sent.
        envio::restringeSelecionados(*m_lista);
        atualizaAcoes();
        const bool gravou = ExecutaMostrandoFalhas([this] {
            CursorEspera espera;
            m_envio->gravaResumo(*m_lista, m_inicio->date(), m_fim->date());
        });
        if (!gravou) return;
    }
    // A failed archive shows its message and stops here. The mail question is asked only after
    // every file is in place.
    if (!arquivaEnvio()) return;
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Arquivo de Pedidos gerado com sucesso em: \r\n") + m_envio->FArquivoTXT +
                                    QStringLiteral("\r\n\r\nEnviar E-Mail com o arquivo do Pedido?")))
        return;
    // The archive is the representative's only copy of what goes to the head office:
    // it stays in Enviar/ after the mail (it can be attached again from there). In
    // Dropbox mode the summary goes, as a copy, and the folder keeps the original.
    if (m_envio->config().dropbox)
        entregaEmail(copiaParaEnviar(m_envio->FArquivoPDF), false);
    else
        entregaEmail(m_envio->FArquivoTXT, true);
}

void TfrmEnviaPedido::EnviarEmail()
{
    if (!m_lista || !preparaDestino()) return;
    // restringeSelecionados moves the cursor to the first visible row, and that order supplies
    // both the sheet and the recipient address.
    envio::restringeSelecionados(*m_lista);
    atualizaAcoes();
    if (m_lista->recordCount() == 0) {
        TMensagens::MSG_Informacao(QStringLiteral("Sem registros !"));
        return;
    }
    QString folha;
    const bool gravou = ExecutaMostrandoFalhas([this, &folha] {
        CursorEspera espera;
        // The company's print script is loaded first, using CodigoEmpresa from the parameters or,
        // when that is empty, the session company.
        TDmReport(m_dm.Conexao()).scriptImpressao(ParametrosPedido().CodigoEmpresa.isEmpty() ? Sys().Empresa
                                                                                           : ParametrosPedido().CodigoEmpresa,
                                                  ParametrosPedido().UtilizaGrade);
        folha = m_envio->gravaFolhaPedido(pedidoAtual(), m_inicio->date(), m_fim->date());
    });
    if (!gravou) return;
    // The mail carries the sheet of the first selected order to its customer, and
    // nothing else: the send file and its archive hold every selected customer's
    // orders and belong to the head office, so they are neither packed with the sheet
    // nor touched. The sheet is deleted once the mail has gone (in Dropbox mode a
    // copy goes, and the folder keeps the original).
    entregaEmail(m_envio->config().dropbox ? copiaParaEnviar(folha) : folha, false);
}

QString TfrmEnviaPedido::copiaParaEnviar(const QString& arquivo) const
{
    // An empty path is returned unchanged. A failed copy returns the original path, so the mail
    // still has an attachment.
    if (arquivo.isEmpty()) return arquivo;
    const QString copia = DiretorioAplicacao() + QStringLiteral("Enviar/") + QFileInfo(arquivo).fileName();
    QDir().mkpath(QFileInfo(copia).absolutePath());
    // Any older file of that name in Enviar/ is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(copia);
    return QFile::copy(arquivo, copia) ? copia : arquivo;
}

bool TfrmEnviaPedido::arquivaEnvio()
{
    // In Dropbox mode the files stay in the folder as they are.
    if (m_envio->config().dropbox) return true;
    QString erro;
    const bool ok = m_envio->arquiva(&erro);
    // The bar is reset whether archiving worked or not.
    m_progresso->setValue(0);
    if (!ok) TMensagens::MSG_Erro(QStringLiteral("Error Msg: ") + erro);
    return ok;
}

void TfrmEnviaPedido::entregaEmail(const QString& anexo, bool mantemAnexo)
{
    TEntregaEmail e;
    e.Anexo = anexo;
    // The archive is kept after the mail; sheets and copies are not.
    e.MantemAnexo = mantemAnexo;
    e.Assunto = envio::assuntoEnvio(Sys().Nome_Usuario);
    e.Para = emailAtual();
    e.CorpoHtml = envio::corpoEnvio(Sys().Nome_Usuario, m_inicio->date(), m_fim->date());
    // The HTML body is also shown in the message box of the second tab.
    m_mensagem->setPlainText(e.CorpoHtml.join(QLatin1Char('\n')));
    AbreEnviaEmail(e);
}

QString TfrmEnviaPedido::valorAtual(const QString& campo) const
{
    // Returns empty when there is no list or no current row, so callers test isEmpty.
    if (!m_lista || m_lista->currentIndex() < 0) return QString();
    return m_lista->value(campo).toString().trimmed();
}

QString TfrmEnviaPedido::pedidoAtual() const
{
    return valorAtual(QStringLiteral("NUMERO_DO_PEDIDO"));
}

QString TfrmEnviaPedido::emailAtual() const
{
    return valorAtual(QStringLiteral("ENDERECO_ELETRONICO"));
}

QStringList TfrmEnviaPedido::Anexos() const
{
    QStringList r;
    for (int i = 0; i < m_anexos->count(); ++i) r.append(m_anexos->item(i)->text());
    return r;
}

void TfrmEnviaPedido::adicionaAnexo(const QString& caminho)
{
    // Empty paths are ignored, and longer ones are cut to 500 characters.
    if (!caminho.isEmpty()) m_anexos->addItem(caminho.left(500));
}

void TfrmEnviaPedido::EnviarPedidoCliente()
{
    // Uses the list's current row whether or not it is ticked.
    const QString numero = pedidoAtual();
    if (numero.isEmpty()) {
        TMensagens::MSG_Informacao(QStringLiteral("Sem Pedidos Selecionados!"));
        return;
    }
    QString pdf;
    const bool gerou = ExecutaMostrandoFalhas([this, &numero, &pdf] {
        CursorEspera espera;
        pdf = TDmReport(m_dm.Conexao()).GeraPDFPedido(numero);
    });
    if (!gerou) return;
    // The attachment list is replaced by the new PDF alone, and the address, subject and message
    // are filled from the order.
    m_anexos->clear();
    adicionaAnexo(pdf);
    m_para->setText(emailAtual());
    m_assunto->setText(QStringLiteral("Pedido: ") + numero);
    m_mensagem->setPlainText(QStringLiteral("Att.: ") + Sys().Nome_Usuario + QStringLiteral(" - ") +
                             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm")));
    m_paginas->setCurrentIndex(1);
    m_valida.limpa();
    if (m_assunto->text().trimmed().isEmpty()) {
        m_valida.ValidaParametos(m_assunto, QStringLiteral("Informe o assunto !"));
        return;
    }
    // A new message in the desktop mail client, the recipients typed there.
    QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), m_assunto->text(), QStringLiteral("--body"),
                           m_mensagem->toPlainText()};
    // Each attachment adds its own --attach pair.
    for (const QString& a : Anexos()) argumentos << QStringLiteral("--attach") << a;
    // The process is a child of the window and deletes itself when it ends or fails to start. The
    // method does not wait for it.
    auto* processo = new QProcess(this);
    connect(processo, &QProcess::finished, processo, [processo](int codigo, QProcess::ExitStatus status) {
        // A crash or a non-zero exit shows the program's stderr, or the exit code when stderr is
        // empty.
        if (status != QProcess::NormalExit || codigo != 0) {
            const QString erro = QString::fromLocal8Bit(processo->readAllStandardError()).trimmed();
            TMensagens::MSG_Erro(QStringLiteral("E-mail não enviado! ") +
                                 (erro.isEmpty() ? QStringLiteral("código %1").arg(codigo) : erro) +
                                 QStringLiteral(" Verificar configurações do Outlook "));
        }
        processo->deleteLater();
    });
    connect(processo, &QProcess::errorOccurred, processo, [processo](QProcess::ProcessError e) {
        // Only a failed start is handled here; a process that started ends in finished, handled
        // above.
        if (e != QProcess::FailedToStart) return;
        TMensagens::MSG_Erro(QStringLiteral("E-mail não enviado! ") + processo->errorString() +
                             QStringLiteral(" Verificar configurações do Outlook "));
        processo->deleteLater();
    });
    processo->start(g_programaEmail, argumentos);
}

void TfrmEnviaPedido::Anexar()
{
    // Enviar/ is created if needed so the dialog opens where the archives are written.
    const QString pasta = DiretorioAplicacao() + QStringLiteral("Enviar");
    QDir().mkpath(pasta);
    QFileDialog dialogo(this, QStringLiteral("Selecione o Arquivo"), pasta,
                        QStringLiteral("Arquivos Zip (*.Zip *.zip);;Todos Arquivos (*)"));
    dialogo.setDefaultSuffix(QStringLiteral("Zip"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setObjectName(QStringLiteral("dlgAnexar"));
    // Cancelling, or selecting nothing, adds nothing.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    adicionaAnexo(dialogo.selectedFiles().first());
}

void TfrmEnviaPedido::fecha()
{
    // Inside an MDI area the subwindow is closed so its frame goes too; otherwise the widget
    // itself is closed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void TfrmEnviaPedido::closeEvent(QCloseEvent* e)
{
    // The To and CC boxes are saved on every close, and the constructor reads them back.
    TDM_Cupom::GravaIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), m_para->text());
    TDM_Cupom::GravaIni(QStringLiteral("EMAIL"), QStringLiteral("CC"), m_cc->text());
    QWidget::closeEvent(e);
}

void TfrmEnviaPedido::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Centring happens once, on the first show: the subwindow is centred in the MDI viewport and
    // never placed above or to the left of its top-left corner.
    if (m_centralizada) return;
    m_centralizada = true;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->mdiArea()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
    }
}

bool TfrmEnviaPedido::eventFilter(QObject* obj, QEvent* ev)
{
    // F1 in the code box opens the customer search. A chosen code is filled in and looked up, and
    // the key is consumed whether or not a code was chosen.
    if (obj == m_cliente && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F1) {
        const QString codigo = PesquisaCliente(this, m_dm);
        if (!codigo.isEmpty()) {
            m_cliente->setText(codigo);
            ProcuraCliente();
        }
        return true;
    }
    return QWidget::eventFilter(obj, ev);
}
