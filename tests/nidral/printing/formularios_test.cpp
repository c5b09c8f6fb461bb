// The DANFE and DACTE of public samples written as PDF files and read back:
// the text by pdftotext, the access key's barcode by zbarimg from a page image
// made by pdftoppm. A long note is split into sheets whose count follows its
// items; the command line writes the same files.

#include "apoio.h"
#include "cte_leitor.h"
#include "formulario_fiscal.h"
#include "motorrelatorio.h"
#include "nfe_leitor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace nidral;

// Runs an external tool and returns what it wrote to standard output; standard error is dropped.
// If the tool does not finish within 120 seconds, a text naming the program comes back instead, so
// a later comparison fails showing which tool hung, and `codigo` is left untouched.
QString roda(const QString& programa, const QStringList& args, int* codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(120000))
        return QStringLiteral("<%1 não terminou>").arg(programa);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One text per page.
QStringList paginas(const QString& pdf)
{
    // pdftotext with "-" writes to standard output and ends each page with a form feed, so
    // splitting on it gives one piece per page.
    QStringList p = roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                        .split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty trailing piece: "A\fB\f" splits into
    // three, and dropping the last leaves two, the true page count.
    if (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// What a barcode reader finds on the first page, at the resolution of a scanner.
QString codigoLido(const QString& pdf, const QString& pasta)
{
    // pdftoppm builds each image name from this prefix and the page number, so the file is found
    // afterwards by pattern rather than by a name built here.
    const QString prefixo = QDir(pasta).filePath(QStringLiteral("pagina"));
    // Only the first page is rendered (-f 1 -l 1), at 200 dpi, as PNG.
    roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, prefixo});
    const QStringList imagens = QDir(pasta).entryList({QStringLiteral("pagina*.png")});
    // The marker text can never equal a key, so a missing image fails the barcode comparison.
    if (imagens.isEmpty())
        return QStringLiteral("<sem imagem>");
    // With -q and --raw zbarimg prints only the decoded data, without the symbology prefix;
    // trimming removes the trailing newline.
    return roda(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                            QDir(pasta).filePath(imagens.first())}).trimmed();
}

bool temPalavra(const QString& texto, const QString& palavra)
{
    // Matches the word only when whitespace or the text's start or end surrounds it, so "D00001"
    // is not found inside "D000012"; escaping makes codes with regular expression characters match
    // literally.
    return texto.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(palavra))));
}

// The templates and the PDF live inside `pasta`, which deletes them when the struct is destroyed,
// so the struct must outlive every read of `pdf`. QTemporaryDir cannot be copied, hence `grava`
// returns it through a unique_ptr.
struct Formulario {
    QTemporaryDir pasta;
    QString pdf;
    int paginasGravadas = 0;
};

// The form of a file, written with the templates delivered with the program.
std::unique_ptr<Formulario> grava(const QString& xml)
{
    auto f = std::make_unique<Formulario>();
    // The templates go into the same temporary folder first; both calls take the folder as a
    // prefix ending in a slash.
    instalaModelosFiscais(f->pasta.path() + QLatin1Char('/'));
    f->pdf = f->pasta.filePath(QStringLiteral("formulario.pdf"));
    // The writer's own page count, compared later with what pdftotext finds.
    f->paginasGravadas = gravaFormularioPdf(xml, f->pdf, f->pasta.path() + QLatin1Char('/'));
    return f;
}

struct CasoDanfe {
    const char* arquivo;
    const char* emitente;
    const char* chave;
    const char* total;
    // Expected to decide whether the first page carries "SEM VALOR FISCAL".
    bool semValor;   // homologation or no protocol
};

class Danfe : public ::testing::TestWithParam<CasoDanfe> {};

