// The customer register's rules without its window: local codes, the checks before
// saving, the save with its details, the delete with its details and the CNPJ/CPF
// duplicate look-up.
#include "cadastrocliente.h"
#include "clientesteste.h"
#include "dataset.h"
#include "sistema.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Key column shared by the customer table and every detail table; the tests use it both to find a
// customer and to check which customer a detail row belongs to.
const QString kCodigo = QStringLiteral("CODIGO");

} // namespace

// Codes step down by one inside a letter, and from X000 to the previous letter's 999 (Z000 gives
// Y999, B000 gives A999). A000 has no predecessor and yields an empty string, as does anything
// that is not one capital letter plus three digits: a digit first, a lower-case letter, three
// characters or an empty code.
TEST(CodigosCliente, DescemDeZ999AteA000)
{
    const struct { const char* codigo; const char* anterior; } casos[] = {
        {"Z999", "Z998"}, {"Z100", "Z099"}, {"Z001", "Z000"}, {"Z000", "Y999"}, {"B000", "A999"},
        {"A000", ""},     {"0001", ""},     {"z999", ""},     {"Z99", ""},      {"", ""},
    };
    // The failing code is streamed into the failure message so a broken row is named in the
    // output.
    for (const auto& c : casos)
        EXPECT_EQ(CodigoClienteAnterior(QLatin1String(c.codigo)), QLatin1String(c.anterior)) << c.codigo;
}

// Table of addresses with the expected verdict of EmailValido; the trailing notes name the one
// rule each refused address breaks. A non-ASCII letter is not refused as such: "ã" passes while
// "ç" fails.
TEST(EmailCliente, RegrasDoEndereco)
{
    const struct { const char* email; bool valido; } casos[] = {
        {"maria@lojanova.net", true},
        {"maria.silva@loja.com.br", true},
        {"compras_1@abc-tecidos.org", true},
        {"", false},
        {"maria.lojanova.net", false},       // no "@"
        {"maria@lojanova", false},           // no "."
        {"@lojanova.net", false},
        {"maria@", false},
        {".maria@loja.net", false},
        {"maria@loja.net.", false},
        {"maria @loja.net", false},          // blank
        {"maria.@loja.net", false},          // "@" right after the first point
        {"maria@.loja.net", false},
        {"maria@comercial.net", false},      // "com" right after "@"
        {"maria@loja..net", false},
        {"maria@@loja.net", false},
        {"ma@ria@loja.net", false},
        {"_maria@loja.net", false},
        {"-maria@loja.net", false},
        {"maria_@loja.net", false},          // "_" right before "@"
        {"maria@-loja.net", false},
        {"maria(casa)@loja.net", false},
        {"joão@loja.net", true},
        {"conceição@loja.net", false},       // "ç" is refused
        {"maria;ana@loja.net", false},
    };
    // fromUtf8 is needed so the accented cases reach EmailValido as the letters written, not as
    // separate bytes.
    for (const auto& c : casos)
        EXPECT_EQ(EmailValido(QString::fromUtf8(c.email)), c.valido) << c.email;
}

