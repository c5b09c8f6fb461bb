// The conference posting's second cursor: two data sets over the same rows,
// each with its own position and its own reactions.

#include "carga_nfe.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "retaguarda_teste.h"
#include "segundo_cursor.h"
#include "variante.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace nidral;

namespace {

// Three rows (1 A, 2 B, 3 C) in an in-memory data set.
void preenche(DataSet& ds)
{
    ds.addField(QStringLiteral("Seq"), TipoCampo::Inteiro);
    ds.addField(QStringLiteral("Nome"), TipoCampo::Texto, 10);
    ds.addField(QStringLiteral("Valor"), TipoCampo::Flutuante);
    ds.open();
    for (int i = 1; i <= 3; ++i)
        ds.appendRecord({i, QString(QChar(u'A' + i - 1)), i * 10.0});
    ds.first();
}

QString linhas(const DataSet& ds)
{
    QStringList r;
    for (int i = 0; i < ds.recordCount(); ++i)
        r << ds.valueAt(i, 0).toString() + ds.valueAt(i, 1).toString();
    return r.join(QLatin1Char(' '));
}

} // namespace

// A change made through either cursor is seen by the other, whichever
// operation made it.
TEST(SegundoCursor, MudancaDeUmLadoApareceNoOutro)
{
    struct Caso {
        const char* nome;
        std::function<void(DataSet&)> muda;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"edita e grava", [](DataSet& d) { d.moveTo(1); d.edit(); d.setValue(QStringLiteral("Nome"), QStringLiteral("X")); d.post(); },
         "1A 2X 3C"},
        {"inclui no fim", [](DataSet& d) { d.append(); d.setValue(QStringLiteral("Seq"), 4); d.setValue(QStringLiteral("Nome"), QStringLiteral("D")); d.post(); },
         "1A 2B 3C 4D"},
        {"insere no meio", [](DataSet& d) { d.moveTo(1); d.insert(); d.setValue(QStringLiteral("Seq"), 9); d.setValue(QStringLiteral("Nome"), QStringLiteral("N")); d.post(); },
         "1A 9N 2B 3C"},
        {"exclui", [](DataSet& d) { d.moveTo(0); d.deleteRecord(); }, "2B 3C"},
        {"esvazia", [](DataSet& d) { d.emptyDataSet(); }, ""},
        {"registro rapido", [](DataSet& d) { d.appendRecord({5, QStringLiteral("E"), 0.0}); }, "1A 2B 3C 5E"},
        {"desiste da edicao", [](DataSet& d) { d.edit(); d.setValue(QStringLiteral("Nome"), QStringLiteral("Z")); d.cancel(); }, "1A 2B 3C"},
    };
    for (const Caso& c : casos)
        for (int lado = 0; lado < 2; ++lado) {
            SCOPED_TRACE(std::string(c.nome) + (lado ? " (pelo clone)" : " (pelo original)"));
            DataSet original, clone;
            preenche(original);
            SegundoCursor sc(original, clone);
            ASSERT_EQ(linhas(clone), QStringLiteral("1A 2B 3C"));
            c.muda(lado ? clone : original);
            EXPECT_EQ(linhas(original), QString::fromLatin1(c.esperado));
            EXPECT_EQ(linhas(clone), QString::fromLatin1(c.esperado));
        }
}

