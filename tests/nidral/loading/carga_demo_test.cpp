// Loading the public samples against the demo back office, as
// "nidral --criar-retaguarda <pasta> --demo" creates it: its suppliers, items,
// barcodes, supplier links and companies are the ones the samples name.

#include "amostras_cte.h"
#include "apoio.h"
#include "carga_nfe.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "retaguarda.h"
#include "retaguarda_teste.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nidral;

namespace {

const char* kAlimentos = "akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml";
const char* kFornos = "akretion__nfelib__42210775277525000178550030000266631762885493-procNFe.xml";

// A load against the demo back office.
struct CargaDemo : teste::CargaTeste {
    // Rebuilt by each call to carrega for which preparaNota() succeeds, so the loader is bound to
    // the fixture's current nota, refs and log.
    std::unique_ptr<CarregadorNFe> carregador;

    CargaDemo()
        : CargaTeste(true)
    {
    }
    // The company code defaults to an empty QString, so a call without one loads with no buying
    // company. EmitenteDesconhecidoFicaPendente loads kFornos that way.
    bool carrega(const char* fixture, const QString& empresa = QString())
    {
        if (preparaNota())
            carregador = std::make_unique<CarregadorNFe>(*nota, *refs, log);
        // Returns the loader's own result, so a false here fails the tests' ASSERT_TRUE; the
        // fixture's log text is then printed.
        return carregador->carrega(r.copia(QString::fromLatin1(fixture), QStringLiteral("nota.xml")), ModoImportacao::NFe(),
                                   empresa);
    }
};

// The program run as a process on a back office that its own demo command
// created in a folder of the test's.
struct ProgramaDemo {
    // Declared before raiz because members are initialized in declaration order, and raiz is built
    // from d's path. The folder and everything the program writes in it are removed when the
    // struct is destroyed.
    QTemporaryDir d;
    // Starts from the test's own environment so the child process inherits it. criaRetaguarda then
    // adds the program's variables, and later inicia calls reuse them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The back office folder is only a path inside d. The --criar-retaguarda command creates it,
    // and each later load names it as its first argument.
    QString raiz = d.filePath(QStringLiteral("retaguarda"));

    // "nidral --criar-retaguarda <raiz> --demo".
    testing::AssertionResult criaRetaguarda()
    {
        // Points the program's home at the temporary folder, so nothing outside the test folder is
        // read or written. This must run before any inicia call that loads, since env is shared.
        env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
        env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
        QProcess cria;
        inicia(cria, {QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
        // Gives the creation two minutes. If the wait times out, the result is a failure instead
        // of a hang.
        if (!cria.waitForFinished(120000))
            return testing::AssertionFailure() << "--criar-retaguarda não terminou";
        // A non-zero exit reports the child's error output as the failure message.
        if (cria.exitCode() != 0)
            return testing::AssertionFailure() << cria.readAllStandardError().toStdString();
        return testing::AssertionSuccess();
    }
    void inicia(QProcess& p, const QStringList& argumentos)
    {
        p.setProcessEnvironment(env);
        // The executable path is a compile-time macro. start() is asynchronous, so every caller
        // waits with waitForFinished before reading output or the exit code.
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), argumentos);
    }
};

} // namespace

