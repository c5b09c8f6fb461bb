/*
 * A modal window that sends the message handed over by another screen. It reads the settings with
 * the mail-window defaults and owns a TEnvioMail whose signals drive AoEstagio, AoEnviar and
 * AoErro. EnviarEmail checks the recipients and password, builds the HTML body and attachments
 * with MontaCorpo, and starts the send, and estadoEnvio locks the fields while it runs. done
 * postpones any close while a send runs: it cancels first, and AoErro closes the window when the
 * send ends in error. After a successful send, closing deletes the handed-over file unless the
 * hand-over asks to keep it.
 */
#include "frmenviaemail.h"

#include "enviomail.h"
#include "funcoesjanela.h"
#include "mensagemmail.h"
#include "mensagens.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

// m_config is read in the initializer list so the body, the attachment line and EnviarEmail all
// use one snapshot of the settings.
TfrmEnviaEmail::TfrmEnviaEmail(const TEntregaEmail& entrega, QWidget* parent)
    : QDialog(parent), m_entrega(entrega), m_config(configmail::Le(TPadraoMail::JanelaEmail))
{
    setObjectName(QStringLiteral("frmEnviaEmail"));
    setWindowTitle(QStringLiteral("QuorMail"));
    setModal(true);

    m_envio = new TEnvioMail(this);
    // The three notifications are connected before any send can start, so no stage or outcome is
    // missed.
    connect(m_envio, &TEnvioMail::Estagio, this, &TfrmEnviaEmail::AoEstagio);
    connect(m_envio, &TEnvioMail::Enviado, this, &TfrmEnviaEmail::AoEnviar);
    connect(m_envio, &TEnvioMail::Erro, this, &TfrmEnviaEmail::AoErro);

    auto criaCampo = [](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    m_para = criaCampo("edtPara");
    m_assunto = criaCampo("edtAssunto");
    m_anexo = criaCampo("edtAnexo");
    m_botaoAnexo = new QPushButton(QStringLiteral("..."));
    m_botaoAnexo->setObjectName(QStringLiteral("btnAnexo"));
    m_botaoAnexo->setFixedWidth(32);
    m_botaoAnexo->setAutoDefault(false);
    connect(m_botaoAnexo, &QPushButton::clicked, this, &TfrmEnviaEmail::EscolheAnexo);
    m_mensagem = new QPlainTextEdit;
    m_mensagem->setObjectName(QStringLiteral("memMensagem"));
    m_mensagem->setTabChangesFocus(true);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("memLog"));
    m_log->setReadOnly(true);
    MostraSomenteLeitura(m_log, true);
    m_barra = new QProgressBar;
    m_barra->setObjectName(QStringLiteral("pbEnvio"));
    // The bar's range is 0..EmFim (11), so each stage number sent to AoEstagio is directly the bar
    // position.
    m_barra->setRange(0, EmFim);
    m_barra->setValue(0);
    m_barra->setTextVisible(false);
    m_enviar = new QPushButton(QStringLiteral("Enviar Email"));
    m_enviar->setObjectName(QStringLiteral("btnEnviar"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_cancelar->setEnabled(false);
    for (QPushButton* b : {m_enviar, m_cancelar})
        b->setAutoDefault(false);
    m_enviar->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    connect(m_enviar, &QPushButton::clicked, this, &TfrmEnviaEmail::EnviarEmail);
    connect(m_cancelar, &QPushButton::clicked, this, &TfrmEnviaEmail::CancelarEnvio);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Para:")), 0, 0);
    campos->addWidget(m_para, 0, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Assunto:")), 1, 0);
    campos->addWidget(m_assunto, 1, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Anexo:")), 2, 0);
    campos->addWidget(m_anexo, 2, 1);
    campos->addWidget(m_botaoAnexo, 2, 2);
    campos->setColumnStretch(1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(m_enviar);
    botoes->addWidget(m_cancelar);

    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(new QLabel(QStringLiteral("Mensagem:")));
    l->addWidget(m_mensagem, 3);
    l->addWidget(new QLabel(QStringLiteral("LOG:")));
    l->addWidget(m_log, 2);
    l->addLayout(botoes);

    // The message file's lines, then the hand-over.
    m_mensagem->setPlainText(configmail::LinhasDoArquivo(m_config.BodyFile));
    m_para->setText(m_entrega.Para);
    m_assunto->setText(m_entrega.Assunto);
    // The settings' fixed attachments come first, then the handed-over file. For example, Attach
    // "logo.png" and Anexo "pedido.pdf" give "logo.png;pedido.pdf". With no handed-over file the
    // result is "logo.png;", and MontaCorpo skips the empty entry.
    m_anexo->setText(m_config.Attach.isEmpty() ? m_entrega.Anexo
                                               : m_config.Attach + QLatin1Char(';') + m_entrega.Anexo);
    // The list may be longer than the box: its start shown, the whole of it as the tip.
    m_anexo->setCursorPosition(0);
    m_anexo->setToolTip(m_anexo->text());
    // The tooltip follows every later edit, including files added with the "..." button.
    connect(m_anexo, &QLineEdit::textChanged, m_anexo, &QLineEdit::setToolTip);

    InstalaNavegaEnterEsc(this, [](QWidget* foco, QKeyEvent* tecla) {
        // Enter inside the message box is a new line.
        if (qobject_cast<QPlainTextEdit*>(foco)) return false;
        return EnterPressionaBotao(foco, tecla);
    });
    resize(640, 560);
}

// The destructor is defined here, where TEnvioMail is a complete type.
TfrmEnviaEmail::~TfrmEnviaEmail() = default;

bool TfrmEnviaEmail::Enviando() const
{
    return m_envio->Enviando();
}

QString TfrmEnviaEmail::Log() const
{
    return m_log->toPlainText();
}

void TfrmEnviaEmail::showEvent(QShowEvent* e)
{
    setWindowTitle(QStringLiteral("QuorMail - Pedidos"));
    QDialog::showEvent(e);
}

void TfrmEnviaEmail::registra(const QString& linha)
{
    m_log->appendPlainText(linha);
}

void TfrmEnviaEmail::estadoEnvio(bool enviando)
{
    m_enviar->setEnabled(!enviando);
    m_botaoAnexo->setEnabled(!enviando);
    m_cancelar->setEnabled(enviando);
    // Fields are read-only rather than disabled while sending, so they stay legible but the screen
    // keeps showing what was sent.
    for (QLineEdit* e : {m_para, m_assunto, m_anexo})
        e->setReadOnly(enviando);
    m_mensagem->setReadOnly(enviando);
}

void TfrmEnviaEmail::EscolheAnexo()
{
    m_anexo->setText(configmail::AcrescentaArquivo(
        m_anexo->text(), QFileDialog::getOpenFileName(this, QStringLiteral("Seleciona arquivo"))));
}

void TfrmEnviaEmail::EnviarEmail()
{
    // A second click during a send does nothing.
    if (Enviando()) return;
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    QStringList para;
    for (const QString& p : m_para->text().split(separador))
        if (!p.trimmed().isEmpty()) para << p.trimmed();
    if (para.isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe o endereço de email do destinatário em \"Para:\"."));
        m_para->setFocus();
        return;
    }

    // The check runs before the log or bar is touched, so a refused send leaves the previous log
    // visible.
    if (m_config.SenhaIndisponivel) {
        TMensagens::MSG_Atencao(QStringLiteral("A senha do email está no chaveiro do sistema, que não respondeu. "
                                               "Informe-a de novo em \"Email\" ou tente mais tarde."));
        return;
    }

    // The log is cleared and the bar set to 1 so a new attempt starts from a clean state.
    m_log->clear();
    m_barra->setValue(1);
    // The subject is remembered for the error line written by AoErro.
    m_assuntoEnviado = m_assunto->text();
    registra(QStringLiteral("Preparando para enviar: ") + m_assuntoEnviado);

    // The handed-over HTML, the images and the user's text make the body; the
    // "Mensagem" box keeps showing the user's text alone.
    const TCorpoMail corpo = MontaCorpo(m_entrega.CorpoHtml, m_anexo->text(), m_mensagem->toPlainText());
    TMensagemMail m;
    m.De = m_config.From;
    m.NomeDe = m_config.FromName;
    m.Para = para;
    m.Assunto = m_assuntoEnviado;
    m.Corpo = corpo.Linhas;
    // The body is always sent as HTML, because MontaCorpo wraps the user's text in HTML tags.
    m.Html = true;
    m.Charset = m_config.DefaultCharset;
    m.Anexos = corpo.Anexos;
    // Inicia returns false when a send is already running, and the fields then stay editable.
    if (m_envio->Inicia(enviomail::ServidorDe(m_config), m))
        estadoEnvio(true);
}

void TfrmEnviaEmail::CancelarEnvio()
{
    m_envio->Cancela();
}

void TfrmEnviaEmail::AoEstagio(int estagio)
{
    const QString linha = enviomail::TextoEstagio(estagio);
    // Stages without a log line only move the bar.
    if (!linha.isEmpty()) registra(linha);
    if (estagio == EmFim) {
        // At EmFim the bar is briefly filled and then reset, ready for another send.
        m_barra->setValue(m_barra->maximum());
        m_barra->setValue(0);
    } else if (estagio == EmErro) {
        m_barra->setValue(0);
    } else {
        m_barra->setValue(estagio);
    }
}

void TfrmEnviaEmail::AoEnviar()
{
    estadoEnvio(false);
    m_enviar->setEnabled(false); // sent: the window closes by itself
    m_enviado = true;
    // Two empty lines set the success message apart from the stage lines above it.
    registra(QString());
    registra(QString());
    registra(QStringLiteral("Email enviado com Sucesso! "));
    // The close goes through done after PausaAoFechar (3000 ms), so the handed-over file is
    // deleted as with any other close.
    QTimer::singleShot(PausaAoFechar, this, [this] { done(QDialog::Accepted); });
}

void TfrmEnviaEmail::AoErro(const QString& texto)
{
    estadoEnvio(false);
    // A close was requested during the send, so it is completed now without a message box.
    if (m_fecharAoTerminar) {
        done(QDialog::Rejected);
        return;
    }
    TMensagens::MSG_DLG(texto, MsSimples, BtOk);
    // The log keeps a line with the subject of the failed message.
    registra(QStringLiteral("*** Erro ao Enviar o email: ") + m_assuntoEnviado);
}

void TfrmEnviaEmail::done(int r)
{
    if (Enviando()) {
        // Closing while sending: the send stops first, then the window closes.
        m_fecharAoTerminar = true;
        m_envio->Cancela();
        return;
    }
    // The handed-over file is deleted only after a successful send. A cancelled or failed send
    // leaves it in place.
    if (m_enviado) descartaAnexoEntregue();
    QDialog::done(r);
}

void TfrmEnviaEmail::descartaAnexoEntregue()
{
    const QString arquivo = m_entrega.Anexo;
    // Nothing happens when there was no handed-over file or when the hand-over asks to keep it.
    if (arquivo.isEmpty() || m_entrega.MantemAnexo) return;
    const QString nome = QFileInfo(arquivo).fileName();
    // A viewer showing the file is asked to close first.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->windowTitle() == nome) w->close();
    if (QFile::exists(arquivo) && !QFile::remove(arquivo))
        TMensagens::MSG_Atencao(QStringLiteral("O email foi enviado, mas o arquivo não pôde ser apagado: ") + arquivo);
    // The hand-over's path is cleared so a later call does not try to delete the file again.
    m_entrega.Anexo.clear();
}

int AbreEnviaEmail(const TEntregaEmail& entrega)
{
    int resultado = QDialog::Rejected;
    try {
        // The window is owned by the active modal dialog if there is one, otherwise by the active
        // window, so it opens on top of whatever the user is working in.
        QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                          : QApplication::activeWindow();
        auto janela = std::make_unique<TfrmEnviaEmail>(entrega, dono);
        // exec blocks until the window closes. The unique_ptr frees the window on return and also
        // when an exception is thrown.
        resultado = janela->exec();
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
    }
    return resultado;
}
