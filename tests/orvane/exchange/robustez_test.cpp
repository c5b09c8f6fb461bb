// The import against broken and hostile head-office files: files read as a
// stream whatever their encoding, lines too long for any row, a table that
// fails after the customer tables changed rows of it, and a huge file under a
// memory limit.

#include "apoio.h"
#include "arquivotabela.h"
#include "cli_importacao.h"
#include "pastaprograma.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace importacao;

namespace {

QStringList leEmFluxo(const QString& caminho, QString* erro = nullptr)
{
    LeitorLinhas leitor(caminho);
    QStringList linhas;
    QString linha;
    while (leitor.proxima(&linha)) linhas.append(linha);
    if (erro) *erro = leitor.erro();
    return linhas;
}

// Text of many lines, long and short, with accented letters, the euro sign,
// CR LF and LF, and empty lines, spread so that block edges fall inside lines,
// characters and line breaks.
QString textoVariado()
{
    QRandomGenerator gerador(20241214);
    const QString pedacos[] = {QStringLiteral("ÁGUA;"), QStringLiteral("€ 1.234,56;"), QStringLiteral("JOÃO;"),
                               QStringLiteral("0001;"), QStringLiteral("\"A;B\";"), QStringLiteral("ç\t;")};
    QString texto;
    for (int l = 0; l < 6000; ++l) {
        const int tamanho = static_cast<int>(gerador.bounded(l % 97 == 0 ? 3000 : 60));
        for (int p = 0; p < tamanho; ++p) texto += pedacos[gerador.bounded(6)];
        texto += (l % 3 == 0) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (l % 500 == 0) texto += QStringLiteral("\n\r\n");
    }
    return texto;
}

QByteArray codifica(const QString& texto, const QByteArray& marca, QStringConverter::Encoding codificacao)
{
    QStringEncoder e(codificacao);
    return marca + QByteArray(e(texto));
}

QByteArray cp1252(const QString& texto)
{
    QByteArray r;
    for (const QChar c : texto) r += c == QChar(0x20AC) ? char(0x80) : char(c.unicode());
    return r;
}

} // namespace

TEST(LeituraEmFluxo, MesmasLinhasQueALeituraInteiraEmCadaCodificacao)
{
    const QString texto = textoVariado();
    struct Caso {
        const char* nome;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"Windows-1252", cp1252(texto)},
        {"UTF-8 com marca", codifica(texto, "\xEF\xBB\xBF", QStringConverter::Utf8)},
        {"UTF-16 LE com marca", codifica(texto, "\xFF\xFE", QStringConverter::Utf16LE)},
        {"UTF-16 BE com marca", codifica(texto, "\xFE\xFF", QStringConverter::Utf16BE)},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_GT(c.bytes.size(), 4 * 64 * 1024);
        const QString caminho = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".txt"));
        apoio::gravaArquivo(caminho, c.bytes);
        const QStringList esperadas = linhasDoTexto(decodificaTexto(c.bytes));
        QString erro;
        EXPECT_EQ(leEmFluxo(caminho, &erro), esperadas);
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(contaLinhas(caminho), esperadas.size());
    }
}

TEST(LeituraEmFluxo, LinhaMaiorQueOLimiteFalhaComSeuNumero)
{
    QTemporaryDir pasta;
    const QByteArray noLimite(kMaximoCaracteresLinha, ';');
    const QString aceito = pasta.filePath("aceito.txt");
    apoio::gravaArquivo(aceito, "a;b\r\n" + noLimite + "\r\nc;d");
    QString erro;
    EXPECT_EQ(leEmFluxo(aceito, &erro).size(), 3);
    EXPECT_TRUE(erro.isEmpty());

    // With or without a line break after it, and as the first line of a file.
    const QByteArray demais = noLimite + ";";
    for (const QByteArray& conteudo : {QByteArray("a;b\n\n" + demais + "\nc;d\n"), QByteArray("a;b\n" + demais)}) {
        const QString recusado = pasta.filePath("recusado.txt");
        apoio::gravaArquivo(recusado, conteudo);
        EXPECT_EQ(leEmFluxo(recusado, &erro), QStringList{"a;b"});
        EXPECT_EQ(erro, QStringLiteral("Linha 2: linha com mais de 1048576 caracteres"));
        EXPECT_EQ(contaLinhas(recusado), -1);
    }
    const QString so = pasta.filePath("so.txt");
    apoio::gravaArquivo(so, QByteArray(50 * 1024 * 1024, ';'));
    EXPECT_TRUE(leEmFluxo(so, &erro).isEmpty());
    EXPECT_EQ(erro, QStringLiteral("Linha 1: linha com mais de 1048576 caracteres"));
}