// The granola supplier is the demo's supplier 5000 in a registered city,
// state and country: the header takes its code and names, and nothing is
// left to register but the codes the fiscal tables lack.
TEST(CargaDemo, EmitenteDaDemoPreencheOCabecalho)
{
    // One load into a fresh fixture with company "0001"; the assertions below inspect the loaded
    // note.
    CargaDemo t;
    ASSERT_TRUE(t.carrega(kAlimentos, QStringLiteral("0001"))) << t.textoLog();
    // The emitter matches demo supplier 5000, so the header takes the register's code and names
    // rather than the values in the XML.
    EXPECT_EQ(t.ec("Codigo"), QStringLiteral("5000"));
    EXPECT_EQ(t.ec("Nome_Fantasia_EmitDest"), QStringLiteral("ALIMENTOS SAUDAVEIS"));
    EXPECT_EQ(t.ec("Razao_Social"), QStringLiteral("ALIMENTOS LTDA."));
    EXPECT_EQ(t.ec("CGC"), QStringLiteral("34.128.745/0001-52"));
    EXPECT_EQ(t.ec("Cidade"), QStringLiteral("SÃO JOÃO DA BOA VISTA"));
    EXPECT_EQ(t.ec("UF"), QStringLiteral("SP"));
    // The company passed to carrega is written into the header.
    EXPECT_EQ(t.ec("Codigo_da_Empresa"), QStringLiteral("0001"));
    // Each pending-register buffer must stay empty, because the supplier, its city, state and
    // country are all found.
    for (auto buf : {NotaTrabalho::EmitenteCadastrar, NotaTrabalho::CidadesCadastrar, NotaTrabalho::Estado,
                     NotaTrabalho::Pais})
        EXPECT_EQ(t.b(buf).recordCount(), 0) << buf;
    // The same four registrations must also leave no attention line in the log.
    for (const char* inicio : {"Atenção: Emitente ", "Atenção: Cidade ", "Atenção: Estado ", "Atenção: Pais "})
        EXPECT_FALSE(t.logTem(QString::fromUtf8(inicio))) << inicio << "\n" << t.textoLog();
    // The installment takes the supplier's plan of accounts.
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    // The sample yields exactly one installment; it must exist before its fields are read.
    ASSERT_EQ(cp.recordCount(), 1);
    EXPECT_EQ(cp.asString(QStringLiteral("Codigo_Plano_Conta")), QStringLiteral("2.01.001"));
    EXPECT_EQ(cp.asString(QStringLiteral("Descricao_Plano_Conta")), QStringLiteral("COMPRAS DE MERCADORIAS"));
    // NCM 19041000 and CEST 1703000 are in the demo; the sugar's are not.
    EXPECT_FALSE(t.logTem(QStringLiteral("NCM 19041000")));
    EXPECT_FALSE(t.logTem(QStringLiteral("CEST 1703000")));
    // The check is the reverse of the two above: an NCM missing from the demo does produce an
    // attention line, so the log's silence about the other codes means they were found.
    EXPECT_TRUE(t.logTem(QStringLiteral("Atenção: NCM 17011400 não cadastrado no sistema"))) << t.textoLog();
}

// Each road to an internal item, through the demo's registers, and the CFOP
// conversion by the buying company's activity.
TEST(CargaDemo, ItensCasadosPelosCadastrosDaDemo)
{
    // One row per expected outcome. codigo is an empty string when the item stays unmatched, and
    // caminho only labels the trace.
    struct Caso {
        int nItem;
        const char* empresa;
        const char* codigo;            // internal item, empty when unmatched
        const char* descricao;
        const char* codigoFornecedor;
        const char* cfo;
        const char* barrasCadastro;
        const char* caminho;
    };
    // Item 4 appears twice, once per company, and its CFOP differs: 2102 for the trading company
    // 0001 and 2101 for the industry 0002. The conversion therefore depends on the buyer, not the
    // item.
    const std::vector<Caso> casos = {
        {1, "0001", "0000000001", "GRANOLA TRADICIONAL 800G", "1094", "2403", "7897846900945",
         "item master's own barcode, supplier link found"},
        {2, "0001", "0000000002", "AVEIA EM FLOCOS FINOS 500G", "1018", "2102", "7897846900181",
         "item master's own barcode, supplier link found"},
        {3, "0001", "0000000006", "GRANOLA BANANA E MEL 800G", "1095", "2403", "",
         "barcode only in the barcode register, no supplier link: item master fill"},
        {5, "0001", "0000000007", "GRANOLA MAIS 500G", "1128", "2403", "",
         "no barcode match, supplier link by product code"},
        {4, "0001", "", "", "1021", "2102", "", "unknown: cleared, CFOP of a trading company"},
        {4, "0002", "", "", "1021", "2101", "", "unknown: cleared, CFOP of an industry"},
        {6, "0002", "", "", "1139", "2401", "", "unknown: cleared, ST CFOP of an industry"},
    };
    // One load per company, reused across cases. Company 0001 is loaded once for five cases and
    // 0002 once for two.
    std::map<QString, std::unique_ptr<CargaDemo>> porEmpresa;
    for (const Caso& c : casos) {
        // Labels any failure with the item, company and path, because all cases share this one
        // test.
        SCOPED_TRACE(std::string("item ") + std::to_string(c.nItem) + ", empresa " + c.empresa + ": " + c.caminho);
        auto& t = porEmpresa[QString::fromLatin1(c.empresa)];
        // Creates and loads the fixture on the first case of each company. A failed load returns
        // from the whole test through ASSERT_TRUE.
        if (!t) {
            t = std::make_unique<CargaDemo>();
            ASSERT_TRUE(t->carrega(kAlimentos, QString::fromLatin1(c.empresa))) << t->textoLog();
        }
        // Each case first finds its row by sequence number. If the row is missing, the field
        // checks are skipped, because ASSERT returns.
        ASSERT_TRUE(t->b(NotaTrabalho::NotaEI).locate(QStringLiteral("Sequencia_do_Lancamento"), c.nItem));
        EXPECT_EQ(t->ei("Codigo_do_Item"), QString::fromLatin1(c.codigo));
        EXPECT_EQ(t->ei("Descricao_do_Item"), QString::fromLatin1(c.descricao));
        EXPECT_EQ(t->ei("Codigo_Fornecedor"), QString::fromLatin1(c.codigoFornecedor));
        EXPECT_EQ(t->ei("CFO"), QString::fromLatin1(c.cfo));
        EXPECT_EQ(t->ei("CD_Barras_Item_CAD"), QString::fromLatin1(c.barrasCadastro));
        // Tests for a non-empty code by its first character, which separates matched items from
        // cleared ones.
        if (*c.codigo) {
            // Units and the complement come from the demo's item master.
            EXPECT_EQ(t->ei("Unidade_Interna"), QStringLiteral("UN"));
            EXPECT_EQ(t->ei("Edita_Descricao_do_Item"), QStringLiteral("N"));
            EXPECT_EQ(t->ei("Tipo_do_Item"), QStringLiteral("M"));
        } else {
            // Cleared items keep no item type, while matched ones take "M" from the item master.
            EXPECT_EQ(t->ei("Tipo_do_Item"), QString());
        }
    }
}

