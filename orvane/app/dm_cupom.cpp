/*
 * Owns the program's database connection and the data sets of its local tables, and drives
 * start-up. Inicia installs the delivered files and checks the extractor. It then connects, first
 * creating and scripting the database file when a local one is missing. After connecting it runs
 * and empties Dados/DATAM.sql, updates the schema and opens the customer list. The constructor
 * binds each table to the connection and sets its filters and master-detail links. Long runs
 * report through the EsperaBanco built by m_criaEspera, or by a terminal one when none is set.
 * LockRecordII wraps edit, post, delete and cancel with row locks kept by a TravasDeDataSets
 * child.
 */
#include "dm_cupom.h"

#include "aplicacao.h"
#include "cursorespera.h"
#include "arquivosentregues.h"
#include "dataset.h"
#include "dinheiro.h"
#include "esquema.h"
#include "fbconexao.h"
#include "funcoes.h"
#include "mensagens.h"
#include "scriptsql.h"
#include "sistema.h"
#include "transacao.h"
#include "travaregistros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Unattended runs: progress goes nowhere, failing statements to the terminal.
class EsperaTerminal : public EsperaBanco {
public:
    // espera passes true only in batch mode, so an interactive run with no factory set prints
    // nothing.
    explicit EsperaTerminal(const QString& mensagem, bool imprime) : m_imprime(imprime)
    {
        if (m_imprime) QTextStream(stdout) << mensagem << Qt::endl;
    }
    // Progress is dropped: a terminal run shows only the opening message and the failing
    // statements.
    void defineMaximo(int) override {}
    void definePosicao(int) override {}
    void adicionaErro(const QString& texto) override
    {
        if (m_imprime) QTextStream(stderr) << texto << Qt::endl;
    }

private:
    bool m_imprime;
};

// A server on this machine (or none: the embedded engine) sees the same file system.
bool servidorLocal(const QString& servidor)
{
    // " LocalHost " counts as local; any other name, this machine's host name included, counts as
    // remote.
    const QString s = servidor.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("localhost") || s == QLatin1String("127.0.0.1");
}

} // namespace

TDM_Cupom::TDM_Cupom(QObject* parent)
    : QObject(parent)
#define ORVANE_CRIA_TABELA(t) , t(new DataSet(this))
      ORVANE_TABELAS_LOCAIS(ORVANE_CRIA_TABELA)
#undef ORVANE_CRIA_TABELA
    , qryClientes(new DataSet(this))
    , ibcGQuery(new DataSet(this))
    , m_conexao(std::make_unique<FbConexao>(QStringLiteral("orvane")))
{
// Each table is named after its own identifier both as object and as table, so CAD_DESTINAT reads
// the table CAD_DESTINAT.
#define ORVANE_LIGA_TABELA(t) t->setObjectName(QStringLiteral(#t)); t->setTable(m_conexao.get(), QStringLiteral(#t));
    ORVANE_TABELAS_LOCAIS(ORVANE_LIGA_TABELA)
#undef ORVANE_LIGA_TABELA
    qryClientes->setObjectName(QStringLiteral("qryClientes"));
    ibcGQuery->setObjectName(QStringLiteral("ibcGQuery"));

    // Customers: with a single representative in the database, only the logged-in
    // representative's customers are shown.
    CAD_DESTINAT->afterOpen = [this](DataSet& d) {
        // This runs on every open, and the representatives are counted again each time;
        // Sys().Cod_Representante is read when each row is tested, not when the filter is set.
        if (contaRepresentantes() <= 1) {
            d.setFilter([](const DataSet& ds) {
                return ds.fieldByName(QStringLiteral("CODIGO_DO_REPRESENTANTE")).asString() == Sys().Cod_Representante;
            });
            d.setFiltered(true);
        }
    };
    // Only destinations with UTILIZA_BALCAO = "S" are shown.
    VEN_DESTIN->setFilter([](const DataSet& ds) {
        return ds.fieldByName(QStringLiteral("UTILIZA_BALCAO")).asString() == QLatin1String("S");
    });
    VEN_DESTIN->setFiltered(true);
    // A price table must be both enabled for telemarketing and active.
    VEN_TBPRCAB->setFilter([](const DataSet& ds) {
        return ds.fieldByName(QStringLiteral("USA_TLMK")).asString() == QLatin1String("S")
            && ds.fieldByName(QStringLiteral("ATIVA")).asString() == QLatin1String("S");
    });
    VEN_TBPRCAB->setFiltered(true);
    // Present but switched off: every payment condition is listed.
    VEN_CONDPGTO->setFilter([](const DataSet& ds) {
        return ds.fieldByName(QStringLiteral("UTILIZA_EM_PDA")).asString() == QLatin1String("S");
    });
    VEN_CONDPGTO->setFiltered(false);

    const QList<QPair<QString, QString>> porPedido = {{QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("NUMERO_DO_PEDIDO")}};
    // The three detail tables follow the current VEN_PEDIDOC row through NUMERO_DO_PEDIDO.
    VEN_PEDIDOG->setMaster(VEN_PEDIDOC, porPedido);
    VEN_PEDIDOV->setMaster(VEN_PEDIDOC, porPedido);
    VEN_PEDIDOD->setMaster(VEN_PEDIDOC, porPedido);
    VEN_PEDIDOG->setIndexFieldNames(QStringLiteral("ITEM_DO_PEDIDO"));
    VEN_PEDIDOD->setIndexFieldNames(QStringLiteral("DESCRICAO_NUM_LOTE"));
}

