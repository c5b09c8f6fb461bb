/*
 * Implements the base register window: nine standard actions, a toolbar, a two-page stack (a table
 * on the list page, an empty record page for descendants) and a status strip with four navigation
 * buttons and a record label. defineCadastro attaches the register's data set, rebuilds the binder
 * and table model, and routes the set's signals to aoMudarEstado, which enables actions and
 * editors according to whether a row is being edited. Record operations go through operacao, which
 * defers to the data module's LockRecordII when there is one. Sets in m_fontes open on first show,
 * are cancelled by Desfazer and close with the window, which refuses to close while editing.
 */
#include "frmmodelo.h"

#include "abrejanela.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "funcoes.h"
#include "funcoesjanela.h"
#include "gradevazia.h"
#include "mensagens.h"
#include "navegacao.h"
#include "vinculador.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates an action owned by dono and adds it to dono, since a shortcut only fires for an action
// added to a widget. The tooltip is the hint followed by the first shortcut in native text, in
// parentheses, so atalhos must not be empty. WidgetWithChildrenShortcut limits the keys to focus
// inside dono, so only the register window holding focus reacts to a key such as Alt+N.
QAction* criaAcao(QWidget* dono, const QString& legenda, const QString& dica, QStyle::StandardPixmap icone,
                  const QList<QKeySequence>& atalhos)
{
    auto* a = new QAction(dono->style()->standardIcon(icone), legenda, dono);
    a->setToolTip(dica + QStringLiteral(" (") + atalhos.first().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    a->setStatusTip(dica);
    a->setShortcuts(atalhos);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dono->addAction(a);
    return a;
}

} // namespace

