/*
 * Builds the main order window over the order header (dm.VEN_PEDIDOC) and its items
 * (dm.VEN_PEDIDOG) and passes its commands to a TPedido. Each command is a QAction kept in m_acoes
 * under its ComandoPedido number. atualizaEstado enables each action through TPedido::Oferecido,
 * and it reruns whenever TPedido emits statusMudou or itensMudaram. Commands with no code in the
 * window go through executaRegistrada to handlers stored with RegistraAcaoPedido in one
 * process-wide table. Header fields are bound to columns by a Vinculador, and the item list's
 * columns depend on whether the grid (colour and size) mode is on.
 */
#include "frmpedidog.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmalterapreco.h"
#include "frmcancelaritem.h"
#include "frmchecacliente.h"
#include "frmconsultavenda.h"
#include "frmusuarios.h"
#include "campodata.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "parametrospedido.h"
#include "pedido.h"
#include "pesquisas.h"
#include "regraspedido.h"
#include "sistema.h"
#include "transacao.h"
#include "vinculador.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A function-local static: one table for the whole process, created on first use, so handlers can
// be registered before any window exists.
QHash<int, AcaoPedido>& acoesRegistradas()
{
    static QHash<int, AcaoPedido> acoes;
    return acoes;
}

// kColunasSimples and kTitulosSimples are read together by index in preparaListaSimples, so they
// must keep the same count and order.
const char* const kColunasSimples[] = {"ITEM_DO_PEDIDO", "CODIGO_DO_ITEM", "REFERENCIA", "CODIGO_DA_COR_TECIDO",
                                       "DESCRICAO_DO_ITEM", "UNIDADE_FISCAL", "QUANTIDADE", "PRECO_UNITARIO", "PRECO_TOTAL"};
const char* const kTitulosSimples[] = {"Seq", "Código", "Referência", "Cor", "Descrição", "Un", "Quantidade",
                                       "Pr. Unitário", "Pr. Total"};

// For example, qtd(3) gives "QTD3"; grid mode uses the twelve size quantity fields QTD1 to QTD12.
QString qtd(int n) { return QStringLiteral("QTD%1").arg(n); }

} // namespace

void RegistraAcaoPedido(ComandoPedido comando, AcaoPedido acao)
{
    // QHash::insert replaces any earlier handler for the same command, so the last registration
    // wins.
    acoesRegistradas().insert(int(comando), std::move(acao));
}

bool AcaoPedidoRegistrada(ComandoPedido comando)
{
    // For a command with no entry, value() returns a default-constructed AcaoPedido, and the
    // result is that object's bool conversion.
    return bool(acoesRegistradas().value(int(comando)));
}