// Fixture for the register tests. Each test gets a fresh register built on the base fixture's data
// module connection, with its customer data set open and the detail sets loaded.
class CadastroCliente : public ClientesTeste {
protected:
    // Order matters here: the base SetUp must run first because it provides dm, and the customer
    // set must be open before CarregaDetalhes loads the details of its current row.
    void SetUp() override
    {
        ClientesTeste::SetUp();
        // The user name is set before the register exists; it is the same name the tests later
        // pass to Novo.
        Sys().Nome_Usuario = QStringLiteral("ADMINISTRADOR");
        cadastro = std::make_unique<TCadastroCliente>(dm->Conexao());
        cadastro->Cliente()->open();
        cadastro->CarregaDetalhes();
    }
    // The register is reset before the base TearDown runs, so it is destroyed before the fixture
    // it was built from is torn down.
    void TearDown() override
    {
        cadastro.reset();
        ClientesTeste::TearDown();
    }
    // Shortcut to the register's customer data set, the head row of every save and delete checked
    // below.
    DataSet& c() { return *cadastro->Cliente(); }
    // Counts the rows of one table that carry a customer code. The table name is formatted into
    // the SQL text, while the code is passed as a bound value.
    int linhas(const QString& tabela, const QString& codigo)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(tabela), {codigo});
    }
    // A customer with a row in every detail table.
    void clienteCompleto(const QString& codigo, const QString& telex)
    {
        // Head row with a name derived from the code (Z999 gets "CLIENTE Z999") and the given
        // TELEX; an empty telex is passed as an empty string.
        cliente(codigo, {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CLIENTE ") + codigo},
                         {QStringLiteral("TELEX"), telex}});
        // One row per detail table, each taking its ID from that table's own GEN_<table>_ID
        // generator.
        for (const char* t : {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_DESTAUT", "CAD_END_COB", "CAD_DESTINFO"})
            sql(QStringLiteral("INSERT INTO %1 (ID, CODIGO) VALUES (NEXT VALUE FOR GEN_%1_ID, ?)").arg(QLatin1String(t)),
                {codigo});
    }
    // Owned by the fixture and rebuilt for each test, so no register state carries over between
    // tests.
    std::unique_ptr<TCadastroCliente> cadastro;
};

// The next local code is the highest free letter code. Numeric codes such as 0001 never count, and
// a freed code is handed out again.
TEST_F(CadastroCliente, CodigoLocalReaproveitaOLiberado)
{
    // On an empty table the first code is Z999.
    EXPECT_EQ(ProximoCodigoCliente(dm->Conexao()), QStringLiteral("Z999"));
    cliente(QStringLiteral("Z999"), {});
    cliente(QStringLiteral("Z998"), {});
    cliente(QStringLiteral("0001"), {});
    // Z999 and Z998 are taken, so the answer is Z997; the 0001 row is ignored.
    EXPECT_EQ(ProximoCodigoCliente(dm->Conexao()), QStringLiteral("Z997"));
    // Z999 deleted: handed out again before any lower code.
    sql(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE CODIGO = 'Z999'"));
    // Only Z999 is free again, and it wins over every lower free code.
    EXPECT_EQ(ProximoCodigoCliente(dm->Conexao()), QStringLiteral("Z999"));
    // Every letter code of Z taken: the next letter down.
    sql(QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER = 0; BEGIN WHILE (n < 998) DO BEGIN "
                       "INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO) VALUES (NEXT VALUE FOR GEN_CAD_DESTINAT_ID, "
                       "'Z' || LPAD(:n, 3, '0'), 'C'); n = n + 1; END END"));
    // The block covers Z000 through Z997, Z998 already exists, and this line fills Z999, so every
    // Z code is now taken.
    sql(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO) VALUES (NEXT VALUE FOR GEN_CAD_DESTINAT_ID, 'Z999', 'C')"));
    // With every Z code taken, the search moves to the next letter down and answers Y999.
    EXPECT_EQ(ProximoCodigoCliente(dm->Conexao()), QStringLiteral("Y999"));

    // All 26 000 codes taken: "Novo" says so and appends nothing.
    sql(QStringLiteral("EXECUTE BLOCK AS DECLARE l INTEGER = 65; DECLARE n INTEGER; BEGIN WHILE (l < 90) DO BEGIN "
                       "n = 0; WHILE (n < 1000) DO BEGIN INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO) VALUES "
                       "(NEXT VALUE FOR GEN_CAD_DESTINAT_ID, ASCII_CHAR(:l) || LPAD(:n, 3, '0'), 'F'); n = n + 1; END "
                       "l = l + 1; END END"));
    // The block adds A000 through Y999 (letters 65 to 89, 1000 numbers each), typed 'F'. The
    // answer is still empty, so a code is taken whatever its TIPO.
    EXPECT_EQ(ProximoCodigoCliente(dm->Conexao()), QString());
    // Without a free code, Novo fails, shows a single warning, and leaves the customer set out of
    // edit mode.
    EXPECT_FALSE(cadastro->Novo(QStringLiteral("0001"), QStringLiteral("ADMINISTRADOR")));
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Fim dos códigos disponíveis!")});
    EXPECT_FALSE(c().isEditing());
}

// Novo fills the defaults, takes the next free code (Z998, because Z999 exists), copies the
// representative's fantasy name, and puts each linked detail set into insert mode with the same
// code.
TEST_F(CadastroCliente, NovoTrazOsPadroesEOsDetalhesLigados)
{
    sql(QStringLiteral("INSERT INTO CAD_REPRESEN (ID, CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_REPRESENT) VALUES (1, '0001', 'JOAO REP')"));
    cliente(QStringLiteral("Z999"), {});
    // The refresh lets the register's data set see the Z999 row written directly to the database.
    c().refresh();
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QStringLiteral("ADMINISTRADOR")));
    const struct { const char* campo; QVariant valor; } esperados[] = {
        {"TIPO", QStringLiteral("C")},           {"CODIGO", QStringLiteral("Z998")},
        {"TIPO_ASSISTENCIA", QStringLiteral("EVENTUAL")}, {"INATIVO", QStringLiteral("N")},
        {"SITUACAO_DO_CLIENTE", QStringLiteral("BOM")},   {"CONSUMIDOR_FINAL", QStringLiteral("N")},
        {"DATA_CADASTRO", QDate::currentDate()}, {"TIPO_PESSOA", QStringLiteral("JURIDICA")},
        {"REGIME_TRIBUTARIO", QStringLiteral("SIMPLES NACIONAL")}, {"TELEX", QStringLiteral("N")},
        {"CODIGO_DO_REPRESENTANTE", QStringLiteral("0001")}, {"NOME_FANTASIA_REPRESENT", QStringLiteral("JOAO REP")},
    };
    for (const auto& e : esperados)
        EXPECT_EQ(c().value(QLatin1String(e.campo)), e.valor) << e.campo;
    // The authorised-people set is not in this list; Novo leaves it untouched, and its rows are
    // added only through NovoAutorizado.
    for (DataSet* d : {cadastro->Obs(), cadastro->Ficha(), cadastro->Msg(), cadastro->EndCob(), cadastro->Info()}) {
        EXPECT_EQ(d->state(), EstadoDataSet::Insercao) << d->objectName().toStdString();
        EXPECT_EQ(d->asString(kCodigo), QStringLiteral("Z998")) << d->objectName().toStdString();
    }
    // Desfaz discards the insert so that a second Novo can start from browse mode.
    cadastro->Desfaz();
    // An unknown representative: the user's name.
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0009"), QStringLiteral("ADMINISTRADOR")));
    EXPECT_EQ(c().asString(QStringLiteral("NOME_FANTASIA_REPRESENT")), QStringLiteral("ADMINISTRADOR"));
}

