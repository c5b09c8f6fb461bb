// Saves a picture of each Orvane window into the folder given as argument, offscreen,
// on a temporary program folder loaded with the demo head office's data.
//   orvane_telas <pasta de saída> [pasta dos dados da matriz]
#include "capturatela.h"
#include "aplicacao.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "frmaguarde.h"
#include "frmimportadados.h"
#include "frminicio.h"
#include "frmlogin.h"
#include "frmparametros.h"
#include "frmpesquisamodelo.h"
#include "frmprincipal.h"
#include "frmusuarios.h"
#include "importacao.h"
#include "janelamensagem.h"
#include "mensagens.h"
#include "sistema.h"
#include "telas_cadastro.h"
#include "telas_clientes.h"
#include "telas_item.h"
#include "telas_envio.h"
#include "telas_mail.h"
#include "telas_pedido.h"
#include "telas_totais.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QComboBox>

namespace {

// A single stream on stdout carries every message of the run.
QTextStream saida(stdout);

// The default wait of 150 ms is passed to apoio::esperaTela.
void espera(int ms = 150) { apoio::esperaTela(ms); }

// A false return from saving a picture is counted as one failure by every caller below.
bool salva(QWidget* w, const QString& pasta, const QString& nome) { return apoio::salvaTela(w, pasta, nome); }

} // namespace