// An emitter the demo does not know, in a state and city it lacks: the
// pending rows and the attention lines of the resolution.
TEST(CargaDemo, EmitenteDesconhecidoFicaPendente)
{
    // Loaded without a company, so no buying company is given.
    CargaDemo t;
    ASSERT_TRUE(t.carrega(kFornos)) << t.textoLog();
    // The header shows the same code 0001 as the pending emitter row below.
    EXPECT_EQ(t.ec("Codigo"), QStringLiteral("0001"));
    DataSet& em = t.b(NotaTrabalho::EmitenteCadastrar);
    // One pending emitter row holds the XML's data, typed "F", for registration later.
    ASSERT_EQ(em.recordCount(), 1);
    EXPECT_EQ(em.asString(QStringLiteral("Codigo")), QStringLiteral("0001"));
    EXPECT_EQ(em.asString(QStringLiteral("CGC")), QStringLiteral("75.277.525/0001-78"));
    EXPECT_EQ(em.asString(QStringLiteral("Razao_Social")), QStringLiteral("FORNOS LTDA"));
    EXPECT_EQ(em.asString(QStringLiteral("Nome_Fantasia_EmitDest")), QStringLiteral("FORNOS"));
    EXPECT_EQ(em.asString(QStringLiteral("Tipo")), QStringLiteral("F"));
    // The unknown city and state each leave a pending row.
    EXPECT_EQ(t.b(NotaTrabalho::CidadesCadastrar).recordCount(), 1);
    EXPECT_EQ(t.b(NotaTrabalho::CidadesCadastrar).asString(QStringLiteral("Cidade")), QStringLiteral("BLUMENAU"));
    EXPECT_EQ(t.b(NotaTrabalho::Estado).asString(QStringLiteral("UF")), QStringLiteral("SC"));
    // The country is found, so no pending row is left for it.
    EXPECT_EQ(t.b(NotaTrabalho::Pais).recordCount(), 0);   // BRASIL is in the demo
    for (const char* linha : {"Atenção: Emitente Fornos LTDA não cadastrado no sistema",
                              "Atenção: Estado SC não cadastrado no sistema",
                              "Atenção: Cidade Blumenau não cadastrada no sistema"})
        EXPECT_TRUE(t.logTem(QString::fromUtf8(linha))) << linha << "\n" << t.textoLog();
    EXPECT_FALSE(t.logTem(QStringLiteral("Atenção: Pais ")));
    // The note's FEmitente flag stays false for an emitter the demo lacks.
    EXPECT_FALSE(t.nota->FEmitente);
}

