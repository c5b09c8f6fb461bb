// Two importer programs posting different notes into one back office on a
// Firebird server at the same moment, as two workstations do. Both notes bring
// the same item, so both change the same stock month record and piece balance
// and draw numbers from the same series: each note must get its own entry
// number and payable title, and neither may lose the other's quantity.

#include "apoio.h"
#include "fbconexao.h"
#include "servidorfirebird.h"
#include "transacao.h"
#include "variantes_nota.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>

namespace {

const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";
const QString kItem = QStringLiteral("0000000004");   // the demo's diesel, the item of every note here
const QString kEmpresa = QStringLiteral("0001");

using variantes::outraNota;

struct Execucao {
    int codigo = -1;
    QJsonObject resumo;   // the --json summary
    QString log;          // what the program printed besides it
};

// A back office with the demo content on a server of its own, and two
// workstations (program folders) that post into it.
class RetaguardaNoServidor {
public:
    RetaguardaNoServidor()
    {
        if (!servidor.iniciado()) return;
        local = servidor.servidor() + QLatin1Char(':') + QDir(servidor.pastaBancos()).filePath(QStringLiteral("RETAGUARDA.FDB"));
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("NIDRAL_HOME"), pasta.filePath(QStringLiteral("estacao%1").arg(i + 1)));
            env.insert(QStringLiteral("QUOR_RETAGUARDA_USUARIO"), QStringLiteral("SYSDBA"));
            env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), servidor.senha());
            QDir().mkpath(env.value(QStringLiteral("NIDRAL_HOME")));
            estacoes[i] = env;
        }
        QFile f(apoio::fixtures(QString::fromLatin1(kDiesel)));
        if (f.open(QIODevice::ReadOnly)) amostra = f.readAll();
    }

    // Starts the program at a workstation; waitForFinished collects it.
    std::unique_ptr<QProcess> inicia(int estacao, const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(estacoes[estacao]);
        p->start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
        return p;
    }
    static Execucao termina(QProcess& p)
    {
        Execucao e;
        EXPECT_TRUE(p.waitForFinished(240000)) << "o programa não terminou";
        e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.resumo = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        e.log = QString::fromUtf8(p.readAllStandardError());
        return e;
    }
    bool criaDemo(QString* erro)
    {
        auto p = inicia(0, {QStringLiteral("--criar-retaguarda"), local, QStringLiteral("--demo")});
        const Execucao e = termina(*p);
        *erro = e.log;
        return e.codigo == 0;
    }
    // Both workstations at once, each with its own arguments.
    std::array<Execucao, 2> aoMesmoTempo(const QStringList& args1, const QStringList& args2)
    {
        auto p1 = inicia(0, args1);
        auto p2 = inicia(1, args2);
        return {termina(*p1), termina(*p2)};
    }
    // The notes are edited copies of the public sample, whose signature they
    // no longer match: posted on purpose.
    QStringList importar(const QString& arquivo) const
    {
        return {local, QStringLiteral("--importar"), arquivo, QStringLiteral("--empresa"), kEmpresa,
                QStringLiteral("--aceitar-assinatura-invalida"), QStringLiteral("--json")};
    }
    QStringList importarPasta(const QString& dir) const
    {
        return {local, QStringLiteral("--importar-pasta"), dir, QStringLiteral("--empresa"), kEmpresa,
                QStringLiteral("--aceitar-assinatura-invalida"), QStringLiteral("--json")};
    }
    QString gravaNota(const QString& dir, int numero)
    {
        QDir().mkpath(pasta.filePath(dir));
        const QString caminho = pasta.filePath(QStringLiteral("%1/nota-%2.xml").arg(dir).arg(numero));
        apoio::gravaArquivo(caminho, outraNota(amostra, numero));
        return caminho;
    }

    apoio::ServidorFirebird servidor;
    QTemporaryDir pasta;
    QString local;   // the back office as the programs name it: "127.0.0.1/<port>:<file>"
    std::array<QProcessEnvironment, 2> estacoes;
    QByteArray amostra;
};

