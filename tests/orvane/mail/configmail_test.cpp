#include "configmail.h"
#include "initemporario.h"

#include <QFileInfo>

using namespace configmail;

namespace {

// Adds nothing to IniTemporario; it only gives these tests a fixture name of their own.
class ConfigMail : public IniTemporario {};

TEST_F(ConfigMail, ChavesAusentesTomamOPadraoDeQuemLe)
{
    // No file at all: the settings screen has TLS on and "Nome"; the mail window TLS off and "Teste".
    const TConfigMail tela = Le(TPadraoMail::TelaConfiguracao);
    const TConfigMail janela = Le(TPadraoMail::JanelaEmail);
    EXPECT_TRUE(tela.TLS);
    EXPECT_FALSE(janela.TLS);
    EXPECT_EQ(tela.FromName, QStringLiteral("Nome"));
    EXPECT_EQ(janela.FromName, QStringLiteral("Teste"));
    // Both readers must agree on every key below, so a default changed for one reader only fails
    // here.
    for (const TConfigMail& c : {tela, janela}) {
        EXPECT_FALSE(c.SSL);
        EXPECT_EQ(c.Port, QStringLiteral("587"));
        // 27 and 15 are indexes into NomesCharset, pinned further down as UTF_8 and CP1252.
        EXPECT_EQ(c.DefaultCharset, 27);
        EXPECT_EQ(c.IdeCharset, 15);
        EXPECT_EQ(c.Pass, QString()); // no built-in password
        EXPECT_EQ(c.Attach, QString());
        EXPECT_EQ(c.BodyFile, QString());
    }

    // The other keys there, TLS missing: still each reader's default.
    escreveIni("[EMAIL]\r\nHost=smtp.loja.com.br\r\nSSL=True\r\n");
    // The TLS default still depends on the reader when other keys are present, so defaults are
    // chosen key by key, not for the file as a whole.
    EXPECT_TRUE(Le(TPadraoMail::TelaConfiguracao).TLS);
    EXPECT_FALSE(Le(TPadraoMail::JanelaEmail).TLS);
    EXPECT_TRUE(Le(TPadraoMail::JanelaEmail).SSL);
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Host, QStringLiteral("smtp.loja.com.br"));
}

