// The purchase order a note names on its items (xPed, nItemPed): tied at load
// only when it is an open order of this supplier and company.

#include "apoio.h"
#include "carga_nfe.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "nota_trabalho.h"
#include "ordem_da_nota.h"
#include "referencias.h"
#include "retaguarda_teste.h"
#include "fbconexao.h"
#include "retaguarda.h"
#include "transacao.h"
#include "variante.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nidral;

namespace {

// One item, xPed 230772, nItemPed 1; issued by CNPJ 06117473000150.
// The diesel supplier's note, which the unattended import posts.
const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";

const char* kPedido = "akretion__nfelib__41170706117473000150550010000463202612756525-procNFe.xml";

struct CasoOrdem {
    const char* nome;
    const char* xPed;          // replaces the note's 230772; nullptr drops the tag
    const char* nItemPed;      // replaces the note's 1
    const char* situacao;      // of the order 230772
    const char* fornecedor;    // supplier code of the order: 7000 is the note's, 7001 another
    const char* empresa;       // of the order
    const char* ocEsperada;    // Numero_da_OC of the row and the header
    int itemEsperado;          // Item_da_OC of the row
    const char* linhaLog;      // a line the log must hold
};

struct Carga {
    teste::Retaguarda r{true};
    TLog log;

    Carga()
    {
        defineVarianteProcesso(Variante::Nidral);
        log.MaxAltura = 100000;
        // The demo's own supplier and order of this sample make way for the cases'.
        for (const char* sql : {"DELETE FROM COM_OCI WHERE \"Numero da OC\" = '230772'",
                                "DELETE FROM COM_OCC WHERE \"Numero da OC\" = '230772'",
                                "DELETE FROM EST_FORNPROD WHERE \"Codigo\" = '5901'",
                                "DELETE FROM CAD_DESTINAT WHERE \"Codigo\" = '5901'"})
            executaSql(r.dm().conexao(), QString::fromLatin1(sql));
        r.insere(QStringLiteral("CAD_DESTINAT"), {{"Codigo", "7000"}, {"Tipo", "F"}, {"Nome Fantasia EmitDest", "UNIMAKE"},
                                                  {"Razao Social", "UNIMAKE SOLUCOES CORPORATIVAS LTDA"},
                                                  {"CGC", "06.117.473/0001-50"}});
        r.insere(QStringLiteral("CAD_DESTINAT"), {{"Codigo", "7001"}, {"Tipo", "F"}, {"Nome Fantasia EmitDest", "OUTRO"},
                                                  {"Razao Social", "OUTRO FORNECEDOR LTDA"}, {"CGC", "11.222.333/0001-81"}});
    }
    void ordem(const char* numero, const char* situacao, const char* fornecedor, const char* empresa)
    {
        r.insere(QStringLiteral("COM_OCC"), {{"Numero da OC", numero}, {"Codigo da Empresa", empresa}, {"Tipo", "F"},
                                             {"Codigo", fornecedor}, {"CFO", "2102"}, {"Situacao da OC", situacao},
                                             {"Frete Incluso na Nota", "N"}, {"ICMS sobre Total NF", "S"}});
        // Item 1 is not the note's product; item 2 is of another code too.
        for (int i : {1, 2})
            r.insere(QStringLiteral("COM_OCI"), {{"Numero da OC", numero}, {"Item da OC", i}, {"Codigo da Empresa", empresa},
                                                 {"Codigo do Item", QStringLiteral("000000000%1").arg(i)},
                                                 {"Quantidade", 5.0}, {"Quantidade Entregue", 0.0}});
    }
};

QByteArray notaCom(const char* xPed, const char* nItemPed)
{
    QFile f(apoio::fixtures(QString::fromLatin1(kPedido)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    xml.replace("<xPed>230772</xPed>", xPed ? QByteArray("<xPed>") + xPed + "</xPed>" : QByteArray());
    xml.replace("<nItemPed>1</nItemPed>", nItemPed ? QByteArray("<nItemPed>") + nItemPed + "</nItemPed>" : QByteArray());
    return xml;
}

} // namespace

TEST(OrdemDaNota, SoUmaOrdemAbertaDoMesmoFornecedorEEmpresaEhSugerida)
{
    const CasoOrdem casos[] = {
        {"aberta do fornecedor", "230772", "1", "ABERTO", "7000", "0001", "230772", 1,
         "Ordem de Compra 230772 sugerida pela nota"},
        {"nItemPed escolhe o item pela sequência", "230772", "2", "ABERTO", "7000", "0001", "230772", 2, nullptr},
        {"nItemPed de item que a ordem não tem", "230772", "9", "ABERTO", "7000", "0001", "230772", 0, nullptr},
        {"sem nItemPed", "230772", nullptr, "ABERTO", "7000", "0001", "230772", 0, nullptr},
        {"fechada", "230772", "1", "ENTREGUE", "7000", "0001", "", 0,
         "Atenção: Ordem de Compra 230772 informada na nota não encontrada em aberto para este fornecedor"},
        {"de outro fornecedor", "230772", "1", "ABERTO", "7001", "0001", "", 0,
         "Atenção: Ordem de Compra 230772 informada na nota não encontrada em aberto para este fornecedor"},
        {"de outra empresa", "230772", "1", "ABERTO", "7000", "0002", "", 0, nullptr},
        {"número que nenhuma ordem tem", "999999", "1", "ABERTO", "7000", "0001", "", 0,
         "Atenção: Ordem de Compra 999999 informada na nota não encontrada em aberto para este fornecedor"},
        {"nota sem xPed", nullptr, nullptr, "ABERTO", "7000", "0001", "", 0, nullptr},
    };
    for (const CasoOrdem& c : casos) {
        SCOPED_TRACE(c.nome);
        Carga t;
        t.ordem("230772", c.situacao, c.fornecedor, c.empresa);
        ReferenciasCarga refs{t.r.dm()};
        NotaTrabalho nota{t.r.dm()};
        CarregadorNFe carregador{nota, refs, t.log};
        ASSERT_TRUE(carregador.carrega(t.r.grava(QStringLiteral("nota.xml"), notaCom(c.xPed, c.nItemPed)),
                                       ModoImportacao::NFe(), QStringLiteral("0001")))
            << t.log.LtLog().join(QLatin1Char('\n')).toStdString();
        DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
        DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
        ASSERT_EQ(ei.recordCount(), 1);
        ei.first();
        EXPECT_EQ(ei.asString(QStringLiteral("Numero_da_OC")).trimmed(), QString::fromLatin1(c.ocEsperada));
        EXPECT_EQ(ei.asInteger(QStringLiteral("Item_da_OC")), c.itemEsperado);
        EXPECT_EQ(ec.asString(QStringLiteral("Numero_da_OC")).trimmed(), QString::fromLatin1(c.ocEsperada));
        EXPECT_EQ(ec.asString(QStringLiteral("Numero_da_OC_Link")).trimmed(), QString::fromLatin1(c.ocEsperada));
        if (*c.ocEsperada) {
            // Copied from the order as choosing it by hand does.
            EXPECT_EQ(ec.asString(QStringLiteral("Codigo")).trimmed(), QStringLiteral("7000"));
            EXPECT_EQ(ec.asString(QStringLiteral("ICMS_sobre_Total_NF")).trimmed(), QStringLiteral("S"));
        }
        // The items grid points out a row whose named order is not tied.
        const QString falta = faltaNoItem(ei, 0);
        if (c.xPed && !*c.ocEsperada)
            EXPECT_TRUE(falta.contains(QStringLiteral("Item sem Ordem de Compra (a nota informa o pedido ") + QString::fromLatin1(c.xPed)))
                << falta.toStdString();
        else
            EXPECT_FALSE(falta.contains(QStringLiteral("Ordem de Compra"))) << falta.toStdString();
        EXPECT_TRUE(falta.contains(QStringLiteral("Item sem correspondente no cadastro de itens"))) << falta.toStdString();
        if (c.linhaLog)
            EXPECT_TRUE(t.log.LtLog().join(QLatin1Char('\n')).contains(QString::fromUtf8(c.linhaLog)))
                << t.log.LtLog().join(QLatin1Char('\n')).toStdString();
        if (!c.xPed)
            EXPECT_FALSE(t.log.LtLog().join(QLatin1Char('\n')).contains(QStringLiteral("Ordem de Compra")));
    }
}

// The unattended import of the diesel sample naming the demo's open order
// 000005 on its item: the note is posted with its order link, the order
// item's delivered quantity grows by the note's and the order, now complete,
// is closed.
TEST(OrdemDaNota, ImportarLigaANotaAOrdemEAtualizaAsQuantidades)
{
    defineVarianteProcesso(Variante::Nidral);
    QTemporaryDir d;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
    env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
    const QString raiz = d.filePath(QStringLiteral("retaguarda"));
    auto roda = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
        EXPECT_TRUE(p.waitForFinished(240000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    auto r = roda({QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();

    QFile f(apoio::fixtures(QString::fromLatin1(kDiesel)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    const qsizetype fim = xml.indexOf("</prod>");
    ASSERT_GT(fim, 0);
    xml.insert(fim, "<xPed>000005</xPed><nItemPed>1</nItemPed>");
    const QString nota = d.filePath(QStringLiteral("diesel-pedido.xml"));
    apoio::gravaArquivo(nota, xml);

    // The sample, edited here, no longer matches its signature: posted on purpose.
    r = roda({raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), QStringLiteral("0001"),
              QStringLiteral("--aceitar-assinatura-invalida")});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_TRUE(r.second.contains(QStringLiteral("Ordem de Compra 000005 sugerida pela nota"))) << r.second.toStdString();
    EXPECT_TRUE(r.second.contains(QStringLiteral("diesel-pedido.xml: importado no lançamento 000002"))) << r.second.toStdString();

    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    p.banco = bancoDaRaiz(raiz);
    TDM_BDE dm(p);
    ASSERT_TRUE(dm.sessaoAberta()) << dm.erroSessao().toStdString();
    auto valor = [&](const QString& sql) {
        QSqlQuery q = executaSql(dm.conexao(), sql);
        return q.next() ? q.value(0) : QVariant();
    };
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Numero da OC\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = '000002'"))
                  .toString().trimmed(),
              QStringLiteral("000005"));
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Numero da OC\" FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = '000002'"))
                  .toString().trimmed(),
              QStringLiteral("000005"));
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Item da OC\" FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = '000002'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT \"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = '000005' "
                                          "AND \"Item da OC\" = 1")).toDouble(),
                     1.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = '000005'")).toString().trimmed(),
              QStringLiteral("ENTREGUE"));
    // The granola supplier's order is untouched.
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = '000001'")).toString().trimmed(),
              QStringLiteral("ABERTO"));
}

