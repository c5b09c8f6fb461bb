// Windows of the order-entry shell driven offscreen: login and its first-run import,
// the main window's commands per access level, child windows and their bar buttons,
// the register window's closing rule, the parameters window and the search window.
#include "programa.h"

#include "abrejanela.h"
#include "apoio.h"
#include "barrabotoes.h"
#include "dataset.h"
#include "frmimportadados.h"
#include "frmlogin.h"
#include "frmmodelo.h"
#include "frmparametros.h"
#include "frmpesquisamodelo.h"
#include "frmprincipal.h"
#include "frmusuarios.h"
#include "funcoes.h"
#include "inicio.h"
#include "janelasteste.h"
#include "sistema.h"

#include <QTreeView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

using apoio::esperaAte;
using apoio::mostraAtiva;
using apoio::quandoModal;

// LoginTeste builds on ProgramaOrvane. demo adds one company and three users, whose second
// argument is the access level (S, E, N) and whose last is the password typed by the tests.
class LoginTeste : public ProgramaOrvane {
protected:
    void demo()
    {
        empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
        usuario(QStringLiteral("0001"), QStringLiteral("S"), QStringLiteral("N"), QString(), QStringLiteral("admin"));
        usuario(QStringLiteral("0002"), QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("0001"), QStringLiteral("marta1"));
        usuario(QStringLiteral("0003"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("0001"), QStringLiteral("1234"));
    }
};

// A first run has an empty parameter table, so the login offers the import before anything else.
TEST_F(LoginTeste, PrimeiraPartidaComImportacaoAceitaTerminaNoLogin)
{
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN")), 0);
    TMensagens::enfileiraResposta(MrSim);   // import now?
    TMensagens::enfileiraResposta(MrSim);   // the importer's confirmation
    bool importadorAberto = false;
    TfrmLogin login(*dm);
    // No synchronisation form yet: the choice comes first, then the normal importer.
    quandoModal([&](QWidget* m) {
        // The first modal must be the synchronisation form. A handler for the next modal, the
        // importer, is registered inside it so that the two are handled in order.
        auto* sinc = qobject_cast<TfrmSincParametro*>(m);
        ASSERT_NE(sinc, nullptr);
        EXPECT_EQ(sinc->windowTitle(), QStringLiteral("Sincronização de Dados"));
        sinc->escolhe(QStringLiteral("N"));
        sinc->accept();
        quandoModal([&](QWidget* m2) {
            auto* imp = qobject_cast<TfrmImportaDados*>(m2);
            ASSERT_NE(imp, nullptr);
            importadorAberto = true;
            // The importer is loaded with the demo data from the source tree and run. The second
            // queued MrSim answers its confirmation.
            imp->carregaPasta(apoio::fonte(QStringLiteral("demo/matriz/dados")));
            imp->Importar();
            imp->reject();
        });
    });
    // The login is modal so that activeModalWidget names it again once the importer has closed.
    login.setModal(true);
    mostraAtiva(&login);
    // This waits until the importer has run and the login is back on top.
    ASSERT_TRUE(esperaAte([&] { return importadorAberto && QApplication::activeModalWidget() == &login; }));
    QTest::qWait(50);
    EXPECT_EQ(ParametrosPedido().FormaDeSincronia, QStringLiteral("N"));
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN")), 0);
    EXPECT_EQ(textos(MsConfirmacao).first(), QStringLiteral("O sistema ainda não possui registros importa-los agora?"));
    EXPECT_TRUE(login.isVisible());
    // A result of 0 means the login is still open, neither accepted nor rejected.
    EXPECT_EQ(login.result(), 0);
}

// Refusing the import rejects the login without calling the importer.
TEST_F(LoginTeste, RecusarImportacaoFechaOLogin)
{
    TMensagens::enfileiraResposta(MrNao);
    bool importou = false;
    TfrmLogin login(*dm);
    login.defineImportador([&](const QString&) { importou = true; });
    EXPECT_EQ(login.exec(), QDialog::Rejected);
    EXPECT_FALSE(importou);
}

TEST_F(LoginTeste, SenhaErradaMantemOFocoNaSenha)
{
    demo();
    TfrmLogin login(*dm);
    mostraAtiva(&login);
    QTest::qWait(20);
    login.edUsuario()->setFocus();
    QTest::keyClicks(login.edUsuario(), QStringLiteral("0003"));
    QTest::keyClick(login.edUsuario(), Qt::Key_Return);   // Enter moves on and checks the user
    // Looking up 0003 fills the name and company fields before the password is typed.
    EXPECT_EQ(login.edNome()->text(), QStringLiteral("Usuário 0003"));
    EXPECT_EQ(login.edEmpresa()->text(), QStringLiteral("0001"));
    login.edSenha()->setFocus();
    QTest::keyClicks(login.edSenha(), QStringLiteral("9999"));
    QTest::keyClick(login.edSenha(), Qt::Key_Return);     // Enter on the password is "Ok"
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Senha Inválida")});
    // After the error, the focus stays on the password, not on the code.
    EXPECT_EQ(QApplication::focusWidget(), login.edSenha());
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.result(), 0);
}

