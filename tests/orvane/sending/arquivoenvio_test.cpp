/*
 * Tests the fixed-width send file: single values formatted by column kind, whole lines built by
 * GeradorArquivoEnvio from the seeded orders, the bytes written to disk, and the complete-file
 * write used to store them. Lines are checked two ways: against the local table layout read
 * through layoutTabela, and against the layouts spelled out in kLayoutsDeclarados, so any drift in
 * the local schema shows up. Each line starts with a one-digit record type, 0 for CAD_DESTINAT
 * through 5 for VEN_PEDIDOD. That digit indexes both the table list and the declared layouts, and
 * every offset after it is a sum of column widths. Fixtures derived from BaseEnvio start with the
 * orders that BaseEnvio inserts.
 */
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

// One formatting case: a label printed on failure, the column that decides kind and width, the
// input value and the exact text expected back.
struct CasoValor {
    const char* descricao;
    ColunaEnvio coluna;
    QVariant valor;
    const char* esperado;
};

// Only text columns use the size field; the other kinds have fixed widths here (integer 10, amount
// 11, date 8), so they pass 0.
ColunaEnvio texto(int n) { return {QStringLiteral("T"), TipoColunaEnvio::Texto, n}; }
const ColunaEnvio kInteiro{QStringLiteral("I"), TipoColunaEnvio::Inteiro, 0};
const ColunaEnvio kValor{QStringLiteral("V"), TipoColunaEnvio::Valor, 0};
const ColunaEnvio kData{QStringLiteral("D"), TipoColunaEnvio::Data, 0};

// Offset of a column in a line of the table (after the record type).
int posicao(const QList<ColunaEnvio>& layout, const QString& nome)
{
    // Starts at 1 because offset 0 holds the record type. Example with VEN_PEDIDOD laid out as
    // declared below: NUMERO_DO_PEDIDO 6 + SEQUENCIA 20 + DESCRICAO_NUM_LOTE 10 +
    // DESCRICAO_COND_PAGTO 30 puts OBSERVACAO at 1 + 66 = 67.
    int p = 1;
    for (const ColunaEnvio& c : layout) {
        if (c.nome == nome) return p;
        // ID is never sent, so it adds no width; because the name test comes first, asking for ID
        // itself returns the offset where the next column starts.
        if (c.nome == QLatin1String("ID")) continue;
        // Widths must agree with the generator: text uses its declared size, integer 10 digits,
        // amount 11 (8 digits, point, 2 decimals, as in 00001234.50), date 8 (ddMMyyyy); any other
        // kind adds nothing.
        p += c.tipo == TipoColunaEnvio::Texto ? c.tamanho
           : c.tipo == TipoColunaEnvio::Inteiro ? 10
           : c.tipo == TipoColunaEnvio::Valor ? 11
           : c.tipo == TipoColunaEnvio::Data ? 8 : 0;
    }
    // A name absent from the layout gives -1.
    return -1;
}

} // namespace

// Each row pins one rule: text padded right with blanks and never cut, accents replaced by plain
// letters, integers and amounts zero-filled, nulls and empty strings as blanks or zeros by kind,
// dates as ddMMyyyy (7 March 2026 gives 07032026).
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
    // The description goes into the failure message, so a failing row names itself.
    for (const CasoValor& c : casos)
        EXPECT_EQ(valorEnvio(c.coluna, c.valor), QString::fromUtf8(c.esperado)) << c.descricao;
}

TEST(ValorEnvio, ValorQueNaoCabeNoCampoEhRecusado)
{
    // Written as they are, these would be read back as other amounts.
    EXPECT_THROW(valorEnvio(kValor, 100000000.00), ErroDataSet);
    // Negatives are refused even when small: -0.10 throws just as 100000000.00 does.
    EXPECT_THROW(valorEnvio(kValor, -0.10), ErroDataSet);
}

