/*
 * Drives the import entry points end to end in the program folder set up by the PastaPrograma
 * fixture. These are the terminal functions that import a folder of table files or the packages
 * waiting in the exchange folder, the two import windows, and the executable started as a child
 * process. Answers to messages are queued with enfileiraResposta beforehand, and the recorded
 * calls are read back from chamadas. Packages are copied from the demo into a "dropbox" folder
 * named under DADOS/DropBox. An imported package is renamed with the IMPORTADO_ prefix, while an
 * aborted or interrupted one stays as it was.
 */
#include "apoio.h"
#include "pastaprograma.h"
#include "cli_importacao.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmimportadados.h"
#include "mensagens.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "aplicacao.h"
#include "funcoes.h"
#include "log.h"
#include "sistema.h"

using namespace importacao;

// Declared in QString's namespace so GoogleTest finds it by argument-dependent lookup and prints a
// QString as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE


TEST_F(PastaPrograma, DemoImportadaPeloTerminalDuasVezesComAsMesmasContagens)
{
    // A return of 0 means success. Each known table then holds as many rows as its demo file has
    // lines, and a second run leaves every count unchanged.
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    const QMap<QString, int> primeira = contagensDoBanco();
    for (const QString& t : tabelasConhecidas()) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_GT(primeira.value(t), 0);
        EXPECT_EQ(primeira.value(t), contaLinhas(QDir(demo).filePath(t + ".txt")));
    }
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    EXPECT_EQ(contagensDoBanco(), primeira);
}

TEST_F(PastaPrograma, PacoteDaDemoImportadoPeloTerminal)
{
    const QString dropbox = home.filePath(QStringLiteral("dropbox"));
    QDir().mkpath(dropbox);
    ASSERT_TRUE(QFile::copy(apoio::fonte("demo/matriz/pacote/PCTSN000001.arj"), dropbox + "/PCTSN000001.arj"));
    {
        // The block ends the QSettings, which writes the value to the file before
        // importarPacotesTerminal reads it.
        QSettings ini(home.filePath("Orvane.ini"), QSettings::IniFormat);
        ini.setValue("DADOS/DropBox", dropbox);
    }
    EXPECT_EQ(importarPacotesTerminal(), 0);
    // Hidden entries and folders are listed too, so the check also shows that nothing extracted
    // was left behind.
    EXPECT_EQ(QDir(dropbox).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"IMPORTADO_PCTSN000001.arj"});
    EXPECT_EQ(contagensDoBanco().value("CAD_USUARIOS"), 5);
    // Nothing left to do: the second run finds no package and succeeds.
    EXPECT_EQ(importarPacotesTerminal(), 0);
}