// The note of an emitter whose CNPJ has letters: loaded with its CNPJ in the
// mask, found among the suppliers by it, and its order tied only when the
// order's supplier has that CNPJ; a supplier registered with the digits alone
// (as the loader once reduced such a CNPJ) is another company.
TEST(OrdemDaNota, EmitenteComCnpjAlfanumerico)
{
    struct Caso {
        const char* nome;
        const char* fornecedor;   // of the order: 7002 has the note's CNPJ, 7003 only its digits
        const char* ocEsperada;
    };
    for (const Caso& c : {Caso{"ordem do emitente", "7002", "230772"}, Caso{"ordem de quem tem só os dígitos", "7003", ""}}) {
        SCOPED_TRACE(c.nome);
        Carga t;
        t.r.insere(QStringLiteral("CAD_DESTINAT"), {{"Codigo", "7002"}, {"Tipo", "F"}, {"Nome Fantasia EmitDest", "ALFA"},
                                                    {"Razao Social", "ALFA NUMERICA LTDA"}, {"CGC", "XT.9CD.VWJ/0001-72"}});
        t.r.insere(QStringLiteral("CAD_DESTINAT"), {{"Codigo", "7003"}, {"Tipo", "F"}, {"Nome Fantasia EmitDest", "DIGITOS"},
                                                    {"Razao Social", "SO DIGITOS LTDA"}, {"CGC", "000.090.001-72"}});
        t.ordem("230772", "ABERTO", c.fornecedor, "0001");
        ReferenciasCarga refs{t.r.dm()};
        NotaTrabalho nota{t.r.dm()};
        CarregadorNFe carregador{nota, refs, t.log};
        const QByteArray xml = teste::comOutroEmitente(notaCom("230772", "1"), "06117473000150", "XT9CDVWJ000172");
        ASSERT_TRUE(carregador.carrega(t.r.grava(QStringLiteral("nota.xml"), xml), ModoImportacao::NFe(), QStringLiteral("0001")))
            << t.log.LtLog().join(QLatin1Char('\n')).toStdString();
        DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
        EXPECT_EQ(ec.asString(QStringLiteral("CGC")), QStringLiteral("XT.9CD.VWJ/0001-72"));
        EXPECT_EQ(ec.asString(QStringLiteral("Codigo")).trimmed(), QStringLiteral("7002"));
        EXPECT_TRUE(ec.asString(QStringLiteral("Chave_Acesso_NFe")).contains(QStringLiteral("XT9CDVWJ000172")));
        EXPECT_EQ(nota.buffer(NotaTrabalho::EmitenteCadastrar).recordCount(), 0);
        EXPECT_EQ(ec.asString(QStringLiteral("Numero_da_OC")).trimmed(), QString::fromLatin1(c.ocEsperada));
    }
}

