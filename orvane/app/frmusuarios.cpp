/*
 * A modal check of a supervisor's code and password. Each time the dialog is shown it builds a new
 * TChecaUsuario with the supervisor check on and clears the three fields. Leaving the code field,
 * or pressing OK before that, formats the code and looks it up; a match fills the name and sets
 * m_validado. OK then compares the password and accepts only on a match. AutorizacaoSupervisor
 * skips the dialog for a logged-in level starting with "E" or "S".
 */
#include "frmusuarios.h"

#include "camposusuario.h"
#include "checausuario.h"
#include "funcoes.h"
#include "navegacao.h"
#include "sistema.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TFUsuarios::TFUsuarios(FbConexao& conexao, QWidget* parent) : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FUsuarios"));
    setWindowTitle(QStringLiteral("Controle de Usuários"));
    // The code, name and password edits come from criaCamposUsuario with this dialog passed in;
    // the dialog keeps plain pointers to them.
    const CamposUsuario campos = criaCamposUsuario(this);
    m_codigo = campos.codigo;
    m_nome = campos.nome;
    m_senha = campos.senha;
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    // With neither button auto-default, Enter in a field goes to the navigation handler and does
    // not press OK or Cancel.
    m_ok->setAutoDefault(false);
    m_cancelar->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFUsuarios::Ok);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    auto* linha = new QHBoxLayout;
    linha->addWidget(m_codigo);
    linha->addWidget(m_nome, 1);
    form->addRow(QStringLiteral("Usuário"), linha);
    form->addRow(QStringLiteral("Senha"), m_senha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    setMinimumWidth(380);

    // Enter moves on in both fields; Esc in the code closes, in the password goes back.
    InstalaNavegacao(this, [this](QWidget* foco, QKeyEvent* k) {
        // Returning true consumes the key; false leaves it to the default navigation, so Enter
        // still moves on.
        if (k->key() == Qt::Key_Escape && foco == m_codigo) {
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Escape && foco == m_senha) {
            m_codigo->setFocus();
            return true;
        }
        return false;
    });
}

TFUsuarios::~TFUsuarios() = default;

void TFUsuarios::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A new checker for each showing, so a code validated during an earlier showing does not carry
    // over.
    m_checa = std::make_unique<TChecaUsuario>(m_conexao);
    m_checa->FChecaSupervisor = true;
    m_validado = false;
    m_codigo->clear();
    m_nome->clear();
    m_senha->clear();
    m_codigo->setFocus();
}

bool TFUsuarios::SaiDoCodigo()
{
    m_validado = false;
    m_nome->clear();
    // The code is normalised by FormataCampo (width 4, kind "N") and written back, so the field
    // shows the value that was checked.
    const QString codigo = FormataCampo(m_codigo->text().trimmed(), 4, QStringLiteral("N"));
    m_codigo->setText(codigo);
    if (m_checa && m_checa->ChecaUsuario(codigo)) {
        m_validado = true;
        m_nome->setText(m_checa->GetUserNome());
        m_senha->setFocus();
        return true;
    }
    // Deferred with a zero timer so the refocus runs after the focus change now in progress; a
    // direct setFocus inside a focus-out would be overridden by it.
    QTimer::singleShot(0, m_codigo, [this] { m_codigo->setFocus(); });
    return false;
}

bool TFUsuarios::eventFilter(QObject* obj, QEvent* ev)
{
    // Only a real exit from the code field triggers the lookup: not a popup taking focus, not a
    // move to Cancel (so cancelling shows no lookup message), and not focus leaving the
    // application.
    if (obj == m_codigo && ev->type() == QEvent::FocusOut && isVisible()
        && static_cast<QFocusEvent*>(ev)->reason() != Qt::PopupFocusReason
        && QApplication::focusWidget() != m_cancelar && QApplication::focusWidget() != nullptr) {
        SaiDoCodigo();
    }
    return QDialog::eventFilter(obj, ev);
}

void TFUsuarios::Ok()
{
    // A password is only compared for a code that passed the supervisor check.
    if (!m_validado && !SaiDoCodigo())
        return;
    // The second argument to ChecaSenha is an empty string here, unlike the login's call, which
    // passes the company.
    if (m_checa->ChecaSenha(m_senha->text(), QString()))
        accept();
    else
        m_senha->setFocus();
}

bool AutorizacaoSupervisor(FbConexao& conexao)
{
    const QString nivel = Sys().Nivel_Acesso;
    if (nivel.startsWith(QLatin1Char('E')) || nivel.startsWith(QLatin1Char('S')))
        return true;
    // The dialog is parented to any open modal window so it stays above it, else to the active
    // window.
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFUsuarios janela(conexao, dono);
    return janela.exec() == QDialog::Accepted;
}
