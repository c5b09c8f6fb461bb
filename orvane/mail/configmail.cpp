/*
 * Reads and writes the EMAIL section of the settings file through LeIni and GravaIni, filling each
 * missing key from the defaults of the screen that asks. Grava tries the keyring first and writes
 * either the keyring marker or the masked password. Le turns the marker into a keyring read and
 * passes any other value through RevelaSenha. The remaining functions convert charset indexes,
 * boolean texts, attachment lists and message text files for the screens.
 */
#include "configmail.h"

#include "cofresenha.h"
#include "funcoes.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

namespace configmail {

namespace {

const QString kSecao = QStringLiteral("EMAIL");
const QString kPrefixoOfuscado = QStringLiteral("ofuscado:");
const QString kMarcaCofre = QStringLiteral("chaveiro:");
// Fixed mask of the obfuscated password (see configmail.h: not a secret).
constexpr unsigned char kMascara[] = {0x5a, 0x17, 0xc3, 0x8e, 0x21, 0x74, 0xe9, 0x3b,
                                      0x96, 0x0d, 0x4f, 0xb2, 0x68, 0xd5, 0x12, 0xa7};

// Each byte is XORed with the mask byte at its position modulo the mask's length, so applying this
// twice gives back the input; that is why OfuscaSenha and RevelaSenha share it.
QByteArray aplicaMascara(QByteArray bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ char(kMascara[i % sizeof kMascara]));
    return bytes;
}

int leIndice(const QString& texto, int padrao)
{
    bool ok = false;
    const int i = texto.trimmed().toInt(&ok);
    // Only 0 to QtdCharsets - 1 is accepted: " 12 " gives 12, while "108", "-1" or "abc" give
    // padrao.
    return ok && i >= 0 && i < QtdCharsets ? i : padrao;
}

} // namespace

const QStringList& NomesCharset()
{
    // The text is split on single spaces, so no name may contain one; a name's position in this
    // list is the index stored in the file.
    static const QStringList nomes = QStringLiteral(
        "ISO_8859_1 ISO_8859_2 ISO_8859_3 ISO_8859_4 ISO_8859_5 ISO_8859_6 ISO_8859_7 ISO_8859_8 "
        "ISO_8859_9 ISO_8859_10 ISO_8859_13 ISO_8859_14 ISO_8859_15 CP1250 CP1251 CP1252 CP1253 "
        "CP1254 CP1255 CP1256 CP1257 CP1258 KOI8_R CP895 CP852 UCS_2 UCS_4 UTF_8 UTF_7 UTF_7mod "
        "UCS_2LE UCS_4LE UTF_16 UTF_16LE UTF_32 UTF_32LE C99 JAVA ISO_8859_16 KOI8_U KOI8_RU CP862 "
        "CP866 MAC MACCE MACICE MACCRO MACRO MACCYR MACUK MACGR MACTU MACHEB MACAR MACTH ROMAN8 "
        "NEXTSTEP ARMASCII GEORGIAN_AC GEORGIAN_PS KOI8_T MULELAO CP1133 TIS620 CP874 VISCII TCVN "
        "ISO_IR_14 JIS_X0201 JIS_X0208 JIS_X0212 GB1988_80 GB2312_80 ISO_IR_165 ISO_IR_149 EUC_JP "
        "SHIFT_JIS CP932 ISO_2022_JP ISO_2022_JP1 ISO_2022_JP2 GB2312 CP936 GB18030 ISO_2022_CN "
        "ISO_2022_CNE HZ EUC_TW BIG5 CP950 BIG5_HKSCS EUC_KR CP949 CP1361 ISO_2022_KR CP737 CP775 "
        "CP853 CP855 CP857 CP858 CP860 CP861 CP863 CP864 CP865 CP869 CP1125")
                                        .split(QLatin1Char(' '));
    return nomes;
}

QString NomeCharset(int indice)
{
    const QStringList& n = NomesCharset();
    return indice >= 0 && indice < n.size() ? n.at(indice) : QString();
}

TConfigMail Padrao(TPadraoMail quem)
{
    TConfigMail c;
    c.From = QStringLiteral("seuemail@exemplo.com.br");
    c.FromName = quem == TPadraoMail::TelaConfiguracao ? QStringLiteral("Nome") : QStringLiteral("Teste");
    c.Host = QStringLiteral("smtp.exemplo.com.br");
    c.Port = QStringLiteral("587");
    c.User = QStringLiteral("seuemail@exemplo.com.br");
    // No built-in password: an empty one until the user types theirs.
    c.Pass = QString();
    c.TLS = quem == TPadraoMail::TelaConfiguracao;
    c.SSL = false;
    c.DefaultCharset = CharsetUtf8;
    c.IdeCharset = CharsetCp1252;
    return c;
}

