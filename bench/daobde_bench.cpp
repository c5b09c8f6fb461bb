// A statement of the back-office access layer that fails: the access object logs the
// error and pauses (a second by default) before handing the failure back, so a caller
// looping over rows does not hammer a database that refuses it. Measured here against
// the same update succeeding, since a test on a shared machine cannot time it.

#include "apoio_bench.h"
#include "controllers_gerados.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "modelos_gerados.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<TDM_BDE> dm = std::make_unique<TDM_BDE>(bench::novaRetaguarda(pasta.path()));
    std::unique_ptr<TEST_UNIDADESController> unidades;
    Ambiente()
    {
        dm->logErro = [](const QString&) {};
        unidades = std::make_unique<TEST_UNIDADESController>(*dm);
        TEST_UNIDADES u;
        u.Sigla_da_Unidade = QStringLiteral("UN");
        u.Descricao_da_Unidade = QStringLiteral("unidade");
        unidades->Dao()->Inserir(u);
    }
};
Ambiente* g_amb = nullptr;

void BM_AtualizacaoAceita(benchmark::State& st)
{
    TEST_UNIDADES u;
    u.Sigla_da_Unidade = QStringLiteral("UN");
    u.Descricao_da_Unidade = QStringLiteral("unidade");
    for (auto _ : st)
        if (!g_amb->unidades->Dao()->Atualizar(u, {QStringLiteral("Sigla da Unidade")}, {QStringLiteral("UN")}))
            st.SkipWithError("a atualização válida falhou");
}
BENCHMARK(BM_AtualizacaoAceita)->Unit(benchmark::kMillisecond);

void BM_AtualizacaoRecusada(benchmark::State& st)
{
    TEST_UNIDADES longa;
    longa.Sigla_da_Unidade = QStringLiteral("UNIDADE-LONGA");   // longer than the column
    for (auto _ : st)
        if (g_amb->unidades->Dao()->Atualizar(longa, {QStringLiteral("Sigla da Unidade")}, {QStringLiteral("UN")}))
            st.SkipWithError("a atualização inválida passou");
}
BENCHMARK(BM_AtualizacaoRecusada)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    Ambiente amb;
    if (!amb.dm->sessaoAberta()) return 1;
    g_amb = &amb;
    bench::rodaBenchmarks(argc, argv);
    return 0;
}
