/*
 * Runs the sending and order-printing work from a command line with no window.
 * executaEnvioTerminal sets up an offscreen Qt application, parses the arguments into an
 * Argumentos, connects through TDM_Cupom and restores the last workstation login with abreSessao,
 * then hands over to gerarEnvio or imprimirPedido. gerarEnvio follows the same steps as the
 * sending screen, using the envio.h functions: search, send file, restriction to the ticked rows,
 * summary PDF and, outside Dropbox mode, the archive. Paths go to standard output and messages to
 * standard error. The exit code is 1 for bad input, connection, session or an empty search, 2 for
 * a failed write and 3 for an exception caught at the top.
 */
#include "cli_envio.h"

#include "aplicacao.h"
#include "arquivoenvio.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "dmreport.h"
#include "envio.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "sistema.h"
#include "transacao.h"
#include "variante.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <exception>
#include <new>

namespace envio {

namespace {

// Either of these two flags makes pedidoEnvioTerminal choose terminal mode. Exactly one of them
// must appear for executaEnvioTerminal to go on.
const char kGerar[] = "--gerar-envio";
const char kImprimir[] = "--imprimir-pedido";

// The parsed command line. When erro is non-empty the caller prints usage and stops. status starts
// as "ABERTO", the same default as the search screen.
struct Argumentos {
    bool gerar = false;
    bool imprimir = false;
    QString status = QStringLiteral("ABERTO");
    QString de, ate, pedido, pdf;
    QString erro;
};

Argumentos leArgumentos(int argc, char** argv)
{
    Argumentos a;
    // Takes the argument after the flag as the flag's value and advances i so the loop skips it.
    // At the end of argv it records a missing-value error and leaves destino unchanged. Example:
    // "--de" as the last argument gives "Falta o valor de --de".
    auto proximo = [&](int& i, QString* destino, const char* nome) {
        if (i + 1 >= argc) {
            a.erro = QStringLiteral("Falta o valor de %1").arg(QLatin1String(nome));
            return;
        }
        *destino = QString::fromLocal8Bit(argv[++i]);
    };
    // Every argument must be known. A later problem overwrites an earlier one, so only the last
    // problem is reported. --imprimir-pedido both sets the mode and takes the order number that
    // follows it.
    for (int i = 1; i < argc; ++i) {
        const QByteArray x(argv[i]);
        if (x == kGerar) a.gerar = true;
        else if (x == kImprimir) { a.imprimir = true; proximo(i, &a.pedido, kImprimir); }
        else if (x == "--status") proximo(i, &a.status, "--status");
        else if (x == "--de") proximo(i, &a.de, "--de");
        else if (x == "--ate") proximo(i, &a.ate, "--ate");
        else if (x == "--pdf") proximo(i, &a.pdf, "--pdf");
        else a.erro = QStringLiteral("Argumento desconhecido: %1").arg(QString::fromLocal8Bit(x));
    }
    return a;
}

QDate leData(const QString& texto, bool* ok)
{
    // Only the two-digit day and month form with a four-digit year parses. An impossible date such
    // as "31/02/2024" gives an invalid QDate, and ok becomes false.
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    *ok = d.isValid();
    return d;
}

// The session of the user who last logged in on this workstation: company,
// representative, name and that company's order parameters.
bool abreSessao(TDM_Cupom& dm, QTextStream& erro)
{
    const QString usuario = TDM_Cupom::LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO"), QString()).trimmed();
    const QString empresa = TDM_Cupom::LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), QString()).trimmed();
    // Both keys are required: the company decides which order parameters are loaded below, and the
    // user decides the name, representative and access level.
    if (usuario.isEmpty() || empresa.isEmpty()) {
        erro << "Nenhum usuário entrou no Orvane nesta estação: entre uma vez no programa antes de usar este modo" << Qt::endl;
        return false;
    }
    QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral("SELECT NOME, CODIGO_REPRESENTANTE, NIVEL_DE_ACESSO FROM CAD_USUARIOS WHERE CHAPA = ?"),
                             {usuario});
    if (!q.next()) {
        erro << "Usuário " << usuario << " não cadastrado" << Qt::endl;
        return false;
    }
    // The session is stored globally on Sys(). Later steps read it from there, for example the
    // representative for file names and Sys_Cod_Cliente for the default start date.
    Sys().Empresa = empresa;
    Sys().Cod_Usuario = usuario;
    Sys().Nome_Usuario = q.value(0).toString().trimmed();
    Sys().Cod_Representante = q.value(1).toString().trimmed();
    Sys().Nivel_Acesso = q.value(2).toString().trimmed();
    QSqlQuery s = executaSql(dm.Conexao(), QStringLiteral("SELECT FIRST 1 CODIGO_DO_CLIENTE FROM CAD_SYSTABLE"));
    // When CAD_SYSTABLE has no row, Sys_Cod_Cliente is left unchanged.
    if (s.next()) Sys().Sys_Cod_Cliente = s.value(0).toString().trimmed();
    // The session counts as open only once the company's order parameters load; if that load
    // fails, the caller exits with code 1.
    return dm.CarregaParametros();
}

