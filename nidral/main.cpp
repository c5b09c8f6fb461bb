// Nidral: the fiscal-document importer. Without options it opens the program;
// command-line modes run unattended, one function each.
#include "aplicacao.h"
#include "cli_carregar.h"
#include "cli_formulario.h"
#include "cli_importar.h"
#include "dm_bde.h"
#include "encerramento.h"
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
