// The main screen's start-up, refresh, load and company change, without the
// screen, on the demo back office.

#include "tela_teste.h"

#include "dm_bde.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include "fbconexao.h"

using namespace nidral;
using teste::Tela;

// The first activation creates the 51 controllers step by step and refreshes
// the 21 reference steps; a second activation does nothing. A back office
// without the installation's row leaves the client code empty.
TEST(NucleoNidral, PrimeiraAtivacaoUmaVez)
{
    Tela t([](teste::Retaguarda& r) {
        QSqlQuery q(r.dm().conexao().db());
        EXPECT_TRUE(q.exec(QStringLiteral("delete from CAD_SYSTABLE")));
    });
    ASSERT_TRUE(t.ativa()) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral(" Carregado")), 51) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral("1/51 Estados Carregado")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral("51/51 COTACAO Carregado")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral(" Atualizado")), 21);
    // Steps 17 and 19 load nothing and repeat the name of the step before.
    EXPECT_EQ(t.linhasCom(QStringLiteral("17/21 TpOperac Atualizado")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral("19/21 Iten_Com Atualizado")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Ok     : Dados carregados com sucesso")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Ok     : Dados atualizados com sucesso")), 1);
    EXPECT_TRUE(t.nucleo->referencias().codigoCliente().isEmpty());
    EXPECT_GT(t.nucleo->buffer(ttbCAD_CFO)->recordCount(), 0);
    EXPECT_EQ(t.nucleo->buffer(ttbCAD_EMPRESAS)->recordCount(), 2);

    DataSet* empresas = t.nucleo->buffer(ttbCAD_EMPRESAS);
    const int linhas = t.log.LtLog().size();
    EXPECT_TRUE(t.ativa());
    EXPECT_EQ(t.log.LtLog().size(), linhas);
    EXPECT_EQ(t.nucleo->buffer(ttbCAD_EMPRESAS), empresas);   // the same controllers
}

// Refreshing while the note has no company leaves the open orders as they
// were; with a company it reads that company's open orders, and a row added
// to a reference table meanwhile is seen.
TEST(NucleoNidral, AtualizarRecarregaAsReferencias)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    DataSet* occ = t.nucleo->buffer(ttbCOM_OCC);
    EXPECT_EQ(occ->recordCount(), 0);
    t.r.insere(QStringLiteral("CAD_CFO"), {{"Codigo Fiscal de Operacao", "1949"}, {"Descricao do CFO", "OUTRAS"}});
    ASSERT_TRUE(t.nucleo->atualiza());
    EXPECT_EQ(occ->recordCount(), 0);
    EXPECT_GE(t.nucleo->buffer(ttbCAD_CFO)->find({QStringLiteral("Codigo_Fiscal_de_Operacao")}, {QStringLiteral("1949")}), 0);

    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(QStringLiteral("0001"));
    ASSERT_EQ(occ->recordCount(), 3);   // the demo's three open orders
    // An order of another state stays out; orders not open too.
    t.r.insere(QStringLiteral("COM_OCC"), {{"Numero da OC", "000002"}, {"Codigo da Empresa", "0001"}, {"Situacao da OC", "FECHADO"}});
    t.r.insere(QStringLiteral("COM_OCC"), {{"Numero da OC", "000003"}, {"Codigo da Empresa", "0001"}, {"Situacao da OC", "ABERTO"}});
    t.r.insere(QStringLiteral("COM_OCC"), {{"Numero da OC", "000004"}, {"Codigo da Empresa", "0002"}, {"Situacao da OC", "ABERTO"}});
    ASSERT_TRUE(t.nucleo->atualiza());
    EXPECT_EQ(occ->recordCount(), 4);
    EXPECT_GE(occ->find({QStringLiteral("Numero_da_OC")}, {QStringLiteral("000003")}), 0);
}

