/*
 * Tests the mail-building code in three ways. MontaCorpo turns an attachment path list and user
 * text into HTML lines plus attachment records. The mensagemmail charset encoders handle headers
 * and bodies. The full mensagemmail::Monta output is parsed back with leMensagem, the Python-based
 * reader from servidorsmtp. The MensagemMail fixture writes real files into a temporary folder so
 * Monta can read them, and a TCorpoMail's Linhas and Anexos are copied into a TMensagemMail before
 * Monta runs. The cases hold MontaCorpo to one rule: only lowercase .jpg, .png and .gif paths
 * become inline images, and every other path goes as a plain attachment.
 */
#include "configmail.h"
#include "mensagemmail.h"
#include "servidorsmtp.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixed opening lines of the order-sending body; MontaCorpo appends to them, so each expected
// body below is this list plus the lines a case adds.
const QStringList kCorpoPedidos{
    QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"></head>"),
    QStringLiteral("<body text=\"#000000\" bgcolor=\"#FFFFFF\">"),
    QStringLiteral("<h1>Envio de pedidos</h1><br>"),
};

TEST(CorpoMail, ImagensEmLinhaPelaExtensaoExataEDemaisComoAnexo)
{
    // One row per path: whether MontaCorpo must embed it and, if so, the content id it must take;
    // the id is empty for plain attachments.
    const struct {
        const char* caminho;
        bool emLinha;
        const char* id;
    } casos[] = {
        {"/x/foto.jpg", true, "foto"},        {"/x/foto.JPG", false, ""},  {"/x/logo.png", true, "logo"},
        {"/x/anim.gif", true, "anim"},        {"/x/pedido.pdf", false, ""}, {"/x/foto.jpeg", false, ""},
        {"/x/minha.foto.png", true, "minha.foto"}, {"/x/Enviar.zip", false, ""},
    };
    // ".JPG" and ".jpeg" are not embedded, so the extension match is exact and case-sensitive;
    // "minha.foto.png" gives "minha.foto", so only the last extension is stripped for the id.
    for (const auto& c : casos) {
        // Empty opening lines and empty user text isolate what a single path adds.
        const TCorpoMail corpo = MontaCorpo({}, QString::fromUtf8(c.caminho), QString());
        ASSERT_EQ(corpo.Anexos.size(), 1) << c.caminho;
        EXPECT_EQ(corpo.Anexos[0].EmLinha, c.emLinha) << c.caminho;
        EXPECT_EQ(corpo.Anexos[0].Identificador, QString::fromUtf8(c.id)) << c.caminho;
        // A plain attachment leaves two lines, and an embedded image adds a third, its img tag.
        EXPECT_EQ(corpo.Linhas.size(), c.emLinha ? 3 : 2) << c.caminho;
    }
}

TEST(CorpoMail, LinhasDoEnvioDePedidosImagensTextoDoUsuarioEFecho)
{
    // The path list is split on ';', so the doubled and trailing separators yield empty entries
    // that must be dropped; foto.jpg and foto.JPG differ only in case, and that alone decides
    // inline versus attachment.
    const TCorpoMail c = MontaCorpo(kCorpoPedidos, QStringLiteral("/p/PEDIDO01.pdf;/p/foto.jpg;;/p/foto.JPG;"),
                                    QStringLiteral("Segue o pedido.<br />"));
    // Order expected: the opening lines, one img tag per embedded image (none for foto.JPG), the
    // user text wrapped in a paragraph with a trailing break, then the closing tags.
    const QStringList esperado = kCorpoPedidos + QStringList{
        QStringLiteral("<img src='cid:foto'>"),
        QStringLiteral("<p>Segue o pedido.<br /></p><br>"),
        QStringLiteral("</body></html>"),
    };
    EXPECT_EQ(c.Linhas, esperado);
    ASSERT_EQ(c.Anexos.size(), 3); // the empty entries name no file
    // Attachments keep the order of the path list whether embedded or not.
    EXPECT_EQ(c.Anexos[0].Caminho, QStringLiteral("/p/PEDIDO01.pdf"));
    EXPECT_FALSE(c.Anexos[0].EmLinha);
    EXPECT_TRUE(c.Anexos[1].EmLinha);
    EXPECT_FALSE(c.Anexos[2].EmLinha);
}

