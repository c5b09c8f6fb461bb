#pragma once

// A real SMTP server on 127.0.0.1 for the mail tests (tests/apoio/servidor_smtp.py),
// with a self-signed certificate made for the test, and the reading of a message
// as a mail reader sees it (tests/apoio/le_mensagem.py).

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct OpcoesSmtp {
    bool tls = true;        // STARTTLS offered and required
    bool smtps = false;     // TLS from the first byte instead
    QString usuario = QStringLiteral("vendedor@exemplo.com.br");
    QString senha = QStringLiteral("s3nh@ Secreta");
};

class ServidorSmtp {
public:
    explicit ServidorSmtp(const OpcoesSmtp& o = {});
    ~ServidorSmtp();

    bool iniciado() const { return m_porta > 0; }
    int porta() const { return m_porta; }
    QString certificado() const { return m_pasta.filePath(QStringLiteral("cert.pem")); }
    QString pastaRecebidos() const { return m_pasta.filePath(QStringLiteral("recebidos")); }
    // Messages received so far.
    int recebidas() const;
    // The n-th message (1 = first): its raw text and its envelope.
    QByteArray bruta(int n) const;
    QJsonObject envelope(int n) const;
    QString erro() const { return m_erro; }

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
    QString m_erro;
};

// A port on 127.0.0.1 where nothing listens.
int portaFechada();

// The message file read by Python's email package (decoded headers, "arvore",
// "partes" with type, charset, cid, disposition, file name, base64 and text).
QJsonObject leMensagem(const QByteArray& bruta);