TEST_F(PastaPrograma, JanelaNormalListaConfirmaEImporta)
{
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    ASSERT_TRUE(dm.Inicia());
    TfrmImportaDados janela(dm);
    // The import button stays off until a loaded folder yields files. Loading also stores the
    // folder under DADOS/DropBox, as the LeIni check shows.
    EXPECT_FALSE(janela.botaoImportar()->isEnabled());
    janela.carregaPasta(demo);
    ASSERT_EQ(janela.lista()->topLevelItemCount(), 47);
    const QTreeWidgetItem* primeiro = janela.lista()->topLevelItem(0);
    EXPECT_EQ(primeiro->text(0), "0");
    EXPECT_EQ(primeiro->text(1), "CAD_CIDADES");
    EXPECT_EQ(primeiro->text(3), "14");
    EXPECT_EQ(janela.lista()->headerItem()->text(3), QString::fromUtf8("Nº de Registros"));
    EXPECT_TRUE(janela.botaoImportar()->isEnabled());
    EXPECT_EQ(LeIni("DADOS", "DropBox"), demo);

    // The queued No answers "Importar registros ?", so nothing is logged or imported. The Yes
    // round then imports all 47 files.
    TMensagens::enfileiraResposta(MrNao);
    janela.Importar();
    EXPECT_TRUE(janela.log().LtLog().isEmpty());
    EXPECT_EQ(contagens(dm).value("CAD_EMPRESAS"), 0);

    TMensagens::enfileiraResposta(MrSim);
    janela.Importar();
    EXPECT_EQ(janela.ultimoResumo().importadas, 47);
    EXPECT_EQ(contagens(dm).value("CAD_EMPRESAS"), 2);
    ASSERT_FALSE(TMensagens::chamadas().isEmpty());
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Importar registros ?"));
    // Log entries are the line padded to 80 columns between bars.
    EXPECT_TRUE(janela.log().LtLog().contains(
        QStringLiteral("|Importado - CAD_EMPRESAS  Qtd.: 00002 Tempo: 00:00:00").leftJustified(80) + "|"));

    // Files of another company are refused once a company is logged in.
    Sys().Empresa = QStringLiteral("0001");
    // The company's CNPJ is changed to one the demo files do not carry, so reloading the folder is
    // refused as another company's. The company is cleared right after, so the global setting
    // reaches no other test.
    dm.Conexao().db().exec("UPDATE CAD_EMPRESAS SET CGC_EMPRESA = '11.222.333/0001-81' WHERE CODIGO_DA_EMPRESA = '0001'");
    janela.carregaPasta(demo);
    Sys().Empresa.clear();
    EXPECT_EQ(janela.lista()->topLevelItemCount(), 0);
    EXPECT_EQ(TMensagens::chamadas().last().texto,
              QStringLiteral("Os arquivos selecionados não pertencem à Empresa do sistema!"));
}

