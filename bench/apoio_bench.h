#pragma once

// Shared by the benchmarks: the timing of each measured body and the figures kept
// for the ratios printed after the run, reading every value of a query, writing the
// generated rows, and the fresh databases they run on.

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class TDM_Cupom;
class TRoteiroMensagens;
struct FbParametros;
namespace benchmark {
class State;
}

namespace bench {

// Seconds of each repetition of one measured body.
class Medida {
public:
    void limpa() { m_segundos.clear(); }
    void acrescenta(double segundos) { m_segundos.push_back(segundos); }
    int repeticoes() const { return int(m_segundos.size()); }
    // Each 0 when nothing was measured (the benchmark was filtered out or skipped).
    double media() const;
    double mediana() const;
    double melhor() const;

private:
    std::vector<double> m_segundos;
};

// Runs corpo once; its seconds, also kept in m.
double cronometra(Medida& m, const std::function<void()>& corpo);

// The benchmark's loop, each iteration's corpo timed into m. The library may run a
// benchmark several times while it settles the number of iterations: each run starts
// m afresh, so m holds the run it reports.
void medir(benchmark::State& estado, Medida& m, const std::function<void()>& corpo);

// Takes the library's options from the command line, runs the benchmarks chosen and
// shuts the library down. registra, when given, runs between the two: benchmarks
// registered there may depend on what the command line left.
void rodaBenchmarks(int& argc, char** argv, const std::function<void()>& registra = {});

// Reads every value of every row, as a grid shows them; the number of rows.
int leTudo(QSqlQuery& q);

// Binds valores in order to the prepared q and executes it; a failure ends the
// program naming oque and the database's error.
void gravaLinha(QSqlQuery& q, const QVariantList& valores, const char* oque);

// n in largura digits, zeros on the left.
QString comZeros(qint64 n, int largura);

// Orvane on a program folder of its own (ORVANE_HOME and working folder), its data
// module started on the local database the delivered script creates there, and the
// questions answered by script.
struct AmbienteOrvane {
    QTemporaryDir raiz;
    std::unique_ptr<TRoteiroMensagens> roteiro;
    std::unique_ptr<TDM_Cupom> dm;

    AmbienteOrvane();
    ~AmbienteOrvane();
};

// The parameters of the back office under raiz: embedded engine, the benchmarks' password.
FbParametros parametrosRetaguarda(const QString& raiz);

// Creates an empty back office under raiz; its parameters. A failure ends the program.
FbParametros novaRetaguarda(const QString& raiz);

// The diesel supplier's note as its emitter writes it (authorised, access key with
// its check digit), with `itens` items of fuel under tax substitution, each 2 litres
// at 10.00, coded D00001, D00002, …
QByteArray notaDiesel(int numero, int itens);

} // namespace bench
