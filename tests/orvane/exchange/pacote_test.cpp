/*
 * Tests the package import, where ImportadorPacotes finds archives in a shared folder, extracts
 * each one with a chosen extractor, and passes their table files to an Importador on a temporary
 * database. The Pacotes fixture seeds the database, creates the shared folder and a source folder,
 * and packs real archives with arj. It also reads back the brand rows and the folder listing. The
 * tests cover how extractor arguments are built, a good package, a truncated package, a package
 * for another company, an abort, and a package held back by a broken table. Each test also checks
 * that the workstation's own files in the folder survive untouched.
 */
#include "apoio.h"
#include "saidamemoria.h"
#include "fbconexao.h"
#include "pacote.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace importacao;

namespace {

class Pacotes : public ::testing::Test {
protected:
    apoio::BancoTemporario banco;
    QString pasta;      // the shared folder
    QString fontes;     // where the head office's files are packed from

    // Each table starts with one local row, so a refused or aborted import can be seen to leave
    // "009 MARCA LOCAL" in place.
    void SetUp() override
    {
        banco.executa("CREATE TABLE EST_MARCAS (ID INTEGER, CODIGO_DA_MARCA VARCHAR(3), DESCRICAO_DA_MARCA VARCHAR(20))");
        banco.executa("CREATE TABLE EST_CORES (ID INTEGER, CODIGO_DA_COR_TECIDO VARCHAR(4), DESCRICAO_DA_COR_TECIDO VARCHAR(20))");
        banco.executa("INSERT INTO EST_MARCAS VALUES (1, '009', 'MARCA LOCAL')");
        banco.executa("INSERT INTO EST_CORES VALUES (1, '0009', 'COR LOCAL')");
        pasta = banco.pasta.filePath(QStringLiteral("dropbox"));
        fontes = banco.pasta.filePath(QStringLiteral("matriz"));
        QDir().mkpath(pasta);
        QDir().mkpath(fontes);
        // Files of this workstation that an import must never touch.
        apoio::gravaArquivo(pasta + "/LOG000001.txt", "000123\n");
        // These two files are not packages, so the folder listings prove an import only removes or
        // renames package files.
        apoio::gravaArquivo(pasta + "/PCTNS000007.txt", "pedido enviado\n");
    }