TEST(CabecalhoMail, AssuntoCodificadoSoQuandoNaoAscii)
{
    using mensagemmail::CabecalhoCodificado;
    // Plain ASCII text comes back unchanged, with no encoded-word wrapping.
    EXPECT_EQ(CabecalhoCodificado(QStringLiteral("Pedidos - 0001"), 27), QByteArray("Pedidos - 0001"));
    // A line break would start a header of its own.
    EXPECT_EQ(CabecalhoCodificado(QStringLiteral("a\r\nBcc: x@y"), 27), QByteArray("a Bcc: x@y"));
    // With non-ASCII text the charset code picks the encoded-word charset (27 yields UTF-8, 15
    // yields windows-1252 in these assertions), base64-encoded as the B marker shows.
    const QByteArray u = CabecalhoCodificado(QStringLiteral("Pedidos - João"), 27);
    EXPECT_TRUE(u.startsWith("=?UTF-8?B?")) << u.constData();
    const QByteArray w = CabecalhoCodificado(QStringLiteral("Pedidos - João"), 15);
    EXPECT_TRUE(w.startsWith("=?windows-1252?B?")) << w.constData();
    // Not in CP1252: goes out in UTF-8 rather than with "?" in place of letters.
    EXPECT_TRUE(CabecalhoCodificado(QStringLiteral("Łódź"), 15).startsWith("=?UTF-8?B?"));
    // Long: folded into words of at most 75 characters.
    const QByteArray longo = CabecalhoCodificado(QString(60, QChar(0x00E7)) + QStringLiteral("😀"), 27);
    // Each folded line is trimmed first, so a continuation line's leading whitespace does not
    // count against the 75.
    for (const QByteArray& linha : longo.split('\n'))
        EXPECT_LE(linha.trimmed().size(), 75) << longo.constData();
}

TEST(CabecalhoMail, CharsetDoCorpo)
{
    QByteArray usado;
    // With code 15 each letter becomes one byte, so "ação" is 4 bytes; the charset actually used
    // comes back through the out parameter.
    EXPECT_EQ(mensagemmail::Codifica(QStringLiteral("ação"), 15, &usado), QByteArray("a\xe7\xe3o"));
    EXPECT_EQ(usado, QByteArray("windows-1252"));
    // With code 27 the bytes must match Qt's own UTF-8 encoding exactly.
    EXPECT_EQ(mensagemmail::Codifica(QStringLiteral("ação"), 27, &usado), QStringLiteral("ação").toUtf8());
    EXPECT_EQ(usado, QByteArray("UTF-8"));
    // UTF-16 cannot be a text part's charset: UTF-8.
    mensagemmail::Codifica(QStringLiteral("ação"), 32, &usado);
    EXPECT_EQ(usado, QByteArray("UTF-8"));
}

// Each test gets its own temporary folder, removed with the fixture, where arquivo writes the
// files Monta later reads from disk.
class MensagemMail : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString c = pasta.filePath(nome);
        QFile f(c);
        // A failed open is recorded but does not stop the test; the path is returned either way,
        // so the failure would show again when Monta reads it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return c;
    }
};

