/*
 * Builds the outgoing mail's bytes. MontaCorpo turns the handed-over HTML, the attachment list and
 * the user's text into body lines plus attachments, marking .jpg, .png and .gif files as inline
 * images that the HTML refers to by cid. Monta writes the headers, with non-ASCII names and
 * subject turned into encoded words by CabecalhoCodificado. It then writes the text part in the
 * chosen charset through Codifica, which falls back to UTF-8. If there are inline images, the text
 * and images are wrapped in multipart/related, and that in turn in multipart/mixed together with
 * the other attachments. All payloads are base64 in 76-character lines.
 */
#include "mensagemmail.h"

#include "configmail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStringEncoder>
#include <QUuid>

// Only lowercase extensions match, so "foto.JPG" is sent as an ordinary attachment.
bool EhImagemEmLinha(const QString& caminho)
{
    const QString fim = caminho.right(4);
    return fim == QLatin1String(".jpg") || fim == QLatin1String(".png") || fim == QLatin1String(".gif");
}

TCorpoMail MontaCorpo(const QStringList& linhasHtml, const QString& anexo, const QString& textoUsuario)
{
    TCorpoMail c;
    c.Linhas = linhasHtml;
    const QStringList caminhos = anexo.split(QLatin1Char(';'));
    for (const QString& bruto : caminhos) {
        const QString caminho = bruto.trimmed();
        // Each inline image gets a cid equal to its file name without the four-character
        // extension. For example, "C:/img/logo.png" gives cid "logo", and the matching <img> tag
        // follows the handed-over HTML lines.
        if (caminho.isEmpty()) continue; // "a;;b" or a trailing ";" names no file
        TAnexoMail a;
        a.Caminho = caminho;
        if (EhImagemEmLinha(caminho)) {
            a.EmLinha = true;
            a.Identificador = QFileInfo(caminho).fileName().chopped(4);
            c.Linhas << QStringLiteral("<img src='cid:") + a.Identificador + QStringLiteral("'>");
        }
        c.Anexos << a;
    }
    // The user's text is inserted as-is inside <p>, after the images. The closing tags come last,
    // so the handed-over lines must open <html> and <body> themselves.
    c.Linhas << QStringLiteral("<p>") + textoUsuario + QStringLiteral("</p><br>");
    c.Linhas << QStringLiteral("</body></html>");
    return c;
}

