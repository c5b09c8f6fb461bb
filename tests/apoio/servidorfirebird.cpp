/*
 * Runs a private Firebird server for tests inside a temporary root folder. The constructor finds
 * the installed server, isql and the client library, copies the library's message, plugin and
 * character-set files into the root, and writes firebird.conf. It then creates the security
 * database and its administrator through an isql script, and starts the server on a free loopback
 * port. Both isql and the server get FIREBIRD and FIREBIRD_LOCK pointing at the root, so they use
 * its configuration. parametros gives connection values for a database file, and the destructor
 * stops the process.
 */
#include "servidorfirebird.h"

#include "apoio.h"
#include "scriptsql.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace apoio {

namespace {

// Where scripts/instalar-dependencias.sh unpacks the server package when it does not
// install it.
const QString pacoteDesempacotado = QStringLiteral("/opt/quor/firebird3.0-server");

QString primeiroExistente(const QStringList& candidatos)
{
    // Empty candidates, such as an unset environment variable, are skipped; the first regular file
    // wins.
    for (const QString& c : candidatos)
        if (!c.isEmpty() && QFileInfo(c).isFile()) return c;
    return {};
}

// The client library's folder: firebird.msg, plugins.conf and the character sets.
QString pastaBiblioteca()
{
    const QDir lib(QStringLiteral("/usr/lib"));
    QStringList candidatos{QStringLiteral("/usr/lib/firebird/3.0")};
    // Each direct subfolder of /usr/lib is also tried as a parent of firebird/3.0.
    for (const QString& d : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidatos << lib.filePath(d + QStringLiteral("/firebird/3.0"));
    // A folder counts only when it has both plugins.conf and the character-set module.
    for (const QString& c : candidatos)
        if (QFileInfo::exists(c + QStringLiteral("/plugins.conf")) && QFileInfo::exists(c + QStringLiteral("/intl/libfbintl.so")))
            return c;
    return {};
}

// A port nobody listens on now (the kernel's choice for an ephemeral bind).
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, and getsockname reads it back. The socket is
    // closed before the server binds, so another process can take the port in between; the
    // constructor's retries cover that case.
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

bool aceitaConexao(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    // A successful connect means something is listening; the connection is closed at once.
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool copia(const QString& de, const QString& para, QString* erro)
{
    // Through the content: the source may be a link, and the engine refuses a module
    // whose real path lies outside its root.
    QFile origem(de);
    QFile destino(para);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *erro = QStringLiteral("não copiou %1 para %2").arg(de, para);
        return false;
    }
    destino.write(origem.readAll());
    return true;
}

// Makes an SQL string literal by doubling each single quote: a'b gives 'a''b'.
QString literal(QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace

QString ServidorFirebird::programa()
{
    // The environment variable comes first, then the system install, then the unpacked package.
    return primeiroExistente({qEnvironmentVariable("QUOR_FIREBIRD_SERVIDOR"), QStringLiteral("/usr/sbin/firebird"),
                              pacoteDesempacotado + QStringLiteral("/usr/sbin/firebird")});
}

QString ServidorFirebird::scriptSeguranca()
{
    const QString relativo = QStringLiteral("/usr/share/firebird/3.0/security.sql");
    QStringList candidatos{relativo, pacoteDesempacotado + relativo};
    const QString p = qEnvironmentVariable("QUOR_FIREBIRD_SERVIDOR");
    // For a server given through the environment, security.sql is looked for one level above the
    // program's folder, under share, before the standard places.
    if (!p.isEmpty()) candidatos.prepend(QFileInfo(p).absolutePath() + QStringLiteral("/../share/firebird/3.0/security.sql"));
    return primeiroExistente(candidatos);
}

QString ServidorFirebird::isql()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("isql")) : p;
}

ServidorFirebird::ServidorFirebird()
{
    // Without a root folder nothing else is tried, and m_erro says why.
    if (!m_raiz.isValid()) {
        m_erro = QStringLiteral("pasta temporária não criada");
        return;
    }
    if (!prepara()) return;
    // Another process may take the chosen port before the server binds it: a new
    // port then, a few times.
    for (int tentativa = 0; tentativa < 3 && !m_iniciado; ++tentativa) m_iniciado = inicia();
}

ServidorFirebird::~ServidorFirebird() { para(); }

// The loopback host with the chosen port, in Firebird's host/port form.
QString ServidorFirebird::servidor() const { return QStringLiteral("127.0.0.1/%1").arg(m_porta); }

QString ServidorFirebird::pastaBancos() const { return m_raiz.filePath(QStringLiteral("bancos")); }

FbParametros ServidorFirebird::parametros(const QString& arquivo) const
{
    FbParametros p;
    p.servidor = servidor();
    p.banco = arquivo;
    p.usuario = QStringLiteral("SYSDBA");
    p.senha = m_senha;
    return p;
}

bool ServidorFirebird::prepara()
{
    const QString servidorFb = programa();
    const QString seguranca = scriptSeguranca();
    const QString cliente = isql();
    const QString biblioteca = pastaBiblioteca();
    // All four are required; the message lists them all, so a missing one shows as empty quotes.
    if (servidorFb.isEmpty() || seguranca.isEmpty() || cliente.isEmpty() || biblioteca.isEmpty()) {
        m_erro = QStringLiteral("servidor Firebird não instalado (programa '%1', security.sql '%2', isql '%3', biblioteca '%4'): "
                                "rode scripts/instalar-dependencias.sh")
                     .arg(servidorFb, seguranca, cliente, biblioteca);
        return false;
    }
    const QDir raiz(m_raiz.path());
    for (const char* pasta : {"trava", "intl", "bancos"}) raiz.mkpath(QLatin1String(pasta));
    const QStringList arquivos{QStringLiteral("plugins.conf"), QStringLiteral("firebird.msg"),
                               QStringLiteral("intl/fbintl.conf"), QStringLiteral("intl/libfbintl.so")};
    for (const QString& a : arquivos)
        if (!copia(biblioteca + QLatin1Char('/') + a, raiz.filePath(a), &m_erro)) return false;

    // The security database: the package's script, then the administrator. The engine
    // looks the database up in the root's firebird.conf even while creating it.
    const QString banco = raiz.filePath(QStringLiteral("security3.fdb"));
    // Written with port 0, meaning no port line, because no server runs yet.
    if (!gravaConfiguracao(0)) return false;
    const QString script = raiz.filePath(QStringLiteral("seguranca.sql"));
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) {
            m_erro = QStringLiteral("não gravou ") + script;
            return false;
        }
        // The script creates the security database as SYSDBA, runs the package's security.sql
        // inside it, then adds SYSDBA with m_senha through the Srp plugin. Each path and the
        // password go in as quoted literals.
        f.write(QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA';\nINPUT %2;\nCREATE USER SYSDBA PASSWORD %3 USING PLUGIN Srp;\nCOMMIT;\n")
                    .arg(literal(banco), literal(seguranca), literal(m_senha))
                    .toUtf8());
    }
    QProcess isql;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
    amb.insert(QStringLiteral("FIREBIRD_LOCK"), raiz.filePath(QStringLiteral("trava")));
    isql.setProcessEnvironment(amb);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -bail stops at the first failing statement, so any error shows in the exit code; -q keeps
    // isql quiet.
    isql.start(cliente, {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-i"), script});
    // Success needs a normal exit within two minutes, exit code 0 and the database file present;
    // otherwise the merged output becomes the error text.
    if (!isql.waitForFinished(120000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0
        || !QFileInfo::exists(banco)) {
        m_erro = QStringLiteral("banco de segurança não criado: ") + QString::fromUtf8(isql.readAll());
        return false;
    }
    return true;
}

bool ServidorFirebird::gravaConfiguracao(int porta)
{
    const QDir raiz(m_raiz.path());
    QFile conf(raiz.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_erro = QStringLiteral("não gravou firebird.conf");
        return false;
    }
    QString texto = QStringLiteral("RemoteBindAddress = 127.0.0.1\nSecurityDatabase = %1\nServerMode = Super\n")
                        .arg(raiz.filePath(QStringLiteral("security3.fdb")));
    // Port 0 leaves the port line out, so the engine's default port applies.
    if (porta) texto += QStringLiteral("RemoteServicePort = %1\n").arg(porta);
    conf.write(texto.toUtf8());
    return true;
}

bool ServidorFirebird::inicia()
{
    // A new port on every attempt, so a retry does not reuse one that was taken meanwhile.
    m_porta = portaLivre();
    if (m_porta == 0) {
        m_erro = QStringLiteral("nenhuma porta livre");
        return false;
    }
    if (!gravaConfiguracao(m_porta)) return false;
    const QDir raiz(m_raiz.path());

    m_processo = std::make_unique<QProcess>();
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
    amb.insert(QStringLiteral("FIREBIRD_LOCK"), raiz.filePath(QStringLiteral("trava")));
    m_processo->setProcessEnvironment(amb);
    m_processo->setWorkingDirectory(m_raiz.path());
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies takes its server with it.
    m_processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_processo->start(programa(), {});
    if (!m_processo->waitForStarted(30000)) {
        m_erro = QStringLiteral("servidor não iniciou: ") + m_processo->errorString();
        m_processo.reset();
        return false;
    }
    // Ready once the port accepts; a server that ends meanwhile failed to bind it.
    const QDeadlineTimer prazo(60000);
    while (!aceitaConexao(m_porta)) {
        // Each pass waits up to 50 ms for the process to end, which also paces the connection
        // attempts. A server that has ended, or the one-minute deadline running out, counts as
        // failure.
        if (m_processo->waitForFinished(50) || m_processo->state() == QProcess::NotRunning || prazo.hasExpired()) {
            m_erro = QStringLiteral("servidor não aceitou conexões na porta %1: ").arg(m_porta)
                + QString::fromUtf8(m_processo->readAll());
            // para stops and frees the process, so the next attempt starts a fresh one.
            para();
            return false;
        }
    }
    // A successful start clears the error left by an earlier attempt.
    m_erro.clear();
    return true;
}

void ServidorFirebird::para()
{
    // Does nothing once the process has been freed, so calling it again after a failed start does
    // nothing.
    if (!m_processo) return;
    if (m_processo->state() != QProcess::NotRunning) {
        // The server finishes its shutdown only at its listener's next wake-up, up to a
        // minute later; what the tests wrote is committed by then, so it is not waited for.
        m_processo->terminate();
        // SIGTERM gets two seconds, then SIGKILL follows with up to thirty seconds more.
        if (!m_processo->waitForFinished(2000)) {
            m_processo->kill();
            m_processo->waitForFinished(30000);
        }
    }
    m_processo.reset();
}

} // namespace apoio

bool apoio::criaPastaOrvane(const ServidorFirebird& servidor, const QString& pasta, FbParametros* parametros, QString* erro)
{
    // pasta is used as a prefix, so it must end with a separator: 'x/' gives 'x/Dados'.
    if (!QDir().mkpath(pasta + QStringLiteral("Dados"))) {
        if (erro) *erro = QStringLiteral("pasta não criada: ") + pasta;
        return false;
    }
    const QString arquivo = pasta + QStringLiteral("Dados/DBQUOR.FDB");
    const FbParametros p = servidor.parametros(arquivo);
    if (!FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), erro))
        return false;
    {
        // The connection's life ends with this block, before the ini file is written.
        FbConexao c(QStringLiteral("preparo-pasta"));
        if (!c.abrir(p, erro))
            return false;
        ScriptSql script;
        if (!script.carregaArquivo(fonte(QStringLiteral("orvane/resources/Dados/DBQUOR.sql")))) {
            if (erro) *erro = QStringLiteral("DBQUOR.sql não lido");
            return false;
        }
        // Only the first failing statement is reported.
        const auto falhas = script.executa(c);
        if (!falhas.isEmpty()) {
            if (erro) *erro = falhas.first().comando + QStringLiteral(": ") + falhas.first().erro;
            return false;
        }
    }
    // Records the server, database file, user and password under the DADOS group.
    QSettings ini(pasta + QStringLiteral("Orvane.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("DADOS/Server"), p.servidor);
    ini.setValue(QStringLiteral("DADOS/Database"), arquivo);
    ini.setValue(QStringLiteral("DADOS/Username"), p.usuario);
    ini.setValue(QStringLiteral("DADOS/Password"), p.senha);
    ini.sync();
    // parametros is optional; it receives the same values that were written to the ini file.
    if (parametros) *parametros = p;
    return true;
}
