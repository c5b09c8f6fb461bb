#pragma once

#include "configmail.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Mail settings ("ConfMail - Pedidos"), modal: the EMAIL section of Orvane.ini
// with the settings screen's defaults.
class TfrmConfMail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfMail(QWidget* parent = nullptr);

    // The values on the screen (what "&Aplicar" writes).
    TConfigMail Valores() const;
    void MostraValores(const TConfigMail& c);

public Q_SLOTS:
    // "&Aplicar": writes the thirteen keys; false (after the message) when the port
    // is not a number or the file cannot be written.
    bool Aplicar();
    // "&OK": writes and closes.
    void Ok();
    void EscolheAnexo();
    void EscolheMensagem();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* campo(const char* nome);

    QLineEdit* m_nome = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_servidor = nullptr;
    QLineEdit* m_porta = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_senha = nullptr;
    bool m_senhaIndisponivel = false;   // kept in the keyring, which did not answer
    QCheckBox* m_mostrar = nullptr;
    QCheckBox* m_tls = nullptr;
    QCheckBox* m_ssl = nullptr;
    QComboBox* m_charset = nullptr;
    QComboBox* m_charsetIde = nullptr;
    QLineEdit* m_assunto = nullptr;
    QLineEdit* m_anexos = nullptr;
    QLineEdit* m_mensagem = nullptr;
    QString m_caFile; // kept as read (not on the screen)
};
