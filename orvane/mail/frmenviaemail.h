#pragma once

#include "configmail.h"
#include "entregaemail.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TEnvioMail;

// The mail window ("QuorMail - Pedidos"), modal: the message the order-sending
// screen handed over, sent by SMTP in the background with the stage log and the
// progress bar. The handed-over file is deleted once the mail has gone.
class TfrmEnviaEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnviaEmail(const TEntregaEmail& entrega, QWidget* parent = nullptr);
    ~TfrmEnviaEmail() override;

    bool Enviando() const;
    bool Enviado() const { return m_enviado; }
    QString Log() const;

    // Pause between "Email enviado com Sucesso! " and the window closing.
    static constexpr int PausaAoFechar = 3000;

public Q_SLOTS:
    // "Enviar Email".
    void EnviarEmail();
    // "Cancelar": stops the send under way.
    void CancelarEnvio();
    void EscolheAnexo();
    // Notifications of the mail component (also usable to show a log).
    void AoEstagio(int estagio);
    void AoEnviar();
    void AoErro(const QString& texto);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void registra(const QString& linha);
    void estadoEnvio(bool enviando);
    void descartaAnexoEntregue();

    TEntregaEmail m_entrega;
    TConfigMail m_config;
    TEnvioMail* m_envio = nullptr;
    QLineEdit* m_para = nullptr;
    QLineEdit* m_assunto = nullptr;
    QLineEdit* m_anexo = nullptr;
    QPlainTextEdit* m_mensagem = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QProgressBar* m_barra = nullptr;
    QPushButton* m_enviar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_botaoAnexo = nullptr;
    QString m_assuntoEnviado;
    bool m_enviado = false;
    bool m_fecharAoTerminar = false;
};

// Opens the mail window modally on the hand-over (the owner is the active
// window), frees it when it closes; an error raised meanwhile is shown.
int AbreEnviaEmail(const TEntregaEmail& entrega);
