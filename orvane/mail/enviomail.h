#pragma once

#include "configmail.h"
#include "mensagemmail.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Stages of a send, as the mail window logs them (the bar's position is the number).
enum TEstagioMail : int {
    EmInicio = 0,
    EmCabecalho = 1,
    EmPartes = 2,
    EmLogin = 3,
    EmInicioEnvios = 4,
    EmDestinatarios = 5,
    EmCopias = 6,
    EmCopiasOcultas = 7,
    EmResponderPara = 8,
    EmDados = 9,
    EmLogout = 10,
    EmFim = 11,
    EmErro = 12,
};

namespace enviomail {

// Log line of a stage ("" for the stages without one).
QString TextoEstagio(int estagio);

// Outcome of one SMTP session.
struct TResultado {
    bool ok = false;
    bool cancelado = false;
    QString erro;
};

// Server, login and security of a send, from the settings.
struct TServidor {
    QString Host;
    QString Port;
    QString User;
    QString Pass;
    bool TLS = false;   // STARTTLS required
    bool SSL = false;   // TLS from the first byte (smtps)
    QString CAFile;
};
TServidor ServidorDe(const TConfigMail& c);

// Checks what would otherwise go into the server address; "" when fine.
QString ValidaServidor(const TServidor& s);

// One send, synchronously, with up to `tentativas` attempts. estagio is called
// (on the calling thread) as the protocol advances; cancelar, when set, stops the
// session at the next chance. The password never reaches estagio, logs or errors.
TResultado Envia(const TServidor& s, const TMensagemMail& m, const std::function<void(int)>& estagio,
                 const std::atomic<bool>* cancelar, int tentativas = 3);

} // namespace enviomail

// The mail component: sends one message at a time on a thread of its own; its
// notifications arrive on the thread that owns it (the GUI thread) through queued
// signals. Destroying it cancels a send under way and waits for its thread.
class TEnvioMail : public QObject {
    Q_OBJECT
public:
    explicit TEnvioMail(QObject* parent = nullptr);
    ~TEnvioMail() override;

    // Starts a send; false (nothing started) while another one runs.
    bool Inicia(const enviomail::TServidor& servidor, const TMensagemMail& mensagem);
    void Cancela();
    bool Enviando() const { return m_enviando; }

Q_SIGNALS:
    void Estagio(int estagio);
    void Erro(const QString& texto);
    void Enviado();

private:
    void espera();

    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelar;
    bool m_enviando = false;
};
