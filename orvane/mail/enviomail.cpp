/*
 * Sends one mail over SMTP with libcurl and reports its progress as numbered stages. Envia checks
 * the server and the addresses, builds the message bytes with mensagemmail::Monta, then runs up to
 * tentativas libcurl sessions sharing one Sessao. In each session le feeds the bytes, depura
 * learns the stage from the commands sent, and le and progresso stop the transfer once the cancel
 * flag is set. TEnvioMail runs Envia on its own std::thread and posts the stages and the outcome
 * back as signals queued to the object's thread.
 */
#include "enviomail.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace enviomail {

namespace {

void iniciaCurl()
{
    // std::call_once runs the global init exactly once, even when two sends start at the same
    // time.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one SMTP session, shared with libcurl's callbacks.
struct Sessao {
    // These point into Envia's frame and stay valid for the whole send; ultimo is the highest
    // stage reported so far.
    const std::function<void(int)>* estagio = nullptr;
    const std::atomic<bool>* cancelar = nullptr;
    int ultimo = EmPartes;
    QByteArray dados;
    qsizetype posicao = 0;
    QByteArray resposta; // the server's last reply line
    bool autenticou = false;

    bool cancelado() const { return cancelar && cancelar->load(); }
    void avanca(int e)
    {
        // Stages only move forward, and a repeated or earlier one is ignored, so each stage is
        // reported at most once per attempt.
        if (e <= ultimo) return;
        ultimo = e;
        if (estagio && *estagio) (*estagio)(e);
    }
};

// The stages follow the commands the client sends (never their arguments: the
// lines after AUTH carry the login and the password).
int depura(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* p)
{
    auto* s = static_cast<Sessao*>(p);
    // At most 512 bytes are copied; the first 16, upper-cased, are enough to tell the commands
    // apart.
    const QByteArray linha(dados, qsizetype(std::min<size_t>(tamanho, 512)));
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray l = linha.left(16).toUpper();
        if (l.startsWith("AUTH ")) {
            s->avanca(EmLogin);
        } else if (l.startsWith("MAIL FROM:")) {
            s->avanca(EmInicioEnvios);
        } else if (l.startsWith("RCPT TO:")) {
            s->avanca(EmDestinatarios);
        } else if (l == "DATA\r\n") {
            s->avanca(EmCopias);
            s->avanca(EmCopiasOcultas);
            s->avanca(EmResponderPara);
            s->avanca(EmDados);
        } else if (l == "QUIT\r\n") {
            s->avanca(EmLogout);
        }
    } else if (tipo == CURLINFO_HEADER_IN) {
        const QByteArray r = linha.trimmed();
        // Blank lines do not replace the last reply; 235 is the SMTP reply to a successful login.
        if (!r.isEmpty()) s->resposta = r;
        if (r.startsWith("235")) s->autenticou = true;
    }
    return 0;
}

size_t le(char* destino, size_t tamanho, size_t n, void* p)
{
    auto* s = static_cast<Sessao*>(p);
    // Returning CURL_READFUNC_ABORT ends the transfer with CURLE_ABORTED_BY_CALLBACK, which Envia
    // reports as a cancel.
    if (s->cancelado()) return CURL_READFUNC_ABORT;
    const size_t resta = size_t(s->dados.size() - s->posicao);
    const size_t k = std::min(resta, tamanho * n);
    std::memcpy(destino, s->dados.constData() + s->posicao, k);
    s->posicao += qsizetype(k);
    // This returns 0 once posicao reaches the end, which tells libcurl the body is complete, so
    // posicao must be reset before a new attempt.
    return k;
}

int progresso(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return aborts the transfer, so a cancel also stops a session that is waiting on
    // the network rather than reading.
    return static_cast<Sessao*>(p)->cancelado() ? 1 : 0;
}

QString servidorTexto(const TServidor& s)
{
    return s.Port.trimmed().isEmpty() ? s.Host.trimmed() : s.Host.trimmed() + QLatin1Char(':') + s.Port.trimmed();
}

QString textoErro(CURLcode codigo, const char* detalhe, const Sessao& sessao, const TServidor& s)
{
    QString t;
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        t = QStringLiteral("Não foi possível conectar ao servidor de e-mail %1 (conexão recusada ou sem resposta).")
                .arg(servidorTexto(s));
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        t = QStringLiteral("Servidor de e-mail não encontrado: %1.").arg(s.Host.trimmed());
        break;
    case CURLE_OPERATION_TIMEDOUT:
        t = QStringLiteral("O servidor de e-mail %1 não respondeu a tempo.").arg(servidorTexto(s));
        break;
    case CURLE_LOGIN_DENIED:
        t = QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.");
        break;
    case CURLE_USE_SSL_FAILED:
        t = QStringLiteral("O servidor de e-mail não aceitou a conexão segura (TLS).");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        t = QStringLiteral("O certificado do servidor de e-mail não pôde ser verificado.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        t = QStringLiteral("Falha ao estabelecer a conexão segura com o servidor de e-mail.");
        break;
    default:
        t = QStringLiteral("Falha no envio do e-mail.");
        break;
    }
    const QString d = QString::fromUtf8(detalhe).trimmed();
    // libcurl's detail buffer goes on the second line, or libcurl's generic text for the code when
    // that buffer is empty.
    t += QStringLiteral("\n") + (d.isEmpty() ? QString::fromUtf8(curl_easy_strerror(codigo)) : d);
    if (!sessao.resposta.isEmpty() && codigo != CURLE_COULDNT_CONNECT && codigo != CURLE_COULDNT_RESOLVE_HOST)
        t += QStringLiteral("\nResposta do servidor: ") + QString::fromUtf8(sessao.resposta);
    return t;
}

// Failures a second attempt cannot mend.
bool definitivo(CURLcode c)
{
    // Login refusals, certificate failures, a malformed URL, a refused TLS upgrade and cancels end
    // the retry loop at once.
    return c == CURLE_LOGIN_DENIED || c == CURLE_PEER_FAILED_VERIFICATION || c == CURLE_SSL_CACERT_BADFILE ||
           c == CURLE_URL_MALFORMAT || c == CURLE_USE_SSL_FAILED || c == CURLE_ABORTED_BY_CALLBACK;
}

struct ResultadoSessao {
    CURLcode codigo = CURLE_OK;
    QString erro;
};

ResultadoSessao sessao(const TServidor& s, const QStringList& para, const QByteArray& de, Sessao& estado)
{
    ResultadoSessao r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.codigo = CURLE_FAILED_INIT;
        r.erro = QStringLiteral("Falha ao preparar o envio do e-mail.");
        return r;
    }
    char detalhe[CURL_ERROR_SIZE] = {};
    // With SSL ticked, TLS starts from the first byte (smtps); otherwise the session starts in
    // clear and USE_SSL below decides on STARTTLS.
    QByteArray url = (s.SSL ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) + s.Host.trimmed().toUtf8();
    if (!s.Port.trimmed().isEmpty()) url += ':' + s.Port.trimmed().toLatin1();
    const QByteArray usuario = s.User.toUtf8();
    const QByteArray senha = s.Pass.toUtf8();
    const QByteArray ca = s.CAFile.trimmed().toLocal8Bit();
    const QByteArray remetente = '<' + de + '>';
    curl_slist* rcpt = nullptr;
    for (const QString& p : para)
        rcpt = curl_slist_append(rcpt, ('<' + p.toUtf8() + '>').constData());

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than 1 byte per second over 60 seconds ends the transfer as a timeout.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // One session per send: it logs out (QUIT) before perform returns.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    // TLS ticked: STARTTLS or nothing. Not ticked: STARTTLS whenever the server
    // offers it, so that the login does not cross the network in clear when it
    // need not. The server's certificate is always verified.
    if (!s.SSL)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(s.TLS ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // With no user, no login is attempted and the password is not passed either.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remetente.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, le);
    curl_easy_setopt(c, CURLOPT_READDATA, &estado);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(estado.dados.size()));
    // VERBOSE must be on for the debug callback to be called at all, and the stages come from that
    // callback.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, depura);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &estado);
    // NOPROGRESS must be 0 for progresso to be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &estado);

