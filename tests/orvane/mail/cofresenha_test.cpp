// The mail password in the keyring: a keyring of the test's own that answers or
// stays mute, and the system's, which no test process can reach (no session bus).
#include "cofresenha.h"
#include "configmail.h"
#include "frmconfmail.h"
#include "frmenviaemail.h"
#include "initemporario.h"
#include "janelasteste.h"
#include "mensagens.h"

#include <QLineEdit>
#include <QMap>
#include <QPushButton>

using namespace configmail;

namespace {

// Answers at once from memory, or (mudo) keeps every request unanswered.
class CofreTeste : public cofresenha::Cofre {
public:
    bool mudo = false;
    QMap<QString, QString> entradas;
    QList<Fim> pendentes;

    void le(const QString& chave, Fim fim) override
    {
        if (guarda(fim)) return;
        if (entradas.contains(chave)) fim({cofresenha::Resposta::Ok, entradas.value(chave), {}});
        else fim({cofresenha::Resposta::Ausente, {}, {}});
    }
    void grava(const QString& chave, const QString& senha, Fim fim) override
    {
        if (guarda(fim)) return;
        entradas.insert(chave, senha);
        fim({cofresenha::Resposta::Ok, {}, {}});
    }
    void apaga(const QString& chave, Fim fim) override
    {
        if (guarda(fim)) return;
        fim({entradas.remove(chave) ? cofresenha::Resposta::Ok : cofresenha::Resposta::Ausente, {}, {}});
    }

private:
    bool guarda(const Fim& fim)
    {
        if (mudo) pendentes << fim;
        return mudo;
    }
};

class CofreMail : public IniTemporario {
protected:
    void SetUp() override
    {
        IniTemporario::SetUp();
        cofresenha::DefineCofre(cofre);
        cofresenha::DefinePrazo(200);
    }
    void TearDown() override
    {
        cofresenha::DefineCofre(nullptr);
        cofresenha::DefinePrazo(cofresenha::PrazoPadrao);
        IniTemporario::TearDown();
    }
    TConfigMail conta(const QString& senha)
    {
        TConfigMail c = Padrao(TPadraoMail::TelaConfiguracao);
        c.User = QStringLiteral("loja");
        c.Pass = senha;
        return c;
    }
    std::shared_ptr<CofreTeste> cofre = std::make_shared<CofreTeste>();
    TRoteiroMensagens roteiro;
};

TEST_F(CofreMail, SenhaVaiAoChaveiroPorPastaEOArquivoGuardaSoAMarca)
{
    // Two program folders on the machine, each with its own account.
    QTemporaryDir outra;
    const struct { QString ini; QString senha; } pastas[] = {
        {ini(), QStringLiteral("s3nh@ Loja1")},
        {outra.filePath(QStringLiteral("Orvane.ini")), QStringLiteral("çenha da loja 2")},
    };
    for (const auto& p : pastas) {
        DefineArquivoIni(p.ini);
        ASSERT_TRUE(Grava(conta(p.senha)));
        QFile f(p.ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        EXPECT_TRUE(texto.contains("Pass=chaveiro:\r\n")) << texto.constData();
        EXPECT_FALSE(texto.contains(p.senha.toUtf8()));
        EXPECT_FALSE(texto.contains("ofuscado"));
    }
    ASSERT_EQ(cofre->entradas.size(), 2);
    for (const auto& p : pastas) {
        DefineArquivoIni(p.ini);
        EXPECT_TRUE(ChaveCofre().contains(p.ini));
        EXPECT_EQ(cofre->entradas.value(ChaveCofre()), p.senha);
        const TConfigMail l = Le(TPadraoMail::JanelaEmail);
        EXPECT_EQ(l.Pass, p.senha);
        EXPECT_FALSE(l.SenhaIndisponivel);
    }

    // An older file's password, in clear or obfuscated, moves to the keyring on the next save.
    for (const QByteArray& antiga : {QByteArray("Pass=Antiga123"), "Pass=" + OfuscaSenha(QStringLiteral("Antiga123")).toUtf8()}) {
        DefineArquivoIni(ini());
        escreveIni("[EMAIL]\r\nUser=loja\r\n" + antiga + "\r\n");
        TConfigMail c = Le(TPadraoMail::TelaConfiguracao);
        EXPECT_EQ(c.Pass, QStringLiteral("Antiga123"));
        ASSERT_TRUE(Grava(c));
        EXPECT_FALSE(conteudoIni().contains("Antiga123"));
        EXPECT_EQ(cofre->entradas.value(ChaveCofre()), QStringLiteral("Antiga123"));
        EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("Antiga123"));
    }

    // A password cleared on the screen leaves the keyring too.
    ASSERT_TRUE(Grava(conta(QString())));
    EXPECT_FALSE(cofre->entradas.contains(ChaveCofre()));
    EXPECT_TRUE(conteudoIni().contains("Pass=\r\n"));
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QString());
}