// Text is encoded to Windows-1252 with no byte-order mark; a character the code page lacks, such
// as α, becomes '?'.
TEST(ValorEnvio, Cp1252SemMarcaDeOrdem)
{
    EXPECT_EQ(paraCp1252(QStringLiteral("Nº 1 – €")), QByteArray("N\xBA 1 \x96 \x80"));
    EXPECT_EQ(paraCp1252(QStringLiteral("α")), QByteArray("?"));
    // Stamp format is ddMMyy.hhmmss: 2 January 2026 at 03:04:05 gives 020126.030405.
    EXPECT_EQ(carimboEnvio(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("020126.030405"));
    // Name is folder + PCTNS + the code + . + stamp + .txt; here folder /x/, code 07 and 14 Dec
    // 2026 23:59:01 give /x/PCTNS07.141226.235901.txt.
    EXPECT_EQ(nomeArquivoEnvio(QStringLiteral("/x/"), QStringLiteral("07"), QDateTime(QDate(2026, 12, 14), QTime(23, 59, 1))),
              QStringLiteral("/x/PCTNS07.141226.235901.txt"));
    // The whole file: each line in Windows-1252 and closed by CR LF, an empty line too.
    EXPECT_EQ(GeradorArquivoEnvio::conteudo({QStringLiteral("Nº 1 – €"), QString(), QStringLiteral("α2")}),
              QByteArray("N\xBA 1 \x96 \x80\r\n\r\n?2\r\n"));
    // No lines give no bytes at all, not a lone CR LF.
    EXPECT_TRUE(GeradorArquivoEnvio::conteudo({}).isEmpty());
}

// Fixture whose database holds the orders 000101 to 000104 that BaseEnvio::SetUp inserts.
class ArquivoEnvio : public BaseEnvio {};

TEST_F(ArquivoEnvio, LinhasPorTipoNaOrdemComLarguraDoLayout)
{
    GeradorArquivoEnvio g(dm->Conexao());
    // Three orders: two for customer 0100 and one for 0101.
    const QStringList linhas = g.linhas({QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")});

    // Types in order; the customer with two orders twice; the complement only for 0100.
    QString tipos;
    for (const QString& l : linhas) tipos += l.at(0);
    // Lines come grouped by type, 0 to 5. Counts from the seed: three customer lines (one per
    // order), two complement lines (0100 once per order), three headers, four items (two, one,
    // one), three payment rows (two due dates and the cheque) and one text.
    EXPECT_EQ(tipos, QStringLiteral("000" "11" "222" "3333" "444" "5"));

    // Indexed by record digit: entry i is the table whose layout type i follows.
    const char* tabelas[] = {"CAD_DESTINAT", "CAD_DESTINFO", "VEN_PEDIDOC", "VEN_PEDIDOG", "VEN_PEDIDOV", "VEN_PEDIDOD"};
    for (const QString& l : linhas) {
        const int tipo = l.at(0).digitValue();
        // Each line must be exactly as long as larguraLinha computes from its table's local
        // layout.
        EXPECT_EQ(l.size(), larguraLinha(layoutTabela(dm->Conexao(), QLatin1String(tabelas[tipo])))) << l.toStdString();
    }
    // The two "0" lines of customer 0100 are identical.
    const QStringList clientes = linhas.mid(0, 3);
    // The first three lines are the customer lines; 0100's two are equal text and 0101's differs,
    // so the set holds 2.
    EXPECT_EQ(QSet<QString>(clientes.begin(), clientes.end()).size(), 2);
}

// Reads single fields at offsets computed by posicao and checks how stored data of order 000101 is
// formatted.
TEST_F(ArquivoEnvio, ValoresNasPosicoesDoLayout)
{
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000101")});
    // Returns the first line of record type t, or an empty string if none; with two due dates the
    // expected values below are those of sequence 01, so that one must come first.
    auto linhaDoTipo = [&](QChar t) {
        for (const QString& l : linhas)
            if (l.at(0) == t) return l;
        return QString();
    };
    const auto layoutC = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOC"));
    const QString c = linhaDoTipo(QLatin1Char('2'));
    // Stops here rather than reading fields out of an empty string.
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.mid(1, 6), QStringLiteral("000101"));   // ID left out: the number comes first
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("VALOR_NOTA_FISCAL")), 11), QStringLiteral("00001234.50"));
    // The seed stores today as emission date, so the expected text is today in ddMMyyyy.
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("DATA_DE_EMISSAO")), 8), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    // Stored with Ç and Õ, read back with plain C and O; only the first 31 of the 40 characters
    // are compared, leaving the padding out.
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("RAZAO_SOCIAL")), 31), QStringLiteral("ESTRELA MODAS E CONFECCOES LTDA"));
    // A column never filled: blanks, zeros.
    EXPECT_EQ(c.mid(posicao(layoutC, QStringLiteral("DATA_DE_ENTREGA")), 8), QStringLiteral("00000000"));

    const auto layoutV = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOV"));
    const QString v = linhaDoTipo(QLatin1Char('4'));
    // Due date 01 of 000101 as seeded: 30 days, 30 Dec 2026, 617.25.
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("NUMERO_DE_DIAS")), 10), QStringLiteral("0000000030"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("DATA")), 8), QStringLiteral("30122026"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("VALOR")), 11), QStringLiteral("00000617.25"));
    // Commission and bank code were never set on this row: zeros for the amount, four blanks for
    // the text.
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("VALOR_DA_COMISSAO")), 11), QStringLiteral("00000000.00"));
    EXPECT_EQ(v.mid(posicao(layoutV, QStringLiteral("CODIGO_BANCO")), 4), QStringLiteral("    "));

    const auto layoutD = layoutTabela(dm->Conexao(), QStringLiteral("VEN_PEDIDOD"));
    const QString d = linhaDoTipo(QLatin1Char('5'));
    // Ã replaced by A, then padded with blanks to the 100-character width.
    EXPECT_EQ(d.mid(posicao(layoutD, QStringLiteral("OBSERVACAO")), 100),
              QStringLiteral("ENTREGAR NO PORTAO 2").leftJustified(100, QLatin1Char(' ')));
    // OBSERVACAO is the last column, so the line ends right after it.
    EXPECT_EQ(d.size(), posicao(layoutD, QStringLiteral("OBSERVACAO")) + 100);
}