TfrmModelo::TfrmModelo(TDM_Cupom* dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Título do Formulário"));
    setObjectName(QStringLiteral("frmModelo"));

    // Shortcuts of the register windows. Inside a text field the field keeps Ctrl+Z and
    // Ctrl+Del for itself, and the window manager takes Alt+F4: Alt+D, Alt+E and Ctrl+W
    // reach the window from anywhere.
    actNovo = criaAcao(this, QStringLiteral("Novo"), QStringLiteral("Incluir registro"), QStyle::SP_FileIcon,
                       {QKeySequence(Qt::ALT | Qt::Key_N)});
    actAlterar = criaAcao(this, QStringLiteral("Alterar"), QStringLiteral("Alterar registro"),
                          QStyle::SP_FileDialogDetailedView, {QKeySequence(Qt::ALT | Qt::Key_A)});
    actExcluir = criaAcao(this, QStringLiteral("Excluir"), QStringLiteral("Excluir registro"), QStyle::SP_TrashIcon,
                          {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::ALT | Qt::Key_E)});
    actGravar = criaAcao(this, QStringLiteral("Gravar"), QStringLiteral("Gravar registro"),
                         QStyle::SP_DialogSaveButton, {QKeySequence(Qt::ALT | Qt::Key_G)});
    actDesfazer = criaAcao(this, QStringLiteral("Desfazer"), QStringLiteral("Desfaz alterações do registro"),
                           QStyle::SP_DialogDiscardButton,
                           {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_D)});
    actAtualizar = criaAcao(this, QStringLiteral("Atualizar"), QStringLiteral("Recarregar registros atualizados"),
                            QStyle::SP_BrowserReload, {QKeySequence(Qt::Key_F5)});
    actLocalizar = criaAcao(this, QStringLiteral("Localizar"), QStringLiteral("Localizar registro"),
                            QStyle::SP_FileDialogContentsView, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    actFicha = criaAcao(this, QStringLiteral("Ficha"), QStringLiteral("Modo de exibição Grade/Ficha"),
                        QStyle::SP_FileDialogListView, {QKeySequence(Qt::ALT | Qt::Key_V)});
    actFechar = criaAcao(this, QStringLiteral("Fechar"), QStringLiteral("Fechar"), QStyle::SP_DialogCloseButton,
                         {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});

    // Gravar and Localizar are reached through lambdas. A member pointer to a virtual slot such as
    // Novo still calls a descendant's override.
    connect(actNovo, &QAction::triggered, this, &TfrmModelo::Novo);
    connect(actAlterar, &QAction::triggered, this, &TfrmModelo::Alterar);
    connect(actExcluir, &QAction::triggered, this, &TfrmModelo::Excluir);
    connect(actGravar, &QAction::triggered, this, [this] { Gravar(); });
    connect(actDesfazer, &QAction::triggered, this, &TfrmModelo::Desfazer);
    connect(actAtualizar, &QAction::triggered, this, &TfrmModelo::Atualizar);
    connect(actLocalizar, &QAction::triggered, this, [this] { Localizar(); });
    connect(actFicha, &QAction::triggered, this, &TfrmModelo::Ficha);
    connect(actFechar, &QAction::triggered, this, [this] {
        // Inside the frame's area the frame closes, and asks this window first.
        if (QMdiSubWindow* sub = MolduraDe(this))
            sub->close();
        else
            close();
    });

    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barra->setIconSize(QSize(24, 24));
    m_barra->setProperty("habilitaEdicao", false);
    for (QAction* a : {actNovo, actAlterar, actExcluir, actGravar, actDesfazer, actAtualizar, actLocalizar})
        m_barra->addAction(a);
    m_barra->addSeparator();
    m_barra->addAction(actFicha);
    m_barra->addAction(actFechar);

    m_paginas = new QStackedWidget(this);
    // Both pages are created without a parent; addWidget on the stack reparents them, so the stack
    // owns them. The list page is index 0 and the record page is index 1.
    m_lista = new QWidget;
    m_lista->setObjectName(QStringLiteral("cxtsLista"));
    m_grade = new TGradeVazia(m_lista);
    auto* ll = new QVBoxLayout(m_lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(m_grade);
    m_dados = new QWidget;
    m_dados->setObjectName(QStringLiteral("cxtsDados"));
    m_paginas->addWidget(m_lista);
    m_paginas->addWidget(m_dados);

    auto* status = new QWidget(this);
    status->setProperty("habilitaEdicao", false);
    auto* ls = new QHBoxLayout(status);
    ls->setContentsMargins(4, 2, 4, 2);
    // Each navigation button calls one DataSet member through a pointer to member, so the four
    // buttons share one loop and one lambda.
    const struct { QStyle::StandardPixmap icone; const char* dica; void (DataSet::*passo)(); } passos[] = {
        {QStyle::SP_MediaSkipBackward, "Primeiro registro", &DataSet::first},
        {QStyle::SP_MediaSeekBackward, "Registro anterior", &DataSet::prior},
        {QStyle::SP_MediaSeekForward, "Próximo registro", &DataSet::next},
        {QStyle::SP_MediaSkipForward, "Último registro", &DataSet::last},
    };
    for (const auto& p : passos) {
        auto* b = new QToolButton(status);
        b->setIcon(style()->standardIcon(p.icone));
        b->setToolTip(QString::fromUtf8(p.dica));
        b->setAutoRaise(true);
        b->setProperty("navegador", true);
        // Copied out of the local table, which no longer exists when a click arrives after the
        // constructor has returned.
        const auto passo = p.passo;
        connect(b, &QToolButton::clicked, this, [this, passo] {
            // A step is ignored while a row is being edited, so a click cannot move off a row with
            // unsaved changes. It is also ignored when no open table is attached.
            if (m_cadastro && m_cadastro->active() && !m_cadastro->isEditing())
                (m_cadastro->*passo)();
        });
        m_navegador << b;
        ls->addWidget(b);
    }
    ls->addSpacing(12);
    m_rotuloRegistro = new QLabel(status);
    ls->addWidget(m_rotuloRegistro);
    ls->addStretch();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_barra);
    // Only the pages stretch; the bar and the status strip keep their natural height.
    l->addWidget(m_paginas, 1);
    l->addWidget(status);

    InstalaNavegacao(this);
    MostraLista();
    // With no table attached yet, this disables Alterar, Excluir, Gravar and Desfazer and sets the
    // label to "Registro 0 de 0". Inside this constructor it is the base version that runs,
    // because a descendant is not yet constructed.
    aoMudarEstado();
    resize(760, 480);
}

TfrmModelo::~TfrmModelo() = default;

