// The customer register offscreen: a new customer typed, refused with each message of
// the save, saved, and then offered by the customer search of the order window.
#include "cadastrocliente.h"
#include "clientesteste.h"
#include "dataset.h"
#include "frmclientes.h"
#include "frmpesquisas.h"
#include "janelasteste.h"
#include "sistema.h"
#include "vinculador.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using apoio::esperaAte;
using apoio::mostraAtiva;

class JanelaClientes : public ClientesTeste {
protected:
    void SetUp() override
    {
        ClientesTeste::SetUp();
        Sys().Nome_Usuario = QStringLiteral("ADMINISTRADOR");
        cidade(QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("BRASIL"), QStringLiteral("3509502"));
        cliente(QStringLiteral("0001"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ESTRELA MODAS LTDA")},
                                         {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
    }
    // Saves and returns the one message the save showed.
    QString grava(TfrmClientes& j)
    {
        TMensagens::limpaRoteiro();
        j.actGravar->trigger();
        QStringList todas = textos(MsAtencao) + textos(MsErro);
        return todas.size() == 1 ? todas.first() : todas.join(QStringLiteral(" | "));
    }
    void digita(TfrmClientes& j, const char* campo, const QString& texto)
    {
        auto* e = qobject_cast<QLineEdit*>(j.editor(QLatin1String(campo)));
        ASSERT_NE(e, nullptr) << campo;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

TEST_F(JanelaClientes, NovoClienteDigitadoRecusadoGravadoEAchadoNaPesquisa)
{
    TfrmClientes j(*dm);
    mostraAtiva(&j);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Cadastro de Clientes"));
    ASSERT_TRUE(j.actNovo->isEnabled());
    j.actNovo->trigger();
    ASSERT_TRUE(j.Editando());
    EXPECT_EQ(j.editor(QStringLiteral("CODIGO")) ? qobject_cast<QLineEdit*>(j.editor(QStringLiteral("CODIGO")))->text()
                                                 : QString(),
              QStringLiteral("Z999"));
    EXPECT_TRUE(esperaAte([&] { return j.editor(QStringLiteral("TIPO_PESSOA"))->hasFocus(); }));

    // Each refusal names what is missing, shows its page and waits in the box concerned.
    struct Passo {
        const char* mensagem;
        const char* campo;      // the box that has the focus after the refusal
        int pagina;
        const char* digitar;    // typed into campoDigitado before saving again
        const char* campoDigitado = nullptr;
    };
    const Passo passos[] = {
        {"Informe o Nome Fantasia !", "NOME_FANTASIA_EMITDEST", 0, "LOJA NOVA"},
        {"Informe o telefone com pelo menos 8 dígitos !", "TELEFONE", 0, "1932324545"},
        {"Informe a Inscrição Estadual!", "IE", 0, "110.042.490.114"},
        // No city yet, so no state to check the registration against.
        {"Inscrião Estadual Inválida !", "TIPO_PESSOA", 0, "CAMPINAS", "CIDADE"},
        {"Informe a Inscrição Estadual!", "IE", 0, "110042490114"},
        {"Informe a Razão Social !", "RAZAO_SOCIAL", 0, "LOJA NOVA COMERCIO LTDA"},
        {"Informe o CPF/CNPJ !", "CGC", 0, "11222333000181"},
        {"Informe o Contato !", "CONTATO", 0, "MARIA"},
        {"Informe o Endereço !", "ENDERECO", 0, "RUA DOS BANDEIRANTES, 10"},
        {"Informe o Bairro !", "BAIRRO", 0, "CENTRO"},
        {"Informe o CEP !", "CEP", 0, "20040-020"},
        {"CEP Inválido !", "CEP", 0, "13015-904"},
        {"Informe três referências comerciais", "REFERENCIA_COMERCIAL1", 3, "CASA DAS LINHAS LTDA"},
        {"Informe três referências comerciais", "REFERENCIA_COMERCIAL1", 3, "TECIDOS PAULISTA SA", "REFERENCIA_COMERCIAL2"},
        {"Informe três referências comerciais", "REFERENCIA_COMERCIAL1", 3, "AVIAMENTOS ME", "REFERENCIA_COMERCIAL3"},
        {"Informe pelo menos 15 caracteres válidos nas referências comerciais !", "REFERENCIA_COMERCIAL1", 3,
         "AVIAMENTOS DO VALE", "REFERENCIA_COMERCIAL3"},
        {"Email inválido", "ENDERECO_ELETRONICO", 0, "compras@lojanova.net"},
    };
    for (const Passo& p : passos) {
        EXPECT_EQ(grava(j), QString::fromUtf8(p.mensagem)) << p.mensagem;
        ASSERT_TRUE(j.Editando()) << p.mensagem;
        EXPECT_EQ(j.paginas()->currentIndex(), p.pagina) << p.mensagem;
        EXPECT_TRUE(j.editor(QLatin1String(p.campo))->hasFocus()) << p.mensagem;
        digita(j, p.campoDigitado ? p.campoDigitado : p.campo, QString::fromUtf8(p.digitar));
    }
    // The city typed brought its state; the CNPJ typed bare got its mask.
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("CGC")), QStringLiteral("11.222.333/0001-81"));

    EXPECT_EQ(grava(j), QString());
    EXPECT_FALSE(j.Editando());
    EXPECT_EQ(valor(QStringLiteral("SELECT RAZAO_SOCIAL || '/' || TELEX || '/' || IE FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")),
              QStringLiteral("LOJA NOVA COMERCIO LTDA/N/110042490114"));
    EXPECT_EQ(valor(QStringLiteral("SELECT REFERENCIA_COMERCIAL3 FROM CAD_DESTINFO WHERE CODIGO = 'Z999'")),
              QStringLiteral("AVIAMENTOS DO VALE"));
    EXPECT_EQ(j.paginas()->currentIndex(), 0);
    // Created here: it may be deleted; the head office's 0001 may not.
    EXPECT_TRUE(j.actExcluir->isEnabled());
    ASSERT_TRUE(j.cadastro().Cliente()->locate(QStringLiteral("CODIGO"), QStringLiteral("0001")));
    EXPECT_FALSE(j.actExcluir->isEnabled());

    // The customer search of the order window offers it.
    TfrmPesquisaCliente pesquisa(dm->Conexao());
    pesquisa.show();
    ASSERT_TRUE(esperaAte([&] { return pesquisa.consulta().active() && pesquisa.consulta().recordCount() == 2; }));
    QTest::keyClicks(pesquisa.filtro(), QStringLiteral("LOJA NOVA"));
    ASSERT_TRUE(esperaAte([&] { return pesquisa.consulta().recordCount() == 1; }));
    EXPECT_EQ(pesquisa.PrimeiraColuna(), QStringLiteral("Z999"));
}

// Enter walks the record page as it reads: each row left to right, then the next row.
TEST_F(JanelaClientes, EnterPercorreAFichaNaOrdemDaTela)
{
    TfrmClientes j(*dm);
    mostraAtiva(&j);
    j.actNovo->trigger();
    ASSERT_TRUE(esperaAte([&] { return j.editor(QStringLiteral("TIPO_PESSOA"))->hasFocus(); }));
    EXPECT_EQ(apoio::percorreComEnter(11),
              (QStringList{"edDATA_CADASTRO", "edCGC", "edIE", "edRG", "edRAZAO_SOCIAL", "edNOME_FANTASIA_EMITDEST",
                           "edENDERECO", "edBAIRRO", "edCIDADE", "btCidade", "edUF"}));
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    j.actDesfazer->trigger();
}

// Saved with the focus still in the CPF/CNPJ box, a number another customer holds is
// caught by the save: that customer is opened instead and nothing new is written.
TEST_F(JanelaClientes, GravarDaCaixaDoCnpjNaoDuplicaOCliente)
{
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET CGC = '11.222.333/0001-81' WHERE CODIGO = '0001'"));
    sql(QStringLiteral("INSERT INTO CAD_P_DEST (ID, UTILIZA_CGC_CLIENTE) VALUES (1, 'S')"));
    TfrmClientes j(*dm);
    mostraAtiva(&j);
    j.actNovo->trigger();
    ASSERT_TRUE(j.Editando());
    preencheValido(*j.cadastro().Cliente(), *j.cadastro().Info());
    j.cadastro().Cliente()->setValue(QStringLiteral("CGC"), QString());
    j.vinculador()->atualizaEditores();
    digita(j, "CGC", QStringLiteral("11222333000181"));
    ASSERT_TRUE(j.editor(QStringLiteral("CGC"))->hasFocus());
    EXPECT_EQ(grava(j), QString());
    EXPECT_EQ(textos(MsInformacao), QStringList{QStringLiteral("CPF/CNPJ já cadastrado para o cliente 0001 !")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE CGC = '11.222.333/0001-81'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), 0);
    EXPECT_TRUE(j.Editando());
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("CODIGO")), QStringLiteral("0001"));
    j.actDesfazer->trigger();
}

TEST_F(JanelaClientes, PessoaFisicaCpfRecusadoAoSairEAutorizadoNaoExcluidoNoNao)
{
    TfrmClientes j(*dm);
    mostraAtiva(&j);
    j.actNovo->trigger();
    auto* tipo = qobject_cast<QComboBox*>(j.editor(QStringLiteral("TIPO_PESSOA")));
    ASSERT_NE(tipo, nullptr);
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("FISICA")));
    // Leaving the person type: a person is exempt and the IE box is closed.
    digita(j, "CGC", QStringLiteral("52998224724"));
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("IE")), QStringLiteral("ISENTO"));
    EXPECT_FALSE(j.editor(QStringLiteral("IE"))->isEnabled());
    // A wrong CPF is refused when the box is left, and the box keeps the focus.
    TMensagens::limpaRoteiro();
    j.editor(QStringLiteral("RAZAO_SOCIAL"))->setFocus();
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("CPF Inválido !")});
    EXPECT_TRUE(esperaAte([&] { return j.editor(QStringLiteral("CGC"))->hasFocus(); }));
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("CGC")), QString());

    // An authorised buyer kept when the deletion is answered "Não".
    j.paginas()->setCurrentIndex(2);
    QTest::mouseClick(j.btNovoAutorizado(), Qt::LeftButton);
    DataSet& aut = *j.cadastro().Autorizados();
    aut.setValue(QStringLiteral("NOME"), QStringLiteral("PEDRO"));
    aut.post();
    TMensagens::enfileiraResposta(MrNao);
    QTest::mouseClick(j.btExcluiAutorizado(), Qt::LeftButton);
    EXPECT_EQ(textos(MsConfirmacao), QStringList{QStringLiteral("Confirma Exclusão do Registro ?")});
    ASSERT_EQ(aut.recordCount(), 1);
    EXPECT_EQ(aut.asString(QStringLiteral("NOME")), QStringLiteral("PEDRO"));
    EXPECT_EQ(aut.asInteger(QStringLiteral("SEQUENCIA")), 1);
    TMensagens::enfileiraResposta(MrSim);
    QTest::mouseClick(j.btExcluiAutorizado(), Qt::LeftButton);
    EXPECT_EQ(aut.recordCount(), 0);

    // Undone: nothing was written and the list is shown again.
    j.actDesfazer->trigger();
    EXPECT_FALSE(j.Editando());
    EXPECT_FALSE(j.MostrandoFicha());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), 0);
}