TEST_F(LoginTeste, UsuarioDesconhecidoLimpaOCodigo)
{
    demo();
    TfrmLogin login(*dm);
    mostraAtiva(&login);
    login.edUsuario()->setFocus();
    QTest::keyClicks(login.edUsuario(), QStringLiteral("0099"));
    QTest::keyClick(login.edUsuario(), Qt::Key_Return);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Usuário não cadastrado no sistema !")});
    EXPECT_TRUE(login.edUsuario()->text().isEmpty());
    // The focus check waits, because it may return to the code field after the message.
    EXPECT_TRUE(esperaAte([&] { return QApplication::focusWidget() == login.edUsuario(); }));
}

// There is one case per access level. Parâmetros is visible only to S, and Email to S and E.
TEST_F(LoginTeste, BomLoginAbreAPrincipalComOsComandosDoNivel)
{
    demo();
    // This row is inserted once, before the loop, and every case runs with it.
    sql(QStringLiteral("INSERT INTO CAD_SYSTABLE (ID, CODIGO_DO_CLIENTE) VALUES (1, '0100')"));
    const struct {
        QString usuario, senha;
        bool parametros, email;
    } casos[] = {
        {QStringLiteral("0001"), QStringLiteral("admin"), true, true},
        {QStringLiteral("0002"), QStringLiteral("marta1"), false, true},
        {QStringLiteral("0003"), QStringLiteral("1234"), false, false},
    };
    for (const auto& c : casos) {
        // Messages and Sys() are reset so that each user's case starts from nothing.
        TMensagens::limpaRoteiro();
        Sys() = TSys{};
        TfrmLogin login(*dm);
        mostraAtiva(&login);
        QTest::qWait(20);
        login.edUsuario()->setFocus();
        login.edUsuario()->clear();
        QTest::keyClicks(login.edUsuario(), c.usuario);
        QTest::keyClick(login.edUsuario(), Qt::Key_Return);
        QTest::keyClicks(login.edSenha(), c.senha);
        QTest::keyClick(login.edSenha(), Qt::Key_Return);
        EXPECT_EQ(login.result(), int(QDialog::Accepted)) << c.usuario.toStdString();
        EXPECT_EQ(textos(MsErro), QStringList()) << c.usuario.toStdString();
        // A good login saves the user's code as the last login in the ini file.
        EXPECT_EQ(LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO")), c.usuario);

        TfrmPrincipal principal(*dm);
        principal.show();
        const QStringList visiveis = principal.ComandosVisiveis();
        EXPECT_EQ(visiveis.contains(QStringLiteral("Parâmetros")), c.parametros) << c.usuario.toStdString();
        EXPECT_EQ(visiveis.contains(QStringLiteral("Email")), c.email) << c.usuario.toStdString();
        EXPECT_TRUE(visiveis.contains(QStringLiteral("Histórico")));
        // Panel 3 shows the user and panel 4 the company as code - name.
        EXPECT_EQ(principal.PaineisStatus().at(3), QStringLiteral("Usuário ") + c.usuario);
        EXPECT_EQ(principal.PaineisStatus().at(4), QStringLiteral("0001 - PRIMEIRA LTDA"));
        // Every command opens its window (none is left disabled for want of one).
        EXPECT_TRUE(principal.Comando(QStringLiteral("Enviar Pedido"))->isEnabled());
        EXPECT_TRUE(principal.Comando(QStringLiteral("Vendas por Representante"))->isEnabled());
        EXPECT_TRUE(principal.Comando(QStringLiteral("Venda"))->isEnabled());
        EXPECT_EQ(principal.Comando(QStringLiteral("Parâmetros"))->isEnabled(), c.parametros);
        // Janelas is disabled while no child window is open.
        EXPECT_FALSE(principal.Comando(QStringLiteral("Janelas"))->isEnabled());
    }
}

TEST_F(LoginTeste, LoginLembradoPreencheUsuarioEEmpresa)
{
    demo();
    // A second company makes sure the remembered 0002 is used rather than the first one.
    empresa(QStringLiteral("0002"), QStringLiteral("SEGUNDA SA"));
    GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO"), QStringLiteral("0001"));
    GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), QStringLiteral("0002"));
    TfrmLogin login(*dm);
    mostraAtiva(&login);
    // The test waits until the remembered user has been looked up and its name filled.
    ASSERT_TRUE(esperaAte([&] { return !login.edNome()->text().isEmpty(); }));
    EXPECT_EQ(login.edUsuario()->text(), QStringLiteral("0001"));
    EXPECT_EQ(login.edEmpresa()->text(), QStringLiteral("0002"));
    EXPECT_EQ(login.cbEmpresas()->currentText(), QStringLiteral("0002 - SEGUNDA SA"));
    // With user and company remembered, the focus goes straight to the password.
    EXPECT_EQ(QApplication::focusWidget(), login.edSenha());
}