namespace {

// The layout the head office reads, column by column, as declared for each record type
// ("NAME:tN" text of N characters, ":i" integer, ":f" amount, ":d" date; ID is never sent).
// Written out here, not taken from the database: a column of the wrong width in the
// local schema must show up as a wrong line, not as a new expectation.
struct LayoutDeclarado {
    // Record digit, the first character of every line that follows this layout.
    QChar tipo;
    // Local table name, used to read its schema and to label failures.
    const char* tabela;
    // Space-separated NAME:kind pairs in send order, ID excluded.
    const char* colunas;
};

// Entries stay in digit order 0 to 5; the tests index this array with the record digit, so
// reordering would compare lines against the wrong layout.
const LayoutDeclarado kLayoutsDeclarados[] = {
    {QLatin1Char('0'), "CAD_DESTINAT",
     "CODIGO:t4 TIPO:t1 NOME_FANTASIA_EMITDEST:t20 RAZAO_SOCIAL:t40 ENDERECO:t40 BAIRRO:t20 CEP:t10 CIDADE:t20 UF:t2 "
     "CGC:t18 IE:t15 TELEFONE:t20 TELEX:t10 FAX:t20 CONTATO:t20 CONTA_CONTABIL:t30 CODIGO_DO_REPRESENTANTE:t4 "
     "NOME_FANTASIA_REPRESENT:t20 FLAG1:t1 FLAG2:t1 CODIGO_ATIVIDADE:t4 DESCRICAO_ATIVIDADE:t20 "
     "CODIGO_DA_TRANSPORTADORA:t4 NOME_FANTASIA_TRANSPORT:t20 SITUACAO_DO_CLIENTE:t10 CODIGO_DA_AREA:t2 "
     "DESCRICAO_DA_AREA:t20 TIPO_ASSISTENCIA:t15 TIPO_PESSOA:t10 CONSUMIDOR_FINAL:t1 KM_FRETE:i TIPO_DE_LANCAMENTO:t1 "
     "DESCRICAO_DO_LANCAMENTO:t20 CODIGO_CCUSTO:t7 DESCRICAO_CCUSTO:t25 ENDERECO_ELETRONICO:t70 PAGINA_WEB:t70 "
     "DATA_CADASTRO:d CODIGO_DO_COBRADOR:t2 DESCRICAO_DO_COBRADOR:t30 INATIVO:t1 CODIGO_PLANO_CONTA:t13 "
     "DESCRICAO_PLANO_CONTA:t48 PAIS:t20 DATA_DA_MANUTENCAO:d HORA_DA_MANUTENCAO:t5 CHAPA:t4 NOME:t30 CODIGO_DA_ROTA:t4 "
     "DESCRICAO_DA_ROTA:t20 CODIGO_TRANSP_REDESPACHO:t4 NOME_FANTASIA_REDESPACHO:t20 IM:t15 SAPI_ME_EPP:t1 "
     "SAPI_BENEFICIO_FISCAL:t1 TAXA_DESCONTO_PERMITIDO:f CELULAR:t20 RG:t15 IE_ST:t14 CNAE:t7 ISUFRAMA:t9 "
     "CONTRATO_OS:t10 REGIME_TRIBUTARIO:t20 NIRE:t15"},
    // TELEFONE_FIADOR: 20, the width the delivered database has always had.
    {QLatin1Char('1'), "CAD_DESTINFO",
     "CODIGO:t4 REFERENCIA_COMERCIAL1:t40 REFERENCIA_COMERCIAL2:t40 REFERENCIA_COMERCIAL3:t40 REFERENCIA_BANCARIA:t40 "
     "SPC:t1 CONSULTA_SPC:d PAI_SOCIO:t40 MAE_SOCIO:t40 RENDA_FATURAMENTO:f NOME_PARENTE:t40 ENDERECO_PARENTE:t40 "
     "LOCAL_TRABALHO:t40 ENDERECO_TRABALHO:t40 TEMPO_TRABALHO:t40 IMOVEL_PROPRIO_VALOR:t40 DATA_DE_NASCIMENTO:d "
     "NOME_FIADOR:t40 ENDERECO_FIADOR:t40 CGC_CPF_FIADOR:t18 TELEFONE_FIADOR:t20 CGC_CPF_PAI_SOCIO:t18 "
     "CGC_CPF_MAE_SOCIO:t18"},
    {QLatin1Char('2'), "VEN_PEDIDOC",
     "NUMERO_DO_PEDIDO:t6 CODIGO_DA_EMPRESA:t4 NOME_FANTASIA_EMPRESA:t20 DATA_DE_EMISSAO:d DATA_DE_ENTREGA:d "
     "DATA_INCLUSAO:d HORA_INCLUSAO:t5 TIPO:t1 CODIGO:t4 NOME_FANTASIA_EMITDEST:t20 TIPO_PESSOA:t10 CONSUMIDOR_FINAL:t1 "
     "RAZAO_SOCIAL:t40 ENDERECO:t40 BAIRRO:t20 CEP:t10 CIDADE:t20 UF:t2 CGC:t18 IE:t15 TELEFONE:t20 "
     "SITUACAO_DO_CLIENTE:t10 ENDERECO_DE_ENTREGA:t40 BAIRRO_DE_ENTREGA:t20 CEP_DE_ENTREGA:t10 CIDADE_DE_ENTREGA:t20 "
     "UF_DE_ENTREGA:t2 ENDERECO_DE_COBRANCA:t40 BAIRRO_DE_COBRANCA:t20 CEP_DE_COBRANCA:t10 CIDADE_DE_COBRANCA:t20 "
     "UF_DE_COBRANCA:t2 CODIGO_DO_REPRESENTANTE:t4 NOME_FANTASIA_REPRESENT:t20 COMISSAO_DO_REPRESENTANTE:f "
     "CODIGO_DA_DESTINACAO:t3 DESCRICAO_DA_DESTINACAO:t20 CFO:t4 CODIGO_DA_TABELA:t5 CONDICAO_DE_PAGAMENTO:t2 "
     "DESCRICAO_CONDPAGTO:t20 NUMERO_DE_PARCELAS:i TIPO_DE_PAGAMENTO:t1 COMPOSICAO_DE_DIAS:t50 FORMA_DE_PAGAMENTO:t2 "
     "CODIGO_DA_TRANSPORTADORA:t4 NOME_FANTASIA_TRANSPORT:t20 PLACA_DO_VEICULO:t10 UF_VEICULO:t2 FRETE_POR_CONTA:t1 "
     "RAZAO_SOCIAL_TRANSPORT:t40 ENDERECO_TRANSPORT:t40 BAIRRO_TRANSPORT:t20 CEP_TRANSPORT:t10 CIDADE_TRANSPORT:t20 "
     "UF_TRANSPORT:t2 CGC_TRANSPORT:t18 IE_TRANSPORT:t15 CODIGO_DO_VEICULO:t3 VALOR_MERCADORIA:f TAXA_DE_DESCONTO:f "
     "VALOR_DO_DESCONTO:f VALOR_DESCONTO:f VALOR_MERCADORIA_LIQUIDO:f VALOR_NOTA_FISCAL:f VALOR_BCICMS:f VALOR_ICMS:f "
     "VALOR_IPI:f VALOR_DESPESAS_ACESSORIAS:f VALOR_BCSUBSTITUICAO_ICMS:f VALOR_SUBSTITUICAO_ICMS:f "
     "FRETE_INCLUSO_NA_NOTA:t1 ALIQUOTA_BCFRETE_NOTA:f VALOR_DO_FRETE:f ALIQUOTA_BCICMS_FRETE:f ALIQUOTA_DE_ICMS_FRETE:f "
     "CFO_FRETE:t4 VALOR_DO_SEGURO:f MARCA_DOS_VOLUMES:t15 NUMERO_DE_VOLUMES:i ESPECIE_DE_VOLUMES:t15 PESO_BRUTO:f "
     "PESO_LIQUIDO:f OBSERVACAO_NA_NOTA_FISCAL:t100 OBSERVACAO_DO_PEDIDO:t300 SITUACAO_DO_PEDIDO:t10 "
     "SISTEMA_GERADOR:t2 SELECAO:t1 NUMERO_NOTA_GERADA_ULTIMA:t6 CODIGO_ENTREGA_COBRANCA:t4 LIVRE:t20 "
     "ORIGEM_DO_PEDIDO:t6 NUMERO_CARREGAMENTO:t6 CODIGO_USUARIO:t4 NUMERO_CONTROLE_DIA:t6 NUMERO_PEDIDO_ORIGEM:t15"},
    {QLatin1Char('3'), "VEN_PEDIDOG",
     "NUMERO_DO_PEDIDO:t6 ITEM_DO_PEDIDO:i CODIGO_DO_ITEM:t10 TIPO_DO_ITEM:t1 REFERENCIA:t20 DESCRICAO_DO_ITEM:t45 "
     "CODIGO_DA_COR_TECIDO:t4 DESCRICAO_DA_COR_TECIDO:t20 TAMANHO:t2 QTD1:i QTD2:i QTD3:i QTD4:i QTD5:i QTD6:i QTD7:i "
     "QTD8:i QTD9:i QTD10:i QTD11:i QTD12:i QUANTIDADE:f QTDF1:i QTDF2:i QTDF3:i QTDF4:i QTDF5:i QTDF6:i QTDF7:i "
     "QTDF8:i QTDF9:i QTDF10:i QTDF11:i QTDF12:i QUANTIDADE_FATURADA:f UNIDADE_FISCAL:t4 PRECO_UNITARIO:f "
     "TAXA_DESCONTO_UNITARIO:f VALOR_DESCONTO_UNITARIO:f PRECO_TOTAL:f PRECO_UNITARIO_TABELA:f TRIBUTACAO_DE_IPI:t1 "
     "ALIQUOTA_REDUZIDA_BCIPI:f ALIQUOTA_DE_IPI:f VALOR_DO_IPI:f TRIBUTACAO_DE_ICMS:t1 ALIQUOTA_REDUZIDA_BCICMS:f "
     "ALIQUOTA_DE_ICMS:f VALOR_DO_ICMS:f TRIBUTACAO_DE_ISSQN:t1 ALIQUOTA_DE_ISSQN:f VALOR_DO_ISSQN:f "
     "TRIBUTACAO_DE_IR:t1 ALIQUOTA_DE_IR:f VALOR_DO_IR:f TRIBUTACAO_DE_INSS:t1 ALIQUOTA_DE_INSS:f VALOR_DO_INSS:f "
     "TAXA_DESCONTO_TOTAL:f VALOR_DESCONTO_TOTAL:f PESO_LIQUIDO:f PESO_EMBALAGEM:f TIPO_TRIBUTACAO:t3 VOLUMES:f "
     "CODIGO_DA_MARCA:t3 DESCRICAO_DA_MARCA:t20 DESCRICAO_DA_UNIDADE:t20 EDITA_DESCRICAO_DO_ITEM:t1 COMISSAO_DO_ITEM:f "
     "EMPRESA_ATENDIMENTO:t4 CONDICAO_DE_PAGAMENTO:t2 COMPOSICAO_DE_DIAS:t50 CODIGO_DA_TABELA:t5 CFO:t4 "
     "VALOR_IPI_POR_UNIDADE:f CODIGO_DA_GRADE:t1 MVA:f IPI_CST:t2 CSOSN:t3 OBSERVACAO_ITEM:t100 NBM:t20"},
    {QLatin1Char('4'), "VEN_PEDIDOV",
     "NUMERO_DO_PEDIDO:t6 SEQUENCIA:t2 NUMERO_DE_DIAS:i DATA:d VALOR:f FORMA_DE_PAGAMENTO:t2 CODIGO_BANCO:t4 "
     "NOME_BANCO:t20 AGENCIA:t6 NUMERO_CONTA:t10 NUMERO_CHEQUE:t10 CPF:t14 TIPO_EMITENTE:t8 TITULAR_CHEQUE:t40 "
     "CIDADE:t20 UF:t2 OBSERVACAO:t70 NUMERO_DO_CARTAO:t30 NOME_DO_CARTAO:t15 VALOR_DA_COMISSAO:f"},
    {QLatin1Char('5'), "VEN_PEDIDOD",
     "NUMERO_DO_PEDIDO:t6 SEQUENCIA:t20 DESCRICAO_NUM_LOTE:t10 DESCRICAO_COND_PAGTO:t30 OBSERVACAO:t100"},
};

// One column of a declared layout with its start offset and width.
struct ColunaDeclarada {
    QString nome;
    int inicio;    // offset in the line (the record type is at 0)
    // Characters taken: N for text, 10 integer, 11 amount, 8 date.
    int largura;
};

// Walks the pairs in order, each starting where the previous one ended. Example for record 4:
// NUMERO_DO_PEDIDO starts at 1 (width 6), SEQUENCIA at 7 (2), NUMERO_DE_DIAS at 9 (10), DATA at 19
// (8).
QList<ColunaDeclarada> colunasDeclaradas(const LayoutDeclarado& l)
{
    QList<ColunaDeclarada> r;
    int inicio = 1;
    for (const QString& par : QString::fromLatin1(l.colunas).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString nome = par.section(QLatin1Char(':'), 0, 0);
        const QString tipo = par.section(QLatin1Char(':'), 1);
        // Any kind other than i, f or d is read as t followed by the width; a letter with no
        // number after it gives width 0.
        const int largura = tipo == QLatin1String("i") ? 10 : tipo == QLatin1String("f") ? 11
                          : tipo == QLatin1String("d") ? 8 : tipo.mid(1).toInt();
        r.append({nome, inicio, largura});
        inicio += largura;
    }
    return r;
}

// Full line width is where the last column ends. For record 5: OBSERVACAO starts at 1 + 6 + 20 +
// 10 + 30 = 67, plus 100 gives 167.
int larguraDeclarada(const LayoutDeclarado& l)
{
    const auto c = colunasDeclaradas(l);
    return c.last().inicio + c.last().largura;
}

// Finds a column by record digit and name; an unknown name records a non-fatal failure and returns
// width 0, so the caller reads an empty field and its own check fails as well.
ColunaDeclarada declarada(QChar tipo, const QString& nome)
{
    for (const LayoutDeclarado& l : kLayoutsDeclarados)
        if (l.tipo == tipo)
            for (const ColunaDeclarada& c : colunasDeclaradas(l))
                if (c.nome == nome) return c;
    ADD_FAILURE() << "coluna não declarada: " << nome.toStdString();
    return {nome, 0, 0};
}

} // namespace