// A load through the screen's core: the working folder is made and its text
// files go, the reactions are attached, the operation gets its description.
TEST(NucleoNidral, CargaPreparaPastaEAnexaReacoes)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    const QString pasta = t.nucleo->preparaPastaTrabalho();
    QFile sobra(pasta + QStringLiteral("sobra.txt"));
    ASSERT_TRUE(sobra.open(QIODevice::WriteOnly));
    sobra.close();
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("sobra.txt")));
    EXPECT_EQ(t.nucleo->arquivo(), QStringLiteral("nota.xml"));
    EXPECT_EQ(t.ecs("Tipo_de_Operacao"), QStringLiteral("C"));
    EXPECT_EQ(t.ecs("Descricao_da_Operacao"), QStringLiteral("COMPRA"));   // AlteraTipoOperacao
    t.ec().edit();
    t.ec().setValue(QStringLiteral("Tipo_de_Operacao"), QStringLiteral("D"));
    EXPECT_EQ(t.ecs("Descricao_da_Operacao"), QStringLiteral("DEVOLUCAO"));
    t.ec().setValue(QStringLiteral("Tipo_de_Operacao"), QStringLiteral("Z"));   // unknown: nothing changes
    EXPECT_EQ(t.ecs("Descricao_da_Operacao"), QStringLiteral("DEVOLUCAO"));
    t.ec().post();

    // A file that is not an XML is refused and the mode's load says so.
    EXPECT_FALSE(t.nucleo->carrega(t.r.grava(QStringLiteral("nota.txt"), "nfe")));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Arquivo inválido, não carregado !")), 1) << t.textoLog();
}

// Changing the company: name and regime, the company's open orders and entry
// parameters, every item run through the cost and price steps, and the
// installments on the company's cash account.
TEST(NucleoNidral, TrocaDeEmpresaRecalculaItensEParcelas)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    QStringList recalculados, precos;
    int segurando = 0;
    t.nucleo->recalculaItem = [&](DataSet& ei) {
        EXPECT_TRUE(ei.isEditing());
        recalculados << ei.asString(QStringLiteral("Sequencia_do_Lancamento"));
        ei.setValue(QStringLiteral("Custo_Unitario"), 1.5);
    };
    t.nucleo->preparaPrecoVenda = [&](DataSet& ei) { precos << ei.asString(QStringLiteral("Sequencia_do_Lancamento")); };
    t.nucleo->seguraReacoesPreco = [&](bool s) { segurando += s ? 1 : -1; };
    const int itens = t.ei().recordCount();
    ASSERT_GT(itens, 3);
    t.empresa(QStringLiteral("0001"));

    EXPECT_EQ(t.ecs("Nome_Fantasia_Empresa"), QStringLiteral("DANIELA"));
    EXPECT_EQ(t.nucleo->regimeTributario(), QStringLiteral("DEBITO/CREDITO"));
    EXPECT_TRUE(t.nucleo->temParametros());
    EXPECT_TRUE(t.nucleo->parametroLigado(QStringLiteral("Atualiza_Tabela_Preco")));
    EXPECT_EQ(recalculados.size(), itens);
    EXPECT_EQ(precos.size(), itens);
    EXPECT_EQ(segurando, 0);   // the price reactions are given back
    EXPECT_EQ(t.ei().recNo(), 1);
    EXPECT_FALSE(t.ei().isEditing());
    for (int i = 0; i < itens; ++i)
        EXPECT_DOUBLE_EQ(t.ei().valueAt(i, t.ei().fieldIndex(QStringLiteral("Custo_Unitario"))).toDouble(), 1.5);

    // The cash account 0001 of the demo is a cash box ("X"): operation 06.
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    ASSERT_GT(cp.recordCount(), 0);
    for (int i = 0; i < cp.recordCount(); ++i) {
        auto v = [&](const char* c) { return cp.valueAt(i, cp.fieldIndex(QString::fromLatin1(c))).toString(); };
        EXPECT_EQ(v("Codigo_da_Conta"), QStringLiteral("0001"));
        EXPECT_EQ(v("Tipo_da_Conta"), QStringLiteral("X"));
        EXPECT_EQ(v("Tipo_de_Operacao"), QStringLiteral("06"));
        EXPECT_EQ(v("Descricao_Operacao"), QStringLiteral("SAIDA CAIXA"));
        EXPECT_EQ(v("Tipo_do_Lancamento"), QStringLiteral("C"));
        EXPECT_EQ(v("Descricao_do_Lancamento"), QStringLiteral("COMPRA A PRAZO"));
    }

    // A failing item stops the loop with its log line; the reactions come back.
    recalculados.clear();
    t.nucleo->recalculaItem = [&](DataSet& ei) {
        recalculados << ei.asString(QStringLiteral("Sequencia_do_Lancamento"));
        if (recalculados.size() == 2)
            throw ErroDataSet(QStringLiteral("falhou"));
    };
    t.empresa(QStringLiteral("0002"));
    EXPECT_EQ(recalculados.size(), 2);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Verificar cadastro do Item ")), 1) << t.textoLog();
    EXPECT_EQ(segurando, 0);
    EXPECT_EQ(t.nucleo->regimeTributario(), QStringLiteral("SIMPLES NACIONAL"));
    EXPECT_EQ(t.ei().recNo(), 1);
}

