/*
 * Tests the Brazilian document checks. CPF and CNPJ are validated by their check digits, including
 * the CNPJ whose first twelve positions may hold capital letters. Stripping and formatting a mask,
 * the 44-character access key and CNPJs taken from sample XML files are also covered. ValidaCPFCGC
 * picks between the two documents and either formats the text or shows one error message. The
 * Valida tests cover CampoTemValor's per-type emptiness rule and TValida's on-screen marks. A
 * TValida object accumulates failures in resumo, and its two variants differ in whether focus
 * moves to the failed control.
 */
#include "apoio.h"
#include "dataset.h"
#include "documentos.h"
#include "mensagens.h"
#include "valida.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Documentos, CpfECnpjPorDigitoVerificador)
{
    struct Caso { const char* texto; bool cpf; bool cnpj; };
    // The empty text passes both checks, and surrounding blanks are ignored. Inner blanks or
    // letters make a CPF fail, and only the length decides which of the two checks can pass.
    const std::vector<Caso> casos = {
        {"", true, true},
        {"529.982.247-25", true, false},
        {"52998224725", true, false},
        {" 529.982.247-25 ", true, false},
        {"529.982.247-24", false, false},
        {"111.111.111-11", true, false},       // repeated digits are not refused on that account
        {"5299822472", false, false},           // 10 digits
        {"529.982.247-2A", false, false},
        {"529 982 247 25", false, false},       // inner blanks are not digits
        {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},
        {"11.222.333/0001-80", false, false},
        {"1122233300018", false, false},        // 13 digits
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.texto)), c.cpf) << c.texto;
        EXPECT_EQ(ValidaCGC(QString::fromLatin1(c.texto)), c.cnpj) << c.texto;
    }
    // LimpaDocumento drops the mask characters and keeps the digits.
    EXPECT_EQ(LimpaDocumento(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
}

TEST(Documentos, CnpjAlfanumericoAoLadoDoNumerico)
{
    // the first twelve positions may hold capital letters; the check digits
    // stay numeric and each character weighs as its code minus 48
    struct Caso { const char* texto; bool cnpj; const char* semMascara; const char* formatado; };
    // When the text has the CNPJ shape (twelve letters or digits plus two digits), the unmasked
    // form keeps the letters in capitals even if the check digit is wrong. Any other shape keeps
    // only its digits, and FormataDocumento then returns the text as typed. "ISENTO" becomes empty
    // unmasked.
    const std::vector<Caso> casos = {
        {"12.ABC.345/01DE-35", true, "12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"12ABC34501DE35", true, "12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"XT.9CD.VWJ/0001-72", true, "XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"},
        {"xt.9cd.vwj/0001-72", true, "XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"},   // typed in lower case
        {" xt9cdvwj000172 ", true, "XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"},
        {"00.000.000/000A-04", true, "00000000000A04", "00.000.000/000A-04"},
        {"XT.9CD.VWJ/0001-73", false, "XT9CDVWJ000173", "XT.9CD.VWJ/0001-73"}, // wrong check digit
        {"XT.9CD.VWJ/0001-27", false, "XT9CDVWJ000127", "XT.9CD.VWJ/0001-27"}, // check digits swapped
        {"12.ABC.345/01DE-3A", false, "12345013", "12.ABC.345/01DE-3A"},        // a letter as check digit
        {"12.ABC.345/01DE-A5", false, "12345015", "12.ABC.345/01DE-A5"},
        {"12.ABC.345/01D-35", false, "123450135", "12.ABC.345/01D-35"},           // 13 characters
        {"12.ABÇ.345/01DE-35", false, "123450135", "12.ABÇ.345/01DE-35"},         // only A-Z count as letters
        {"12.AB#.345/01DE-35", false, "123450135", "12.AB#.345/01DE-35"},
        // the numeric numbers as before
        {"11.222.333/0001-81", true, "11222333000181", "11.222.333/0001-81"},
        {"11222333000181", true, "11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-80", false, "11222333000180", "11.222.333/0001-80"},
        {"529.982.247-25", false, "52998224725", "529.982.247-25"},
        {"ISENTO", false, "", "ISENTO"},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(ValidaCGC(texto), c.cnpj) << c.texto;
        EXPECT_EQ(DocumentoSemMascara(texto), QString::fromUtf8(c.semMascara)) << c.texto;
        EXPECT_EQ(FormataDocumento(texto), QString::fromUtf8(c.formatado)) << c.texto;
    }
    // a CPF stays digits only
    EXPECT_FALSE(ValidaCPF(QStringLiteral("529.982.24A-25")));
    EXPECT_FALSE(ValidaCPF(QStringLiteral("a29.982.247-25")));
}

TEST(Documentos, ChaveDeAcessoComCnpjAlfanumerico)
{
    struct Caso { const char* chave; bool ok; };
    // A key must be exactly 44 capital letters or digits. Letters may appear only in the first
    // twelve CNPJ positions (right after the two-digit state and four-digit year-month), so a
    // letter in a CNPJ check digit, before the CNPJ or at the end is refused.
    const std::vector<Caso> casos = {
        {"35180834128745000152550010000476491552806942", true},
        {"3526 07XT9CDVWJ000172550010000000011000000010", false},
        {"352607XT9CDVWJ00017255001000000001100000001", false},   // 43
        {"352607XT9CDVWJ000172550010000000011000000010", true},
        {"352607xt9cdvwj000172550010000000011000000010", false},  // keys are written in capitals
        {"352607XT9CDVWJ0001A2550010000000011000000010", false},  // a letter in a check digit of the CNPJ
        {"3526A7XT9CDVWJ000172550010000000011000000010", false},  // a letter outside the CNPJ
        {"352607XT9CDVWJ00017255001000000001100000001A", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChaveAcessoValida(QString::fromLatin1(c.chave)), c.ok) << c.chave;
}

TEST(Documentos, CnpjDeEmitentesDeNotasReais)
{
    // the emitters of the authorised sample documents (named by their access
    // key) carry real CNPJs; a wrong digit must be refused
    int vistos = 0;
    const QDir pasta(apoio::fixtures());
    // File names carry a 44-digit key after "__". Names containing fourteen nines are skipped, and
    // so are files that cannot be read or have no emitter CNPJ.
    const QRegularExpression chave(QStringLiteral("__(\\d{44})"));
    const QRegularExpression re(QStringLiteral("<emit>\\s*<CNPJ>(\\d{14})</CNPJ>"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (!chave.match(nome).hasMatch() || nome.contains(QStringLiteral("99999999999999"))) continue;
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const auto m = re.match(QString::fromUtf8(f.readAll()));
        if (!m.hasMatch()) continue;
        const QString cnpj = m.captured(1);
        EXPECT_TRUE(ValidaCGC(cnpj)) << nome.toStdString() << " " << cnpj.toStdString();
        QString errado = cnpj;
        // Adds one to the last check digit, wrapping 9 to 0, so exactly one digit differs from a
        // valid CNPJ.
        errado[13] = QChar(u'0' + (cnpj[13].digitValue() + 1) % 10);
        EXPECT_FALSE(ValidaCGC(errado)) << errado.toStdString();
        ++vistos;
    }
    // At least five files must actually be checked, so a missing or empty fixture folder fails the
    // test instead of passing with nothing seen.
    EXPECT_GE(vistos, 5);
}

TEST(Documentos, ValidaCPFCGCFormataOuAvisa)
{
    struct Caso { const char* texto; bool ok; const char* formatado; const char* mensagem; };
    const std::vector<Caso> casos = {
        {"52998224725", true, "529.982.247-25", nullptr},
        {"11.222.333/0001-81", true, "11.222.333/0001-81", nullptr},
        {"11222333000181", true, "11.222.333/0001-81", nullptr},
        {"xt9cdvwj000172", true, "XT.9CD.VWJ/0001-72", nullptr},
        {"XT.9CD.VWJ/0001-72", true, "XT.9CD.VWJ/0001-72", nullptr},
        {"XT.9CD.VWJ/0001-71", false, "", "O número informado NÃO representa um CGC\rválido pelas regras da Receita Federal"},
        {"529.982.247-2A", false, "", "ATENÇÃO: O número informado NÃO representa\rum CPF ou CGC válido pelas regras da Receita Federal"},
        {"52998224724", false, "", "O número informado NÃO representa um CPF\rválido pelas regras da Receita Federal"},
        {"11222333000180", false, "", "O número informado NÃO representa um CGC\rválido pelas regras da Receita Federal"},
        {"123", false, "", "ATENÇÃO: O número informado NÃO representa\rum CPF ou CGC válido pelas regras da Receita Federal"},
        {"", false, "", "ATENÇÃO: O número informado NÃO representa\rum CPF ou CGC válido pelas regras da Receita Federal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TRoteiroMensagens roteiro;
        QString formatado;
        // The formatted text is filled only on success and stays empty otherwise. Each failure
        // shows exactly one error, worded by shape: eleven digits get the CPF text, a CNPJ shape
        // gets the CGC text, and anything else gets the generic text. That includes "123", the
        // empty text, and "529.982.247-2A", which has only ten digits.
        EXPECT_EQ(ValidaCPFCGC(QString::fromLatin1(c.texto), &formatado), c.ok);
        EXPECT_EQ(formatado, QString::fromUtf8(c.formatado));
        if (c.mensagem) {
            ASSERT_EQ(TMensagens::chamadas().size(), 1);
            EXPECT_EQ(TMensagens::chamadas().at(0).tipo, MsErro);
            EXPECT_EQ(TMensagens::chamadas().at(0).texto, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(TMensagens::chamadas().isEmpty());
        }
    }
}

TEST(Valida, CampoTemValorPorTipo)
{
    struct Caso { const char* nome; TipoCampo tipo; QVariant valor; bool tem; };
    // Text needs a non-empty value, an integer must be above zero, and money must be non-zero. A
    // float zero still counts, a date must be neither null nor 1899-12-30, and a boolean counts
    // even when null.
    const std::vector<Caso> casos = {
        {"texto vazio", TipoCampo::Texto, QString(), false},
        {"texto", TipoCampo::Texto, QStringLiteral("A"), true},
        {"texto nulo", TipoCampo::Texto, QVariant(), false},
        {"flutuante zero tem texto", TipoCampo::Flutuante, 0.0, true},
        {"flutuante nulo", TipoCampo::Flutuante, QVariant(), false},
        {"inteiro zero", TipoCampo::Inteiro, 0, false},
        {"inteiro negativo", TipoCampo::Inteiro, -3, false},
        {"inteiro", TipoCampo::Inteiro, 4, true},
        {"moeda zero", TipoCampo::Moeda, 0.0, false},
        {"moeda", TipoCampo::Moeda, 0.01, true},
        {"data nula", TipoCampo::Data, QVariant(), false},
        {"data zero antiga", TipoCampo::Data, QDate(1899, 12, 30), false},
        {"data", TipoCampo::Data, QDate(2024, 5, 1), true},
        {"booleano nulo conta", TipoCampo::Booleano, QVariant(), true},
    };
    for (const auto& c : casos) EXPECT_EQ(CampoTemValor(c.tipo, c.valor), c.tem) << c.nome;
}

TEST(Valida, MarcaControleEResumoAteNovaValidacao)
{
    QWidget janela;
    auto* nome = new QLineEdit(&janela);
    auto* outro = new QLineEdit(&janela);
    nome->setGeometry(10, 10, 100, 22);
    nome->setToolTip(QStringLiteral("Nome do cliente"));
    janela.show();
    janela.activateWindow();
    // The window must be active so that the focus checks below mean something.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    outro->setFocus();

    DataSet ds;
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 40);
    ds.open();
    ds.append();

    TValida valida(Variante::Orvane);
    // The empty field fails. A mark is placed to the right of the control, the message becomes the
    // tooltip of both the mark and the control, and resumo records it. The Orvane variant leaves
    // focus where it was.
    EXPECT_FALSE(valida.ValidaErros(nome, ds.fieldByName(QStringLiteral("NOME")), QStringLiteral("Informe o nome")));
    QWidget* marca = TValida::marcaDe(nome);
    ASSERT_NE(marca, nullptr);
    EXPECT_EQ(marca->toolTip(), QStringLiteral("Informe o nome"));
    EXPECT_EQ(nome->toolTip(), QStringLiteral("Informe o nome"));
    EXPECT_GE(marca->x(), nome->geometry().right());
    EXPECT_EQ(valida.resumo(), QStringList{QStringLiteral("Informe o nome")});
    EXPECT_TRUE(outro->hasFocus()); // the order program leaves the focus alone

    // a second failure replaces the mark instead of piling one on another
    TValida(Variante::Orvane).ValidaErros(nome, TipoCampo::Texto, QString(), QStringLiteral("De novo"));
    EXPECT_EQ(janela.findChildren<QLabel*>(QStringLiteral("marcaErro")).size(), 1);

    // Once the field has a value, passing validation removes the mark and gives the control back
    // the tooltip it had before the first failure.
    ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Maria"));
    EXPECT_TRUE(valida.ValidaErros(nome, ds.fieldByName(QStringLiteral("NOME")), QStringLiteral("Informe o nome")));
    EXPECT_EQ(TValida::marcaDe(nome), nullptr);
    EXPECT_EQ(nome->toolTip(), QStringLiteral("Nome do cliente"));

    // Nidral moves focus to each failed control. Its resumo lists failures in the order they
    // happened, and limpa removes every mark and clears the failures.
    TValida importador(Variante::Nidral);
    EXPECT_FALSE(importador.Campo(nome, TipoCampo::Inteiro, 0, QStringLiteral("Código")));
    EXPECT_TRUE(nome->hasFocus());
    outro->setFocus();
    importador.Controller(outro, QStringLiteral("Conta"));
    EXPECT_TRUE(outro->hasFocus());
    EXPECT_EQ(importador.resumo(), (QStringList{QStringLiteral("Código"), QStringLiteral("Conta")}));
    importador.limpa();
    EXPECT_EQ(TValida::marcaDe(nome), nullptr);
    EXPECT_EQ(TValida::marcaDe(outro), nullptr);
    EXPECT_FALSE(importador.temFalhas());
}