// Must be called before vincula or vinculaCheck, which use m_vinculador, and it stays null until
// here. A second call deletes the previous binder and model and builds new ones for ds.
void TfrmModelo::defineCadastro(DataSet* ds)
{
    m_cadastro = ds;
    delete m_vinculador;
    m_vinculador = new Vinculador(ds, this);
    m_vinculador->setControlaSomenteLeitura(false);
    delete m_modelo;
    m_modelo = new DataSetModel(ds, this);
    m_modelo->setEditable(false);
    m_grade->setModel(m_modelo);
    m_modelo->sincronizaCursor(m_grade);
    // State changes, resets, inserts and removals re-run the whole enabling pass, and because the
    // call is virtual a descendant's override runs too. Scrolling and field edits only refresh the
    // record label.
    connect(ds, &DataSet::stateChanged, this, [this] { aoMudarEstado(); });
    connect(ds, &DataSet::scrolled, this, &TfrmModelo::atualizaRotulo);
    connect(ds, &DataSet::fieldChanged, this, &TfrmModelo::atualizaRotulo);
    connect(ds, &DataSet::rowsReset, this, [this] { aoMudarEstado(); });
    connect(ds, &DataSet::rowInserted, this, [this] { aoMudarEstado(); });
    connect(ds, &DataSet::rowRemoved, this, [this] { aoMudarEstado(); });
    // The register's table also joins m_fontes, so it is opened, cancelled and closed along with
    // the other sets.
    adicionaFonte(ds);
    aoMudarEstado();
}

void TfrmModelo::adicionaFonte(DataSet* ds)
{
    // Null and already-listed sets are skipped, so each set appears once in m_fontes.
    if (ds && !m_fontes.contains(ds))
        m_fontes << ds;
}

void TfrmModelo::vincula(QWidget* editor, const QString& campo)
{
    m_vinculador->vincula(editor, campo);
}

void TfrmModelo::vinculaCheck(QWidget* caixa, const QString& campo, const QString& marcado,
                              const QString& desmarcado)
{
    m_vinculador->vinculaCheck(caixa, campo, marcado, desmarcado);
}

bool TfrmModelo::Editando() const
{
    return m_cadastro && m_cadastro->isEditing();
}

bool TfrmModelo::MostrandoFicha() const
{
    return m_paginas->currentWidget() == m_dados;
}

void TfrmModelo::abreFontes()
{
    // QPointer entries for destroyed sets read as null and are skipped; sets that are already open
    // are left as they are.
    for (const auto& ds : std::as_const(m_fontes))
        if (ds && !ds->active())
            ds->open();
}

void TfrmModelo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_aberto makes the opening happen only on the first show, not each time the window is shown
    // again.
    if (m_aberto)
        return;
    m_aberto = true;
    // An ErroDataSet from one set is reported and ends the loop, so later sets stay closed. Other
    // exception types are not caught here.
    try {
        abreFontes();
    } catch (const ErroDataSet& erro) {
        TMensagens::MSG_Erro(erro.texto());
    }
    // Column widths are fitted after opening, so they follow the loaded rows.
    if (m_grade->model())
        m_grade->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    aoMudarEstado();
}

bool TfrmModelo::operacao(TTipoNaveg tipo)
{
    // Without a register table every operation fails.
    if (!m_cadastro)
        return false;
    // For a save, the binder's atualizaRegistro runs first, on both paths below.
    if (tipo == tnSalvar && m_vinculador)
        m_vinculador->atualizaRegistro();
    // With a data module, its LockRecordII performs the operation and supplies the result; its
    // exceptions are not caught here.
    if (m_dm)
        return m_dm->LockRecordII(*m_cadastro, tipo);
    // Without a data module, each case checks the editing state first. Alterar on a row already in
    // edit does not call edit again, and a delete drops pending changes before deleting.
    try {
        switch (tipo) {
        case tnEditar: if (!m_cadastro->isEditing()) m_cadastro->edit(); break;
        case tnSalvar: if (m_cadastro->isEditing()) m_cadastro->post(); break;
        case tnDeletar:
            if (m_cadastro->isEditing()) m_cadastro->cancel();
            m_cadastro->deleteRecord();
            break;
        case tnCancelar: if (m_cadastro->isEditing()) m_cadastro->cancel(); break;
        }
        return true;
    } catch (const ErroDataSet& erro) {
        TMensagens::MSG_Erro(erro.texto());
        return false;
    }
}