TEST_P(Danfe, MostraEmitenteChaveTotaisEItensComCodigoDeBarrasLegivel)
{
    const CasoDanfe& c = GetParam();
    const QString xml = apoio::fixtures(QString::fromLatin1(c.arquivo));
    // The parsed note supplies the item list checked below; the first document read from the file
    // is used.
    const auto nota = nfe::leArquivo(xml).front();
    const auto f = grava(xml);
    const QStringList pags = paginas(f->pdf);
    ASSERT_EQ(pags.size(), f->paginasGravadas);
    const QString tudo = pags.join(QLatin1Char('\n'));
    const QString primeira = pags.first();

    EXPECT_TRUE(primeira.contains(QString::fromUtf8(c.emitente))) << primeira.toStdString();
    // The key is looked for as the form prints it, formatted by chaveEmGrupos, not as 44 bare
    // digits.
    EXPECT_TRUE(primeira.contains(chaveEmGrupos(QString::fromLatin1(c.chave)))) << primeira.toStdString();
    EXPECT_TRUE(primeira.contains(QString::fromLatin1(c.total)));
    EXPECT_EQ(primeira.contains(QStringLiteral("SEM VALOR FISCAL")), c.semValor);
    // Every item's product code must appear as a whole word on some page; codes are trimmed before
    // the search.
    for (const nfe::Det& d : nota.det)
        EXPECT_TRUE(temPalavra(tudo, d.prod.cProd.trimmed())) << "item " << d.nItem << " " << d.prod.cProd.toStdString();
    // Each sheet is numbered against the real total, e.g. the second of three must read "Folha
    // 2/3".
    for (int i = 0; i < pags.size(); ++i)
        EXPECT_TRUE(pags[i].contains(QStringLiteral("Folha %1/%2").arg(i + 1).arg(pags.size())));

    // The barcode on the first page must decode to the full access key.
    EXPECT_EQ(codigoLido(f->pdf, f->pasta.path()), QString::fromLatin1(c.chave));
}

INSTANTIATE_TEST_SUITE_P(
    Amostras, Danfe,
    ::testing::Values(
        // layout 2.00, homologation
        CasoDanfe{"Unimake__Uninfe__41121104993269000177550010000037111010003861-procNFe.xml",
                  "DISTRIBUIDORA INDUSTRIAL PARANAENSE LTDA", "41121104993269000177550010000037111010003861",
                  "98.742,72", true},
        // layout 3.10, homologation
        CasoDanfe{"Unimake__Uninfe__31151202610642000138550020000080931000063693-procNFe.xml",
                  "ECO PRODUTOS HOSPITALARES LTDA.", "31151202610642000138550020000080931000063693", "1.717,16", true},
        // layout 4.00, authorised
        CasoDanfe{"akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml", "Alimentos Ltda.",
                  "35180834128745000152550010000476491552806942", "879,68", false},
        // 41 items, an emitter name with "&"
        CasoDanfe{"nfephp-org__sped-da__nfe.xml", "FULANO & DE TAL LTDA",
                  "12345561576807000161550010000699161000436194", "238.643,07", false}));

TEST(Danfe, SemProtocoloSaiSemValorFiscal)
{
    // The authorised note without its authorisation: the bare NFe element.
    QByteArray xml = apoio::leFixture(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
    // The slice runs from "<NFe" to the end of "</NFe>", whose six characters `fim + 6` includes;
    // requiring `ini > 0` means something, the outer wrapper, came before the element.
    const qsizetype ini = xml.indexOf("<NFe"), fim = xml.indexOf("</NFe>");
    ASSERT_TRUE(ini > 0 && fim > ini);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("sem-protocolo.xml"));
    apoio::gravaArquivo(arquivo, xml.mid(ini, fim + 6 - ini));
    const auto f = grava(arquivo);
    const QString texto = paginas(f->pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("sem protocolo de autorização")));
    // Even without a protocol the barcode still carries the document's key.
    EXPECT_EQ(codigoLido(f->pdf, f->pasta.path()), QStringLiteral("35180834128745000152550010000476491552806942"));
}