// supervisor logs in level S on company 0001, with synchronisation mode N.
class PrincipalTeste : public LoginTeste {
protected:
    // A supervisor of the demo company logged in, orders sent normally.
    void supervisor()
    {
        demo();
        Sys().Empresa = QStringLiteral("0001");
        Sys().Nivel_Acesso = QStringLiteral("S");
        ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
    }
};

TEST_F(PrincipalTeste, JanelaFilhaAbreUmaVezComUmBotao)
{
    supervisor();
    TfrmPrincipal principal(*dm);
    principal.show();
    QWidget* primeira = principal.AbreComando(QStringLiteral("Parâmetros"));
    ASSERT_NE(primeira, nullptr);
    // A second AbreComando returns the window that is already open, and no new subwindow or button
    // is added.
    EXPECT_EQ(principal.AbreComando(QStringLiteral("Parâmetros")), primeira);
    EXPECT_EQ(principal.Area()->subWindowList().size(), 1);
    EXPECT_EQ(principal.Barra()->Quantidade(), 1);
    // The button's text is the child window's title.
    EXPECT_EQ(principal.Barra()->Botao(MolduraDe(primeira))->text(),
              QStringLiteral("Configuração de Parametros do Pedido"));
    EXPECT_TRUE(principal.Comando(QStringLiteral("Janelas"))->isEnabled());
    // The importer refuses to open over a child window.
    principal.ImportarDados();
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Feche todas as janelas abertas antes abrir o importador !")});

    MolduraDe(primeira)->close();
    // Pending deleteLater calls are run here. Only after that do the button, the record of the
    // open window and the subwindow disappear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal.Barra()->Quantidade(), 0);
    EXPECT_EQ(principal.JanelaAberta(QStringLiteral("Parâmetros")), nullptr);
    EXPECT_TRUE(principal.Area()->subWindowList().isEmpty());
    EXPECT_FALSE(principal.Comando(QStringLiteral("Janelas"))->isEnabled());
}