TfrmPedidoG::TfrmPedidoG(TDM_Cupom& dm, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmPedidoG"));
    setWindowTitle(QStringLiteral("Pedidos"));
    // The grid mode is read once here, so a change to the parameter only affects windows created
    // afterwards.
    m_usaGrade = ParametrosPedido().UtilizaGrade == QLatin1String("S");
    try {
        // The structure is learned only when the items dataset has no fields yet, because the
        // column setup in montaItens needs field definitions to work on.
        if (dm.VEN_PEDIDOG->fieldCount() == 0)
            dm.VEN_PEDIDOG->learnStructure();
        m_pedido = new TPedido(dm, this);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        // After a failed open, m_falhaAbertura keeps NovaVenda and LocalizarVenda disabled in
        // atualizaEstado. A TPedido is still created so that later code always has an object to
        // call.
        m_falhaAbertura = true;
        if (!m_pedido) m_pedido = new TPedido(dm, this);
    }
    TPedido::Interacao interacao;
    // TPedido asks the user things only through these callbacks, each of which opens its dialog
    // with this window as parent.
    interacao.escolheCliente = [this] { return ::EscolheCliente(this, m_dm); };
    interacao.pesquisaCidade = [this](QString* cidade, QString* uf) { return PesquisaCidade(this, m_dm, cidade, uf); };
    interacao.autorizaSupervisor = [this] { return AutorizacaoSupervisor(m_dm.Conexao()); };
    m_pedido->defineInteracao(interacao);

    // The order's commands in two rows; the items' above the item list.
    auto* barraPedido = new QToolBar(this);
    barraPedido->setObjectName(QStringLiteral("barraComandos"));
    auto* barraOutros = new QToolBar(this);
    barraOutros->setObjectName(QStringLiteral("barraOutros"));
    auto* barraItens = new QToolBar(this);
    barraItens->setObjectName(QStringLiteral("barraItens"));
    for (QToolBar* b : {barraPedido, barraOutros, barraItens}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(20, 20));
    }
    using C = ComandoPedido;
    // criaAcao adds each action to whichever bar m_barra points at, so m_barra is switched before
    // each group is created.
    m_barra = barraPedido;
    criaAcao(C::NovaVenda, QStringLiteral("Nova Venda (F1)"), {Qt::Key_F1}, &TfrmPedidoG::NovaVenda);
    criaAcao(C::AbortaVenda, QStringLiteral("Aborta Venda (F3)"), {Qt::Key_F3}, &TfrmPedidoG::AbortaVenda);
    criaAcao(C::LocalizarVenda, QStringLiteral("Localizar Venda (F6)"), {Qt::Key_F6}, &TfrmPedidoG::LocalizarVenda);
    criaAcao(C::Totalizar, QStringLiteral("Totalizar (F7)"), {Qt::Key_F7}, &TfrmPedidoG::Totalizar);
    criaAcao(C::Alterar, QStringLiteral("Alterar (F8)"), {Qt::Key_F8}, &TfrmPedidoG::Alterar);
    criaAcao(C::Voltar, QStringLiteral("Voltar (F9)"), {Qt::Key_F9}, &TfrmPedidoG::Voltar);
    criaAcao(C::ExcluirVenda, QStringLiteral("Excluir venda (Ctrl+Del)"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
             &TfrmPedidoG::ExcluirVenda);
    m_barra = barraOutros;
    criaAcao(C::AlterarPreco, QStringLiteral("Alterar Preço (F4)"), {Qt::Key_F4}, &TfrmPedidoG::AlterarPreco);
    criaAcao(C::ConsultarTabela, QStringLiteral("Consultar Tabela (F5)"), {Qt::Key_F5}, &TfrmPedidoG::ConsultarTabela);
    criaAcao(C::DadosCliente, QStringLiteral("Dados Cliente (F11)"), {Qt::Key_F11}, &TfrmPedidoG::DadosCliente);
    criaAcao(C::Imprimir, QStringLiteral("Imprimir (Ctrl+P)"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, &TfrmPedidoG::Imprimir);
    criaAcao(C::Vencimentos, QStringLiteral("Vencimentos"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, &TfrmPedidoG::Vencimentos);
    // Sair gets no slot here; it is connected to close below, so leaving always goes through
    // closeEvent.
    criaAcao(C::Sair, QStringLiteral("Sair (Alt+F4)"), {QKeySequence(Qt::ALT | Qt::Key_F4)}, nullptr);
    m_barra = barraItens;
    criaAcao(C::NovoItem, QStringLiteral("Novo Item (Ins)"), {Qt::Key_Insert}, &TfrmPedidoG::NovoItem);
    criaAcao(C::AlterarItem, QStringLiteral("Alterar Item"), {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, &TfrmPedidoG::AlterarItem);
    criaAcao(C::CancelarItem, QStringLiteral("Cancelar Item (Ctrl+Del)"),
             {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, &TfrmPedidoG::CancelarItem);
    m_barra = barraPedido;
    connect(Comando(C::Sair), &QAction::triggered, this, &QWidget::close);
    // The table is indexed by int(ComandoPedido): entry i is the icon for command number i, for
    // numbers 0 through int(Sair).
    const QStyle::StandardPixmap figuras[] = {
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogDiscardButton, QStyle::SP_DialogResetButton, QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton, QStyle::SP_DialogOpenButton, QStyle::SP_ArrowBack,
        QStyle::SP_FileDialogInfoView, QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon, QStyle::SP_DialogCancelButton,
        QStyle::SP_TrashIcon, QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogListView, QStyle::SP_DialogCloseButton};
    for (int i = 0; i <= int(C::Sair); ++i)
        if (QAction* a = m_acoes.value(i)) a->setIcon(style()->standardIcon(figuras[i]));

    // State box, order number and barcode field.
    m_situacao = new QComboBox(this);
    m_situacao->setObjectName(QStringLiteral("cbSituacao"));
    for (const char* s : SituacoesPedido)
        m_situacao->addItem(QLatin1String(s), QLatin1String(s));
    m_numero = new QLabel(this);
    m_numero->setObjectName(QStringLiteral("lbNumero"));
    QFont grande = m_numero->font();
    // For example, a 9 pt font becomes 12.6 pt bold; the same font is reused for the total.
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    grande.setBold(true);
    m_numero->setFont(grande);
    m_codBarras = new QLineEdit(this);
    m_codBarras->setObjectName(QStringLiteral("edCodBarras"));
    m_codBarras->setToolTip(QStringLiteral("Para informar a quantidade digite qtd * Codigo Barras "));
    m_codBarras->setStatusTip(m_codBarras->toolTip());
    m_codBarras->setMinimumWidth(260);
    auto* rotuloBarras = new QLabel(QStringLiteral("Cod. Barras (Alt+B)"), this);
    rotuloBarras->setBuddy(m_codBarras);
    // With WidgetWithChildrenShortcut, Alt+B fires only while focus is inside this window. The
    // focus jump is skipped while the field is disabled, which is the case outside editable
    // states.
    auto* altB = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_B), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(altB, &QShortcut::activated, this, [this] {
        if (m_codBarras->isEnabled()) m_codBarras->setFocus();
    });

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Pedido"), this));
    topo->addWidget(m_numero);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(QStringLiteral("Situação"), this));
    topo->addWidget(m_situacao);
    topo->addSpacing(16);
    topo->addWidget(rotuloBarras);
    topo->addWidget(m_codBarras, 1);

    m_vinculador = new Vinculador(dm.VEN_PEDIDOC, this);
    // The editable state of the header fields is handled here, by atualizaEstado through
    // m_editores.
    m_vinculador->setControlaSomenteLeitura(false);
    m_vinculador->vincula(m_situacao, QStringLiteral("SITUACAO_DO_PEDIDO"));

    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("paginas"));
    // These builders bind their fields through m_vinculador, so the binder must exist before they
    // run. montaItens creates m_itens and m_detalhe, which the layout below uses.
    m_paginas->addTab(montaInformacoes(), QStringLiteral("Informações"));
    m_paginas->addTab(montaEnderecos(), QStringLiteral("Endereços"));
    montaItens();

    m_ocultaGrade = new QCheckBox(QStringLiteral("Ocultar Grade"), this);
    m_ocultaGrade->setObjectName(QStringLiteral("ckOcultaGrade"));
    // The hide-grid box appears only in grid mode; aplicaOcultaGrade also does nothing outside it.
    m_ocultaGrade->setVisible(m_usaGrade);
    m_ocultaPreco = new QCheckBox(QStringLiteral("Ocultar Qtd e Preço Total"), this);
    m_ocultaPreco->setObjectName(QStringLiteral("ckOcultaPreco"));
    // The choice is kept in the ini file: "Ativo" means hidden, and any other value, including a
    // missing one, means shown. The box is checked before the toggled connection exists, so
    // nothing runs here; carregaListas applies the state later.
    m_ocultaPreco->setChecked(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("OCULTA_PRECO"), QString())
                              == QLatin1String("Ativo"));
    connect(m_ocultaGrade, &QCheckBox::toggled, this, &TfrmPedidoG::aplicaOcultaGrade);
    connect(m_ocultaPreco, &QCheckBox::toggled, this, [this](bool marcado) {
        TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_ITENS"), QStringLiteral("OCULTA_PRECO"),
                            marcado ? QStringLiteral("Ativo") : QStringLiteral("Inativo"));
        aplicaOcultaPreco();
    });
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbTotal"));
    m_total->setFont(grande);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_ocultaGrade);
    rodape->addWidget(m_ocultaPreco);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total da Mercadoria"), this));
    rodape->addWidget(m_total);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(m_paginas);
    auto* lista = new QWidget(divisor);
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(barraItens);
    ll->addWidget(m_itens, 1);
    ll->addWidget(m_detalhe);
    divisor->addWidget(lista);
    // Extra height on resize goes to the item list rather than to the tab pages.
    divisor->setStretchFactor(1, 1);

    auto* l = new QVBoxLayout(this);
    l->addWidget(barraPedido);
    l->addWidget(barraOutros);
    l->addLayout(topo);
    l->addWidget(divisor, 1);
    l->addLayout(rodape);

    // Enter moves on, Escape back; Enter in the barcode field adds the item.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Returning true tells the navigation helper that the key was handled; returning false
        // lets it move focus as usual.
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (foco == m_codBarras && enter) {
            LeCodigoBarras();
            return true;
        }
        if (foco == m_itens && enter) {
            // Enter on the list goes straight to AlterarItem, which checks itself whether the
            // command is offered.
            AlterarItem();
            return true;
        }
        return false;
    });

    connect(m_pedido, &TPedido::statusMudou, this, &TfrmPedidoG::atualizaEstado);
    connect(m_pedido, &TPedido::itensMudaram, this, &TfrmPedidoG::atualizaEstado);
    connect(dm.VEN_PEDIDOG, &DataSet::scrolled, this, [this] {
        atualizaDetalhe();
        // Moving between items refreshes the detail card. In editable states only AlterarItem is
        // re-enabled, because whether it is offered can depend on the row now under the cursor.
        if (EstadoEditavel(StatusVenda()))
            Comando(ComandoPedido::AlterarItem)->setEnabled(m_pedido->Oferecido(ComandoPedido::AlterarItem));
    });
    connect(dm.VEN_PEDIDOC, &DataSet::fieldChanged, this, [this] { atualizaEstado(); });
    connect(m_itens, &QTableView::doubleClicked, this, [this] {
        // A double-click opens the item only when AlterarItem is currently enabled.
        if (Comando(ComandoPedido::AlterarItem)->isEnabled()) AlterarItem();
    });

    // The window's command keys win over the editing keys of its fields (Shift+Del,
    // Ctrl+Del, Ctrl+Ins, Ins in a text field).
    for (QWidget* filho : findChildren<QWidget*>())
        filho->installEventFilter(this);

    carregaListas();
    atualizaEstado();
    resize(1020, 660);
}