// A company whose CNPJ has letters: a wrong check digit is refused when the
// box is left; the right number typed bare in lower case gets its capitals and
// mask, is saved, is a duplicate typed any way, and the customer search finds
// it by the number typed without mask.
TEST_F(JanelaClientes, CnpjComLetrasConferidoGravadoEAchadoPelaPesquisa)
{
    cliente(QStringLiteral("0002"), {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ATACADO NUMERICO LTDA")},
                                     {QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81")},
                                     {QStringLiteral("CODIGO_DO_REPRESENTANTE"), QStringLiteral("0001")}});
    TfrmClientes j(*dm);
    mostraAtiva(&j);
    j.actNovo->trigger();
    ASSERT_TRUE(j.Editando());
    ASSERT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("TIPO_PESSOA")), QStringLiteral("JURIDICA"));

    digita(j, "CGC", QStringLiteral("xt9cdvwj000173"));
    TMensagens::limpaRoteiro();
    j.editor(QStringLiteral("RAZAO_SOCIAL"))->setFocus();
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("CNPJ Inválido !")});
    EXPECT_TRUE(esperaAte([&] { return j.editor(QStringLiteral("CGC"))->hasFocus(); }));
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("CGC")), QString());

    digita(j, "CGC", QStringLiteral("xt9cdvwj000172"));
    TMensagens::limpaRoteiro();
    j.editor(QStringLiteral("RAZAO_SOCIAL"))->setFocus();
    EXPECT_TRUE(textos(MsErro).isEmpty());
    EXPECT_EQ(j.cadastro().Cliente()->asString(QStringLiteral("CGC")), QStringLiteral("XT.9CD.VWJ/0001-72"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(j.editor(QStringLiteral("CGC")))->text(), QStringLiteral("XT.9CD.VWJ/0001-72"));

    const struct { const char* campo; const char* texto; } campos[] = {
        {"NOME_FANTASIA_EMITDEST", "LOJA ALFA"}, {"TELEFONE", "1932324545"}, {"CIDADE", "CAMPINAS"},
        {"IE", "110042490114"}, {"RAZAO_SOCIAL", "LOJA ALFA COMERCIO LTDA"}, {"CONTATO", "MARIA"},
        {"ENDERECO", "RUA DOS BANDEIRANTES, 10"}, {"BAIRRO", "CENTRO"}, {"CEP", "13015-904"},
        {"ENDERECO_ELETRONICO", "compras@lojaalfa.net"},
    };
    for (const auto& c : campos)
        digita(j, c.campo, QString::fromUtf8(c.texto));
    j.paginas()->setCurrentIndex(3);
    for (const auto& c : {std::pair{"REFERENCIA_COMERCIAL1", "CASA DAS LINHAS LTDA"},
                          std::pair{"REFERENCIA_COMERCIAL2", "TECIDOS PAULISTA SA"},
                          std::pair{"REFERENCIA_COMERCIAL3", "AVIAMENTOS DO VALE ME"}})
        digita(j, c.first, QString::fromUtf8(c.second));
    EXPECT_EQ(grava(j), QString());
    ASSERT_FALSE(j.Editando());
    EXPECT_EQ(valor(QStringLiteral("SELECT CGC FROM CAD_DESTINAT WHERE CODIGO = 'Z999'")), QStringLiteral("XT.9CD.VWJ/0001-72"));

    // The duplicate look-up compares the numbers without mask, in any case;
    // a numeric CNPJ stored masked is found typed bare.
    for (const char* numero : {"XT.9CD.VWJ/0001-72", "xt9cdvwj000172", "XT9CDVWJ000172"})
        EXPECT_EQ(j.cadastro().ClienteComMesmoCgc(QString::fromLatin1(numero)), QStringLiteral("Z999")) << numero;
    EXPECT_EQ(j.cadastro().ClienteComMesmoCgc(QStringLiteral("11222333000181")), QStringLiteral("0002"));
    EXPECT_EQ(j.cadastro().ClienteComMesmoCgc(QStringLiteral("MT.9CD.VWJ/0001-72")), QString());   // same digits, other letters

    TfrmPesquisaCliente pesquisa(dm->Conexao());
    pesquisa.show();
    ASSERT_TRUE(esperaAte([&] { return pesquisa.consulta().active() && pesquisa.consulta().recordCount() == 3; }));
    for (const char* procura : {"xt9cdvwj000172", "XT.9CD", "9cdvwj0001", "11222333000181"}) {
        pesquisa.filtro()->clear();
        QTest::keyClicks(pesquisa.filtro(), QString::fromLatin1(procura));
        ASSERT_TRUE(esperaAte([&] { return pesquisa.consulta().recordCount() == 1; })) << procura;
        EXPECT_EQ(pesquisa.PrimeiraColuna(), QString::fromLatin1(*procura == '1' ? "0002" : "Z999")) << procura;
    }
}