TEST_F(MensagemMail, ArvoreMimeComImagemEmLinhaEAnexoComoUmLeitorVe)
{
    // Twelve fixed leading bytes plus 300 filler bytes; the base64 round trip below proves every
    // byte arrives intact.
    const QByteArray jpg = QByteArray("\xff\xd8\xff\xe0 imagem ", 12) + QByteArray(300, '\x01');
    // 5009 bytes become about 6680 base64 characters, so unless Monta wraps the base64 the
    // 999-character line check below fails.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x');
    const QString foto = arquivo(QStringLiteral("foto.jpg"), jpg);
    const QString pedido = arquivo(QStringLiteral("PEDIDO0001.pdf"), pdf);
    // Same bytes as foto.jpg under an uppercase extension, expected to travel as an ordinary
    // attachment.
    const QString maiuscula = arquivo(QStringLiteral("foto.JPG"), jpg);

    const TCorpoMail corpo = MontaCorpo(kCorpoPedidos, pedido + QLatin1Char(';') + foto + QLatin1Char(';') + maiuscula,
                                        QStringLiteral("Olá, segue o pedido."));
    TMensagemMail m;
    m.De = QStringLiteral("loja@exemplo.com.br");
    m.NomeDe = QStringLiteral("Loja São João");
    m.Para = {QStringLiteral("cliente@exemplo.com.br")};
    m.Assunto = QStringLiteral("Pedidos - José - 14/12/2026 - 10:00");
    m.Corpo = corpo.Linhas;
    m.Anexos = corpo.Anexos;
    // Code 15: the HTML part must later declare windows-1252.
    m.Charset = 15;
    int cabecalho = 0, partes = 0;
    // Each callback is counted and must fire exactly once while building this message.
    const QByteArray bruta = mensagemmail::Monta(m, [&] { ++cabecalho; }, [&] { ++partes; });
    EXPECT_EQ(cabecalho, 1);
    EXPECT_EQ(partes, 1);
    // Splitting on LF leaves each CR in place, so a limit of 999 allows 998 characters plus the
    // CR.
    for (const QByteArray& linha : bruta.split('\n'))
        EXPECT_LE(linha.size(), 999);

    // leMensagem returns an empty object when the reader fails to run or its output is not a JSON
    // object, so this check separates a tool failure from a content failure.
    const QJsonObject l = leMensagem(bruta);
    ASSERT_FALSE(l.isEmpty());
    // The reader's list of parsing defects must be empty.
    EXPECT_EQ(l.value(QStringLiteral("defeitos")).toArray().size(), 0);
    EXPECT_EQ(l.value(QStringLiteral("assunto")).toString(), m.Assunto);
    EXPECT_EQ(l.value(QStringLiteral("de")).toString(), QStringLiteral("Loja São João <loja@exemplo.com.br>"));
    EXPECT_EQ(l.value(QStringLiteral("para")).toString(), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_FALSE(l.value(QStringLiteral("data")).toString().isEmpty());
    // The Message-ID must end in the sender's domain.
    EXPECT_TRUE(l.value(QStringLiteral("id")).toString().endsWith(QStringLiteral("@exemplo.com.br>")));
    // The embedded image sits with the HTML inside multipart/related; both attachments, foto.JPG
    // included, are siblings under multipart/mixed.
    EXPECT_EQ(l.value(QStringLiteral("arvore")).toString(),
              QStringLiteral("multipart/mixed(multipart/related(text/html,image/jpeg),application/pdf,image/jpeg)"));

    const QJsonArray p = l.value(QStringLiteral("partes")).toArray();
    ASSERT_EQ(p.size(), 4);
    const QJsonObject html = p[0].toObject();
    EXPECT_EQ(html.value(QStringLiteral("charset")).toString(), QStringLiteral("windows-1252"));
    const QString texto = html.value(QStringLiteral("texto")).toString();
    EXPECT_TRUE(texto.contains(QStringLiteral("<img src='cid:foto'>")));
    // The CRLF between the paragraph and the closing tags shows body lines are joined with CRLF.
    EXPECT_TRUE(texto.contains(QStringLiteral("<p>Olá, segue o pedido.</p><br>\r\n</body></html>")));
    EXPECT_FALSE(texto.contains(QStringLiteral("cid:foto.JPG")));

    const QJsonObject imagem = p[1].toObject();
    EXPECT_EQ(imagem.value(QStringLiteral("cid")).toString(), QStringLiteral("<foto>"));
    EXPECT_EQ(imagem.value(QStringLiteral("disposicao")).toString(), QStringLiteral("inline"));
    EXPECT_EQ(QByteArray::fromBase64(imagem.value(QStringLiteral("base64")).toString().toLatin1()), jpg);

    const QJsonObject anexo = p[2].toObject();
    EXPECT_EQ(anexo.value(QStringLiteral("disposicao")).toString(), QStringLiteral("attachment"));
    EXPECT_EQ(anexo.value(QStringLiteral("arquivo")).toString(), QStringLiteral("PEDIDO0001.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(anexo.value(QStringLiteral("base64")).toString().toLatin1()), pdf);

    const QJsonObject plana = p[3].toObject();
    EXPECT_EQ(plana.value(QStringLiteral("disposicao")).toString(), QStringLiteral("attachment"));
    EXPECT_EQ(plana.value(QStringLiteral("arquivo")).toString(), QStringLiteral("foto.JPG"));
    // The uppercase-extension copy carries no content id, so nothing in the HTML can reference it.
    EXPECT_TRUE(plana.value(QStringLiteral("cid")).isNull());
}

TEST_F(MensagemMail, SemAnexosSoOHtmlEComNomeAcentuadoONomeDoArquivoChegaInteiro)
{
    TMensagemMail m;
    m.De = QStringLiteral("loja@exemplo.com.br");
    m.Para = {QStringLiteral("a@exemplo.com.br"), QStringLiteral("b@exemplo.com.br")};
    m.Assunto = QStringLiteral("Teste");
    m.Corpo = {QStringLiteral("<p>oi</p>")};
    QJsonObject l = leMensagem(mensagemmail::Monta(m));
    // With nothing to attach the message is a single text/html part, not a multipart.
    EXPECT_EQ(l.value(QStringLiteral("arvore")).toString(), QStringLiteral("text/html"));
    // Several recipients come out comma-separated in one To header.
    EXPECT_EQ(l.value(QStringLiteral("para")).toString(), QStringLiteral("a@exemplo.com.br, b@exemplo.com.br"));

    // A file name with spaces and accents must decode back whole; index 1 because part 0 is the
    // HTML.
    m.Anexos = {TAnexoMail{arquivo(QStringLiteral("relação de preços.txt"), "x"), false, {}}};
    l = leMensagem(mensagemmail::Monta(m));
    EXPECT_EQ(l.value(QStringLiteral("partes")).toArray()[1].toObject().value(QStringLiteral("arquivo")).toString(),
              QStringLiteral("relação de preços.txt"));
}

TEST_F(MensagemMail, AnexoQueNaoPodeSerLidoDizQualE)
{
    TMensagemMail m;
    m.De = QStringLiteral("loja@exemplo.com.br");
    m.Para = {QStringLiteral("a@exemplo.com.br")};
    // The path is inside the temporary folder, but no file is ever written there.
    m.Anexos = {TAnexoMail{pasta.filePath(QStringLiteral("sumiu.pdf")), false, {}}};
    try {
        mensagemmail::Monta(m);
        FAIL() << "no error";
    } catch (const TErroMensagem& e) {
        // The error text must name the unreadable file so the user can tell which attachment
        // failed.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("sumiu.pdf"))) << e.texto().toStdString();
    }
}

} // namespace
