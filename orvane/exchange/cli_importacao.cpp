/*
 * Runs the two unattended imports from the command line, with no window. executaImportacaoTerminal
 * reads the arguments, creates the core application, moves into the program folder and hands off
 * to importarDadosTerminal or importarPacotesTerminal. An exception that escapes becomes exit code
 * 3. Each import builds a Sessao, which ties the data module, a log that has no box and an
 * Importador together, so log lines are echoed to stdout and open tables are reopened afterwards.
 * Exit code 1 means the database, the folder or the listing could not be used, 2 means tables
 * failed or packages were refused, and 0 covers everything else.
 */
#include "cli_importacao.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "aplicacao.h"
#include "fbconexao.h"
#include "log.h"
#include "mensagens.h"
#include "pacote.h"
#include "saidalog.h"
#include "sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <exception>
#include <new>

namespace importacao {

// Only tables that are already active are reopened, so closed ones stay closed. Reopening runs
// their queries again, so the imported rows show. qryClientes is not in the list macro, so it is
// handled on its own.
void atualizaTabelasAbertas(TDM_Cupom& dm)
{
// ORVANE_TABELAS_LOCAIS applies this helper to each table it names. The helper is undefined right
// after, so the short name goes no further.
#define ORVANE_REABRE(t) if (dm.t->active()) { dm.t->close(); dm.t->open(); }
    ORVANE_TABELAS_LOCAIS(ORVANE_REABRE)
#undef ORVANE_REABRE
    if (dm.qryClientes->active()) { dm.qryClientes->close(); dm.qryClientes->open(); }
}

QString cnpjDaEmpresa(TDM_Cupom& dm, const QString& empresa)
{
    if (empresa.isEmpty()) return QString();
    QSqlQuery q(dm.Conexao().db());
    q.prepare(QStringLiteral("SELECT CGC_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"));
    q.addBindValue(empresa);
    // A failed query, an unknown code, or a company whose CNPJ is null all give an empty string.
    if (q.exec() && q.next()) return q.value(0).toString();
    return QString();
}

QString cnpjParaConferencia(TDM_Cupom& dm)
{
    // If the company code found here matches no row, the search does not stop with an empty
    // result. It goes on to the data module's current row and then to the first company.
    QString empresa = Sys().Empresa;
    if (empresa.isEmpty())
        empresa = TDM_Cupom::LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), QString()).trimmed();
    if (!empresa.isEmpty()) {
        QSqlQuery q(dm.Conexao().db());
        q.prepare(QStringLiteral("SELECT CGC_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"));
        q.addBindValue(empresa);
        if (q.exec() && q.next()) return q.value(0).toString();
    }
    // Nobody logged in and no company remembered: the company row the data
    // module stands on, as after its start-up.
    DataSet* empresas = dm.CAD_EMPRESAS;
    // currentIndex() >= 0 means the table stands on a row. If it does not, the query below takes
    // the company with the lowest ID.
    if (empresas->active() && empresas->currentIndex() >= 0) return empresas->value(QStringLiteral("CGC_EMPRESA")).toString();
    QSqlQuery q(dm.Conexao().db());
    if (q.exec(QStringLiteral("SELECT FIRST 1 CGC_EMPRESA FROM CAD_EMPRESAS ORDER BY ID")) && q.next())
        return q.value(0).toString();
    // An empty result makes listaArquivos skip the company check altogether, because it checks
    // only when the CNPJ has digits.
    return QString();
}

namespace {

// Members are built in declaration order, and that order matters. log comes before relato and dm
// comes before importador, because each is handed to the one after it.
struct Sessao {
    QTextStream saida{stdout};
    TDM_Cupom dm;
    TLog log{nullptr, Variante::Orvane};   // no box: the lines go to the terminal
    SaidaTLog relato{log};
    Importador importador{dm.Conexao()};

    Sessao()
    {
        TMensagens::defineVariante(Variante::Orvane);
        TMensagens::defineModo(TMensagens::Modo::Lote);
        relato.setEco(&saida);
        importador.setSaida(&relato);
        // The callback captures this, so it reopens the tables of this Sessao's own data module.
        importador.setAtualizarTabelas([this] { atualizaTabelasAbertas(dm); });
    }
};

} // namespace

