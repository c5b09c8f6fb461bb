// Loading a generated 990-item NF-e, signed as an emitter signs it, into the
// working note against a back office holding 100,000 items, against reading
// the same file alone. The results that matter are the ratios (load / read,
// and the signature check alone / read), printed at the end.

#include "apoio_bench.h"
#include "assinador.h"
#include "assinatura.h"
#include "carga_nfe.h"
#include "dataset.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "log.h"
#include "nfe_leitor.h"
#include "nota_trabalho.h"
#include "referencias.h"
#include "variante.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kItensNota = 990;
constexpr int kItensCadastro = 100000;

// Returns "789" plus i in 10 digits, 13 characters in all; i=97 gives "7890000000097". The item
// master is filled with the same function, so the note's barcodes match registered items.
QString barras(int i) { return QStringLiteral("789") + bench::comZeros(i, 10); }

QByteArray geraNfe()
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                   "<NFe><infNFe versao=\"4.00\" Id=\"NFe35240612345678000190550010000012341000012345\">"
                   "<ide><cUF>35</cUF><nNF>1234</nNF><serie>1</serie><dhEmi>2024-06-03T10:00:00-03:00</dhEmi></ide>"
                   "<emit><CNPJ>12345678000190</CNPJ><xNome>Fornecedor de Teste</xNome><enderEmit><xLgr>Rua</xLgr>"
                   "<nro>1</nro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP>"
                   "<cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><CRT>3</CRT></emit>";
    for (int i = 1; i <= kItensNota; ++i) {
        // Two of three items carry a barcode of the item master, spread over it.
        const QString ean = i % 3 ? barras((i * 97) % kItensCadastro) : QStringLiteral("SEM GTIN");
        x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>P%1</cProd><cEAN>%2</cEAN><xProd>Produto %1</xProd>"
                            "<NCM>%3</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.00</vUnCom>"
                            "<vProd>20.00</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig>"
                            "<CST>00</CST><modBC>3</modBC><vBC>20.00</vBC><pICMS>18.00</pICMS><vICMS>3.60</vICMS>"
                            "</ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>20.00</vBC>"
                            "<pIPI>5.00</pIPI><vIPI>1.00</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST>"
                            "<vBC>20.00</vBC><pPIS>1.65</pPIS><vPIS>0.33</vPIS></PISAliq></PIS></imposto></det>")
                 .arg(i)
                 .arg(ean)
                 .arg(10000000 + i % 40)
                 .toUtf8();
    }
    // Per item the figures are 20.00 of product, 3.60 of ICMS and 1.00 of IPI, with note value
    // 21.00. For 990 items that is 19800.00, 3564.00, 990.00 and 20790.00.
    x += QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vProd>%1</vProd><vIPI>%3</vIPI>"
                        "<vNF>%4</vNF></ICMSTot></total><transp><modFrete>0</modFrete></transp>"
                        "<cobr><dup><nDup>001</nDup><dVenc>2024-07-06</dVenc><vDup>%4</vDup></dup></cobr>"
                        "</infNFe></NFe></nfeProc>")
             .arg(kItensNota * 20.0, 0, 'f', 2)
             .arg(kItensNota * 3.6, 0, 'f', 2)
             .arg(kItensNota * 1.0, 0, 'f', 2)
             .arg(kItensNota * 21.0, 0, 'f', 2)
             .toUtf8();
    return x;
}

// pasta is declared first, so it exists before dm uses its path and is destroyed last, after the
// database held in it.
struct Ambiente {
    QTemporaryDir pasta;
    QString arquivo;
    QByteArray conteudo;
    std::unique_ptr<TDM_BDE> dm;
    std::unique_ptr<nidral::ReferenciasCarga> refs;
    std::unique_ptr<nidral::NotaTrabalho> nota;
    TLog log;

    Ambiente()
    {
        defineVarianteProcesso(Variante::Nidral);
        // Signed by a certificate of the emitter's company, valid on the emission date.
        conteudo = nidral::assinador::assina(
            geraNfe(), nidral::assinador::geraCertificado(QStringLiteral("FORNECEDOR DE TESTE:12345678000190"),
                                                          QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                                                          QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)));
        // The signature is checked once during setup, so a bad signature stops the run rather than
        // letting each load time a failure.
        if (!nidral::confereAssinatura(conteudo).conferida())
            qFatal("assinatura da nota não conferida");
        arquivo = pasta.filePath(QStringLiteral("nota.xml"));
        QFile f(arquivo);
        // A short write counts as a failure, just as an open that fails does.
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
            qFatal("não gravou a nota");
        f.close();

