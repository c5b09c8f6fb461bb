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

#include "variantes_nota.h"

namespace {

// File names of public samples inside the folder named by QUOR_FIXTURES; fixture and copia join
// them to that folder.
const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";
const char* kAlimentos = "akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml";

// The outcome of one run of the program. codigo stays -1 when the run had to be killed or did not
// end normally, so a crash never passes for a real exit code.
struct Execucao {
    int codigo = -1;
    QString saida, erros;
};

// Owns a temporary folder that serves as the program's home for the whole test, and creates a demo
// back office in its "retaguarda" subfolder. Every roda call reuses the same environment and
// folder, so each run sees what the earlier runs wrote. The folder is removed when the object is
// destroyed.
class ProgramaDemo {
public:
    ProgramaDemo()
    {
        // The program reads Nidral.ini from this home. ConhecimentoDeTransportePostadoUmaVez
        // writes that file at d's root and expects its defaults to apply.
        env.insert(QStringLiteral("NIDRAL_HOME"), d.path());
        env.insert(QStringLiteral("QUOR_RETAGUARDA_SENHA"), QStringLiteral("masterkey"));
        raiz = d.filePath(QStringLiteral("retaguarda"));
        // EXPECT rather than ASSERT, because the ASSERT macros return from a void function and
        // cannot be used in a constructor. A failed creation is reported, and the later runs then
        // fail on their own.
        const Execucao e = roda({QStringLiteral("--criar-retaguarda"), raiz, QStringLiteral("--demo")});
        EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    }
    // A program still running after `espera` ms (a window opened instead of a
    // mode) is ended and reported with code -1.
    Execucao roda(const QStringList& args, int espera = 240000)
    {
        // A fresh process for each call. Nothing carries over between runs except the files under
        // d.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), args);
        // The default wait of 240000 ms is four minutes. This allows for creating the database and
        // posting, and still ends a run that is waiting on a window.
        const bool terminou = p.waitForFinished(espera);
        EXPECT_TRUE(terminou) << args.join(QLatin1Char(' ')).toStdString();
        if (!terminou) {
            // After kill, waitForFinished reaps the process and lets the output already written be
            // read back for the failure message.
            p.kill();
            p.waitForFinished();
            return {-1, QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        }
        // A crash gives CrashExit, whose exit code means nothing, so it is reported as -1 as well.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes a file into a folder of the test.
    QString grava(const QString& pasta, const QString& nome, const QByteArray& conteudo)
    {
        // QFile does not create folders, so the folder is made first. The returned full path is
        // what the tests pass on the command line.
        QDir().mkpath(d.filePath(pasta));
        const QString destino = d.filePath(pasta + QLatin1Char('/') + nome);
        QFile f(destino);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return destino;
    }
    // Reads a sample into memory for editing. If QUOR_FIXTURES is unset or the file is missing,
    // the result is empty, which is why callers assert that it is not empty.
    QByteArray fixture(const char* nome)
    {
        QFile f(QString::fromLocal8Bit(qgetenv("QUOR_FIXTURES")) + QLatin1Char('/') + QString::fromLatin1(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // QFile::copy does not overwrite an existing file, so every call in one test uses a distinct
    // folder and name pair.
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

// Exit codes seen in these runs: 2 for bad arguments, 1 when any document was not imported, and 0
// when every document was imported or already posted.
TEST(ImportarCli, CodigosDeSaidaEResumo)
{
    ProgramaDemo demo;
    const QString nota = demo.copia(kDiesel, QStringLiteral("um"), QStringLiteral("diesel.xml"));
    const QString empresa = QStringLiteral("0001");

    // Bad arguments.
    EXPECT_EQ(demo.roda({demo.raiz, QStringLiteral("--importar"), nota}).codigo, 2);   // no company
    // Asking for a file and a folder in the same run is also a usage error.
    EXPECT_EQ(demo.roda({demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), empresa,
                         QStringLiteral("--importar-pasta"), demo.d.path()}).codigo,
              2);

    // The demo sample was re-formatted after it was signed: refused with the
    // reason, nothing written; the option posts it (as the next number, 000002).
    const QStringList importar{demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), empresa};
    // With --json, stdout holds one JSON object whose "documentos" array has an entry per file.
    Execucao e = demo.roda(importar + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(e.codigo, 1) << e.saida.toStdString() << e.erros.toStdString();
    const QJsonObject recusa = QJsonDocument::fromJson(e.saida.toUtf8()).object();
    const QJsonObject doc = recusa.value(QStringLiteral("documentos")).toArray().at(0).toObject();
    EXPECT_EQ(doc.value(QStringLiteral("situacao")).toString(), QStringLiteral("recusado")) << e.saida.toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("assinatura")).toString(), QStringLiteral("inválida"));
    EXPECT_TRUE(doc.value(QStringLiteral("motivo")).toString().endsWith(QStringLiteral("o documento foi alterado depois de assinado")))
        << e.saida.toStdString();
    // Without --json, the same refusal is written to stdout as a plain line naming the file.
    e = demo.roda(importar);
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("diesel.xml: não importado: Assinatura digital: inválida - certificado de "
                                                "HR CASA DOS REPAROS LTDA ME:26972743000117")))
        << e.saida.toStdString();
    e = demo.roda(importar + QStringList{QStringLiteral("--aceitar-assinatura-invalida")});
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString() << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("diesel.xml: importado no lançamento 000002"))) << e.saida.toStdString();
    // The counts in the summary line are imported, already imported, and not imported, in that
    // order.
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Resumo: 1 importado(s), 0 já importado(s), 0 não importado(s)")));

