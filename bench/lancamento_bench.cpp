// Posting of a 990-item NF-e into the demo back office, unattended as
// "--importar" does it (load, the clerk's choices as last time, the checks,
// the posting in one transaction), against the bare writing of the same rows:
// every row the posting inserted or changed, written again with one prepared
// statement per table in one transaction, on an identical copy of the back
// office. Each repetition starts from a fresh copy; the medians and their
// ratio (posting / bare writing) are printed at the end.

#include "apoio_bench.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "importacao.h"
#include "log.h"
#include "modelo.h"
#include "daobde.h"
#include "nucleo_nidral.h"
#include "retaguarda.h"
#include "transacao.h"
#include "variante.h"
#include "aplicacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The note written in the constructor carries this many items, and cadastraItens registers the
// same count of items, so each item of the note has its master, complement, supplier link and
// price rows.
constexpr int kItens = 990;
// Repetitions of each measure; QUOR_BENCH_REPETICOES changes it (a profile needs one).
int repeticoes()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so only a
    // positive value replaces the default of 5 iterations per benchmark.
    const int n = qEnvironmentVariableIntValue("QUOR_BENCH_REPETICOES");
    return n > 0 ? n : 5;
}

// Pads i to five digits after "00010": codigoItem(7) is "0001000007" and codigoFornecedor(7) is
// "D00007". Both stay fixed-width while i is below 100000.
QString codigoItem(int i) { return QStringLiteral("00010%1").arg(i, 5, 10, QLatin1Char('0')); }
QString codigoFornecedor(int i) { return QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0')); }

// Writes rows through the access layer, as the demo is written.
void insere(TDM_BDE& dm, std::map<int, std::unique_ptr<TDaoBDE>>& daos, TTabelas t, const QVariantMap& valores)
{
    // operator[] adds an empty pointer the first time a table is seen, so each table gets one
    // TDaoBDE, built on demand and reused by every later call with the same map.
    auto& dao = daos[t];
    if (!dao) dao = std::make_unique<TDaoBDE>(dm, DiretorioDaTabela(t), t);
    auto obj = criaModelo(QLatin1Char('T') + IdentificadorTabela(t));
    // A column name the model rejects aborts the run instead of being dropped, so a misspelled key
    // in the maps below shows at once.
    for (auto it = valores.begin(); it != valores.end(); ++it)
        if (!obj->setValor(it.key(), it.value()))
            qFatal("coluna desconhecida em %s: %s", qPrintable(IdentificadorTabela(t)), qPrintable(it.key()));
    if (!dao->Inserir(*obj)) qFatal("não gravou em %s", qPrintable(IdentificadorTabela(t)));
}

// The 990 items of the note in the back office: item master, complement,
// the diesel supplier's link and a price in the retail table.
void cadastraItens(TDM_BDE& dm)
{
    // The DAO map lives only for this call. All 990 × 4 rows go through one Transacao and are
    // committed together at the end.
    std::map<int, std::unique_ptr<TDaoBDE>> daos;
    Transacao tr(dm.conexao());
    const QDate hoje = QDate::currentDate();
    for (int i = 1; i <= kItens; ++i) {
        const QString cod = codigoItem(i);
        const QString desc = QStringLiteral("OLEO DIESEL %1").arg(i);
        insere(dm, daos, ttbEST_ITENS,
               {{"Codigo_do_Item", cod}, {"Descricao_do_Item", desc}, {"Unidade_Fiscal", "LT"}, {"Unidade_Interna", "LT"},
                {"Unidade_Entrada", "LT"}, {"Fator_de_Conversao", 1.0}, {"Tipo_do_Item", "M"}, {"Tributacao_de_ICMS", "S"},
                {"Aliquota_de_ICMS", 18.0}, {"Tributacao_de_IPI", "N"}, {"Tributacao_de_ISSQN", "N"},
                {"Tipo_Tributacao", "060"}, {"Codigo_Fornecedor", codigoFornecedor(i)}, {"NCM", "27101921"},
                {"Inativo", "N"}, {"Data_Cadastro", hoje}, {"Referencia", codigoFornecedor(i)}, {"IPI_CST", "49"},
                {"PIS_CST", "50"}, {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6},
                {"CSOSN", "900"}, {"Pais", "BRASIL"}});
        // Every item links to the same supplier code "5002", with the per-item code from
        // codigoFornecedor as the supplier's own item code.
        insere(dm, daos, ttbEST_FORNPROD,
               {{"Codigo", "5002"}, {"Codigo_Fornecedor", codigoFornecedor(i)}, {"Codigo_do_Item", cod},
                {"Descricao_do_Item", desc}, {"Unidade_Entrada", "LT"}, {"Tributacao_de_IPI", "N"},
                {"Tributacao_de_ICMS", "S"}, {"Aliquota_de_ICMS", 12.0}, {"Fator_de_Conversao", 1.0}, {"CFO", "2403"},
                {"Tipo_Tributacao", "060"}, {"IPI_CST", "49"}, {"PIS_CST", "50"}, {"CSOSN", "500"},
                {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6}});
        insere(dm, daos, ttbEST_ITEN_COM,
               {{"Codigo_do_Item", cod}, {"Edita_Descricao_do_Item", "N"}, {"Indice_Preco_de_Venda", 1.8},
                {"Situacao", "A"}, {"Fracionado", "N"}, {"Composto", "N"}, {"Peso_Variavel", "N"}, {"CEST", "0600600"},
                {"Genero", "27"}});
        // The price row's last adjustment is dated one month before the registration date of the
        // item.
        insere(dm, daos, ttbVEN_TBPRITE,
               {{"Codigo_da_Tabela", "0001"}, {"Codigo_do_Item", cod}, {"Tipo_do_Item", "M"}, {"Descricao_do_Item", desc},
                {"Unidade_Fiscal", "LT"}, {"Preco_Unitario", 18.0}, {"Data_Ultimo_Reajuste", hoje.addMonths(-1)},
                {"Em_Promocao", "N"}, {"Valor_Base", 18.0}});
    }
    tr.commit();
}

// ------------------------------------------------------------------ rows

// A table's rows keyed by their primary key, as text.
struct Tabela {
    // Column names in SELECT * order; the key positions and each row's values index into this
    // list.
    QStringList colunas;
    // Kept in column order, not primary-key order. Both pictures are built the same way, so their
    // key texts still match.
    QList<int> chave;                        // positions of the key columns
    // Rows whose key text is equal collapse to the last one read.
    std::map<QString, QVariantList> linhas;  // key text -> values
};
using Fotografia = std::map<QString, Tabela>;

// Lists user tables (system flag 0 or null) that are not views. TRIM strips the blank padding
// Firebird keeps in its CHAR system columns.
QStringList tabelasDoBanco(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                          "AND RDB$VIEW_BLR IS NULL"));
    QStringList t;
    while (q.next()) t << q.value(0).toString();
    return t;
}

