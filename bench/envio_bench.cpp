// The order send file for 1,000 orders of 20 items (with their customers, due
// dates and texts), against the raw SELECT of the same rows reading every value.
// Both on one local database in the same run; the ratio (send file / raw) is
// printed at the end.

#include "apoio_bench.h"
#include "arquivoenvio.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using bench::comZeros;
using bench::gravaLinha;

constexpr int kPedidos = 1000;
constexpr int kItens = 20;
constexpr int kClientes = 100;

bench::Medida g_select, g_envio;

// numeros keeps the order numbers in creation order; they are the list handed to the send-file
// generator.
struct Ambiente : bench::AmbienteOrvane {
    QStringList numeros;

    Ambiente()
    {
        // All inserts share one transaction. Each prepared statement is finished before the
        // commit, so none is still active when it ends.
        Transacao t(dm->Conexao());
        QSqlQuery cli = t.query();
        cli.prepare(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, CIDADE, UF, CGC) "
                                   "VALUES (?, ?, 'C', ?, 'SÃO PAULO', 'SP', '12.345.678/0001-90')"));
        for (int c = 1; c <= kClientes; ++c)
            gravaLinha(cli, {c, comZeros(c, 4), QStringLiteral("CLIENTE %1 CONFECÇÕES LTDA").arg(c)}, "cliente");
        QSqlQuery cab = t.query();
        cab.prepare(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, CODIGO, RAZAO_SOCIAL, CODIGO_DA_EMPRESA, "
                                   "SITUACAO_DO_PEDIDO, DATA_DE_EMISSAO, VALOR_MERCADORIA, VALOR_NOTA_FISCAL) "
                                   "VALUES (?, ?, ?, 'CLIENTE', '0001', 'ABERTO', CURRENT_DATE, ?, ?)"));
        QSqlQuery item = t.query();
        item.prepare(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, TIPO_DO_ITEM, "
                                    "DESCRICAO_DO_ITEM, UNIDADE_FISCAL, QUANTIDADE, PRECO_UNITARIO, PRECO_TOTAL) "
                                    "VALUES (?, ?, ?, ?, 'D', ?, 'PC', ?, 9.9, ?)"));
        QSqlQuery venc = t.query();
        venc.prepare(QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, NUMERO_DE_DIAS, DATA, VALOR, "
                                    "FORMA_DE_PAGAMENTO) VALUES (?, ?, ?, 30, CURRENT_DATE, ?, 'BO')"));
        int idItem = 0;
        for (int p = 1; p <= kPedidos; ++p) {
            // Order 7 becomes "000007".
            const QString numero = comZeros(p, 6);
            numeros.append(numero);
            // p % kClientes + 1 keeps every customer code within 1..100: p=1 gives "0002" and
            // p=100 gives "0001". Both values are 20 × 9.9 = 198.0.
            gravaLinha(cab, {p, numero, comZeros(p % kClientes + 1, 4), kItens * 9.9, kItens * 9.9}, "pedido");
            for (int i = 1; i <= kItens; ++i)
                gravaLinha(item, {++idItem, numero, i, comZeros(i, 10), QStringLiteral("PRODUTO %1").arg(i), 1.0, 9.9}, "item");
            for (int v = 1; v <= 2; ++v)
                gravaLinha(venc, {p * 2 + v, numero, QStringLiteral("0%1").arg(v), kItens * 9.9 / 2}, "vencimento");
        }
        cli.finish();
        cab.finish();
        item.finish();
        venc.finish();
        t.commit();
    }
};

Ambiente& ambiente()
{
    // The static is built on the first call, outside medir, so the setup is never timed. If every
    // benchmark is filtered out, it is never built.
    static Ambiente a;
    return a;
}

// The same rows as the send file: one customer per order, headers, items, two due dates each.
void BM_SelectBruto(benchmark::State& s)
{
    FbConexao& c = ambiente().dm->Conexao();
    bench::medir(s, g_select, [&] {
        int linhas = 0;
        // Each customer has a unique code, so the join gives one row per order. The total is 1,000
        // + 1,000 + 20,000 + 2,000 = 24,000, which equals kPedidos × (4 + kItens).
        for (const char* sql : {"SELECT CAD_DESTINAT.* FROM CAD_DESTINAT INNER JOIN VEN_PEDIDOC ON (VEN_PEDIDOC.CODIGO=CAD_DESTINAT.CODIGO)",
                                "SELECT * FROM VEN_PEDIDOC", "SELECT * FROM VEN_PEDIDOG", "SELECT * FROM VEN_PEDIDOV"}) {
            QSqlQuery q = executaSql(c, QString::fromLatin1(sql));
            linhas += bench::leTudo(q);
        }
        if (linhas != kPedidos * (4 + kItens)) qFatal("linhas: %d", linhas);
    });
}

void BM_ArquivoEnvio(benchmark::State& s)
{
    Ambiente& a = ambiente();
    // The file sits in the temporary root and is rewritten on every iteration.
    const QString arquivo = QDir(a.raiz.path()).filePath(QStringLiteral("PCTNS0001.txt"));
    bench::medir(s, g_envio, [&] {
        // The generator is built inside the timed body, so its construction counts in the measure.
        envio::GeradorArquivoEnvio g(a.dm->Conexao());
        const QStringList linhas = g.linhas(a.numeros);
        // The expected 24,000 lines match the raw SELECT's row count, so both benchmarks cover the
        // same data.
        if (linhas.size() != kPedidos * (4 + kItens)) qFatal("linhas: %lld", static_cast<long long>(linhas.size()));
        QString erro;
        if (!envio::gravaArquivoCompleto(arquivo, envio::GeradorArquivoEnvio::conteudo(linhas), &erro)) qFatal("não gravou");
    });
}

BENCHMARK(BM_SelectBruto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArquivoEnvio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    bench::rodaBenchmarks(argc, argv);
    // Only the denominator is checked. If the send file was filtered out, its mean of 0 prints a
    // ratio of 0.
    if (g_select.media() > 0)
        std::printf("send file / raw SELECT: %d orders of %d items %.2f\n", kPedidos, kItens,
                    g_envio.media() / g_select.media());
    return 0;
}