TEST(LeituraEmFluxo, CadaLinhaTipadaComOSeuNumero)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("EST_MARCAS.txt");
    apoio::gravaArquivo(caminho, "001;AURORA;7\n\n002;LUA;8\n003;SOL;x\n004;MAR;9\n");
    const std::vector<ColunaDestino> colunas = {{"CODIGO", TipoColuna::Texto, 3}, {"NOME", TipoColuna::Texto, 20},
                                                {"ORDEM", TipoColuna::Inteiro, 0, 4}};
    LeitorTabela leitor(caminho, colunas);
    std::vector<QVariant> linha;
    QStringList lidas;
    while (leitor.proxima(&linha)) lidas << linha[0].toString() + "=" + linha[2].toString();
    EXPECT_EQ(lidas, (QStringList{"001=7", "002=8"}));
    EXPECT_TRUE(leitor.falhou());
    EXPECT_EQ(leitor.erro(), QStringLiteral("Linha 3: 'x' não é um número inteiro válido (coluna ORDEM)"));
}

namespace {

class ImportacaoHostil : public PastaPrograma {
protected:
    QString dropbox = home.filePath(QStringLiteral("dropbox"));
    QString fontes = raiz.filePath(QStringLiteral("matriz"));

    void SetUp() override
    {
        PastaPrograma::SetUp();
        QDir().mkpath(dropbox);
        QDir().mkpath(fontes);
        QSettings ini(home.filePath("Orvane.ini"), QSettings::IniFormat);
        ini.setValue("DADOS/DropBox", dropbox);
        ini.setValue("DADOS/Extrator", "7z");
    }