// Returns the primary key's columns in key order. If the table has none, it returns the columns of
// the index with the smallest name, and an empty list if the table has no index at all.
QStringList chavePrimaria(const QSqlDatabase& db, const QString& tabela)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c JOIN RDB$INDEX_SEGMENTS s "
                             "ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE c.RDB$RELATION_NAME = ? AND "
                             "c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY s.RDB$FIELD_POSITION"));
    q.addBindValue(tabela);
    q.exec();
    QStringList c;
    while (q.next()) c << q.value(0).toString();
    if (!c.isEmpty()) return c;
    // A table without one: the columns of its first index, by which the
    // posting finds its rows.
    QSqlQuery i(db);
    i.prepare(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES x JOIN RDB$INDEX_SEGMENTS s "
                             "ON s.RDB$INDEX_NAME = x.RDB$INDEX_NAME WHERE x.RDB$RELATION_NAME = ? AND "
                             "x.RDB$INDEX_NAME = (SELECT MIN(y.RDB$INDEX_NAME) FROM RDB$INDICES y WHERE "
                             "y.RDB$RELATION_NAME = x.RDB$RELATION_NAME) ORDER BY s.RDB$FIELD_POSITION"));
    i.addBindValue(tabela);
    i.exec();
    while (i.next()) c << i.value(0).toString();
    return c;
}

