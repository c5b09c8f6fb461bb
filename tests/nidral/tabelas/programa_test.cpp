// The nidral program as a process: its command-line modes need no display, and the
// signal that asks a program to end ends it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The environment of a machine with no graphical session at all.
QProcessEnvironment semTela(const QString& pasta)
{
    // Starts from the test's own environment and removes only the display variables, so the
    // program finds no graphical session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
    // The program's home is the test's temporary folder.
    env.insert(QStringLiteral("NIDRAL_HOME"), pasta);
    env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
    return env;
}

// The defaults, -1 and CrashExit, are what the caller sees when the program did not finish.
struct Execucao {
    int codigo = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString saida, erros;
};

Execucao executa(const QProcessEnvironment& env, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // The executable path comes from a macro that must be a string literal for QStringLiteral.
    p.start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
    Execucao e;
    // After 180 s the process is killed and waited for, so QProcess is not destroyed while it
    // still runs. erros then holds the timeout text.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        e.erros = QStringLiteral("não terminou");
        return e;
    }
    e.codigo = p.exitCode();
    e.status = p.exitStatus();
    // Output is read only after exit and decoded as UTF-8.
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Whether the process already holds SIGTERM blocked for itself to read (the first
// thing its main does); a signal sent earlier would take the default action.
bool bloqueouSigterm(qint64 pid)
{
    // The /proc file exists only on Linux. When it cannot be opened, for example because the
    // process is gone, the answer is false.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("SigBlk:")) return (linha.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

TEST(ProgramaNidral, ModosDeLinhaDeComandoSemTela)
{
    QTemporaryDir d;
    const QProcessEnvironment env = semTela(d.path());
    const QString raiz = d.filePath(QStringLiteral("retaguarda"));

    // The demo back office is created first, and the check confirms that its database file exists.
    const Execucao cria = executa(env, {QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
    ASSERT_EQ(cria.status, QProcess::NormalExit) << cria.erros.toStdString();
    ASSERT_EQ(cria.codigo, 0) << cria.erros.toStdString();
    EXPECT_TRUE(QFileInfo::exists(raiz + QStringLiteral("/Sistemas/RETAGUARDA.FDB")));

    const QString nota = d.filePath(QStringLiteral("nota.xml"));
    // QUOR_FIXTURES names the fixtures folder. The copy goes into the fresh temporary folder, so
    // the target does not exist yet.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUOR_FIXTURES")
                                + QStringLiteral("/akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"),
                            nota));
    const Execucao carga = executa(
        env, {raiz, QStringLiteral("--carregar"), nota, QStringLiteral("--empresa"), QStringLiteral("0001"), QStringLiteral("--json")});
    ASSERT_EQ(carga.status, QProcess::NormalExit) << carga.erros.toStdString();
    EXPECT_EQ(carga.codigo, 0) << carga.erros.toStdString();
    // Standard output is parsed as JSON, and "carregada" must be true.
    const QJsonObject o = QJsonDocument::fromJson(carga.saida.toUtf8()).object();
    EXPECT_TRUE(o.value(QStringLiteral("carregada")).toBool()) << carga.saida.toStdString();
}

TEST(ProgramaNidral, SigtermEncerraOProgramaAberto)
{
    QTemporaryDir d;
    QProcessEnvironment env = semTela(d.path());
    const QString raiz = d.filePath(QStringLiteral("retaguarda"));
    const Execucao cria = executa(env, {QStringLiteral("--criar-retaguarda"), raiz});
    ASSERT_EQ(cria.codigo, 0) << cria.erros.toStdString();

    // The window, on the offscreen platform, stays open until it is told to end.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NIDRAL_EXECUTAVEL), {raiz});
    ASSERT_TRUE(p.waitForStarted(60000));
    const QDeadlineTimer prazo(120000);
    while (!bloqueouSigterm(p.processId()) && p.state() == QProcess::Running && !prazo.hasExpired()) p.waitForFinished(20);
    // The program must still be running here; otherwise it ended before the signal could be sent.
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(120000)) << "nidral seguiu aberto depois do SIGTERM";
    // A normal exit with code 0 shows that the program ended itself, rather than being ended by
    // the signal's default action.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace
