/*
 * Login dialog that wires the company, user and password fields to a SessaoLogin, which does every
 * lookup and the login itself. On first show, aoMostrar runs from a zero-delay timer.
 * VerificaDados offers the import until the parameter table has rows, then the last user and
 * company are filled in. When the user field loses focus, eventFilter calls SaiDoUsuario to load
 * that user's name and companies. Ok hands the company code and password to the session and
 * accepts only on Entrou. LimpaParametros clears the parameters and goes back through the same
 * data check.
 */
#include "frmlogin.h"

#include "aplicacao.h"
#include "camposusuario.h"
#include "checausuario.h"
#include "sessaologin.h"
#include "comboboxquor.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "formmodal.h"
#include "frmimportadados.h"
#include "frmparametros.h"
#include "funcoes.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "navegacao.h"
#include "sistema.h"
#include "transacao.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(TDM_Cupom& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login do Sistema"));
    // The session keeps the data module reference, and each lookup and the login go through it.
    m_sessao = std::make_unique<SessaoLogin>(dm);
    // Default importer; defineImportador can replace it, and an empty function makes VerificaDados
    // skip the import step.
    m_importar = [this](const QString& forma) { AbreImportador(m_dm, forma, this); };

    m_empresa = new QLineEdit(this);
    m_empresa->setReadOnly(true);
    // The code field is only written by the code, from the combo or the stored last company, so it
    // is read-only, takes no focus and holds at most 4 characters.
    MostraSomenteLeitura(m_empresa, true);
    m_empresa->setMaxLength(4);
    m_empresa->setFocusPolicy(Qt::NoFocus);
    m_empresa->setFixedWidth(60);
    m_empresas = new QComboBox(this);
    m_empresas->setMinimumWidth(260);
    m_comboEmpresas = std::make_unique<TComboBoxQuor>(m_empresas);
    // activated fires only on a choice made by the user; where the code selects an entry itself,
    // m_empresa is set explicitly instead.
    connect(m_empresas, &QComboBox::activated, this, [this] { m_empresa->setText(m_comboEmpresas->Value()); });

    const CamposUsuario campos = criaCamposUsuario(this);
    m_usuario = campos.codigo;
    m_nome = campos.nome;
    m_senha = campos.senha;

    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), this);
    m_sair = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Sair"), this);
    // With auto-default off, Enter presses no button on its own; Enter in the password field is
    // handled by the navigation callback below.
    m_ok->setAutoDefault(false);
    m_sair->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TfrmLogin::Ok);
    connect(m_sair, &QPushButton::clicked, this, &QDialog::reject);

    auto* linhaEmpresa = new QHBoxLayout;
    linhaEmpresa->addWidget(m_empresa);
    linhaEmpresa->addWidget(m_empresas, 1);
    auto* linhaUsuario = new QHBoxLayout;
    linhaUsuario->addWidget(m_usuario);
    linhaUsuario->addWidget(m_nome, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empresa"), linhaEmpresa);
    form->addRow(QStringLiteral("Usuário"), linhaUsuario);
    form->addRow(QStringLiteral("Senha"), m_senha);

    auto* corpo = new QHBoxLayout;
    const QString cadeado = DiretorioAplicacao() + QStringLiteral("Imagens/Lock.png");
    // The lock picture is optional; without the file the form simply starts at the left edge.
    if (QFile::exists(cadeado)) {
        auto* imagem = new QLabel(this);
        imagem->setPixmap(QPixmap(cadeado).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imagem->setAlignment(Qt::AlignTop);
        corpo->addWidget(imagem);
    }
    corpo->addLayout(form, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_sair);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_limpa = new QToolButton(status);
    m_limpa->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_limpa->setAutoRaise(true);
    m_limpa->setFocusPolicy(Qt::NoFocus);
    m_limpa->setToolTip(QStringLiteral("Apagar os parâmetros e importar de novo"));
    connect(m_limpa, &QToolButton::clicked, this, &TfrmLogin::LimpaParametros);
    status->addWidget(m_limpa);
    status->addPermanentWidget(new QLabel(QStringLiteral("Versão: ") + QStringLiteral(QUOR_VERSAO), status));

    auto* l = new QVBoxLayout(this);
    l->addLayout(corpo);
    l->addSpacing(6);
    l->addLayout(botoes);
    l->addWidget(status);
    l->setContentsMargins(12, 12, 12, 0);

    // Focus runs user, password, companies, Ok, Sair, so the company can be changed after the
    // password is typed.
    setTabOrder(m_usuario, m_senha);
    setTabOrder(m_senha, m_empresas);
    setTabOrder(m_empresas, m_ok);
    setTabOrder(m_ok, m_sair);

    // Enter or Return in the password field runs Ok and is consumed; every other key returns false
    // so it is not handled here.
    InstalaNavegacao(this, [this](QWidget* foco, QKeyEvent* k) {
        if (foco == m_senha && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Ok();
            return true;
        }
        return false;
    });
    setMinimumWidth(480);
}

TfrmLogin::~TfrmLogin() = default;

bool TfrmLogin::VerificaDados()
{
    try {
        // Each pass asks, optionally lets the user pick a synchronisation form, imports, then
        // counts again. If the import still leaves no rows the question comes back, so the loop
        // ends only with rows present or with a refusal.
        while (m_sessao->contaParametros() == 0) {
            if (!TMensagens::MSG_Conf_Geral(QStringLiteral("O sistema ainda não possui registros importa-los agora?"))) {
                // The reject is queued 500 ms ahead instead of being called inside this check.
                QTimer::singleShot(500, this, &QDialog::reject);
                return false;
            }
            // When the stored form is neither "D" nor "N", the choice dialog opens first. The form
            // is then read again for the import, because that dialog may have just changed it.
            const QString forma = ParametrosPedido().FormaDeSincronia;
            if (forma != QLatin1String("D") && forma != QLatin1String("N")) {
                TfrmSincParametro* sinc = nullptr;
                AbreFormModal(sinc);
            }
            if (m_importar)
                m_importar(ParametrosPedido().FormaDeSincronia);
        }
        return true;
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        QTimer::singleShot(500, this, &QDialog::reject);
        return false;
    }
}

void TfrmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrado makes only the first show run the check; hiding and showing the dialog again
    // repeats nothing.
    if (!m_mostrado) {
        m_mostrado = true;
        // After the window is on screen: the data check may open its own dialogs.
        QTimer::singleShot(0, this, &TfrmLogin::aoMostrar);
    }
}