    // A folder: the posted one skipped with its line, a note whose supplier has
    // no earlier note nor defaults refused with its findings; exit 1.
    demo.copia(kDiesel, QStringLiteral("pasta"), QStringLiteral("a-diesel.xml"));
    demo.copia(kAlimentos, QStringLiteral("pasta"), QStringLiteral("b-alimentos.xml"));
    e = demo.roda({demo.raiz, QStringLiteral("--importar-pasta"), demo.d.filePath(QStringLiteral("pasta")),
                   QStringLiteral("--empresa"), empresa, QStringLiteral("--aceitar-assinatura-invalida"),
                   QStringLiteral("--json")});
    // The refused note alone makes the exit code 1. An already posted document does not, as the
    // CT-e test shows with exit 0.
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(e.saida.toUtf8()).object();
    const QJsonArray docs = o.value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(docs.size(), 2) << e.saida.toStdString();
    EXPECT_EQ(docs.at(0).toObject().value(QStringLiteral("situacao")).toString(), QStringLiteral("ja_importado"));
    EXPECT_EQ(docs.at(0).toObject().value(QStringLiteral("lancamento")).toString(), QStringLiteral("000002"));
    EXPECT_EQ(docs.at(1).toObject().value(QStringLiteral("situacao")).toString(), QStringLiteral("recusado"));
    EXPECT_EQ(o.value(QStringLiteral("nao_importados")).toInt(), 1);
    // The notice for a refused note goes to stderr, separate from the JSON on stdout.
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Nota não importada verificar"))) << e.erros.toStdString();

    // Nothing of the refused note was written: running again refuses it again.
    e = demo.roda({demo.raiz, QStringLiteral("--importar"), demo.d.filePath(QStringLiteral("pasta/b-alimentos.xml")),
                   QStringLiteral("--empresa"), empresa, QStringLiteral("--aceitar-assinatura-invalida")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("b-alimentos.xml: não importado"))) << e.saida.toStdString();
}