namespace mensagemmail {

namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");

// MIME names of the charsets a mail can carry; the platform's converters know
// them (through ICU). Any other entry of the list (UCS/UTF-16/32 cannot be a
// text part's charset, UTF-7 is obsolete, the rest are rare) goes out as UTF-8,
// which every mail reader takes.
const QHash<QString, QByteArray>& nomesMime()
{
    static const QHash<QString, QByteArray> h = [] {
        QHash<QString, QByteArray> m;
        const char* pares[][2] = {
            {"ISO_8859_1", "ISO-8859-1"}, {"ISO_8859_2", "ISO-8859-2"}, {"ISO_8859_3", "ISO-8859-3"},
            {"ISO_8859_4", "ISO-8859-4"}, {"ISO_8859_5", "ISO-8859-5"}, {"ISO_8859_6", "ISO-8859-6"},
            {"ISO_8859_7", "ISO-8859-7"}, {"ISO_8859_8", "ISO-8859-8"}, {"ISO_8859_9", "ISO-8859-9"},
            {"ISO_8859_10", "ISO-8859-10"}, {"ISO_8859_13", "ISO-8859-13"}, {"ISO_8859_14", "ISO-8859-14"},
            {"ISO_8859_15", "ISO-8859-15"}, {"ISO_8859_16", "ISO-8859-16"},
            {"CP1250", "windows-1250"}, {"CP1251", "windows-1251"}, {"CP1252", "windows-1252"},
            {"CP1253", "windows-1253"}, {"CP1254", "windows-1254"}, {"CP1255", "windows-1255"},
            {"CP1256", "windows-1256"}, {"CP1257", "windows-1257"}, {"CP1258", "windows-1258"},
            {"KOI8_R", "KOI8-R"}, {"KOI8_U", "KOI8-U"}, {"CP852", "IBM852"}, {"CP866", "IBM866"},
            {"CP850", "IBM850"}, {"CP862", "IBM862"}, {"CP874", "windows-874"}, {"TIS620", "TIS-620"},
            {"EUC_JP", "EUC-JP"}, {"SHIFT_JIS", "Shift_JIS"}, {"CP932", "Shift_JIS"},
            {"ISO_2022_JP", "ISO-2022-JP"}, {"GB2312", "GB2312"}, {"CP936", "GBK"},
            {"GB18030", "GB18030"}, {"BIG5", "Big5"}, {"CP950", "Big5"}, {"BIG5_HKSCS", "Big5-HKSCS"},
            {"EUC_KR", "EUC-KR"}, {"CP949", "EUC-KR"}, {"UTF_8", "UTF-8"},
        };
        for (const auto& p : pares)
            m.insert(QString::fromLatin1(p[0]), QByteArray(p[1]));
        return m;
    }();
    return h;
}

bool ehAscii(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t'))) return false;
    return true;
}

QString semQuebras(QString t)
{
    // "\r\n" becomes a single space before the lone characters are replaced, so a Windows line
    // break does not leave two spaces.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QByteArray base64EmLinhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray r;
    // Each 76-character line gets a CRLF. For example, 100 base64 characters become a 76-character
    // line and a 24-character line, each followed by CRLF.
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + kCrlf;
    return r;
}

QByteArray fronteira()
{
    // A fresh UUID (32 hex digits) per call gives the nested related and mixed parts different
    // boundaries that cannot clash with base64 content.
    return QByteArrayLiteral("=_orvane_") + QUuid::createUuid().toByteArray(QUuid::Id128);
}

// A parameter (name, filename): quoted when plain ASCII, else RFC 2231 in UTF-8.
QByteArray parametro(const char* nome, const QString& valor)
{
    if (ehAscii(valor) && !valor.contains(QLatin1Char('"')) && !valor.contains(QLatin1Char('\\')))
        return QByteArray(nome) + "=\"" + valor.toLatin1() + '"';
    // Percent-encoding of the UTF-8 bytes leaves only ASCII in the header. For example, "ç.pdf"
    // becomes "%C3%A7.pdf".
    return QByteArray(nome) + "*=UTF-8''" + valor.toUtf8().toPercentEncoding();
}

QByteArray endereco(const QString& e)
{
    // An address is one token: breaks and angle brackets cannot be part of it.
    QString t = semQuebras(e).trimmed();
    t.remove(QLatin1Char('<'));
    t.remove(QLatin1Char('>'));
    return t.toUtf8();
}

QByteArray parteTexto(const TMensagemMail& m)
{
    // The lines are joined with CRLF and a final CRLF is added. The charset reported by Codifica
    // is the one declared, so the declaration always matches the bytes.
    QString texto = m.Corpo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray charset;
    const QByteArray bytes = Codifica(texto, m.Charset, &charset);
    QByteArray p = QByteArrayLiteral("Content-Type: ") + (m.Html ? "text/html" : "text/plain") +
                   "; charset=\"" + charset + '"' + kCrlf;
    p += "Content-Transfer-Encoding: base64" + kCrlf + kCrlf;
    p += base64EmLinhas(bytes);
    return p;
}

QByteArray parteArquivo(const TAnexoMail& a)
{
    QFile f(a.Caminho);
    // An unreadable file throws TErroMensagem, which stops the whole message instead of sending it
    // without that attachment.
    if (!f.open(QIODevice::ReadOnly))
        throw TErroMensagem(QStringLiteral("Não foi possível ler o anexo ") + a.Caminho + QStringLiteral(": ") +
                            f.errorString());
    const QByteArray dados = f.readAll();
    const QString nome = QFileInfo(a.Caminho).fileName();
    static const QMimeDatabase mimes;
    // The type comes from the extension only, so the file's content is never inspected.
    const QByteArray tipo = mimes.mimeTypeForFile(nome, QMimeDatabase::MatchExtension).name().toLatin1();
    QByteArray p = "Content-Type: " + tipo + "; " + parametro("name", nome) + kCrlf;
    p += "Content-Transfer-Encoding: base64" + kCrlf;
    if (a.EmLinha)
        p += "Content-ID: <" + endereco(a.Identificador) + '>' + kCrlf;
    p += QByteArray(a.EmLinha ? "Content-Disposition: inline; " : "Content-Disposition: attachment; ") +
         parametro("filename", nome) + kCrlf + kCrlf;
    p += base64EmLinhas(dados);
    return p;
}

QByteArray multiparte(const char* subtipo, const QList<QByteArray>& partes, const QByteArray& extra = {})
{
    const QByteArray f = fronteira();
    // extra goes right after the boundary parameter, for example a type parameter for
    // multipart/related.
    QByteArray r = QByteArrayLiteral("Content-Type: multipart/") + subtipo + "; boundary=\"" + f + '"' + extra + kCrlf +
                   kCrlf;
    for (const QByteArray& p : partes)
        r += "--" + f + kCrlf + p;
    // The closing delimiter, the boundary with "--" on both sides, ends the multipart.
    r += "--" + f + "--" + kCrlf;
    return r;
}

} // namespace

QByteArray NomeMime(int charset)
{
    // Any charset name without a MIME entry, including an index with no name, falls back to
    // "UTF-8".
    return nomesMime().value(configmail::NomeCharset(charset), QByteArrayLiteral("UTF-8"));
}