// Reads the back office through the server, as a third workstation.
class Leitor {
public:
    explicit Leitor(const apoio::ServidorFirebird& s)
        : m_conexao(QStringLiteral("leitura_concorrencia"))
    {
        QString erro;
        m_aberta = m_conexao.abrir(s.parametros(QDir(s.pastaBancos()).filePath(QStringLiteral("RETAGUARDA.FDB"))), &erro);
        EXPECT_TRUE(m_aberta) << erro.toStdString();
    }
    bool aberta() const { return m_aberta; }
    QVariant valor(const QString& sql, const QVariantList& p = {})
    {
        QSqlQuery q = executaSql(m_conexao, sql, p);
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList coluna(const QString& sql, const QVariantList& p = {})
    {
        QSqlQuery q = executaSql(m_conexao, sql, p);
        QStringList r;
        while (q.next()) r << q.value(0).toString().trimmed();
        return r;
    }

    // Stock of the item in the month of the postings: the month record's balance
    // and every piece-balance row of it (one expected).
    double saldoFicha()
    {
        return valor(QStringLiteral("SELECT \"Saldo Atual\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = ? AND "
                                    "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                     chaveMes())
            .toDouble();
    }
    QStringList saldosPecas()
    {
        return coluna(QStringLiteral("SELECT \"Saldo Atual\" FROM EST_PECASSD WHERE \"Codigo da Empresa\" = ? AND "
                                     "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                      chaveMes());
    }
    static QVariantList chaveMes()
    {
        const QDate hoje = QDate::currentDate();
        return {kEmpresa, kItem, hoje.toString(QStringLiteral("yyyy")), hoje.toString(QStringLiteral("MM"))};
    }

    // What one posted note left: its header under its number with the document
    // number of its file, its item rows and its payable titles.
    void confereNota(const QString& lancamento, int numeroDocumento, double* quantidade)
    {
        SCOPED_TRACE(("lançamento " + lancamento).toStdString());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"), {lancamento}).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT \"Numero do Documento\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"),
                        {lancamento})
                      .toString()
                      .trimmed()
                      .toInt(),
                  numeroDocumento);
        EXPECT_EQ(coluna(QStringLiteral("SELECT \"Codigo do Item\" FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"), {lancamento}),
                  QStringList{kItem});
        *quantidade += valor(QStringLiteral("SELECT SUM(\"Quantidade Convertida\") FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"),
                             {lancamento})
                           .toDouble();
        // The note's one installment became one title that names the note as its origin.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS WHERE \"Lancamento Gerador\" = ? AND \"Sistema Gerador\" = 'IX'"),
                        {lancamento})
                      .toInt(),
                  1);
    }

    // No number of a series given twice.
    void semNumerosRepetidos()
    {
        for (const char* tabela : {"EST_NOTAEC", "PAG_TITULOS", "COR_MOVCONT"}) {
            const QString t = QString::fromLatin1(tabela);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT \"Numero do Lancamento\") FROM ") + t).toInt(), 0) << tabela;
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"Lancamento Gerador\" FROM PAG_TITULOS WHERE \"Sistema Gerador\" = 'IX' "
                                       "GROUP BY \"Lancamento Gerador\", \"Sequencia Gerador\" HAVING COUNT(*) > 1) repetidos"))
                      .toInt(),
                  0);
    }

private:
    FbConexao m_conexao;
    bool m_aberta = false;
};

// The entry number a --json summary gives a posted document, failing the test
// when it was not posted.
QString lancamentoPostado(const Execucao& e, const QString& arquivo)
{
    for (const QJsonValue& v : e.resumo.value(QStringLiteral("documentos")).toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value(QStringLiteral("arquivo")).toString() != arquivo) continue;
        EXPECT_EQ(d.value(QStringLiteral("situacao")).toString(), QStringLiteral("importado"))
            << arquivo.toStdString() << ": " << d.value(QStringLiteral("motivo")).toString().toStdString();
        return d.value(QStringLiteral("lancamento")).toString();
    }
    ADD_FAILURE() << arquivo.toStdString() << " fora do resumo";
    return {};
}

int repeticoes(const Execucao& e) { return int(e.log.count(QStringLiteral("refazendo o lançamento"))); }

} // namespace