TEST_F(PrincipalTeste, FecharOuDestruirComJanelasAbertasNaoQuebra)
{
    supervisor();
    const QStringList comandos = {QStringLiteral("Parâmetros"), QStringLiteral("Cidades"), QStringLiteral("Clientes"),
                                  QStringLiteral("Produtos"), QStringLiteral("Vendas por Representante")};
    // Closed by "Sair" and then destroyed, or destroyed with the windows still open
    // (the end of a run); each a few times, the windows activated in turn before.
    for (const bool fechaAntes : {true, false}) {
        for (int vez = 0; vez < 5; ++vez) {
            auto principal = std::make_unique<TfrmPrincipal>(*dm);
            principal->show();
            // QPointer turns null when its widget is destroyed. This shows that each child window
            // is gone once the frame is destroyed.
            QList<QPointer<QWidget>> janelas;
            for (const QString& c : comandos) {
                QWidget* w = principal->AbreComando(c);
                ASSERT_NE(w, nullptr) << c.toStdString();
                janelas << QPointer<QWidget>(w);
            }
            ASSERT_EQ(principal->Barra()->Quantidade(), comandos.size());
            // Each window is activated in turn before closing, so the activation handling is
            // exercised too.
            for (const QPointer<QWidget>& w : janelas)
                principal->Area()->setActiveSubWindow(MolduraDe(w));
            EXPECT_TRUE(principal->Comando(QStringLiteral("Janelas"))->isEnabled());
            if (fechaAntes) {
                // Sair hides the frame, closes every subwindow and disables Janelas.
                principal->Comando(QStringLiteral("Sair"))->trigger();
                EXPECT_FALSE(principal->isVisible());
                EXPECT_TRUE(principal->Area()->subWindowList().isEmpty());
                EXPECT_FALSE(principal->Comando(QStringLiteral("Janelas"))->isEnabled());
            }
            principal.reset();
            // Running the deferred deletions makes any window freed through deleteLater count as
            // destroyed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (const QPointer<QWidget>& w : janelas)
                EXPECT_TRUE(w.isNull());
        }
    }
    EXPECT_TRUE(textos(MsErro).isEmpty());
}

TEST_F(PrincipalTeste, JanelaDeCadastroNaoFechaEditando)
{
    supervisor();
    TfrmPrincipal principal(*dm);
    principal.show();
    auto* parametros = qobject_cast<TfrmParametros*>(principal.AbreComando(QStringLiteral("Parâmetros")));
    ASSERT_NE(parametros, nullptr);
    parametros->actNovo->trigger();
    ASSERT_TRUE(parametros->Editando());
    // Closing the subwindow frame of a window that is editing is refused with a warning. The
    // window and its button stay.
    MolduraDe(parametros)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !")});
    ASSERT_EQ(principal.JanelaAberta(QStringLiteral("Parâmetros")), parametros);
    EXPECT_EQ(principal.Barra()->Quantidade(), 1);
    // Nor does the frame close over it.
    EXPECT_FALSE(principal.close());
    EXPECT_EQ(principal.JanelaAberta(QStringLiteral("Parâmetros")), parametros);

    parametros->actDesfazer->trigger();
    EXPECT_FALSE(parametros->Editando());
    // After Desfazer, Fechar closes normally, and the deferred deletion removes the window and its
    // button.
    parametros->actFechar->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal.JanelaAberta(QStringLiteral("Parâmetros")), nullptr);
    EXPECT_EQ(principal.Barra()->Quantidade(), 0);
}

TEST_F(PrincipalTeste, AtivacaoLeConfirmacoesSoNoModoD)
{
    // Order 000001 is marked ENVIADO, and the log file below names it.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, SITUACAO_DO_PEDIDO) VALUES (1, '000001', 'ENVIADO')"));
    const QString troca = pasta() + QStringLiteral("troca");
    QDir().mkpath(troca);
    // The DropBox key points the program at the exchange folder that holds the log and a package
    // file.
    GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), troca);
    apoio::gravaArquivo(troca + QStringLiteral("/LOG1.txt"), "000001\n");
    apoio::gravaArquivo(troca + QStringLiteral("/PCTSN000009.arj"), "x");

    TfrmPrincipal principal(*dm);
    ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
    // In mode N, activation reads nothing. The log remains and no message is shown.
    principal.AoAtivar();
    EXPECT_TRUE(QFile::exists(troca + QStringLiteral("/LOG1.txt")));
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());

    ParametrosPedido().FormaDeSincronia = QStringLiteral("D");
    QStringList importacoes;
    principal.defineImportador([&](const QString& forma) { importacoes << forma; });
    // The first activation gets No and the second Yes.
    for (int resposta : {MrNao, MrSim})
        TMensagens::enfileiraResposta(resposta);
    principal.AoAtivar();   // "no": asked again next time while the package waits
    principal.AoAtivar();
    // Once accepted, the log is removed, order 000001 becomes IMPORTADO, and the importer runs
    // once with the mode D.
    EXPECT_FALSE(QFile::exists(troca + QStringLiteral("/LOG1.txt")));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE ID = 1")), QStringLiteral("IMPORTADO"));
    EXPECT_EQ(textos(MsConfirmacao).size(), 2);
    EXPECT_EQ(importacoes, QStringList{QStringLiteral("D")});
}

