/*
 * Tests for the report layer: the VariaveisRelatorio store, and relatorios::renderiza for
 * sections, grouping, totals and HTML escaping. They also cover template-name checks and fragment
 * inclusion, the templates shipped in resources, TDmReport order PDFs and the
 * sales-by-representative reports. PDF output is checked by extracting its text with pdftotext.
 * ImpressaoPedido fills the company and order fields that the printed sheet shows, and
 * VendasRepresentante renders one report type for today's date.
 */
#include "apoio.h"
#include "baseenvio.h"
#include "dmreport.h"
#include "motorrelatorio.h"
#include "pdftexto.h"
#include "relatorio.h"
#include "sistema.h"
#include "variaveisrelatorio.h"
#include "vendasrepresentante.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

TabelaRelatorio vendasDoMes()
{
    TabelaRelatorio t;
    t.nome = QStringLiteral("DSQry0");
    t.campos = {QStringLiteral("REP"), QStringLiteral("CLIENTE"), QStringLiteral("VALOR"), QStringLiteral("QTD")};
    t.linhas = {{QStringLiteral("01"), QStringLiteral("A"), 10.5, 1},
                {QStringLiteral("01"), QStringLiteral("A"), 1000.0, 2},
                {QStringLiteral("01"), QStringLiteral("B"), 0.25, 3},
                {QStringLiteral("02"), QStringLiteral("C"), QVariant(), 4}};
    return t;
}

} // namespace

// Setting the same name twice replaces its value without adding a second variable or category.
// QuotedToFR stores text in quoted form, and literal turns the stored value back into the plain
// text.
TEST(VariaveisRelatorio, CategoriaCriadaUmaVezENomeSubstituido)
{
    VariaveisRelatorio v;
    v.SetFRVariable(QStringLiteral("pDATA_INICIO"), VariaveisRelatorio::QuotedToFR(QStringLiteral("01.12.2026")), QStringLiteral("Parametros"));
    v.SetFRVariable(QStringLiteral("pDATA_FIM"), QStringLiteral("'31.12.2026'"), QStringLiteral("Parametros"));
    v.SetFRVariable(QStringLiteral("pDATA_FIM"), QStringLiteral("'15.12.2026'"), QStringLiteral("Parametros"));
    EXPECT_EQ(v.categorias(), QStringList{QStringLiteral("Parametros")});
    EXPECT_EQ(v.variaveis().size(), 2);
    EXPECT_EQ(v.valor(QStringLiteral("pDATA_FIM")), QStringLiteral("'15.12.2026'"));
    EXPECT_EQ(VariaveisRelatorio::literal(v.valor(QStringLiteral("pDATA_INICIO"))), QStringLiteral("01.12.2026"));
    v.DelFRVariable(QStringLiteral("pDATA_INICIO"));
    EXPECT_FALSE(v.contem(QStringLiteral("pDATA_INICIO")));
    EXPECT_TRUE(v.contem(QStringLiteral("pDATA_FIM")));
}

// Worked output: the variable is HTML-escaped, and R01 gives count 3, VALOR total "1.010,75" and
// QTD total "6". Each nested CLIENTE group lists its rows' VALOR with two decimals. R02's null
// total renders empty, the grand total is 1.010,75 over 4 rows, and tem.VALOR is true for three
// rows, hence "+++". The grouping comment itself stays in the output.
TEST(MotorRelatorio, GruposTotaisVariaveisEEscape)
{
    VariaveisRelatorio v;
    v.SetFRVariable(QStringLiteral("P_PEDIDO"), QStringLiteral("'<b>9</b>'"), QStringLiteral("Parametros"));
    const QString modelo = QStringLiteral(
        "<!-- agrupar DSQry0: REP, CLIENTE -->"
        "{{Parametros.P_PEDIDO}}|{{#DSQry0_grupos}}R{{REP}}({{contagem}}:{{total.VALOR}}:{{total.QTD}})"
        "{{#grupos}}[{{CLIENTE}}{{#linhas}}.{{VALOR}}{{/linhas}}]{{/grupos}}{{/DSQry0_grupos}}|{{DSQry0_total.VALOR}}|{{DSQry0_contagem}}"
        "{{#DSQry0}}{{#tem.VALOR}}+{{/tem.VALOR}}{{/DSQry0}}");
    EXPECT_EQ(relatorios::renderiza(modelo, {vendasDoMes()}, v).toStdString(),
              std::string("<!-- agrupar DSQry0: REP, CLIENTE -->&lt;b&gt;9&lt;/b&gt;|R01(3:1.010,75:6)[A.10,50.1.000,00][B.0,25]R02(1::4)[C.]|1.010,75|4+++"));
}