// A CT-e goes through the same unattended path. Its payment choices come from the home's
// Nidral.ini, because the carrier has no earlier note.
TEST(ImportarCli, ConhecimentoDeTransportePostadoUmaVez)
{
    ProgramaDemo demo;
    const QString conhecimento = demo.copia("Engenere__BrazilFiscalReport__dacte_test_1.xml", QStringLiteral("cte"),
                                            QStringLiteral("frete.xml"));
    // The carrier has no earlier note: the company's defaults give the payment choices.
    QFile ini(demo.d.filePath(QStringLiteral("Nidral.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section name carries the company code passed with --empresa, here 0001.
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
    // Running the same document a second time is not a failure: exit 0, and the summary counts it
    // as already imported.
    EXPECT_EQ(e.codigo, 0) << e.saida.toStdString() << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("frete.xml: já importado no lançamento"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Resumo: 0 importado(s), 1 já importado(s), 0 não importado(s)")));
}

// The command line a scheduled job types: the usage for --help (exit 0), and for
// an unknown option, a missing value or an option without its mode the usage
// and exit 2, never the main screen.
TEST(ImportarCli, AjudaEOpcoesErradas)
{
    ProgramaDemo demo;
    const QString nota = demo.copia(kDiesel, QStringLiteral("um"), QStringLiteral("diesel.xml"));
    struct Caso {
        const char* nome;
        QStringList args;
        int codigo;
        const char* texto;   // in what it printed
    };
    // Each case gives the arguments, the expected exit code, and a text that must appear in the
    // output.
    const Caso casos[] = {
        {"ajuda", {QStringLiteral("--help")}, 0, "--aceitar-diferencas"},
        {"opção com erro de digitação", {demo.raiz, QStringLiteral("--importa"), nota, QStringLiteral("--empresa"), QStringLiteral("0001")}, 2,
         "Opção desconhecida: --importa"},
        {"arquivo faltando", {demo.raiz, QStringLiteral("--importar")}, 2, "uso:"},
        {"empresa faltando", {demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa")}, 2, "uso:"},
        {"valor que é outra opção", {demo.raiz, QStringLiteral("--importar"), nota, QStringLiteral("--empresa"), QStringLiteral("--json")}, 2,
         "uso:"},
        {"opção sem modo", {demo.raiz, QStringLiteral("--empresa"), QStringLiteral("0001")}, 2, "uso:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The shorter 60 s wait is enough for argument errors. A run that opened the main screen
        // instead would be killed and give -1, failing the code check.
        const Execucao e = demo.roda(c.args, 60000);
        EXPECT_EQ(e.codigo, c.codigo) << e.saida.toStdString() << e.erros.toStdString();
        // stdout and stderr are searched together, so the test does not depend on which stream
        // receives the usage text.
        EXPECT_TRUE((e.saida + e.erros).contains(QString::fromUtf8(c.texto))) << e.saida.toStdString() << e.erros.toStdString();
    }
}

// Documents a clerk would have stopped are not posted unattended, each with its
// reason on its summary line; the ones that may go in do, with their warnings.
TEST(ImportarCli, DocumentosQueOAtendenteTeriaParado)
{
    ProgramaDemo demo;
    const QByteArray diesel = demo.fixture(kDiesel);
    ASSERT_FALSE(diesel.isEmpty());
    // Each variant starts from outraNota with its own number, so every file is a separate document
    // rather than a repeat of the first. Each replacement text must be present, so an edit that
    // matches nothing is reported instead of silently yielding an unchanged note. QString::replace
    // changes every occurrence.
    auto variante = [&](int numero, const QList<std::pair<QString, QString>>& trocas) {
        QString xml = QString::fromUtf8(variantes::outraNota(diesel, numero));
        for (const auto& [de, para] : trocas) {
            EXPECT_TRUE(xml.contains(de)) << de.toStdString();
            xml.replace(de, para);
        }
        return xml.toUtf8();
    };
    const QString autorizada = QStringLiteral("<cStat>100</cStat>");
    const QString fimProtocolo = QStringLiteral("</protNFe>");
    // Closes the protocol and appends an event block right after it. The block is followed by the
    // rest of the original file.
    const QString evento = QStringLiteral(
        "</protNFe><procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID1101110\"><tpEvento>110111</tpEvento>"
        "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpEvento>110111</tpEvento><cStat>135</cStat>"
        "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo></infEvento></retEvento></procEventoNFe>");
    const QString novoEmitente = variantes::cnpjComDigitos(QStringLiteral("112223330001"));
    struct Caso {
        const char* arquivo;
        QByteArray conteudo;
        const char* situacao;
        const char* texto;   // in the summary line (refused) or in the log (posted)
    };
    // The a–i prefixes make the folder order match this array, and the index-by-index comparison
    // below depends on that.
    const Caso casos[] = {
        {"a-cancelada.xml",
         variante(830001, {{autorizada, QStringLiteral("<cStat>101</cStat>")},
                           {QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("Cancelamento de NF-e homologado")}}),
         "recusado", "NF-e cancelada não pode ser importada ! 101 - Cancelamento de NF-e homologado"},
        {"b-evento-cancelamento.xml", variante(830002, {{fimProtocolo, evento}}), "recusado", "NF-e cancelada não pode ser importada ! 135"},
        {"c-chave-curta.xml", variante(830003, {}).replace("<chNFe>", "<chNFe>X").replace("Id=\"NFe", "Id=\"NFeX"), "recusado",
         "Chave de acesso da NF-e inválida"},
        {"d-cte-os.xml",
         QByteArray("<?xml version=\"1.0\"?><cteOSProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTeOS versao=\"3.00\">"
                    "<infCte Id=\"CTe41180526972743000117670010001220221814026295\" versao=\"3.00\"/></CTeOS></cteOSProc>"),
         "recusado", "CT-e OS não é importado"},
        {"e-total-maior.xml", variante(830005, {{QStringLiteral("<vNF>1500.00</vNF>"), QStringLiteral("<vNF>1600.00</vNF>")}}),
         "recusado", "Valor dos vencimentos diferente do total da Nota"},
        {"f-outro-fornecedor.xml", variante(830006, {{QStringLiteral("<CNPJ>26972743000117</CNPJ>"), QStringLiteral("<CNPJ>%1</CNPJ>").arg(novoEmitente)}}),
         "recusado", "associado só pelo código do produto 00012 de outro fornecedor"},
        {"g-autorizada-tarde.xml", variante(830007, {{autorizada, QStringLiteral("<cStat>150</cStat>")}}), "importado", ""},
        {"h-sem-protocolo.xml",
         variante(830008, {}).left(variante(830008, {}).indexOf("<protNFe")) + "</nfeProc>", "importado",
         "NF-e sem protocolo de autorização"},
        {"i-parcela-longa.xml", variante(830009, {{QStringLiteral("<nDup>830009-01</nDup>"), QStringLiteral("<nDup>830009-01-ABCDE</nDup>")}}),
         "importado", "Número da parcela 1 cortado em 10 caracteres: 830009-01-ABCDE"},
    };
    // All nine files go into one folder and are imported in a single run.
    for (const Caso& c : casos) demo.grava(QStringLiteral("pasta"), QString::fromLatin1(c.arquivo), c.conteudo);
    // The variants are edited copies of a signed sample: their signatures no longer hold, on purpose.
    const Execucao e = demo.roda({demo.raiz, QStringLiteral("--importar-pasta"), demo.d.filePath(QStringLiteral("pasta")),
                                  QStringLiteral("--empresa"), QStringLiteral("0001"), QStringLiteral("--json"),
                                  QStringLiteral("--aceitar-assinatura-invalida")});
    // At least one refusal, so exit 1, even though other files in the same run were posted.
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
    const QJsonArray docs = QJsonDocument::fromJson(e.saida.toUtf8()).object().value(QStringLiteral("documentos")).toArray();
    // One entry per file written: a refused file still gets its entry and never stops the files
    // after it.
    ASSERT_EQ(docs.size(), int(std::size(casos))) << e.saida.toStdString() << e.erros.toStdString();
    for (int i = 0; i < docs.size(); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.arquivo);
        const QJsonObject d = docs.at(i).toObject();
        EXPECT_EQ(d.value(QStringLiteral("arquivo")).toString(), QString::fromLatin1(c.arquivo));
        EXPECT_EQ(d.value(QStringLiteral("situacao")).toString(), QString::fromLatin1(c.situacao))
            << d.value(QStringLiteral("motivo")).toString().toStdString();
        // For a refusal, the reason in the JSON must contain the case's text. The stderr summary
        // must also repeat the file name followed by that exact reason.
        if (QLatin1String(c.situacao) == QLatin1String("recusado")) {
            EXPECT_TRUE(d.value(QStringLiteral("motivo")).toString().contains(QString::fromUtf8(c.texto)))
                << d.value(QStringLiteral("motivo")).toString().toStdString();
            // The summary line says why.
            EXPECT_TRUE(e.erros.contains(QString::fromLatin1(c.arquivo) + QStringLiteral(": não importado: ")
                                         + d.value(QStringLiteral("motivo")).toString()))
                << e.erros.toStdString();
        } else if (*c.texto) {
            EXPECT_TRUE(e.erros.contains(QString::fromUtf8(c.texto))) << e.erros.toStdString();
        }
    }

    // The note whose total was raised stops every unattended run with exit 1,
    // and goes in once the run accepts the differences.
    const QString maior = demo.d.filePath(QStringLiteral("pasta/e-total-maior.xml"));
    Execucao so = demo.roda({demo.raiz, QStringLiteral("--importar"), maior, QStringLiteral("--empresa"), QStringLiteral("0001"),
                             QStringLiteral("--aceitar-assinatura-invalida")});
    EXPECT_EQ(so.codigo, 1) << so.saida.toStdString();
    // The sample's total was 1500.00 and the edit raised vNF to 1600.00. The difference reported
    // is 1500 − 1600 = −100, written with a decimal comma.
    EXPECT_TRUE(so.saida.contains(QStringLiteral("Diferença de totais em Total NF: -100,00"))) << so.saida.toStdString();
    // --aceitar-diferencas lets the same note through: exit 0 and a new entry.
    so = demo.roda({demo.raiz, QStringLiteral("--importar"), maior, QStringLiteral("--empresa"), QStringLiteral("0001"),
                    QStringLiteral("--aceitar-diferencas"), QStringLiteral("--aceitar-assinatura-invalida")});
    EXPECT_EQ(so.codigo, 0) << so.saida.toStdString() << so.erros.toStdString();
    EXPECT_TRUE(so.saida.contains(QStringLiteral("e-total-maior.xml: importado no lançamento"))) << so.saida.toStdString();
}