// A company without entry parameters is logged once and runs with every
// parameter off; its installments keep their accounts; no crash.
TEST(NucleoNidral, EmpresaSemParametrosDeEntrada)
{
    Tela t([](teste::Retaguarda& r) {
        r.insere(QStringLiteral("CAD_EMPRESAS"), {{"Codigo da Empresa", "0003"}, {"Nome Fantasia Empresa", "SEM PARAMETROS"},
                                                  {"Tipo da Empresa", "DEBITO/CREDITO"}, {"Tributacao_Regime", "LUCRO PRESUMIDO"},
                                                  {"UF Empresa", "SP"}});
    });
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    int itens = 0;
    t.nucleo->recalculaItem = [&](DataSet&) { ++itens; };
    t.empresa(QStringLiteral("0003"));
    EXPECT_FALSE(t.nucleo->temParametros());
    EXPECT_FALSE(t.nucleo->parametroLigado(QStringLiteral("Atualiza_Tabela_Preco")));
    EXPECT_TRUE(t.nucleo->parametro(QStringLiteral("Tabela_Preco")).isEmpty());
    EXPECT_EQ(t.linhasCom(QStringLiteral("Empresa 0003 sem parâmetros de entrada")), 1) << t.textoLog();
    EXPECT_EQ(itens, t.ei().recordCount());
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    for (int i = 0; i < cp.recordCount(); ++i)
        EXPECT_TRUE(cp.valueAt(i, cp.fieldIndex(QStringLiteral("Codigo_da_Conta"))).toString().isEmpty());
    EXPECT_FALSE(estadoComandos(t.nucleo->situacao()).buscaTabelaPreco);

    // The filter of the entry CFOPs follows the company's state (SP, as the emitter's).
    EXPECT_EQ(t.nucleo->contextoConsulta().ufEmpresa, QStringLiteral("SP"));
}