        dm = std::make_unique<TDM_BDE>(bench::novaRetaguarda(pasta.path()));
        QSqlDatabase db = dm->conexao().db();
        // All 200,000 inserts share one transaction, committed below.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO EST_ITENS (\"Codigo do Item\", \"Descricao do Item\", "
                                 "\"Codigo de Barras\", \"Inativo\", \"Tipo do Item\", \"Fator de Conversao\") "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kItensCadastro; ++i)
            bench::gravaLinha(q, {bench::comZeros(i, 6), QStringLiteral("ITEM %1").arg(i), barras(i),
                                  i % 50 ? QStringLiteral("N") : QString(), QStringLiteral("C"), 1.0},
                              "item");
        // The supplier-product register as a back office in use holds it:
        // one record per item, under other suppliers' product codes, so the
        // per-item search meets a full table.
        QSqlQuery fp(db);
        fp.prepare(QStringLiteral("INSERT INTO EST_FORNPROD (\"Codigo\", \"Codigo_Fornecedor\", \"Codigo do Item\", "
                                  "\"Fator de Conversao\") VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kItensCadastro; ++i)
            bench::gravaLinha(fp, {bench::comZeros(i % 500, 4), QStringLiteral("F%1").arg(i), bench::comZeros(i, 6), 1.0},
                              "produto do fornecedor");
        db.commit();
        // The references and the working note are built after the commit, on the filled back
        // office.
        refs = std::make_unique<nidral::ReferenciasCarga>(*dm);
        nota = std::make_unique<nidral::NotaTrabalho>(*dm);
        log.MaxAltura = 1000000;
    }
};

// main sets this before the benchmarks run, and the bodies read the environment through it.
Ambiente* g_amb = nullptr;
bench::Medida g_leitura, g_carga, g_assinatura;

void BM_LeituraNfe(benchmark::State& st)
{
    bench::medir(st, g_leitura, [] {
        auto docs = nfe::le(g_amb->conteudo);
        benchmark::DoNotOptimize(docs);
    });
}
BENCHMARK(BM_LeituraNfe)->Unit(benchmark::kMillisecond);

// The signature check every load runs (digest, signature value, certificate).
void BM_AssinaturaNfe(benchmark::State& st)
{
    bench::medir(st, g_assinatura, [] {
        auto r = nidral::confereAssinatura(g_amb->conteudo);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_AssinaturaNfe)->Unit(benchmark::kMillisecond);

void BM_CargaNfe(benchmark::State& st)
{
    // The loader is built outside the timed body, so only carrega is measured. Every iteration
    // loads the same file into the same working note.
    nidral::CarregadorNFe c(*g_amb->nota, *g_amb->refs, g_amb->log);
    bench::medir(st, g_carga, [&] {
        if (!c.carrega(g_amb->arquivo, nidral::ModoImportacao::NFe()))
            st.SkipWithError(qPrintable(g_amb->log.LtLog().join(QLatin1Char('\n'))));
    });
    // The count is taken after the last load of the run.
    st.counters["itens"] = double(g_amb->nota->buffer(nidral::NotaTrabalho::NotaEI).recordCount());
}
BENCHMARK(BM_CargaNfe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QApplication app(argc, argv);
    // The environment is built after the application object and lives until main returns,
    // outliving every benchmark.
    Ambiente amb;
    g_amb = &amb;
    bench::rodaBenchmarks(argc, argv);
    const double leitura = g_leitura.media(), carga = g_carga.media();
    // A mean of 0 means the benchmark did not run, so each ratio is printed only when all of its
    // measures exist.
    if (leitura > 0 && carga > 0)
        std::printf("\nCarga de %d itens contra %d itens cadastrados: %.1f vezes a leitura do arquivo\n",
                    kItensNota, kItensCadastro, carga / leitura);
    const double assinatura = g_assinatura.media();
    if (leitura > 0 && assinatura > 0 && carga > 0)
        std::printf("Conferência da assinatura: %.1f ms, %.1f vezes a leitura do arquivo, %.0f%% da carga\n",
                    assinatura * 1000, assinatura / leitura, 100 * assinatura / carga);
    return 0;
}