// Checks each line against the declared layout, the local schema against the same declarations,
// and cheque fields at their declared offsets.
TEST_F(ArquivoEnvio, CadaTipoDeRegistroTemALarguraEAsColunasDoLayoutDeclarado)
{
    // The cheque of 000102 with its issuer: the document in 14 characters, then the
    // columns the head office reads after it.
    sql(QStringLiteral("UPDATE VEN_PEDIDOV SET CPF = '11222333000181', TIPO_EMITENTE = 'PROPRIO', UF = 'SP', "
                       "VALOR_DA_COMISSAO = 1.25 WHERE NUMERO_DO_PEDIDO = '000102'"));
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")});

    // Record 4 has 299 characters of columns plus the type digit: 300.
    EXPECT_EQ(larguraDeclarada(kLayoutsDeclarados[4]), 300);
    // Types actually produced; all six must occur in the seed so that every declared layout gets
    // checked.
    QSet<QChar> vistos;
    for (const QString& l : linhas) {
        const LayoutDeclarado& d = kLayoutsDeclarados[l.at(0).digitValue()];
        vistos.insert(d.tipo);
        EXPECT_EQ(l.size(), larguraDeclarada(d)) << d.tabela;
    }
    EXPECT_EQ(vistos.size(), 6);

    // Where the local table differs from the declared layout, the column is named.
    for (const LayoutDeclarado& d : kLayoutsDeclarados) {
        QStringList local;
        // Rebuilds each local column in the declared NAME:kind notation so the two lists compare
        // element by element and a mismatch prints both; an unknown local kind becomes ?, which
        // matches no declared pair.
        for (const ColunaEnvio& c : layoutTabela(dm->Conexao(), QLatin1String(d.tabela)))
            if (c.nome != QLatin1String("ID"))
                local << c.nome + QLatin1Char(':') + (c.tipo == TipoColunaEnvio::Texto ? QStringLiteral("t%1").arg(c.tamanho)
                                                       : c.tipo == TipoColunaEnvio::Inteiro ? QStringLiteral("i")
                                                       : c.tipo == TipoColunaEnvio::Valor ? QStringLiteral("f")
                                                       : c.tipo == TipoColunaEnvio::Data ? QStringLiteral("d") : QStringLiteral("?"));
        EXPECT_EQ(local, QString::fromLatin1(d.colunas).split(QLatin1Char(' '), Qt::SkipEmptyParts)) << d.tabela;
    }

    // Values read at the declared places of record "4".
    QString cheque;
    for (const QString& l : linhas)
        if (l.startsWith(QLatin1Char('4')) && l.mid(1, 6) == QLatin1String("000102")) cheque = l;
    ASSERT_FALSE(cheque.isEmpty());
    auto campo = [&](const char* nome) {
        const ColunaDeclarada c = declarada(QLatin1Char('4'), QLatin1String(nome));
        return cheque.mid(c.inicio, c.largura);
    };
    // CPF starts at offset 90 of record 4, after 89 characters of earlier columns; the
    // 14-character value fills it exactly.
    EXPECT_EQ(campo("CPF"), QStringLiteral("11222333000181"));
    // Seven letters in an 8-wide column: one trailing blank.
    EXPECT_EQ(campo("TIPO_EMITENTE"), QStringLiteral("PROPRIO "));
    // Seeded as JOÃO; the accent comes back replaced.
    EXPECT_EQ(campo("TITULAR_CHEQUE"), QStringLiteral("JOAO DA SILVA").leftJustified(40, QLatin1Char(' ')));
    EXPECT_EQ(campo("UF"), QStringLiteral("SP"));
    EXPECT_EQ(campo("VALOR_DA_COMISSAO"), QStringLiteral("00000001.25"));
}