TDM_Cupom::~TDM_Cupom()
{
    // These are the five tables opened by conecta plus the customer query; close errors are
    // swallowed because a destructor must not throw.
    for (DataSet* d : {CAD_EMPRESAS, VEN_DESTIN, VEN_TBPRCAB, VEN_TRANSPOR, CAD_TPPAGTO, qryClientes}) {
        try {
            d->close();
        } catch (const ErroDataSet&) {
        }
    }
}

QString TDM_Cupom::LeIni(const QString& secao, const QString& chave, const QString& padrao)
{
    // Delegates to the global settings reader; the GravaIni below delegates the same way.
    return ::LeIni(secao, chave, padrao);
}

void TDM_Cupom::GravaIni(const QString& secao, const QString& chave, const QString& valor)
{
    ::GravaIni(secao, chave, valor);
}

QString TDM_Cupom::ProgramaExtrator()
{
    const QString p = ::LeIni(QStringLiteral("DADOS"), QStringLiteral("Extrator"), QString()).trimmed();
    // An empty or blank "Extrator" setting falls back to "7z".
    return p.isEmpty() ? QStringLiteral("7z") : p;
}

bool TDM_Cupom::ExtratorDisponivel(const QString& programa)
{
    // "/usr/bin/7z" is checked on disk as a file; "7z" is searched for on PATH.
    if (programa.contains(QLatin1Char('/'))) {
        // Any execute bit: the check must not depend on who runs it (root may run anything).
        const QFileInfo f(programa);
        return f.isFile() && (f.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    }
    return !QStandardPaths::findExecutable(programa).isEmpty();
}

void TDM_Cupom::verificaExtrator()
{
    const QString programa = ProgramaExtrator();
    if (!ExtratorDisponivel(programa))
        TMensagens::MSG_Atencao(QStringLiteral("Não foi encontrado o arquivo ") + programa + QStringLiteral(" ! "));
}

std::unique_ptr<EsperaBanco> TDM_Cupom::espera(const QString& mensagem)
{
    // A factory installed by the interface takes precedence over the terminal reporter.
    if (m_criaEspera)
        return m_criaEspera(mensagem);
    return std::make_unique<EsperaTerminal>(mensagem, TMensagens::modo() == TMensagens::Modo::Lote);
}

bool TDM_Cupom::Conectado() const
{
    return m_conexao->aberta();
}

bool TDM_Cupom::Inicia()
{
    CursorEspera cursor;

    QString erroInstalacao;
    // Installation problems are only warnings; start-up goes on.
    InstalaArquivosEntregues(DiretorioAplicacao(), &erroInstalacao);
    if (!erroInstalacao.isEmpty())
        TMensagens::MSG_Atencao(erroInstalacao);

    verificaExtrator();

    QString falha;
    // The connection is closed on failure, so Conectado() reports false afterwards.
    if (!conecta(&falha)) {
        m_conexao->fechar();
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível conectar ao Banco de Dados\r\nVerifique o caminho no arquivo \r\n\r\n")
                             + DiretorioAplicacao() + QStringLiteral("Orvane.ini") + QStringLiteral("\r\n") + falha);
        return false;
    }

    // The script runs on every start and is emptied afterwards, so each statement is applied once;
    // a missing or empty file is skipped silently.
    ExecutaScript(DiretorioAplicacao() + QStringLiteral("Dados/DATAM.sql"), QStringLiteral("Atualizando Base de Dados"), true);

    const ResultadoEsquema esquema = atualizaEsquema(*m_conexao);
    // Schema errors are shown but do not stop start-up.
    if (!esquema.erros.isEmpty())
        TMensagens::MSG_Erro(esquema.erros.join(QStringLiteral("\r\n")));

    try {
        // A customer-list failure is shown, and Inicia still returns true.
        AbreListaClientes();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    return true;
}

bool TDM_Cupom::conecta(QString* falha)
{
    FbParametros p;
    p.servidor = ::LeIni(QStringLiteral("DADOS"), QStringLiteral("Server"), QString()).trimmed();
    // A database on this machine: the rule holds at every start and replaces what the
    // settings held. A folder chosen by ORVANE_HOME holds its own database, so that
    // each installation on the machine has one of its own whatever its folder is called
    // and wherever the program is started from. Otherwise the launcher starts the
    // program in its program folder, and the database lives in the "Orvane" folder
    // beside it. A remote server's path is the server's own and is kept as the
    // settings give it.
    if (servidorLocal(p.servidor))
        ::GravaIni(QStringLiteral("DADOS"), QStringLiteral("Database"), BancoLocal());
    // The default applies only when the key is absent, which cannot happen for a local server
    // because the key was just written.
    m_caminhoBanco = ::LeIni(QStringLiteral("DADOS"), QStringLiteral("Database"),
                           DiretorioAplicacao() + QStringLiteral("Dados/DBQUOR.FDB"));

    p.banco = m_caminhoBanco;
    p.usuario = ::LeIni(QStringLiteral("DADOS"), QStringLiteral("Username"), QStringLiteral("SYSDBA"));
    p.senha = ::LeIni(QStringLiteral("DADOS"), QStringLiteral("Password"), QString());

    // A remote server's path is not on this machine: there the file cannot be
    // looked for, only connected to.
    if (servidorLocal(p.servidor) && !QFileInfo::exists(m_caminhoBanco)) {
        if (!criaBanco(p, falha))
            return false;
    }

    if (!m_conexao->abrir(p, falha))
        return false;
    try {
        // Closing before opening makes each table read again through the new connection.
        for (DataSet* d : {CAD_EMPRESAS, VEN_DESTIN, VEN_TBPRCAB, VEN_TRANSPOR, CAD_TPPAGTO}) {
            d->close();
            d->open();
        }
    } catch (const ErroDataSet& e) {
        if (falha) *falha = e.texto();
        return false;
    }
    return true;
}

QString TDM_Cupom::BancoLocal()
{
    // The variable's folder keeps the database inside it; otherwise a start from /opt/x/bin gives
    // /opt/x/Orvane/Dados/DBQUOR.FDB.
    if (PastaProgramaDaVariavel())
        return QDir::cleanPath(DiretorioAplicacao() + QStringLiteral("Dados/DBQUOR.FDB"));
    QDir pai = QDir::current();
    pai.cdUp();
    return QDir::cleanPath(pai.absoluteFilePath(QStringLiteral("Orvane/Dados/DBQUOR.FDB")));
}

bool TDM_Cupom::criaBanco(const FbParametros& p, QString* falha)
{
    QStringList erros;
    {
        // One wait window for the whole creation: the file, then the delivered script.
        auto aguarde = espera(QStringLiteral("Criando Base de Dados"));
        // The connection is closed before creating so that it does not stay attached to another
        // database.
        m_conexao->fechar();
        QDir().mkpath(QFileInfo(p.banco).absolutePath());
        QString erro;
        // Page size 8192 and WIN1252. Success is judged by whether the file exists, and the
        // engine's message is added only when it reported a failure.
        const bool criado = FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), &erro);
        if (!QFileInfo::exists(p.banco)) {
            if (falha)
                *falha = QStringLiteral("Arquivo DBQUOR.FDB não existe") + (criado || erro.isEmpty() ? QString() : QStringLiteral("\r\n") + erro);
            return false;
        }
        // Script errors do not fail the creation: they are shown after the wait window closes, and
        // the function returns true.
        if (!m_conexao->abrir(p, falha))
            return false;
        const QString arquivo = DiretorioAplicacao() + QStringLiteral("Dados/DBQUOR.sql");
        ScriptSql script;
        if (!script.carregaArquivo(arquivo))
            erros << QStringLiteral("Não foi possível ler o arquivo ") + arquivo;
        else
            erros = executaComEspera(script, *aguarde);
    }
    mostraErrosScript(QStringLiteral("Criando Base de Dados"), erros);
    return true;
}

