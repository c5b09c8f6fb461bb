/*
 * A modal dialog for editing the mail settings. It loads them through configmail::Le with the
 * settings-screen defaults, and gathers them back with Valores. Aplicar checks the port and writes
 * the settings through configmail::Grava, and "&OK" runs Aplicar and closes only when it succeeds.
 * Two fields are not shown as widgets but are carried from the loaded settings to the ones
 * written: the keyring flag and the CA file.
 */
#include "frmconfmail.h"

#include "funcoes.h"
#include "funcoesjanela.h"
#include "mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The group box takes over the layout, so a caller passes a new layout and keeps no ownership of
// it.
QGroupBox* grupo(const QString& titulo, QLayout* conteudo)
{
    auto* g = new QGroupBox(titulo);
    g->setLayout(conteudo);
    return g;
}

// The object name lets the button be found by name. Turning off autoDefault keeps the button from
// becoming the dialog's default, so Enter in a field never opens a file dialog by accident.
QPushButton* botaoArquivo(const char* nome)
{
    auto* b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(QString::fromLatin1(nome));
    b->setFixedWidth(32);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmConfMail::TfrmConfMail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfMail"));
    setWindowTitle(QStringLiteral("ConfMail"));
    setModal(true);

    auto* cabecalho = new QLabel(QStringLiteral("Configurações de Email"));
    QFont f = cabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    cabecalho->setFont(f);
    auto* explica = new QLabel(QStringLiteral("Todas estas informações são necessárias para que a conta de email funcione. "));
    explica->setWordWrap(true);

    m_nome = campo("edtFromName");
    m_email = campo("edtFrom");
    auto* usuario = new QFormLayout;
    usuario->addRow(QStringLiteral("Nome: "), m_nome);
    usuario->addRow(QStringLiteral("Endereço de email:"), m_email);

    m_servidor = campo("edtHost");
    m_porta = campo("edtPort");
    m_porta->setText(QStringLiteral("587"));
    // Five digits are enough for the highest port, 65535, but values such as 99999 still get in
    // and are rejected by Aplicar.
    m_porta->setMaxLength(5);
    m_porta->setMaximumWidth(80);
    auto* servidor = new QFormLayout;
    servidor->addRow(QStringLiteral("Servidor de saída de emails (SMTP):"), m_servidor);
    servidor->addRow(QStringLiteral("Porta:"), m_porta);

    m_usuario = campo("edtUser");
    m_senha = campo("edtPass");
    m_senha->setEchoMode(QLineEdit::Password);
    m_mostrar = new QCheckBox(QStringLiteral("Mostrar?"));
    m_mostrar->setObjectName(QStringLiteral("chkMostrar"));
    // Unchecking the box masks the password again, so the box always matches what the field shows.
    connect(m_mostrar, &QCheckBox::toggled, this,
            [this](bool v) { m_senha->setEchoMode(v ? QLineEdit::Normal : QLineEdit::Password); });
    m_tls = new QCheckBox(QStringLiteral("TLS"));
    m_tls->setObjectName(QStringLiteral("chkTLS"));
    m_ssl = new QCheckBox(QStringLiteral("SSL"));
    m_ssl->setObjectName(QStringLiteral("chkSSL"));
    auto* linhaSenha = new QHBoxLayout;
    linhaSenha->addWidget(m_senha, 1);
    linhaSenha->addWidget(m_mostrar);
    auto* seguranca = new QHBoxLayout;
    seguranca->addWidget(m_tls);
    seguranca->addWidget(m_ssl);
    seguranca->addStretch(1);
    auto* logon = new QFormLayout;
    logon->addRow(QStringLiteral("Nome de Usuário:"), m_usuario);
    logon->addRow(QStringLiteral("Senha:"), linhaSenha);
    logon->addRow(QString(), seguranca);

    m_charset = new QComboBox;
    m_charset->setObjectName(QStringLiteral("cbDefaultCharset"));
    m_charsetIde = new QComboBox;
    m_charsetIde->setObjectName(QStringLiteral("cbIdeCharset"));
    // Both lists are filled from the same configmail::NomesCharset, so the index stored in the
    // settings picks the same name in either box. Each list starts on index 0 until MostraValores
    // sets the saved index.
    for (QComboBox* c : {m_charset, m_charsetIde}) {
        c->addItems(configmail::NomesCharset());
        c->setCurrentIndex(0);
        c->setMaxVisibleItems(16);
    }
    auto* charsets = new QHBoxLayout;
    charsets->addWidget(new QLabel(QStringLiteral("Default Charset:")));
    charsets->addWidget(m_charset, 1);
    charsets->addSpacing(12);
    charsets->addWidget(new QLabel(QStringLiteral("IDE Charset:")));
    charsets->addWidget(m_charsetIde, 1);

    m_assunto = campo("edtSubject");
    m_anexos = campo("edtAttach");
    m_mensagem = campo("edtBodyFile");
    auto* btAnexos = botaoArquivo("btnAttach");
    auto* btMensagem = botaoArquivo("btnBodyFile");
    connect(btAnexos, &QPushButton::clicked, this, &TfrmConfMail::EscolheAnexo);
    connect(btMensagem, &QPushButton::clicked, this, &TfrmConfMail::EscolheMensagem);
    auto* linhaAnexos = new QHBoxLayout;
    linhaAnexos->addWidget(m_anexos, 1);
    linhaAnexos->addWidget(btAnexos);
    auto* linhaMensagem = new QHBoxLayout;
    linhaMensagem->addWidget(m_mensagem, 1);
    linhaMensagem->addWidget(btMensagem);
    auto* padrao = new QFormLayout;
    padrao->addRow(QStringLiteral("Assunto:"), m_assunto);
    padrao->addRow(QStringLiteral("Anexos:"), linhaAnexos);
    padrao->addRow(QStringLiteral("Mensagem:"), linhaMensagem);

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* aplicar = new QPushButton(QStringLiteral("&Aplicar"));
    aplicar->setObjectName(QStringLiteral("btnAplicar"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {ok, aplicar, cancelar})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmConfMail::Ok);
    // The result is dropped because Aplicar has already shown its message on failure. The dialog
    // stays open either way.
    connect(aplicar, &QPushButton::clicked, this, [this] { (void)Aplicar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(aplicar);
    botoes->addWidget(cancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addWidget(explica);
    l->addWidget(grupo(QStringLiteral("Informações do Usuário"), usuario));
    l->addWidget(grupo(QStringLiteral("Informações do Servidor"), servidor));
    l->addWidget(grupo(QStringLiteral("Informações de Logon"), logon));
    l->addLayout(charsets);
    l->addWidget(grupo(QStringLiteral("Informações Padrão para Mensagens"), padrao));
    l->addLayout(botoes);

    // This call must come after every widget exists, because MostraValores writes into all of
    // them.
    MostraValores(configmail::Le(TPadraoMail::TelaConfiguracao));
    // Enter and Esc handling is installed on the whole dialog, and Enter presses a focused button.
    InstalaNavegaEnterEsc(this, [](QWidget* foco, QKeyEvent* tecla) { return EnterPressionaBotao(foco, tecla); });
    // The width is fixed at 560, and the height is what the layout asks for, so no group box is
    // squeezed.
    resize(560, sizeHint().height());
}

QLineEdit* TfrmConfMail::campo(const char* nome)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

void TfrmConfMail::showEvent(QShowEvent* e)
{
    // The program's name after the screen's, once however often it is shown.
    setWindowTitle(QStringLiteral("ConfMail - Pedidos"));
    QDialog::showEvent(e);
}

void TfrmConfMail::MostraValores(const TConfigMail& c)
{
    m_nome->setText(c.FromName);
    m_email->setText(c.From);
    m_servidor->setText(c.Host);
    m_porta->setText(c.Port);
    m_usuario->setText(c.User);
    m_senha->setText(c.Pass);
    m_senhaIndisponivel = c.SenhaIndisponivel;
    // An empty password field is explained when the keyring did not answer, instead of looking
    // like a missing password.
    m_senha->setPlaceholderText(c.SenhaIndisponivel ? QStringLiteral("no chaveiro do sistema, que não respondeu") : QString());
    m_tls->setChecked(c.TLS);
    m_ssl->setChecked(c.SSL);
    m_charset->setCurrentIndex(c.DefaultCharset);
    m_charsetIde->setCurrentIndex(c.IdeCharset);
    m_assunto->setText(c.Subject);
    m_anexos->setText(c.Attach);
    m_mensagem->setText(c.BodyFile);
    // The CA file has no widget, so it is remembered here to be written back unchanged by Valores.
    m_caFile = c.CAFile;
}

TConfigMail TfrmConfMail::Valores() const
{
    TConfigMail c;
    c.FromName = m_nome->text();
    // Address, host and port are trimmed because stray spaces would break them. Name, user and
    // password are kept exactly as typed.
    c.From = m_email->text().trimmed();
    c.Host = m_servidor->text().trimmed();
    c.Port = m_porta->text().trimmed();
    c.User = m_usuario->text();
    c.Pass = m_senha->text();
    // The keyring flag survives only while the field stays empty. For example, with the flag set
    // and "abc" typed, c.Pass is "abc" and the flag becomes false, so the typed password is what
    // gets saved.
    c.SenhaIndisponivel = m_senhaIndisponivel && c.Pass.isEmpty();
    c.TLS = m_tls->isChecked();
    c.SSL = m_ssl->isChecked();
    c.DefaultCharset = m_charset->currentIndex();
    c.IdeCharset = m_charsetIde->currentIndex();
    c.Subject = m_assunto->text();
    c.Attach = m_anexos->text();
    c.BodyFile = m_mensagem->text();
    c.CAFile = m_caFile;
    return c;
}

bool TfrmConfMail::Aplicar()
{
    const TConfigMail c = Valores();
    bool ok = false;
    const int porta = c.Port.toInt(&ok);
    // An empty port is accepted. "abc" fails the conversion, and "0" or "70000" fall outside
    // 1..65535. Each of these failing cases puts the focus and selection on the field so it can be
    // retyped.
    if (!c.Port.isEmpty() && (!ok || porta < 1 || porta > 65535)) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe na porta um número de 1 a 65535."));
        m_porta->setFocus();
        m_porta->selectAll();
        return false;
    }
    // Nothing is written when the port check fails, so a bad port never reaches the file.
    if (!configmail::Grava(c)) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível gravar as configurações de email em ") + ArquivoIni());
        return false;
    }
    return true;
}

void TfrmConfMail::Ok()
{
    // The dialog closes only when the settings were written, so a failed write leaves it open with
    // the user's edits.
    if (Aplicar()) accept();
}

void TfrmConfMail::EscolheAnexo()
{
    // The chosen path is joined to the existing list by configmail::AcrescentaArquivo. A cancelled
    // file dialog gives it an empty string.
    m_anexos->setText(configmail::AcrescentaArquivo(
        m_anexos->text(), QFileDialog::getOpenFileName(this, QStringLiteral("Seleciona arquivo"))));
}

void TfrmConfMail::EscolheMensagem()
{
    const QString c = QFileDialog::getOpenFileName(this, QStringLiteral("Seleciona arquivo"));
    // A cancelled file dialog returns an empty string, so the previous body file is kept.
    if (!c.isEmpty()) m_mensagem->setText(c);
}
