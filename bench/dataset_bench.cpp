// Filling a data set in memory with 100,000 records, against a plain vector of
// the same values built in the same run. The result that matters is the ratio
// (data set / vector) of each case, printed at the end.

#include "apoio_bench.h"
#include "dataset.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRegistros = 100000;
bench::Medida g_base, g_append, g_ordenado;

void vetor()
{
    std::vector<QVector<QVariant>> linhas;
    for (int i = 0; i < kRegistros; ++i)
        linhas.push_back({i, QStringLiteral("Nome %1").arg(i), i * 0.5});
    benchmark::DoNotOptimize(linhas.data());
}

// append / setValue / post per record, controls disabled, as a buffer is filled.
void appendPost()
{
    DataSet ds;
    ds.addField(QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 20);
    ds.addField(QStringLiteral("VALOR"), TipoCampo::Flutuante);
    ds.open();
    ds.disableControls();
    for (int i = 0; i < kRegistros; ++i) {
        ds.append();
        ds.setValue(0, i);
        ds.setValue(1, QStringLiteral("Nome %1").arg(i));
        ds.setValue(2, i * 0.5);
        ds.post();
    }
    ds.enableControls();
    benchmark::DoNotOptimize(ds.recordCount());
}

// appendRecord in reverse order on an ordered data set, sorted once at enableControls.
void ordenado()
{
    DataSet ds;
    ds.addField(QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 20);
    ds.addField(QStringLiteral("VALOR"), TipoCampo::Flutuante);
    ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    ds.open();
    ds.disableControls();
    for (int i = kRegistros; i > 0; --i) ds.appendRecord({i, QStringLiteral("Nome %1").arg(i), i * 0.5});
    ds.enableControls();
    benchmark::DoNotOptimize(ds.recordCount());
}

void BM_Vetor(benchmark::State& s) { bench::medir(s, g_base, vetor); }
void BM_AppendPost(benchmark::State& s) { bench::medir(s, g_append, appendPost); }
void BM_AppendRecordOrdenado(benchmark::State& s) { bench::medir(s, g_ordenado, ordenado); }

BENCHMARK(BM_Vetor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRecordOrdenado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::rodaBenchmarks(argc, argv);
    if (g_base.media() > 0)
        std::printf("data set / vector: append+post %.1f, ordered appendRecord %.1f\n", g_append.media() / g_base.media(),
                    g_ordenado.media() / g_base.media());
    return 0;
}
