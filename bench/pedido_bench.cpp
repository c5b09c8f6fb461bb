// Opening an order of 500 items in the order model, against the raw SELECT of the
// same header and item rows; and the customer search's data path (its listing of
// 20,000 customers into the search query, then the filter typed in the window)
// against the raw SELECT of the same listing. Both on one local database in the same
// run; the ratios (model / raw) are printed at the end.

#include "apoio_bench.h"
#include "clientes.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "localiza.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The order's item count, checked by both the raw SELECT and the model after each opening.
constexpr int kItens = 500;
constexpr int kClientes = 20000;
// The single order number used by the header row, by every item row and by both order benchmarks.
const QString kNumero = QStringLiteral("000001");

bench::Medida g_selectPedido, g_abrePedido, g_selectClientes, g_pesquisaClientes;

struct Ambiente : bench::AmbienteOrvane {
    std::unique_ptr<TPedido> pedido;

    Ambiente()
    {
        // These settings are made before any query and before TPedido is built below.
        Sys().Empresa = QStringLiteral("0001");
        Sys().Cod_Representante = QStringLiteral("0001");
        ParametrosPedido().MaisDeUmRepresentante = true;
        Transacao t(dm->Conexao());
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO, RAZAO_SOCIAL, CODIGO_DA_EMPRESA, "
                                 "SITUACAO_DO_PEDIDO, DESCRICAO_DA_DESTINACAO) VALUES (1, ?, '0001', 'CLIENTE', '0001', 'ABERTO', 'VENDA')"),
                  {kNumero});
        QSqlQuery item = t.query();
        item.prepare(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, TIPO_DO_ITEM, "
                                    "DESCRICAO_DO_ITEM, UNIDADE_FISCAL, QUANTIDADE, PRECO_UNITARIO, PRECO_TOTAL) "
                                    "VALUES (?, ?, ?, ?, 'D', ?, 'PC', ?, ?, ?)"));
        // Quantities cycle from 1 to 7 (i % 7 + 1) at 9.9 each, and the total is the product: item
        // 8 has quantity 2 and total 19.8.
        for (int i = 1; i <= kItens; ++i)
            bench::gravaLinha(item, {i, kNumero, i, bench::comZeros(i, 10), QStringLiteral("PRODUTO %1").arg(i), i % 7 + 1, 9.9,
                                     (i % 7 + 1) * 9.9},
                              "item");
        QSqlQuery cliente = t.query();
        cliente.prepare(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, NOME_FANTASIA_EMITDEST, CGC, "
                                       "CIDADE, UF, CODIGO_DO_REPRESENTANTE) VALUES (?, ?, 'C', ?, ?, ?, ?, 'SP', '0001')"));
        // Multiples of 3 get SANTOS, the rest CAMPINAS. Every customer gets the same
        // representative, '0001'.
        for (int i = 1; i <= kClientes; ++i)
            bench::gravaLinha(cliente, {i, bench::comZeros(i, 5).right(4), QStringLiteral("CLIENTE %1 COMERCIO LTDA").arg(i),
                                        QStringLiteral("LOJA %1").arg(i), bench::comZeros(i, 14),
                                        i % 3 ? QStringLiteral("CAMPINAS") : QStringLiteral("SANTOS")},
                              "cliente");
        // The prepared statements are finished before the commit that closes the setup
        // transaction.
        item.finish();
        cliente.finish();
        t.commit();
        // Built only after the commit, so the model reads data that is already committed.
        pedido = std::make_unique<TPedido>(*dm);
    }
};

Ambiente& ambiente()
{
    // Built on the first benchmark that asks for it, after main has made the QCoreApplication.
    // Every benchmark then shares this one database and order model.
    static Ambiente a;
    return a;
}

using bench::leTudo;

// The baseline for opening an order: two plain SELECTs, read to the end and counted.
void BM_SelectPedido(benchmark::State& s)
{
    FbConexao& c = ambiente().dm->Conexao();
    bench::medir(s, g_selectPedido, [&] {
        QSqlQuery cab = executaSql(c, QStringLiteral("SELECT * FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {kNumero});
        QSqlQuery itens = executaSql(c, QStringLiteral("SELECT * FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                                     {kNumero});
        if (leTudo(cab) != 1 || leTudo(itens) != kItens) qFatal("pedido incompleto");
    });
}

void BM_AbrePedido(benchmark::State& s)
{
    TPedido& p = *ambiente().pedido;
    bench::medir(s, g_abrePedido, [&] {
        // The same order is reopened each iteration, and it must bring back all its items.
        if (!p.AbrePedido(kNumero) || p.Itens().recordCount() != kItens) qFatal("pedido não aberto");
    });
}

void BM_SelectClientes(benchmark::State& s)
{
    FbConexao& c = ambiente().dm->Conexao();
    QVariantList parametros;
    // The command and its parameters come from ComandoPesquisaClientes, outside the timed part, as
    // in the search window below.
    const QString sql = ComandoPesquisaClientes(&parametros);
    bench::medir(s, g_selectClientes, [&] {
        QSqlQuery q = executaSql(c, sql, parametros);
        if (leTudo(q) != kClientes) qFatal("clientes incompletos");
    });
}

// The listing into the search window's query, then the text typed in its filter box
// (any column containing it, as the window filters).
void BM_PesquisaClientes(benchmark::State& s)
{
    Ambiente& a = ambiente();
    DataSet consulta;
    TLocaliza localiza(consulta, a.dm->Conexao());
    localiza.CmdTodos = ComandoPesquisaClientes(&localiza.ParametrosTodos);
    bench::medir(s, g_pesquisaClientes, [&] {
        localiza.ExibirTodos();
        // Among CLIENTE 1 to CLIENTE 20000, only 1999 and 19990 through 19999 contain "cliente
        // 1999" in any case, which is why 11 records are expected.
        const QString procura = QStringLiteral("cliente 1999");
        consulta.setFilter([procura](const DataSet& ds) {
            for (int i = 0; i < ds.fieldCount(); ++i)
                if (ds.value(i).toString().contains(procura, Qt::CaseInsensitive))
                    return true;
            return false;
        });
        consulta.setFiltered(true);
        if (consulta.recordCount() != 11) qFatal("filtro errado: %d", consulta.recordCount());
        // Turned off so the next iteration reloads and filters from the unfiltered state.
        consulta.setFiltered(false);
    });
}

// No iteration count is set, so the benchmark library picks it for each case.
BENCHMARK(BM_SelectPedido)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrePedido)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectClientes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaClientes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    bench::rodaBenchmarks(argc, argv);
    // Ratios are printed only when both raw means, the denominators, are positive.
    if (g_selectPedido.media() > 0 && g_selectClientes.media() > 0)
        std::printf("model / raw SELECT: order of %d items %.2f, customer search of %d customers %.2f\n", kItens,
                    g_abrePedido.media() / g_selectPedido.media(), kClientes,
                    g_pesquisaClientes.media() / g_selectClientes.media());
    return 0;
}
