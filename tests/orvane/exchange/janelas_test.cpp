#include "apoio.h"
#include "cli_importacao.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmimportadados.h"
#include "mensagens.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "aplicacao.h"
#include "funcoes.h"
#include "log.h"
#include "sistema.h"

using namespace importacao;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A fresh program folder for the data module (the database is created from
// the delivered script on first start). The data module keeps the database in
// "Orvane" beside the working folder's parent, so the program folder is
// <temp>/Orvane and nothing is shared between tests.
class PastaPrograma : public ::testing::Test {
protected:
    QTemporaryDir raiz;
    QDir home{raiz.filePath(QStringLiteral("Orvane"))};
    QString demo = apoio::fonte(QStringLiteral("demo/matriz/dados"));

    QString anterior = QDir::currentPath();

    // As the launcher does: the program folder is also the working folder
    // (the database path is derived from it).
    void SetUp() override
    {
        QDir().mkpath(home.path());
        qputenv("ORVANE_HOME", home.path().toLocal8Bit());
        definePastaPrograma("ORVANE_HOME");
        QDir::setCurrent(home.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(anterior);
        qunsetenv("ORVANE_HOME");
    }

    // Row count of every table the head office sends.
    static QMap<QString, int> contagens(TDM_Cupom& dm)
    {
        QMap<QString, int> r;
        for (const QString& t : tabelasConhecidas()) {
            QSqlQuery q(dm.Conexao().db());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
            r[t] = q.next() ? q.value(0).toInt() : -1;
        }
        return r;
    }

    QMap<QString, int> contagensDoBanco()
    {
        TRoteiroMensagens roteiro(TMensagens::Modo::Lote);
        TDM_Cupom dm;
        EXPECT_TRUE(dm.Inicia());
        return contagens(dm);
    }
};

} // namespace

TEST_F(PastaPrograma, DemoImportadaPeloTerminalDuasVezesComAsMesmasContagens)
{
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
        QSettings ini(home.filePath("Orvane.ini"), QSettings::IniFormat);
        ini.setValue("DADOS/DropBox", dropbox);
    }
    EXPECT_EQ(importarPacotesTerminal(), 0);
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
    EXPECT_TRUE(janela.log().LtLog().contains(
        QStringLiteral("|Importado - CAD_EMPRESAS  Qtd.: 00002 Tempo: 00:00:00").leftJustified(80) + "|"));

    // Files of another company are refused once a company is logged in.
    Sys().Empresa = QStringLiteral("0001");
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
    EXPECT_EQ(contagens(dm).value("VEN_TBPRITE"), 21);
    EXPECT_TRUE(QFile::exists(dropbox + "/IMPORTADO_PCTSN000001.arj"));

    // Opened again with nothing waiting: the message, and the window closes.
    janela.show();
    janela.ImportaPacotes();
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Não existem Pacotes para importar !"));
    EXPECT_FALSE(janela.isVisible());
}
