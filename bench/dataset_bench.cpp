// Filling a data set in memory with 100,000 records, against a plain vector of
// the same values built in the same run. The result that matters is the ratio
// (data set / vector) of each case, printed at the end.

#include "dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRegistros = 100000;
double g_base = 0, g_append = 0, g_ordenado = 0;   // seconds per iteration

void medir(benchmark::State& estado, double& destino, void (*corpo)())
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

void BM_Vetor(benchmark::State& s) { medir(s, g_base, vetor); }
void BM_AppendPost(benchmark::State& s) { medir(s, g_append, appendPost); }
void BM_AppendRecordOrdenado(benchmark::State& s) { medir(s, g_ordenado, ordenado); }

BENCHMARK(BM_Vetor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRecordOrdenado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_base > 0)
        std::printf("data set / vector: append+post %.1f, ordered appendRecord %.1f\n", g_append / g_base,
                    g_ordenado / g_base);
    return 0;
}