// The unattended load, as a process, on a back office created by the
// program's own demo command.
TEST(CargaDemo, LinhaDeComandoImprimeANotaEmJson)
{
    ProgramaDemo p;
    ASSERT_TRUE(p.criaRetaguarda());

    const QString nota = p.d.filePath(QStringLiteral("nota.xml"));
    // QFile::copy does not overwrite, and the fresh temporary folder guarantees the target is
    // absent.
    ASSERT_TRUE(QFile::copy(apoio::fixtures(QString::fromLatin1(kAlimentos)), nota));
    QProcess carga;
    // The back office folder comes first, then the load options; --json makes standard output a
    // JSON document.
    p.inicia(carga, {p.raiz, QStringLiteral("--carregar"), nota, QStringLiteral("--empresa"), QStringLiteral("0001"),
                     QStringLiteral("--json")});
    ASSERT_TRUE(carga.waitForFinished(120000));
    // Read before the exit check, so a non-zero exit can report the error output.
    const QByteArray erros = carga.readAllStandardError();
    ASSERT_EQ(carga.exitCode(), 0) << erros.toStdString();
    // The parse error starts zeroed, and fromJson fills it.
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(carga.readAllStandardOutput(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    const QJsonObject o = doc.object();
    EXPECT_TRUE(o.value(QStringLiteral("carregada")).toBool());
    const QJsonObject cab = o.value(QStringLiteral("cabecalho")).toObject();
    EXPECT_EQ(cab.value(QStringLiteral("Codigo")).toString(), QStringLiteral("5000"));
    EXPECT_EQ(cab.value(QStringLiteral("Numero_do_Documento")).toString(), QStringLiteral("047649"));
    // A tolerance of half a cent compares money held as double.
    EXPECT_NEAR(cab.value(QStringLiteral("Valor_Nota_Fiscal")).toDouble(), 879.68, 0.005);
    const QJsonArray itens = o.value(QStringLiteral("itens")).toArray();
    // The sample's 16 items all come out, the first matched to internal item 0000000001.
    ASSERT_EQ(itens.size(), 16);
    EXPECT_EQ(itens.at(0).toObject().value(QStringLiteral("Codigo_do_Item")).toString(), QStringLiteral("0000000001"));
    const QJsonArray parcelas = o.value(QStringLiteral("parcelas")).toArray();
    ASSERT_EQ(parcelas.size(), 1);
    // The single installment carries the full note value.
    EXPECT_NEAR(parcelas.at(0).toObject().value(QStringLiteral("Valor_do_Documento")).toDouble(), 879.68, 0.005);
    // The emitter is the demo supplier, so nothing is pending.
    EXPECT_TRUE(o.value(QStringLiteral("cadastros_pendentes")).toObject().value(QStringLiteral("emitente")).toArray().isEmpty());
    // The signature and the certificate that made it (this sample was changed after signing).
    EXPECT_EQ(o.value(QStringLiteral("assinatura")).toString(), QStringLiteral("inválida"));
    EXPECT_EQ(o.value(QStringLiteral("assinatura_motivo")).toString(), QStringLiteral("o documento foi alterado depois de assinado"));
    const QJsonObject cert = o.value(QStringLiteral("certificado")).toObject();
    EXPECT_EQ(cert.value(QStringLiteral("titular")).toString(), QStringLiteral("GRINGS E FILHOS LTDA:03102452000172"));
    EXPECT_EQ(cert.value(QStringLiteral("documento")).toString(), QStringLiteral("03102452000172"));
    // Only the date prefix is fixed; the time after "T" is left unchecked.
    EXPECT_TRUE(cert.value(QStringLiteral("valido_de")).toString().startsWith(QStringLiteral("2018-05-02T")));
    EXPECT_TRUE(cert.value(QStringLiteral("valido_ate")).toString().startsWith(QStringLiteral("2019-05-02T")));
    // The message log goes to the error output in this mode.
    EXPECT_TRUE(QString::fromUtf8(erros).contains(QStringLiteral("Arquivo carregado !"))) << erros.toStdString();
}

// The unattended load of a CT-e: the root element makes it one; the company
// comes from --empresa, the demo knows the carrier and its freight link, and
// without a company the load is refused.
TEST(CargaDemo, LinhaDeComandoCarregaCte)
{
    ProgramaDemo p;
    ASSERT_TRUE(p.criaRetaguarda());

    const QString conhecimento = p.d.filePath(QStringLiteral("frete.xml"));
    ASSERT_TRUE(QFile::copy(apoio::fixtures(QString::fromLatin1(amostras::kTeste1)), conhecimento));
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void
    // and this lambda returns the exit code and JSON object. The error output goes back through
    // the pointer.
    auto carrega = [&](const QStringList& extra, QByteArray* erros) {
        QProcess carga;
        p.inicia(carga, QStringList{p.raiz, QStringLiteral("--carregar"), conhecimento, QStringLiteral("--json")} + extra);
        EXPECT_TRUE(carga.waitForFinished(120000));
        *erros = carga.readAllStandardError();
        QJsonParseError e{};
        const QJsonDocument doc = QJsonDocument::fromJson(carga.readAllStandardOutput(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
        return std::make_pair(carga.exitCode(), doc.object());
    };

    QByteArray erros;
    // First run without --empresa: it must exit with 1 and give the refusal message. Standard
    // output must still parse as JSON, with no cabecalho.
    const auto [falha, vazio] = carrega({}, &erros);
    EXPECT_EQ(falha, 1);
    EXPECT_TRUE(QString::fromUtf8(erros).contains(QStringLiteral("Informe a Empresa ao carregar CTE !"))) << erros.toStdString();
    EXPECT_TRUE(vazio.value(QStringLiteral("cabecalho")).isNull());

    // Second run with company 0001 and freight nature 2. The same erros buffer is overwritten with
    // this run's output.
    const auto [codigo, o] = carrega({QStringLiteral("--empresa"), QStringLiteral("0001"), QStringLiteral("--natureza"),
                                      QStringLiteral("2")},
                                     &erros);
    ASSERT_EQ(codigo, 0) << erros.toStdString();
    EXPECT_TRUE(o.value(QStringLiteral("carregada")).toBool());
    const QJsonObject cab = o.value(QStringLiteral("cabecalho")).toObject();
    // The carrier is demo supplier 5900, the document type CT-E and the CFOP 2353.
    EXPECT_EQ(cab.value(QStringLiteral("Codigo")).toString(), QStringLiteral("5900"));
    EXPECT_EQ(cab.value(QStringLiteral("Tipo_do_Documento")).toString(), QStringLiteral("CT-E"));
    EXPECT_EQ(cab.value(QStringLiteral("Tipo_de_Operacao")).toString(), QStringLiteral("O"));
    EXPECT_EQ(cab.value(QStringLiteral("CFO")).toString(), QStringLiteral("2353"));
    // The --natureza value appears unchanged in the header.
    EXPECT_EQ(cab.value(QStringLiteral("Natureza_do_Frete")).toString(), QStringLiteral("2"));
    EXPECT_EQ(cab.value(QStringLiteral("Codigo_da_Empresa")).toString(), QStringLiteral("0001"));
    EXPECT_NEAR(cab.value(QStringLiteral("Valor_Nota_Fiscal")).toDouble(), 221.19, 0.005);
    // This sample has no signature, so no certificate object is emitted.
    EXPECT_EQ(o.value(QStringLiteral("assinatura")).toString(), QStringLiteral("ausente"));
    EXPECT_TRUE(o.value(QStringLiteral("certificado")).isNull());
    const QJsonArray itens = o.value(QStringLiteral("itens")).toArray();
    ASSERT_EQ(itens.size(), 1);
    // The one item is the carrier's freight link, internal item 0000000005.
    EXPECT_EQ(itens.at(0).toObject().value(QStringLiteral("Codigo_do_Item")).toString(), QStringLiteral("0000000005"));
    EXPECT_EQ(o.value(QStringLiteral("referenciados")).toArray().size(), 1);
    // The load produces one referenced document and no installments.
    EXPECT_TRUE(o.value(QStringLiteral("parcelas")).toArray().isEmpty());
    EXPECT_TRUE(o.value(QStringLiteral("cadastros_pendentes")).toObject().value(QStringLiteral("emitente")).toArray().isEmpty());
}