// The public sample naming its buyer's order, as it stands, into the demo back
// office: its supplier and open order are there, so the unattended import ties
// the item to the order and, posting it, delivers the order in full.
TEST(OrdemDaNota, AmostraPublicaComPedidoNoDemo)
{
    defineVarianteProcesso(Variante::Nidral);
    QTemporaryDir d;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
    env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
    const QString raiz = d.filePath(QStringLiteral("retaguarda"));
    auto roda = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
        EXPECT_TRUE(p.waitForFinished(240000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    auto r = roda({QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    // The supplier has no earlier note: the company's defaults give the choices.
    apoio::gravaArquivo(d.filePath(QStringLiteral("Nidral.ini")),
                        "[Importacao0001]\nTipoOperacao=C\nConta=0001\nTipoLancamento=V\nFormaPagamento=01\n"
                        "OperacaoCaixa=06\nHistorico=0001\n");

    // The public sample's signature does not hold as published, and its ICMS total
    // differs from its items' (2,05 against 0,00): posted on purpose.
    r = roda({raiz, QStringLiteral("--importar"), apoio::fixtures(QString::fromLatin1(kPedido)), QStringLiteral("--empresa"),
              QStringLiteral("0001"), QStringLiteral("--aceitar-assinatura-invalida"), QStringLiteral("--aceitar-diferencas")});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_TRUE(r.second.contains(QStringLiteral("Ordem de Compra 230772 sugerida pela nota"))) << r.second.toStdString();

    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    p.banco = bancoDaRaiz(raiz);
    TDM_BDE dm(p);
    ASSERT_TRUE(dm.sessaoAberta()) << dm.erroSessao().toStdString();
    auto valor = [&](const QString& sql) {
        QSqlQuery q = executaSql(dm.conexao(), sql);
        return q.next() ? q.value(0) : QVariant();
    };
    const QString n = valor(QStringLiteral("SELECT \"Numero do Lancamento\" FROM EST_NOTAEC WHERE \"Chave_Acesso_NFe\" = "
                                           "'41170706117473000150550010000463202612756525'")).toString();
    ASSERT_FALSE(n.isEmpty()) << r.second.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Codigo\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = '%1'").arg(n)).toString(),
              QStringLiteral("5901"));
    QSqlQuery i = executaSql(dm.conexao(), QStringLiteral("SELECT \"Codigo do Item\", \"Numero da OC\", \"Item da OC\" FROM EST_NOTAEI "
                                                          "WHERE \"Numero do Lancamento\" = ?"),
                             {n});
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toString(), QStringLiteral("0000000008"));
    EXPECT_EQ(i.value(1).toString().trimmed(), QStringLiteral("230772"));
    EXPECT_EQ(i.value(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT \"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = '230772' "
                                          "AND \"Item da OC\" = 1")).toDouble(),
                     1.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = '230772'")).toString().trimmed(),
              QStringLiteral("ENTREGUE"));
}