TEST(DuasEstacoesNoServidor, NotasDiferentesDoMesmoItemPostadasAoMesmoTempo)
{
    RetaguardaNoServidor r;
    ASSERT_TRUE(r.servidor.iniciado()) << r.servidor.erro().toStdString();
    ASSERT_FALSE(r.amostra.isEmpty());
    QString erro;
    ASSERT_TRUE(r.criaDemo(&erro)) << erro.toStdString();
    Leitor banco(r.servidor);
    ASSERT_TRUE(banco.aberta());
    // The first round finds no stock record of the month: both insert it.
    ASSERT_TRUE(banco.saldosPecas().isEmpty());

    QSet<QString> numeros;
    int repetidas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        const double antes = banco.saldoFicha();
        const QStringList pecasAntes = banco.saldosPecas();
        const std::array<int, 2> documentos = {800000 + 10 * rodada, 800001 + 10 * rodada};
        const QString a = r.gravaNota(QStringLiteral("rodada%1").arg(rodada), documentos[0]);
        const QString b = r.gravaNota(QStringLiteral("rodada%1").arg(rodada), documentos[1]);

        const auto [e1, e2] = r.aoMesmoTempo(r.importar(a), r.importar(b));
        ASSERT_EQ(e1.codigo, 0) << e1.log.toStdString();
        ASSERT_EQ(e2.codigo, 0) << e2.log.toStdString();
        repetidas += repeticoes(e1) + repeticoes(e2);

        const QString n1 = lancamentoPostado(e1, QFileInfo(a).fileName());
        const QString n2 = lancamentoPostado(e2, QFileInfo(b).fileName());
        ASSERT_FALSE(n1.isEmpty());
        ASSERT_FALSE(n2.isEmpty());
        EXPECT_NE(n1, n2);
        EXPECT_FALSE(numeros.contains(n1) || numeros.contains(n2));
        numeros << n1 << n2;

        double quantidade = 0;
        banco.confereNota(n1, documentos[0], &quantidade);
        banco.confereNota(n2, documentos[1], &quantidade);
        EXPECT_GT(quantidade, 0);
        // Neither posting lost the other's quantity.
        EXPECT_NEAR(banco.saldoFicha(), antes + quantidade, 0.0005);
        // One piece-balance row of the month, never one per workstation.
        const QStringList pecas = banco.saldosPecas();
        ASSERT_EQ(pecas.size(), 1) << pecas.join(QLatin1Char(' ')).toStdString();
        EXPECT_NEAR(pecas.first().toDouble(), pecasAntes.value(0).toDouble() + quantidade, 0.0005);
    }
    banco.semNumerosRepetidos();
    // How often the engine made a posting wait for the other and run again (0 when
    // the two never met): shown, not asserted.
    std::cout << "postagens refeitas por conflito: " << repetidas << std::endl;
}

TEST(DuasEstacoesNoServidor, PastasImportadasAoMesmoTempo)
{
    RetaguardaNoServidor r;
    ASSERT_TRUE(r.servidor.iniciado()) << r.servidor.erro().toStdString();
    QString erro;
    ASSERT_TRUE(r.criaDemo(&erro)) << erro.toStdString();
    Leitor banco(r.servidor);
    ASSERT_TRUE(banco.aberta());

    // Three notes per workstation, all of the same item.
    std::array<QStringList, 2> arquivos;
    std::array<QList<int>, 2> documentos;
    for (int estacao = 0; estacao < 2; ++estacao)
        for (int i = 0; i < 3; ++i) {
            const int numero = 810000 + 100 * estacao + i;
            arquivos[estacao] << QFileInfo(r.gravaNota(QStringLiteral("pasta%1").arg(estacao), numero)).fileName();
            documentos[estacao] << numero;
        }
    const double antes = banco.saldoFicha();
    const auto [e1, e2] = r.aoMesmoTempo(r.importarPasta(r.pasta.filePath(QStringLiteral("pasta0"))),
                                         r.importarPasta(r.pasta.filePath(QStringLiteral("pasta1"))));
    const std::array<Execucao, 2> execucoes = {e1, e2};

    QSet<QString> numeros;
    double quantidade = 0;
    for (int estacao = 0; estacao < 2; ++estacao) {
        const Execucao& e = execucoes[estacao];
        ASSERT_EQ(e.codigo, 0) << e.log.toStdString();
        EXPECT_EQ(e.resumo.value(QStringLiteral("importados")).toInt(), 3) << e.log.toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString n = lancamentoPostado(e, arquivos[estacao][i]);
            ASSERT_FALSE(n.isEmpty());
            EXPECT_FALSE(numeros.contains(n)) << n.toStdString();
            numeros << n;
            banco.confereNota(n, documentos[estacao][i], &quantidade);
        }
    }
    EXPECT_NEAR(banco.saldoFicha(), antes + quantidade, 0.0005);
    const QStringList pecas = banco.saldosPecas();
    ASSERT_EQ(pecas.size(), 1) << pecas.join(QLatin1Char(' ')).toStdString();
    EXPECT_NEAR(pecas.first().toDouble(), quantidade, 0.0005);
    banco.semNumerosRepetidos();
}

