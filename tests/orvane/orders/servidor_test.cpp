// Two copies of the program on one Firebird server start orders at the same time: every
// order gets its own number and no header or item is lost.
#include "apoio.h"
#include "fbconexao.h"
#include "servidorfirebird.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PedidosNoServidor, DoisProgramasNumeramSemRepetirNemPerder)
{
    apoio::ServidorFirebird servidor;
    // The test stops here when the server did not start; erro() gives the reason.
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();

    QTemporaryDir raiz;
    // The folder path ends with a slash; it is handed to each child both as ORVANE_HOME and as its
    // working directory.
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    FbParametros p;
    QString erro;
    // p, filled through its pointer, is what c.abrir then connects with.
    ASSERT_TRUE(apoio::criaPastaOrvane(servidor, pasta, &p, &erro)) << erro.toStdString();
    FbConexao c(QStringLiteral("preparo"));
    ASSERT_TRUE(c.abrir(p, &erro)) << erro.toStdString();
    {
        QSqlQuery q(c.db());
        // Seed rows: a company, representative, destination, city, customer "0100" and an item
        // whose barcode matches the arguments passed to each child.
        for (const char* s : {
                 "INSERT INTO CAD_EMPRESAS (ID, CODIGO_DA_EMPRESA, NOME_FANTASIA_EMPRESA, UF_EMPRESA) VALUES (1, '0001', 'AURORA', 'SP')",
                 "INSERT INTO VEN_P_PEDWIN (ID, CODIGO_EMPRESA, CODIGO_DESTINACAO, FORMA_DE_SINCRONIA) VALUES (1, '0001', '001', 'N')",
                 "INSERT INTO CAD_REPRESEN (ID, CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_REPRESENT) VALUES (1, '0001', 'ANA')",
                 "INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                 "VALUES (1, '001', 'VENDA', '5102', 'S')",
                 "INSERT INTO CAD_CIDADES (ID, CIDADE, UF) VALUES (1, 'CAMPINAS', 'SP')",
                 "INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, CIDADE, UF, CODIGO_DO_REPRESENTANTE) "
                 "VALUES (1, '0100', 'C', 'ESTRELA MODAS', 'CAMPINAS', 'SP', '0001')",
                 "INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, TIPO_DO_ITEM, CODIGO_DE_BARRAS) "
                 "VALUES (1, '1000000001', 'CAMISETA', 'D', '7891000000011')",
             })
            ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << s;
    }

    // Each child is asked for 20 orders, so 40 are expected in all.
    constexpr int kPorPrograma = 20;
    std::unique_ptr<QProcess> programas[2];
    for (auto& prog : programas) {
        prog = std::make_unique<QProcess>();
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("ORVANE_HOME"), pasta);
        prog->setProcessEnvironment(amb);
        prog->setWorkingDirectory(pasta);
        // Child stderr is forwarded to the test's own, keeping stdout free for the order lines.
        prog->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prog->start(QStringLiteral(ORVANE_PEDIDO_AUXILIAR),
                    {QString::number(kPorPrograma), QStringLiteral("0100"), QStringLiteral("7891000000011")});
        ASSERT_TRUE(prog->waitForStarted(30000));
    }
    // Both ready: they start together.
    for (auto& prog : programas)
        prog->write("vai\n");

    QStringList numeros;
    for (auto& prog : programas) {
        // Up to 240 s per child; stdout is read only after exit.
        ASSERT_TRUE(prog->waitForFinished(240000));
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList linhas = QString::fromUtf8(prog->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(prog->exitCode(), 0) << linhas.join(QLatin1Char('|')).toStdString();
        for (const QString& l : linhas) {
            // Every line must be "pedido <number>"; mid(7) skips that 7-character prefix.
            EXPECT_TRUE(l.startsWith(QStringLiteral("pedido "))) << l.toStdString();
            if (l.startsWith(QStringLiteral("pedido ")))
                numeros << l.mid(7);
        }
    }
    ASSERT_EQ(numeros.size(), 2 * kPorPrograma);
    // The set has 40 entries only if no number was reported twice.
    EXPECT_EQ(QSet<QString>(numeros.cbegin(), numeros.cend()).size(), 2 * kPorPrograma);

    // Every order is stored once, with its item; numbers run from 000001 without a hole.
    QSqlQuery q(c.db());
    // COUNT against COUNT(DISTINCT) catches duplicate headers; with 40 distinct numbers, minimum
    // 000001 and maximum 000040 leave no room for a gap.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUMERO_DO_PEDIDO), MIN(NUMERO_DO_PEDIDO), MAX(NUMERO_DO_PEDIDO) "
                                      "FROM VEN_PEDIDOC")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * kPorPrograma);
    EXPECT_EQ(q.value(1).toInt(), 2 * kPorPrograma);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("000001"));
    // Zero-padded to 6 digits: 40 becomes "000040".
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("%1").arg(2 * kPorPrograma, 6, 10, QLatin1Char('0')));
    // Counts headers with no merchandise value or without exactly one VEN_PEDIDOG row of their
    // number; zero means each order kept its item.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOC C WHERE C.VALOR_MERCADORIA IS NULL OR "
                                      "(SELECT COUNT(*) FROM VEN_PEDIDOG G WHERE G.NUMERO_DO_PEDIDO = C.NUMERO_DO_PEDIDO) <> 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // finish() releases the result set before the connection closes.
    q.finish();
    c.fechar();
}

} // namespace