QStringList TDM_Cupom::executaComEspera(const ScriptSql& script, EsperaBanco& aguarde)
{
    QStringList erros;
    aguarde.defineMaximo(script.quantidade());
    aguarde.definePosicao(0);
    // The callback moves the progress bar to each statement's index as the statement runs.
    const QList<ScriptSql::Falha> falhas = script.executa(*m_conexao, [&aguarde](int indice, int) {
        aguarde.definePosicao(indice);
    });
    for (const ScriptSql::Falha& f : falhas) {
        // Each failure is the statement, a CRLF and the engine's message, both added to the wait
        // window and returned.
        const QString texto = f.comando + QStringLiteral("\r\n") + f.erro;
        aguarde.adicionaErro(texto);
        erros << texto;
    }
    return erros;
}

void TDM_Cupom::mostraErrosScript(const QString& mensagem, const QStringList& erros)
{
    // The wait window closes when the run ends; its error list must not vanish with it.
    if (!erros.isEmpty())
        TMensagens::MSG_Erro(mensagem + QStringLiteral(": ") + QString::number(erros.size())
                             + QStringLiteral(" comando(s) com erro\r\n\r\n") + erros.join(QStringLiteral("\r\n\r\n")));
}

// Returns -1 when there is nothing to run (a missing, unreadable or empty file) and otherwise the
// number of failing statements, so 0 means all of them ran.
int TDM_Cupom::ExecutaScript(const QString& arquivo, const QString& mensagem, bool esvaziar)
{
    if (!QFileInfo::exists(arquivo))
        return -1;
    ScriptSql script;
    if (!script.carregaArquivo(arquivo)) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível ler o arquivo ") + arquivo);
        return -1;
    }
    if (script.quantidade() == 0)
        return -1;

    QStringList erros;
    {
        auto aguarde = espera(mensagem);
        erros = executaComEspera(script, *aguarde);
    }
    if (esvaziar) {
        // The file is truncated even when statements failed, so a failed statement is not retried
        // at the next start.
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            TMensagens::MSG_Erro(QStringLiteral("Não foi possível esvaziar o arquivo ") + arquivo);
    }
    mostraErrosScript(mensagem, erros);
    return erros.size();
}