// Double quotes make Firebird match each column name exactly as the record reported it.
QString cita(const QString& nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// Reads every row of every user table into memory. The constructor's picture and the one after the
// first posting are compared by diferenca.
Fotografia fotografa(const QSqlDatabase& db)
{
    Fotografia f;
    for (const QString& t : tabelasDoBanco(db)) {
        Tabela& tab = f[t];
        const QStringList pk = chavePrimaria(db, t);
        QSqlQuery q(db);
        // Forward-only keeps the driver from caching rows for backward scrolling during a
        // full-table read.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + t)) qFatal("%s", qPrintable(q.lastError().text()));
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            tab.colunas << r.fieldName(i);
            if (pk.contains(r.fieldName(i))) tab.chave << i;
        }
        int n = 0;
        while (q.next()) {
            QVariantList v;
            QStringList k;
            for (int i = 0; i < r.count(); ++i) v << q.value(i);
            for (int i : std::as_const(tab.chave)) k << v[i].toString();
            // A table without a key: every row counts on its own.
            tab.linhas[tab.chave.isEmpty() ? QString::number(n) : k.join(QLatin1Char('\x1f'))] = v;
            ++n;
        }
    }
    return f;
}

// The writes that turn one picture of the back office into another: rows to
// insert and rows to update, per table.
struct Escritas {
    // The writes for one table: columns and key positions as in the later picture, and whole rows
    // to insert or to update.
    struct PorTabela {
        QString tabela;
        QStringList colunas;
        QList<int> chave;
        QList<QVariantList> novas, alteradas;
    };
    std::vector<PorTabela> tabelas;
    // Totals over all tables, reported as the bare-writing counter.
    int novas = 0, alteradas = 0;
};

// Expects b to have at least a's length, which holds for two pictures of one table. A null and an
// empty string differ here even though their text is the same.
bool iguais(const QVariantList& a, const QVariantList& b)
{
    for (int i = 0; i < a.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || a[i].toString() != b[i].toString()) return false;
    return true;
}

// Walks only the later picture, so rows the posting deleted produce no write. A table missing from
// the earlier picture compares against an empty map, and all its rows count as new.
Escritas diferenca(const Fotografia& antes, const Fotografia& depois)
{
    Escritas e;
    for (const auto& [nome, tab] : depois) {
        const auto a = antes.find(nome);
        static const std::map<QString, QVariantList> vazia;
        const std::map<QString, QVariantList>& era = a == antes.end() ? vazia : a->second.linhas;
        // Columns and key are taken from the later picture, so the bound values line up with the
        // rows stored below.
        Escritas::PorTabela p{nome, tab.colunas, tab.chave, {}, {}};
        for (const auto& [k, v] : tab.linhas) {
            const auto it = era.find(k);
            if (it == era.end()) p.novas << v;
            else if (!iguais(it->second, v)) p.alteradas << v;
        }
        // Tables with nothing to write are left out, so an empty tabelas means no diff was taken.
        if (p.novas.isEmpty() && p.alteradas.isEmpty()) continue;
        e.novas += int(p.novas.size());
        e.alteradas += int(p.alteradas.size());
        e.tabelas.push_back(std::move(p));
    }
    return e;
}

// ------------------------------------------------------------------ runs

struct Ambiente {
    QTemporaryDir pasta;
    // Holds the database every copy is made from; it is only copied after the setup block closes
    // its session.
    QString modelo;        // root of the prepared back office, closed
    QString arquivoNota;
    Fotografia antes;      // the prepared back office's rows
    Escritas escritas;     // what the first posting wrote
    // Numbers each copy's folder, so no root is ever reused within one run.
    int rodada = 0;