using ParametrosTeste = LoginTeste;

TEST_F(ParametrosTeste, NovaLinhaPadroesEEmpresaUnica)
{
    demo();   // company 0001 already has its row
    // Company 0002 gets no parameter row, so choosing it later keeps the insert.
    empresa(QStringLiteral("0002"), QStringLiteral("SEGUNDA SA"), false);
    TfrmParametros janela(*dm);
    mostraAtiva(&janela);
    DataSet& ds = *janela.dsCadastro();
    const int linhas = ds.recordCount();

    janela.actNovo->trigger();
    // These are the values a new row must start with. An empty QVariant stands for an empty
    // string, because toString of an invalid QVariant is empty.
    const struct { const char* coluna; QVariant valor; } padroes[] = {
        {"DATAS_VENCIMENTOS", QStringLiteral("C")}, {"UTILIZA_ALTERACAO_PRECO", QStringLiteral("S")},
        {"COR_TECIDO", QStringLiteral("N")}, {"PEGA_PRECO_TABELA_CPAGTO", QStringLiteral("N")},
        {"UTILIZA_GRADE", QVariant()}, {"FORMA_DE_SINCRONIA", QVariant()}, {"UTILIZA_OBS_LOTE", QVariant()},
    };
    for (const auto& p : padroes)
        EXPECT_EQ(ds.asString(QLatin1String(p.coluna)), p.valor.toString()) << p.coluna;

    // A company that has its row already: move there, insert nothing.
    janela.cbEmpresa()->setCurrentIndex(janela.cbEmpresa()->findData(QStringLiteral("0001")));
    // SaiDaEmpresa is the step that checks the chosen company, on leaving the box.
    janela.SaiDaEmpresa();
    EXPECT_FALSE(janela.Editando());
    EXPECT_EQ(ds.asString(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("0001"));
    EXPECT_EQ(ds.recordCount(), linhas);

    // An empty company undoes the insert.
    janela.actNovo->trigger();
    // Index 0 is the empty entry of the box.
    janela.cbEmpresa()->setCurrentIndex(0);
    janela.SaiDaEmpresa();
    EXPECT_FALSE(janela.Editando());

    // A new company gets its row, saved with the defaults.
    janela.actNovo->trigger();
    janela.cbEmpresa()->setCurrentIndex(janela.cbEmpresa()->findData(QStringLiteral("0002")));
    janela.SaiDaEmpresa();
    ASSERT_TRUE(janela.Editando());
    // Once a new company is accepted, the box is locked for the rest of the insert.
    EXPECT_FALSE(janela.cbEmpresa()->isEnabled());
    // The box shows code and name; its open list, the two columns under their titles.
    EXPECT_EQ(janela.cbEmpresa()->currentText(), QStringLiteral("0002 - SEGUNDA SA"));
    const QAbstractItemModel* lista = janela.cbEmpresa()->model();
    EXPECT_EQ(lista->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(lista->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Razão social"));
    auto* arvore = qobject_cast<QTreeView*>(janela.cbEmpresa()->view());
    ASSERT_NE(arvore, nullptr);
    // Column 0 of the list model is hidden. Columns 1 and 2 hold the code and the company name.
    EXPECT_TRUE(arvore->isColumnHidden(0));
    EXPECT_TRUE(janela.Gravar());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN WHERE CODIGO_EMPRESA = '0002' "
                                   "AND DATAS_VENCIMENTOS = 'C' AND UTILIZA_ALTERACAO_PRECO = 'S'")), 1);
    // NomeModeloRelatorio keeps only the base name, without folder or extension.
    EXPECT_EQ(NomeModeloRelatorio(QStringLiteral("/x/Relatorios/PEDIDO01.fr3")), QStringLiteral("PEDIDO01"));
}