// Typing a city fills UF and PAIS from the registered city, and DefineCidade does the same for the
// pair it is given. The delivery and billing city fields each fill their own UF.
TEST_F(CadastroCliente, CidadeDigitadaTrazEstadoEPais)
{
    cidade(QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("BRASIL"));
    cidade(QStringLiteral("RIVERA"), QStringLiteral("EX"), QStringLiteral("URUGUAI"));
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    // Setting the field alone is enough; no explicit lookup call is made here.
    c().setValue(QStringLiteral("CIDADE"), QStringLiteral("RIVERA"));
    EXPECT_EQ(c().asString(QStringLiteral("UF")) + QLatin1Char('/') + c().asString(QStringLiteral("PAIS")),
              QStringLiteral("EX/URUGUAI"));
    cadastro->DefineCidade(QStringLiteral("CAMPINAS"), QStringLiteral("SP"));
    EXPECT_EQ(c().asString(QStringLiteral("UF")) + QLatin1Char('/') + c().asString(QStringLiteral("PAIS")),
              QStringLiteral("SP/BRASIL"));
    // Delivery and billing: the state of the city typed.
    DataSet& e = *cadastro->EndCob();
    e.setValue(QStringLiteral("CIDADE_DE_ENTREGA"), QStringLiteral("CAMPINAS"));
    e.setValue(QStringLiteral("CIDADE_DE_COBRANCA"), QStringLiteral("RIVERA"));
    EXPECT_EQ(e.asString(QStringLiteral("UF_DE_ENTREGA")), QStringLiteral("SP"));
    EXPECT_EQ(e.asString(QStringLiteral("UF_DE_COBRANCA")), QStringLiteral("EX"));
    // The insert is undone so the fixture ends with no pending record.
    cadastro->Desfaz();
}

