#pragma once

// The importer's data module: where the back office lives, the connection to its
// database, the table components the posting edits record by record, and the
// record-lock routine.

#include "catalogo.h"
#include "fbconexao.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSet;
class TravaRegistros;

// Where the back office is: the root folder (holding Sistemas/) or a server.
struct LocalRetaguarda {
    QString raiz;        // root folder, ends with "/"; empty for a server
    QString servidor;    // host name; empty = embedded engine
    QString banco;       // database file (on the server when servidor is set)
};

// Result of resolving the back office's location.
struct ResolucaoRetaguarda {
    bool encontrada = false;
    LocalRetaguarda local;
    QString mensagemErro;   // the error dialog's text when not found
};

// The location from the program's arguments (without the program name): the first
// argument is a folder holding Sistemas/ or "host[/port]:/path" of a server (a path
// ending in ".FDB" is the database itself, otherwise its root). Without arguments: the folder in
// QUOR_RETAGUARDA, else "retaguarda/" in the program folder.
ResolucaoRetaguarda resolveRetaguarda(const QStringList& argumentos, const QString& variavelAmbiente,
                                      const QString& pastaPrograma);
// A back office on a server: "host:/path" or "host/port:/path", the path being the
// database itself when it ends in ".FDB", otherwise its root folder on the server.
// false (local untouched) when the text names a folder of this machine.
bool retaguardaEmServidor(const QString& texto, LocalRetaguarda* local);
// Sistemas/RETAGUARDA.FDB under a root folder.
QString bancoDaRaiz(const QString& raiz);

// Database user and password: Nidral.ini in the program folder, section RETAGUARDA,
// keys Usuario and Senha; the environment (QUOR_RETAGUARDA_USUARIO,
// QUOR_RETAGUARDA_SENHA) overrides it. No built-in password.
void credenciaisRetaguarda(FbParametros& p, const QString& pastaPrograma);

// The back office of a command-line mode: located by the first-argument rules (with
// QUOR_RETAGUARDA, without the screen's dialog) and given its credentials. false,
// with the message in *erro, when it is not found.
bool retaguardaDaLinhaDeComando(const QStringList& argumentos, const QString& pastaPrograma, FbParametros* p,
                                QString* erro);

class TDM_BDE : public QObject {
    Q_OBJECT
public:
    // Session set-up from the program's arguments; a missing location shows the error
    // dialog and leaves the session closed (every table access then fails).
    explicit TDM_BDE(const QStringList& argumentos, QObject* parent = nullptr);
    // Set-up on known connection parameters (tests, command-line modes).
    explicit TDM_BDE(const FbParametros& parametros, QObject* parent = nullptr);
    ~TDM_BDE() override;

    bool sessaoAberta() const;
    const QString& erroSessao() const { return m_erroSessao; }
    FbConexao& conexao() { return *m_conexao; }
    const LocalRetaguarda& local() const { return m_local; }

    // Error lines for the screen log (ExecutaQuery failures, ...). Without a receiver
    // they go to the program's warning output.
    std::function<void(const QString&)> logErro;
    void registraErro(const QString& linha);

    // Puts the current record of a table component into the state asked: tnEditar
    // (edit, after locking the row against other connections), tnSalvar (post when
    // editing or inserting), tnDeletar (delete). One attempt; false when it failed.
    bool LockRecord(DataSet& Tabela, TTipoNaveg TipoNaveg, bool MostrarMsgErro);
    // Whether the current record is locked by this or another connection.
    bool IsRecordLocked(DataSet& Table);

    // Table components, by component name ("NotaEC", "RqItem", "estTpPagto",
    // "cadTpPagto", ...) or by table; nullptr when there is none.
    DataSet* componente(const QString& nome) const;
    DataSet* componente(TTabelas tabela) const;
    QStringList nomesComponentes() const;
    DataSet& GQuery() { return *m_gquery; }

    // Key columns of a back-office table as created by this system.
    static QStringList colunasChave(TTabelas tabela);

private:
    void preparaSessao(const FbParametros& p);
    void criaComponentes();
    bool duplicado(DataSet& t, const QString& tabela);

    std::unique_ptr<FbConexao> m_conexao;
    std::unique_ptr<TravaRegistros> m_travas;
    LocalRetaguarda m_local;
    QString m_erroSessao;
    QHash<QString, DataSet*> m_componentes;     // owned through QObject parenting
    QHash<int, DataSet*> m_porTabela;
    QStringList m_ordemComponentes;
    DataSet* m_gquery = nullptr;
};