QStringList TDM_Cupom::Pendencias() const
{
    // A single "sem conexão" entry stands in for the checks that need the database.
    if (!Conectado())
        return {QStringLiteral("sem conexão")};
    return pendenciasBase(*m_conexao);
}

int TDM_Cupom::contaRepresentantes() const
{
    QSqlQuery q = executaSql(*m_conexao, QStringLiteral("SELECT COUNT(*) FROM CAD_REPRESEN"));
    // A query with no row counts as 0 representatives.
    return q.next() ? q.value(0).toInt() : 0;
}

void TDM_Cupom::AbreListaClientes(const QString& representante)
{
    QString sql = QStringLiteral("SELECT CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE FROM CAD_DESTINAT "
                                 "WHERE (TIPO IN ('C', 'F', 'E')) AND (RAZAO_SOCIAL <> '')");
    QVariantList parametros;
    // With an empty representative, every customer of type C, F or E with a name is listed,
    // ordered by name.
    if (!representante.isEmpty()) {
        sql += QStringLiteral(" AND (CODIGO_DO_REPRESENTANTE = ?)");
        parametros << representante;
    }
    sql += QStringLiteral(" ORDER BY RAZAO_SOCIAL");
    // The query is closed before the SQL and parameters are replaced, so the next open uses them.
    qryClientes->close();
    qryClientes->setQuery(m_conexao.get(), sql, parametros);
    qryClientes->open();
}