    Ambiente()
    {
        // NIDRAL_HOME is pointed at the temporary folder before definePastaPrograma reads it by
        // that name, keeping the program's files inside the folder this run deletes.
        defineVarianteProcesso(Variante::Nidral);
        qputenv("NIDRAL_HOME", pasta.path().toLocal8Bit());
        definePastaPrograma("NIDRAL_HOME");
        modelo = pasta.filePath(QStringLiteral("modelo"));
        QDir().mkpath(modelo);
        {
            TDM_BDE dm(bench::novaRetaguarda(modelo));
            if (!dm.sessaoAberta()) qFatal("%s", qPrintable(dm.erroSessao()));
            preencheDemo(dm);
            cadastraItens(dm);
            // Taken while the session is still open; it is the baseline every posting's rows are
            // compared against.
            antes = fotografa(dm.conexao().db());
        }
        arquivoNota = pasta.filePath(QStringLiteral("nota.xml"));
        QFile f(arquivoNota);
        const QByteArray x = bench::notaDiesel(200001, kItens);
        if (!f.open(QIODevice::WriteOnly) || f.write(x) != x.size()) qFatal("não gravou a nota");
    }

    // A fresh copy of the prepared back office; its root.
    QString copia()
    {
        // A new name each call, because QFile::copy refuses to overwrite an existing file.
        const QString raiz = pasta.filePath(QStringLiteral("r%1").arg(++rodada));
        QDir().mkpath(raiz + QStringLiteral("/Sistemas"));
        if (!QFile::copy(bancoDaRaiz(modelo), bancoDaRaiz(raiz))) qFatal("não copiou a retaguarda");
        return raiz;
    }
    static void remove(const QString& raiz) { QDir(raiz).removeRecursively(); }
};

Ambiente* g_amb = nullptr;
bench::Medida g_lancamento, g_bruto;

// Only importaDocumento is timed; the copy, the session and the first activation stay outside the
// measure through SetIterationTime.
void BM_LancamentoNota(benchmark::State& st)
{
    for (auto _ : st) {
        const QString raiz = g_amb->copia();
        {
            TDM_BDE dm(bench::parametrosRetaguarda(raiz));
            TLog log;
            log.MaxAltura = 1000000;
            nidral::NucleoNidral nucleo(dm, log);
            // Aborts with the whole log, since nothing can be posted without the first activation.
            if (!nucleo.primeiraAtivacao()) qFatal("%s", qPrintable(log.LtLog().join(QLatin1Char('\n'))));
            QElapsedTimer t;
            t.start();
            const nidral::ResultadoImportacao r =
                nidral::importaDocumento(nucleo, g_amb->arquivoNota, QStringLiteral("0001"), g_amb->pasta.path() + QLatin1Char('/'),
                                         QString(), true);
            // Nanoseconds to seconds: 1,234,000,000 ns becomes 1.234 s.
            const double s = t.nsecsElapsed() / 1e9;
            if (r.situacao != nidral::ResultadoImportacao::Situacao::Importado)
                qFatal("não importou: %s\n%s", qPrintable(r.motivo), qPrintable(log.LtLog().join(QLatin1Char('\n'))));
            st.SetIterationTime(s);
            g_lancamento.acrescenta(s);
            // The diff is taken once, after the first posting, on the still-open connection. Later
            // iterations post the same note onto identical copies, so the same writes are assumed.
            if (g_amb->escritas.tabelas.empty()) g_amb->escritas = diferenca(g_amb->antes, fotografa(dm.conexao().db()));
        }
        // The block above has already destroyed the session, so the copy's files are no longer
        // open when its folder is removed.
        Ambiente::remove(raiz);
    }
    st.counters["itens"] = kItens;
}

