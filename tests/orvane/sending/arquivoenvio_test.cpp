#include "arquivoenvio.h"
#include "baseenvio.h"

#include "dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace envio;

namespace {

struct CasoValor {
    const char* descricao;
    ColunaEnvio coluna;
    QVariant valor;
    const char* esperado;
};

ColunaEnvio texto(int n) { return {QStringLiteral("T"), TipoColunaEnvio::Texto, n}; }
const ColunaEnvio kInteiro{QStringLiteral("I"), TipoColunaEnvio::Inteiro, 0};
const ColunaEnvio kValor{QStringLiteral("V"), TipoColunaEnvio::Valor, 0};
const ColunaEnvio kData{QStringLiteral("D"), TipoColunaEnvio::Data, 0};

// Offset of a column in a line of the table (after the record type).
int posicao(const QList<ColunaEnvio>& layout, const QString& nome)
{
    int p = 1;
    for (const ColunaEnvio& c : layout) {
        if (c.nome == nome) return p;
        if (c.nome == QLatin1String("ID")) continue;
        p += c.tipo == TipoColunaEnvio::Texto ? c.tamanho
           : c.tipo == TipoColunaEnvio::Inteiro ? 10
           : c.tipo == TipoColunaEnvio::Valor ? 11
           : c.tipo == TipoColunaEnvio::Data ? 8 : 0;
    }
    return -1;
}

} // namespace

TEST(ValorEnvio, CadaTipoComoAMatrizLe)
{
    const CasoValor casos[] = {
        {"texto preenchido à direita", texto(6), QStringLiteral("ABC"), "ABC   "},
        {"acentos trocados", texto(8), QStringLiteral("AÇÃO São"), "ACAO Sao"},
        {"texto maior vai inteiro", texto(3), QStringLiteral("ABCDE"), "ABCDE"},
        {"texto nulo em brancos", texto(4), QVariant(), "    "},
        {"texto vazio em brancos", texto(2), QString(), "  "},
        {"inteiro com zeros", kInteiro, 42, "0000000042"},
        {"inteiro nulo", kInteiro, QVariant(), "0000000000"},
        {"valor com centavos", kValor, 1234.50, "00001234.50"},
        {"meio centavo para o par de baixo", kValor, 0.005, "00000000.00"},
        {"meio centavo para o par de cima", kValor, 0.015, "00000000.02"},
        {"valor nulo", kValor, QVariant(), "00000000.00"},
        {"maior valor que cabe", kValor, 99999999.99, "99999999.99"},
        {"data", kData, QDate(2026, 3, 7), "07032026"},
        {"data nula", kData, QVariant(), "00000000"},
    };
    for (const CasoValor& c : casos)
        EXPECT_EQ(valorEnvio(c.coluna, c.valor), QString::fromUtf8(c.esperado)) << c.descricao;
}

TEST(ValorEnvio, ValorQueNaoCabeNoCampoEhRecusado)
{
    // Written as they are, these would be read back as other amounts.
    EXPECT_THROW(valorEnvio(kValor, 100000000.00), ErroDataSet);
    EXPECT_THROW(valorEnvio(kValor, -0.10), ErroDataSet);
}