void TfrmModelo::Novo()
{
    try {
        // The record page is shown first, then the new row is appended after the last one. Any
        // exception ends in the same generic warning.
        MostraFicha();
        m_cadastro->last();
        m_cadastro->append();
    } catch (...) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível inserir novo registro !"));
    }
}

void TfrmModelo::Alterar()
{
    if (!operacao(tnEditar))
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível alterar o registro !"));
}

void TfrmModelo::Excluir()
{
    // Declining the confirmation leaves the row untouched and shows no message.
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja excluir o registro?")))
        return;
    if (!operacao(tnDeletar))
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível excluir o registro !"));
}

bool TfrmModelo::Gravar()
{
    // The value being typed reaches its field when the focus moves on.
    focusNextChild();
    // Returns false after the message, so a caller can chain a further step on success only.
    if (!operacao(tnSalvar)) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível salvar as alterações !"));
        return false;
    }
    return true;
}

void TfrmModelo::Desfazer()
{
    try {
        // Every source in edit is cancelled, not only the register's table. Then the editors are
        // refreshed from the rows and the list page is shown.
        for (const auto& ds : std::as_const(m_fontes))
            if (ds && ds->isEditing())
                ds->cancel();
        if (m_vinculador)
            m_vinculador->atualizaEditores();
        MostraLista();
    } catch (...) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível desfazer alterações o registro !"));
    }
}

void TfrmModelo::Atualizar()
{
    try {
        m_cadastro->refresh();
    } catch (...) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível atualizar o registro !"));
    }
}

void TfrmModelo::Ficha()
{
    // Toggles between the pages; the action's caption always names the page it would switch to.
    if (MostrandoFicha())
        MostraLista();
    else
        MostraFicha();
}

void TfrmModelo::MostraLista()
{
    m_paginas->setCurrentWidget(m_lista);
    actFicha->setText(QStringLiteral("Ficha"));
}

void TfrmModelo::MostraFicha()
{
    m_paginas->setCurrentWidget(m_dados);
    actFicha->setText(QStringLiteral("Lista"));
}

void TfrmModelo::aoMudarEstado()
{
    const bool editando = Editando();
    // temLinha needs an attached, open and non-empty table.
    const bool temLinha = m_cadastro && m_cadastro->active() && !m_cadastro->isEmpty();
    // While editing, only Gravar, Desfazer and the record page's editors are enabled. Closing,
    // switching pages and navigating are locked, so the row must be saved or undone first.
    actGravar->setEnabled(editando);
    actDesfazer->setEnabled(editando);
    actNovo->setEnabled(!editando);
    // With no row there is nothing to change or delete: the operation would only fail.
    actAlterar->setEnabled(!editando && temLinha);
    actExcluir->setEnabled(!editando && temLinha);
    actAtualizar->setEnabled(!editando);
    actLocalizar->setEnabled(!editando);
    actFechar->setEnabled(!editando);
    actFicha->setEnabled(!editando);
    for (QToolButton* b : std::as_const(m_navegador))
        b->setEnabled(!editando);
    HabilitaEdicao(m_dados, editando);
    const auto caixas = m_dados->findChildren<QCheckBox*>();
    for (QCheckBox* c : caixas)
        c->setEnabled(editando);
    atualizaRotulo();
}

void TfrmModelo::atualizaRotulo()
{
    // Without an open table the label reads "Registro 0 de 0". Otherwise recNo 3 with recordCount
    // 10, for example, gives "Registro 3 de 10".
    if (!m_cadastro || !m_cadastro->active()) {
        m_rotuloRegistro->setText(QStringLiteral("Registro 0 de 0"));
        return;
    }
    m_rotuloRegistro->setText(QStringLiteral("Registro ") + QString::number(m_cadastro->recNo())
                              + QStringLiteral(" de ") + QString::number(m_cadastro->recordCount()));
}

void TfrmModelo::closeEvent(QCloseEvent* e)
{
    // Closing is refused while editing, whichever way the close was asked for, including the
    // Fechar action and the frame's close.
    if (Editando()) {
        TMensagens::MSG_Atencao(QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !"));
        e->ignore();
        return;
    }
    // Every open source is closed before the close is accepted.
    for (const auto& ds : std::as_const(m_fontes))
        if (ds && ds->active())
            ds->close();
    e->accept();
}