// Each case starts from a record that passes every check, breaks one thing, and compares the first
// failure ConfereCliente reports: its message, the field to focus, the page, and whether it is an
// error or only a warning.
TEST_F(CadastroCliente, ChecagensNaOrdemComMensagemCampoEPagina)
{
    using P = PaginaCliente;
    // One broken field or set of fields per case. The defaults describe the most common failure:
    // first page, not an error, default rules.
    struct Caso {
        const char* nome;
        std::function<void(DataSet&, DataSet&)> muda;
        const char* mensagem;
        const char* campo;
        P pagina = P::DadosPessoais;
        bool erro = false;
        RegrasCadastroCliente regras = {};
    };
    // Builds a change to one head field. The returned lambda keeps both pointers, which point to
    // string literals and so stay valid.
    auto poe = [](const char* campo, const char* valor) {
        return [campo, valor](DataSet& c, DataSet&) { c.setValue(QLatin1String(campo), QString::fromUtf8(valor)); };
    };
    // The pairs are copied into a vector because the array behind an initializer_list ends with
    // the call, while the lambda runs later in the loop.
    auto poeInfo = [](std::initializer_list<std::pair<const char*, const char*>> valores) {
        std::vector<std::pair<const char*, const char*>> v(valores);
        return [v](DataSet&, DataSet& i) {
            for (const auto& [campo, valor] : v)
                i.setValue(QLatin1String(campo), QString::fromUtf8(valor));
        };
    };
    // Rules whose second member is set: with it, a company record with no partner fails "Informe
    // sócios !". The "cpf do socio 2" case shows that a typed partner CPF is still checked without
    // it.
    const RegrasCadastroCliente socios{QString(), true};
    // The two IE cases are the only ones flagged as errors, and they point at TIPO_PESSOA rather
    // than IE. A valid CPF typed for a company (the "cpf numa empresa" case) is refused as an
    // invalid CNPJ.
    const Caso casos[] = {
        {"fantasia", poe("NOME_FANTASIA_EMITDEST", " "), "Informe o Nome Fantasia !", "NOME_FANTASIA_EMITDEST"},
        {"sete digitos", poe("TELEFONE", "(  ) 323-2454"), "Informe o telefone com pelo menos 8 dígitos !", "TELEFONE"},
        {"tipo", poe("TIPO_PESSOA", ""), "Informe o Tipo de Pessoa !", "TIPO_PESSOA"},
        {"ie vazia", poe("IE", ""), "Informe a Inscrição Estadual!", "IE"},
        {"ie de outro estado", poe("IE", "9032000301"), "Inscrião Estadual Inválida !", "TIPO_PESSOA", P::DadosPessoais, true},
        {"ie digito", poe("IE", "110.042.490.115"), "Inscrião Estadual Inválida !", "TIPO_PESSOA", P::DadosPessoais, true},
        {"razao", poe("RAZAO_SOCIAL", ""), "Informe a Razão Social !", "RAZAO_SOCIAL"},
        {"cidade", poe("CIDADE", ""), "Informe a Cidade !", "CIDADE"},
        {"cgc vazio", poe("CGC", ""), "Informe o CPF/CNPJ !", "CGC"},
        {"cnpj", poe("CGC", "11.222.333/0001-80"), "CNPJ Inválido !", "CGC"},
        {"cpf numa empresa", poe("CGC", "529.982.247-25"), "CNPJ Inválido !", "CGC"},
        {"contato", poe("CONTATO", ""), "Informe o Contato !", "CONTATO"},
        {"endereco", poe("ENDERECO", ""), "Informe o Endereço !", "ENDERECO"},
        {"bairro", poe("BAIRRO", ""), "Informe o Bairro !", "BAIRRO"},
        {"cep vazio", poe("CEP", ""), "Informe o CEP !", "CEP"},
        {"cep de outro estado", poe("CEP", "20040-020"), "CEP Inválido !", "CEP"},
        {"regime", poe("REGIME_TRIBUTARIO", ""), "Informe o Regime Tributário !", "REGIME_TRIBUTARIO"},
        {"referencia vazia", poeInfo({{"REFERENCIA_COMERCIAL3", ""}}), "Informe três referências comerciais",
         "REFERENCIA_COMERCIAL1", P::Complementos3},
        {"referencia curta", poeInfo({{"REFERENCIA_COMERCIAL2", "LOJA CURTA    "}}),
         "Informe pelo menos 15 caracteres válidos nas referências comerciais !", "REFERENCIA_COMERCIAL1", P::Complementos3},
        {"socio", [](DataSet&, DataSet&) {}, "Informe sócios !", "PAI_SOCIO", P::Complementos3, false, socios},
        {"cpf do socio 1", poeInfo({{"PAI_SOCIO", "JOSE"}, {"CGC_CPF_PAI_SOCIO", "529.982.247-24"}}),
         "CPF do sócio Inválido !", "CGC_CPF_PAI_SOCIO", P::Complementos3, false, socios},
        {"cpf do socio 2 sem o parametro", poeInfo({{"MAE_SOCIO", "ANA"}, {"CGC_CPF_MAE_SOCIO", "123"}}),
         "CPF do sócio Inválido !", "CGC_CPF_MAE_SOCIO", P::Complementos3},
        {"email", poe("ENDERECO_ELETRONICO", "vendas@comercial.net"), "Email inválido", "ENDERECO_ELETRONICO"},
        {"email vazio", poe("ENDERECO_ELETRONICO", ""), "Email inválido", "ENDERECO_ELETRONICO"},
    };
    // Each iteration opens a new record through Novo, so the previous case's changes cannot leak
    // into it.
    for (const Caso& caso : casos) {
        ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
        preencheValido(c(), *cadastro->Info());
        caso.muda(c(), *cadastro->Info());
        // ConfereCliente is called with the register's own info set, the one the Complementos3
        // cases changed.
        const FalhaCliente f = ConfereCliente(c(), *cadastro->Info(), caso.regras);
        EXPECT_EQ(f.mensagem, QString::fromUtf8(caso.mensagem)) << caso.nome;
        EXPECT_EQ(f.campo, QLatin1String(caso.campo)) << caso.nome;
        EXPECT_EQ(f.pagina, caso.pagina) << caso.nome;
        EXPECT_EQ(f.erro, caso.erro) << caso.nome;
        // A refused value is cleared; the others stay as typed.
        if (QLatin1String(caso.campo) == QLatin1String("CGC") && f.mensagem.contains(QStringLiteral("Inválido"))) {
            EXPECT_EQ(c().asString(QStringLiteral("CGC")), QString()) << caso.nome;
        }
        // A refused IE is blanked too, in both of its cases.
        if (f.mensagem == QStringLiteral("Inscrião Estadual Inválida !")) {
            EXPECT_EQ(c().asString(QStringLiteral("IE")), QString()) << caso.nome;
        }
        // Checks that no other field was cleared: the razão is empty only in the case that emptied
        // it on purpose.
        EXPECT_EQ(c().asString(QStringLiteral("RAZAO_SOCIAL")).isEmpty(), QLatin1String(caso.nome) == QLatin1String("razao"));
        // Undone on every pass, so the next Novo starts from browse mode.
        cadastro->Desfaz();
    }
}

