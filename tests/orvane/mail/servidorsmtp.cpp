/*
 * Runs a Python SMTP server as a child process for the mail tests and reads back what it stored.
 * The constructor builds the script's arguments, first making a self-signed certificate with
 * openssl when TLS or SMTPS is asked for, then starts the script and waits for a line announcing
 * its port. On any failure the port stays zero and m_erro keeps the reason. Received messages are
 * numbered files in a folder under the temporary directory, read directly by recebidas, bruta and
 * envelope. leMensagem runs a second script over a temporary copy of a raw message and returns its
 * JSON.
 */
#include "servidorsmtp.h"

#include "apoio.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryFile>

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3");
}

ServidorSmtp::ServidorSmtp(const OpcoesSmtp& o)
{
    // The script writes into this folder, so it must exist before the process starts.
    QDir().mkpath(pastaRecebidos());
    QStringList args{apoio::fonte(QStringLiteral("tests/apoio/servidor_smtp.py")), QStringLiteral("--pasta"),
                     pastaRecebidos()};
    if (o.tls || o.smtps) {
        const QString chave = m_pasta.filePath(QStringLiteral("chave.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), chave,
                       QStringLiteral("-out"), certificado()});
        // Up to a minute for openssl; a timeout or non-zero exit returns with the port still zero,
        // so iniciado reports false.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            m_erro = QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAllStandardError());
            return;
        }
        args << QStringLiteral("--cert") << certificado() << QStringLiteral("--chave") << chave;
        // With smtps the script also gets the certificate but talks TLS from the first byte;
        // otherwise the certificate serves STARTTLS.
        if (o.smtps) args << QStringLiteral("--smtps");
    }
    if (!o.usuario.isEmpty()) args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--senha") << o.senha;
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start(kPython, args);
    if (!m_processo.waitForStarted(10000)) {
        m_erro = m_processo.errorString();
        return;
    }
    // Reads stdout line by line until one starts with "PORTA "; "PORTA 2525" gives mid(6) = "2525"
    // and port 2525. Other lines are skipped, and a 30-second read timeout or the process exiting
    // ends the loop.
    while (m_porta == 0 && m_processo.state() == QProcess::Running) {
        if (!m_processo.canReadLine() && !m_processo.waitForReadyRead(30000)) break;
        const QByteArray linha = m_processo.readLine().trimmed();
        if (linha.startsWith("PORTA ")) m_porta = linha.mid(6).toInt();
    }
    // Stderr becomes the reason only when no port was announced.
    if (m_porta == 0) m_erro = QString::fromUtf8(m_processo.readAllStandardError());
}

ServidorSmtp::~ServidorSmtp()
{
    // Closing stdin gives the script a chance to end by itself; after ten seconds it is killed.
    m_processo.closeWriteChannel();
    if (!m_processo.waitForFinished(10000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

int ServidorSmtp::recebidas() const
{
    // Counts the .json envelopes, one per stored message; bruta and envelope use the same
    // numbering.
    return int(QDir(pastaRecebidos()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QByteArray ServidorSmtp::bruta(int n) const
{
    QFile f(QDir(pastaRecebidos()).filePath(QStringLiteral("mensagem-%1.eml").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject ServidorSmtp::envelope(int n) const
{
    QFile f(QDir(pastaRecebidos()).filePath(QStringLiteral("mensagem-%1.json").arg(n)));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

int portaFechada()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port, which is released again at close so nothing
    // listens on it.
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

QJsonObject leMensagem(const QByteArray& bruta)
{
    QTemporaryFile f;
    if (!f.open()) return {};
    f.write(bruta);
    // Flushed so the Python process sees the whole content through the file name while the file is
    // still open here.
    f.flush();
    QProcess py;
    py.start(kPython, {apoio::fonte(QStringLiteral("tests/apoio/le_mensagem.py")), f.fileName()});
    // A timeout gives an empty object, and so does output that is not a JSON object.
    if (!py.waitForFinished(30000)) return {};
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}
