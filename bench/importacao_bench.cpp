// Import of a 100,000-row VEN_TBPRITE file against a plain prepared INSERT of
// the same rows in one transaction, both on the same database in the same
// run. The result that matters is the ratio (INSERT / import) printed at the
// end: 1.0 would mean the import costs nothing beyond the INSERTs.

#include "fbconexao.h"
#include "importacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLinhas = 100000;

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<FbConexao> conexao;
    QString arquivo;
    std::vector<std::vector<QVariant>> linhas;   // the same rows, already typed

    Ambiente()
    {
        FbParametros p;
        p.banco = pasta.filePath(QStringLiteral("BENCH.FDB"));
        p.senha = QStringLiteral("masterkey");
        QString erro;
        if (!FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), &erro)) qFatal("%s", qPrintable(erro));
        conexao = std::make_unique<FbConexao>(QStringLiteral("bench"));
        if (!conexao->abrir(p, &erro)) qFatal("%s", qPrintable(erro));
        // As the local database defines it.
        for (const char* s : {
                 "CREATE TABLE VEN_TBPRITE (ID INTEGER NOT NULL PRIMARY KEY, CODIGO_DA_TABELA VARCHAR(5), "
                 "CODIGO_DO_ITEM VARCHAR(10), TIPO_DO_ITEM VARCHAR(1), DESCRICAO_DO_ITEM VARCHAR(30), "
                 "UNIDADE_FISCAL VARCHAR(4), PRECO_UNITARIO DOUBLE PRECISION, DATA_ULTIMO_REAJUSTE DATE, "
                 "TAXA_ULTIMO_REAJUSTE DOUBLE PRECISION, EM_PROMOCAO VARCHAR(1))",
                 "CREATE GENERATOR GEN_VEN_TBPRITE_ID",
                 "CREATE INDEX IDX_VEN_TBPRITE_1 ON VEN_TBPRITE (CODIGO_DA_TABELA, CODIGO_DO_ITEM)",
                 "CREATE TRIGGER VEN_TBPRITE_BI FOR VEN_TBPRITE ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                 "IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_VEN_TBPRITE_ID; END"}) {
            QSqlQuery q(conexao->db());
            if (!q.exec(QString::fromLatin1(s))) qFatal("%s", qPrintable(q.lastError().text()));
        }
        arquivo = pasta.filePath(QStringLiteral("VEN_TBPRITE.txt"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) qFatal("arquivo");
        QByteArray texto;
        linhas.reserve(kLinhas);
        for (int i = 0; i < kLinhas; ++i) {
            const QString tabela = QStringLiteral("%1").arg(i % 4 + 1, 3, 10, QLatin1Char('0'));
            const QString item = QStringLiteral("%1").arg(i / 4, 10, 10, QLatin1Char('0'));
            const QString desc = QStringLiteral("PRODUTO DE TESTE %1").arg(i / 4);
            const int centavos = 1000 + (i * 37) % 90000;
            texto += QStringLiteral("%1;%2;P;%3;PC;%4.%5;15/03/2024;450;N\r\n")
                         .arg(tabela, item, desc)
                         .arg(centavos / 100)
                         .arg(centavos % 100, 2, 10, QLatin1Char('0'))
                         .toLatin1();
            linhas.push_back({tabela, item, QStringLiteral("P"), desc, QStringLiteral("PC"), centavos / 100.0,
                              QDate(2024, 3, 15), 4.5, QStringLiteral("N")});
        }
        f.write(texto);
    }
};

Ambiente* g_amb = nullptr;
double g_insert = 0;      // seconds per run, best of the iterations
double g_importacao = 0;

void BM_InsertPreparado(benchmark::State& state)
{
    QSqlDatabase db = g_amb->conexao->db();
    double melhor = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        db.transaction();
        QSqlQuery limpa(db);
        limpa.exec(QStringLiteral("DELETE FROM VEN_TBPRITE"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, TIPO_DO_ITEM, "
                                 "DESCRICAO_DO_ITEM, UNIDADE_FISCAL, PRECO_UNITARIO, DATA_ULTIMO_REAJUSTE, "
                                 "TAXA_ULTIMO_REAJUSTE, EM_PROMOCAO) VALUES (NEXT VALUE FOR GEN_VEN_TBPRITE_ID, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const auto& l : g_amb->linhas) {
            for (int c = 0; c < 9; ++c) q.bindValue(c, l[static_cast<size_t>(c)]);
            if (!q.exec()) state.SkipWithError(qPrintable(q.lastError().text()));
        }
        q.finish();
        db.commit();
        melhor = std::min(melhor, t.elapsed() / 1000.0);
    }
    g_insert = melhor;
}

void BM_Importacao(benchmark::State& state)
{
    importacao::Importador imp(*g_amb->conexao);
    importacao::ArquivoEncontrado a;
    a.id = importacao::sequenciaTabela(QStringLiteral("VEN_TBPRITE"));
    a.tabela = QStringLiteral("VEN_TBPRITE");
    a.arquivo = g_amb->arquivo;
    a.registros = kLinhas;
    double melhor = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const importacao::ResultadoTabela r = imp.importaTabela(a);
        if (r.situacao != importacao::ResultadoTabela::Importada || r.linhas != kLinhas)
            state.SkipWithError(qPrintable(r.erro));
        melhor = std::min(melhor, t.elapsed() / 1000.0);
    }
    g_importacao = melhor;
}

BENCHMARK(BM_InsertPreparado)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Importacao)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    Ambiente amb;
    g_amb = &amb;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_insert > 0 && g_importacao > 0) {
        std::printf("\nINSERT preparado: %.2f s   importação do arquivo: %.2f s   (%d linhas, melhor de 3)\n",
                    g_insert, g_importacao, kLinhas);
        std::printf("razão INSERT / importação: %.2f (meta: pelo menos 0.50)\n", g_insert / g_importacao);
    }
    return 0;
}