TEST_F(ParametrosTeste, SincronizacaoEscolhidaValeParaOProcesso)
{
    // Each case gives a choice, a starting mode and the expected mode. An empty choice leaves the
    // starting mode as it is.
    const struct { QString escolha; QString inicial; QString final_; } casos[] = {
        {QStringLiteral("D"), QString(), QStringLiteral("D")},
        {QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("N")},
        {QString(), QStringLiteral("X"), QStringLiteral("X")},
    };
    for (const auto& c : casos) {
        ParametrosPedido().FormaDeSincronia = c.inicial;
        TfrmSincParametro janela;
        janela.escolhe(c.escolha);
        // The choice is kept even when the form is rejected.
        janela.reject();
        EXPECT_EQ(ParametrosPedido().FormaDeSincronia, c.final_) << c.escolha.toStdString();
    }
}

using PesquisaTeste = LoginTeste;

TEST_F(PesquisaTeste, EnterSoEscolheComLinhaEEscDevolveVazio)
{
    demo();
    // pesquisa builds a factory for AbrePesquisa, so each call creates a new search window over
    // the given command.
    const auto pesquisa = [this](const QString& cmd) {
        return [this, cmd]() -> TfrmPesquisaModelo* {
            auto* j = new TfrmPesquisaModelo(dm->Conexao());
            j->setTitulo(QStringLiteral("Pesquisa"));
            j->setCmdTodos(cmd);
            return j;
        };
    };
    // WHERE 1 = 2 returns no rows, so there is nothing to choose.
    const QString vazio = QStringLiteral("SELECT CHAPA, NOME FROM CAD_USUARIOS WHERE 1 = 2");
    quandoModal([](QWidget* m) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_Return);
        EXPECT_TRUE(m->isVisible());   // nothing to choose: Enter does not close
        QTest::keyClick(m, Qt::Key_Escape);
    });
    // Closing with Esc returns an empty string.
    EXPECT_EQ(AbrePesquisa(pesquisa(vazio)), QString());

    quandoModal([](QWidget* m) {
        auto* p = qobject_cast<TfrmPesquisaModelo*>(m);
        // The filter narrows the list to 0002, and Ok returns that code from the first column.
        QTest::keyClicks(p->filtro(), QStringLiteral("0002"));
        p->Ok();
    });
    EXPECT_EQ(AbrePesquisa(pesquisa(QStringLiteral("SELECT CHAPA, NOME FROM CAD_USUARIOS ORDER BY CHAPA"))),
              QStringLiteral("0002"));
}

TEST_F(LoginTeste, AutorizacaoDeSupervisor)
{
    demo();
    Sys().Nivel_Acesso = QStringLiteral("E");
    EXPECT_TRUE(AutorizacaoSupervisor(dm->Conexao()));   // E and S need no window

    Sys().Nivel_Acesso = QStringLiteral("N");
    // Short codes are matched, and "1" with admin is accepted. "3" with its right password is
    // refused as not authorised, and "2" with a wrong password as an invalid password.
    const struct { QString codigo, senha; bool aceito; QStringList erros; } casos[] = {
        {QStringLiteral("1"), QStringLiteral("admin"), true, {}},
        {QStringLiteral("3"), QStringLiteral("1234"), false, {QStringLiteral("Usuário não autorizado para essa rotina !")}},
        {QStringLiteral("2"), QStringLiteral("errada"), false, {QStringLiteral("Senha Inválida")}},
    };
    for (const auto& c : casos) {
        TMensagens::limpaRoteiro();
        quandoModal([&c](QWidget* m) {
            auto* u = qobject_cast<TFUsuarios*>(m);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->windowTitle(), QStringLiteral("Controle de Usuários"));
            u->edCodigo()->setText(c.codigo);
            u->edSenha()->setText(c.senha);
            u->Ok();
            // A refused Ok leaves the window open, so it is rejected to end the modal.
            if (u->isVisible())
                u->reject();
        });
        EXPECT_EQ(AutorizacaoSupervisor(dm->Conexao()), c.aceito) << c.codigo.toStdString();
        EXPECT_EQ(textos(MsErro), c.erros) << c.codigo.toStdString();
        // Authorisation checks the supervisor without changing the logged-in user in Sys().
        EXPECT_EQ(Sys().Cod_Usuario, QString());   // the login record is left alone
    }
}

