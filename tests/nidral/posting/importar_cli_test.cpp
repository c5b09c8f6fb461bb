// The unattended import as the program runs it: exit codes, the summary,
// a document already posted skipped, a note with findings refused.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";
const char* kAlimentos = "akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml";

struct Execucao {
    int codigo = -1;
    QString saida, erros;
};

class ProgramaDemo {
public:
    ProgramaDemo()
    {
        env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
        env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
        raiz = d.filePath(QStringLiteral("retaguarda"));
        const Execucao e = roda({QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
        EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    }
    Execucao roda(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
        EXPECT_TRUE(p.waitForFinished(240000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QString copia(const char* fixture, const QString& pasta, const QString& nome)
    {
        QDir().mkpath(d.filePath(pasta));
        const QString destino = d.filePath(pasta + QLatin1Char('/') + nome);
        EXPECT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("QUOR_FIXTURES")) + QLatin1Char('/') + QString::fromLatin1(fixture),
                                destino));
        return destino;
    }
    QTemporaryDir d;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString raiz;
};

} // namespace

TEST(ImportarCli, CodigosDeSaidaEResumo)
{
    ProgramaDemo demo;
    const QString nota = demo.copia(kDiesel, QStringLiteral("um"), QStringLiteral("diesel.xml"));
    const QString empresa = QStringLiteral("0001");

    // Bad arguments.
    EXPECT_EQ(demo.roda({demo.raiz, QStringLiteral("--importar"), nota}).codigo, 2);   // no company
    EXPECT_EQ(demo.roda({demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), empresa,
                         QStringLiteral("--importar-pasta"), demo.d.path()}).codigo,
              2);

    // The demo sample was re-formatted after it was signed: refused with the
    // reason, nothing written; the option posts it (as the next number, 000002).
    const QStringList importar{demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), empresa};
    Execucao e = demo.roda(importar + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(e.codigo, 1) << e.saida.toStdString() << e.erros.toStdString();
    const QJsonObject recusa = QJsonDocument::fromJson(e.saida.toUtf8()).object();
    const QJsonObject doc = recusa.value(QStringLiteral("documentos")).toArray().at(0).toObject();
    EXPECT_EQ(doc.value(QStringLiteral("situacao")).toString(), QStringLiteral("recusado")) << e.saida.toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("assinatura")).toString(), QStringLiteral("inválida"));
    EXPECT_TRUE(doc.value(QStringLiteral("motivo")).toString().endsWith(QStringLiteral("o documento foi alterado depois de assinado")))
        << e.saida.toStdString();
    e = demo.roda(importar);
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("diesel.xml: não importado: Assinatura digital: inválida - certificado de "
                                                "HR CASA DOS REPAROS LTDA ME:26972743000117")))
        << e.saida.toStdString();
    e = demo.roda(importar + QStringList{QStringLiteral("--aceitar-assinatura-invalida")});
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString() << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("diesel.xml: importado no lançamento 000002"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Resumo: 1 importado(s), 0 já importado(s), 0 não importado(s)")));

    // A folder: the posted one skipped with its line, a note whose supplier has
    // no earlier note nor defaults refused with its findings; exit 1.
    demo.copia(kDiesel, QStringLiteral("pasta"), QStringLiteral("a-diesel.xml"));
    demo.copia(kAlimentos, QStringLiteral("pasta"), QStringLiteral("b-alimentos.xml"));
    e = demo.roda({demo.raiz, QStringLiteral("--importar-pasta"), demo.d.filePath(QStringLiteral("pasta")),
                   QStringLiteral("--empresa"), empresa, QStringLiteral("--aceitar-assinatura-invalida"),
                   QStringLiteral("--json")});
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(e.saida.toUtf8()).object();
    const QJsonArray docs = o.value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(docs.size(), 2) << e.saida.toStdString();
    EXPECT_EQ(docs.at(0).toObject().value(QStringLiteral("situacao")).toString(), QStringLiteral("ja_importado"));
    EXPECT_EQ(docs.at(0).toObject().value(QStringLiteral("lancamento")).toString(), QStringLiteral("000002"));
    EXPECT_EQ(docs.at(1).toObject().value(QStringLiteral("situacao")).toString(), QStringLiteral("recusado"));
    EXPECT_EQ(o.value(QStringLiteral("nao_importados")).toInt(), 1);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Nota não importada verificar"))) << e.erros.toStdString();

    // Nothing of the refused note was written: running again refuses it again.
    e = demo.roda({demo.raiz, QStringLiteral("--importar"), demo.d.filePath(QStringLiteral("pasta/b-alimentos.xml")),
                   QStringLiteral("--empresa"), empresa, QStringLiteral("--aceitar-assinatura-invalida")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("b-alimentos.xml: não importado"))) << e.saida.toStdString();
}

TEST(ImportarCli, ConhecimentoDeTransportePostadoUmaVez)
{
    ProgramaDemo demo;
    const QString conhecimento = demo.copia("Engenere__BrazilFiscalReport__dacte_test_1.xml", QStringLiteral("cte"),
                                            QStringLiteral("frete.xml"));
    // The carrier has no earlier note: the company's defaults give the payment choices.
    QFile ini(demo.d.filePath(QStringLiteral("Nidral.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Importacao0001]\nRecolhimentoST=1\nConta=0002\nTipoLancamento=C\nFormaPagamento=03\n");
    ini.close();
    // The public sample carries no signature ("ausente"): posted on purpose.
    const QStringList args{demo.raiz, QStringLiteral("--importar"), conhecimento, QStringLiteral("--empresa"),
                           QStringLiteral("0001"), QStringLiteral("--natureza"), QStringLiteral("2"),
                           QStringLiteral("--aceitar-assinatura-invalida")};

    Execucao e = demo.roda(args);
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString() << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("frete.xml: importado no lançamento"))) << e.saida.toStdString();

    // The same CT-e again is refused without writing it twice.
    e = demo.roda(args);
    EXPECT_EQ(e.codigo, 0) << e.saida.toStdString() << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("frete.xml: já importado no lançamento"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Resumo: 0 importado(s), 1 já importado(s), 0 não importado(s)")));
}