TConfigMail Le(TPadraoMail quem)
{
    const TConfigMail p = Padrao(quem);
    auto le = [](const char* chave, const QString& padrao) {
        return LeIni(kSecao, QString::fromLatin1(chave), padrao);
    };
    TConfigMail c;
    c.From = le("From", p.From);
    c.FromName = le("FromName", p.FromName);
    c.Host = le("Host", p.Host);
    c.Port = le("Port", p.Port);
    c.User = le("User", p.User);
    // The default is OfuscaSenha of an empty password, which is empty, so a missing key reads as
    // no password.
    const QString pass = le("Pass", OfuscaSenha(p.Pass));
    if (pass == kMarcaCofre) {
        const cofresenha::Resultado r = cofresenha::Le(ChaveCofre());
        c.Pass = r.resposta == cofresenha::Resposta::Ok ? r.senha : QString();
        // Any answer but Ok, Ausente included, leaves Pass empty and sets the flag, which makes
        // Grava keep the stored marker unless a new password is typed.
        c.SenhaIndisponivel = r.resposta != cofresenha::Resposta::Ok;
    } else {
        c.Pass = RevelaSenha(pass);
    }
    // A missing key gives the default as text, which LeBooleano reads back to the same default;
    // unreadable text also gives the default.
    c.TLS = LeBooleano(le("TLS", TextoBooleano(p.TLS)), p.TLS);
    c.SSL = LeBooleano(le("SSL", TextoBooleano(p.SSL)), p.SSL);
    c.DefaultCharset = leIndice(le("DefaultCharset", QString::number(p.DefaultCharset)), p.DefaultCharset);
    c.IdeCharset = leIndice(le("IdeCharset", QString::number(p.IdeCharset)), p.IdeCharset);
    // The subject is the settings screen's only.
    if (quem == TPadraoMail::TelaConfiguracao)
        c.Subject = le("Subject", QString());
    c.Attach = le("Attach", QString());
    c.BodyFile = le("BodyFile", QString());
    // CAFile is read here but Grava does not write it, so saving the settings leaves it as the
    // file holds it.
    c.CAFile = le("CAFile", QString());
    return c;
}

QString ChaveCofre()
{
    // The path of the settings file is part of the key, so each settings file keeps its own
    // password in the keyring.
    return QStringLiteral("EMAIL/Pass ") + ArquivoIni();
}

QString MarcaCofre()
{
    return kMarcaCofre;
}

bool Grava(const TConfigMail& c)
{
    // The keyring first; the file keeps the password only when no keyring took it.
    // A password that could not be read from the keyring and was not typed again
    // stays where it is.
    const bool mantemSenha = c.SenhaIndisponivel && c.Pass.isEmpty();
    QString pass;
    // Keeping rewrites the Pass now in the file, which is the marker when the key is missing. No
    // password deletes the keyring entry and writes Pass empty. A new password writes the marker
    // when the keyring took it and the masked form otherwise.
    if (mantemSenha)
        pass = LeIni(kSecao, QStringLiteral("Pass"), kMarcaCofre);
    else if (c.Pass.isEmpty())
        cofresenha::Apaga(ChaveCofre());
    else
        pass = cofresenha::Grava(ChaveCofre(), c.Pass).resposta == cofresenha::Resposta::Ok ? kMarcaCofre
                                                                                          : OfuscaSenha(c.Pass);
    const std::pair<const char*, QString> chaves[] = {
        {"From", c.From},
        {"FromName", c.FromName},
        {"Host", c.Host},
        {"Port", c.Port},
        {"User", c.User},
        {"Pass", pass},
        {"TLS", TextoBooleano(c.TLS)},
        {"SSL", TextoBooleano(c.SSL)},
        {"DefaultCharset", QString::number(c.DefaultCharset)},
        {"IdeCharset", QString::number(c.IdeCharset)},
        {"Subject", c.Subject},
        {"Attach", c.Attach},
        {"BodyFile", c.BodyFile},
    };
    bool ok = true;
    for (const auto& [chave, valor] : chaves)
        ok = GravaIni(kSecao, QString::fromLatin1(chave), valor) && ok;
    return ok;
}

QString TextoBooleano(bool valor)
{
    return valor ? QStringLiteral("-1") : QStringLiteral("0");
}

bool LeBooleano(const QString& texto, bool padrao)
{
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // toLongLong takes any integer: "-1" and "2" give true, "0" gives false, and "sim" gives
    // padrao.
    return ok ? n != 0 : padrao;
}

QString OfuscaSenha(const QString& senha)
{
    // An empty password stays empty rather than becoming a bare prefix. For "abc", the three UTF-8
    // bytes are masked and base64 turns them into four characters after "ofuscado:".
    if (senha.isEmpty()) return QString();
    return kPrefixoOfuscado + QString::fromLatin1(aplicaMascara(senha.toUtf8()).toBase64());
}

bool SenhaOfuscada(const QString& armazenada)
{
    return armazenada.startsWith(kPrefixoOfuscado);
}

QString RevelaSenha(const QString& armazenada)
{
    if (!SenhaOfuscada(armazenada)) return armazenada;
    // AbortOnBase64DecodingErrors makes the result fail on any character outside base64 instead of
    // skipping it.
    const auto r = QByteArray::fromBase64Encoding(armazenada.mid(kPrefixoOfuscado.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // Damaged by hand: taken as it stands rather than as a wrong password in silence
    // (the login will say it was refused).
    if (!r) return armazenada;
    return QString::fromUtf8(aplicaMascara(*r));
}

} // namespace configmail

namespace configmail {

QString AcrescentaArquivo(const QString& lista, const QString& caminho)
{
    if (caminho.isEmpty()) return lista;
    // "a.pdf" plus "b.pdf" gives "a.pdf;b.pdf"; an empty list gives just "b.pdf".
    return lista.isEmpty() ? caminho : lista + QLatin1Char(';') + caminho;
}

QString LinhasDoArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Windows-1252, or as Latin-1 when Qt has
    // no such codec.
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        texto = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    }
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped: "a\nb\n" gives two lines, and an empty
    // file gives "".
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    QString r;
    for (const QString& l : linhas)
        r += l + QStringLiteral("<br />\r\n");
    return r;
}

} // namespace configmail
