/*
 * Tests the importacao helpers. They cover the fixed list of 47 known tables in import order, and
 * splitting a line on semicolons with double-quote quoting. They check converting one text value
 * to each column type, and reading a whole file into rows by column position. They also check
 * decoding file bytes by byte-order mark or else as Windows-1252, and finding a company's CNPJ
 * characters in a file, whole or fed in two pieces.
 */
#include "arquivotabela.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace importacao;

namespace {

// Only texto gives a size, which limits text length; the others pass 0.
ColunaDestino texto(const char* nome, int tam) { return {QString::fromLatin1(nome), TipoColuna::Texto, tam}; }
ColunaDestino inteiro(const char* nome) { return {QString::fromLatin1(nome), TipoColuna::Inteiro, 0}; }
ColunaDestino decimal(const char* nome) { return {QString::fromLatin1(nome), TipoColuna::Decimal, 0}; }
ColunaDestino data(const char* nome) { return {QString::fromLatin1(nome), TipoColuna::Data, 0}; }

} // namespace

TEST(ListaDeTabelas, QuarentaESeteNaOrdemDeImportacao)
{
    const QStringList& t = tabelasConhecidas();
    ASSERT_EQ(t.size(), 47);
    struct Caso { int seq; const char* nome; };
    const std::vector<Caso> casos = {
        {0, "CAD_CIDADES"}, {1, "CAD_DESTINAT"}, {8, "CAD_EMPRESAS"}, {19, "CAD_USUARIOS"},
        {31, "REC_DUPLIC"}, {38, "VEN_TBPRCAB"}, {39, "VEN_TBPRITE"}, {41, "VEN_PEDIDOC"},
        {43, "VEN_PEDIDOV"}, {46, "CAD_SYSTABLE"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(t.at(c.seq), QString::fromLatin1(c.nome));
        EXPECT_EQ(sequenciaTabela(QString::fromLatin1(c.nome)), c.seq);
    }
    // The lookup is case-sensitive: a lower-case or unknown name gives −1.
    EXPECT_EQ(sequenciaTabela(QStringLiteral("cad_cidades")), -1) << "names are upper case";
    EXPECT_EQ(sequenciaTabela(QStringLiteral("VEN_PEDIDOD")), -1);
}

TEST(ValoresDaLinha, SeparadorEAspas)
{
    struct Caso { QString linha; QStringList esperado; };
    // Empty fields are kept, even the last one after a trailing ";". A doubled quote inside quotes
    // gives one quote. An unclosed quote runs to the end of the line, and a quote inside an
    // unquoted value stays as is.
    const std::vector<Caso> casos = {
        {"a;b;c", {"a", "b", "c"}},
        {"a;;c", {"a", "", "c"}},
        {"a;b;", {"a", "b", ""}},
        {";", {"", ""}},
        {"\"x;y\";z", {"x;y", "z"}},
        {"\"diz \"\"oi\"\"\";2", {"diz \"oi\"", "2"}},
        {"\"\";1", {"", "1"}},
        {"\"aberta;sem fim", {"aberta;sem fim"}},
        {"meio\"aspas;2", {"meio\"aspas", "2"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(divideValores(c.linha), c.esperado) << c.linha.toStdString();
}

TEST(ConversaoDeValores, CadaTipoDeColuna)
{
    struct Caso {
        ColunaDestino coluna;
        QString texto;
        bool ok;
        QVariant esperado;   // null QVariant = column stays null
    };
    // Text is cut to its size (ABCDEFGH → ABCDE). Empty text gives null, but blanks are kept; a
    // tab is allowed, while NUL, newline and bell fail. Integers are trimmed and checked against
    // the width in bytes given by the fourth field: 4 allows 2147483647, and 2 rejects −32769.
    // Decimals drop every dot and read the digits as cents, so "1234.5", "123.45" and "12345" all
    // give 123.45. Non-numeric text gives 0. Dates are d/M/yyyy with a leap-year check.
    const std::vector<Caso> casos = {
        {texto("NOME", 5), "ABCDEFGH", true, QString("ABCDE")},
        {texto("NOME", 5), "ABC", true, QString("ABC")},
        {texto("NOME", 5), "  ", true, QString("  ")},
        {texto("NOME", 5), "", true, QVariant()},
        {texto("NOME", 5), "A\tB", true, QString("A\tB")},
        {texto("COD", 10), QString(QChar(0)) + QString(QChar(0)) + QString(QChar(0)) + "0000002001", false, QVariant()},
        {texto("NOME", 20), "LINHA\nQUEBRADA", false, QVariant()},
        {texto("NOME", 20), "SINO\x07", false, QVariant()},
        {inteiro("N"), "42", true, qlonglong(42)},
        {inteiro("N"), " 7 ", true, qlonglong(7)},
        {inteiro("N"), "-3", true, qlonglong(-3)},
        {inteiro("N"), "", true, QVariant()},
        {inteiro("N"), "12a", false, QVariant()},
        {inteiro("N"), "1.5", false, QVariant()},
        {{"I4", TipoColuna::Inteiro, 0, 4}, "2147483647", true, qlonglong(2147483647)},
        {{"I4", TipoColuna::Inteiro, 0, 4}, "2147483648", false, QVariant()},
        {{"I2", TipoColuna::Inteiro, 0, 2}, "-32769", false, QVariant()},
        {decimal("V"), "12345", true, 123.45},
        {decimal("V"), "123.45", true, 123.45},
        {decimal("V"), "1234.5", true, 123.45},
        {decimal("V"), "1.234.567", true, 12345.67},
        {decimal("V"), "0", true, 0.0},
        {decimal("V"), "-250", true, -2.5},
        {decimal("V"), "abc", true, 0.0},
        {decimal("V"), "", true, QVariant()},
        {data("D"), "31/12/2023", true, QDate(2023, 12, 31)},
        {data("D"), "1/2/2024", true, QDate(2024, 2, 1)},
        {data("D"), "29/02/2024", true, QDate(2024, 2, 29)},
        {data("D"), "29/02/2023", false, QVariant()},
        {data("D"), "2023-12-31", false, QVariant()},
        {data("D"), "12/31/2023", false, QVariant()},
        {data("D"), "", true, QVariant()},
        {{"B", TipoColuna::Outro, 0}, "qualquer", true, QVariant()},
    };
    for (const auto& c : casos) {
        // Starts from "sujo", so a null result proves converteValor overwrote the value.
        QVariant v = QStringLiteral("sujo");
        QString erro;
        const bool ok = converteValor(c.coluna, c.texto, &v, &erro);
        SCOPED_TRACE(c.coluna.nome.toStdString() + " <- '" + c.texto.toStdString() + "'");
        ASSERT_EQ(ok, c.ok);
        // A failure must come with an error text.
        if (!ok) {
            EXPECT_FALSE(erro.isEmpty());
            continue;
        }
        EXPECT_EQ(v.isNull(), c.esperado.isNull());
        if (c.esperado.isNull()) continue;
        // Decimals are compared with a floating tolerance, since they come from dividing by 100.
        if (c.coluna.tipo == TipoColuna::Decimal)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
        else
            EXPECT_EQ(v, c.esperado);
    }
}

TEST(LeituraDoArquivo, ValoresPorPosicaoFaltaFalhaSobraIgnora)
{
    const std::vector<ColunaDestino> colunas = {texto("COD", 4), decimal("PRECO"), data("DATA"), inteiro("QTD")};
    struct Caso { const char* nome; QString texto; bool ok; size_t linhas; };
    // CRLF is accepted and extra values are ignored. A blank last line is not a row. One short or
    // invalid line fails the file and discards every row, including those read before it.
    const std::vector<Caso> casos = {
        {"exato", "0001;1000;01/01/2024;3\r\n0002;2.50;;\r\n", true, 2},
        {"sobra ignorada", "0001;1000;01/01/2024;3;extra;mais\n", true, 1},
        {"linha vazia no fim", "0001;1;;\n\n", true, 1},
        {"falta um valor", "0001;1000;01/01/2024;3\n0002;1000;01/01/2024\n", false, 0},
        {"inteiro inválido na segunda linha", "0001;1;;1\n0002;1;;x\n", false, 0},
        {"data inválida", "0001;1;32/01/2024;1\n", false, 0},
        {"vazio", "", true, 0},
    };
    for (const auto& c : casos) {
        const ArquivoLido r = leLinhas(c.texto, colunas);
        EXPECT_EQ(r.ok, c.ok) << c.nome;
        EXPECT_EQ(r.linhas.size(), c.linhas) << c.nome;
        if (!c.ok) {
            EXPECT_FALSE(r.erro.isEmpty()) << c.nome;
        }
    }
    // A NUL in a code fails the file and names its line.
    const ArquivoLido nulo = leLinhas(QStringLiteral("0001;1;;1\n") + QChar(0) + QStringLiteral("002;1;;1\n"), colunas);
    EXPECT_FALSE(nulo.ok);
    EXPECT_TRUE(nulo.erro.startsWith(QStringLiteral("Linha 2: caractere de controle U+0000"))) << nulo.erro.toStdString();

    // Empty date and integer fields come out as null, not 0.
    const ArquivoLido r = leLinhas("0002;2.50;;\n", colunas);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.linhas[0][1].toDouble(), 2.5);
    EXPECT_TRUE(r.linhas[0][2].isNull());
    EXPECT_TRUE(r.linhas[0][3].isNull());
}

TEST(Codificacao, Windows1252SalvoMarcaDeOrdem)
{
    struct Caso { const char* nome; QByteArray bytes; QString esperado; };
    // Without a byte-order mark the bytes are read as Windows-1252, so UTF-8 without a mark
    // becomes two characters. EF BB BF selects UTF-8, and FF FE / FE FF select UTF-16 LE / BE.
    // Those two need an explicit length of 6 because they contain zero bytes.
    const std::vector<Caso> casos = {
        {"cp1252", QByteArray("S\xC3O JO\xC3O \x80 \x93x\x94"), QString::fromUtf8("SÃO JOÃO € “x”")},
        {"utf-8 com BOM", QByteArray("\xEF\xBB\xBFSÃO JOÃO €"), QString::fromUtf8("SÃO JOÃO €")},
        {"utf-8 sem BOM lido como cp1252", QByteArray("\xC3\xA3"), QString::fromUtf8("Ã£")},
        {"utf-16 LE", QByteArray("\xFF\xFE" "A\0\xE7\0", 6), QString::fromUtf8("Aç")},
        {"utf-16 BE", QByteArray("\xFE\xFF\0A\0\xE7", 6), QString::fromUtf8("Aç")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(decodificaTexto(c.bytes), c.esperado) << c.nome;
}

TEST(ConferenciaDaEmpresa, DigitosDoCnpjDentroDoArquivo)
{
    // The CNPJ is the ninth field; the third line's CNPJ has letters.
    const QString arquivo = QStringLiteral("0001;MODAS;MODAS LTDA;RUA A;;;;SP;12.345.678/0001-95;\n"
                                           "0002;OUTRA;OUTRA SA;;;;;;98.765.432/0001-10;\n"
                                           "0003;NOVA;NOVA LTDA;;;;;;XT.9CD.VWJ/0001-72;\n");
    struct Caso { QString cnpj; bool pertence; };
    // Matching ignores punctuation and letter case, so the bare "xt9cdvwj000172" finds the third
    // line. An empty or blank CNPJ counts as belonging.
    const std::vector<Caso> casos = {
        {"12.345.678/0001-95", true},
        {"12345678000195", true},
        {"98.765.432/0001-10", true},
        {"11.111.111/0001-11", false},
        // a CNPJ with letters is looked for with its letters
        {"XT.9CD.VWJ/0001-72", true},
        {"xt9cdvwj000172", true},
        {"12.ABC.345/01DE-35", false},
        {"XT.9CD.VWK/0001-72", false},
        {"", true},
        {"  ", true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(pertenceAEmpresa(arquivo, c.cnpj), c.pertence) << c.cnpj.toStdString();
        // Read in two pieces, cut anywhere (inside the CNPJ too), the answer is the same.
        for (qsizetype corte = 0; corte <= arquivo.size(); ++corte) {
            ProcuraCnpj procura(c.cnpj);
            procura.acrescenta(arquivo.left(corte));
            procura.acrescenta(arquivo.mid(corte));
            EXPECT_EQ(procura.achou(), c.pertence) << c.cnpj.toStdString() << " cortado em " << corte;
        }
    }
}