bool TfrmPedidoG::eventFilter(QObject* obj, QEvent* ev)
{
    // A field that accepts ShortcutOverride keeps the key for itself. Swallowing the event here
    // for any key bound to an enabled action leaves it unaccepted, so Qt triggers the action. For
    // example, Ctrl+Del in the barcode field cancels the item instead of deleting a word.
    if (ev->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<QKeyEvent*>(ev);
        const QKeySequence tecla(k->keyCombination());
        for (QAction* a : std::as_const(m_acoes))
            if (a->isEnabled() && a->shortcuts().contains(tecla))
                return true;   // not taken by the field: the command's shortcut runs
    }
    return QWidget::eventFilter(obj, ev);
}

TfrmPedidoG::~TfrmPedidoG()
{
    // The list must not outlive its model's table in a half-closed state.
    m_itens->setModel(nullptr);
}

// Creates one command action, adds it to the current bar, wires it to an optional slot and records
// it in m_acoes under the command's number, replacing any earlier action for that number.
QAction* TfrmPedidoG::criaAcao(ComandoPedido comando, const QString& legenda, const QList<QKeySequence>& teclas,
                               void (TfrmPedidoG::*slot)())
{
    auto* a = new QAction(legenda, this);
    a->setObjectName(legenda);
    a->setShortcuts(teclas);
    // The action is added to the window as well as to its bar, so with this context its keys work
    // wherever focus is inside the window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    m_barra->addAction(a);
    if (slot)
        connect(a, &QAction::triggered, this, [this, slot] { executaProtegido([&] { (this->*slot)(); }); });
    m_acoes.insert(int(comando), a);
    return a;
}