// Exit codes are 2 for a missing output argument or a missing data folder, and 1 when the database
// does not connect, nothing is imported or any picture fails. Otherwise it returns 0.
int main(int argc, char** argv)
{
    // An existing QT_QPA_PLATFORM is kept, otherwise offscreen is used. It has to be set before
    // QApplication is constructed, because the platform is chosen then.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    // The sample mail account must not reach the user's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quor-telas-sem-barramento");
    iniciaLocalidade();
    QApplication app(argc, argv);
    if (argc < 2) {
        saida << "uso: orvane_telas <pasta de saída> [pasta dos dados da matriz]" << Qt::endl;
        return 2;
    }
    // Both paths are made absolute before the current folder changes further down, so relative
    // arguments still mean the folder the program was started in.
    const QString destino = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // An empty path means no data folder, and the run stops with 2 before any picture is taken.
    const QString dados = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
    QDir().mkpath(destino);

    // The temporary folder and everything the program writes under it are removed when raiz goes
    // out of scope at the end of main.
    QTemporaryDir raiz;
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    QDir().mkpath(pasta);
    // The variable is set before definePastaPrograma, which is given its name. The folder path
    // ends with a slash.
    qputenv("ORVANE_HOME", pasta.toUtf8());
    definePastaPrograma("ORVANE_HOME");
    QDir::setCurrent(pasta);
    TMensagens::defineVariante(Variante::Orvane);
    // In script mode, answers queued with TMensagens::enfileiraResposta, such as the one before
    // Importar below, are consumed.
    TMensagens::defineModo(TMensagens::Modo::Roteiro);

    TDM_Cupom dm;
    if (!dm.Inicia()) {
        saida << "Banco de dados não conectado" << Qt::endl;
        return 1;
    }
    // Every file listed in the data folder is imported. A result of zero imported tables ends the
    // run with 1.
    if (!dados.isEmpty()) {
        const importacao::Listagem lista = importacao::listaArquivos(dados, QString());
        importacao::Importador importador(dm.Conexao());
        const importacao::ResumoImportacao r =
            importador.importa(lista.arquivos, QStringLiteral("Importação"), QStringLiteral("Fim"));
        if (r.importadas == 0) {
            saida << "Nada importado de " << dados << Qt::endl;
            return 1;
        }
    } else {
        saida << "Sem os dados da matriz a primeira partida pediria a importação." << Qt::endl;
        return 2;
    }
    int falhas = 0;

    {
        TfrmLogin login(dm);
        // The empty importer keeps the login from starting an import of its own.
        login.defineImportador([](const QString&) {});
        login.show();
        espera(300);
        // The code is typed before the focus moves, because leaving the code field is what looks
        // the user up and fills the company.
        login.edUsuario()->setText(QStringLiteral("0001"));
        login.edUsuario()->setFocus();
        login.edSenha()->setFocus();   // leaving the code looks the user up
        login.edSenha()->setText(QStringLiteral("admin"));
        espera();
        falhas += !salva(&login, destino, QStringLiteral("01-login"));
        // The company shown by the login is copied into Sys() before Ok, so every later window
        // works on it.
        Sys().Empresa = login.edEmpresa()->text();
        login.Ok();
    }
    {
        TFUsuarios usuarios(dm.Conexao());
        falhas += !salva(&usuarios, destino, QStringLiteral("02-controle-de-usuarios"));
    }
    {
        TfrmSincParametro sinc;
        falhas += !salva(&sinc, destino, QStringLiteral("03-sincronizacao"));
        sinc.reject();
    }
    {
        TfrmInicio inicio;
        // The progress is set to 55 so the start window is not pictured empty.
        inicio.Avanca(55);
        falhas += !salva(&inicio, destino, QStringLiteral("04-inicio"));
    }
    {
        TfrmPrincipal principal(dm);
        principal.resize(1200, 760);
        falhas += !salva(&principal, destino, QStringLiteral("05-principal"));
        // qobject_cast gives null if the command opens another type, and then the card-page
        // pictures are skipped.
        auto* parametros = qobject_cast<TfrmParametros*>(principal.AbreComando(QStringLiteral("Parâmetros")));
        espera(300);
        falhas += !salva(&principal, destino, QStringLiteral("06-parametros-lista"));
        if (parametros) {
            parametros->MostraFicha();
            falhas += !salva(&principal, destino, QStringLiteral("07-parametros-ficha"));
            parametros->MostraLista();
            // Windows arranged side by side with the bar below.
            parametros->close();
        }
    }
    {
        TfrmPesquisaModelo pesquisa(dm.Conexao());
        pesquisa.setTitulo(QStringLiteral("Pesquisa de Usuários"));
        pesquisa.setCmdTodos(QStringLiteral("SELECT CHAPA, NOME, NIVEL_DE_ACESSO FROM CAD_USUARIOS ORDER BY CHAPA"));
        falhas += !salva(&pesquisa, destino, QStringLiteral("08-pesquisa"));
    }
    {
        TfrmImportaDados importa(dm);
        if (!dados.isEmpty())
            importa.carregaPasta(dados);
        falhas += !salva(&importa, destino, QStringLiteral("09-importador"));
        if (!dados.isEmpty()) {
            // The same files again, to show the log and the bars at the end.
            TMensagens::enfileiraResposta(MrSim);
            importa.Importar();
            falhas += !salva(&importa, destino, QStringLiteral("09-importador-importado"));
        }
    }
    {
        TfrmImpDadosD pacotes(dm);
        // Shown without activating, so that it does not start looking for packages.
        pacotes.setAttribute(Qt::WA_ShowWithoutActivating);
        falhas += !salva(&pacotes, destino, QStringLiteral("10-importador-pacotes"));
        // This switches the packages window to its detail view for the second picture.
        pacotes.AlternaDetalhes();
        falhas += !salva(&pacotes, destino, QStringLiteral("11-importador-pacotes-detalhes"));
        pacotes.hide();
    }
    // The message dialog of each type, with the buttons it is usually shown with.
    struct Mensagem {
        const char* arquivo;
        TTipoMensagem tipo;
        TMsgBotoes botoes;
        QString texto;
    };
    // The file names carry on the picture numbering. Each entry pairs a message type with the
    // buttons given for it.
    const std::vector<Mensagem> mensagens = {
        {"12-msg-atencao", MsAtencao, BtOk, QStringLiteral("Não existem dados para serem importados!")},
        {"13-msg-erro", MsErro, BtOk,
         QStringLiteral("Arquivo CAD_EMPRESAS.txt contem erros\nA linha 3 tem menos valores que as colunas da tabela.")},
        {"14-msg-informacao", MsInformacao, BtOk, QStringLiteral("Importação concluída")},
        {"15-msg-confirmacao", MsConfirmacao, BtSim | BtNao, QStringLiteral("Importar registros ?")},
        {"16-msg-simples", MsSimples, BtOk, QStringLiteral("Registro gravado.")},
        {"17-msg-supervisor", MsInformacao, BtOk | BtDesbloqueio,
         QStringLiteral("Desconto acima do permitido. Confirma ?")},
    };
    for (const Mensagem& m : mensagens) {
        // A new dialog is made per message, so no text or button state carries over from the
        // previous one.
        TfrmMensagem dlg;
        dlg.configura(m.texto, m.tipo, m.botoes);
        falhas += !salva(&dlg, destino, QString::fromLatin1(m.arquivo));
        dlg.hide();
    }
    {
        TfrmMensagem dlg;
        // Each option is written as text=key, and 1 is passed as the second argument.
        dlg.configuraLista({QStringLiteral("Impressora=I"), QStringLiteral("Video=V"), QStringLiteral("Cancela=C")}, 1);
        falhas += !salva(&dlg, destino, QStringLiteral("18-msg-lista-opcoes"));
        dlg.hide();
    }
    // Each capture function gets a lambda that fixes destino, and returns its own failure count,
    // which is added to the total.
    falhas += CapturaTelasPedido(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasItem(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasTotais(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasClientes(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasCadastroClientes(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasMail([&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    falhas += CapturaTelasEnvio(dm, [&destino](QWidget* w, const QString& nome) { return salva(w, destino, nome); });
    {
        // The wait window as the database creation shows it, with one failed statement.
        TfrmAguarde aguarde;
        aguarde.setMensagem(QStringLiteral("Criando Base de Dados"));
        // This shows position 78 of 120 together with one error line.
        aguarde.setMaximo(120);
        aguarde.setPosicao(78);
        aguarde.adicionaErro(QStringLiteral("CREATE TABLE CAD_AREA (...): Table CAD_AREA already exists"));
        falhas += !salva(&aguarde, destino, QStringLiteral("19-aguarde"));
        aguarde.hide();
    }
    saida << (falhas ? "com falhas" : "pronto") << Qt::endl;
    // Any failed picture makes the exit code 1.
    return falhas ? 1 : 0;
}
