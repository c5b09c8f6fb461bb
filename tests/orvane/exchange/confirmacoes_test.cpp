#include "apoio.h"
#include "ativacao.h"
#include "fbconexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// The head office's acknowledgements ("LOG*.txt"): only a file that was read
// and applied may go; anything else stays for the next activation.
TEST(Confirmacoes, SoArquivosAplicadosSaoApagados)
{
    apoio::BancoTemporario banco;
    banco.executa("CREATE TABLE VEN_PEDIDOC (ID INTEGER, NUMERO_DO_PEDIDO VARCHAR(6), SITUACAO_DO_PEDIDO VARCHAR(10))");
    for (const char* n : {"000001", "000002", "000003", "000004"})
        banco.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC VALUES (1, '%1', 'ENVIADO')").arg(QLatin1String(n)));
    const QString troca = banco.pasta.filePath(QStringLiteral("troca"));
    QDir().mkpath(troca);
    struct Caso { const char* arquivo; QByteArray conteudo; bool aplicado; };
    const std::vector<Caso> casos = {
        {"LOG0001.txt", "000001\r\n\r\n999999\r\n", true},
        // cut off in transfer, or another file under the name: nothing of it is applied
        {"LOG0002.txt", "000002\n0000", false},
        {"LOG0003.txt", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + "000003\n", false},
        {"LOG0004.txt", "000004;IMPORTADO\n", false},
    };
    for (const Caso& c : casos) apoio::gravaArquivo(troca + QLatin1Char('/') + QLatin1String(c.arquivo), c.conteudo);
    // A folder under an acknowledgement's name is no acknowledgement and stays.
    QDir().mkpath(troca + QStringLiteral("/LOG0005.txt"));

    const ativacao::ResultadoConfirmacoes r = ativacao::ProcessaConfirmacoes(*banco.conexao, troca);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.pedidosMarcados, 1);
    EXPECT_EQ(r.naoEncontrados, QStringList{"999999"});
    EXPECT_EQ(r.mantidos.size(), 3);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        EXPECT_EQ(QFile::exists(troca + QLatin1Char('/') + QLatin1String(c.arquivo)), !c.aplicado);
    }
    EXPECT_TRUE(QFileInfo(troca + QStringLiteral("/LOG0005.txt")).isDir());

    QSqlQuery q(banco.conexao->db());
    ASSERT_TRUE(q.exec("SELECT NUMERO_DO_PEDIDO, SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC ORDER BY 1"));
    QStringList situacoes;
    while (q.next()) situacoes << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    EXPECT_EQ(situacoes, (QStringList{"000001|IMPORTADO", "000002|ENVIADO", "000003|ENVIADO", "000004|ENVIADO"}));
}