// A Simples Nacional emitter's note in a "DEBITO/CREDITO" company takes the
// document's SN credit as the item's ICMS; a normal-regime emitter keeps it.
TEST(NucleoNidral, CreditoDoSimplesNacional)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    DataSet& ei = t.ei();
    for (int i = 0; i < ei.recordCount(); ++i) {
        ei.moveTo(i);
        ei.edit();
        ei.setValue(QStringLiteral("ICMS_CredSN_Aliquota"), 2.5);
        ei.setValue(QStringLiteral("ICMS_CredSN_Valor"), 1.25 + i);
        ei.post();
    }
    ei.first();
    const double icmsLido = ei.asFloat(QStringLiteral("Valor_do_ICMS"));
    t.nucleo->nota().FEmitenteSimples = false;
    t.empresa(QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(ei.asFloat(QStringLiteral("Valor_do_ICMS")), icmsLido);

    t.nucleo->nota().FEmitenteSimples = true;
    t.empresa(QStringLiteral("0002"));   // Simples company: no credit taken
    EXPECT_DOUBLE_EQ(ei.asFloat(QStringLiteral("Valor_do_ICMS")), icmsLido);
    t.empresa(QStringLiteral("0001"));
    for (int i = 0; i < ei.recordCount(); ++i) {
        EXPECT_DOUBLE_EQ(ei.valueAt(i, ei.fieldIndex(QStringLiteral("Aliquota_de_ICMS"))).toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(ei.valueAt(i, ei.fieldIndex(QStringLiteral("Valor_do_ICMS"))).toDouble(), 1.25 + i);
    }
}

// The working-location text names the back office actually in use.
TEST(NucleoNidral, DiretorioDeTrabalhoMostraOLocalUsado)
{
    Tela t;
    const QString texto = textoDiretorioTrabalho(t.r.dm());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Diretorio de trabalho: "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(t.r.dm().local().banco)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("X:"))) << texto.toStdString();
}

// The item's purchase-order column takes only open orders of the company; an
// item with an order but no internal code says the order cannot be loaded.
TEST(NucleoNidral, OrdemDeCompraDoItem)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(QStringLiteral("0001"));
    DataSet& ei = t.ei();
    ei.first();   // matched to 0000000001
    ei.edit();
    ei.setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000001"));
    EXPECT_EQ(t.eis("Numero_da_OC"), QStringLiteral("000001"));
    try {
        ei.setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000999"));
        ADD_FAILURE() << "aceitou uma ordem que não existe";
    } catch (const ErroDataSet& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Ordem de Compra 000999 não Encontrada !"));
    }
    EXPECT_EQ(t.eis("Numero_da_OC"), QStringLiteral("000001"));
    ei.setValue(QStringLiteral("Numero_da_OC"), QString());   // emptied: taken
    ei.post();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Ordem de Compra não carregada")), 0);

    ei.moveTo(3);   // no internal code
    ei.edit();
    ei.setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000001"));
    ei.post();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Ordem de Compra não carregada")), 1) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Em ITENS: Falta código para o Item 4")), 1) << t.textoLog();
    EXPECT_FALSE(t.nucleo->verificaOrdemDoItem());
}

// "Selecionar todos" marks only the items eligible for the price-table
// update: type "T", a purchase ("C") and a company whose parameters allow it.
TEST(NucleoNidral, SelecionarTodosMarcaSoOsElegiveis)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    DataSet& ei = t.ei();
    ei.moveTo(3);
    ei.edit();
    ei.setValue(QStringLiteral("Tipo_do_Item"), QStringLiteral("T"));
    ei.post();
    ei.moveTo(4);
    ei.edit();
    ei.setValue(QStringLiteral("Tipo_do_Item"), QStringLiteral("C"));
    ei.post();
    EXPECT_EQ(t.nucleo->marcaAtualizaTabela(true), 0);   // no company: no parameters
    t.empresa(QStringLiteral("0001"));
    ei.moveTo(1);
    const int marcados = t.nucleo->marcaAtualizaTabela(true);
    EXPECT_EQ(ei.recNo(), 2);   // the current item stays current
    int esperados = 0;
    const int cTipo = ei.fieldIndex(QStringLiteral("Tipo_do_Item"));
    const int cMarca = ei.fieldIndex(QStringLiteral("ATUALIZA_TBPRITE"));
    for (int l = 0; l < ei.recordCount(); ++l) {
        const bool elegivel = ei.valueAt(l, cTipo).toString() == QLatin1String("T");
        esperados += elegivel ? 1 : 0;
        EXPECT_EQ(ei.valueAt(l, cMarca).toBool(), elegivel) << l;
    }
    EXPECT_EQ(marcados, esperados);
    EXPECT_GE(marcados, 1);
    EXPECT_EQ(t.nucleo->marcaAtualizaTabela(false), esperados);
    for (int l = 0; l < ei.recordCount(); ++l)
        EXPECT_FALSE(ei.valueAt(l, cMarca).toBool()) << l;

    t.ec().edit();
    t.ec().setValue(QStringLiteral("Tipo_de_Operacao"), QStringLiteral("D"));
    t.ec().post();
    EXPECT_EQ(t.nucleo->marcaAtualizaTabela(true), 0);
}