TEST_F(PastaPrograma, JanelaDePacotesImportaEDetalhesMudamAAltura)
{
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    ASSERT_TRUE(dm.Inicia());
    const QString dropbox = home.filePath(QStringLiteral("dropbox"));
    QDir().mkpath(dropbox);
    GravaIni("DADOS", "DropBox", dropbox);

    TfrmImpDadosD janela(dm);
    // The window opens at height 130, and each AlternaDetalhes switches between 130 and 540 and
    // changes the button's text.
    EXPECT_EQ(janela.height(), 130);
    EXPECT_EQ(janela.botaoDetalhes()->text(), "Ver Detalhes");
    janela.AlternaDetalhes();
    EXPECT_EQ(janela.height(), 540);
    EXPECT_EQ(janela.botaoDetalhes()->text(), "Ocultar Detalhes");
    janela.AlternaDetalhes();
    EXPECT_EQ(janela.height(), 130);

    ASSERT_TRUE(QFile::copy(apoio::fonte("demo/matriz/pacote/PCTSN000001.arj"), dropbox + "/PCTSN000001.arj"));
    janela.ImportaPacotes();
    EXPECT_EQ(janela.ultimoResumo().importados, 1);
    EXPECT_EQ(janela.rotulo()->text(), QString::fromUtf8("Importação Concluída !"));
    EXPECT_FALSE(janela.botaoAbortar()->isEnabled());
    EXPECT_EQ(contagens(dm).value("VEN_TBPRITE"), contaLinhas(QDir(demo).filePath("VEN_TBPRITE.txt")));
    EXPECT_TRUE(QFile::exists(dropbox + "/IMPORTADO_PCTSN000001.arj"));

    // Opened again with nothing waiting: the message, and the window closes.
    janela.show();
    // show() comes first so that isVisible can prove an empty run closes the window.
    janela.ImportaPacotes();
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Não existem Pacotes para importar !"));
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(PastaPrograma, AntesDoLoginArquivosDeOutraEmpresaSaoRecusados)
{
    // First start: no company in the database yet, so nothing to hold the files against.
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    const QMap<QString, int> antes = contagensDoBanco();

    // The same tables from another company's head office.
    const QString outra = home.filePath(QStringLiteral("outra"));
    QDir().mkpath(outra);
    // This CNPJ differs from the company the demo import stored. With nobody logged in, the
    // refusals below rest on that stored company.
    apoio::gravaArquivo(outra + "/CAD_EMPRESAS.txt", "0001;OUTRA;OUTRA MODAS LTDA;;;;;SP;98.765.432/0001-10\n");
    apoio::gravaArquivo(outra + "/EST_MARCAS.txt", "001;MARCA DA OUTRA\n");

    // Nobody has logged in (first start, or the settings were cleared).
    ASSERT_TRUE(Sys().Empresa.isEmpty());
    ASSERT_TRUE(LeIni("ULTIMO_LOGIN", "EMPRESA").isEmpty());
    const QString recusa = QStringLiteral("Os arquivos selecionados não pertencem à Empresa do sistema!");
    {
        // Under Lote mode the refusal is still recorded among the calls, and the terminal import
        // returns non-zero.
        TRoteiroMensagens roteiro(TMensagens::Modo::Lote);
        EXPECT_NE(importarDadosTerminal(outra), 0);
        ASSERT_FALSE(TMensagens::chamadas().isEmpty());
        EXPECT_EQ(TMensagens::chamadas().last().texto, recusa);
    }
    EXPECT_EQ(contagensDoBanco(), antes);

    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    ASSERT_TRUE(dm.Inicia());
    TfrmImportaDados janela(dm);
    janela.carregaPasta(outra);
    EXPECT_EQ(janela.lista()->topLevelItemCount(), 0);
    EXPECT_FALSE(janela.botaoImportar()->isEnabled());
    ASSERT_FALSE(TMensagens::chamadas().isEmpty());
    EXPECT_EQ(TMensagens::chamadas().last().texto, recusa);
    // This company's own files still pass.
    janela.carregaPasta(demo);
    // The demo's files match the company already in the database, so all 47 are listed.
    EXPECT_EQ(janela.lista()->topLevelItemCount(), 47);
}

TEST_F(PastaPrograma, ImportacaoPeloTerminalNaoMudaAPastaDeTroca)
{
    const QString ini = home.filePath(QStringLiteral("Orvane.ini"));
    // First run in a fresh program folder: no exchange folder set, and none after.
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    // Unlike the window, the terminal import writes no DADOS/DropBox. Each QSettings here is built
    // fresh, so it reads what the program wrote.
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("DADOS/DropBox"));

    const QString troca = home.filePath(QStringLiteral("troca"));
    // The temporary QSettings writes the value out when it is destroyed at the end of the
    // statement.
    QSettings(ini, QSettings::IniFormat).setValue("DADOS/DropBox", troca);
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("DADOS/DropBox").toString(), troca);
}