    r.codigo = curl_easy_perform(c);
    // A refused login some servers answer only with a failed AUTH reply.
    if (r.codigo != CURLE_OK && !estado.autenticou && estado.resposta.startsWith("535"))
        r.codigo = CURLE_LOGIN_DENIED;
    if (r.codigo != CURLE_OK) r.erro = textoErro(r.codigo, detalhe, estado, s);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return r;
}

} // namespace

QString TextoEstagio(int estagio)
{
    switch (estagio) {
    case EmInicio: return QStringLiteral("Iniciando processo de envio.");
    case EmCabecalho: return QStringLiteral("Configurando o cabeçalho do e-mail.");
    case EmLogin: return QStringLiteral("Logando no servidor de e-mail.");
    case EmInicioEnvios: return QStringLiteral("Iniciando os envios.");
    case EmDestinatarios: return QStringLiteral("Processando lista de destinatários.");
    case EmCopias: return QStringLiteral("Processando lista CC.");
    case EmCopiasOcultas: return QStringLiteral("Processando lista BCC.");
    case EmResponderPara: return QStringLiteral("Processando lista ReplyTo.");
    case EmDados: return QStringLiteral("Enviando dados.");
    case EmLogout: return QStringLiteral("Fazendo Logout no servidor de e-mail.");
    case EmFim: return QStringLiteral("Terminando e limpando.");
    default: return QString();
    }
}