// Each cursor keeps its own row, and a change through one runs the reactions
// of that one only (the other side's fields did not change through the API).
TEST(SegundoCursor, PosicaoEReacoesProprias)
{
    DataSet original, clone;
    preenche(original);
    SegundoCursor sc(original, clone);
    int reacoesOriginal = 0;
    original.setOnChange(QStringLiteral("Valor"), [&](DataSet&, const QString&) { ++reacoesOriginal; });

    original.moveTo(2);
    EXPECT_EQ(clone.currentIndex(), 0);
    clone.moveTo(1);
    clone.edit();
    clone.setValue(QStringLiteral("Valor"), 99.0);
    clone.post();
    EXPECT_EQ(original.currentIndex(), 2);   // stays where its user left it
    EXPECT_EQ(clone.currentIndex(), 1);
    EXPECT_EQ(reacoesOriginal, 0);
    EXPECT_DOUBLE_EQ(original.valueAt(1, 2).toDouble(), 99.0);

    // A change through the original reaches the clone on its own row too.
    original.edit();
    original.setValue(QStringLiteral("Valor"), 7.0);
    original.post();
    EXPECT_EQ(reacoesOriginal, 1);
    EXPECT_EQ(clone.currentIndex(), 1);
    EXPECT_DOUBLE_EQ(clone.valueAt(2, 2).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(clone.asFloat(QStringLiteral("Valor")), 99.0);
}

// A change arriving while the other side is editing waits for that edit; when
// it is posted both changes are kept, when it is cancelled the other's rows win.
TEST(SegundoCursor, EdicaoPendenteNaoPerdeNenhumaMudanca)
{
    {
        DataSet original, clone;
        preenche(original);
        SegundoCursor sc(original, clone);
        clone.moveTo(0);
        clone.edit();
        clone.setValue(QStringLiteral("Nome"), QStringLiteral("P"));
        original.moveTo(2);
        original.edit();
        original.setValue(QStringLiteral("Nome"), QStringLiteral("Q"));
        original.post();
        EXPECT_TRUE(clone.isEditing());   // the pending edit survives
        EXPECT_EQ(clone.asString(QStringLiteral("Nome")), QStringLiteral("P"));
        clone.post();
        EXPECT_EQ(linhas(original), QStringLiteral("1P 2B 3Q"));
        EXPECT_EQ(linhas(clone), QStringLiteral("1P 2B 3Q"));
    }
    {
        DataSet original, clone;
        preenche(original);
        SegundoCursor sc(original, clone);
        original.append();
        original.setValue(QStringLiteral("Seq"), 4);
        clone.moveTo(1);
        clone.deleteRecord();
        EXPECT_TRUE(original.isEditing());
        original.cancel();
        EXPECT_EQ(linhas(original), QStringLiteral("1A 3C"));
        EXPECT_EQ(linhas(clone), QStringLiteral("1A 3C"));
    }
}

TEST(SegundoCursor, RecusaOriginalFiltradoOuOrdenado)
{
    DataSet filtrado, ordenado, clone;
    preenche(filtrado);
    filtrado.setFilter([](const DataSet& d) { return d.fieldByName(QStringLiteral("Seq")).asInteger() > 1; });
    filtrado.setFiltered(true);
    EXPECT_THROW(SegundoCursor(filtrado, clone), ErroDataSet);
    preenche(ordenado);
    ordenado.setIndexFieldNames(QStringLiteral("Nome"));
    EXPECT_THROW(SegundoCursor(ordenado, clone), ErroDataSet);
}

// The working note in conference mode: the conference access objects see the
// loaded rows, with the working columns, and write them to the conference tables.
TEST(SegundoCursor, ConferenciaGravaAsLinhasDaNotaDeTrabalho)
{
    defineVarianteProcesso(Variante::Nidral);
    teste::Retaguarda r;
    ReferenciasCarga refs(r.dm());
    NotaTrabalho nota(r.dm());
    TLog log;
    CarregadorNFe carregador(nota, refs, log);
    const QString arquivo =
        r.copia(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"), QStringLiteral("n.xml"));
    ASSERT_TRUE(carregador.carrega(arquivo, ModoImportacao::Conferencia()));

    TDaoBDE& inei = nota.daoDestino(NotaTrabalho::NotaEI, true);
    EXPECT_EQ(&inei, &nota.dao(NotaTrabalho::INEI));
    EXPECT_EQ(&nota.daoDestino(NotaTrabalho::NotaEI, false), &nota.dao(NotaTrabalho::NotaEI));
    DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
    DataSet& ci = inei.cdsTabela();
    ASSERT_EQ(ci.recordCount(), 16);
    EXPECT_TRUE(ci.hasField(QStringLiteral("Codigo_do_Item_Nota")));   // a working column
    EXPECT_EQ(nota.daoDestino(NotaTrabalho::NotaEC, true).cdsTabela().asString(QStringLiteral("Chave_Acesso_NFe")),
              QStringLiteral("35180834128745000152550010000476491552806942"));

    // Through the conference buffer into the working one, and back.
    ci.first();
    ci.edit();
    ci.setValue(QStringLiteral("Numero_do_Lancamento"), QStringLiteral("000001"));
    ci.post();
    ei.first();
    EXPECT_EQ(ei.asString(QStringLiteral("Numero_do_Lancamento")), QStringLiteral("000001"));
    ASSERT_TRUE(ei.locate(QStringLiteral("Sequencia_do_Lancamento"), 16));
    ei.edit();
    ei.setValue(QStringLiteral("Numero_do_Lancamento"), QStringLiteral("000001"));
    ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("0000000042"));
    ei.post();
    ASSERT_TRUE(ci.locate(QStringLiteral("Sequencia_do_Lancamento"), 16));
    EXPECT_EQ(ci.asString(QStringLiteral("Codigo_do_Item")), QStringLiteral("0000000042"));

    // The conference access object writes its current row into EST_INEI.
    ASSERT_TRUE(inei.Inserir());
    QSqlQuery q(r.dm().conexao().db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Codigo do Item\", \"Sequencia do Lancamento\" FROM EST_INEI")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0000000042"));
    EXPECT_EQ(q.value(1).toInt(), 16);
    EXPECT_FALSE(q.next());
    q.finish();
    QSqlQuery n(r.dm().conexao().db());
    ASSERT_TRUE(n.exec(QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEI")));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toInt(), 0);
    n.finish();

    // The next load starts over: no link, conference buffers back to their table.
    ASSERT_TRUE(carregador.carrega(arquivo, ModoImportacao::Conferencia()));
    EXPECT_FALSE(nota.conferenciaLigada());
}