TEST(Danfe, NfceERecusada)
{
    QByteArray xml = apoio::leFixture(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
    // Changing the model from 55 to 65 turns the document into an NFC-e, which the form writer
    // must refuse.
    xml.replace("<mod>55</mod>", "<mod>65</mod>");
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nfce.xml"));
    apoio::gravaArquivo(arquivo, xml);
    // `grava` is expected to throw ErroFormulario; reaching FAIL means the document was accepted.
    try {
        grava(arquivo);
        FAIL() << "NFC-e aceita";
    } catch (const ErroFormulario& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("NFC-e"))) << e.texto().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("formulario.pdf"))));
}

struct CasoDacte {
    const char* arquivo;
    // For the first sample this is the document's own key, not the malformed one in its protocol.
    const char* chave;   // as the barcode carries it
    std::vector<const char*> textos;
};

class Dacte : public ::testing::TestWithParam<CasoDacte> {};

TEST_P(Dacte, MostraPartesValoresImpostoDocumentosEModal)
{
    const CasoDacte& c = GetParam();
    const QString xml = apoio::fixtures(QString::fromLatin1(c.arquivo));
    // The parsed CT-e lists the NF-e keys it refers to, each of which must be printed in groups.
    const cte::Documento d = cte::leArquivo(xml);
    const auto f = grava(xml);
    const QString texto = paginas(f->pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("DACTE")));
    EXPECT_TRUE(texto.contains(chaveEmGrupos(QString::fromLatin1(c.chave)))) << texto.toStdString();
    for (const char* t : c.textos)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    for (const cte::InfNFe& n : d.infDoc.infNFe)
        EXPECT_TRUE(texto.contains(chaveEmGrupos(n.chave))) << n.chave.toStdString();
    EXPECT_EQ(codigoLido(f->pdf, f->pasta.path()), QString::fromLatin1(c.chave));
}

INSTANTIATE_TEST_SUITE_P(
    Amostras, Dacte,
    ::testing::Values(
        // The protocol's key is malformed (34 digits): the form shows the document's own.
        CasoDacte{"Engenere__BrazilFiscalReport__dacte_test_1.xml", "42240302484555000343570020003396861082134657",
                  {"FANTASMA TRANSPORTES LTDA", "221,19", "PEDAGIO", "26,54", "Rodoviário", "RNTRC",
                   "DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO", "SEM VALOR FISCAL"}},
        CasoDacte{"Unimake__Uninfe__download-danfe-procCTe.xml", "99999999999999999999999999999999999999999999",
                  {"EMPRESA EXEMPLO", "104,04", "DOCUMENTOS ORIGINÁRIOS"}},
        CasoDacte{"Engenere__BrazilFiscalReport__dacte_test_multi_pages.xml",
                  "42240302484555000343570020003396861082134657", {"FANTASMA TRANSPORTES LTDA", "OBSERVAÇÕES"}}));