// A customer whose CNPJ has letters travels with its 18 characters at the
// declared place of the customer line and of the order's, each line of its
// declared width.
TEST_F(ArquivoEnvio, CnpjComLetrasVaiComoEstaNoCadastro)
{
    // The same 18-character value on the customer row and on the order header, so both line types
    // carry it.
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET CGC = 'XT.9CD.VWJ/0001-72' WHERE CODIGO = '0101'"));
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET CGC = 'XT.9CD.VWJ/0001-72' WHERE NUMERO_DO_PEDIDO = '000103'"));
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000103")});
    // Counts lines holding a CGC: order 000103 yields one customer line and one header line.
    int vistas = 0;
    for (const QString& l : linhas) {
        const LayoutDeclarado& d = kLayoutsDeclarados[l.at(0).digitValue()];
        // The width check still holds: an 18-character value in CGC:t18 neither grows nor shortens
        // the line.
        EXPECT_EQ(l.size(), larguraDeclarada(d)) << d.tabela;
        if (d.tipo == QLatin1Char('0') || d.tipo == QLatin1Char('2')) {
            const ColunaDeclarada c = declarada(d.tipo, QStringLiteral("CGC"));
            EXPECT_EQ(l.mid(c.inicio, c.largura), QStringLiteral("XT.9CD.VWJ/0001-72")) << d.tabela;
            ++vistas;
        }
    }
    EXPECT_EQ(vistas, 2);
}