TEST(BarraBotoes, FecharUmaJanelaTiraSoOSeuBotao)
{
    QToolBar barra;
    QMenu menu;
    // This bar has no extra buttons of its own, only those added for windows.
    TBarraBotoes b(&barra, &menu, {});
    auto* a = new QWidget;
    auto* c = new QWidget;
    auto* d = new QWidget;
    a->setWindowTitle(QStringLiteral("A"));
    c->setWindowTitle(QStringLiteral("C"));
    d->setWindowTitle(QStringLiteral("D"));
    b.AddButton(a, 0);
    b.AddButton(c, 0);
    b.AddButton(d, 0);
    EXPECT_EQ(b.Quantidade(), 3);
    // Deleting a window takes its button away, and the others keep theirs.
    delete c;
    ASSERT_EQ(b.Quantidade(), 2);
    EXPECT_EQ(b.Botao(a)->text(), QStringLiteral("A"));
    EXPECT_EQ(b.Botao(d)->text(), QStringLiteral("D"));
    EXPECT_EQ(b.GetForm(b.Botao(d)), d);
    QWidget semBotao;
    // A window with no button is ignored.
    b.DelButton(&semBotao);   // nothing happens
    b.DelButton(a);
    EXPECT_EQ(b.Quantidade(), 1);
    delete a;
    delete d;
    EXPECT_EQ(b.Quantidade(), 0);
    // When the last window goes, its action leaves the toolbar too.
    EXPECT_TRUE(barra.actions().isEmpty());
}

TEST_F(LoginTeste, LoginDeDemonstracaoEntraNaJanelaPrincipal)
{
    ASSERT_TRUE(importaPasta(apoio::fonte(QStringLiteral("demo/matriz/dados"))));
    QStringList vistos;
    // The login as the README documents it: user 0001, password admin, company 0001.
    quandoModal([](QWidget* m) {
        auto* login = qobject_cast<TfrmLogin*>(m);
        ASSERT_NE(login, nullptr);
        login->edUsuario()->setText(QStringLiteral("0001"));
        login->SaiDoUsuario();
        login->cbEmpresas()->setCurrentIndex(login->cbEmpresas()->findData(QStringLiteral("0001")));
        // setCurrentIndex does not emit activated, since Qt sends that only for user choices, so
        // it is emitted here to run the login's company handling.
        Q_EMIT login->cbEmpresas()->activated(login->cbEmpresas()->currentIndex());
        login->edSenha()->setText(QStringLiteral("admin"));
        login->Ok();
    });
    // Then the main window comes up: note it and close it, which ends the run.
    std::function<void(int)> procura = [&](int resta) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<TfrmPrincipal*>(w); p && p->isVisible()) {
                vistos = p->ComandosVisiveis();
                p->close();
                return;
            }
        }
        if (resta > 0)
            QTimer::singleShot(20, [&procura, resta] { procura(resta - 1); });
    };
    QTimer::singleShot(20, [&procura] { procura(500); });
    // Closing the main window ends ExecutaJanelas with 0. The login's user and company stay in
    // Sys().
    EXPECT_EQ(ExecutaJanelas(*dm), 0);
    EXPECT_EQ(Sys().Cod_Usuario, QStringLiteral("0001"));
    EXPECT_EQ(Sys().Empresa, QStringLiteral("0001"));
    EXPECT_TRUE(vistos.contains(QStringLiteral("Parâmetros")));
    EXPECT_EQ(textos(MsErro), QStringList());
}

TEST_F(LoginTeste, BotaoDaBarraApagaParametrosSoComSim)
{
    demo();
    TfrmLogin login(*dm);
    login.setModal(true);
    mostraAtiva(&login);
    QTest::qWait(20);
    TMensagens::enfileiraResposta(MrNao);   // "Deseja continuar?" no: nothing happens
    login.btnLimpaParametros()->click();
    // Answering No keeps the one parameter row that demo's company has.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN")), 1);

    TMensagens::enfileiraResposta(MrSim);   // yes: parameters gone, the import is offered
    TMensagens::enfileiraResposta(MrNao);   // import refused: the login closes
    login.btnLimpaParametros()->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN")), 0);
    EXPECT_EQ(textos(MsConfirmacao).last(), QStringLiteral("O sistema ainda não possui registros importa-los agora?"));
    // The login closes after the refused import, so the test waits for it to hide.
    EXPECT_TRUE(esperaAte([&] { return !login.isVisible(); }));
    EXPECT_EQ(login.result(), int(QDialog::Rejected));
}