// The same rows, bare: one prepared INSERT (and one UPDATE by key) per table,
// values bound, one transaction.
void BM_EscritaBruta(benchmark::State& st)
{
    // Depends on BM_LancamentoNota having run first in this process; registration order in main
    // ensures that.
    const Escritas& e = g_amb->escritas;
    if (e.tabelas.empty()) {
        st.SkipWithError("o lançamento não rodou");
        return;
    }
    for (auto _ : st) {
        const QString raiz = g_amb->copia();
        {
            // A bare connection to a fresh copy, without the access layer used by the posting.
            FbConexao cx(QStringLiteral("bruta"));
            QString erro;
            if (!cx.abrir(bench::parametrosRetaguarda(raiz), &erro)) qFatal("%s", qPrintable(erro));
            QSqlDatabase db = cx.db();
            QElapsedTimer t;
            t.start();
            // The timer starts before the transaction, so begin, every statement and the commit
            // are all measured.
            db.transaction();
            for (const Escritas::PorTabela& p : e.tabelas) {
                if (!p.novas.isEmpty()) {
                    QStringList cols, marcas;
                    // Every column is listed, key included, so rows go back with the exact values
                    // the posting stored.
                    for (const QString& c : p.colunas) {
                        cols << cita(c);
                        marcas << QStringLiteral("?");
                    }
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(p.tabela, cols.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
                    for (const QVariantList& l : p.novas) {
                        for (int i = 0; i < l.size(); ++i) q.bindValue(i, l[i]);
                        if (!q.exec()) qFatal("%s: %s", qPrintable(p.tabela), qPrintable(q.lastError().text()));
                    }
                }
                // Keyless tables get no UPDATE: their rows were matched only by position.
                if (!p.alteradas.isEmpty() && !p.chave.isEmpty()) {
                    QStringList sets, onde;
                    QList<int> ordem;
                    // SET placeholders come first in column order, then WHERE placeholders in key
                    // order, and ordem maps each placeholder to its column. Columns (ID, A, B)
                    // with key {0} give "SET A = ?, B = ? WHERE ID = ?" and ordem [1, 2, 0].
                    for (int i = 0; i < p.colunas.size(); ++i)
                        if (!p.chave.contains(i)) {
                            sets << cita(p.colunas[i]) + QStringLiteral(" = ?");
                            ordem << i;
                        }
                    for (int i : p.chave) {
                        onde << cita(p.colunas[i]) + QStringLiteral(" = ?");
                        ordem << i;
                    }
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(p.tabela, sets.join(QStringLiteral(", ")), onde.join(QStringLiteral(" AND "))));
                    for (const QVariantList& l : p.alteradas) {
                        for (int i = 0; i < ordem.size(); ++i) q.bindValue(i, l[ordem[i]]);
                        if (!q.exec()) qFatal("%s: %s", qPrintable(p.tabela), qPrintable(q.lastError().text()));
                    }
                }
            }
            if (!db.commit()) qFatal("%s", qPrintable(db.lastError().text()));
            const double s = t.nsecsElapsed() / 1e9;
            st.SetIterationTime(s);
            g_bruto.acrescenta(s);
        }
        Ambiente::remove(raiz);
    }
    st.counters["linhas"] = e.novas + e.alteradas;
}


} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    {
        Ambiente amb;
        g_amb = &amb;
        // Registered in this order so the posting fills escritas before the bare writing reads it.
        // Both use manual time and the same iteration count.
        bench::rodaBenchmarks(argc, argv, [] {
            for (auto [nome, funcao] : {std::pair{"BM_LancamentoNota", &BM_LancamentoNota}, std::pair{"BM_EscritaBruta", &BM_EscritaBruta}})
                benchmark::RegisterBenchmark(nome, funcao)->Iterations(repeticoes())->UseManualTime()->Unit(benchmark::kMillisecond);
        });
        // Printed while amb is still alive, because escritas belongs to it.
        std::printf("\nLinhas escritas pelo lançamento (inseridas / alteradas):\n");
        for (const Escritas::PorTabela& p : amb.escritas.tabelas)
            std::printf("  %-14s %5d / %d\n", qPrintable(p.tabela), int(p.novas.size()), int(p.alteradas.size()));
        // Cleared before amb goes out of scope, so nothing can reach the destroyed object.
        g_amb = nullptr;
    }
    const double lanc = g_lancamento.mediana(), bruto = g_bruto.mediana();
    // The medians and ratio are printed only when both measures are positive, for example not when
    // the bare writing was skipped.
    if (lanc > 0 && bruto > 0) {
        std::printf("\nLançamento de %d itens: %.3f s   escrita bruta das mesmas linhas: %.3f s   (medianas de %d)\n",
                    kItens, lanc, bruto, g_lancamento.repeticoes());
        std::printf("razão lançamento / escrita bruta: %.2f (meta: até 3)\n", lanc / bruto);
    }
    return 0;
}
