/*
 * Keeps the seconds of each timed run in a Medida and reduces them to a mean, a median or the best
 * time. cronometra times one call of a body and appends the result; medir clears the Medida and
 * then calls cronometra on every iteration of a Google Benchmark state. rodaBenchmarks wraps the
 * library's start-up, registration, run and shutdown. The remaining helpers read a whole query
 * result, bind and execute one prepared insert, pad numbers with zeros, and build an NF-e XML
 * whose access key carries its computed check digit.
 */
#include "apoio_bench.h"

#include <QElapsedTimer>
#include <QString>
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
    // The sum starts from 0.0, so it is a double even when nothing has been added; the divisor is
    // the number of repetitions.
    return std::accumulate(m_segundos.begin(), m_segundos.end(), 0.0) / double(m_segundos.size());
}

double Medida::mediana() const
{
    if (m_segundos.empty()) return 0;
    // The vector is copied so that sorting leaves the stored order untouched, which a const method
    // needs.
    std::vector<double> v = m_segundos;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    // An odd count takes the middle value: sorted {1,2,3} gives m=1 and the result 2. An even
    // count averages the two middle values: {1,2,3,4} gives m=2 and (2+3)/2 = 2.5.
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
    // nsecsElapsed returns nanoseconds, so dividing by 1e9 gives seconds: 2,500,000 ns becomes
    // 0.0025 s.
    const double s = double(t.nsecsElapsed()) / 1e9;
    m.acrescenta(s);
    return s;
}

void medir(benchmark::State& estado, Medida& m, const std::function<void()>& corpo)
{
    m.limpa();
    // Each iteration appends one entry, so repeticoes ends up equal to the iterations of the last
    // run.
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
    // The column count is taken once from the record, before any row is fetched, and is reused for
    // every row.
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++linhas;
    }
    // An empty result gives 0.
    return linhas;
}

void gravaLinha(QSqlQuery& q, const QVariantList& valores, const char* oque)
{
    // The values are bound by position, so their order must match the placeholders of the
    // statement q was prepared with.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    // qFatal ends the process, so no benchmark goes on to run against partly filled data.
    if (!q.exec()) qFatal("%s não gravado: %s", oque, qPrintable(q.lastError().text()));
}

QString comZeros(qint64 n, int largura)
{
    // The width is a minimum and the fill is '0': comZeros(42, 6) gives "000042", and a number
    // with more digits than largura is not cut.
    return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}


// Access key with its check digit (modulus 11, weights 2 to 9 from the right).
static QString chaveNfe(int numero)
{
    // numero is padded to 9 digits, followed by 10000000+numero also padded to 9. For numero 5
    // these give "000000005" and "010000005", making 43 digits before the check digit.
    QString k = QStringLiteral("4118052697274300011755001%1%2")
                    .arg(numero, 9, 10, QLatin1Char('0'))
                    .arg(10000000 + numero, 9, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (int i = k.size() - 1; i >= 0; --i) {
        soma += k[i].digitValue() * peso;
        // Weights cycle 2,3,…,9 and then back to 2, starting at the rightmost digit.
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // A remainder of 0 or 1 gives digit 0; otherwise the digit is 11 minus the remainder. A sum of
    // 104 leaves remainder 5 and gives 6; a sum of 100 leaves 1 and gives 0.
    return k + QString::number(resto < 2 ? 0 : 11 - resto);
}

QByteArray notaDiesel(int numero, int itens)
{
    // The key is computed once and used three times: in the Id, as the cDV (its last character),
    // and in the protocol's chNFe.
    const QString chave = chaveNfe(numero);
    QByteArray x = QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                       "versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                       "<ide><cUF>41</cUF><cNF>81402629</cNF><natOp>SAIDA POR VENDAS</natOp><mod>55</mod><serie>1</serie>"
                       "<nNF>%2</nNF><dhEmi>2018-05-14T16:28:44-03:00</dhEmi><dhSaiEnt>2018-05-14T16:28:44-03:00</dhSaiEnt>"
                       "<tpNF>1</tpNF><idDest>1</idDest><cMunFG>4104303</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis>"
                       "<cDV>%3</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
                       "<procEmi>0</procEmi><verProc>UNICO V8.0</verProc></ide>"
                       "<emit><CNPJ>26972743000117</CNPJ><xNome>CUNHADO DIESEL LTDA</xNome><xFant>CUNHADO DIESEL LTDA</xFant>"
                       "<enderEmit><xLgr>AV. COMENDADOR NORBERTO MARCONDES</xLgr><nro>03484</nro><xBairro>JD ALVORADA</xBairro>"
                       "<cMun>4104303</cMun><xMun>CAMPO MOURAO</xMun><UF>PR</UF><CEP>87308434</CEP><cPais>1058</cPais>"
                       "<xPais>BRASIL</xPais><fone>04435253417</fone></enderEmit><IE>9074094659</IE><CRT>3</CRT></emit>"
                       "<dest><CPF>27933300944</CPF><xNome>DESTINATARIO</xNome><enderDest><xLgr>SITIO SANTA LUCIA</xLgr>"
                       "<nro>000</nro><xBairro>RURAL</xBairro><cMun>4112207</cMun><xMun>JANIOPOLIS</xMun><UF>PR</UF>"
                       "<CEP>87000000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>1</indIEDest>"
                       "<IE>9523727343</IE></dest>")
                       .arg(chave)
                       .arg(numero)
                       .arg(chave.right(1))
                       .toUtf8();
    // With itens 0 the note has no det element at all.
    for (int i = 1; i <= itens; ++i)
        x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN><xProd>OLEO DIESEL %1</xProd>"
                            "<NCM>27101921</NCM><CEST>0600600</CEST><CFOP>5656</CFOP><uCom>LT</uCom><qCom>2</qCom>"
                            "<vUnCom>10.0000000000</vUnCom><vProd>20.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>LT</uTrib>"
                            "<qTrib>2</qTrib><vUnTrib>10.0000000000</vUnTrib><indTot>1</indTot></prod><imposto>"
                            "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
                            "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>"
                            "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"
                            "</imposto></det>")
                 .arg(i)
                 .arg(QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0')))
                 .toUtf8();
    // The total is itens × 20.00 with two decimals: 3 items give "60.00". The same text fills
    // vProd, vNF, vDup and vPag.
    const QString total = QString::number(itens * 20.0, 'f', 2);
    x += QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                        "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%1</vProd>"
                        "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                        "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
                        "<vNF>%1</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                        "<cobr><dup><nDup>%2-01</nDup><dVenc>2018-06-13</dVenc><vDup>%1</vDup></dup></cobr>"
                        "<pag><detPag><tPag>14</tPag><vPag>%1</vPag></detPag></pag>"
                        "<infAdic><infCpl>NOTA DE TESTE DE DESEMPENHO</infCpl></infAdic></infNFe></NFe>"
                        "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%3</chNFe><cStat>100</cStat>"
                        "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
             .arg(total)
             .arg(numero)
             .arg(chave)
             .toUtf8();
    return x;
}

} // namespace bench
