// Nidral: the fiscal-document importer. Without options it opens the program;
// command-line modes run unattended, one function each.
#include "aplicacao.h"
#include "cli_carregar.h"
#include "cli_formulario.h"
#include "cli_importar.h"
#include "dm_bde.h"
#include "encerramento.h"
#include "esperatrava.h"
#include "aplicacaojanela.h"
#include "frmnidral.h"
#include "fbconexao.h"
#include "mensagens.h"
#include "retaguarda.h"
#include "variante.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>

namespace {

QTextStream& saida()
{
    static QTextStream s(stderr);
    return s;
}

// Every way the program runs, for --help and for a command line it does not understand.
const char* kUso =
    "uso: nidral [<retaguarda>]\n"
    "         abre a tela do programa sobre a retaguarda (pasta, ou servidor:caminho)\n"
    "     nidral --criar-retaguarda <pasta> [--demo]\n"
    "     nidral [<retaguarda>] --carregar <arquivo> --empresa <código> [--natureza <código>] [--json]\n"
    "     nidral [<retaguarda>] --importar <arquivo> --empresa <código> [--natureza <código>]\n"
    "            [--aceitar-diferencas] [--aceitar-assinatura-invalida] [--json]\n"
    "     nidral [<retaguarda>] --importar-pasta <pasta> --empresa <código> [--natureza <código>]\n"
    "            [--aceitar-diferencas] [--aceitar-assinatura-invalida] [--json]\n"
    "     nidral --danfe <arquivo.xml> --pdf <saida.pdf>\n"
    "     nidral --help\n"
    "Códigos de saída: 0 feito; 1 algum documento não importado ou erro; 2 linha de comando inválida.\n";

// The options any mode reads; another one is a mistake the user must see.
bool opcaoConhecida(const QString& a)
{
    static const QStringList opcoes = {
        QStringLiteral("--criar-retaguarda"), QStringLiteral("--demo"),    QStringLiteral("--carregar"),
        QStringLiteral("--importar"),         QStringLiteral("--importar-pasta"), QStringLiteral("--empresa"),
        QStringLiteral("--natureza"),         QStringLiteral("--json"),    QStringLiteral("--aceitar-diferencas"),
        QStringLiteral("--aceitar-assinatura-invalida"), QStringLiteral("--danfe"), QStringLiteral("--pdf"),
    };
    return opcoes.contains(a);
}

// nidral --criar-retaguarda <pasta> [--demo]
int modoCriarRetaguarda(const QStringList& args)
{
    const int i = args.indexOf(QStringLiteral("--criar-retaguarda"));
    if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
        saida() << "Uso: nidral --criar-retaguarda <pasta> [--demo]\n";
        return 2;
    }
    const QString raiz = args[i + 1];
    FbParametros p;
    credenciaisRetaguarda(p, DiretorioAplicacao());
    QString erro;
    if (!criaRetaguarda(raiz, p, &erro, &p)) {
        saida() << erro << "\n";
        return 1;
    }
    if (args.contains(QStringLiteral("--demo"))) {
        TDM_BDE dm(p);
        if (!dm.sessaoAberta()) {
            saida() << dm.erroSessao() << "\n";
            return 1;
        }
        try {
            preencheDemo(dm);
        } catch (const std::exception& e) {
            saida() << "Demonstração não gravada: " << QString::fromUtf8(e.what()) << "\n";
            return 1;
        }
    }
    saida() << "Retaguarda criada em " << FbConexao::textoConexao(p) << "\n";
    return 0;
}

// The program's window: the main screen on the back office named by the arguments.
int modoJanela(const QStringList& args)
{
    TDM_BDE dm(args);
    if (!dm.sessaoAberta())
        return 1;   // the session's set-up already showed why
    // The location is the default one unless the first argument names it.
    const bool localPadrao = args.isEmpty() || args.constFirst().startsWith(QLatin1String("--"));
    nidral::TfrmNidral janela(dm, localPadrao);
    janela.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    // Before the first thread exists (the window system's and the database engine's
    // inherit the mask): the signals that end the program are read by the program
    // itself, not by the engine's handlers, which would ignore them.
    bloqueiaSinaisDeEncerramento();
    definePastaPrograma("NIDRAL_HOME");
    defineVarianteProcesso(Variante::Nidral);

    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    // Read before any window or database: a scheduled job gets the usage and
    // exit 2 for a mistyped option, never the main screen.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << kUso;
        return 0;
    }
    // (Options of one dash are the window system's own, such as -platform.)
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")) && !opcaoConhecida(a)) {
            saida() << "Opção desconhecida: " << a << "\n" << kUso;
            saida().flush();
            return 2;
        }
    // A row another program holds makes a statement wait this long at most, then
    // the posting stops with nothing written and says so (the screen may try
    // again; an unattended run leaves the document for its next run).
    defineEsperaDeTrava(60);

    // The printed form of a document as a PDF lays out pages: a window system without a display.
    if (nidral::pedidoFormulario(args))
        return nidral::executaFormularioTerminal(argc, argv, args);
    // One function per unattended mode; the first option found selects it. They need
    // no display: a core application, no window system.
    const std::map<QString, std::function<int(const QStringList&)>> modos = {
        {QStringLiteral("--criar-retaguarda"), modoCriarRetaguarda},
        {QStringLiteral("--carregar"), nidral::modoCarregar},
        {QStringLiteral("--importar"), nidral::modoImportar},
        {QStringLiteral("--importar-pasta"), nidral::modoImportar},
    };
    for (const auto& [opcao, modo] : modos) {
        if (args.contains(opcao)) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Nidral"));
            QCoreApplication::setApplicationVersion(QStringLiteral(QUOR_VERSAO));
            encerraModoPorSinal("Nidral interrompido");
            TMensagens::defineModo(TMensagens::Modo::Lote);
            try {
                return modo(args);
            } catch (const std::exception& e) {
                saida() << QString::fromUtf8(e.what()) << "\n";
                return 1;
            }
        }
    }

    // The options above belong to a mode: alone they are a mistake.
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--"))) {
            saida() << "Opção sem modo: " << a << "\n" << kUso;
            saida().flush();
            return 2;
        }

    AplicacaoQuor app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nidral"));
    QApplication::setApplicationVersion(QStringLiteral(QUOR_VERSAO));
    TMensagens::defineVariante(Variante::Nidral);
    // The platform's own captions (the open dialog, the grids' menus) in Portuguese.
    QTranslator traducao;
    if (traducao.load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducao);
    encerraPorSinal();
    return modoJanela(args);
}