TServidor ServidorDe(const TConfigMail& c)
{
    TServidor s;
    s.Host = c.Host;
    s.Port = c.Port;
    s.User = c.User;
    s.Pass = c.Pass;
    s.TLS = c.TLS;
    s.SSL = c.SSL;
    s.CAFile = c.CAFile;
    return s;
}

QString ValidaServidor(const TServidor& s)
{
    const QString host = s.Host.trimmed();
    if (host.isEmpty()) return QStringLiteral("Informe o servidor de saída de emails (SMTP).");
    // A host must be letters, digits, dots and hyphens, neither starting nor ending with a dot or
    // hyphen, or else an IPv6 address in brackets: "smtp.x.com" passes, while "-smtp" and "smtp x"
    // fail.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    if (!nome.match(host).hasMatch() && !ipv6.match(host).hasMatch())
        return QStringLiteral("Servidor de e-mail inválido: ") + host;
    const QString porta = s.Port.trimmed();
    if (!porta.isEmpty()) {
        bool ok = false;
        const int n = porta.toInt(&ok);
        // toInt accepts a leading +, so it is rejected separately; "0", "65536" and "25a" fail as
        // well.
        if (!ok || n < 1 || n > 65535 || porta.startsWith(QLatin1Char('+')))
            return QStringLiteral("Porta inválida: ") + porta;
    }
    return QString();
}