TEST(ValorEnvio, Cp1252SemMarcaDeOrdem)
{
    EXPECT_EQ(paraCp1252(QStringLiteral("Nº 1 – €")), QByteArray("N\xBA 1 \x96 \x80"));
    EXPECT_EQ(paraCp1252(QStringLiteral("α")), QByteArray("?"));
    EXPECT_EQ(carimboEnvio(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("020126.030405"));
    EXPECT_EQ(nomeArquivoEnvio(QStringLiteral("/x/"), QStringLiteral("07"), QDateTime(QDate(2026, 12, 14), QTime(23, 59, 1))),
              QStringLiteral("/x/PCTNS07.141226.235901.txt"));
    // The whole file: each line in Windows-1252 and closed by CR LF, an empty line too.
    EXPECT_EQ(GeradorArquivoEnvio::conteudo({QStringLiteral("Nº 1 – €"), QString(), QStringLiteral("α2")}),
              QByteArray("N\xBA 1 \x96 \x80\r\n\r\n?2\r\n"));
    EXPECT_TRUE(GeradorArquivoEnvio::conteudo({}).isEmpty());
}

class ArquivoEnvio : public BaseEnvio {};

TEST_F(ArquivoEnvio, LinhasPorTipoNaOrdemComLarguraDoLayout)
{
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")});

    // Types in order; the customer with two orders twice; the complement only for 0100.
    QString tipos;
    for (const QString& l : linhas) tipos += l.at(0);
    EXPECT_EQ(tipos, QStringLiteral("000" "11" "222" "3333" "444" "5"));

    const char* tabelas[] = {"CAD_DESTINAT", "CAD_DESTINFO", "VEN_PEDIDOC", "VEN_PEDIDOG", "VEN_PEDIDOV", "VEN_PEDIDOD"};
    for (const QString& l : linhas) {
        const int tipo = l.at(0).digitValue();
        EXPECT_EQ(l.size(), larguraLinha(layoutTabela(dm->Conexao(), QLatin1String(tabelas[tipo])))) << l.toStdString();
    }
    // The two "0" lines of customer 0100 are identical.
    const QStringList clientes = linhas.mid(0, 3);
    EXPECT_EQ(QSet<QString>(clientes.begin(), clientes.end()).size(), 2);
}

TEST_F(ArquivoEnvio, ValoresNasPosicoesDoLayout)
{
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000101")});
    auto linhaDoTipo = [&](QChar t) {
        for (const QString& l : linhas)
            if (l.at(0) == t) return l;
        return QString();
    };
    const auto layoutC = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOC"));
    const QString c = linhaDoTipo(QLatin1Char('2'));
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.mid(1, 6), QStringLiteral("000101"));   // ID left out: the number comes first
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("VALOR_NOTA_FISCAL")), 11), QStringLiteral("00001234.50"));
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("DATA_DE_EMISSAO")), 8), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("RAZAO_SOCIAL")), 31), QStringLiteral("ESTRELA MODAS E CONFECCOES LTDA"));
    // A column never filled: blanks, zeros.
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("DATA_DE_ENTREGA")), 8), QStringLiteral("00000000"));

    const auto layoutV = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOV"));
    const QString v = linhaDoTipo(QLatin1Char('4'));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("NUMERO_DE_DIAS")), 10), QStringLiteral("0000000030"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("DATA")), 8), QStringLiteral("30122026"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("VALOR")), 11), QStringLiteral("00000617.25"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("VALOR_DA_COMISSAO")), 11), QStringLiteral("00000000.00"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("CODIGO_BANCO")), 4), QStringLiteral("    "));

    const auto layoutD = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOD"));
    const QString d = linhaDoTipo(QLatin1Char('5'));
    EXPECT_EQ(d.mid(posicao(layoutD, QStringLiteral("OBSERVACAO")), 100),
              QStringLiteral("ENTREGAR NO PORTAO 2").leftJustified(100, QLatin1Char(' ')));
    EXPECT_EQ(d.size(), posicao(layoutD, QStringLiteral("OBSERVACAO")) + 100);
}

TEST_F(ArquivoEnvio, ArquivoEmCp1252ComCrLfAteNaUltimaLinha)
{
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000102")});
    const QByteArray bytes = GeradorArquivoEnvio::conteudo(linhas);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), linhas.size());
    EXPECT_EQ(bytes.count('\n'), linhas.size());
    EXPECT_TRUE(bytes.contains("JOAO DA SILVA"));
    // Every line is as wide in bytes as in characters: one byte a character.
    qsizetype inicio = 0;
    for (const QString& l : linhas) {
        const qsizetype fim = bytes.indexOf("\r\n", inicio);
        EXPECT_EQ(fim - inicio, l.size());
        inicio = fim + 2;
    }
}

TEST_F(ArquivoEnvio, SemPedidoOuSemCabecalho)
{
    GeradorArquivoEnvio g(dm->Conexao());
    EXPECT_THROW(g.linhas({}), ErroDataSet);
    // Numbers nobody has: no line at all; the statements after the headers are not needed.
    EXPECT_TRUE(g.linhas({QStringLiteral("999999"), QStringLiteral("'--'")}).isEmpty());
}

TEST_F(ArquivoEnvio, SelecaoMaiorQueUmaListaInDoBanco)
{
    // Firebird refuses more than 1500 values in one IN list.
    QStringList numeros;
    {
        for (int i = 0; i < 1600; ++i) {
            const QString n = QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0'));
            numeros.append(n);
        }
        QVariantList lote;
        for (const QString& n : numeros)
            sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, '0101')"), {n});
    }
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas(numeros);
    EXPECT_EQ(linhas.count(), 1600 * 2);   // one customer line and one header line each
}

TEST(GravaArquivoCompleto, SoAparecePronto)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("Enviar/PCTNS1.txt"));
    QString erro;
    ASSERT_TRUE(gravaArquivoCompleto(caminho, "0ABC\r\n", &erro)) << erro.toStdString();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0ABC\r\n"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Enviar"))).entryList(QDir::Files).size(), 1);

    // A folder that cannot be made (a file stands in its way): failure said, nothing left behind.
    QFile bloqueio(dir.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    erro.clear();
    EXPECT_FALSE(gravaArquivoCompleto(dir.filePath(QStringLiteral("bloqueio/x.txt")), "1", &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
