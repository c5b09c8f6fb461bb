#include "aplicacao.h"
#include "aplicacaojanela.h"
#include "cli_envio.h"
#include "cli_importacao.h"
#include "dm_cupom.h"
#include "encerramento.h"
#include "esperajanela.h"
#include "fbconexao.h"
#include "inicio.h"
#include "mensagens.h"
#include "variante.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace {

// The launcher starts the program with its program folder as working folder;
// started any other way, it moves there itself so that relative paths and the
// database rule of the data module see the same folder.
void entraNaPastaPrograma()
{
    QDir::setCurrent(DiretorioAplicacao());
}

// "orvane --verificar-base": the data module's start-up without any window.
// Messages go to the terminal; exit 0 only when the database is connected and
// holds every table with every column the start-up checks require.
int verificaBase(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    TMensagens::defineVariante(Variante::Orvane);
    TMensagens::defineModo(TMensagens::Modo::Lote);
    entraNaPastaPrograma();

    QTextStream saida(stdout);
    TDM_Cupom dm;
    const bool conectado = dm.Inicia();
    saida << "Pasta do programa: " << DiretorioAplicacao() << Qt::endl;
    saida << "Banco de dados: " << dm.CaminhoBanco() << Qt::endl;
    if (!conectado) {
        saida << "Banco de dados não conectado" << Qt::endl;
        return 1;
    }
    saida << "Banco de dados conectado" << Qt::endl;
    const QStringList pendencias = dm.Pendencias();
    if (!pendencias.isEmpty()) {
        saida << "Base de dados desatualizada; falta: " << pendencias.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    saida << "Base de dados atualizada" << Qt::endl;
    return 0;
}

// Every way the program runs, for --help and for a command line it does not understand.
const char* kUso =
    "uso: orvane\n"
    "         abre a janela do programa\n"
    "     orvane --verificar-base\n"
    "     orvane --importar-dados <pasta>\n"
    "     orvane --importar-pacotes\n"
    "     orvane --gerar-envio [--status <S>] [--de <dd/mm/aaaa>] [--ate <dd/mm/aaaa>]\n"
    "     orvane --imprimir-pedido <número> --pdf <arquivo>\n"
    "     orvane --help\n";

bool opcaoConhecida(const QString& a)
{
    static const QStringList opcoes = {
        QStringLiteral("--verificar-base"), QStringLiteral("--importar-dados"), QStringLiteral("--importar-pacotes"),
        QStringLiteral("--gerar-envio"),    QStringLiteral("--status"),         QStringLiteral("--de"),
        QStringLiteral("--ate"),            QStringLiteral("--imprimir-pedido"), QStringLiteral("--pdf"),
    };
    return opcoes.contains(a);
}

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    // Before the first thread exists (the window system's and the database
    // engine's inherit the mask): the program reads these signals itself, the
    // window through its event loop, the unattended modes through a thread.
    bloqueiaSinaisDeEncerramento();
    definePastaPrograma("ORVANE_HOME");

    // Read before any window or database: a mistyped option gives the usage,
    // never the login window. (Options of one dash are the window system's.)
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << kUso;
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--")) && !opcaoConhecida(a)) {
            QTextStream(stderr) << "Opção desconhecida: " << a << "\n" << kUso;
            return 1;
        }
    }

    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--verificar-base")) {
            encerraModoPorSinal("Orvane interrompido");
            return verificaBase(argc, argv);
        }
    if (importacao::pedidoImportacaoTerminal(argc, argv)) {
        encerraModoPorSinal("Orvane interrompido");
        return importacao::executaImportacaoTerminal(argc, argv);
    }
    if (envio::pedidoEnvioTerminal(argc, argv)) {
        encerraModoPorSinal("Orvane interrompido");
        return envio::executaEnvioTerminal(argc, argv);
    }

    AplicacaoQuor app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUOR_VERSAO));
    TMensagens::defineVariante(Variante::Orvane);
    entraNaPastaPrograma();

    // One running copy per user: the second one says so and ends.
    InstanciaUnica instancia(QStringLiteral("Quor Pedidos"));
    if (!instancia.tentaAdquirir()) {
        TMensagens::MSG_Informacao(MensagemInstanciaAberta());
        return 0;
    }
    encerraPorSinal();
    auto dm = std::make_unique<TDM_Cupom>();
    dm->defineEspera(criaEsperaJanela());
    if (!dm->Inicia())
        return 1;   // the data module has reported the failure
    return ExecutaJanelas(*dm);
}