    // Packs table files with the real arj into the shared folder.
    void empacota(const QString& nome, const QMap<QString, QByteArray>& tabelas)
    {
        // "a" adds files to the archive, "-y" answers yes to prompts and "-e" stores bare names.
        // The archive therefore holds plain names such as EST_MARCAS.txt.
        QStringList args = {"a", "-y", "-e", QDir(pasta).filePath(nome)};
        for (auto it = tabelas.begin(); it != tabelas.end(); ++it) {
            apoio::gravaArquivo(QDir(fontes).filePath(it.key() + ".txt"), it.value());
            args << it.key() + ".txt";
        }
        QProcess p;
        // The table files are given as relative names, so arj must run from the source folder for
        // those names to resolve.
        p.setWorkingDirectory(fontes);
        p.start("arj", args);
        ASSERT_TRUE(p.waitForFinished(30000));
        // A failed ASSERT here leaves only this helper; the calling test goes on and fails on its
        // own checks.
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    QStringList marcas()
    {
        QStringList r;
        QSqlQuery q(banco.conexao->db());
        // ORDER BY 1 sorts on the joined text, so "001 AURORA" comes before "002 PASSO FIRME" and
        // the comparisons do not depend on row order.
        q.exec("SELECT CODIGO_DA_MARCA || ' ' || DESCRICAO_DA_MARCA FROM EST_MARCAS ORDER BY 1");
        while (q.next()) r << q.value(0).toString();
        return r;
    }

    QStringList arquivosDaPasta()
    {
        // Hidden entries and directories are listed too, so a leftover extraction directory or dot
        // file would break the expected lists.
        return QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST(ArgumentosDoExtrator, SeteZipEArj)
{
    // For 7z the output folder is glued to -o and the archive comes last. For arj the archive
    // comes first and the destination gets a trailing slash.
    EXPECT_EQ(argumentosExtrator("7z", "/d/PCTSN1.arj", "/d/x"),
              (QStringList{"e", "-y", "-o/d/x", "/d/PCTSN1.arj"}));
    // A full path to 7za still gets the 7z form of the arguments.
    EXPECT_EQ(argumentosExtrator("/usr/bin/7za", "/d/P.arj", "/d/x"),
              (QStringList{"e", "-y", "-o/d/x", "/d/P.arj"}));
    EXPECT_EQ(argumentosExtrator("arj", "/d/PCTSN1.arj", "/d/x"),
              (QStringList{"e", "-y", "/d/PCTSN1.arj", "/d/x/"}));
}

TEST_F(Pacotes, PacoteBomImportadoRenomeadoESoSeusArquivosSaem)
{
    for (const QString& programa : {QStringLiteral("7z"), QStringLiteral("arj")}) {
        SCOPED_TRACE(programa.toStdString());
        // GTEST_SKIP ends the whole test, so a missing 7z also skips the arj round.
        if (QStandardPaths::findExecutable(programa).isEmpty()) GTEST_SKIP() << programa.toStdString();
        // Removes the renamed package left by the previous round, which would otherwise remain in
        // the listing.
        QFile::remove(pasta + "/IMPORTADO_PCTSN000001.arj");
        // LEIAME is not a table. The listing check shows that its extracted file does not stay in
        // the folder either.
        empacota("PCTSN000001.arj", {{"EST_MARCAS", "001;AURORA\n002;PASSO FIRME\n"}, {"LEIAME", "não é tabela\n"}});

        Importador imp(*banco.conexao);
        SaidaMemoria saida;
        ImportadorPacotes pacotes(imp, &saida);
        QStringList rotulos;
        pacotes.aoRotulo = [&](const QString& t) { rotulos << t; };
        const ResumoPacotes r = pacotes.executa(pasta, programa, QString());

        EXPECT_EQ(r.encontrados, 1);
        EXPECT_EQ(r.importados, 1);
        EXPECT_EQ(r.tabelasComErro, 0);
        EXPECT_EQ(marcas(), (QStringList{"001 AURORA", "002 PASSO FIRME"}));
        EXPECT_EQ(arquivosDaPasta(), (QStringList{"IMPORTADO_PCTSN000001.arj", "LOG000001.txt", "PCTNS000007.txt"}));
        EXPECT_EQ(rotulos, (QStringList{"Importando Pacote 1 de 1", "Importação Concluída !"}));
        ASSERT_FALSE(saida.linhas.isEmpty());
        EXPECT_EQ(saida.linhas.first(), QStringLiteral("[cab] Importação do Pacote PCTSN000001.arj"));
        EXPECT_TRUE(saida.linhas.contains(QStringLiteral("[cab] Importação Concluída !")));
    }
}

TEST_F(Pacotes, PacoteTruncadoRecusadoSemMudarNada)
{
    // Each table is 400 copies of an 11-byte line, 4400 bytes, so cutting the archive in half
    // removes real data and not just trailing bytes.
    empacota("PCTSN000001.arj", {{"EST_MARCAS", QByteArray("001;AURORA\n").repeated(400)},
                                 {"EST_CORES", QByteArray("0001;PRETO\n").repeated(400)}});
    QFile f(pasta + "/PCTSN000001.arj");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();

    // An extractor that cannot be started must count as one extraction failure, exactly as the
    // truncated archive does.
    for (const QString& programa : {QStringLiteral("7z"), QStringLiteral("arj"), QStringLiteral("extrator-que-nao-existe")}) {
        SCOPED_TRACE(programa.toStdString());
        Importador imp(*banco.conexao);
        SaidaMemoria saida;
        ImportadorPacotes pacotes(imp, &saida);
        const ResumoPacotes r = pacotes.executa(pasta, programa, QString());
        EXPECT_EQ(r.falhasExtracao, 1);
        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(marcas(), QStringList{"009 MARCA LOCAL"});
        EXPECT_EQ(arquivosDaPasta(), (QStringList{"LOG000001.txt", "PCTNS000007.txt", "PCTSN000001.arj"}));
        ASSERT_GE(saida.linhas.size(), 3);
        EXPECT_EQ(saida.linhas[0], QStringLiteral("Erro: Pacote PCTSN000001.arj não foi extraído"));
        // Only the first line and the "---" separator are fixed; the second line may vary with the
        // extractor.
        EXPECT_EQ(saida.linhas[2], QStringLiteral("---"));
    }
}

TEST_F(Pacotes, SemPacotesAvisaEPacoteDeOutraEmpresaFicaSemPrefixo)
{
    Importador imp(*banco.conexao);
    // The output sink may be null; warnings still reach aoAviso.
    ImportadorPacotes pacotes(imp, nullptr);
    QStringList avisos;
    pacotes.aoAviso = [&](const QString& t) { avisos << t; };
    // An empty folder yields encontrados 0 and the first warning.
    EXPECT_EQ(pacotes.executa(pasta, "7z", QString()).encontrados, 0);

    empacota("PCTSN000002.arj", {{"CAD_EMPRESAS", "0001;OUTRA;98.765.432/0001-10\n"}, {"EST_MARCAS", "001;X\n"}});
    // The CAD_EMPRESAS row carries another company's number, so the whole package is refused,
    // EST_MARCAS included, and it keeps its name.
    const ResumoPacotes r = pacotes.executa(pasta, "7z", "12.345.678/0001-95");
    EXPECT_TRUE(r.recusados);
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(marcas(), QStringList{"009 MARCA LOCAL"});
    EXPECT_EQ(avisos, (QStringList{"Não existem Pacotes para importar !",
                                   "Os arquivos selecionados não pertencem à Empresa do sistema!"}));
    EXPECT_EQ(arquivosDaPasta(), (QStringList{"LOG000001.txt", "PCTNS000007.txt", "PCTSN000002.arj"}));
}

TEST_F(Pacotes, AbortarDeixaOPacoteSemPrefixoParaAProximaVez)
{
    empacota("PCTSN000001.arj", {{"EST_MARCAS", "001;AURORA\n"}, {"EST_CORES", "0001;PRETO\n"}});
    Importador imp(*banco.conexao);
    ImportadorPacotes pacotes(imp, nullptr);
    int perguntas = 0;
    // The callback returns false, false, then true, so the import stops at its third check.
    pacotes.abortar = [&] { return ++perguntas > 2; };   // after the first table
    const ResumoPacotes r = pacotes.executa(pasta, "7z", QString());
    EXPECT_TRUE(r.abortada);
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(arquivosDaPasta(), (QStringList{"LOG000001.txt", "PCTNS000007.txt", "PCTSN000001.arj"}));
}

TEST_F(Pacotes, PacoteComTabelaComErroFicaSemSeusArquivosEImportaNaProximaVez)
{
    // The first package has a broken colour table; the second must wait for it.
    empacota("PCTSN000001.arj", {{"EST_MARCAS", "001;AURORA\n"}, {"EST_CORES", "0001;PRETO\n0002\n"}});
    empacota("PCTSN000002.arj", {{"EST_MARCAS", "001;AURORA 2\n"}});
    Importador imp(*banco.conexao);
    SaidaMemoria saida;
    ImportadorPacotes pacotes(imp, &saida);
    ResumoPacotes r = pacotes.executa(pasta, "7z", QString());

    // The second package is not imported while the first is held back. The sound EST_MARCAS from
    // the first package still goes in, giving "001 AURORA".
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.tabelasComErro, 1);
    EXPECT_EQ(r.pacoteMantido, QStringLiteral("PCTSN000001.arj"));
    EXPECT_EQ(r.tabelasMantidas, QStringList{"EST_CORES"});
    // The package stays for the next run; its unpacked files do not linger where
    // an import of the folder would take them alone.
    EXPECT_EQ(arquivosDaPasta(), (QStringList{"LOG000001.txt", "PCTNS000007.txt", "PCTSN000001.arj", "PCTSN000002.arj"}));
    EXPECT_TRUE(saida.linhas.contains(QStringLiteral("Erro: Arquivo EST_CORES contem erros")));
    EXPECT_TRUE(saida.linhas.contains(
        QStringLiteral("Erro: Pacote PCTSN000001.arj mantido para nova importação; tabelas com erro: EST_CORES")));
    EXPECT_EQ(marcas(), QStringList{"001 AURORA"});

    // The head office sends the package again, mended: this time both go through, in order.
    QFile::remove(pasta + "/PCTSN000001.arj");
    // The mended package is packed under the same name, so the held one is what gets imported on
    // the next run.
    empacota("PCTSN000001.arj", {{"EST_MARCAS", "001;AURORA\n"}, {"EST_CORES", "0001;PRETO\n0002;BRANCO\n"}});
    r = pacotes.executa(pasta, "7z", QString());
    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(r.tabelasComErro, 0);
    EXPECT_TRUE(r.pacoteMantido.isEmpty());
    EXPECT_EQ(arquivosDaPasta(), (QStringList{"IMPORTADO_PCTSN000001.arj", "IMPORTADO_PCTSN000002.arj",
                                              "LOG000001.txt", "PCTNS000007.txt"}));
    // "AURORA 2" shows that package 2 was applied after package 1.
    EXPECT_EQ(marcas(), QStringList{"001 AURORA 2"});
    QSqlQuery q(banco.conexao->db());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM EST_CORES"));
    ASSERT_TRUE(q.next());
    // Two rows, where there was one local row before, show that the colour table was replaced by
    // the package's rows 0001 and 0002, not appended to.
    EXPECT_EQ(q.value(0).toInt(), 2);
}
