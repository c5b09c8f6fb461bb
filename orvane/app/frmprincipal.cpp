/*
 * Main window with a document area for the child windows, a command strip on top and a bar of
 * open-window buttons below. Commands are QActions kept by caption and created disabled.
 * Registering a window factory, a modal opener or the importer enables the matching one.
 * AbreComando opens one child window per command through AbreJanela, and TBarraBotoes shows the
 * open ones with a per-window menu. The first show runs Prepara to fill the status panels and hide
 * commands by access level. Each activation runs AoAtivar through a timer for synchronisation and
 * pending confirmations. closeEvent closes the children first and refuses while any stays open.
 */
#include "frmprincipal.h"

#include "parametrospedido.h"

#include "abrejanela.h"
#include "aplicacao.h"
#include "ativacao.h"
#include "barrabotoes.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "formmodal.h"
#include "frmcidades.h"
#include "frmclientes.h"
#include "frmconsultaclientes.h"
#include "frmconsultaprodutos.h"
#include "frmconfmail.h"
#include "frmenviapedido.h"
#include "frmimportadados.h"
#include "frmparametros.h"
#include "frmpedidog.h"
#include "frmvendasrepresen.h"
#include "funcoes.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The captions are both the button text and the keys of m_comandos, m_fabricas, m_modais,
// m_imagens and m_abertas, so one caption must match in every map.
const QString kClientes = QStringLiteral("Clientes");
const QString kCidades = QStringLiteral("Cidades");
const QString kImportar = QStringLiteral("Importar dados");
const QString kVenda = QStringLiteral("Venda");
const QString kEnviar = QStringLiteral("Enviar Pedido");
const QString kHistorico = QStringLiteral("Histórico");
const QString kProdutos = QStringLiteral("Produtos");
const QString kRelatorios = QStringLiteral("Relatórios");
const QString kVendasRep = QStringLiteral("Vendas por Representante");
const QString kParametros = QStringLiteral("Parâmetros");
const QString kEmail = QStringLiteral("Email");
const QString kJanelas = QStringLiteral("Janelas");
const QString kSair = QStringLiteral("Sair");
} // namespace

