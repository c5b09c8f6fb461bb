/*
 * The command-line form mode. pedidoFormulario detects the "--danfe" option.
 * executaFormularioTerminal starts a GUI application without a display, puts messages in batch
 * mode, reads the XML and PDF paths, installs the fiscal templates into the program folder and
 * writes the PDF through gravaFormularioPdf. It prints the absolute path and page count, and
 * returns 0, 1 or 2 as described in the header.
 */
#include "cli_formulario.h"

#include "aplicacao.h"
#include "formulario_fiscal.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "nfe_leitor.h"
#include "variante.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace nidral {

namespace {

const QString kDanfe = QStringLiteral("--danfe");
const QString kPdf = QStringLiteral("--pdf");

// The value after an option; empty when it is missing or is another option.
QString valorDe(const QStringList& args, const QString& opcao)
{
    // For ["--danfe", "a.xml", "--pdf"], the value of "--pdf" is empty, which leads to the usage
    // message and exit code 2. The same happens for ["--danfe", "--pdf", "b.pdf"] when reading
    // "--danfe".
    const qsizetype i = args.indexOf(opcao);
    if (i < 0 || i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
        return QString();
    return args[i + 1];
}

} // namespace

bool pedidoFormulario(const QStringList& args)
{
    return args.contains(kDanfe);
}

int executaFormularioTerminal(int argc, char** argv, const QStringList& args)
{
    // Pages are laid out with fonts, which needs a window system: one without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor, because the application picks its
    // platform when it is built. A value already present in the environment is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Nidral"));
    TMensagens::defineModo(TMensagens::Modo::Lote);
    QTextStream saida(stdout), erro(stderr);

    const QString xml = valorDe(args, kDanfe);
    const QString pdf = valorDe(args, kPdf);
    if (xml.isEmpty() || pdf.isEmpty()) {
        erro << "Uso: nidral --danfe <arquivo.xml> --pdf <saida.pdf>" << Qt::endl;
        return 2;
    }
    try {
        const QString pasta = DiretorioAplicacao();
        QString falha;
        // A failure to install the templates is printed, but the form is still attempted with
        // whatever templates the folder holds.
        instalaModelosFiscais(pasta, &falha);
        if (!falha.isEmpty())
            erro << falha << Qt::endl;
        const QString destino = QFileInfo(pdf).absoluteFilePath();
        const int paginas = gravaFormularioPdf(xml, destino, pasta);
        // The page count decides the wording: 1 gives "(1 página)", 3 gives "(3 páginas)".
        saida << destino << " (" << paginas << (paginas == 1 ? " página)" : " páginas)") << Qt::endl;
        return 0;
    } catch (const nfe::ErroLeitura& e) {
        erro << "Documento ilegível: " << e.texto() << Qt::endl;
    } catch (const ErroFormulario& e) {
        erro << e.texto() << Qt::endl;
    } catch (const ErroRelatorio& e) {
        erro << e.texto() << Qt::endl;
    } catch (const std::exception& e) {
        erro << "Interrompido: " << QString::fromUtf8(e.what()) << Qt::endl;
    }
    // Reached only through one of the catch blocks: every caught error ends with exit code 1.
    return 1;
}

} // namespace nidral