    // Packs table files with the real arj, as the head office does.
    void empacota(const QString& nome, const QMap<QString, QByteArray>& tabelas)
    {
        QDir(fontes).removeRecursively();
        QDir().mkpath(fontes);
        QStringList args = {"a", "-y", "-e", QDir(dropbox).filePath(nome)};
        for (auto it = tabelas.begin(); it != tabelas.end(); ++it) {
            apoio::gravaArquivo(QDir(fontes).filePath(it.key() + ".txt"), it.value());
            args << it.key() + ".txt";
        }
        QProcess p;
        p.setWorkingDirectory(fontes);
        p.start("arj", args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    QByteArray daDemo(const QString& tabela)
    {
        QFile f(QDir(demo).filePath(tabela + ".txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The unattended package import, as a scheduled job runs it.
    int importaPacotes(QString* saida, qint64 limiteMemoria = 0)
    {
        QProcess orvane;
        preparaOrvaneSemTela(orvane);
        if (limiteMemoria > 0) {
            orvane.setChildProcessModifier([limiteMemoria] {
                const rlimit r{static_cast<rlim_t>(limiteMemoria), static_cast<rlim_t>(limiteMemoria)};
                setrlimit(RLIMIT_AS, &r);
            });
        }
        orvane.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--importar-pacotes")});
        EXPECT_TRUE(orvane.waitForFinished(5 * 60 * 1000));
        *saida = QString::fromUtf8(orvane.readAll());
        EXPECT_EQ(orvane.exitStatus(), QProcess::NormalExit) << saida->toStdString();
        return orvane.exitCode();
    }

    QStringList arquivosDoDropbox()
    {
        return QDir(dropbox).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Every receivable as text, to see that none changed.
    QStringList receber()
    {
        TRoteiroMensagens roteiro(TMensagens::Modo::Lote);
        TDM_Cupom dm;
        EXPECT_TRUE(dm.Inicia());
        QStringList r;
        QSqlQuery q(dm.Conexao().db());
        q.exec("SELECT NUMERO_DO_LANCAMENTO, CODIGO_DO_DESTINATARIO, DATA_DE_VENCIMENTO, VALOR_DO_DOCUMENTO "
               "FROM REC_DUPLIC ORDER BY 1, 2, 3");
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString());
        return r;
    }
};

// The last line's field 14 (a due date) made impossible.
QByteArray comDataImpossivel(QByteArray texto)
{
    QList<QByteArray> linhas = texto.trimmed().split('\n');
    QList<QByteArray> campos = linhas.last().split(';');
    campos[13] = "31/02/2024";
    linhas.last() = campos.join(';');
    return linhas.join('\n') + "\n";
}

} // namespace

TEST_F(ImportacaoHostil, ReceberComErroDeixaClientesEReceberComoEstavam)
{
    ASSERT_EQ(importarDadosTerminal(demo), 0);
    const QStringList receberAntes = receber();
    ASSERT_FALSE(receberAntes.isEmpty());
    QMap<QString, int> antes = contagensDoBanco();

    // The customers and their receivables come again, the receivables with a
    // broken date on their last line; a table outside the customers comes too.
    const QMap<QString, QByteArray> tabelas = {
        {"CAD_EMPRESAS", daDemo("CAD_EMPRESAS")},
        {"CAD_DESTINAT", daDemo("CAD_DESTINAT")},
        {"CAD_END_COB", daDemo("CAD_END_COB")},
        {"REC_DUPLIC", comDataImpossivel(daDemo("REC_DUPLIC"))},
        {"EST_MARCAS", "001;MARCA NOVA;0001\n"},
    };
    empacota("PCTSN000001.arj", tabelas);
    QString saida;
    EXPECT_EQ(importaPacotes(&saida), 2);
    EXPECT_TRUE(saida.contains("Erro: Arquivo REC_DUPLIC contem erros")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("'31/02/2024' não é uma data válida")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("A tabela REC_DUPLIC ficou como estava.")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Importadas com ela, também ficaram como estavam: CAD_DESTINAT, CAD_END_COB."))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains("Importado - CAD_DESTINAT")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Importado - EST_MARCAS")) << saida.toStdString();

    EXPECT_EQ(receber(), receberAntes);
    QMap<QString, int> depois = contagensDoBanco();
    EXPECT_EQ(depois.take("EST_MARCAS"), 1);
    antes.remove("EST_MARCAS");
    EXPECT_EQ(depois, antes);
    // Kept for the next run, without its unpacked files.
    EXPECT_EQ(arquivosDoDropbox(), QStringList{"PCTSN000001.arj"});

    // The head office sends it again, mended: everything goes in.
    QFile::remove(QDir(dropbox).filePath("PCTSN000001.arj"));
    QMap<QString, QByteArray> mendadas = tabelas;
    mendadas["REC_DUPLIC"] = daDemo("REC_DUPLIC");
    empacota("PCTSN000001.arj", mendadas);
    EXPECT_EQ(importaPacotes(&saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Importado - CAD_DESTINAT")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Importado - REC_DUPLIC")) << saida.toStdString();
    EXPECT_EQ(receber(), receberAntes);
    EXPECT_EQ(arquivosDoDropbox(), QStringList{"IMPORTADO_PCTSN000001.arj"});
}

TEST_F(ImportacaoHostil, ArquivoEnormeDeUmaLinhaNaoEsgotaAMemoria)
{
    // 50 MB of ";" packed into a few kilobytes, as an administrator's worst day
    // brings it. Before, reading it took well over a gigabyte; the limit here is
    // a fraction of that and well above what the program needs to run.
    const QMap<QString, QByteArray> tabelas = {
        {"EST_MARCAS", "001;AURORA;0001\n"},
        {"EST_ITENS", QByteArray(50 * 1024 * 1024, ';')},
    };
    empacota("PCTSN000001.arj", tabelas);
    QString saida;
    EXPECT_EQ(importaPacotes(&saida, qint64(768) * 1024 * 1024), 2);
    EXPECT_TRUE(saida.contains("Erro: Arquivo EST_ITENS contem erros")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Linha 1: linha com mais de 1048576 caracteres")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("A tabela EST_ITENS ficou como estava.")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Importado - EST_MARCAS")) << saida.toStdString();
    EXPECT_EQ(arquivosDoDropbox(), QStringList{"PCTSN000001.arj"});
}