void TfrmLogin::aoMostrar()
{
    // A failed check has already queued the reject, so the fields are left empty.
    if (!VerificaDados())
        return;
    // Focus goes to the password because the user code is filled in from the last login.
    m_senha->setFocus();
    const QString usuario = SessaoLogin::ultimoUsuario();
    m_usuario->setText(usuario);
    // An unknown or empty last user leaves the name and companies empty. The last company is
    // selected only if it is among that user's company codes; otherwise m_empresa stays empty.
    if (!usuario.isEmpty() && m_sessao->escolheUsuario(usuario)) {
        m_nome->setText(m_sessao->nomeUsuario());
        m_comboEmpresas->Clear();
        m_comboEmpresas->setItems(m_sessao->empresasTexto());
        m_comboEmpresas->setValues(m_sessao->empresasCodigo());
        const QString empresa = SessaoLogin::ultimaEmpresa();
        if (m_comboEmpresas->selecionaValor(empresa))
            m_empresa->setText(empresa);
    }
}

void TfrmLogin::SaiDoUsuario()
{
    // A code of spaces only counts as empty and clears everything that depended on the previous
    // user.
    if (m_usuario->text().trimmed().isEmpty()) {
        // Nothing typed (or the focus only passed through): nothing to look up.
        m_nome->clear();
        m_comboEmpresas->Clear();
        m_empresa->clear();
        return;
    }
    if (m_sessao->escolheUsuario(m_usuario->text())) {
        m_nome->setText(m_sessao->nomeUsuario());
        // The field is rewritten with the session's code, so what was typed is replaced by the
        // stored form of it.
        m_usuario->setText(m_sessao->codigoUsuario());
        m_comboEmpresas->Clear();
        m_comboEmpresas->setItems(m_sessao->empresasTexto());
        m_comboEmpresas->setValues(m_sessao->empresasCodigo());
        // The first company is preselected, or none (-1) when the user has no companies; m_empresa
        // then takes whatever Value reports for that selection.
        m_comboEmpresas->setIndexItem(m_sessao->empresasCodigo().isEmpty() ? -1 : 0);
        m_empresa->setText(m_comboEmpresas->Value());
    } else {
        // An unknown user clears both fields. The refocus is queued so it runs after the focus
        // change in progress has finished.
        m_usuario->clear();
        m_nome->clear();
        QTimer::singleShot(0, m_usuario, [this] { m_usuario->setFocus(); });
    }
}

bool TfrmLogin::eventFilter(QObject* obj, QEvent* ev)
{
    // Lookups are skipped when focus only goes to a popup, when the dialog is not visible, when
    // focus moves to Sair so leaving needs no valid user, and when no widget takes focus. Every
    // event still goes on to the base filter.
    if (obj == m_usuario && ev->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(ev)->reason() != Qt::PopupFocusReason && isVisible()
        && QApplication::focusWidget() != m_sair && QApplication::focusWidget() != nullptr) {
        SaiDoUsuario();
    }
    return QDialog::eventFilter(obj, ev);
}

void TfrmLogin::Ok()
{
    // The company code comes from m_empresa, not from the combo text.
    switch (m_sessao->entra(m_empresa->text(), m_senha->text())) {
    case SessaoLogin::Resultado::Entrou:
        accept();
        break;
    case SessaoLogin::Resultado::SenhaErrada:
        // A wrong password is selected so the next keystroke replaces it.
        m_senha->setFocus();
        m_senha->selectAll();
        break;
    case SessaoLogin::Resultado::FaltaEmpresa:
    // The other results leave the dialog open and unchanged.
    case SessaoLogin::Resultado::SemParametros:
        break;
    }
}

void TfrmLogin::LimpaParametros()
{
    // Nothing is cleared unless the user confirms.
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral(
            "Atenção\r\nSe executar essa operação será necessário fazer nova importação\r\n\r\nDeseja continuar?")))
        return;
    try {
        m_sessao->limpaParametros();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return;
    }
    // The same count-and-import loop as at start runs; refusing the import closes the login.
    VerificaDados();
}
