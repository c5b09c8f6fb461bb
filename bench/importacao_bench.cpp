// Import of a 100,000-row VEN_TBPRITE file against a plain prepared INSERT of
// the same rows in one transaction, both on the same database in the same
// run. The result that matters is the ratio (INSERT / import) printed at the
// end: 1.0 would mean the import costs nothing beyond the INSERTs.
//
// Then the memory: the same import of 100,000 and of 1,000,000 rows, each
// reporting how far its peak resident memory rose above where it started. The
// file is read as a stream, so the two figures should be alike.

#include "apoio_bench.h"
#include "fbconexao.h"
#include "importacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLinhas = 100000;

// One line of the price-item file.
QByteArray linhaDePreco(int i)
{
    const int centavos = 1000 + (i * 37) % 90000;
    return QStringLiteral("%1;%2;P;PRODUTO DE TESTE %3;PC;%4.%5;15/03/2024;450;N\r\n")
        .arg(bench::comZeros(i % 4 + 1, 3), bench::comZeros(i / 4, 10))
        .arg(i / 4)
        .arg(centavos / 100)
        .arg(centavos % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Resident memory figures of this process, in kB ("VmRSS", "VmHWM").
long memoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(chave)) return l.mid(chave.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current size.
bool zeraPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<FbConexao> conexao;
    QString arquivo;
    std::vector<std::vector<QVariant>> linhas;   // the same rows, already typed

    // With comLinhas false only the database and the empty table are made.
    explicit Ambiente(bool comLinhas = true)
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
        if (!comLinhas) return;
        arquivo = pasta.filePath(QStringLiteral("VEN_TBPRITE.txt"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) qFatal("arquivo");
        QByteArray texto;
        linhas.reserve(kLinhas);
        for (int i = 0; i < kLinhas; ++i) {
            const QString tabela = bench::comZeros(i % 4 + 1, 3);
            const QString item = bench::comZeros(i / 4, 10);
            const QString desc = QStringLiteral("PRODUTO DE TESTE %1").arg(i / 4);
            const int centavos = 1000 + (i * 37) % 90000;
            texto += linhaDePreco(i);
            linhas.push_back({tabela, item, QStringLiteral("P"), desc, QStringLiteral("PC"), centavos / 100.0,
                              QDate(2024, 3, 15), 4.5, QStringLiteral("N")});
        }
        f.write(texto);
    }
};

Ambiente* g_amb = nullptr;
bench::Medida g_insert, g_importacao;   // the best of the iterations counts

// The price-item file as the import finds it in the exchange folder.
importacao::ArquivoEncontrado arquivoDePrecos(const QString& arquivo, int registros)
{
    importacao::ArquivoEncontrado a;
    a.id = importacao::sequenciaTabela(QStringLiteral("VEN_TBPRITE"));
    a.tabela = QStringLiteral("VEN_TBPRITE");
    a.arquivo = arquivo;
    a.registros = registros;
    return a;
}

void BM_InsertPreparado(benchmark::State& state)
{
    QSqlDatabase db = g_amb->conexao->db();
    bench::medir(state, g_insert, [&] {
        db.transaction();
        QSqlQuery limpa(db);
        // The same clearing the import must do: the price tables the file
        // brings, table by table (the others stay).
        limpa.prepare(QStringLiteral("DELETE FROM VEN_TBPRITE WHERE (CODIGO_DA_TABELA = ?)"));
        for (const char* tabela : {"001", "002", "003", "004"}) {
            limpa.bindValue(0, QString::fromLatin1(tabela));
            limpa.exec();
        }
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
    });
}

void BM_Importacao(benchmark::State& state)
{
    importacao::Importador imp(*g_amb->conexao);
    const importacao::ArquivoEncontrado a = arquivoDePrecos(g_amb->arquivo, kLinhas);
    bench::medir(state, g_importacao, [&] {
        const importacao::ResultadoTabela r = imp.importaTabela(a);
        if (r.situacao != importacao::ResultadoTabela::Importada || r.linhas != kLinhas)
            state.SkipWithError(qPrintable(r.erro));
    });
}

// Peak rise of one import of n rows, in kB (-1 when it cannot be measured).
long aumentoDoPico(int n)
{
    const QString arquivo = g_amb->pasta.filePath(QStringLiteral("grande/VEN_TBPRITE.txt"));
    QDir().mkpath(QFileInfo(arquivo).path());
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) qFatal("arquivo");
        QByteArray bloco;
        for (int i = 0; i < n; ++i) {
            bloco += linhaDePreco(i);
            if (bloco.size() > (1 << 20)) { f.write(bloco); bloco.clear(); }
        }
        f.write(bloco);
    }
    importacao::Importador imp(*g_amb->conexao);
    const importacao::ArquivoEncontrado a = arquivoDePrecos(arquivo, importacao::contaLinhas(arquivo));
    if (!zeraPico()) return -1;
    const long antes = memoriaKb("VmRSS");
    const importacao::ResultadoTabela r = imp.importaTabela(a);
    const long pico = memoriaKb("VmHWM");
    QFile::remove(arquivo);
    if (r.situacao != importacao::ResultadoTabela::Importada || r.linhas != n) qFatal("%s", qPrintable(r.erro));
    return pico - antes;
}

BENCHMARK(BM_InsertPreparado)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Importacao)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Runs this program again to measure one size in a process of its own, so
// that nothing the benchmarks above allocated hides or inflates the peak.
long aumentoNumProcesso(const char* programa, int n)
{
    QProcess p;
    p.start(QString::fromLocal8Bit(programa), {QStringLiteral("--pico"), QString::number(n)});
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0) return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong();
}

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--pico") {
        Ambiente amb(false);
        g_amb = &amb;
        std::printf("%ld\n", aumentoDoPico(QByteArray(argv[2]).toInt()));
        return 0;
    }
    {
        Ambiente amb;
        g_amb = &amb;
        bench::rodaBenchmarks(argc, argv);
        g_amb = nullptr;
    }
    const double insert = g_insert.melhor(), importa = g_importacao.melhor();
    if (insert > 0 && importa > 0) {
        std::printf("\nINSERT preparado: %.2f s   importação do arquivo: %.2f s   (%d linhas, melhor de 3)\n", insert,
                    importa, kLinhas);
        std::printf("razão INSERT / importação: %.2f (meta: pelo menos 0.90)\n", insert / importa);
    }
    const long pequeno = aumentoNumProcesso(argv[0], 100000);
    const long grande = aumentoNumProcesso(argv[0], 1000000);
    std::printf("\naumento do pico de memória na importação: 100.000 linhas %.1f MB, 1.000.000 linhas %.1f MB"
                "   (razão %.2f; meta: perto de 1)\n",
                pequeno / 1024.0, grande / 1024.0, pequeno > 0 ? double(grande) / pequeno : 0.0);
    return 0;
}