// The same document posted from both workstations at the same instant, round
// after round: it enters the back office once; the workstation that comes
// second waits for the first, runs again and finds it posted ("já importado",
// exit 0), with nothing of its own written.
TEST(DuasEstacoesNoServidor, MesmaNotaPostadaAoMesmoTempoEntraUmaVez)
{
    RetaguardaNoServidor r;
    ASSERT_TRUE(r.servidor.iniciado()) << r.servidor.erro().toStdString();
    ASSERT_FALSE(r.amostra.isEmpty());
    QString erro;
    ASSERT_TRUE(r.criaDemo(&erro)) << erro.toStdString();
    Leitor banco(r.servidor);
    ASSERT_TRUE(banco.aberta());

    for (int rodada = 0; rodada < 5; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        const int documento = 820000 + rodada;
        // Each workstation has its own copy of the file, as when both received it.
        const QString a = r.gravaNota(QStringLiteral("mesma%1a").arg(rodada), documento);
        const QString b = r.gravaNota(QStringLiteral("mesma%1b").arg(rodada), documento);
        const double antes = banco.saldoFicha();
        const int titulosAntes = banco.valor(QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS")).toInt();

        const auto [e1, e2] = r.aoMesmoTempo(r.importar(a), r.importar(b));
        ASSERT_EQ(e1.codigo, 0) << e1.log.toStdString();
        ASSERT_EQ(e2.codigo, 0) << e2.log.toStdString();
        EXPECT_EQ(e1.resumo.value(QStringLiteral("importados")).toInt() + e2.resumo.value(QStringLiteral("importados")).toInt(), 1)
            << e1.log.toStdString() << e2.log.toStdString();
        EXPECT_EQ(e1.resumo.value(QStringLiteral("ja_importados")).toInt() + e2.resumo.value(QStringLiteral("ja_importados")).toInt(),
                  1);

        const QStringList notas = banco.coluna(
            QStringLiteral("SELECT \"Numero do Lancamento\" FROM EST_NOTAEC WHERE \"Numero do Documento\" = ?"),
            {QString::number(documento)});
        ASSERT_EQ(notas.size(), 1) << notas.join(QLatin1Char(' ')).toStdString();
        double quantidade = 0;
        banco.confereNota(notas.first(), documento, &quantidade);
        EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS")).toInt(), titulosAntes + 1);
        EXPECT_NEAR(banco.saldoFicha(), antes + quantidade, 0.0005);
        // The one that came second names the posted note.
        const Execucao& segunda = e1.resumo.value(QStringLiteral("importados")).toInt() == 1 ? e2 : e1;
        const QJsonObject d = segunda.resumo.value(QStringLiteral("documentos")).toArray().at(0).toObject();
        EXPECT_EQ(d.value(QStringLiteral("situacao")).toString(), QStringLiteral("ja_importado"));
        EXPECT_EQ(d.value(QStringLiteral("lancamento")).toString(), notas.first());
    }
    banco.semNumerosRepetidos();
    // The supplier link and the purchase-price history keep one row per key.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"Codigo\" FROM EST_FORNPROD GROUP BY \"Codigo\", "
                                         "\"Codigo_Fornecedor\" HAVING COUNT(*) > 1) repetidos"))
                  .toInt(),
              0);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"Codigo\" FROM EST_COTACAO GROUP BY \"Codigo do Item\", "
                                         "\"Codigo\" HAVING COUNT(*) > 1) repetidos"))
                  .toInt(),
              0);
}