QByteArray Codifica(const QString& texto, int charset, QByteArray* charsetUsado)
{
    const QByteArray nome = NomeMime(charset);
    // The charset is used only when the encoder exists and encodes every character. Otherwise the
    // whole text goes out as UTF-8 and *charsetUsado says so.
    if (nome != "UTF-8") {
        QStringEncoder enc(nome.constData());
        if (enc.isValid()) {
            QByteArray r = enc.encode(texto);
            if (!enc.hasError()) {
                if (charsetUsado) *charsetUsado = nome;
                return r;
            }
        }
    }
    if (charsetUsado) *charsetUsado = QByteArrayLiteral("UTF-8");
    return texto.toUtf8();
}

QByteArray CabecalhoCodificado(const QString& texto, int charset)
{
    const QString t = semQuebras(texto);
    if (ehAscii(t)) return t.toLatin1();
    // Encoded words of at most 75 characters, split between characters (never
    // inside a character's bytes), folded onto continuation lines.
    QByteArray usado;
    // This first call only learns the charset the whole text will use, so every encoded word
    // declares the same charset.
    Codifica(t, charset, &usado);
    // 7 covers "=?", "?B?" and "?=". With "UTF-8": (75-7-5)/4*3 = 45 bytes, which is 60 base64
    // characters, and 60 + 12 = 72 fits in 75. With "ISO-8859-1": (75-7-10)/4*3 = 42 bytes.
    const qsizetype limiteBytes = (75 - 7 - usado.size()) / 4 * 3;
    QList<QByteArray> palavras;
    QByteArray atual;
    for (qsizetype i = 0; i < t.size();) {
        // A surrogate pair is taken whole, so a character outside the BMP is never split across
        // two words.
        const qsizetype n = (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
        const QByteArray b = Codifica(t.mid(i, n), charset, nullptr);
        // A character the chosen charset lacks made the whole text UTF-8 above.
        const QByteArray bytes = usado == "UTF-8" ? t.mid(i, n).toUtf8() : b;
        // The limit is checked only when the word is not empty, so one character always fits even
        // if it alone went over.
        if (!atual.isEmpty() && atual.size() + bytes.size() > limiteBytes) {
            palavras << atual;
            atual.clear();
        }
        atual += bytes;
        i += n;
    }
    if (!atual.isEmpty()) palavras << atual;
    QByteArray r;
    for (const QByteArray& p : palavras) {
        // Each extra word goes on a continuation line starting with a space, which folds it into
        // the same header.
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?" + usado + "?B?" + p.toBase64() + "?=";
    }
    return r;
}

QByteArray Monta(const TMensagemMail& m, const std::function<void()>& aoCabecalho,
                 const std::function<void()>& aoPartes)
{
    // Callbacks mark the header and parts stages before each is built.
    if (aoCabecalho) aoCabecalho();
    QByteArray cab;
    const QByteArray de = endereco(m.De);
    const QString nome = semQuebras(m.NomeDe).trimmed();
    cab += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + kCrlf;
    // Without a display name only the address is written. A plain ASCII name without quote or
    // backslash is quoted; any other name is sent as encoded words.
    if (nome.isEmpty())
        cab += "From: " + de + kCrlf;
    else if (ehAscii(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\')))
        cab += "From: \"" + nome.toLatin1() + "\" <" + de + '>' + kCrlf;
    else
        cab += "From: " + CabecalhoCodificado(nome, m.Charset) + " <" + de + '>' + kCrlf;
    QList<QByteArray> para;
    for (const QString& p : m.Para)
        para << endereco(p);
    cab += "To: " + para.join(", ") + kCrlf;
    cab += "Subject: " + CabecalhoCodificado(m.Assunto, m.Charset) + kCrlf;
    const qsizetype arroba = de.lastIndexOf('@');
    const QByteArray dominio = arroba >= 0 && arroba + 1 < de.size() ? de.mid(arroba + 1) : QByteArrayLiteral("orvane");
    cab += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + dominio + '>' + kCrlf;
    cab += "MIME-Version: 1.0" + kCrlf;

    if (aoPartes) aoPartes();
    QByteArray corpo = parteTexto(m);
    QList<QByteArray> emLinha;
    QList<QByteArray> anexos;
    // Reading the attachments here can throw from parteArquivo after the header stage has already
    // been reported.
    for (const TAnexoMail& a : m.Anexos)
        (a.EmLinha ? emLinha : anexos) << parteArquivo(a);
    // Inline images are wrapped with the text in multipart/related. Only then is the result
    // wrapped in multipart/mixed with the plain attachments, so the images stay tied to the HTML.
    if (!emLinha.isEmpty())
        corpo = multiparte("related", QList<QByteArray>{corpo} + emLinha,
                           m.Html ? QByteArrayLiteral("; type=\"text/html\"") : QByteArray());
    if (!anexos.isEmpty())
        corpo = multiparte("mixed", QList<QByteArray>{corpo} + anexos);
    return cab + corpo;
}

} // namespace mensagemmail