int gerarEnvio(TDM_Cupom& dm, const Argumentos& a, QTextStream& saida, QTextStream& erro)
{
    bool ok = true;
    FiltroPedidos f;
    // An empty --ate means today and an empty --de means inicioPadrao. ok stays true when a
    // default is used, so only a date the user typed can fail.
    f.fim = a.ate.isEmpty() ? QDate::currentDate() : leData(a.ate, &ok);
    if (!ok) { erro << "Data inválida em --ate: " << a.ate << " (dd/mm/aaaa)" << Qt::endl; return 1; }
    f.inicio = a.de.isEmpty() ? inicioPadrao(Sys().Sys_Cod_Cliente) : leData(a.de, &ok);
    if (!ok) { erro << "Data inválida em --de: " << a.de << " (dd/mm/aaaa)" << Qt::endl; return 1; }
    f.situacao = a.status.trimmed().toUpper();
    if (!situacoesPesquisa().contains(f.situacao)) {
        erro << "Status inválido: " << a.status << " (" << situacoesPesquisa().join(QStringLiteral(", ")) << ")" << Qt::endl;
        return 1;
    }

    ConfigEnvio c;
    c.pastaPrograma = DiretorioAplicacao();
    c.representante = Sys().Cod_Representante;
    // Dropbox mode comes from the FormaDeSincronia parameter that abreSessao loaded. In that mode
    // the folder must already be in the ini, since no dialog can ask for it here.
    c.dropbox = ParametrosPedido().FormaDeSincronia == QLatin1String("D");
    c.pastaDropbox = TDM_Cupom::LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString()).trimmed();
    if (c.dropbox && c.pastaDropbox.isEmpty()) {
        erro << "Pasta DADOS/DropBox não definida em Orvane.ini" << Qt::endl;
        return 1;
    }

    std::unique_ptr<DataSet> lista = pesquisaPedidos(dm.Conexao(), f);
    // An empty search stops with code 1 before any file is created.
    if (lista->isEmpty()) {
        erro << "Sem registros !" << Qt::endl;
        return 1;
    }
    TEnvioPedidos envio(dm.Conexao(), c);
    // Columns with an unknown type are reported on stderr as table.column.
    envio.aoTipoDesconhecido = [&erro](const QString& t, const QString& col) {
        erro << "Tipo de Campo não informado ! (" << t << "." << col << ")" << Qt::endl;
    };
    try {
        // pesquisaPedidos returns every row ticked, so every order found goes into the send file.
        envio.gravaArquivoEnvio(pedidosSelecionados(*lista));
    } catch (const ErroDataSet& e) {
        erro << "O arquivo não pode ser gerado" << e.texto() << Qt::endl;
        return 2;
    }
    saida << "Arquivo de envio: " << envio.FArquivoTXT << Qt::endl;
    // The filter must be in place before the summary so the report sees only the ticked rows; here
    // that is every row.
    restringeSelecionados(*lista);
    envio.gravaResumo(*lista, f.inicio, f.fim);
    saida << "Resumo: " << envio.FArquivoPDF << Qt::endl;
    // In Dropbox mode the send file and the summary stay unpacked in the folder. Otherwise arquiva
    // packs both, and FArquivoTXT becomes the .zip path printed next.
    if (!c.dropbox) {
        QString falha;
        if (!envio.arquiva(&falha)) {
            erro << "Error Msg: " << falha << Qt::endl;
            return 2;
        }
        saida << "Arquivo compactado: " << envio.FArquivoTXT << Qt::endl;
    }
    // The count is taken again from SELECAO, which the filter does not change.
    saida << "Pedidos: " << pedidosSelecionados(*lista).size() << Qt::endl;
    return 0;
}