TResultado Envia(const TServidor& s, const TMensagemMail& m, const std::function<void(int)>& estagio,
                 const std::atomic<bool>* cancelar, int tentativas)
{
    iniciaCurl();
    TResultado r;
    auto avisa = [&estagio](int e) {
        if (estagio) estagio(e);
    };
    avisa(EmInicio);
    r.erro = ValidaServidor(s);
    QStringList para;
    for (const QString& p : m.Para)
        if (!p.trimmed().isEmpty()) para << p.trimmed();
    if (r.erro.isEmpty() && para.isEmpty()) r.erro = QStringLiteral("Informe o destinatário do e-mail.");
    if (r.erro.isEmpty() && m.De.trimmed().isEmpty()) r.erro = QStringLiteral("Informe o endereço de email do remetente.");
    // CR, LF, < or > could close the bracketed envelope address or start a new SMTP command line,
    // so any of them rejects the address; only the first error found is kept.
    static const QRegularExpression quebra(QStringLiteral("[\\r\\n<>]"));
    for (const QString& e : para + QStringList{m.De})
        if (r.erro.isEmpty() && quebra.match(e).hasMatch())
            r.erro = QStringLiteral("Endereço de e-mail inválido: ") + e.simplified();
    if (!r.erro.isEmpty()) {
        avisa(EmErro);
        return r;
    }

    Sessao estado;
    estado.estagio = &estagio;
    estado.cancelar = cancelar;
    try {
        // Monta reports EmCabecalho and EmPartes through the two callbacks and throws
        // TErroMensagem when the message cannot be built.
        estado.dados = mensagemmail::Monta(m, [&] { avisa(EmCabecalho); }, [&] { avisa(EmPartes); });
    } catch (const TErroMensagem& e) {
        r.erro = e.texto();
        avisa(EmErro);
        return r;
    }

    const QByteArray de = m.De.trimmed().toUtf8();
    // A tentativas of zero or less still makes one attempt.
    for (int t = 1; t <= std::max(1, tentativas); ++t) {
        // Every attempt resends the body from its start and restarts the stages after EmPartes, so
        // the display shows each stage again.
        estado.posicao = 0;
        estado.ultimo = EmPartes;
        estado.resposta.clear();
        estado.autenticou = false;
        const ResultadoSessao rs = sessao(s, para, de, estado);
        if (rs.codigo == CURLE_OK) {
            r.ok = true;
            r.erro.clear();
            avisa(EmFim);
            return r;
        }
        r.erro = rs.erro;
        if (estado.cancelado() || rs.codigo == CURLE_ABORTED_BY_CALLBACK) {
            r.cancelado = true;
            r.erro = QStringLiteral("Envio cancelado pelo usuário.");
            break;
        }
        // With tentativas = 3 and a timeout each time, three sessions run, with two pauses of
        // about a second between them.
        if (definitivo(rs.codigo) || t == tentativas) break;
        // A short pause before the next attempt, cut short by a cancel.
        for (int i = 0; i < 20 && !estado.cancelado(); ++i)
            QThread::msleep(50);
    }
    // A cancel that arrived while an attempt was failing for another reason still ends as a
    // cancel.
    if (estado.cancelado()) {
        r.cancelado = true;
        r.erro = QStringLiteral("Envio cancelado pelo usuário.");
    }
    avisa(EmErro);
    return r;
}

} // namespace enviomail

TEnvioMail::TEnvioMail(QObject* parent) : QObject(parent) {}

TEnvioMail::~TEnvioMail()
{
    // The thread captures this, so it is cancelled and joined before the object goes away.
    Cancela();
    espera();
}

void TEnvioMail::espera()
{
    if (m_thread.joinable()) m_thread.join();
}

void TEnvioMail::Cancela()
{
    if (m_cancelar) m_cancelar->store(true);
}

bool TEnvioMail::Inicia(const enviomail::TServidor& servidor, const TMensagemMail& mensagem)
{
    if (m_enviando) return false;
    // A finished earlier thread is joined before m_thread is assigned again; assigning to a
    // joinable std::thread would end the program.
    espera();
    m_enviando = true;
    // Each send gets a fresh flag, and the thread keeps its own shared copy, so a later send never
    // sees an earlier cancel.
    m_cancelar = std::make_shared<std::atomic<bool>>(false);
    auto cancelar = m_cancelar;
    m_thread = std::thread([this, servidor, mensagem, cancelar] {
        const auto r = enviomail::Envia(
            servidor, mensagem,
            [this](int e) {
                // EmErro is held back here and emitted together with Erro in the final posted
                // call, so Erro always follows its stage.
                if (e != EmErro)
                    QMetaObject::invokeMethod(this, [this, e] { Q_EMIT Estagio(e); }, Qt::QueuedConnection);
            },
            cancelar.get());
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                // m_enviando is cleared on the object's thread only after the outcome is
                // delivered, so Inicia refuses a new send until then.
                m_enviando = false;
                if (r.ok) {
                    Q_EMIT Enviado();
                } else {
                    Q_EMIT Estagio(EmErro);
                    Q_EMIT Erro(r.erro);
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}