// For a person the check rewrites the IE to "ISENTO", even though it failed on the missing
// references. With the rules "0227" and the second flag set, the same record passes with no
// references and no partners.
TEST_F(CadastroCliente, PessoaFisicaIsentaESemReferenciasNa0227)
{
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    preencheValido(c(), *cadastro->Info());
    c().setValue(QStringLiteral("TIPO_PESSOA"), QStringLiteral("FISICA"));
    c().setValue(QStringLiteral("IE"), QStringLiteral("123"));
    c().setValue(QStringLiteral("CGC"), QStringLiteral("529.982.247-25"));
    for (const char* r : {"REFERENCIA_COMERCIAL1", "REFERENCIA_COMERCIAL2", "REFERENCIA_COMERCIAL3"})
        cadastro->Info()->setValue(QLatin1String(r), QString());
    // The first check runs with default rules and fails on the references; its side effect on IE
    // is checked on the next line.
    EXPECT_EQ(ConfereCliente(c(), *cadastro->Info(), {}).mensagem, QStringLiteral("Informe três referências comerciais"));
    EXPECT_EQ(c().asString(QStringLiteral("IE")), QStringLiteral("ISENTO"));
    const FalhaCliente f = ConfereCliente(c(), *cadastro->Info(), {QStringLiteral("0227"), true});
    EXPECT_TRUE(f.ok()) << f.mensagem.toStdString();
    // A person's partners are never asked for.
}