TEST_F(CofreMail, ChaveiroQueNaoRespondeDeixaASenhaOfuscadaNoArquivo)
{
    cofre->mudo = true;
    ASSERT_TRUE(Grava(conta(QStringLiteral("s3nh@ Loja1"))));
    EXPECT_TRUE(conteudoIni().contains("Pass=ofuscado:"));
    EXPECT_FALSE(conteudoIni().contains("s3nh@"));
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("s3nh@ Loja1"));

    // Kept in the keyring, which is silent now: no password, and said so; saving the
    // screen without typing it again keeps it where it is.
    escreveIni("[EMAIL]\r\nUser=loja\r\nPass=chaveiro:\r\n");
    TConfigMail c = Le(TPadraoMail::TelaConfiguracao);
    EXPECT_EQ(c.Pass, QString());
    EXPECT_TRUE(c.SenhaIndisponivel);
    c.Host = QStringLiteral("smtp.loja.com.br");
    ASSERT_TRUE(Grava(c));
    EXPECT_TRUE(conteudoIni().contains("Pass=chaveiro:\r\n")) << conteudoIni().constData();
    EXPECT_TRUE(conteudoIni().contains("Host=smtp.loja.com.br\r\n"));

    // Answers that come after the wait ended change nothing.
    ASSERT_EQ(cofre->pendentes.size(), 2);   // the write and the read
    for (const auto& fim : cofre->pendentes) fim({cofresenha::Resposta::Ok, QStringLiteral("tarde"), {}});
    EXPECT_TRUE(conteudoIni().contains("Pass=chaveiro:\r\n"));
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QString());
}

TEST_F(CofreMail, JanelasComASenhaNoChaveiroQueNaoResponde)
{
    cofre->mudo = true;
    escreveIni("[EMAIL]\r\nHost=127.0.0.1\r\nUser=loja\r\nPass=chaveiro:\r\n");

    // The mail window says why it does not send.
    TEntregaEmail e;
    e.Para = QStringLiteral("matriz@exemplo.com.br");
    e.Assunto = QStringLiteral("Pedidos");
    TfrmEnviaEmail janela(e);
    janela.EnviarEmail();
    EXPECT_FALSE(janela.Enviando());
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().first().tipo, MsAtencao);
    EXPECT_TRUE(TMensagens::chamadas().first().texto.startsWith(QStringLiteral("A senha do email está no chaveiro do sistema")));
    EXPECT_EQ(janela.Log(), QString());

    // The settings screen shows it empty and "Aplicar" keeps it.
    TfrmConfMail conf;
    auto* senha = conf.findChild<QLineEdit*>(QStringLiteral("edtPass"));
    ASSERT_NE(senha, nullptr);
    EXPECT_EQ(senha->text(), QString());
    EXPECT_FALSE(senha->placeholderText().isEmpty());
    conf.findChild<QPushButton*>(QStringLiteral("btnAplicar"))->click();
    EXPECT_TRUE(conteudoIni().contains("Pass=chaveiro:\r\n")) << conteudoIni().constData();

    // Typed again: with the keyring still silent it goes to the file, obfuscated.
    senha->setText(QStringLiteral("nova senha"));
    conf.findChild<QPushButton*>(QStringLiteral("btnAplicar"))->click();
    EXPECT_TRUE(conteudoIni().contains("Pass=ofuscado:"));
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("nova senha"));
}

TEST_F(IniTemporario, ChaveiroDoSistemaSemServicoResponde)
{
    // The test processes have no session bus (see the tests' main): the system's
    // keyring cannot answer, and each operation comes back instead of waiting.
    cofresenha::DefineCofre(nullptr);
    for (const auto& r : {cofresenha::Grava(ChaveCofre(), QStringLiteral("x")), cofresenha::Le(ChaveCofre()),
                          cofresenha::Apaga(ChaveCofre())})
        EXPECT_EQ(r.resposta, cofresenha::Resposta::SemCofre) << r.erro.toStdString();

    TConfigMail c = Padrao(TPadraoMail::TelaConfiguracao);
    c.Pass = QStringLiteral("s3nh@ Secreta");
    ASSERT_TRUE(Grava(c));
    EXPECT_TRUE(conteudoIni().contains("Pass=ofuscado:"));
    EXPECT_EQ(Le(TPadraoMail::JanelaEmail).Pass, QStringLiteral("s3nh@ Secreta"));
}

} // namespace