int imprimirPedido(TDM_Cupom& dm, const Argumentos& a, QTextStream& saida, QTextStream& erro)
{
    // Both the order number and the output path are required. The path was already made absolute
    // in executaEnvioTerminal.
    if (a.pedido.isEmpty() || a.pdf.isEmpty()) {
        erro << "Uso: orvane --imprimir-pedido <número> --pdf <arquivo>" << Qt::endl;
        return 1;
    }
    TDmReport rel(dm.Conexao());
    rel.gravaPdfPedido(a.pedido, a.pdf);
    saida << "PDF: " << a.pdf << Qt::endl;
    return 0;
}

} // namespace

// Only looks for the two mode flags, so the caller can decide on terminal mode before any Qt
// application exists. The other arguments are checked later by leArgumentos.
bool pedidoEnvioTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == kGerar || a == kImprimir) return true;
    }
    return false;
}

int executaEnvioTerminal(int argc, char** argv)
{
    // Pages are laid out with fonts, which needs a display-free window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    TMensagens::defineVariante(Variante::Orvane);
    TMensagens::defineModo(TMensagens::Modo::Lote);
    QTextStream saida(stdout), erro(stderr);

    Argumentos a = leArgumentos(argc, argv);
    // Giving neither mode or both modes is a usage error, as is any parse error.
    if (!a.erro.isEmpty() || a.gerar == a.imprimir) {
        if (!a.erro.isEmpty()) erro << a.erro << Qt::endl;
        erro << "Uso: orvane --gerar-envio [--status S] [--de dd/mm/aaaa] [--ate dd/mm/aaaa]" << Qt::endl
             << "     orvane --imprimir-pedido <número> --pdf <arquivo>" << Qt::endl;
        return 1;
    }
    // The PDF is named from where the command ran; the program then works in its own folder.
    if (!a.pdf.isEmpty()) a.pdf = QFileInfo(a.pdf).absoluteFilePath();
    QDir::setCurrent(DiretorioAplicacao());
    // TDM_Cupom is created inside the try, so exceptions thrown while connecting are also caught
    // below.
    try {
        TDM_Cupom dm;
        if (!dm.Inicia()) {
            erro << "Banco de dados não conectado" << Qt::endl;
            return 1;
        }
        if (!abreSessao(dm, erro)) return 1;
        return a.gerar ? gerarEnvio(dm, a, saida, erro) : imprimirPedido(dm, a, saida, erro);
    } catch (const ErroRelatorio& e) {
        erro << e.texto() << Qt::endl;
    } catch (const ErroDataSet& e) {
        erro << e.texto() << Qt::endl;
    } catch (const std::bad_alloc&) {
        erro << "Interrompido: memória insuficiente" << Qt::endl;
    } catch (const std::exception& e) {
        erro << "Interrompido: " << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    // Reached only after a caught exception, giving exit code 3.
    return 3;
}

} // namespace envio
