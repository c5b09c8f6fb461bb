// The DANFE of a 990-item NF-e written as a PDF file (the template run, the
// split into sheets, the layout and the file), against reading the same XML
// file alone. Prints the medians, their ratio and the number of pages, which
// follows the items.

#include "apoio_bench.h"
#include "formulario_fiscal.h"
#include "nfe_leitor.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kItens = 990;

struct Ambiente {
    QTemporaryDir pasta;
    QString xml;
    QString programa;

    Ambiente()
    {
        programa = pasta.path() + QLatin1Char('/');
        nidral::instalaModelosFiscais(programa);
        xml = pasta.filePath(QStringLiteral("nota.xml"));
        QFile f(xml);
        if (!f.open(QIODevice::WriteOnly) || f.write(bench::notaDiesel(300001, kItens)) < 0)
            qFatal("nota não gravada");
    }
};

Ambiente* g_ambiente = nullptr;
bench::Medida g_leitura, g_danfe;
int g_paginas = 0;

void BM_LeituraXml(benchmark::State& estado)
{
    bench::medir(estado, g_leitura, [] { benchmark::DoNotOptimize(nfe::leArquivo(g_ambiente->xml)); });
    estado.counters["itens"] = kItens;
}

void BM_DanfePdf(benchmark::State& estado)
{
    const QString pdf = g_ambiente->pasta.filePath(QStringLiteral("danfe.pdf"));
    bench::medir(estado, g_danfe, [&] { g_paginas = nidral::gravaFormularioPdf(g_ambiente->xml, pdf, g_ambiente->programa); });
    estado.counters["itens"] = kItens;
    estado.counters["paginas"] = g_paginas;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Ambiente ambiente;
    g_ambiente = &ambiente;
    benchmark::RegisterBenchmark("LeituraXml", BM_LeituraXml)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("DanfePdf", BM_DanfePdf)->Unit(benchmark::kMillisecond)->Iterations(3);
    bench::rodaBenchmarks(argc, argv);
    if (g_leitura.repeticoes() && g_danfe.repeticoes())
        std::printf("DANFE de %d itens: %d páginas, %.1f ms (leitura do XML %.1f ms, razão %.1f)\n", kItens, g_paginas,
                    g_danfe.mediana() * 1000, g_leitura.mediana() * 1000, g_danfe.mediana() / g_leitura.mediana());
    return 0;
}