// A note of n items whose descriptions run from one to three lines.
QByteArray notaLonga(int itens)
{
    QByteArray x = apoio::leFixture(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
    // Every det element, from the first "<det " to the end of the last "</det>" (six characters),
    // is replaced by the generated items.
    const qsizetype ini = x.indexOf("<det "), fim = x.lastIndexOf("</det>") + 6;
    QByteArray dets;
    for (int i = 1; i <= itens; ++i) {
        // The phrase repeats i % 7 times, so descriptions cycle through zero to six repetitions:
        // item 6 has six, item 7 none, giving one to three printed lines.
        const QByteArray descricao = QByteArray("PRODUTO ") + QByteArray::number(i) + ' '
            + QByteArray("DE DESCRICAO LONGA ").repeated(i % 7);
        // Codes are "D" plus five zero-padded digits (item 42 becomes D00042), the shape the
        // pattern in the test below looks for.
        dets += "<det nItem=\"" + QByteArray::number(i) + "\"><prod><cProd>D" + QByteArray::number(i).rightJustified(5, '0')
              + "</cProd><cEAN>SEM GTIN</cEAN><xProd>" + descricao + "</xProd><NCM>27101921</NCM><CFOP>5656</CFOP>"
                "<uCom>LT</uCom><qCom>2</qCom><vUnCom>10.00</vUnCom><vProd>20.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
                "<uTrib>LT</uTrib><qTrib>2</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto>"
                "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>20.00</vBC><pICMS>18.00</pICMS>"
                "<vICMS>3.60</vICMS></ICMS00></ICMS></imposto></det>";
    }
    return x.left(ini) + dets + x.mid(fim);
}

TEST(Danfe, NotaLongaDivideEmFolhasQueSeguemOsItens)
{
    QTemporaryDir dir;
    // Holds the previous run's sheet count, so the 990-item note must produce more sheets than the
    // 60-item one.
    int anteriores = 0;
    for (const int itens : {60, 990}) {
        SCOPED_TRACE(itens);
        const QString arquivo = dir.filePath(QStringLiteral("longa-%1.xml").arg(itens));
        apoio::gravaArquivo(arquivo, notaLonga(itens));
        const auto f = grava(arquivo);
        const QStringList pags = paginas(f->pdf);
        ASSERT_EQ(pags.size(), f->paginasGravadas);
        // Every sheet numbered against the true count; the following ones say they continue.
        for (int i = 0; i < pags.size(); ++i) {
            EXPECT_TRUE(pags[i].contains(QStringLiteral("Folha %1/%2").arg(i + 1).arg(pags.size()))) << "folha " << i + 1;
            // Only sheets after the first say "(continuação)".
            EXPECT_EQ(pags[i].contains(QStringLiteral("(continuação)")), i > 0) << "folha " << i + 1;
            EXPECT_TRUE(pags[i].contains(QStringLiteral("CHAVE DE ACESSO"))) << "folha " << i + 1;
        }
        EXPECT_TRUE(pags.first().contains(QStringLiteral("DADOS ADICIONAIS")));
        // Each item exactly once, in order.
        int ultimo = 0;
        // Captures the five digits of each generated product code, page by page in reading order.
        const QRegularExpression codigo(QStringLiteral("\\bD(\\d{5})\\b"));
        QList<int> vistos;
        for (const QString& p : pags)
            for (auto it = codigo.globalMatch(p); it.hasNext();)
                vistos << it.next().captured(1).toInt();
        // The count equals the items, and the loop below requires 1, 2, 3 and so on, so no item is
        // lost, repeated or out of order.
        ASSERT_EQ(vistos.size(), itens);
        for (int v : vistos)
            EXPECT_EQ(v, ++ultimo);
        // The sheets follow the items: far more of them for the long note, and
        // the following sheets are full (no more than one sheet for every 20 items).
        EXPECT_GT(pags.size(), anteriores);
        // The bound is 5 sheets for 60 items and 51 for 990 items.
        EXPECT_LE(pags.size(), 2 + itens / 20);
        anteriores = pags.size();
    }
    // With integer division 990 / 70 is 14, so the long note needs at least 14 sheets.
    EXPECT_GE(anteriores, 990 / 70);
}

// The command line: exit 0 with the file, 1 for a document it cannot print, 2 on bad arguments.
TEST(LinhaDeComando, GravaPdfOuDizPorQueNao)
{
    QTemporaryDir dir;
    const QString nfce = dir.filePath(QStringLiteral("nfce.xml"));
    QByteArray x = apoio::leFixture(QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
    apoio::gravaArquivo(nfce, x.replace("<mod>55</mod>", "<mod>65</mod>"));
    const QString quebrado = dir.filePath(QStringLiteral("quebrado.xml"));
    // A truncated document whose elements are never closed, expected to be reported as unreadable.
    apoio::gravaArquivo(quebrado, "<nfeProc><NFe><infNFe>");
    const QString nfe = apoio::fixtures(QStringLiteral("nfephp-org__sped-da__nfe.xml"));
    const QString cte = apoio::fixtures(QStringLiteral("Unimake__Uninfe__download-danfe-procCTe.xml"));
    struct Caso {
        QStringList args;
        int codigo;
        bool pdf;
        const char* mensagem;
    };
    const QString saida = dir.filePath(QStringLiteral("saida.pdf"));
    // Success cases expect the PDF and exit 0; the CT-e is also accepted under --danfe. Leaving
    // out --pdf or the input gives usage and exit 2; a missing file, a broken file or an NFC-e
    // give exit 1 and no PDF.
    const Caso casos[] = {
        {{QStringLiteral("--danfe"), nfe, QStringLiteral("--pdf"), saida}, 0, true, ""},
        {{QStringLiteral("--danfe"), cte, QStringLiteral("--pdf"), saida}, 0, true, ""},
        {{QStringLiteral("--danfe"), nfe}, 2, false, "Uso: nidral --danfe"},
        {{QStringLiteral("--danfe"), QStringLiteral("--pdf"), saida}, 2, false, "Uso: nidral --danfe"},
        {{QStringLiteral("--danfe"), dir.filePath(QStringLiteral("nao-existe.xml")), QStringLiteral("--pdf"), saida}, 1, false, "Documento ilegível"},
        {{QStringLiteral("--danfe"), quebrado, QStringLiteral("--pdf"), saida}, 1, false, "Documento ilegível"},
        {{QStringLiteral("--danfe"), nfce, QStringLiteral("--pdf"), saida}, 1, false, "NFC-e"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The output is deleted before each case, so the existence check reflects only this run.
        QFile::remove(saida);
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // NIDRAL_HOME points the program at a fresh folder, where the templates are checked for
        // after the loop.
        amb.insert(QStringLiteral("NIDRAL_HOME"), dir.filePath(QStringLiteral("programa")));
        // Without QT_QPA_PLATFORM and DISPLAY the program must still write PDFs from the command
        // line.
        amb.remove(QStringLiteral("QT_QPA_PLATFORM"));
        amb.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(amb);
        // NIDRAL_EXECUTAVEL is a macro holding the program's path.
        p.start(QStringLiteral(NIDRAL_EXECUTAVEL), c.args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.codigo) << erro.toStdString();
        EXPECT_EQ(QFile::exists(saida), c.pdf);
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
    }
    // The program folder received the templates.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("programa/Relatorios/DANFE.html"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("programa/Relatorios/DACTE.html"))));
}

// The company's edited template is the one used, and stays as edited.
TEST(Modelos, EditadoPelaEmpresaPrevalece)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    // A first install into an empty folder returns the two templates it wrote, DACTE before DANFE.
    EXPECT_EQ(instalaModelosFiscais(pasta), (QStringList{QStringLiteral("Relatorios/DACTE.html"), QStringLiteral("Relatorios/DANFE.html")}));
    QFile modelo(pasta + QStringLiteral("Relatorios/DANFE.html"));
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
    QByteArray texto = modelo.readAll();
    modelo.close();
    texto.replace("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA", "VIA DA EMPRESA EXEMPLO");
    // The edited template replaces the installed one on disk before installing again.
    QFile::remove(modelo.fileName());
    apoio::gravaArquivo(modelo.fileName(), texto);
    // An empty list means the existing, edited file was not overwritten.
    EXPECT_TRUE(instalaModelosFiscais(pasta).isEmpty());

    const QString pdf = dir.filePath(QStringLiteral("danfe.pdf"));
    // Given the same folder, the writer reads the edited template, so its replacement text appears
    // and the original title does not.
    gravaFormularioPdf(apoio::fixtures(QStringLiteral("nfephp-org__sped-da__nfe.xml")), pdf, pasta);
    const QString lido = paginas(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(lido.contains(QStringLiteral("VIA DA EMPRESA EXEMPLO")));
    EXPECT_FALSE(lido.contains(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA")));
}

} // namespace
