/*
 * Test fixture that gives each test a fresh program folder named "Orvane" inside a temporary
 * directory, with an open data module and reset global state. SetUp points ORVANE_HOME and the
 * current directory at that folder, clears the system, supervisor and order parameters, starts the
 * data module and clears the message script. Every helper runs against the connection of `dm`, so
 * SetUp must have finished before any of them is called. The helpers seed companies and users, run
 * and read SQL, collect recorded messages by type and import a folder. TearDown releases the data
 * module and restores the previous directory and environment.
 */
#include "programa.h"

#include "aplicacao.h"
#include "checausuario.h"
#include "dataset.h"
#include "importacao.h"
#include "sistema.h"
#include "transacao.h"

#include <QDir>
#include <QSqlQuery>

void ProgramaOrvane::SetUp()
{
    ASSERT_TRUE(m_raiz.isValid());
    // The trailing slash is part of the stored path, so callers can append a file name to
    // `pasta()` directly.
    m_pasta = QDir(m_raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(m_pasta));
    // The caller's directory is saved before it is changed below; TearDown returns to it.
    m_cwd = QDir::currentPath();
    qputenv("ORVANE_HOME", m_pasta.toUtf8());
    qputenv("ORVANE_SEM_ESPERA", "1");
    definePastaPrograma("ORVANE_HOME");
    // From here on, relative paths opened by the code under test resolve inside the temporary
    // folder.
    QDir::setCurrent(m_pasta);
    m_roteiro = std::make_unique<TRoteiroMensagens>();
    // Global system state, supervisor flag and order parameters are reset so that one test's
    // values do not reach the next.
    Sys() = TSys{};
    SysSupervisor() = false;
    ParametrosPedido() = TParametrosPedido{};
    dm = std::make_unique<TDM_Cupom>();
    // A data module that fails to start stops the test here, before any helper uses its
    // connection.
    ASSERT_TRUE(dm->Inicia());
    TMensagens::limpaRoteiro();
}

void ProgramaOrvane::TearDown()
{
    dm.reset();
    m_roteiro.reset();
    QDir::setCurrent(m_cwd);
    qunsetenv("ORVANE_HOME");
}

void ProgramaOrvane::sql(const QString& comando, const QVariantList& p)
{
    try {
        // Any ErroDataSet becomes a non-fatal failure that names the statement, so the test keeps
        // running. `conta` and `valor` do not catch.
        executaSql(dm->Conexao(), comando, p);
    } catch (const ErroDataSet& e) {
        ADD_FAILURE() << comando.toStdString() << ": " << e.texto().toStdString();
    }
}

int ProgramaOrvane::conta(const QString& comando, const QVariantList& p)
{
    QSqlQuery q = executaSql(dm->Conexao(), comando, p);
    // -1 marks "no row", which stays distinguishable from a count of 0.
    return q.next() ? q.value(0).toInt() : -1;
}

QString ProgramaOrvane::valor(const QString& comando, const QVariantList& p)
{
    QSqlQuery q = executaSql(dm->Conexao(), comando, p);
    return q.next() ? q.value(0).toString() : QStringLiteral("<nenhum>");
}

void ProgramaOrvane::usuario(const QString& chapa, const QString& nivel, const QString& balcao,
                             const QString& emp, const QString& senha, const QString& representante)
{
    // Values bind in column order, so the empresa argument goes to COD_EMPRESA before balcao goes
    // to USUARIO_BALCAO, although the signature takes them the other way round. The stored
    // password is `DigestoSenha(senha)`, not the plain text.
    sql(QStringLiteral("INSERT INTO CAD_USUARIOS (ID, CHAPA, NOME, NIVEL_DE_ACESSO, COD_EMPRESA, USUARIO_BALCAO, "
                       "CODIGO_REPRESENTANTE, SENHA) VALUES (NEXT VALUE FOR GEN_CAD_USUARIOS_ID, ?, ?, ?, ?, ?, ?, ?)"),
        {chapa, QStringLiteral("Usuário ") + chapa, nivel, emp, balcao, representante, DigestoSenha(senha)});
}

void ProgramaOrvane::empresa(const QString& codigo, const QString& razao, bool comParametros)
{
    // The fantasy name is the razao truncated to its first 20 characters.
    sql(QStringLiteral("INSERT INTO CAD_EMPRESAS (ID, CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA, NOME_FANTASIA_EMPRESA) "
                       "VALUES (NEXT VALUE FOR GEN_CAD_EMPRESAS_ID, ?, ?, ?)"),
        {codigo, razao, razao.left(20)});
    // With comParametros, the company also gets a VEN_P_PEDWIN row with sync form 'N' and grid use
    // 'S'.
    if (comParametros)
        sql(QStringLiteral("INSERT INTO VEN_P_PEDWIN (ID, CODIGO_EMPRESA, FORMA_DE_SINCRONIA, UTILIZA_GRADE) "
                           "VALUES (NEXT VALUE FOR GEN_VEN_P_PEDWIN_ID, ?, 'N', 'S')"),
            {codigo});
}

QStringList ProgramaOrvane::textos(TTipoMensagem tipo)
{
    QStringList r;
    // Texts come back in the order the calls were recorded, filtered to the one type.
    for (const TChamadaMensagem& c : TMensagens::chamadas())
        if (c.tipo == tipo)
            r << c.texto;
    return r;
}

bool ProgramaOrvane::importaPasta(const QString& pasta)
{
    const importacao::Listagem lista = importacao::listaArquivos(pasta, QString());
    // A listing that is not Ok returns false before the database is touched.
    if (lista.situacao != importacao::SituacaoListagem::Ok)
        return false;
    importacao::Importador importador(dm->Conexao());
    const importacao::ResumoImportacao r = importador.importa(lista.arquivos, QStringLiteral("Importação"), QStringLiteral("Fim"));
    // Success needs no failures, no abort and at least one table imported, so an Ok listing with
    // no files still returns false.
    return r.falhas == 0 && !r.abortada && r.importadas > 0;
}
