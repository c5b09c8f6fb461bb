#pragma once

#include "tabelaslocais.h"
#include "tiponaveg.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSet;
class FbConexao;
struct FbParametros;
class ScriptSql;

// Progress shown while the data module creates or updates the database: the
// wait window in the program, the terminal in unattended runs, a recorder in tests.
class EsperaBanco {
public:
    virtual ~EsperaBanco() = default;
    virtual void defineMaximo(int maximo) = 0;
    virtual void definePosicao(int posicao) = 0;
    virtual void adicionaErro(const QString& texto) = 0;
};
using CriaEsperaBanco = std::function<std::unique_ptr<EsperaBanco>(const QString& mensagem)>;

// The data module of the order-entry program: the local database connection,
// one table object per local table, the customer list query, the general query,
// the order-entry parameters and the retrying record operation.
//
// The connection settings come from Orvane.ini in the program folder:
// DADOS/Server empty (the default) = the embedded engine opens the file itself;
// a host name = the Firebird server on that host. DADOS/Username (default
// SYSDBA) and DADOS/Password (default empty; the delivered Orvane.ini carries the
// installation's password). The password is never written to logs or messages.
class TDM_Cupom : public QObject {
    Q_OBJECT
public:
    explicit TDM_Cupom(QObject* parent = nullptr);
    ~TDM_Cupom() override;

    // Start-up: delivered files, extractor check, database path, creation from
    // Dados/DBQUOR.sql when the file is missing, connection, the one-shot
    // Dados/DATAM.sql and the schema checks. True when connected; on a
    // connection failure the message has been shown and the connection is closed.
    [[nodiscard]] bool Inicia();
    bool Conectado() const;
    FbConexao& Conexao() const { return *m_conexao; }
    // Path of the database file in use (DADOS/Database).
    QString CaminhoBanco() const { return m_caminhoBanco; }
    // Where the database of a local server lives: <ORVANE_HOME>/Dados/DBQUOR.FDB when the
    // variable chose the program folder, else "Orvane/Dados/DBQUOR.FDB" beside the
    // working folder.
    static QString BancoLocal();

    // Tables missing and schema checks still due; empty when up to date.
    QStringList Pendencias() const;

    // Loads the VEN_P_PEDWIN row of the logged-in company (Sys().Empresa) into
    // ParametrosPedido(). False, after the message, when there is none.
    [[nodiscard]] bool CarregaParametros();

    // One record operation, retried: six failures silently, then each failure is
    // shown before the next try; after the third shown failure (nine attempts in
    // all) it gives up and returns false, so a failure that cannot go away (a
    // violated constraint) does not hold the user forever. mostraErros is accepted
    // for the callers' sake and not used.
    [[nodiscard]] bool LockRecordII(DataSet& tabela, TTipoNaveg operacao, bool mostraErros = true);
    static constexpr int FalhasSilenciosas = 6;
    static constexpr int FalhasMostradas = 3;

    // Cuts x after n decimals, toward zero, never rounding.
    static double NDecimal(int n, double x);

    // Customer list (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE of the
    // customers, suppliers and others with a name, by name). With a representative
    // only that representative's customers are listed.
    void AbreListaClientes(const QString& representante = QString());

    // Program used to unpack head-office packages (DADOS/Extrator, default 7z) and
    // whether it can be found (a path, or a name looked up on PATH).
    static QString ProgramaExtrator();
    static bool ExtratorDisponivel(const QString& programa);

    // Settings of Orvane.ini in the program folder (the shared LeIni / GravaIni).
    static QString LeIni(const QString& secao, const QString& chave, const QString& padrao);
    static void GravaIni(const QString& secao, const QString& chave, const QString& valor);

    // How the wait window is made (tests and unattended runs replace it).
    void defineEspera(CriaEsperaBanco cria) { m_criaEspera = std::move(cria); }

    // Runs a script file statement by statement with the wait window; failing
    // statements go to its error list and the run goes on. A file without
    // statements is left alone. esvaziar: the file is saved back empty afterwards.
    // Returns the number of failed statements, or -1 when nothing ran.
    int ExecutaScript(const QString& arquivo, const QString& mensagem, bool esvaziar);

    // Table objects, one per local table, named like the table.
#define ORVANE_DECLARA_TABELA(t) DataSet* const t;
    ORVANE_TABELAS_LOCAIS(ORVANE_DECLARA_TABELA)
#undef ORVANE_DECLARA_TABELA
    DataSet* const qryClientes;   // customer list
    DataSet* const ibcGQuery;     // general query (search windows hand back their row here)

    QString FCodDestinAnterior;
    QString FCodDestinAnterior2;

private:
    bool conecta(QString* falha);
    bool criaBanco(const FbParametros& p, QString* falha);
    void verificaExtrator();
    int contaRepresentantes() const;
    std::unique_ptr<EsperaBanco> espera(const QString& mensagem);
    QStringList executaComEspera(const ScriptSql& script, EsperaBanco& aguarde);
    static void mostraErrosScript(const QString& mensagem, const QStringList& erros);

    std::unique_ptr<FbConexao> m_conexao;
    CriaEsperaBanco m_criaEspera;
    QString m_caminhoBanco;
};