TEST_F(ArquivoEnvio, ArquivoEmCp1252ComCrLfAteNaUltimaLinha)
{
    GeradorArquivoEnvio g(dm->Conexao());
    const QStringList linhas = g.linhas({QStringLiteral("000102")});
    const QByteArray bytes = GeradorArquivoEnvio::conteudo(linhas);
    // No UTF-8 byte-order mark at the start.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Exactly one CR LF per line and no other line feed, so no value carries a line break of its
    // own.
    EXPECT_EQ(bytes.count("\r\n"), linhas.size());
    EXPECT_EQ(bytes.count('\n'), linhas.size());
    // Seeded as JOÃO DA SILVA; the plain form shows the accent was replaced before encoding.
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
    // An empty selection throws instead of giving an empty file.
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
            // Numbers 900000 to 901599: six characters like the seeded order numbers, none of them
            // already in the seed.
            const QString n = QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0'));
            numeros.append(n);
        }
        QVariantList lote;
        for (const QString& n : numeros)
            sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO) VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, '0101')"), {n});
    }
    GeradorArquivoEnvio g(dm->Conexao());
    // All 1600 numbers go in one call.
    const QStringList linhas = g.linhas(numeros);
    EXPECT_EQ(linhas.count(), 1600 * 2);   // one customer line and one header line each
}

TEST(GravaArquivoCompleto, SoAparecePronto)
{
    QTemporaryDir dir;
    // The Enviar folder does not exist yet, so the write has to create it.
    const QString caminho = dir.filePath(QStringLiteral("Enviar/PCTNS1.txt"));
    QString erro;
    ASSERT_TRUE(gravaArquivoCompleto(caminho, "0ABC\r\n", &erro)) << erro.toStdString();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0ABC\r\n"));
    // Only the final file is in the folder, with no temporary copy beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Enviar"))).entryList(QDir::Files).size(), 1);

    // A folder that cannot be made (a file stands in its way): failure said, nothing left behind.
    QFile bloqueio(dir.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    erro.clear();
    EXPECT_FALSE(gravaArquivoCompleto(dir.filePath(QStringLiteral("bloqueio/x.txt")), "1", &erro));
    EXPECT_FALSE(erro.isEmpty());
    // Only the blocking file remains, hidden files included in the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