// A table that cannot be read stops the start-up with its lines; loading and
// refreshing stay unavailable.
TEST(NucleoNidral, InicioQueFalhaDeixaCargaIndisponivel)
{
    Tela t([](teste::Retaguarda& r) {
        QSqlQuery q(r.dm().conexao().db());
        EXPECT_TRUE(q.exec(QStringLiteral("drop table EST_COTACAO")));
    });
    t.nucleo->telefoneSuporte = QStringLiteral("0800 000 0000");
    EXPECT_FALSE(t.ativa());
    EXPECT_TRUE(t.nucleo->erro());
    EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Programa não Inicializado")), 1) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral("51/51 Não Carregado")), 1) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Entre em contato com o Suporte Quor - 0800 000 0000")), 1) << t.textoLog();
    EXPECT_EQ(t.linhasCom(QStringLiteral(" Atualizado")), 0);
    const EstadoComandos e = estadoComandos(t.nucleo->situacao());
    EXPECT_FALSE(e.carregar);
    EXPECT_FALSE(e.atualizar);
    EXPECT_FALSE(t.nucleo->carrega(t.r.copia(QString::fromLatin1(teste::kAlimentos), QStringLiteral("nota.xml"))));
}

// The document kind follows the file's root element: a CT-e chosen with the
// NF-e load is loaded as a CT-e (company asked, its reaction run, the
// lookups told its states); in conference mode, and by the CT-e load when the
// file is an NF-e, it is refused. The next load starts from the mode chosen.
TEST(NucleoNidral, CteReconhecidoPelaRaiz)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    int perguntas = 0;
    t.nucleo->escolheEmpresaCte = [&perguntas] {
        ++perguntas;
        return std::optional<QString>(QStringLiteral("0001"));
    };
    const QString cte = t.r.copia(QStringLiteral("Engenere__BrazilFiscalReport__dacte_test_1.xml"), QStringLiteral("frete.xml"));

    t.nucleo->defineModo(ModoImportacao::Conferencia());
    EXPECT_FALSE(t.nucleo->carrega(cte));
    EXPECT_EQ(perguntas, 0);

    t.nucleo->defineModo(ModoImportacao::NFe());
    ASSERT_TRUE(t.nucleo->carrega(cte)) << t.textoLog();
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(t.nucleo->modo().cte);
    EXPECT_EQ(t.nucleo->modo().rotulo, QStringLiteral("CT-e"));
    EXPECT_EQ(t.ecs("Tipo_do_Documento"), QStringLiteral("CT-E"));
    EXPECT_EQ(t.ecs("Tipo_de_Operacao"), QStringLiteral("O"));
    EXPECT_EQ(t.ecs("Codigo_da_Empresa"), QStringLiteral("0001"));
    EXPECT_EQ(t.nucleo->regimeTributario(), QStringLiteral("DEBITO/CREDITO"));
    EXPECT_TRUE(t.nucleo->temParametros());
    const ContextoConsulta c = t.nucleo->contextoConsulta();
    EXPECT_TRUE(c.cte);
    EXPECT_EQ(c.ufInicioCte, QStringLiteral("SC"));
    EXPECT_EQ(c.ufFimCte, QStringLiteral("SP"));

    // The next load starts from the mode chosen (NF-e): an NF-e loads.
    const QString nfe = t.r.copia(QString::fromLatin1(teste::kAlimentos), QStringLiteral("nota.xml"));
    ASSERT_TRUE(t.nucleo->carrega(nfe)) << t.textoLog();
    EXPECT_FALSE(t.nucleo->modo().cte);
    EXPECT_EQ(t.ecs("Tipo_do_Documento"), QStringLiteral("NFE"));

    // The CT-e load refuses an NF-e.
    t.nucleo->defineModo(ModoImportacao::CTe());
    EXPECT_FALSE(t.nucleo->carrega(nfe));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Não é um XML de CT-e válido")), 1) << t.textoLog();
    EXPECT_TRUE(t.ec().isEmpty());
}