TfrmPrincipal::TfrmPrincipal(TDM_Cupom& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Quor - Pedidos"));

    m_area = new QMdiArea(this);
    m_area->setBackground(QColor(0xDD, 0xE6, 0xF0));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    // Window menu of the bar buttons: acts on the window whose button was right-clicked.
    m_menuJanela = new QMenu(this);
    // The numbers are the cases of the switch below; each action captures its own number by value.
    const struct { const char* legenda; int acao; } itens[] = {
        {"Restaurar", 0}, {"Minimizar", 1}, {"Maximizar", 2}, {"Fechar", 3}};
    for (const auto& i : itens) {
        const int acao = i.acao;
        m_menuJanela->addAction(QString::fromUtf8(i.legenda), this, [this, acao] {
            // Only the window whose bar button opened this menu is acted on; with no bar or no
            // such window the item does nothing.
            QWidget* w = m_barra ? m_barra->FomularioSelecionadoPopup() : nullptr;
            if (!w)
                return;
            switch (acao) {
            case 0: w->showNormal(); break;
            case 1: w->showMinimized(); break;
            case 2: w->showMaximized(); break;
            case 3: w->close(); break;
            }
        });
    }

    m_barraJanelas = new QToolBar(QStringLiteral("Janelas abertas"), this);
    m_barraJanelas->setObjectName(QStringLiteral("barraJanelas"));
    m_barraJanelas->setMovable(false);
    m_barraJanelas->setIconSize(QSize(16, 16));
    addToolBar(Qt::BottomToolBarArea, m_barraJanelas);

    // Builds 22 pictures, indices 0 to 21, all file icons except the ones replaced below. These
    // indices are the ones criaComando records per command, so Venda (1) gets l[1] on its bar
    // button.
    const QList<QIcon> imagens = [this] {
        QList<QIcon> l;
        for (int i = 0; i <= 21; ++i)
            l << style()->standardIcon(QStyle::SP_FileIcon);
        l[0] = style()->standardIcon(QStyle::SP_DirHomeIcon);
        l[1] = style()->standardIcon(QStyle::SP_FileDialogNewFolder);
        l[2] = style()->standardIcon(QStyle::SP_FileDialogInfoView);
        l[3] = style()->standardIcon(QStyle::SP_FileDialogContentsView);
        l[7] = style()->standardIcon(QStyle::SP_DriveNetIcon);
        l[19] = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        l[20] = style()->standardIcon(QStyle::SP_ComputerIcon);
        l[21] = style()->standardIcon(QStyle::SP_ArrowForward);
        return l;
    }();
    m_barra = std::make_unique<TBarraBotoes>(m_barraJanelas, m_menuJanela, imagens);
    connect(m_barra.get(), &TBarraBotoes::quantidadeMudou, this, &TfrmPrincipal::atualizaJanelas);
    // The Janelas command follows both a change in the bar's count and a change of active child
    // window.
    connect(m_area, &QMdiArea::subWindowActivated, this, &TfrmPrincipal::atualizaJanelas);

    // montaFaixa has to come before the registrations, because registraJanela can only enable
    // actions that already exist; montaStatus creates the six panels Prepara later fills by index.
    montaFaixa();
    montaStatus();
    registraJanela(kParametros, [this]() -> QWidget* { return new TfrmParametros(m_dm); });
    registraJanela(kCidades, [this]() -> QWidget* { return new TfrmCidades(m_dm); });
    registraJanela(kClientes, [this]() -> QWidget* { return new TfrmClientes(m_dm); });
    // The Histórico window opens a sale through AbreComando, so that goes through the same
    // single-window and importer checks as the Venda button.
    registraJanela(kHistorico, [this]() -> QWidget* {
        auto* posicao = new TfrmConsultaClientes(m_dm);
        posicao->defineAbreVenda([this] { return AbreComando(kVenda); });
        return posicao;
    });
    registraJanela(kProdutos, [this]() -> QWidget* { return new TfrmConsultaProdutos(m_dm); });
    registraJanela(kVenda, [this]() -> QWidget* { return new TfrmPedidoG(m_dm); });
    registraJanela(kEnviar, [this]() -> QWidget* { return new TfrmEnviaPedido(m_dm); });
    registraJanela(kVendasRep, [this]() -> QWidget* { return new TfrmVendasRepresen(m_dm); });
    // Email opens a modal dialog instead of a child window, so it goes in m_modais and is never in
    // m_abertas.
    registraModal(kEmail, [] {
        TfrmConfMail* conf = nullptr;
        AbreFormModal(conf);
    });
    defineImportador([this](const QString& forma) { AbreImportador(m_dm, forma, this); });
    // No child window exists yet, so this leaves Janelas disabled.
    atualizaJanelas();
    resize(1100, 720);
}

TfrmPrincipal::~TfrmPrincipal()
{
    // The child windows go first, while the frame is still whole: a window that
    // goes activates the next one and changes the bar's count, and both reach
    // this frame. From here on nothing of the area or the bar reaches it.
    m_desmontando = true;
    disconnect(m_area, nullptr, this, nullptr);
    if (m_barra)
        disconnect(m_barra.get(), nullptr, this, nullptr);
    // The list is taken once before deleting, because each deletion changes the area's own list.
    const auto filhas = m_area->subWindowList();
    for (QMdiSubWindow* sub : filhas)
        delete sub;
    delete m_area;
    m_area = nullptr;
    // The bar goes before the tool bar it fills.
    m_barra.reset();
}