TEST_F(ConfigMail, BooleanosEmQualquerFormaDeTexto)
{
    // Each case gives the stored text, the default handed to LeBooleano and the expected result.
    // The empty and "sim" rows show that text read as neither true nor false yields the default. "
    // -1 " shows that surrounding blanks are ignored.
    const struct {
        const char* texto;
        bool padrao;
        bool esperado;
    } casos[] = {
        {"True", false, true}, {"False", true, false}, {"-1", false, true}, {"0", true, false},
        {"true", false, true}, {"FALSE", true, false}, {" -1 ", false, true}, {"1", false, true},
        {"", true, true},      {"", false, false},     {"sim", true, true},  {"sim", false, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeBooleano(QString::fromUtf8(c.texto), c.padrao), c.esperado) << c.texto;
    // Writes use the numeric forms -1 and 0; "True" and "False" are only ever read.
    EXPECT_EQ(TextoBooleano(true), QStringLiteral("-1"));
    EXPECT_EQ(TextoBooleano(false), QStringLiteral("0"));

    // As read from the file, in the forms older files hold.
    escreveIni("[EMAIL]\r\nTLS=False\r\nSSL=-1\r\n");
    const TConfigMail c = Le(TPadraoMail::TelaConfiguracao);
    EXPECT_FALSE(c.TLS);
    EXPECT_TRUE(c.SSL);
}

TEST_F(ConfigMail, GravaAsTrezeChavesELeDeVolta)
{
    TConfigMail c;
    c.From = QStringLiteral("loja@exemplo.com.br");
    c.FromName = QStringLiteral("Loja São João");
    c.Host = QStringLiteral("smtp.exemplo.com.br");
    c.Port = QStringLiteral("465");
    c.User = QStringLiteral("loja");
    // Blanks at both ends, '=' and ';' are all characters an ini value could lose or split on; the
    // read-back below expects the password unchanged.
    c.Pass = QStringLiteral("  çenha=com;tudo  ");
    c.TLS = false;
    c.SSL = true;
    c.DefaultCharset = 15;
    c.IdeCharset = 0;
    c.Subject = QStringLiteral("Pedidos da semana");
    c.Attach = QStringLiteral("/tmp/a.pdf;/tmp/b.png");
    c.BodyFile = QStringLiteral("/tmp/corpo.txt");
    ASSERT_TRUE(Grava(c));

    const TConfigMail l = Le(TPadraoMail::TelaConfiguracao);
    EXPECT_EQ(l.From, c.From);
    EXPECT_EQ(l.FromName, c.FromName);
    EXPECT_EQ(l.Host, c.Host);
    EXPECT_EQ(l.Port, c.Port);
    EXPECT_EQ(l.User, c.User);
    EXPECT_EQ(l.Pass, c.Pass); // blanks around it kept too
    EXPECT_EQ(l.TLS, c.TLS);
    EXPECT_EQ(l.SSL, c.SSL);
    EXPECT_EQ(l.DefaultCharset, c.DefaultCharset);
    EXPECT_EQ(l.IdeCharset, c.IdeCharset);
    EXPECT_EQ(l.Subject, c.Subject);
    EXPECT_EQ(l.Attach, c.Attach);
    EXPECT_EQ(l.BodyFile, c.BodyFile);
    // The mail window does not use the subject.
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Subject, QString());

    const QByteArray texto = conteudoIni();
    EXPECT_TRUE(texto.contains("TLS=0\r\n")) << texto.constData();
    EXPECT_TRUE(texto.contains("SSL=-1\r\n")) << texto.constData();
    EXPECT_TRUE(texto.contains("DefaultCharset=15\r\n"));
    // "enha" is a piece of the password, so any part of it written in clear fails here.
    EXPECT_FALSE(texto.contains("enha")) << "password in clear";
    EXPECT_TRUE(texto.contains("Pass=ofuscado:"));
    // The file must be readable and writable by its owner only; any group or other read or write
    // bit leaves the masked value non-empty.
    EXPECT_EQ(QFileInfo(ini()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(ConfigMail, SenhaAntigaEmClaroELidaEVaiOfuscadaNaProximaGravacao)
{
    // The [DADOS] section comes before [EMAIL] so the test also shows that Grava rewrites only its
    // own section.
    escreveIni("[DADOS]\r\nServer=\r\n\r\n[EMAIL]\r\nUser=loja\r\nPass=MinhaSenha123\r\n");
    TConfigMail c = Le(TPadraoMail::TelaConfiguracao);
    EXPECT_EQ(c.Pass, QStringLiteral("MinhaSenha123"));
    ASSERT_TRUE(Grava(c));
    EXPECT_FALSE(conteudoIni().contains("MinhaSenha123"));
    EXPECT_TRUE(conteudoIni().contains("[DADOS]")); // the other sections stay
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("MinhaSenha123"));

    // Round trip of the stored form, and texts that only look like it.
    for (const QString& s : {QStringLiteral("a"), QStringLiteral("€uro ção"), QStringLiteral("ofuscado:")})
        EXPECT_EQ(RevelaSenha(OfuscaSenha(s)), s);
    // An empty password stays empty, so "Pass=" with nothing after it is written for no password.
    EXPECT_EQ(OfuscaSenha(QString()), QString());
    // A text with the prefix but a body OfuscaSenha would not produce comes back as given, read as
    // a plain password.
    EXPECT_EQ(RevelaSenha(QStringLiteral("ofuscado:***")), QStringLiteral("ofuscado:***"));
}

TEST_F(ConfigMail, CentoEOitoCharsetsNaOrdemDosIndices)
{
    const QStringList& n = NomesCharset();
    // Holds 108 names, indexes 0 to 107; the file stores the index, so the order of the names is
    // part of the file format.
    ASSERT_EQ(n.size(), 108);
    EXPECT_EQ(n.at(0), QStringLiteral("ISO_8859_1"));
    EXPECT_EQ(n.at(15), QStringLiteral("CP1252"));
    EXPECT_EQ(n.at(27), QStringLiteral("UTF_8"));
    EXPECT_EQ(n.at(29), QStringLiteral("UTF_7mod"));
    EXPECT_EQ(n.at(38), QStringLiteral("ISO_8859_16"));
    EXPECT_EQ(n.at(83), QStringLiteral("GB18030"));
    EXPECT_EQ(n.at(107), QStringLiteral("CP1125"));
    // Any index outside 0..107 gives empty text; here one past each end is tried.
    EXPECT_EQ(NomeCharset(108), QString());
    EXPECT_EQ(NomeCharset(-1), QString());

    // An index outside the list, or no number, in the file: the reader's default.
    escreveIni("[EMAIL]\r\nDefaultCharset=108\r\nIdeCharset=abc\r\n");
    // 108 is one past the last index and "abc" is no number, so both fall back to the JanelaEmail
    // defaults 27 and 15.
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).DefaultCharset, 27);
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).IdeCharset, 15);
}

} // namespace