// A new customer, its detail rows and two authorised people are written by one Grava; afterwards
// the head set is back in browse mode under the code Z999.
TEST_F(CadastroCliente, GravaClienteDetalhesEAutorizadosJuntos)
{
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    preencheValido(c(), *cadastro->Info());
    // The leading blanks are stripped on save; the database holds "MARIA".
    c().setValue(QStringLiteral("CONTATO"), QStringLiteral("   MARIA"));
    cadastro->Obs()->setValue(QStringLiteral("OBSERVACOES"), QStringLiteral("CLIENTE DESDE 2020"));
    cadastro->NovoAutorizado();
    cadastro->Autorizados()->setValue(QStringLiteral("NOME"), QStringLiteral("PEDRO"));
    cadastro->NovoAutorizado();
    cadastro->Autorizados()->setValue(QStringLiteral("NOME"), QStringLiteral("PAULA"));
    ASSERT_TRUE(cadastro->Grava()) << cadastro->UltimoErro().toStdString();

    EXPECT_FALSE(c().isEditing());
    EXPECT_EQ(c().asString(kCodigo), QStringLiteral("Z999"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTATO FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), QStringLiteral("MARIA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TELEX FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), QStringLiteral("N"));
    // Only the length of the maintenance time is checked, five characters, since its value depends
    // on the clock.
    EXPECT_EQ(valor(QStringLiteral("SELECT HORA_DA_MANUTENCAO FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")).size(), 5);
    for (const char* t : {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_END_COB", "CAD_DESTINFO"})
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z999")), 1) << t;
    // Sequences follow the order the authorised people were added, starting at 1: PEDRO1, PAULA2.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(NOME || SEQUENCIA, ',') FROM (SELECT NOME, SEQUENCIA FROM CAD_DESTAUT "
                                   "WHERE CODIGO = 'Z999' ORDER BY SEQUENCIA)")),
              QStringLiteral("PEDRO1,PAULA2"));
    EXPECT_EQ(cadastro->Obs()->asString(QStringLiteral("OBSERVACOES")), QStringLiteral("CLIENTE DESDE 2020"));

    // Changed later: the same detail rows are written, not new ones.
    c().edit();
    // EditaDetalhes follows the head set's edit() so the existing detail rows are changed in
    // place; after this second save each count stays at one.
    cadastro->EditaDetalhes();
    cadastro->Obs()->setValue(QStringLiteral("OBSERVACOES"), QStringLiteral("PAGA EM DIA"));
    ASSERT_TRUE(cadastro->Grava()) << cadastro->UltimoErro().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("CAD_DESTOBS"), QStringLiteral("Z999")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACOES FROM CAD_DESTOBS WHERE CODIGO = 'Z999'")), QStringLiteral("PAGA EM DIA"));
    EXPECT_EQ(linhas(QStringLiteral("CAD_DESTAUT"), QStringLiteral("Z999")), 2);
}

// The code that Novo chose (Z999) is taken by another customer before the save. Grava reports the
// search through its callback, moves to Z998, and writes every detail row, the authorised person
// included, under the new code.
TEST_F(CadastroCliente, CodigoTomadoNoMeioTempoPassaAoProximoComOsDetalhes)
{
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    preencheValido(c(), *cadastro->Info());
    cadastro->NovoAutorizado();
    // Another workstation stores Z999 first.
    cliente(QStringLiteral("Z999"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("OUTRA ESTACAO")}});
    QStringList avisos;
    // The callback receives each progress notice; exactly one is expected, the code search.
    ASSERT_TRUE(cadastro->Grava([&](const QString& a) { avisos << a; })) << cadastro->UltimoErro().toStdString();
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Aguarde, Buscando Código")});
    EXPECT_EQ(c().asString(kCodigo), QStringLiteral("Z998"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM CAD_DESTINAT WHERE CODIGO = 'Z998'")),
              QStringLiteral("LOJA NOVA COMERCIO LTDA"));
    for (const char* t : {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_END_COB", "CAD_DESTINFO", "CAD_DESTAUT"}) {
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z998")), 1) << t;
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z999")), 0) << t;
    }
}

// A trigger makes every CAD_DESTINFO insert fail. Nothing of the customer or its details remains,
// yet the record stays in insert mode with its values and the new code, and the same record saves
// once the trigger is dropped.
TEST_F(CadastroCliente, GravacaoQueFalhaNaoGravaNadaEMantemOCodigoDosDetalhes)
{
    // The complement refuses every insert: the save fails midway, after the code moved on.
    sql(QStringLiteral("CREATE EXCEPTION E_INFO_PRESA 'complemento recusado'"));
    sql(QStringLiteral("CREATE TRIGGER T_INFO_PRESA FOR CAD_DESTINFO BEFORE INSERT AS BEGIN EXCEPTION E_INFO_PRESA; END"));
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    preencheValido(c(), *cadastro->Info());
    cadastro->Obs()->setValue(QStringLiteral("OBSERVACOES"), QStringLiteral("NAO PERDER"));
    // Inserted after Novo chose Z999, so the failed save has already moved the code to Z998.
    cliente(QStringLiteral("Z999"), {});
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT"));

    EXPECT_FALSE(cadastro->Grava());
    EXPECT_TRUE(cadastro->UltimoErro().contains(QStringLiteral("complemento recusado"))) << cadastro->UltimoErro().toStdString();
    // The head row count is unchanged even though its insert ran before the failing detail insert.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT")), antes);
    for (const char* t : {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_END_COB", "CAD_DESTAUT"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    // Still being typed, with its values; every detail row carries the customer's code.
    ASSERT_EQ(c().state(), EstadoDataSet::Insercao);
    EXPECT_EQ(c().asString(QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("LOJA NOVA COMERCIO LTDA"));
    const QString codigo = c().asString(kCodigo);
    EXPECT_EQ(codigo, QStringLiteral("Z998"));
    // Every detail set stays in edit mode and already carries Z998, so a retry writes consistent
    // codes.
    for (DataSet* d : {cadastro->Obs(), cadastro->Ficha(), cadastro->Msg(), cadastro->EndCob(), cadastro->Info()}) {
        EXPECT_TRUE(d->isEditing()) << d->objectName().toStdString();
        EXPECT_EQ(d->asString(kCodigo), codigo) << d->objectName().toStdString();
    }
    EXPECT_EQ(cadastro->Obs()->asString(QStringLiteral("OBSERVACOES")), QStringLiteral("NAO PERDER"));

    // Once the cause is gone the same typing saves.
    sql(QStringLiteral("DROP TRIGGER T_INFO_PRESA"));
    // No new Novo or retyping is needed; the retry reuses the record left in insert mode.
    ASSERT_TRUE(cadastro->Grava()) << cadastro->UltimoErro().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("CAD_DESTINFO"), QStringLiteral("Z998")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACOES FROM CAD_DESTOBS WHERE CODIGO = 'Z998'")), QStringLiteral("NAO PERDER"));
}

// An update refused by a detail-table trigger leaves the head set in edit mode with the typed
// name, while the database keeps the old name.
TEST_F(CadastroCliente, AlteracaoQueFalhaContinuaEmEdicao)
{
    clienteCompleto(QStringLiteral("Z999"), QStringLiteral("N"));
    c().refresh();
    cadastro->CarregaDetalhes();
    sql(QStringLiteral("CREATE EXCEPTION E_OBS_PRESA 'observacao presa'"));
    // The trigger is on CAD_DESTOBS, not the head table, so the head row's unchanged name shows
    // that its update was not kept either.
    sql(QStringLiteral("CREATE TRIGGER T_OBS_PRESA FOR CAD_DESTOBS BEFORE UPDATE AS BEGIN EXCEPTION E_OBS_PRESA; END"));
    c().edit();
    cadastro->EditaDetalhes();
    c().setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("NOME NOVO"));
    EXPECT_FALSE(cadastro->Grava());
    EXPECT_EQ(c().state(), EstadoDataSet::Edicao);
    EXPECT_EQ(c().asString(QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("NOME NOVO"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), QStringLiteral("CLIENTE Z999"));
}

// Exclui removes a customer together with its row in each of the six detail tables, or removes
// nothing if any delete fails.
TEST_F(CadastroCliente, ExclusaoLevaOsDetalhesOuNadaQuandoFalhaNoMeio)
{
    clienteCompleto(QStringLiteral("Z999"), QStringLiteral("N"));
    clienteCompleto(QStringLiteral("0001"), QString());
    c().refresh();
    ASSERT_TRUE(c().locate(kCodigo, QStringLiteral("0001")));
    // PodeExcluir is false for 0001 and true for Z999, the code from the local range.
    EXPECT_FALSE(cadastro->PodeExcluir());   // the head office's copy
    ASSERT_TRUE(c().locate(kCodigo, QStringLiteral("Z999")));
    EXPECT_TRUE(cadastro->PodeExcluir());

    // A detail table refuses the delete: every row stays, in the table and on the list.
    sql(QStringLiteral("CREATE EXCEPTION E_AUT_PRESO 'autorizado preso'"));
    sql(QStringLiteral("CREATE TRIGGER T_AUT_PRESO FOR CAD_DESTAUT BEFORE DELETE AS BEGIN EXCEPTION E_AUT_PRESO; END"));
    // The refusal reaches the caller as ErroDataSet, with every row kept in the database and in
    // the data set.
    EXPECT_THROW(cadastro->Exclui(), ErroDataSet);
    for (const char* t : {"CAD_DESTINAT", "CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_DESTAUT", "CAD_END_COB", "CAD_DESTINFO"})
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z999")), 1) << t;
    EXPECT_NE(c().find({kCodigo}, {QStringLiteral("Z999")}), -1);

    sql(QStringLiteral("DROP TRIGGER T_AUT_PRESO"));
    // The customer is located again before the second attempt, so the delete acts on Z999.
    ASSERT_TRUE(c().locate(kCodigo, QStringLiteral("Z999")));
    cadastro->Exclui();
    for (const char* t : {"CAD_DESTINAT", "CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_DESTAUT", "CAD_END_COB", "CAD_DESTINFO"}) {
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z999")), 0) << t;
        // The other customer's rows in every table are left alone.
        EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("0001")), 1) << t;
    }
    EXPECT_EQ(c().find({kCodigo}, {QStringLiteral("Z999")}), -1);
}

// ClienteComMesmoCgc returns the code of another customer with the same number, or an empty
// string. The record being edited never matches itself, and once defineRepresentante is set, only
// that representative's customers are compared.
TEST_F(CadastroCliente, MesmoCgcIgnoraOClienteEmEdicaoERespeitaORepresentante)
{
    cliente(QStringLiteral("0001"), {{QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81")},
                                     {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
    cliente(QStringLiteral("0002"), {{QStringLiteral("CGC"), QStringLiteral("529.982.247-25")},
                                     {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0002")}});
    c().refresh();
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    EXPECT_EQ(cadastro->ClienteComMesmoCgc(cnpj), QStringLiteral("0001"));
    // Editing 0001 itself: its own number is no duplicate.
    ASSERT_TRUE(c().locate(kCodigo, QStringLiteral("0001")));
    c().edit();
    // In edit mode, 0001's own number finds no other holder.
    EXPECT_EQ(cadastro->ClienteComMesmoCgc(cnpj), QString());
    cadastro->Desfaz();
    // A new customer with the same number finds 0001.
    ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
    // In insert mode the new record has no stored code to exclude, so 0001 is found.
    EXPECT_EQ(cadastro->ClienteComMesmoCgc(cnpj), QStringLiteral("0001"));
    cadastro->Desfaz();
    // Single-representative scope: another representative's customer is not compared.
    cadastro->defineRepresentante(QStringLiteral("0001"));
    EXPECT_EQ(cadastro->ClienteComMesmoCgc(QStringLiteral("529.982.247-25")), QString());
    // With no CAD_P_DEST row, UtilizaCgcCliente is false; a row with 'S' turns it on.
    EXPECT_FALSE(cadastro->UtilizaCgcCliente());
    sql(QStringLiteral("INSERT INTO CAD_P_DEST (ID, UTILIZA_CGC_CLIENTE) VALUES (1, 'S')"));
    EXPECT_TRUE(cadastro->UtilizaCgcCliente());
}

// The save itself refuses a CNPJ/CPF another customer holds, whichever box the user saved
// from: nothing is written and the other customer is named.
TEST_F(CadastroCliente, GravarRecusaOCgcDeOutroClienteQuandoOParametroPede)
{
    // preencheValido types this same number, so every new record collides with 0001.
    const QString cnpj = QStringLiteral("11.222.333/0001-81");   // the number preencheValido types
    cliente(QStringLiteral("0001"), {{QStringLiteral("CGC"), cnpj}, {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA")}});
    c().refresh();
    struct Caso {
        const char* parametro;   // CAD_P_DEST.UTILIZA_CGC_CLIENTE, nullptr: no row
        bool grava;
    };
    // Only 'S' refuses the save; 'N' and the absence of a row both let the duplicate through,
    // giving two rows with the number.
    for (const Caso& caso : {Caso{"S", false}, Caso{"N", true}, Caso{nullptr, true}}) {
        SCOPED_TRACE(caso.parametro ? caso.parametro : "sem linha");
        // The parameter and any customer saved by the previous case are cleared first, so each
        // case starts with 0001 alone.
        sql(QStringLiteral("DELETE FROM CAD_P_DEST"));
        sql(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE CODIGO <> '0001'"));
        if (caso.parametro)
            sql(QStringLiteral("INSERT INTO CAD_P_DEST (ID, UTILIZA_CGC_CLIENTE) VALUES (1, ?)"), {QLatin1String(caso.parametro)});
        c().refresh();
        ASSERT_TRUE(cadastro->Novo(QStringLiteral("0001"), QString()));
        preencheValido(c(), *cadastro->Info());
        EXPECT_EQ(cadastro->Grava(), caso.grava) << cadastro->UltimoErro().toStdString();
        // Two rows when saved (0001 plus the new one), one when refused.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE CGC = ?"), {cnpj}), caso.grava ? 2 : 1);
        if (caso.grava) {
            EXPECT_EQ(cadastro->ClienteDuplicado(), QString());
        } else {
            EXPECT_EQ(cadastro->ClienteDuplicado(), QStringLiteral("0001"));
            EXPECT_EQ(cadastro->UltimoErro(), QStringLiteral("CPF/CNPJ já cadastrado para o cliente 0001 !"));
            EXPECT_TRUE(c().isEditing()) << "the row stays as typed for the window to decide";
            for (const char* t : {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_END_COB", "CAD_DESTINFO"})
                EXPECT_EQ(linhas(QLatin1String(t), QStringLiteral("Z999")), 0) << t;
            // Undone only after a refusal, because a successful Grava already leaves the set in
            // browse mode.
            cadastro->Desfaz();
        }
    }
    // The customer holding the number saves its own changes.
    sql(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE CODIGO <> '0001'"));
    sql(QStringLiteral("DELETE FROM CAD_P_DEST"));
    sql(QStringLiteral("INSERT INTO CAD_P_DEST (ID, UTILIZA_CGC_CLIENTE) VALUES (1, 'S')"));
    c().refresh();
    // With the parameter on, 0001 edits and saves its own number; ClienteDuplicado stays empty.
    ASSERT_TRUE(c().locate(kCodigo, QStringLiteral("0001")));
    c().edit();
    cadastro->EditaDetalhes();
    c().setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS"));
    EXPECT_TRUE(cadastro->Grava()) << cadastro->UltimoErro().toStdString();
    EXPECT_EQ(cadastro->ClienteDuplicado(), QString());
}

// NovoAutorizado does nothing unless the customer is being edited. In edit mode it numbers the new
// row one past the highest sequence (4 becomes 5) and sets the code. Adding and removing touch
// only the data set until Grava, and Desfaz restores the stored list.
TEST_F(CadastroCliente, AutorizadosSoEmEdicaoComSequencia)
{
    clienteCompleto(QStringLiteral("Z999"), QStringLiteral("N"));
    sql(QStringLiteral("UPDATE CAD_DESTAUT SET NOME = 'ANTIGO', SEQUENCIA = 4 WHERE CODIGO = 'Z999'"));
    c().refresh();
    cadastro->CarregaDetalhes();
    DataSet& a = *cadastro->Autorizados();
    // The customer is not in edit mode, so the list keeps its single loaded row.
    cadastro->NovoAutorizado();   // not editing: nothing
    EXPECT_EQ(a.recordCount(), 1);
    c().edit();
    cadastro->EditaDetalhes();
    cadastro->NovoAutorizado();
    EXPECT_EQ(a.asInteger(QStringLiteral("SEQUENCIA")), 5);
    EXPECT_EQ(a.asString(kCodigo), QStringLiteral("Z999"));
    a.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    a.post();
    ASSERT_TRUE(a.locate(QStringLiteral("NOME"), QStringLiteral("ANTIGO")));
    // Removes ANTIGO from the data set only; the next check shows the table still holds it.
    cadastro->ExcluiAutorizado();
    // Nothing reaches the table before the customer is saved; undoing keeps the old list.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(NOME) FROM CAD_DESTAUT WHERE CODIGO = 'Z999'")), QStringLiteral("ANTIGO"));
    cadastro->Desfaz();
    EXPECT_EQ(a.recordCount(), 1);
    EXPECT_EQ(a.asString(QStringLiteral("NOME")), QStringLiteral("ANTIGO"));
}

// With the operation routed through the data module, saving also releases the row lock, so the row
// can be locked again right after Grava.
TEST_F(CadastroCliente, AlteracaoComORegistroTravadoGravaEAtualizaOsDetalhes)
{
    // As in the window: the data module's record operation, which locks the row being edited.
    cadastro->defineOperacao([this](DataSet& d, TTipoNaveg t) { return dm->LockRecordII(d, t); });
    clienteCompleto(QStringLiteral("Z999"), QStringLiteral("N"));
    c().refresh();
    cadastro->CarregaDetalhes();
    // The head row is locked and put in edit mode by the data module itself, before the detail
    // sets follow into edit mode.
    ASSERT_TRUE(dm->LockRecordII(c(), tnEditar));
    cadastro->EditaDetalhes();
    c().setValue(QStringLiteral("CONTATO"), QStringLiteral("JOANA"));
    cadastro->Msg()->setValue(QStringLiteral("OBSERVACOES"), QStringLiteral("SO A VISTA"));
    ASSERT_TRUE(cadastro->Grava()) << cadastro->UltimoErro().toStdString();
    EXPECT_FALSE(c().isEditing());
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTATO FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), QStringLiteral("JOANA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACOES FROM CAD_DESTMSG WHERE CODIGO = 'Z999'")), QStringLiteral("SO A VISTA"));
    EXPECT_EQ(linhas(QStringLiteral("CAD_DESTMSG"), QStringLiteral("Z999")), 1);
    // The row is free again: it can be edited once more.
    ASSERT_TRUE(dm->LockRecordII(c(), tnEditar));
    // The last edit is undone so no edit is left pending when the fixture tears down.
    cadastro->Desfaz();
}