TEST(MotorRelatorio, ErrosDoModelo)
{
    VariaveisRelatorio v;
    // An unclosed section and grouping by an unknown field both throw.
    EXPECT_THROW(relatorios::renderiza(QStringLiteral("{{#DSQry0}}sem fim"), {vendasDoMes()}, v), ErroRelatorio);
    EXPECT_THROW(relatorios::renderiza(QStringLiteral("<!-- agrupar DSQry0: NADA -->"), {vendasDoMes()}, v), ErroRelatorio);
    // A template name is never a path.
    for (const char* nome : {"../Dados/DBQUOR", "/etc/passwd", "a\\b", ""})
        EXPECT_THROW(relatorios::caminhoModelo(QStringLiteral("/p/"), QString::fromLatin1(nome)), ErroRelatorio) << nome;
    // A plain name maps to Relatorios/<name>.html under the given folder, and "/p" without a
    // trailing slash still gives "/p/Relatorios".
    EXPECT_EQ(relatorios::caminhoModelo(QStringLiteral("/p"), QStringLiteral("RM_0032")), QStringLiteral("/p/Relatorios/RM_0032.html"));
    EXPECT_THROW(relatorios::carregaModelo(QStringLiteral("/nao/existe.html")), ErroRelatorio);
}

// {{> nome}} brings Relatorios/<nome>.html of the template's own folder, nested
// fragments too; a name that is a path, a missing fragment and one that includes
// itself stop the report with a message naming the fragment.
TEST(MotorRelatorio, FragmentosIncluidosDaPastaDoModelo)
{
    QTemporaryDir pasta;
    // Writes <nome>.html into the temporary folder. parte_a and parte_b include each other, and
    // PD_PROPRIO includes itself, for the error cases below.
    const auto grava = [&](const char* nome, const char* texto) {
        QFile f(pasta.filePath(QString::fromUtf8(nome) + QStringLiteral(".html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    grava("parte_cabecalho", "<h1>{{{TituloRelatorio}}}</h1>{{>parte_data}}\n");
    grava("parte_data", "<p>{{DataHoraImpressao}}</p>\r\n");
    grava("parte_rodape", "<hr>\n<!-- agrupar DSQry0: REP -->\n");
    grava("parte_a", "a{{> parte_b}}");
    grava("parte_b", "b{{> parte_a}}");
    grava("PD_CICLO", "{{> parte_a}}");
    grava("PD_PROPRIO", "x{{> PD_PROPRIO}}");

    grava("RM_TESTE", "<title>Vendas do Mês</title>\n{{> parte_cabecalho}}\n{{#DSQry0_grupos}}{{REP}};{{/DSQry0_grupos}}\n{{>  parte_rodape  }}\n");
    // The expected text shows each included fragment losing one trailing line break, "\r\n" or
    // "\n". The include's own following "\n" is kept, and the spaces inside "{{>  parte_rodape
    // }}" are trimmed.
    const QString modelo = relatorios::carregaModelo(pasta.filePath(QStringLiteral("RM_TESTE.html")));
    EXPECT_EQ(modelo.toStdString(), "<title>Vendas do Mês</title>\n<h1>{{{TituloRelatorio}}}</h1><p>{{DataHoraImpressao}}</p>\n"
                                    "{{#DSQry0_grupos}}{{REP}};{{/DSQry0_grupos}}\n<hr>\n<!-- agrupar DSQry0: REP -->\n");
    // The grouping asked for in a fragment holds, and the title comes from <title>.
    QString html = relatorios::renderiza(modelo, {vendasDoMes()}, VariaveisRelatorio());
    // Replaces the print timestamp (dd/MM/yyyy HH:mm) with "D" so the comparison does not depend
    // on the clock.
    html.replace(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")), QStringLiteral("D"));
    // The grouping declared inside the rodape fragment yields "01;02;", and the unescaped title
    // comes from <title>.
    EXPECT_EQ(html.toStdString(), "<title>Vendas do Mês</title>\n<h1>Vendas do Mês</h1><p>D</p>\n01;02;\n<hr>\n"
                                  "<!-- agrupar DSQry0: REP -->\n");

    struct Caso {
        const char* modelo;
        const char* mensagem;
    };
    // The temporary folder with a trailing slash is substituted for %1 in the expected
    // missing-fragment message.
    const QString dir = pasta.path() + QLatin1Char('/');
    for (const Caso& c : std::vector<Caso>{
             {"{{> ../Dados/DBQUOR}}", "Nome de fragmento de relatório inválido: \"../Dados/DBQUOR\""},
             {"{{> /etc/passwd}}", "Nome de fragmento de relatório inválido: \"/etc/passwd\""},
             {"{{> a\\b}}", "Nome de fragmento de relatório inválido: \"a\\b\""},
             {"{{>  }}", "Nome de fragmento de relatório inválido: \"\""},
             {"<p>{{> parte_falta}}</p>", "Fragmento \"parte_falta\" do relatório não encontrado: %1parte_falta.html"},
             {"{{> PD_CICLO}}", "Fragmento de relatório incluído em si mesmo: RM_X > PD_CICLO > parte_a > parte_b > parte_a"},
             {"{{> PD_PROPRIO}}", "Fragmento de relatório incluído em si mesmo: RM_X > PD_PROPRIO > PD_PROPRIO"},
             {"{{> RM_X}}", "Fragmento de relatório incluído em si mesmo: RM_X > RM_X"},
         }) {
        // Each case overwrites RM_X, so every chain in the expected messages starts at RM_X.
        grava("RM_X", c.modelo);
        try {
            (void)relatorios::carregaModelo(pasta.filePath(QStringLiteral("RM_X.html")));
            ADD_FAILURE() << "aceito: " << c.modelo;
        } catch (const ErroRelatorio& e) {
            EXPECT_EQ(e.texto().toStdString(), QString::fromUtf8(c.mensagem).replace(QStringLiteral("%1"), dir).toStdString())
                << c.modelo;
        }
    }
}

// Each delivered template loads with every fragment it names in place.
TEST(MotorRelatorio, ModelosEntreguesComSeusFragmentos)
{
    // Each listed template must load with every "{{>" resolved and still contain </body>.
    const QDir pastaModelos(apoio::fonte(QStringLiteral("orvane/resources/Relatorios")));
    for (const char* nome : {"PD_0266", "PD_0266G", "RM_0031", "RM_0032", "RM_0033"}) {
        const QString modelo = relatorios::carregaModelo(pastaModelos.filePath(QString::fromLatin1(nome) + QStringLiteral(".html")));
        EXPECT_FALSE(modelo.contains(QStringLiteral("{{>"))) << nome;
        EXPECT_TRUE(modelo.contains(QStringLiteral("</body>"))) << nome;
    }
}

class ImpressaoPedido : public BaseEnvio {
protected:
    void SetUp() override
    {
        BaseEnvio::SetUp();
        // Sets a separate script for grid orders (SCRIPT_IMPRESSAOG) beside the normal one.
        sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266', SCRIPT_IMPRESSAOG = 'PD_0266G'"));
        sql(QStringLiteral("UPDATE CAD_EMPRESAS SET RAZAO_SOCIAL_EMPRESA = 'AURORA MODAS LTDA', CGC_EMPRESA = '11.222.333/0001-44', "
                           "CIDADE_EMPRESA = 'SÃO PAULO', ENDERECO_EMPRESA = 'RUA DAS FLORES, 100', "
                           "BAIRRO_EMPRESA = 'CENTRO', CEP_EMPRESA = '01010-000', IE_EMPRESA = '110.042.490.114', "
                           "TELEFONE_EMPRESA = '(11) 3333-4444'"));
        sql(QStringLiteral("UPDATE VEN_PEDIDOC SET ENDERECO = 'AV. BRASIL, 500', BAIRRO = 'JARDIM', CEP = '13000-000', "
                           "TELEFONE = '(19) 3232-1010', IE = '244.555.666.777', VALOR_DESCONTO = 10"));
        ParametrosPedido().CodigoEmpresa = QStringLiteral("0001");
    }
};

// The second argument picks the script: "N" gives the normal one and "S" the grid one. An unknown
// company throws with the message the print window shows.
TEST_F(ImpressaoPedido, ScriptDaEmpresaPelaGrade)
{
    TDmReport rel(dm->Conexao(), pasta());
    EXPECT_EQ(rel.scriptImpressao(QStringLiteral("0001"), QStringLiteral("N")), QStringLiteral("PD_0266"));
    EXPECT_EQ(rel.scriptImpressao(QStringLiteral("0001"), QStringLiteral("S")), QStringLiteral("PD_0266G"));
    try {
        (void)rel.scriptImpressao(QStringLiteral("0999"), QStringLiteral("N"));
        ADD_FAILURE() << "sem parâmetros";
    } catch (const ErroRelatorio& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Empresa não cadastrada em P_PedWin !"));
    }
}

TEST_F(ImpressaoPedido, PdfDoPedidoComClienteItensTotaisEVencimentos)
{
    TDmReport rel(dm->Conexao(), pasta());
    const QString caminho = rel.GeraPDFPedido(QStringLiteral("000101"));
    // The sheet goes to Enviar/ as <customer code>-<14 digits>.pdf, and P_PEDIDO is not left
    // behind in the variables afterwards.
    EXPECT_TRUE(QFileInfo(caminho).fileName().contains(QRegularExpression(QStringLiteral("^0100-\\d{14}\\.pdf$"))))
        << caminho.toStdString();
    EXPECT_EQ(QFileInfo(caminho).absolutePath(), QDir(pasta() + QStringLiteral("Enviar")).absolutePath());
    EXPECT_FALSE(rel.MyReportVariables.contem(QStringLiteral("P_PEDIDO")));
    const QString texto = textoDoPdf(caminho);
    for (const char* esperado : {"PEDIDO DE VENDA", "Nº 000101", "AURORA MODAS LTDA", "11.222.333/0001-44",
                                 "ESTRELA MODAS E CONFECÇÕES LTDA", "ITEM 1000000001", "ITEM 1000000002", "105,00",
                                 "1.234,50", "30/12/2026", "29/01/2027", "617,25", "ENTREGAR NO PORTÃO 2", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(ImpressaoPedido, PedidoLongoRepeteCabecalhoDosItensEmCadaPagina)
{
    // Items 3 to 90 add 88 lines, enough that the sheet needs at least two pages.
    for (int i = 3; i <= 90; ++i) itemGravado(QStringLiteral("000101"), i, QStringLiteral("1000000001"), 1, 10.50);
    TDmReport rel(dm->Conexao(), pasta());
    const QString caminho = pasta() + QStringLiteral("longo.pdf");
    rel.gravaPdfPedido(QStringLiteral("000101"), caminho);
    const QStringList paginas = paginasDoPdf(caminho);
    ASSERT_GE(paginas.size(), 2);
    // Every page must repeat the items header and carry "Página i de n". The totals appear only on
    // the last page.
    for (int i = 0; i < paginas.size(); ++i) {
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Descrição"))) << "página " << i + 1;
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size()))) << "página " << i + 1;
    }
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("TOTAL DO PEDIDO")));
    // Page images are written only when QUOR_IMAGENS_PDF names a folder for them.
    if (qEnvironmentVariableIsSet("QUOR_IMAGENS_PDF"))
        imagensDoPdf(caminho, qEnvironmentVariable("QUOR_IMAGENS_PDF") + QStringLiteral("/pedido-longo"));
}

TEST_F(ImpressaoPedido, ComGradeUsaOScriptDaGradeEOsTitulosDosTamanhos)
{
    // "S" switches printing to the grid script. Grid type 1 gets size titles P, M, G, and item 1
    // gets quantities in those sizes.
    ParametrosPedido().UtilizaGrade = QStringLiteral("S");
    sql(QStringLiteral("INSERT INTO EST_TPGRADE (ID, CODIGO_DA_GRADE, DESCRICAO_DA_GRADE, TITULO_GRADE1, TITULO_GRADE2, TITULO_GRADE3) "
                       "VALUES (1, '1', 'CONFECCAO', 'P', 'M', 'G')"));
    sql(QStringLiteral("UPDATE VEN_PEDIDOG SET CODIGO_DA_GRADE = '1', QTD1 = 3, QTD2 = 4, QTD3 = 3, "
                       "DESCRICAO_DA_COR_TECIDO = 'AZUL' WHERE NUMERO_DO_PEDIDO = '000101' AND ITEM_DO_PEDIDO = 1"));
    TDmReport rel(dm->Conexao(), pasta());
    const QString caminho = pasta() + QStringLiteral("grade.pdf");
    rel.gravaPdfPedido(QStringLiteral("000101"), caminho);
    const QString texto = textoDoPdf(caminho);
    for (const char* esperado : {"Grade 1: P M G", "AZUL", "PEDIDO DE VENDA", "1.234,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    if (qEnvironmentVariableIsSet("QUOR_IMAGENS_PDF"))
        imagensDoPdf(caminho, qEnvironmentVariable("QUOR_IMAGENS_PDF") + QStringLiteral("/pedido-grade"));
}

TEST_F(ImpressaoPedido, PedidoInexistenteNaoGeraArquivo)
{
    TDmReport rel(dm->Conexao(), pasta());
    // A missing order throws before any file is written in Enviar/.
    EXPECT_THROW(rel.GeraPDFPedido(QStringLiteral("999999")), ErroRelatorio);
    EXPECT_TRUE(QDir(pasta() + QStringLiteral("Enviar")).entryList(QDir::Files).isEmpty());
}

class VendasRepresentante : public ImpressaoPedido {
protected:
    // Builds the query for the given type over today only, with an optional representative. It
    // feeds the SQL to TRelatorio and sets both period variables as quoted dd.MM.yyyy text. It
    // then renders c.modelo to <modelo>.pdf in the test folder and returns the PDF's text.
    QString pdf(vendas::TipoVendas tipo, const QString& representante = QString())
    {
        const QDate d = QDate::currentDate();
        const vendas::ConsultaVendas c = vendas::consultaVendas(tipo, d, d, representante);
        TRelatorio rel(&dm->Conexao(), pasta());
        rel.adicionaSql(c.sql, c.parametros);
        rel.SetFRVariable(QStringLiteral("pDATA_INICIO"), TRelatorio::QuotedToFR(d.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("Parametros"));
        rel.SetFRVariable(QStringLiteral("pDATA_FIM"), TRelatorio::QuotedToFR(d.toString(QStringLiteral("dd.MM.yyyy"))),
                          QStringLiteral("Parametros"));
        const QString caminho = rel.GetInPDF(c.modelo, c.modelo + QStringLiteral(".pdf"), pasta());
        if (qEnvironmentVariableIsSet("QUOR_IMAGENS_PDF"))
            imagensDoPdf(caminho, qEnvironmentVariable("QUOR_IMAGENS_PDF") + QLatin1Char('/') + c.modelo.toLower());
        return textoDoPdf(caminho);
    }
};

TEST_F(VendasRepresentante, TresTiposComGruposETotais)
{
    Sys().Empresa = QStringLiteral("0001");
    // Moves order 000103 to representative 0002, so the report has two representative groups.
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET CODIGO_DO_REPRESENTANTE = '0002', NOME_FANTASIA_REPRESENT = 'BRUNO' "
                       "WHERE NUMERO_DO_PEDIDO = '000103'"));
    struct Caso {
        vendas::TipoVendas tipo;
        std::vector<const char*> esperados;
        std::vector<const char*> ausentes;
        QString representante;
    };
    // The last case filters by representative 0002, which leaves its single order and none of
    // representative 0001's.
    const Caso casos[] = {
        {vendas::TipoVendas::Analitico,
         {"Analítico", "Representante 0001 - ANA PAULA", "Representante 0002 - BRUNO", "Pedido 000101", "ITEM 1000000002",
          "Total do pedido 000101 (2 itens)", "125,00", "TOTAL GERAL (4 itens)", "264,90", "Página 1 de 1"},
         {}, {}},
        {vendas::TipoVendas::Sintetico,
         {"Sintético", "Total do cliente 0100 (2 pedidos)", "1.274,50", "TOTAL GERAL (3 pedidos)", "1.374,40"}, {"000104"}, {}},
        {vendas::TipoVendas::Destinacao,
         {"Destinação", "Destinação 001 - VENDA DE MERCADORIA", "000104", "TOTAL GERAL (4 pedidos)", "1.374,40"}, {}, {}},
        {vendas::TipoVendas::Sintetico, {"TOTAL GERAL (1 pedidos)", "99,90"}, {"000101", "ANA PAULA"}, QStringLiteral("0002")},
    };
    for (const Caso& c : casos) {
        const QString texto = pdf(c.tipo, c.representante);
        for (const char* e : c.esperados) EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
        for (const char* a : c.ausentes) EXPECT_FALSE(texto.contains(QString::fromUtf8(a))) << a;
    }
}