bool TDM_Cupom::CarregaParametros()
{
    try {
        VEN_P_PEDWIN->close();
        VEN_P_PEDWIN->open();
        // The parameters are the row of the current Sys().Empresa, so the login must have set the
        // company before this call.
        if (!VEN_P_PEDWIN->locate(QStringLiteral("CODIGO_EMPRESA"), Sys().Empresa)) {
            VEN_P_PEDWIN->close();
            TMensagens::MSG_Erro(QStringLiteral("Parametros não Cadastrado para esta Empresa !"));
            return false;
        }
        auto v = [this](const char* coluna) { return VEN_P_PEDWIN->asString(QLatin1String(coluna)); };
        TParametrosPedido& p = ParametrosPedido();
        p.CodigoEmpresa = v("CODIGO_EMPRESA");
        p.CodigoFormaPagto = v("CODIGO_FORMA_PAGTO");
        p.CodigoDestinacao = v("CODIGO_DESTINACAO");
        p.DatasVencimentos = v("DATAS_VENCIMENTOS");
        p.CalculaComissaoVencto = v("CALCULA_COMISSAO_VENCTO");
        p.DescontoUnitario = v("DESCONTO_UNITARIO");
        p.Impostos = v("IMPOSTOS");
        p.UtilizaAlteracaoPreco = v("UTILIZA_ALTERACAO_PRECO");
        p.CodigoTransportadora = v("CODIGO_TRANSPORTADORA");
        p.UtilizaGrade = v("UTILIZA_GRADE");
        p.InformaDadosSocio = v("INFORMA_DADOS_SOCIO");
        p.FormaDeSincronia = v("FORMA_DE_SINCRONIA");
        p.MantemUltimaConsulta = v("MANTEM_ULTIMA_CONSULTA");
        p.UtilizaObsLote = v("UTILIZA_OBS_LOTE");
        // This flag comes from the client code, not from the table: only "0222" makes the
        // observation mandatory.
        p.ObservacaoObrigatoria = Sys().Sys_Cod_Cliente == QLatin1String("0222") ? QStringLiteral("S") : QStringLiteral("N");
        // Two or more representatives; this is the same count that decides whether CAD_DESTINAT
        // filters by representative.
        p.MaisDeUmRepresentante = contaRepresentantes() > 1;
        VEN_P_PEDWIN->close();
        return true;
    } catch (const ErroDataSet& e) {
        // The table is closed on every path, so no parameter row stays open.
        VEN_P_PEDWIN->close();
        TMensagens::MSG_Erro(e.texto());
        return false;
    }
}

bool TDM_Cupom::LockRecordII(DataSet& tabela, TTipoNaveg operacao, bool /*mostraErros*/)
{
    CursorEspera cursor;
    // Record locks of this data module's rows, made on first use.
    auto* travas = findChild<TravasDeDataSets*>(QString(), Qt::FindDirectChildrenOnly);
    if (!travas) travas = new TravasDeDataSets(this);

    // Only a row held by another user is worth trying again: a refused value, a
    // violated constraint or a lost connection would fail the same way each time, so
    // such a failure is shown once and ends the attempt.
    int falhas = 0;
    int mostradas = 0;
    for (;;) {
        QString conflito;
        // Returns true when locked and false on a conflict (keeping its message); any other error
        // is thrown so that the catch below shows it once and ends.
        auto trava = [&] {
            QString erro;
            switch (travas->travar(tabela, &erro)) {
            case TravaRegistros::Resultado::Travado: return true;
            case TravaRegistros::Resultado::Conflito: conflito = erro; return false;
            case TravaRegistros::Resultado::Erro: break;
            }
            throw ErroDataSet(erro);
        };
        try {
            switch (operacao) {
            case tnEditar:
                if (!tabela.isEditing()) {
                    // A conflict leaves the switch and reaches the retry count below; an edit that
                    // fails releases the lock just taken.
                    if (!trava()) break;
                    try {
                        tabela.edit();
                    } catch (...) {
                        travas->liberar(tabela);
                        throw;
                    }
                }
                return true;
            case tnSalvar:
                if (tabela.isEditing()) {
                    // Our own lock would hold up the write of the data set's connection.
                    const bool travada = travas->segura(tabela);
                    travas->liberar(tabela);
                    try {
                        tabela.post();
                    } catch (...) {
                        if (travada && tabela.isEditing()) (void)travas->travar(tabela);
                        throw;
                    }
                }
                return true;
            case tnDeletar:
                // Edits are dropped first, and the lock is taken only to prove that nobody else
                // holds the row, then released before the delete.
                if (tabela.isEditing()) tabela.cancel();
                if (!trava()) break;
                travas->liberar(tabela);
                tabela.deleteRecord();
                return true;
            case tnCancelar:
                if (tabela.isEditing()) tabela.cancel();
                return true;
            }
        } catch (const std::exception& e) {
            const auto* erro = dynamic_cast<const ErroDataSet*>(&e);
            // The text of an ErroDataSet is preferred over what().
            TMensagens::MSG_Erro(erro ? erro->texto() : QString::fromUtf8(e.what()));
            return false;
        }
        // The row is held by another user: silent retries first, then each one shown.
        ++falhas;
        // The retry is immediate, with no pause: the first FalhasSilenciosas conflicts are retried
        // quietly, and each later one is shown until FalhasMostradas have been shown.
        if (falhas <= FalhasSilenciosas)
            continue;
        TMensagens::MSG_Erro(conflito);
        if (++mostradas >= FalhasMostradas)
            return false;
    }
}

double TDM_Cupom::NDecimal(int n, double x)
{
    // Delegates to the global rounding function.
    return ::NDecimal(n, x);
}