QAction* TfrmPrincipal::criaComando(const QString& legenda, int imagem, int icone)
{
    // Every command picture at one size, also where the style only has a small one.
    const QIcon base = style()->standardIcon(QStyle::StandardPixmap(icone));
    QIcon figura;
    // A style that only has a 16 by 16 picture gives a small pixmap, which is scaled up to 32 by
    // 32 here.
    figura.addPixmap(base.pixmap(QSize(32, 32)).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* a = new QAction(figura, legenda, this);
    a->setObjectName(legenda);
    a->setEnabled(false);   // until its window is known
    m_comandos.insert(legenda, a);
    // -1 means the command has no bar picture; AbreComando then gets -1 back as the default of
    // m_imagens.
    if (imagem >= 0)
        m_imagens.insert(legenda, imagem);
    return a;
}

QToolButton* TfrmPrincipal::botaoGrande(QAction* acao)
{
    // Created without a parent; the group layout it is added to takes it over.
    auto* b = new QToolButton;
    b->setDefaultAction(acao);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setMinimumWidth(72);
    return b;
}

QWidget* TfrmPrincipal::criaGrupo(const QString& titulo, const QList<QWidget*>& botoes)
{
    auto* grupo = new QWidget;
    auto* v = new QVBoxLayout(grupo);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    for (QWidget* b : botoes)
        h->addWidget(b);
    v->addLayout(h, 1);
    auto* rotulo = new QLabel(titulo, grupo);
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setStyleSheet(QStringLiteral("color: #4a5a70;"));
    v->addWidget(rotulo);
    return grupo;
}

void TfrmPrincipal::montaFaixa()
{
    criaComando(kClientes, 0, QStyle::SP_DirHomeIcon);
    criaComando(kCidades, 7, QStyle::SP_DriveNetIcon);
    criaComando(kImportar, -1, QStyle::SP_ArrowDown);
    criaComando(kVenda, 1, QStyle::SP_FileDialogNewFolder);
    criaComando(kEnviar, 21, QStyle::SP_ArrowForward);
    criaComando(kHistorico, 2, QStyle::SP_FileDialogInfoView);
    criaComando(kProdutos, 3, QStyle::SP_FileDialogContentsView);
    criaComando(kRelatorios, -1, QStyle::SP_FileDialogDetailedView);
    criaComando(kVendasRep, 19, QStyle::SP_FileDialogDetailedView);
    criaComando(kParametros, 20, QStyle::SP_ComputerIcon);
    criaComando(kEmail, -1, QStyle::SP_MessageBoxInformation);
    criaComando(kJanelas, -1, QStyle::SP_TitleBarNormalButton);
    QAction* sair = criaComando(kSair, -1, QStyle::SP_DialogCloseButton);
    // Sair has no factory to enable it, so it is enabled here and bound to Ctrl+Q.
    sair->setEnabled(true);
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    // Eight commands open child windows; each lambda keeps its caption by value for AbreComando.
    for (const QString& c : {kClientes, kCidades, kVenda, kEnviar, kHistorico, kProdutos, kVendasRep, kParametros})
        connect(m_comandos.value(c), &QAction::triggered, this, [this, c] { AbreComando(c); });
    connect(m_comandos.value(kImportar), &QAction::triggered, this, &TfrmPrincipal::ImportarDados);
    connect(m_comandos.value(kEmail), &QAction::triggered, this, [this] {
        // The opener is looked up when triggered, so a later registraModal takes effect without
        // reconnecting.
        if (auto f = m_modais.value(kEmail))
            f();
    });

    auto* relatorios = botaoGrande(m_comandos.value(kRelatorios));
    auto* menuRel = new QMenu(relatorios);
    menuRel->addAction(m_comandos.value(kVendasRep));
    relatorios->setMenu(menuRel);
    relatorios->setPopupMode(QToolButton::InstantPopup);
    // Relatórios has no handler of its own; its enabled state copies that of Vendas por
    // Representante on every change of that action.
    connect(m_comandos.value(kVendasRep), &QAction::changed, this,
            [this] { m_comandos.value(kRelatorios)->setEnabled(m_comandos.value(kVendasRep)->isEnabled()); });

    auto* janelas = botaoGrande(m_comandos.value(kJanelas));
    auto* menuJan = new QMenu(janelas);
    menuJan->addAction(QStringLiteral("&Cascata"), m_area, &QMdiArea::cascadeSubWindows);
    // Both layouts go through arranja; only Cascata uses the area's own arrangement.
    menuJan->addAction(QStringLiteral("Titulo &Horizontal"), this, [this] { arranja(true); });
    menuJan->addAction(QStringLiteral("&Titulo Vertical"), this, [this] { arranja(false); });
    janelas->setMenu(menuJan);
    janelas->setPopupMode(QToolButton::InstantPopup);

    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(0);
    auto separador = [] {
        auto* s = new QFrame;
        s->setFrameShape(QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        return s;
    };
    h->addWidget(criaGrupo(QStringLiteral("Cadastros"), {botaoGrande(m_comandos.value(kClientes)),
                                                         botaoGrande(m_comandos.value(kCidades)),
                                                         botaoGrande(m_comandos.value(kImportar))}));
    h->addWidget(separador());
    h->addWidget(criaGrupo(QStringLiteral("Movimentações"), {botaoGrande(m_comandos.value(kVenda)),
                                                             botaoGrande(m_comandos.value(kEnviar))}));
    h->addWidget(separador());
    h->addWidget(criaGrupo(QStringLiteral("Consultas"), {botaoGrande(m_comandos.value(kHistorico)),
                                                         botaoGrande(m_comandos.value(kProdutos)), relatorios}));
    h->addWidget(separador());
    h->addWidget(criaGrupo(QStringLiteral("Configurações"),
                           {botaoGrande(m_comandos.value(kParametros)), botaoGrande(m_comandos.value(kEmail)),
                            janelas, botaoGrande(sair)}));
    h->addStretch();

    auto* faixa = new QTabWidget;
    faixa->setObjectName(QStringLiteral("faixaComandos"));
    faixa->addTab(pagina, QStringLiteral("Menu"));
    faixa->setDocumentMode(true);
    // The strip keeps a fixed height and only grows sideways.
    faixa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Application menu: "Clientes" and "Sair".
    auto* app = new QToolButton;
    app->setText(QStringLiteral("Quor"));
    app->setToolButtonStyle(Qt::ToolButtonTextOnly);
    app->setPopupMode(QToolButton::InstantPopup);
    app->setAutoRaise(true);
    auto* menuApp = new QMenu(app);
    menuApp->addAction(m_comandos.value(kClientes));
    menuApp->addSeparator();
    menuApp->addAction(sair);
    app->setMenu(menuApp);
    faixa->setCornerWidget(app, Qt::TopLeftCorner);

    auto* topo = new QToolBar(QStringLiteral("Menu"), this);
    topo->setObjectName(QStringLiteral("faixa"));
    topo->setMovable(false);
    topo->setFloatable(false);
    // The toggle action is disabled so the strip cannot be hidden from the tool bar context menu.
    topo->toggleViewAction()->setEnabled(false);
    topo->addWidget(faixa);
    topo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addToolBar(Qt::TopToolBarArea, topo);
}

void TfrmPrincipal::montaStatus()
{
    QStatusBar* s = statusBar();
    // The six panels are read by position in Prepara: 0 logo, 1 version, 2 user picture, 3 user
    // name, 4 company, 5 blank; only the last one stretches.
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(s);
        l->setContentsMargins(6, 0, 6, 0);
        m_paineis << l;
        if (i == 5)
            s->addWidget(l, 1);
        else
            s->addWidget(l);
    }
}

void TfrmPrincipal::registraJanela(const QString& comando, Fabrica cria)
{
    // Registering a caption again replaces its factory; a caption with no action only stores the
    // factory.
    m_fabricas.insert(comando, std::move(cria));
    if (QAction* a = m_comandos.value(comando))
        a->setEnabled(true);
}

void TfrmPrincipal::registraModal(const QString& comando, std::function<void()> abre)
{
    m_modais.insert(comando, std::move(abre));
    if (QAction* a = m_comandos.value(comando))
        a->setEnabled(true);
}

void TfrmPrincipal::defineImportador(Importador f)
{
    m_importar = std::move(f);
    // An empty importer disables Importar dados.
    m_comandos.value(kImportar)->setEnabled(bool(m_importar));
}

// Reports the commands not hidden with setVisible, sorted by caption, so Prepara's choices show
// here.
QStringList TfrmPrincipal::ComandosVisiveis() const
{
    QStringList l;
    for (auto it = m_comandos.cbegin(); it != m_comandos.cend(); ++it)
        if (it.value()->isVisible())
            l << it.key();
    l.sort();
    return l;
}

QWidget* TfrmPrincipal::JanelaAberta(const QString& comando) const
{
    // Gives null for a command never opened or whose window is gone, since the stored pointers
    // clear themselves on deletion.
    return m_abertas.value(comando);
}

QStringList TfrmPrincipal::PaineisStatus() const
{
    QStringList l;
    for (QLabel* p : m_paineis)
        l << p->text();
    return l;
}

bool TfrmPrincipal::importadorAberto()
{
    const auto lista = m_area->subWindowList();
    for (QMdiSubWindow* sub : lista) {
        QWidget* w = sub->widget();
        // The name is compared in upper case, so any spelling of the importer's object name
        // matches; the warning is shown here, and the caller only stops.
        if (w && w->objectName().toUpper() == QLatin1String("FRMIMPORTADADOS")) {
            TMensagens::MSG_Atencao(QStringLiteral("Feche o ") + w->windowTitle() + QStringLiteral(" antes de continuar !"));
            return true;
        }
    }
    return false;
}

QWidget* TfrmPrincipal::AbreComando(const QString& comando)
{
    // An unknown command gives an empty factory and returns null without a message.
    const Fabrica cria = m_fabricas.value(comando);
    if (!cria || importadorAberto())
        return nullptr;
    // operator[] creates the entry on first use. The stored pointer is passed by reference, so
    // AbreJanela reads and updates the window kept for this command.
    QPointer<QWidget>& janela = m_abertas[comando];
    return AbreJanela(m_area, m_barra.get(), janela, m_imagens.value(comando, -1), cria);
}

void TfrmPrincipal::ImportarDados()
{
    // The importer demands an empty area, stricter than the check other commands make, which looks
    // only for an open importer.
    if (!m_area->subWindowList().isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Feche todas as janelas abertas antes abrir o importador !"));
        return;
    }
    if (m_importar)
        m_importar(ParametrosPedido().FormaDeSincronia);
}

void TfrmPrincipal::atualizaJanelas()
{
    // Skipped during destruction and once the area is gone, since the bar and the area can still
    // signal then.
    if (m_desmontando || !m_area)
        return;
    if (QAction* janelas = m_comandos.value(kJanelas))
        janelas->setEnabled(!m_area->subWindowList().isEmpty());
}

void TfrmPrincipal::arranja(bool horizontal)
{
    // Horizontal: one window above the other, each as wide as the area; vertical: side by side.
    QList<QMdiSubWindow*> lista;
    const auto todas = m_area->subWindowList();
    for (QMdiSubWindow* s : todas)
        if (!s->isMinimized())
            lista << s;
    if (lista.isEmpty())
        return;
    // Minimized windows keep their place; the others share the viewport evenly. With a height of
    // 700 and 3 windows each gets 233, at y 0, 233 and 466, and the last pixel row stays
    // uncovered.
    const QSize area = m_area->viewport()->size();
    const int n = int(lista.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = lista.at(i);
        // Restored first so a maximized window takes the new geometry.
        s->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            s->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            s->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void TfrmPrincipal::Prepara()
{
    const QString pasta = DiretorioAplicacao();
    ativacao::LimpaTemporarios(pasta);

    const TSys& sys = Sys();
    QString fantasia;
    try {
        // When the lookup fails the name stays empty and panel 4 reads as the code followed by " -
        // ".
        fantasia = NomeFantasiaEmpresa(m_dm.Conexao(), sys.Empresa);
    } catch (const ErroDataSet&) {
        // The panel then shows the code alone.
    }
    const QString logo = pasta + QStringLiteral("Imagens/QUOR_ Logo.png");
    const QString usuario = pasta + QStringLiteral("Imagens/User.png");
    if (QFile::exists(logo))
        m_paineis[0]->setPixmap(QPixmap(logo).scaledToHeight(20, Qt::SmoothTransformation));
    m_paineis[1]->setText(QStringLiteral(QUOR_VERSAO));
    if (QFile::exists(usuario))
        m_paineis[2]->setPixmap(QPixmap(usuario).scaledToHeight(20, Qt::SmoothTransformation));
    m_paineis[3]->setText(sys.Nome_Usuario);
    m_paineis[4]->setText(sys.Empresa + QStringLiteral(" - ") + fantasia);
    m_paineis[5]->clear();
    statusBar()->setToolTip(pasta);

    // Only these three commands depend on access level and client code; the others keep their
    // visibility.
    const ativacao::Visibilidade v = ativacao::VisibilidadeComandos(sys.Nivel_Acesso, sys.Sys_Cod_Cliente);
    m_comandos.value(kParametros)->setVisible(v.parametros);
    m_comandos.value(kEmail)->setVisible(v.email);
    m_comandos.value(kHistorico)->setVisible(v.historico);
}

void TfrmPrincipal::AoAtivar()
{
    // This first plan only decides whether to ask for a synchronisation form. The plan is made
    // again below with the form that may have just been chosen.
    const ativacao::PlanoAtivacao plano =
        ativacao::PlanejaAtivacao(ParametrosPedido().FormaDeSincronia, LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox")));
    if (plano.perguntaSincronia) {
        TfrmSincParametro* sinc = nullptr;
        AbreFormModal(sinc);
    }
    // The choice may have just been made.
    const QString forma = ParametrosPedido().FormaDeSincronia;
    const QString pasta = LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"));
    if (!ativacao::PlanejaAtivacao(forma, pasta).leConfirmacoes)
        return;
    // An error and a warning about kept confirmations are shown independently. The package check
    // still runs after an error.
    const ativacao::ResultadoConfirmacoes r = ativacao::ProcessaConfirmacoes(m_dm.Conexao(), pasta);
    if (!r.erro.isEmpty())
        TMensagens::MSG_Erro(r.erro);
    if (const QString aviso = ativacao::AvisoConfirmacoesMantidas(r); !aviso.isEmpty())
        TMensagens::MSG_Atencao(aviso);
    // Pending packages are always imported with form "D", whatever form is stored.
    if (ativacao::ExistemPacotes(pasta)
        && TMensagens::MSG_Conf_Geral(QStringLiteral("Existem dados a serem importados. Deseja Importá-los Agora ?"))
        && m_importar)
        m_importar(QStringLiteral("D"));
}

void TfrmPrincipal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Prepara runs once, on the first show only.
    if (!m_preparado) {
        m_preparado = true;
        Prepara();
    }
}

void TfrmPrincipal::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || m_ativando)
        return;
    // Our own dialogs give the activation back when they close; that is not a new one.
    m_ativando = true;
    // AoAtivar runs after the activation event has finished. The flag is cleared 300 ms after it
    // returns, so activations caused by its own dialogs closing within that time are ignored.
    QTimer::singleShot(0, this, [this] {
        AoAtivar();
        QTimer::singleShot(300, this, [this] { m_ativando = false; });
    });
}

void TfrmPrincipal::closeEvent(QCloseEvent* e)
{
    // A child window that is being edited refuses, and the frame stays with it.
    m_area->closeAllSubWindows();
    if (!m_area->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    // The two datasets are closed only after every child window has gone.
    m_dm.CAD_EMPRESAS->close();
    m_dm.VEN_TBPRCAB->close();
    e->accept();
}
