// The product query over 50,000 items: the search text typed with its option and price
// table, to the rows in the list's model (items, prices of the table, the grid's data),
// against the raw SELECT of the same items reading every value. Both on one local
// database in the same run; the ratio (query / raw) is printed at the end.

#include "apoio_bench.h"
#include "consultaitens.h"
#include "consultavenda.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "sistema.h"
#include "transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kItens = 50000;
// Two searches: words every description holds in this order (the whole register comes
// back), and a typical narrow one (fifteen items).
const QString kTodos = QStringLiteral("PRODUTO LINHA");
const QString kPoucos = QStringLiteral("PRODUTO 4999");
const QString kTabela = QStringLiteral("00001");

bench::Medida g_select[2], g_consulta[2];

struct Ambiente : bench::AmbienteOrvane {
    Ambiente()
    {
        Sys().Empresa = QStringLiteral("0001");
        Transacao t(dm->Conexao());
        QSqlQuery item = t.query();
        item.prepare(QStringLiteral("INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, DESCRICAO_COMPLEMENTAR, "
                                    "UNIDADE_FISCAL, TIPO_DO_ITEM, DESCRICAO_DA_MARCA, LOCALIZACAO, CODIGO_DE_BARRAS, "
                                    "CODIGO_FORNECEDOR, DESCRICAO_DA_FAMILIA, OBSERVACAO, DESCRICAO_DO_GRUPO, REFERENCIA, INATIVO) "
                                    "VALUES (?, ?, ?, ?, 'PC', 'P', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery preco = t.query();
        preco.prepare(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, TIPO_DO_ITEM, PRECO_UNITARIO) "
                                     "VALUES (?, ?, ?, 'P', ?)"));
        for (int i = 1; i <= kItens; ++i) {
            const QString codigo = bench::comZeros(i, 10);
            bench::gravaLinha(item, {i, codigo, QStringLiteral("PRODUTO %1 LINHA %2").arg(i).arg(i % 40),
                                     QStringLiteral("COMPLEMENTO DO PRODUTO %1").arg(i), QStringLiteral("MARCA %1").arg(i % 30),
                                     QStringLiteral("A-%1").arg(i % 99), QStringLiteral("789") + bench::comZeros(i, 10),
                                     QStringLiteral("F%1").arg(i), QStringLiteral("FAMILIA %1").arg(i % 12),
                                     QStringLiteral("ORIGEM %1").arg(i % 7), QStringLiteral("GRUPO %1").arg(i % 9),
                                     QStringLiteral("R%1").arg(i), i % 50 ? QStringLiteral("N") : QStringLiteral("S")},
                              "item");
            if (i % 10 == 0) continue;   // some items are not in the table
            bench::gravaLinha(preco, {i, kTabela, codigo, 1.0 + (i % 500) / 10.0}, "preço");
        }
        item.finish();
        preco.finish();
        t.commit();
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

FiltroConsultaItens filtro(int caso)
{
    FiltroConsultaItens f;
    f.opcao = QStringLiteral("1 - Descrição");
    f.texto = caso == 0 ? kTodos : kPoucos;
    f.tabela = kTabela;
    return f;
}

// The inactive ones (every 50th) stay out.
constexpr int kEsperadas[2] = {kItens - kItens / 50, 15};

// The product statement alone, every value of every row read.
void BM_SelectItens(benchmark::State& s)
{
    const int caso = int(s.range(0));
    FbConexao& c = ambiente().dm->Conexao();
    const ComandoSql sql = SqlConsultaItens(filtro(caso));
    bench::medir(s, g_select[caso], [&] {
        QSqlQuery q = executaSql(c, sql.sql, sql.parametros);
        const int linhas = bench::leTudo(q);
        if (linhas != kEsperadas[caso]) qFatal("itens: %d", linhas);
    });
}

// The query window's data path: the search into its result with the table's prices, shown
// through the list's model (each visible cell of the first screen read).
void BM_ConsultaItens(benchmark::State& s)
{
    const int caso = int(s.range(0));
    FbConexao& c = ambiente().dm->Conexao();
    DataSet resultado;
    PreparaResultadoConsulta(resultado);
    DataSetModel modelo(&resultado);
    bench::medir(s, g_consulta[caso], [&] {
        PesquisaItens(c, filtro(caso), resultado);
        if (modelo.rowCount() != kEsperadas[caso]) qFatal("linhas: %d", modelo.rowCount());
        for (int r = 0; r < std::min(30, modelo.rowCount()); ++r)
            for (int k = 0; k < modelo.columnCount(); ++k)
                benchmark::DoNotOptimize(modelo.data(modelo.index(r, k)));
    });
}

BENCHMARK(BM_SelectItens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsultaItens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    bench::rodaBenchmarks(argc, argv);
    if (g_select[0].media() > 0 && g_select[1].media() > 0)
        std::printf("product query / raw SELECT over %d items: whole register %.2f, narrow search %.2f\n", kItens,
                    g_consulta[0].media() / g_select[0].media(), g_consulta[1].media() / g_select[1].media());
    return 0;
}
