// Opening an order of 500 items in the order model, against the raw SELECT of the
// same header and item rows; and the customer search's data path (its listing of
// 20,000 customers into the search query, then the filter typed in the window)
// against the raw SELECT of the same listing. Both on one local database in the same
// run; the ratios (model / raw) are printed at the end.

#include "aplicacao.h"
#include "clientes.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "localiza.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kItens = 500;
constexpr int kClientes = 20000;
const QString kNumero = QStringLiteral("000001");

double g_selectPedido = 0, g_abrePedido = 0, g_selectClientes = 0, g_pesquisaClientes = 0;

struct Ambiente {
    QTemporaryDir raiz;
    std::unique_ptr<TRoteiroMensagens> roteiro;
    std::unique_ptr<TDM_Cupom> dm;
    std::unique_ptr<TPedido> pedido;

    Ambiente()
    {
        const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
        QDir().mkpath(pasta);
        qputenv("ORVANE_HOME", pasta.toUtf8());
        definePastaPrograma("ORVANE_HOME");
        QDir::setCurrent(pasta);
        roteiro = std::make_unique<TRoteiroMensagens>();
        dm = std::make_unique<TDM_Cupom>();
        if (!dm->Inicia()) qFatal("banco não conectado");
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
        for (int i = 1; i <= kItens; ++i) {
            for (const QVariant& v : QVariantList{i, kNumero, i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                                  QStringLiteral("PRODUTO %1").arg(i), i % 7 + 1, 9.9, (i % 7 + 1) * 9.9})
                item.addBindValue(v);
            if (!item.exec()) qFatal("item não gravado");
        }
        QSqlQuery cliente = t.query();
        cliente.prepare(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, NOME_FANTASIA_EMITDEST, CGC, "
                                       "CIDADE, UF, CODIGO_DO_REPRESENTANTE) VALUES (?, ?, 'C', ?, ?, ?, ?, 'SP', '0001')"));
        for (int i = 1; i <= kClientes; ++i) {
            for (const QVariant& v : QVariantList{i, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).right(4),
                                                  QStringLiteral("CLIENTE %1 COMERCIO LTDA").arg(i), QStringLiteral("LOJA %1").arg(i),
                                                  QStringLiteral("%1").arg(i, 14, 10, QLatin1Char('0')),
                                                  i % 3 ? QStringLiteral("CAMPINAS") : QStringLiteral("SANTOS")})
                cliente.addBindValue(v);
            if (!cliente.exec()) qFatal("cliente não gravado");
        }
        item.finish();
        cliente.finish();
        t.commit();
        pedido = std::make_unique<TPedido>(*dm);
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void medir(benchmark::State& estado, double& destino, const std::function<void()>& corpo)
{
    QElapsedTimer t;
    int n = 0;
    t.start();
    for (auto _ : estado) {
        corpo();
        ++n;
    }
    destino = double(t.nsecsElapsed()) / 1e9 / std::max(n, 1);
}

// Every value of every row, as a grid would show them.
int leTudo(QSqlQuery& q)
{
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++linhas;
    }
    return linhas;
}

void BM_SelectPedido(benchmark::State& s)
{
    FbConexao& c = ambiente().dm->Conexao();
    medir(s, g_selectPedido, [&] {
        QSqlQuery cab = executaSql(c, QStringLiteral("SELECT * FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {kNumero});
        QSqlQuery itens = executaSql(c, QStringLiteral("SELECT * FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                                     {kNumero});
        if (leTudo(cab) != 1 || leTudo(itens) != kItens) qFatal("pedido incompleto");
    });
}

void BM_AbrePedido(benchmark::State& s)
{
    TPedido& p = *ambiente().pedido;
    medir(s, g_abrePedido, [&] {
        if (!p.AbrePedido(kNumero) || p.Itens().recordCount() != kItens) qFatal("pedido não aberto");
    });
}

void BM_SelectClientes(benchmark::State& s)
{
    FbConexao& c = ambiente().dm->Conexao();
    QVariantList parametros;
    const QString sql = ComandoPesquisaClientes(&parametros);
    medir(s, g_selectClientes, [&] {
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
    medir(s, g_pesquisaClientes, [&] {
        localiza.ExibirTodos();
        const QString procura = QStringLiteral("cliente 1999");
        consulta.setFilter([procura](const DataSet& ds) {
            for (int i = 0; i < ds.fieldCount(); ++i)
                if (ds.value(i).toString().contains(procura, Qt::CaseInsensitive))
                    return true;
            return false;
        });
        consulta.setFiltered(true);
        if (consulta.recordCount() != 11) qFatal("filtro errado: %d", consulta.recordCount());
        consulta.setFiltered(false);
    });
}

BENCHMARK(BM_SelectPedido)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrePedido)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectClientes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaClientes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_selectPedido > 0 && g_selectClientes > 0)
        std::printf("model / raw SELECT: order of %d items %.2f, customer search of %d customers %.2f\n", kItens,
                    g_abrePedido / g_selectPedido, kClientes, g_pesquisaClientes / g_selectClientes);
    return 0;
}