int importarDadosTerminal(const QString& pasta)
{
    Sessao s;
    // The database is checked before the folder, so a failed connection is the first thing
    // reported.
    if (!s.dm.Inicia()) {
        s.saida << "Banco de dados não conectado" << Qt::endl;
        return 1;
    }
    const QString absoluta = QFileInfo(pasta).absoluteFilePath();
    if (pasta.isEmpty() || !QFileInfo(absoluta).isDir()) {
        s.saida << "Pasta não encontrada: " << pasta << Qt::endl;
        return 1;
    }
    // The folder is this run's only: the workstation's exchange folder stays as set.
    const Listagem l = listaArquivos(absoluta, cnpjParaConferencia(s.dm));
    // All of these end with code 1: a refused listing (another company, a read error, no files),
    // and a valid listing that has no known table. When the listing gives no warning text, the "no
    // file selected" text is used instead.
    if (l.situacao != SituacaoListagem::Ok || l.arquivos.empty()) {
        const QString aviso = avisoDaListagem(l);
        TMensagens::MSG_Atencao(aviso.isEmpty() ? QStringLiteral("Nenhum arquivo foi selecionado !") : aviso);
        return 1;
    }
    const ResumoImportacao r = s.importador.importa(l.arquivos, QStringLiteral("Importação"),
                                                    QStringLiteral("Importação concluída"));
    // Example: two failed tables print both names, separated by commas, and return 2.
    if (r.falhas > 0) {
        s.saida << "Tabelas com erro: " << r.tabelasComErro.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    return 0;
}

int importarPacotesTerminal()
{
    Sessao s;
    if (!s.dm.Inicia()) {
        s.saida << "Banco de dados não conectado" << Qt::endl;
        return 1;
    }
    // This folder comes from the ini file, unlike --importar-dados, which takes its folder from
    // the command line.
    const QString pasta = TDM_Cupom::LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString()).trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        s.saida << "Pasta DADOS/DropBox não definida ou inexistente em Orvane.ini: " << pasta << Qt::endl;
        return 1;
    }
    ImportadorPacotes pacotes(s.importador, &s.relato);
    pacotes.aoRotulo = [&s](const QString& t) { s.saida << t << Qt::endl; };
    pacotes.aoAviso = [](const QString& t) { TMensagens::MSG_Atencao(t); };
    const ResumoPacotes r = pacotes.executa(pasta, TDM_Cupom::ProgramaExtrator(), cnpjParaConferencia(s.dm));
    // Finding no packages counts as success, not as an error.
    if (r.encontrados == 0) return 0;
    if (r.falhasExtracao > 0 || r.tabelasComErro > 0 || r.recusados) return 2;
    return 0;
}

static const char kDados[] = "--importar-dados";
static const char kPacotes[] = "--importar-pacotes";

// The flag can appear anywhere after the program name. Only an exact match counts.
bool pedidoImportacaoTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == kDados || a == kPacotes) return true;
    }
    return false;
}

// --importar-dados takes priority over --importar-pacotes. The argument right after the last
// --importar-dados is taken as the folder, exactly as written.
int executaImportacaoTerminal(int argc, char** argv)
{
    QString pasta;
    bool dados = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == kDados) {
            dados = true;
            if (i + 1 < argc) pasta = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    // If --importar-dados is the last argument, there is no folder, and the run stops with the
    // usage text and code 1.
    if (dados && pasta.isEmpty()) {
        QTextStream(stderr) << "Uso: orvane --importar-dados <pasta>" << Qt::endl;
        return 1;
    }
    // The folder is named from where the command ran; the program then works
    // in its own folder, as when started by the launcher.
    if (dados) pasta = QFileInfo(pasta).absoluteFilePath();
    // The relative folder has already been made absolute at this point, so changing the working
    // directory does not move it.
    QDir::setCurrent(DiretorioAplicacao());
    // Whatever goes wrong (memory exhausted included) ends the run with a
    // message and a failure code, never with an abort.
    try {
        return dados ? importarDadosTerminal(pasta) : importarPacotesTerminal();
    } catch (const std::bad_alloc&) {
        QTextStream(stderr) << "Importação interrompida: memória insuficiente" << Qt::endl;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Importação interrompida: " << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    // This line is reached only when an exception was caught above.
    return 3;
}

} // namespace importacao