TEST_F(PastaPrograma, ImportacaoPeloTerminalSemTela)
{
    // The program itself, as a scheduled job starts it: no display at all.
    QProcess orvane;
    preparaOrvaneSemTela(orvane);
    orvane.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--importar-dados"), demo});
    // Up to five minutes are allowed. The output must report the end of the import, the database
    // must hold the demo's two companies, and the ini must still have no DADOS/DropBox.
    ASSERT_TRUE(orvane.waitForFinished(5 * 60 * 1000));
    const QString saida = QString::fromUtf8(orvane.readAll());
    EXPECT_EQ(orvane.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(orvane.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Importação concluída"))) << saida.toStdString();
    EXPECT_EQ(contagensDoBanco().value("CAD_EMPRESAS"), 2);
    EXPECT_FALSE(QSettings(home.filePath("Orvane.ini"), QSettings::IniFormat).contains("DADOS/DropBox"));
}

TEST_F(PastaPrograma, AbortarEncerraOExtratorQueNaoTermina)
{
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    ASSERT_TRUE(dm.Inicia());
    const QString dropbox = home.filePath(QStringLiteral("dropbox"));
    const QString sinais = home.filePath(QStringLiteral("sinais"));
    QDir().mkpath(dropbox);
    QDir().mkpath(sinais);
    ASSERT_TRUE(QFile::copy(apoio::fonte("demo/matriz/pacote/PCTSN000001.arj"), dropbox + "/PCTSN000001.arj"));

    // The test follows the extractor through files in sinais: comecou appears once it starts and
    // fim if it runs to its end. Writing liberar lets it end.
    instalaExtratorPreso(dropbox, sinais);

    TfrmImpDadosD janela(dm);
    // As soon as the extractor runs, the user presses "Abortar" and confirms.
    TMensagens::enfileiraResposta(MrSim);
    bool pressionado = false;
    QTimer usuario;
    usuario.setInterval(20);
    // The timer polls every 20 ms and can fire only while ImportaPacotes runs the event loop, so
    // the click lands during extraction. The flag pressionado keeps it to one click, and the
    // queued Yes confirms the abort.
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        if (pressionado || !QFile::exists(sinais + "/comecou")) return;
        pressionado = true;
        janela.botaoAbortar()->click();
    });
    usuario.start();
    janela.ImportaPacotes();
    usuario.stop();
    apoio::gravaArquivo(sinais + "/liberar", "");   // whatever happened, the script may end

    EXPECT_TRUE(pressionado);
    EXPECT_TRUE(janela.ultimoResumo().abortada);
    EXPECT_FALSE(QFile::exists(sinais + "/fim")) << "the extractor ran to its own end";
    EXPECT_EQ(janela.rotulo()->text(), QString::fromUtf8("Importação Cancelada !"));
    // After the abort, the package keeps its name and is alone in the folder, and no table was
    // imported.
    EXPECT_EQ(QDir(dropbox).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"PCTSN000001.arj"});
    EXPECT_EQ(contagens(dm).value("CAD_EMPRESAS"), 0);
}

TEST_F(PastaPrograma, SigtermEncerraAImportacaoPeloTerminal)
{
    // A scheduled import that the administrator stops: it ends with the shell's
    // status for the signal and the package waits untouched for the next run.
    const QString dropbox = home.filePath(QStringLiteral("dropbox"));
    const QString sinais = home.filePath(QStringLiteral("sinais"));
    QDir().mkpath(dropbox);
    QDir().mkpath(sinais);
    ASSERT_TRUE(QFile::copy(apoio::fonte("demo/matriz/pacote/PCTSN000001.arj"), dropbox + "/PCTSN000001.arj"));
    instalaExtratorPreso(dropbox, sinais);

    QProcess orvane;
    preparaOrvaneSemTela(orvane);
    orvane.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--importar-pacotes")});
    ASSERT_TRUE(orvane.waitForStarted());
    // Wait for the import to reach the extractor (the database is created first).
    QDeadlineTimer prazo(5 * 60 * 1000);
    // waitForReadyRead serves as a wait of up to 100 ms that also wakes on output. The loop ends
    // when the marker appears, the five minutes pass or the program exits.
    while (!QFile::exists(sinais + "/comecou") && !prazo.hasExpired() && orvane.state() == QProcess::Running)
        orvane.waitForReadyRead(100);
    ASSERT_TRUE(QFile::exists(sinais + "/comecou")) << QString::fromUtf8(orvane.readAll()).toStdString();

    // terminate sends SIGTERM. The program is expected to exit normally with 128 + SIGTERM, which
    // is 143 where SIGTERM is 15, and to report "Orvane interrompido".
    orvane.terminate();
    const bool terminou = orvane.waitForFinished(60 * 1000);
    // Written before the assertion, so the extractor is released even when the wait failed and the
    // test stops there.
    apoio::gravaArquivo(sinais + "/liberar", "");   // the script may end now
    ASSERT_TRUE(terminou);
    const QString saida = QString::fromUtf8(orvane.readAll());
    EXPECT_EQ(orvane.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(orvane.exitCode(), 128 + SIGTERM) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Orvane interrompido"))) << saida.toStdString();
    EXPECT_TRUE(QFile::exists(dropbox + "/PCTSN000001.arj"));
}