QWidget* TfrmPedidoG::montaInformacoes()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    // Each field is named "ed" plus its column and bound to that column; a width of 0 means no
    // maximum. Editable fields go into m_editores for atualizaEstado to toggle, and the others are
    // made read-only for good. Every call in this page passes false.
    auto campo = [&](const char* nome, int largura, bool editavel) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(nome));
        if (largura) e->setMaximumWidth(largura);
        m_vinculador->vincula(e, QLatin1String(nome));
        if (editavel) m_editores << e;
        else e->setReadOnly(true), MostraSomenteLeitura(e, true);
        return e;
    };
    auto rotulo = [&](const QString& texto, QWidget* buddy) {
        auto* r = new QLabel(texto, p);
        r->setBuddy(buddy);
        return r;
    };

    auto* codigo = campo("CODIGO", 70, false);
    auto* botaoCliente = new QToolButton(p);
    botaoCliente->setObjectName(QStringLiteral("btnCliente"));
    botaoCliente->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    botaoCliente->setToolTip(QStringLiteral("Escolher o cliente"));
    connect(botaoCliente, &QToolButton::clicked, this, [this] { executaProtegido([this] { EscolheCliente(); }); });
    // The client button is in m_editores, so it is enabled only in editable states.
    m_editores << botaoCliente;
    auto* linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(codigo);
    linhaCliente->addWidget(botaoCliente);
    linhaCliente->addWidget(campo("RAZAO_SOCIAL", 0, false), 1);
    g->addWidget(rotulo(QStringLiteral("Cliente"), codigo), 0, 0);
    g->addLayout(linhaCliente, 0, 1, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("Fantasia"), p), 1, 0);
    g->addWidget(campo("NOME_FANTASIA_EMITDEST", 0, false), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("CNPJ / CPF"), p), 1, 2);
    g->addWidget(campo("CGC", 0, false), 1, 3);

    m_consumidor = new QComboBox(p);
    m_consumidor->setObjectName(QStringLiteral("cbConsumidorFinal"));
    m_consumidor->addItem(QStringLiteral("S - Sim"), QStringLiteral("S"));
    m_consumidor->addItem(QStringLiteral("N - Não"), QStringLiteral("N"));
    m_vinculador->vincula(m_consumidor, QStringLiteral("CONSUMIDOR_FINAL"));
    m_editores << m_consumidor;
    g->addWidget(rotulo(QStringLiteral("Consumidor Final"), m_consumidor), 2, 0);
    g->addWidget(m_consumidor, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Representante"), p), 2, 2);
    g->addWidget(campo("NOME_FANTASIA_REPRESENT", 0, false), 2, 3);

    // The destination box is not in m_editores; atualizaEstado enables it on rules of its own.
    m_destinacao = new QComboBox(p);
    m_destinacao->setObjectName(QStringLiteral("cbDestinacao"));
    m_vinculador->vincula(m_destinacao, QStringLiteral("CODIGO_DA_DESTINACAO"));
    g->addWidget(rotulo(QStringLiteral("&Destinação"), m_destinacao), 3, 0);
    g->addWidget(m_destinacao, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("CFOP"), p), 3, 2);
    g->addWidget(campo("CFO", 70, false), 3, 3);

    m_tabela = new QComboBox(p);
    m_tabela->setObjectName(QStringLiteral("cbTabela"));
    m_vinculador->vincula(m_tabela, QStringLiteral("CODIGO_DA_TABELA"));
    m_editores << m_tabela;
    g->addWidget(rotulo(QStringLiteral("&Tabela de Preço"), m_tabela), 4, 0);
    g->addWidget(m_tabela, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Transportadora"), p), 4, 2);
    g->addWidget(campo("NOME_FANTASIA_TRANSPORT", 0, false), 4, 3);

    auto* emissao = new CampoData(p);
    emissao->setObjectName(QStringLiteral("edDATA_DE_EMISSAO"));
    // The issue date can never be typed into or focused.
    emissao->setReadOnly(true);
    emissao->setFocusPolicy(Qt::NoFocus);
    MostraSomenteLeitura(emissao, true);
    m_vinculador->vincula(emissao, QStringLiteral("DATA_DE_EMISSAO"));
    m_entrega = new CampoData(p);
    m_entrega->setObjectName(QStringLiteral("edDATA_DE_ENTREGA"));
    m_vinculador->vincula(m_entrega, QStringLiteral("DATA_DE_ENTREGA"));
    m_editores << m_entrega;
    auto* datas = new QHBoxLayout;
    datas->addWidget(emissao);
    datas->addWidget(rotulo(QStringLiteral("&Entrega"), m_entrega));
    datas->addWidget(m_entrega);
    datas->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Emissão"), p), 5, 0);
    g->addLayout(datas, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Cond. Pagamento"), p), 5, 2);
    g->addWidget(campo("DESCRICAO_CONDPAGTO", 0, false), 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Columns 1 and 3 share the extra width, and the empty row 6 takes the extra height so that
    // the rows stay at the top.
    g->setRowStretch(6, 1);
    return p;
}

QWidget* TfrmPedidoG::montaEnderecos()
{
    auto* p = new QWidget;
    auto* l = new QHBoxLayout(p);
    // campos and rotulos are read by the same index, so both must list the five address parts in
    // the same order.
    auto grupo = [&](const QString& titulo, const QStringList& campos, const QStringList& rotulos, bool editavel) {
        auto* caixa = new QGroupBox(titulo, p);
        auto* f = new QFormLayout(caixa);
        for (int i = 0; i < campos.size(); ++i) {
            auto* e = new QLineEdit(caixa);
            e->setObjectName(QStringLiteral("ed") + campos[i]);
            m_vinculador->vincula(e, campos[i]);
            if (editavel) m_editores << e;
            else e->setReadOnly(true), MostraSomenteLeitura(e, true);
            f->addRow(rotulos[i], e);
        }
        l->addWidget(caixa);
    };
    const QStringList rotulos{QStringLiteral("Endereço"), QStringLiteral("Bairro"), QStringLiteral("CEP"),
                              QStringLiteral("Cidade"), QStringLiteral("UF")};
    // The client's address is shown read-only. Delivery and billing use the same base names plus a
    // suffix (for example "CEP_DE_COBRANCA") and are editable.
    grupo(QStringLiteral("Cliente"), {QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP"),
                                      QStringLiteral("CIDADE"), QStringLiteral("UF")}, rotulos, false);
    for (const auto& [titulo, sufixo] : {std::pair{"Entrega", "_DE_ENTREGA"}, std::pair{"Cobrança", "_DE_COBRANCA"}}) {
        QStringList campos;
        for (const char* c : {"ENDERECO", "BAIRRO", "CEP", "CIDADE", "UF"})
            campos << QLatin1String(c) + QLatin1String(sufixo);
        grupo(QString::fromUtf8(titulo), campos, rotulos, true);
    }
    return p;
}

void TfrmPedidoG::montaItens()
{
    // The fields shown are chosen before the model reads them.
    if (m_usaGrade)
        preparaListaGrade();
    else
        preparaListaSimples();
    m_itens = new QTableView(this);
    m_itens->setObjectName(QStringLiteral("gradeItens"));
    m_modeloItens = new DataSetModel(m_dm.VEN_PEDIDOG, m_itens);
    m_modeloItens->setEditable(false);
    m_itens->setModel(m_modeloItens);
    // At this point preparaListaGrade has already run aplicaOcultaGrade, but m_modeloItens was
    // still null, so only the titles were set and no header signal was sent.
    m_modeloItens->sincronizaCursor(m_itens);
    m_itens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itens->setAlternatingRowColors(true);
    m_itens->verticalHeader()->setVisible(false);
    m_itens->verticalHeader()->setDefaultSectionSize(22);
    m_itens->horizontalHeader()->setStretchLastSection(true);
    m_detalhe = new QLabel(this);
    m_detalhe->setObjectName(QStringLiteral("cartaoItem"));
    m_detalhe->setFrameShape(QFrame::StyledPanel);
    m_detalhe->setMinimumHeight(24);
    m_detalhe->setVisible(m_usaGrade);
    // The header forgets its order whenever the model starts over.
    connect(m_modeloItens, &QAbstractItemModel::modelReset, this, &TfrmPedidoG::ordenaColunas);
    // The first arrangement is made here; later ones follow each model reset.
    ordenaColunas();
}

void TfrmPedidoG::ordenaColunas()
{
    QHeaderView* h = m_itens->horizontalHeader();
    // Each field named in m_colunas is moved to visual position i, so the on-screen order follows
    // m_colunas. A field the model lacks gives -1 and is skipped.
    for (int i = 0; i < m_colunas.size(); ++i) {
        const int logica = m_modeloItens->columnOfField(m_colunas[i]);
        if (logica >= 0)
            h->moveSection(h->visualIndex(logica), i);
    }
    for (int i = 0; i < m_colunas.size(); ++i) {
        const int logica = m_modeloItens->columnOfField(m_colunas[i]);
        // Only QTD1 to QTD12 count as size columns (40 px); a field named exactly "QTD" does not.
        // The description gets 280 px, the sequence and grid code get 48 px, and everything else
        // gets 96 px.
        const bool tamanho = m_colunas[i].startsWith(QLatin1String("QTD")) && m_colunas[i] != QLatin1String("QTD");
        m_itens->setColumnWidth(logica, tamanho ? 40
                                        : m_colunas[i] == QLatin1String("DESCRICAO_DO_ITEM") ? 280
                                        : m_colunas[i] == QLatin1String("ITEM_DO_PEDIDO")
                                                || m_colunas[i] == QLatin1String("CODIGO_DA_GRADE") ? 48 : 96);
    }
    // The hidden state of the quantity and price columns is applied again after each
    // rearrangement.
    aplicaOcultaPreco();
}

void TfrmPedidoG::preparaListaSimples()
{
    DataSet& g = *m_dm.VEN_PEDIDOG;
    m_colunas.clear();
    // Every field is hidden first, so only the nine listed columns show. m_colunas gets them in
    // the same order for ordenaColunas.
    for (int i = 0; i < g.fieldCount(); ++i)
        g.fieldDef(g.field(i).nome).visivel = false;
    for (int i = 0; i < int(std::size(kColunasSimples)); ++i) {
        Campo& c = g.fieldDef(QLatin1String(kColunasSimples[i]));
        c.visivel = true;
        c.rotulo = QString::fromUtf8(kTitulosSimples[i]);
        m_colunas << QLatin1String(kColunasSimples[i]);
    }
    // Quantities show up to three decimals and prices exactly two.
    g.fieldDef(QStringLiteral("QUANTIDADE")).formato = QStringLiteral("#,##0.###");
    g.fieldDef(QStringLiteral("PRECO_UNITARIO")).formato = QStringLiteral("#,##0.00");
    g.fieldDef(QStringLiteral("PRECO_TOTAL")).formato = QStringLiteral("#,##0.00");
}

void TfrmPedidoG::preparaListaGrade()
{
    DataSet& g = *m_dm.VEN_PEDIDOG;
    // Column titles from every grid: each grid adds one line to each title.
    QList<QStringList> linhas(13);
    try {
        QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT * FROM EST_TPGRADE ORDER BY CODIGO_DA_GRADE"));
        while (q.next()) {
            linhas[0] << q.value(QStringLiteral("CODIGO_DA_GRADE")).toString();
            for (int n = 1; n <= 12; ++n)
                linhas[n] << q.value(QStringLiteral("TITULO_GRADE%1").arg(n)).toString();
        }
    } catch (const ErroDataSet& e) {
        // After a query error the lists stay as filled so far, possibly empty, and the window
        // still builds.
        TMensagens::MSG_Erro(e.texto());
    }
    QStringList titulos;
    // For example, grids "01" and "02" whose first-size titles are "P" and "36" give
    // "Grade\n01\n02" for the grid column and "P\n36" for QTD1. With no grids, size headers fall
    // back to "1" to "12".
    titulos << (QStringList{QStringLiteral("Grade")} + linhas[0]).join(QLatin1Char('\n'));
    for (int n = 1; n <= 12; ++n)
        titulos << (linhas[n].isEmpty() ? QString::number(n) : linhas[n].join(QLatin1Char('\n')));
    m_titulosGrade = titulos;
    m_colunas = QStringList{QStringLiteral("ITEM_DO_PEDIDO"), QStringLiteral("REFERENCIA"), QStringLiteral("CODIGO_DA_COR_TECIDO"),
                            QStringLiteral("CODIGO_DA_GRADE")};
    for (int n = 1; n <= 12; ++n)
        m_colunas << qtd(n);
    m_colunas << QStringLiteral("QUANTIDADE") << QStringLiteral("PRECO_TOTAL");
    for (int i = 0; i < g.fieldCount(); ++i)
        g.fieldDef(g.field(i).nome).visivel = m_colunas.contains(g.field(i).nome);
    g.fieldDef(QStringLiteral("ITEM_DO_PEDIDO")).rotulo = QStringLiteral("Seq");
    g.fieldDef(QStringLiteral("REFERENCIA")).rotulo = QStringLiteral("Referência");
    g.fieldDef(QStringLiteral("CODIGO_DA_COR_TECIDO")).rotulo = QStringLiteral("Cor");
    g.fieldDef(QStringLiteral("QUANTIDADE")).rotulo = QStringLiteral("Quantidade");
    g.fieldDef(QStringLiteral("QUANTIDADE")).formato = QStringLiteral("#,##0.###");
    g.fieldDef(QStringLiteral("PRECO_TOTAL")).rotulo = QStringLiteral("Pr. Total");
    g.fieldDef(QStringLiteral("PRECO_TOTAL")).formato = QStringLiteral("#,##0.00");
    aplicaOcultaGrade();
}

void TfrmPedidoG::aplicaOcultaGrade()
{
    if (!m_usaGrade)
        return;
    DataSet& g = *m_dm.VEN_PEDIDOG;
    // During construction the checkbox does not exist yet, which counts as unchecked, so the
    // stacked titles are used.
    const bool oculta = m_ocultaGrade && m_ocultaGrade->isChecked();
    // Checked gives short headers ("Grade", "1" to "12"); unchecked gives the stacked titles built
    // in preparaListaGrade.
    g.fieldDef(QStringLiteral("CODIGO_DA_GRADE")).rotulo = oculta ? QStringLiteral("Grade") : m_titulosGrade.value(0);
    for (int n = 1; n <= 12; ++n)
        g.fieldDef(qtd(n)).rotulo = oculta ? QString::number(n) : m_titulosGrade.value(n);
    if (m_modeloItens)
        Q_EMIT m_modeloItens->headerDataChanged(Qt::Horizontal, 0, m_modeloItens->columnCount() - 1);
}

void TfrmPedidoG::aplicaOcultaPreco()
{
    // ordenaColunas calls this from montaItens before the checkbox is created, so a null box means
    // there is nothing to apply yet.
    if (!m_ocultaPreco)
        return;
    const bool oculta = m_ocultaPreco->isChecked();
    for (const char* campo : {"QUANTIDADE", "PRECO_TOTAL"})
        m_itens->setColumnHidden(m_modeloItens->columnOfField(QLatin1String(campo)), oculta);
}

void TfrmPedidoG::carregaListas()
{
    try {
        m_destinacao->clear();
        // Each entry shows "code - description" and stores the code as item data, which is what
        // the bound column holds.
        for (const auto& [codigo, descricao] : listasparametros::operacoes(m_dm.Conexao()))
            m_destinacao->addItem(codigo + QStringLiteral(" - ") + descricao, codigo);
        m_tabela->clear();
        for (const auto& [codigo, descricao] : TabelasPrecoAtivas(m_dm.Conexao()))
            m_tabela->addItem(codigo + QStringLiteral(" - ") + descricao, codigo);
    } catch (const ErroDataSet& e) {
        // The window cannot start or find orders without its tables.
        TMensagens::MSG_Erro(e.texto());
        // A failure here also blocks starting or finding orders, through atualizaEstado.
        m_falhaAbertura = true;
    }
    // This is the first time the saved hide-price choice reaches the list.
    aplicaOcultaPreco();
}

TStatusBotoes TfrmPedidoG::StatusVenda() const
{
    return m_pedido->Status();
}

int TfrmPedidoG::ItemAtual() const
{
    // Gives 0 when the order has no items; otherwise the sequence number of the item under the
    // cursor.
    return m_pedido->TemItens() ? m_dm.VEN_PEDIDOG->asInteger(QStringLiteral("ITEM_DO_PEDIDO")) : 0;
}

void TfrmPedidoG::atualizaEstado()
{
    const TStatusBotoes s = StatusVenda();
    for (auto it = m_acoes.cbegin(); it != m_acoes.cend(); ++it)
        it.value()->setEnabled(m_pedido->Oferecido(ComandoPedido(it.key())));
    if (m_falhaAbertura) {
        Comando(ComandoPedido::NovaVenda)->setEnabled(false);
        Comando(ComandoPedido::LocalizarVenda)->setEnabled(false);
    }
    const bool editavel = EstadoEditavel(s);
    // Line edits stay focusable and only switch to read-only; other widgets are disabled outright.
    for (QWidget* w : std::as_const(m_editores)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setReadOnly(!editavel);
            MostraSomenteLeitura(e, !editavel);
        } else {
            w->setEnabled(editavel);
        }
    }
    const bool aberto = m_dm.VEN_PEDIDOC->active()
        && m_dm.VEN_PEDIDOC->asString(QStringLiteral("SITUACAO_DO_PEDIDO")) == QLatin1String("ABERTO");
    // The destination can change on a new sale, or when changing an order whose state is "ABERTO".
    m_destinacao->setEnabled(s == tNovaVenda || (s == tAlterar && aberto));
    m_situacao->setEnabled(s == tAlterar);
    m_codBarras->setEnabled(editavel);
    if (!editavel)
        m_codBarras->clear();
    // An order is shown when the header is open and either being edited or holding a row;
    // otherwise the number shows "------" and the total "0,00".
    const bool temPedido = m_dm.VEN_PEDIDOC->active() && (m_dm.VEN_PEDIDOC->isEditing() || !m_dm.VEN_PEDIDOC->isEmpty());
    m_numero->setText(temPedido ? m_pedido->Numero() : QStringLiteral("------"));
    m_total->setText(temPedido ? formataNumero(m_dm.VEN_PEDIDOC->asFloat(QStringLiteral("VALOR_MERCADORIA")), QStringLiteral("#,##0.00"))
                               : QStringLiteral("0,00"));
    atualizaDetalhe();
}

void TfrmPedidoG::atualizaDetalhe()
{
    if (!m_usaGrade)
        return;
    DataSet& g = *m_dm.VEN_PEDIDOG;
    // A closed or empty item dataset clears the card instead of reading fields from no row.
    if (!g.active() || g.isEmpty()) {
        m_detalhe->setText(QString());
        return;
    }
    // The label renders rich text because of the <b> tag, so field text is escaped; a name
    // containing "<" or "&" then shows literally.
    m_detalhe->setText(QStringLiteral("<b>%1</b> &nbsp; Cor: %2 &nbsp; Un: %3 &nbsp; Pr. Unitário: %4")
                           .arg(g.asString(QStringLiteral("DESCRICAO_DO_ITEM")).toHtmlEscaped(),
                                g.asString(QStringLiteral("DESCRICAO_DA_COR_TECIDO")).toHtmlEscaped(),
                                g.asString(QStringLiteral("UNIDADE_FISCAL")).toHtmlEscaped(),
                                formataNumero(g.asFloat(QStringLiteral("PRECO_UNITARIO")), QStringLiteral("#,##0.00"))));
}

bool TfrmPedidoG::executaRegistrada(ComandoPedido comando)
{
    const AcaoPedido acao = acoesRegistradas().value(int(comando));
    if (!acao) {
        QString legenda = Comando(comando)->text();
        // The shortcut part is cut from the caption, for example "Consultar Tabela (F5)" becomes
        // "Consultar Tabela". A caption with no " (", such as "Vencimentos", is kept whole.
        legenda = legenda.left(legenda.indexOf(QLatin1String(" (")) < 0 ? legenda.size() : legenda.indexOf(QLatin1String(" (")));
        TMensagens::MSG_Informacao(QStringLiteral("O comando \"") + legenda
                                   + QStringLiteral("\" ainda não está disponível nesta versão do programa."));
        return false;
    }
    const bool feito = acao(*this);
    // The state is refreshed after the handler runs, whether it succeeded or not; the handler's
    // own result is returned.
    atualizaEstado();
    return feito;
}

void TfrmPedidoG::NovaVenda()
{
    if (m_pedido->NovaVenda()) {
        // Only a sale that started opens the first page and puts the cursor in the barcode field.
        m_paginas->setCurrentIndex(0);
        m_codBarras->setFocus();
    }
}

void TfrmPedidoG::setAgend_Cliente(const QString& codigo)
{
    // Called from outside the window's actions, so it wraps itself in executaProtegido just as the
    // actions do.
    executaProtegido([&] {
        if (m_pedido->NovaVendaCliente(codigo))
            m_codBarras->setFocus();
    });
}

void TfrmPedidoG::setAgend_Numero_da_Of(const QString& numero)
{
    // The result of AbrePedido is ignored here.
    executaProtegido([&] { (void)m_pedido->AbrePedido(numero); });
}

void TfrmPedidoG::AbortaVenda()
{
    m_pedido->AbortaVenda();
}

void TfrmPedidoG::AlterarPreco()
{
    if (!m_pedido->PodeAlterarPreco())
        return;
    TFAlteraPreco dialogo(m_dm, this);
    // The prices change only when the dialog is accepted.
    if (dialogo.exec() == QDialog::Accepted)
        m_pedido->AlteraPrecos();
}

void TfrmPedidoG::ConsultarTabela()
{
    executaRegistrada(ComandoPedido::ConsultarTabela);
}

void TfrmPedidoG::LocalizarVenda()
{
    QString numero;
    {
        TFConsultaVenda consulta(m_dm, this);
        if (consulta.exec() != QDialog::Accepted)
            return;
        numero = consulta.FNum_Pedido;
    }
    m_pedido->AbrePedido(numero);
}

void TfrmPedidoG::Totalizar()
{
    // The binder's atualizaRegistro runs first, so TPedido checks the order against what is on
    // screen.
    m_vinculador->atualizaRegistro();
    QString foco;
    if (!m_pedido->PreparaTotalizacao(&foco)) {
        // PreparaTotalizacao can name the field at fault. Only the delivery date is handled here,
        // by showing its page and focusing it.
        if (foco == QLatin1String("DATA_DE_ENTREGA")) {
            m_paginas->setCurrentIndex(0);
            m_entrega->setFocus();
        }
        return;
    }
    // TotalizacaoConcluida runs only when a registered handler exists and returns true.
    if (executaRegistrada(ComandoPedido::Totalizar))
        m_pedido->TotalizacaoConcluida();
}

void TfrmPedidoG::Alterar()
{
    if (m_pedido->Alterar())
        m_codBarras->setFocus();
}

void TfrmPedidoG::Voltar()
{
    m_vinculador->atualizaRegistro();
    m_pedido->Voltar();
}

void TfrmPedidoG::DadosCliente()
{
    if (m_pedido->Oferecido(ComandoPedido::DadosCliente))
        EditaDadosCliente(this, m_dm);
    // The state is refreshed even when the command was not offered.
    atualizaEstado();
}

void TfrmPedidoG::NovoItem()
{
    // Before the first item, ChecaOperacaoFiscal must pass; once the order has items it is not
    // checked again.
    if (m_pedido->Oferecido(ComandoPedido::NovoItem) && (m_pedido->TemItens() || m_pedido->ChecaOperacaoFiscal()))
        executaRegistrada(ComandoPedido::NovoItem);
}

void TfrmPedidoG::AlterarItem()
{
    if (m_pedido->Oferecido(ComandoPedido::AlterarItem))
        executaRegistrada(ComandoPedido::AlterarItem);
}

void TfrmPedidoG::CancelarItem()
{
    if (!m_pedido->PodeCancelarItem())
        return;
    // The dialog receives the current item's number, or 0 when there are none.
    TFCancelarItem dialogo(*m_pedido, ItemAtual(), this);
    if (dialogo.exec() == QDialog::Accepted)
        m_pedido->CancelaItemAtual();
}

void TfrmPedidoG::ExcluirVenda()
{
    m_pedido->ExcluiVenda();
}

void TfrmPedidoG::Imprimir()
{
    // RegraAlteracao is checked only when printing is offered, and must pass as well.
    if (m_pedido->Oferecido(ComandoPedido::Imprimir) && m_pedido->RegraAlteracao())
        executaRegistrada(ComandoPedido::Imprimir);
}

void TfrmPedidoG::Vencimentos()
{
    if (m_pedido->Oferecido(ComandoPedido::Vencimentos))
        executaRegistrada(ComandoPedido::Vencimentos);
}

void TfrmPedidoG::EscolheCliente()
{
    // The leading :: calls the free function; without it the call would resolve to this member.
    if (EstadoEditavel(StatusVenda()))
        ::EscolheCliente(this, m_dm);
    atualizaEstado();
}

void TfrmPedidoG::LeCodigoBarras()
{
    const QString texto = m_codBarras->text();
    // A blank or all-space entry is ignored. Otherwise the whole text, including any "qtd *"
    // prefix the tooltip describes, goes to AdicionaCodigoBarras.
    if (texto.trimmed().isEmpty())
        return;
    executaProtegido([&] { m_pedido->AdicionaCodigoBarras(texto); });
    m_codBarras->clear();
    m_codBarras->setFocus();
}

void TfrmPedidoG::closeEvent(QCloseEvent* e)
{
    // Closing is allowed unless PodeFechar returns false.
    bool fecha = true;
    executaProtegido([&] {
        m_vinculador->atualizaRegistro();
        fecha = m_pedido->PodeFechar();
    });
    if (!fecha) {
        // Ignoring the event keeps the window open as it was.
        e->ignore();
        return;
    }
    // Fecha runs only once closing is certain, just before the event is accepted.
    m_pedido->Fecha();
    e->accept();
}
