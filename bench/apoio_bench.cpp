#include "apoio_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>

namespace bench {

double Medida::media() const
{
    if (m_segundos.empty()) return 0;
    return std::accumulate(m_segundos.begin(), m_segundos.end(), 0.0) / double(m_segundos.size());
}

double Medida::mediana() const
{
    if (m_segundos.empty()) return 0;
    std::vector<double> v = m_segundos;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double Medida::melhor() const
{
    return m_segundos.empty() ? 0 : *std::min_element(m_segundos.begin(), m_segundos.end());
}

double cronometra(Medida& m, const std::function<void()>& corpo)
{
    QElapsedTimer t;
    t.start();
    corpo();
    const double s = double(t.nsecsElapsed()) / 1e9;
    m.acrescenta(s);
    return s;
}

void medir(benchmark::State& estado, Medida& m, const std::function<void()>& corpo)
{
    m.limpa();
    for (auto _ : estado)
        cronometra(m, corpo);
}

void rodaBenchmarks(int& argc, char** argv, const std::function<void()>& registra)
{
    benchmark::Initialize(&argc, argv);
    if (registra) registra();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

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

void gravaLinha(QSqlQuery& q, const QVariantList& valores, const char* oque)
{
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) qFatal("%s não gravado: %s", oque, qPrintable(q.lastError().text()));
}

QString comZeros(qint64 n, int largura)
{
    return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}

} // namespace bench
