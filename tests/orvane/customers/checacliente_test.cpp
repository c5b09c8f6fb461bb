// The customer check on the order header, the customer and city rules and the listing
// statements of the searches, without windows.
#include "checacliente.h"
#include "cidades.h"
#include "clientes.h"
#include "clientesteste.h"
#include "dataset.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using Colunas = QMap<QString, QVariant>;

// The customer each case starts from: a company in CAMPINAS/SP with carrier 0001 and
// CONSUMIDOR_FINAL "S", so a case changes only the columns it is about.
const Colunas kEstrela{
    {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA")},
    {QStringLiteral("NOME_FANTASIA_EMITDEST"), QStringLiteral("ESTRELA")},
    {QStringLiteral("TIPO_PESSOA"), QStringLiteral("JURIDICA")},
    {QStringLiteral("SITUACAO_DO_CLIENTE"), QStringLiteral("BOM")},
    {QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS")},
    {QStringLiteral("UF"), QStringLiteral("SP")},
    {QStringLiteral("CGC"), QStringLiteral("45.123.456/0001-10")},
    {QStringLiteral("IE"), QStringLiteral("244.512.377.118")},
    {QStringLiteral("ENDERECO"), QStringLiteral("RUA DAS FLORES, 120")},
    {QStringLiteral("CEP"), QStringLiteral("13025-170")},
    {QStringLiteral("BAIRRO"), QStringLiteral("CAMBUI")},
    {QStringLiteral("TELEFONE"), QStringLiteral("(19)3254-7788")},
    {QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0001")},
    {QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("S")},
};

// Returns a copy of base with each key of mudancas added or replaced. Because base is taken by
// value, the caller's map is left as it was. Example: com(kEstrela, {{"UF","XX"}}) keeps the other
// thirteen columns and sets only UF to XX.
Colunas com(Colunas base, const Colunas& mudancas)
{
    for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// One row of the table in CopiaOClienteParaOCabecalho. It holds what is stored for customer 0001
// before the check and the answers queued for confirmations. It also holds what the return value,
// the header and the two message lists must show afterwards.
struct CasoCheca {
    const char* nome;
    Colunas cliente = kEstrela;
    Colunas enderecos;                  // empty: no CAD_END_COB row
    QString nota;                       // CAD_DESTMSG.OBSERVACOES
    // Written into ParametrosPedido().CodigoTransportadora on every case. An empty string means no
    // parameter, so the customer's own carrier is expected.
    QString transportadoraParametro;
    // Queued in this order with TMensagens::enfileiraResposta before the call, one per question
    // the check is expected to ask.
    QList<int> respostas;               // answers to the questions asked
    // Expected return of ChecaCliente. When false, the admitted-code output must still hold its
    // sentinel.
    bool admitido = true;
    // Only the listed columns are compared, so a case can check a single column and ignore the
    // rest.
    Colunas esperado;                   // header columns after the check
    QStringList avisos;                 // MSG_Atencao texts
    QStringList perguntas;              // MSG_Conf_Geral texts
};

} // namespace

class ChecaClienteTeste : public ClientesTeste {};

// Runs every CasoCheca against a header prefilled with another customer's values, so each
// expectation shows which columns the check overwrites, clears or leaves alone.
TEST_F(ChecaClienteTeste, CopiaOClienteParaOCabecalho)
{
    // Delivery columns for the CAD_END_COB row of the second case; all five must reach the header
    // as stored.
    const Colunas entrega{{QStringLiteral("ENDERECO_DE_ENTREGA"), QStringLiteral("RUA TIBAGI, 45")},
                          {QStringLiteral("BAIRRO_DE_ENTREGA"), QStringLiteral("CENTRO")},
                          {QStringLiteral("CEP_DE_ENTREGA"), QStringLiteral("80060-110")},
                          {QStringLiteral("CIDADE_DE_ENTREGA"), QStringLiteral("CURITIBA")},
                          {QStringLiteral("UF_DE_ENTREGA"), QStringLiteral("PR")}};
    // With no address row, delivery and billing become "O MESMO" and the other address columns
    // become empty, wiping BAIRRO and CIDADE values left by the earlier customer. In "inativo
    // recusado" the header must still hold 0777, ANTERIOR and the old BAIRRO.
    const QList<CasoCheca> casos = {
        {.nome = "sem endereços: O MESMO",
         .esperado = com(kEstrela, {{QStringLiteral("CODIGO"), QStringLiteral("0001")},
                                    {QStringLiteral("ENDERECO_DE_ENTREGA"), QStringLiteral("O MESMO")},
                                    {QStringLiteral("BAIRRO_DE_ENTREGA"), QString()},
                                    {QStringLiteral("ENDERECO_DE_COBRANCA"), QStringLiteral("O MESMO")},
                                    {QStringLiteral("CIDADE_DE_COBRANCA"), QString()}})},
        {.nome = "entrega cadastrada, cobrança não",
         .enderecos = entrega,
         .esperado = com(entrega, {{QStringLiteral("ENDERECO_DE_COBRANCA"), QStringLiteral("O MESMO")},
                                   {QStringLiteral("UF_DE_COBRANCA"), QString()}})},
        {.nome = "transportadora do parâmetro vence a do cliente",
         .transportadoraParametro = QStringLiteral("0009"),
         .esperado = {{QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0009")}}},
        {.nome = "sem parâmetro, a do cliente",
         .esperado = {{QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0001")}}},
        {.nome = "consumidor final vazio vira N",
         .cliente = com(kEstrela, {{QStringLiteral("CONSUMIDOR_FINAL"), QVariant()}}),
         .esperado = {{QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("N")}}},
        {.nome = "inativo confirmado",
         .cliente = com(kEstrela, {{QStringLiteral("INATIVO"), QStringLiteral("S")}}),
         .respostas = {MrSim},
         .esperado = {{QStringLiteral("CODIGO"), QStringLiteral("0001")}},
         .perguntas = {QStringLiteral("Cliente inativo, deseja efetuar esta venda ?")}},
        {.nome = "inativo recusado",
         .cliente = com(kEstrela, {{QStringLiteral("INATIVO"), QStringLiteral("S")}}),
         .respostas = {MrNao},
         .admitido = false,
         .esperado = {{QStringLiteral("CODIGO"), QStringLiteral("0777")},
                      {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ANTERIOR")},
                      {QStringLiteral("BAIRRO_DE_ENTREGA"), QStringLiteral("BAIRRO ANTERIOR")}},
         .perguntas = {QStringLiteral("Cliente inativo, deseja efetuar esta venda ?")}},
        {.nome = "nota do cliente mostrada",
         .nota = QStringLiteral("CONSULTAR O FINANCEIRO ANTES DE FATURAR"),
         .avisos = {QStringLiteral("CONSULTAR O FINANCEIRO ANTES DE FATURAR")}},
        {.nome = "nota em branco não é mostrada", .nota = QStringLiteral("   ")},
    };
    for (const CasoCheca& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sql(QStringLiteral("DELETE FROM CAD_DESTINAT"));
        sql(QStringLiteral("DELETE FROM CAD_END_COB"));
        sql(QStringLiteral("DELETE FROM CAD_DESTMSG"));
        cliente(QStringLiteral("0001"), caso.cliente);
        if (!caso.enderecos.isEmpty())
            enderecos(QStringLiteral("0001"), caso.enderecos);
        if (!caso.nota.isEmpty())
            nota(QStringLiteral("0001"), caso.nota);
        // Set even when empty, so "0009" from the parameter case does not carry into the cases
        // after it.
        ParametrosPedido().CodigoTransportadora = caso.transportadoraParametro;
        // The values set below stand for a customer chosen earlier. A case that expects them (the
        // refused inactive one) proves the header was left untouched.
        DataSet& c = novoCabecalho();
        c.setValue(QStringLiteral("CODIGO"), QStringLiteral("0777"));
        c.setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ANTERIOR"));
        // What a customer chosen before left in the addresses.
        c.setValue(QStringLiteral("BAIRRO_DE_ENTREGA"), QStringLiteral("BAIRRO ANTERIOR"));
        c.setValue(QStringLiteral("CIDADE_DE_COBRANCA"), QStringLiteral("CIDADE ANTERIOR"));
        c.setValue(QStringLiteral("UF_DE_COBRANCA"), QStringLiteral("XX"));
        // Reset before queueing, so the answers and the message texts compared below belong to
        // this case only.
        TMensagens::limpaRoteiro();
        for (int r : caso.respostas)
            TMensagens::enfileiraResposta(r);

        // Sentinel: an admitted customer must overwrite it with its code, and a refused one must
        // leave it as is.
        QString admitido = QStringLiteral("<nada>");
        EXPECT_EQ(ChecaCliente(*dm, QStringLiteral("0001"), &admitido), caso.admitido);
        EXPECT_EQ(admitido, caso.admitido ? QStringLiteral("0001") : QStringLiteral("<nada>"));
        for (auto it = caso.esperado.cbegin(); it != caso.esperado.cend(); ++it)
            EXPECT_EQ(c.asString(it.key()), it.value().toString()) << it.key().toStdString();
        // Whole lists are compared, so an extra warning or question fails the case just as a
        // missing one does. No case may produce an error message.
        EXPECT_EQ(textos(MsAtencao), caso.avisos);
        EXPECT_EQ(textos(MsConfirmacao), caso.perguntas);
        EXPECT_TRUE(textos(MsErro).isEmpty());
        // cancel drops the appended header row, and close lets the next case's novoCabecalho open
        // the dataset afresh.
        c.cancel();
        c.close();
    }
}

TEST_F(ChecaClienteTeste, ClienteDesconhecidoNaoMudaOCabecalho)
{
    cliente(QStringLiteral("0001"), kEstrela);
    DataSet& c = novoCabecalho();
    c.setValue(QStringLiteral("CODIGO"), QStringLiteral("0001"));
    // A quote in the code is a value like any other.
    for (const QString& codigo : {QStringLiteral("0099"), QStringLiteral("0'1"), QString()}) {
        TMensagens::limpaRoteiro();
        EXPECT_FALSE(ChecaCliente(*dm, codigo));
        EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Cliente não localizado !")});
        EXPECT_EQ(cabecalho("CODIGO"), QStringLiteral("0001"));
    }
}

// A header rule throws while the customer's columns are being copied. The check must report the
// rule's text, return false and put back every compared column: the three values set below, plus
// empty CIDADE and delivery address.
TEST_F(ChecaClienteTeste, ValorRecusadoNoMeioDevolveOCabecalhoComoEstava)
{
    cliente(QStringLiteral("0001"), com(kEstrela, {{QStringLiteral("UF"), QStringLiteral("XX")}}));
    DataSet& c = *dm->VEN_PEDIDOC;
    c.open();
    // A rule that refuses a value half-way through the customer's columns.
    c.setOnChange(QStringLiteral("UF"), [](DataSet& h, const QString& campo) {
        if (h.asString(campo) == QLatin1String("XX"))
            throw ErroDataSet(QStringLiteral("Estado inválido"));
    });
    c.append();
    c.setValue(QStringLiteral("CODIGO"), QStringLiteral("0777"));
    c.setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ANTERIOR"));
    c.setValue(QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0002"));

    EXPECT_FALSE(ChecaCliente(*dm, QStringLiteral("0001")));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Estado inválido")});
    EXPECT_EQ(cabecalho("CODIGO"), QStringLiteral("0777"));
    EXPECT_EQ(cabecalho("RAZAO_SOCIAL"), QStringLiteral("ANTERIOR"));
    EXPECT_EQ(cabecalho("CIDADE"), QString());
    EXPECT_EQ(cabecalho("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0002"));
    EXPECT_EQ(cabecalho("ENDERECO_DE_ENTREGA"), QString());
}

// A carrier refused by the header rule is reported as an error, but the customer is still admitted
// and the rest of its columns are copied. The carrier column ends empty instead of keeping 0002.
TEST_F(ChecaClienteTeste, TransportadoraQueFaltaNaoImpedeOCliente)
{
    cliente(QStringLiteral("0001"), com(kEstrela, {{QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0404")}}));
    DataSet& c = *dm->VEN_PEDIDOC;
    c.open();
    // The carrier rule refuses a carrier it does not know, as the order's rule does.
    c.setOnChange(QStringLiteral("CODIGO_DA_TRANSPORTADORA"), [](DataSet& h, const QString& campo) {
        if (h.asString(campo) == QLatin1String("0404"))
            throw ErroDataSet(QStringLiteral("Erro Leitura no Cadastro p/ Transportador Padrão !"));
    });
    c.append();
    c.setValue(QStringLiteral("CODIGO_DA_TRANSPORTADORA"), QStringLiteral("0002"));

    QString admitido;
    EXPECT_TRUE(ChecaCliente(*dm, QStringLiteral("0001"), &admitido));
    EXPECT_EQ(admitido, QStringLiteral("0001"));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Erro Leitura no Cadastro p/ Transportador Padrão !")});
    EXPECT_EQ(cabecalho("CODIGO"), QStringLiteral("0001"));
    EXPECT_EQ(cabecalho("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA"));
    EXPECT_EQ(cabecalho("CODIGO_DA_TRANSPORTADORA"), QString());   // nothing of the carrier before stays
    EXPECT_EQ(cabecalho("ENDERECO_DE_ENTREGA"), QStringLiteral("O MESMO"));
}

// CidadeCadastrada matches only when both name and UF match a row. CAMPINAS/MG and the prefix
// CAMPINA fail, the name with a quote is found, and an empty pair is not found. No case may raise
// an error.
TEST_F(ChecaClienteTeste, CidadeCadastradaComparaOPar)
{
    cidade(QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    cidade(QStringLiteral("PAU D'ALHO"), QStringLiteral("RS"));
    const struct { const char* cidade; const char* uf; bool existe; } casos[] = {
        {"CAMPINAS", "SP", true}, {"CAMPINAS", "MG", false}, {"CAMPINA", "SP", false},
        {"PAU D'ALHO", "RS", true}, {"", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cidade);
        EXPECT_EQ(CidadeCadastrada(*dm, QString::fromUtf8(c.cidade), QLatin1String(c.uf)), c.existe);
    }
    EXPECT_TRUE(textos(MsErro).isEmpty());
}

// After a successful check and edits to seven columns, RestauraDadosCliente puts back only
// RAZAO_SOCIAL, CIDADE, UF and CGC from the customer row. ENDERECO, BAIRRO and TELEFONE keep the
// edited X.
TEST_F(ChecaClienteTeste, RestauraSoNomeCidadeEstadoEDocumento)
{
    cliente(QStringLiteral("0001"), kEstrela);
    novoCabecalho();
    ASSERT_TRUE(ChecaCliente(*dm, QStringLiteral("0001")));
    DataSet& c = *dm->VEN_PEDIDOC;
    for (const char* campo : {"RAZAO_SOCIAL", "CIDADE", "UF", "CGC", "ENDERECO", "BAIRRO", "TELEFONE"})
        c.setValue(QLatin1String(campo), QStringLiteral("X"));

    ASSERT_TRUE(RestauraDadosCliente(*dm));
    EXPECT_EQ(cabecalho("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA"));
    EXPECT_EQ(cabecalho("CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(cabecalho("UF"), QStringLiteral("SP"));
    EXPECT_EQ(cabecalho("CGC"), QStringLiteral("45.123.456/0001-10"));
    for (const char* campo : {"ENDERECO", "BAIRRO", "TELEFONE"})
        EXPECT_EQ(cabecalho(campo), QStringLiteral("X")) << campo;
}

TEST_F(ChecaClienteTeste, ListasDeClientesPorRepresentante)
{
    // Two type-C customers, one F and one T. Three rows belong to representative 0001 and one to
    // 0002, so the two lists below show what each includes by type and by representative.
    const struct { const char* codigo; const char* tipo; const char* razao; const char* rep; } linhas[] = {
        {"0001", "C", "BETA COMERCIO", "0001"}, {"0002", "C", "ALFA D'AVILA", "0002"},
        {"0003", "F", "GAMA FORNECEDOR", "0001"}, {"0004", "T", "DELTA TRANSPORTES", "0001"},
    };
    for (const auto& l : linhas)
        cliente(QLatin1String(l.codigo), {{QStringLiteral("TIPO"), QLatin1String(l.tipo)},
                                          {QStringLiteral("RAZAO_SOCIAL"), QString::fromUtf8(l.razao)},
                                          {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QLatin1String(l.rep)}});
    // Runs the statement from ComandoPesquisaClientes with the parameters it put into p, and
    // returns the first column of each row in the order the statement gives.
    const auto pesquisa = [this] {
        QVariantList p;
        const QString cmd = ComandoPesquisaClientes(&p);
        QSqlQuery q = executaSql(dm->Conexao(), cmd, p);
        QStringList codigos;
        while (q.next())
            codigos << q.value(0).toString();
        return codigos;
    };
    // Codes of ListaClientesEscolha in the order it returns them.
    const auto escolha = [this] {
        QStringList codigos;
        for (const ClienteEscolha& c : ListaClientesEscolha(*dm))
            codigos << c.codigo;
        return codigos;
    };

    // Two or more representatives: every customer, supplier and other, by name.
    ParametrosPedido().MaisDeUmRepresentante = true;
    // By name, ALFA (0002), BETA (0001), GAMA (0003). The search leaves out type T (0004), while
    // the choice list includes it between BETA and GAMA as DELTA.
    EXPECT_EQ(pesquisa(), (QStringList{QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0003")}));
    EXPECT_EQ(escolha(), (QStringList{QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0004"),
                                      QStringLiteral("0003")}));
    // A single representative: only the logged-in representative's, the code bound.
    ParametrosPedido().MaisDeUmRepresentante = false;
    Sys().Cod_Representante = QStringLiteral("0001");
    // Only representative 0001's rows of types C and F; 0004 is excluded by type, as above.
    EXPECT_EQ(pesquisa(), (QStringList{QStringLiteral("0001"), QStringLiteral("0003")}));
    // A code containing quotes and an OR clause matches no representative when bound as a value,
    // so both lists must come back empty.
    Sys().Cod_Representante = QStringLiteral("0002') OR ('1'='1");
    EXPECT_TRUE(pesquisa().isEmpty());
    EXPECT_TRUE(escolha().isEmpty());
}

// Cases pair each typed code with whether CodigoEscolhivel accepts it and what
// CompletaCodigoCliente returns. For example, "7" is not choosable but completes to 0007, "42" is
// choosable and becomes 0042, " 12 " becomes 0012, and "A" and "" stay as typed.
TEST(RegrasClientes, CodigosDigitadosEEscolhidos)
{
    const struct { const char* codigo; bool escolhivel; const char* completo; } casos[] = {
        {"0001", true, "0001"}, {"C001", true, "C001"}, {"00A1", false, "00A1"}, {"7", false, "0007"},
        {"42", true, "0042"}, {"", false, ""}, {" 12 ", false, "0012"}, {"A", false, "A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(CodigoEscolhivel(QLatin1String(c.codigo)), c.escolhivel);
        EXPECT_EQ(CompletaCodigoCliente(QLatin1String(c.codigo)), QLatin1String(c.completo));
    }
}

// ConfereCidade checks CIDADE, UF and PAIS in that order. It returns the first failing message and
// writes the failing field's name to campo. A name of only spaces counts as missing. A complete
// row passes with an empty message and empty field, even without CODIGO_CIDADE.
TEST(RegrasCidades, ConfereNaOrdemEAceitaSemCodigo)
{
    // A standalone dataset with the six city columns, each text of size 20, so the rules run
    // without a database.
    DataSet cidade;
    for (const char* campo : {"CODIGO_CIDADE", "CIDADE", "UF", "CODIGO_UF", "PAIS", "CODIGO_PAIS"})
        cidade.addField(QLatin1String(campo), TipoCampo::Texto, 20);
    cidade.open();
    const struct { const char* cidade; const char* uf; const char* pais; const char* mensagem; const char* campo; } casos[] = {
        {"", "SP", "BRASIL", "Informe o Nome da Cidade!", "CIDADE"},
        {"  ", "", "", "Informe o Nome da Cidade!", "CIDADE"},
        {"CAMPINAS", "", "BRASIL", "Informe a UF!", "UF"},
        {"CAMPINAS", "SP", "", "Informe o País!", "PAIS"},
        {"CAMPINAS", "SP", "BRASIL", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        cidade.append();
        cidade.setValue(QStringLiteral("CIDADE"), QString::fromUtf8(c.cidade));
        cidade.setValue(QStringLiteral("UF"), QLatin1String(c.uf));
        cidade.setValue(QStringLiteral("PAIS"), QLatin1String(c.pais));
        // Sentinel: every case, the passing one included, must overwrite it, the passing one with
        // an empty name.
        QString campo = QStringLiteral("<nada>");
        EXPECT_EQ(ConfereCidade(cidade, &campo), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(campo, QLatin1String(c.campo));
        // Dropping the appended row lets each case start from a fresh one.
        cidade.cancel();
    }

    // The codes follow a choice only while the row is edited.
    cidade.appendRecord({QString(), QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("35"),
                         QStringLiteral("BRASIL"), QStringLiteral("1058")});
    cidade.first();
    // Before edit() the choices must leave 35 and 1058 in place. After edit() the same calls write
    // 41 and 8451.
    CidadeEscolheEstado(cidade, QStringLiteral("41"));
    CidadeEscolhePais(cidade, QStringLiteral("8451"));
    EXPECT_EQ(cidade.asString(QStringLiteral("CODIGO_UF")), QStringLiteral("35"));
    EXPECT_EQ(cidade.asString(QStringLiteral("CODIGO_PAIS")), QStringLiteral("1058"));
    cidade.edit();
    CidadeEscolheEstado(cidade, QStringLiteral("41"));
    CidadeEscolhePais(cidade, QStringLiteral("8451"));
    EXPECT_EQ(cidade.asString(QStringLiteral("CODIGO_UF")), QStringLiteral("41"));
    EXPECT_EQ(cidade.asString(QStringLiteral("CODIGO_PAIS")), QStringLiteral("8451"));
}
