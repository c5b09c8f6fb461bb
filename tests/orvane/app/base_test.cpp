// Local database of the order-entry program: creation from the delivered
// script, the update script, the schema checks, the connection settings, the
// order-entry parameters and the retrying record operation, on a real embedded
// Firebird database in a temporary program folder.
#include "aplicacao.h"
#include "arquivosentregues.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "esquema.h"
#include "fbconexao.h"
#include "funcoes.h"
#include "mensagens.h"
#include "scriptsql.h"
#include "sistema.h"
#include "transacao.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <iterator>
#include <vector>

namespace {

// qputenv takes bytes, so paths are passed as UTF-8.
QByteArray u8(const QString& s) { return s.toUtf8(); }

// An empty program folder named "Orvane" (the database rule puts the file in
// "Orvane/Dados" beside the working folder), with the process working in it as
// the launcher would start it. Messages are scripted and recorded.
class ProgramaTemporario : public ::testing::Test {
protected:
    // The order matters. ORVANE_HOME is set before definePastaPrograma reads it by name, and the
    // working folder is switched afterwards. Sys() and ParametrosPedido() return shared state that
    // outlives a test, so both are reset to defaults here so no earlier test's values carry over.
    void SetUp() override
    {
        ASSERT_TRUE(m_raiz.isValid());
        // The trailing slash lets caminho() append relative paths such as "Dados/DBQUOR.FDB"
        // directly.
        m_pasta = QDir(m_raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_pasta));
        // Saved so TearDown can return the process to its previous working folder.
        m_cwdAnterior = QDir::currentPath();
        qputenv("ORVANE_HOME", u8(m_pasta));
        definePastaPrograma("ORVANE_HOME");
        QDir::setCurrent(m_pasta);
        // Held by pointer so TearDown can end the message script before it restores the working
        // folder and environment.
        m_roteiro = std::make_unique<TRoteiroMensagens>();
        Sys() = TSys{};
        ParametrosPedido() = TParametrosPedido{};
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the script ends, then the working folder is restored, then
        // ORVANE_HOME is removed.
        m_roteiro.reset();
        QDir::setCurrent(m_cwdAnterior);
        qunsetenv("ORVANE_HOME");
    }

    QString caminho(const QString& relativo) const { return m_pasta + relativo; }
    // Follows the rule in the class comment: the database lives in "Dados" inside the program
    // folder.
    QString banco() const { return caminho(QStringLiteral("Dados/DBQUOR.FDB")); }

    // Returns the texts of the recorded messages of one type, in call order. Example:
    // textos(MsErro) after a failed connection holds that one error text.
    static QStringList textos(TTipoMensagem tipo)
    {
        QStringList r;
        for (const TChamadaMensagem& c : TMensagens::chamadas())
            if (c.tipo == tipo) r << c.texto;
        return r;
    }

    // Creates the parent folder first, so "Dados/DATAM.sql" can be written into an empty program
    // folder. Truncate replaces any earlier content. The ASSERT only returns from this helper; the
    // calling test goes on and reports the failure.
    static void grava(const QString& arquivo, const QByteArray& conteudo)
    {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    // A file that cannot be opened reads as "<ausente>", so it never equals expected content. Even
    // the empty QByteArray expected for an emptied script cannot be matched by a missing file.
    static QByteArray le(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    // Column names in position order, trimmed because the catalogue stores them blank-padded.
    // Comparisons against lists of names and zero-based indexes rely on this.
    static QStringList colunas(FbConexao& c, const QString& tabela)
    {
        QSqlQuery q = executaSql(c,
                                 QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"),
                                 {tabela});
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        return r;
    }

    // Gives the first column of the first row as an int, or -1 when there is no row. Counts and
    // IDs are never negative, so -1 marks absence.
    static int conta(FbConexao& c, const QString& sql, const QVariantList& p = {})
    {
        QSqlQuery q = executaSql(c, sql, p);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A database made on an older schema: the delivered script, then every column the
    // start-up checks deal with taken away or narrowed, as older installations have it.
    void criaBancoAntigo()
    {
        // The delivered script is copied first, because the schema comes from "Dados/DBQUOR.sql"
        // rather than being built in code.
        InstalaArquivosEntregues(m_pasta);
        FbParametros p;
        p.banco = banco();
        QString erro;
        // The database is created with 8192-byte pages and the WIN1252 character set. The old
        // schema starts as the full current one, and the statements below take it back.
        ASSERT_TRUE(FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), &erro)) << erro.toStdString();
        FbConexao c(QStringLiteral("antigo"));
        ASSERT_TRUE(c.abrir(p, &erro)) << erro.toStdString();
        ScriptSql s;
        ASSERT_TRUE(s.carregaArquivo(caminho(QStringLiteral("Dados/DBQUOR.sql"))));
        // executa returns the failed statements, so an empty list means the whole delivered script
        // ran.
        ASSERT_TRUE(s.executa(c).isEmpty());
        // Columns are dropped so they are missing, or dropped and re-added narrower so they are
        // too narrow, e.g. OBSERVACAO_DO_PEDIDO at 100 where the checks later expect 300. CPF goes
        // to position 13, one-based, which is directly after NUMERO_CHEQUE at zero-based 11 in
        // VEN_PEDIDOV. The REC_DUPLIC row is data whose PAG_2 value must survive when PAG_3 is put
        // back in its place.
        const QStringList antigos = {
            QStringLiteral("ALTER TABLE CAD_DESTINFO DROP CGC_CPF_PAI_SOCIO"),
            QStringLiteral("ALTER TABLE CAD_DESTINFO DROP CGC_CPF_MAE_SOCIO"),
            QStringLiteral("ALTER TABLE REC_DUPLIC DROP PAG_3"),
            QStringLiteral("ALTER TABLE REC_DUPLIC DROP SEQ_NOSSO_NUMERO"),
            QStringLiteral("ALTER TABLE REC_DUPLIC DROP NUMERO_DO_LOTE"),
            QStringLiteral("ALTER TABLE REC_DUPLIC DROP DT_ULTIMA_ANOTACAO"),
            QStringLiteral("ALTER TABLE CAD_DESTINAT DROP NIRE"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOC DROP OBSERVACAO_DO_PEDIDO"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOC ADD OBSERVACAO_DO_PEDIDO VARCHAR(100)"),
            QStringLiteral("ALTER TABLE VEN_P_PEDWIN DROP INFORMA_DADOS_SOCIO"),
            QStringLiteral("ALTER TABLE VEN_P_PEDWIN DROP FORMA_DE_SINCRONIA"),
            QStringLiteral("ALTER TABLE VEN_P_PEDWIN DROP MANTEM_ULTIMA_CONSULTA"),
            QStringLiteral("ALTER TABLE VEN_P_PEDWIN DROP UTILIZA_OBS_LOTE"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOD DROP OBSERVACAO"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOD ADD OBSERVACAO VARCHAR(70)"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOC DROP SELECAO"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOG DROP OBSERVACAO_ITEM"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOC DROP DESCONTO_DIGITADO"),
            // The cheque document of older databases: 18 characters, in its place after NUMERO_CHEQUE.
            QStringLiteral("ALTER TABLE VEN_PEDIDOV DROP CPF"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOV ADD CPF VARCHAR(18)"),
            QStringLiteral("ALTER TABLE VEN_PEDIDOV ALTER COLUMN CPF POSITION 13"),
            QStringLiteral("INSERT INTO REC_DUPLIC (NUMERO_DO_LANCAMENTO, PAG_1, PAG_2) VALUES ('000042', 'A', 'B')"),
        };
        QStringList grade;
        // Drops STATUS_GRADE1 through STATUS_GRADE12. Each must succeed, so the delivered schema
        // has to hold all twelve.
        for (int i = 1; i <= 12; ++i)
            grade << QStringLiteral("ALTER TABLE EST_ITEN_COR DROP STATUS_GRADE%1").arg(i);
        // Each statement runs on its own query, so a failure names the exact statement and stops
        // the helper.
        for (const QString& sql : antigos + grade) {
            QSqlQuery q(c.db());
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
    }

    // Owns the temporary root, which is removed with the fixture. m_pasta is its "Orvane/" folder,
    // always with a trailing slash.
    QTemporaryDir m_raiz;
    QString m_pasta;
    QString m_cwdAnterior;
    std::unique_ptr<TRoteiroMensagens> m_roteiro;
};

// Records what the data module shows in its wait window.
struct EsperaGravada {
    // One opened wait window. maximo and posicao start at -1, so "never set" is told apart from a
    // legitimate 0.
    struct Janela {
        QString mensagem;
        int maximo = -1;
        int posicao = -1;
        QStringList erros;
    };
    std::vector<Janela> janelas;

    // Each call of the returned factory appends a window record and gives back a recorder for it.
    // The factory captures this, so the EsperaGravada must still exist whenever the data module
    // opens a window.
    CriaEsperaBanco fabrica()
    {
        return [this](const QString& mensagem) -> std::unique_ptr<EsperaBanco> {
            janelas.push_back({mensagem});
            // Stores an index rather than a reference into janelas, because a later push_back can
            // reallocate the vector and invalidate references while this recorder still lives.
            struct Gravador : EsperaBanco {
                EsperaGravada* dono;
                size_t i;
                Gravador(EsperaGravada* d, size_t n) : dono(d), i(n) {}
                void defineMaximo(int m) override { dono->janelas[i].maximo = m; }
                void definePosicao(int p) override { dono->janelas[i].posicao = p; }
                void adicionaErro(const QString& t) override { dono->janelas[i].erros << t; }
            };
            // The index of the entry just pushed, e.g. 0 for the first window a start opens.
            return std::make_unique<Gravador>(this, janelas.size() - 1);
        };
    }
};

// A wait window that shows nothing.
CriaEsperaBanco semEspera()
{
    // For tests that do not inspect the wait window: every call is accepted and discarded.
    return [](const QString&) -> std::unique_ptr<EsperaBanco> {
        struct Nada : EsperaBanco {
            void defineMaximo(int) override {}
            void definePosicao(int) override {}
            void adicionaErro(const QString&) override {}
        };
        return std::make_unique<Nada>();
    };
}

// ---------------------------------------------------------------- creation

TEST_F(ProgramaTemporario, EmptyFolderGetsDeliveredFilesAndANewDatabaseWithEveryTable)
{
    EsperaGravada espera;
    TDM_Cupom dm;
    dm.defineEspera(espera.fabrica());
    // Starting on an empty folder must install the delivered files, create the database and open
    // it. On failure, the recorded errors are printed.
    ASSERT_TRUE(dm.Inicia()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();

    for (const char* f : {"Orvane.ini", "Dados/DBQUOR.sql"})
        EXPECT_TRUE(QFileInfo::exists(caminho(QLatin1String(f)))) << f;
    for (const char* d : {"Relatorios", "Imagens"})
        EXPECT_TRUE(QFileInfo(caminho(QLatin1String(d))).isDir()) << d;
    // Canonical paths are compared so that a relative path and an absolute path to the same file
    // still match.
    EXPECT_EQ(QFileInfo(dm.CaminhoBanco()).canonicalFilePath(), QFileInfo(banco()).canonicalFilePath());
    // The start writes the database path into the settings file under DADOS/Database.
    EXPECT_EQ(QFileInfo(LeIni(QStringLiteral("DADOS"), QStringLiteral("Database"), QString())).canonicalFilePath(),
              QFileInfo(banco()).canonicalFilePath());

    // The creation ran in the wait window, every statement, none failing.
    ASSERT_EQ(espera.janelas.size(), 1u);
    EXPECT_EQ(espera.janelas[0].mensagem, QStringLiteral("Criando Base de Dados"));
    // 48 * 3 = 144, so the count must exceed three statements for each of the 48 local tables.
    EXPECT_GT(espera.janelas[0].maximo, 48 * 3);
    // The position equals the maximum only if progress reached the last statement.
    EXPECT_EQ(espera.janelas[0].posicao, espera.janelas[0].maximo);
    EXPECT_TRUE(espera.janelas[0].erros.isEmpty()) << espera.janelas[0].erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();

    ASSERT_EQ(tabelasLocais().size(), 48);
    for (const QString& t : tabelasLocais()) {
        EXPECT_TRUE(tabelaExiste(dm.Conexao(), t)) << t.toStdString();
        // Each table has its own generator named GEN_<table>_ID, e.g. GEN_CAD_CIDADES_ID used by
        // the ID test below.
        EXPECT_EQ(conta(dm.Conexao(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                        {QStringLiteral("GEN_") + t + QStringLiteral("_ID")}),
                  1)
            << t.toStdString();
        // value(0) gives an empty string for a table with no columns, so such a table fails
        // instead of crashing. ID must be the first column of every table.
        EXPECT_EQ(colunas(dm.Conexao(), t).value(0), QStringLiteral("ID")) << t.toStdString();
    }
    // Nothing is left for the schema checks on a freshly created database.
    EXPECT_TRUE(dm.Pendencias().isEmpty()) << dm.Pendencias().join(QLatin1Char(',')).toStdString();
}

TEST_F(ProgramaTemporario, ColumnOrderFollowsTheHeadOfficeFileLayout)
{
    TDM_Cupom dm;
    EsperaGravada espera;
    dm.defineEspera(espera.fabrica());
    ASSERT_TRUE(dm.Inicia());

    struct Caso {
        const char* tabela;
        QStringList esperadas;   // whole table, in order
    };
    const std::vector<Caso> casos = {
        {"CAD_EMPRESAS",
         {"ID", "CODIGO_DA_EMPRESA", "NOME_FANTASIA_EMPRESA", "RAZAO_SOCIAL_EMPRESA", "ENDERECO_EMPRESA", "BAIRRO_EMPRESA",
          "CEP_EMPRESA", "CIDADE_EMPRESA", "UF_EMPRESA", "CGC_EMPRESA", "IE_EMPRESA", "TELEFONE_EMPRESA", "TELEX_EMPRESA",
          "FAX_EMPRESA", "CONTATO_EMPRESA", "CONTA_CONTABIL_EMPRESA", "ATIVIDADE", "TIPO_DA_EMPRESA", "PADRAO_DO_SISTEMA"}},
        // the lookup column LOOKUP_ITENS_REFERENCIA is not stored
        {"VEN_TBPRITE",
         {"ID", "CODIGO_DA_TABELA", "CODIGO_DO_ITEM", "TIPO_DO_ITEM", "DESCRICAO_DO_ITEM", "UNIDADE_FISCAL", "PRECO_UNITARIO",
          "DATA_ULTIMO_REAJUSTE", "TAXA_ULTIMO_REAJUSTE", "EM_PROMOCAO"}},
        {"VEN_PEDIDOV",
         {"ID", "NUMERO_DO_PEDIDO", "SEQUENCIA", "NUMERO_DE_DIAS", "DATA", "VALOR", "FORMA_DE_PAGAMENTO", "CODIGO_BANCO",
          "NOME_BANCO", "AGENCIA", "NUMERO_CONTA", "NUMERO_CHEQUE", "CPF", "TIPO_EMITENTE", "TITULAR_CHEQUE", "CIDADE", "UF",
          "OBSERVACAO", "NUMERO_DO_CARTAO", "NOME_DO_CARTAO", "VALOR_DA_COMISSAO"}},
        {"VEN_PEDIDOD", {"ID", "NUMERO_DO_PEDIDO", "SEQUENCIA", "DESCRICAO_NUM_LOTE", "DESCRICAO_COND_PAGTO", "OBSERVACAO"}},
        {"EST_CORES", {"ID", "CODIGO_DA_COR_TECIDO", "DESCRICAO_DA_COR_TECIDO", "SIGLA_COR_TECIDO"}},
        {"CAD_DESTINFO",
         {"ID", "CODIGO", "REFERENCIA_COMERCIAL1", "REFERENCIA_COMERCIAL2", "REFERENCIA_COMERCIAL3", "REFERENCIA_BANCARIA", "SPC",
          "CONSULTA_SPC", "PAI_SOCIO", "MAE_SOCIO", "RENDA_FATURAMENTO", "NOME_PARENTE", "ENDERECO_PARENTE", "LOCAL_TRABALHO",
          "ENDERECO_TRABALHO", "TEMPO_TRABALHO", "IMOVEL_PROPRIO_VALOR", "DATA_DE_NASCIMENTO", "NOME_FIADOR", "ENDERECO_FIADOR",
          "CGC_CPF_FIADOR", "TELEFONE_FIADOR", "CGC_CPF_PAI_SOCIO", "CGC_CPF_MAE_SOCIO"}},
    };
    // Whole tables are compared as lists, so a missing, extra or moved column all fail the same
    // check.
    for (const Caso& c : casos)
        EXPECT_EQ(colunas(dm.Conexao(), QLatin1String(c.tabela)), c.esperadas) << c.tabela;

    // Long tables: spot positions (0-based) against the lists.
    struct Posicao {
        const char* tabela;
        int indice;
        const char* coluna;
    };
    // Indexes are zero-based over colunas(). For example, REC_DUPLIC places PAG_2 at 44 and PAG_3
    // at 45, directly after it.
    const std::vector<Posicao> posicoes = {
        {"CAD_REPRESEN", 31, "CODIGO_PESSOA"},              // NOME_EMPRESA (lookup) not stored after it
        {"CAD_DESTINAT", 63, "REGIME_TRIBUTARIO"},
        {"CAD_DESTINAT", 64, "NIRE"},
        {"EST_ITENS", 28, "DTAMANHO"},
        {"EST_ITENS", 68, "FLAG3"},
        {"REC_DUPLIC", 44, "PAG_2"},
        {"REC_DUPLIC", 45, "PAG_3"},                         // where the upgrade moves it
        {"REC_DUPLIC", 61, "DT_ULTIMA_ANOTACAO"},
        {"EST_TPGRADE", 3, "CODIGO_ITEM1"},
        {"EST_TPGRADE", 26, "TITULO_GRADE12"},
        {"VEN_P_PEDWIN", 38, "UTILIZA_OBS_LOTE"},
        {"VEN_PEDIDOG", 10, "QTD1"},
        {"VEN_PEDIDOG", 22, "QUANTIDADE"},
        {"VEN_PEDIDOG", 35, "QUANTIDADE_FATURADA"},
        {"VEN_PEDIDOG", 80, "OBSERVACAO_ITEM"},
        {"VEN_PEDIDOG", 81, "NBM"},
        {"VEN_PEDIDOC", 1, "NUMERO_DO_PEDIDO"},
        {"VEN_PEDIDOC", 88, "SELECAO"},
        {"VEN_PEDIDOC", 96, "NUMERO_PEDIDO_ORIGEM"},
        {"VEN_PEDIDOC", 97, "DESCONTO_DIGITADO"},   // this workstation's only: after every sent column
    };
    for (const Posicao& p : posicoes) {
        const QStringList cols = colunas(dm.Conexao(), QLatin1String(p.tabela));
        EXPECT_EQ(cols.value(p.indice), QLatin1String(p.coluna)) << p.tabela << "[" << p.indice << "]";
    }
    // The total sizes make the spot checks at 97, 81 and 61 the last column of each table. For
    // VEN_PEDIDOC, 98 columns put DESCONTO_DIGITADO last.
    EXPECT_EQ(colunas(dm.Conexao(), QStringLiteral("VEN_PEDIDOC")).size(), 98);
    EXPECT_EQ(colunas(dm.Conexao(), QStringLiteral("VEN_PEDIDOG")).size(), 82);
    EXPECT_EQ(colunas(dm.Conexao(), QStringLiteral("REC_DUPLIC")).size(), 62);
}

TEST_F(ProgramaTemporario, IdComesFromTheTablesGeneratorOnInsert)
{
    TDM_Cupom dm;
    EsperaGravada espera;
    dm.defineEspera(espera.fabrica());
    ASSERT_TRUE(dm.Inicia());
    FbConexao& c = dm.Conexao();

    // The head-office import writes "Null" for ID; other code leaves it out.
    executaSql(c, QStringLiteral("INSERT INTO CAD_CIDADES VALUES (NULL, 'CURITIBA', 'PR', '4106902', '41', 'BRASIL', '1058')"));
    // The second insert leaves ID out of the column list altogether. Both forms must get an ID.
    executaSql(c, QStringLiteral("INSERT INTO CAD_CIDADES (CIDADE, UF) VALUES ('LONDRINA', 'PR')"));
    QSqlQuery q = executaSql(c, QStringLiteral("SELECT ID, CIDADE FROM CAD_CIDADES ORDER BY ID"));
    QList<int> ids;
    while (q.next()) ids << q.value(0).toInt();
    // The NULL written for ID was replaced as well: IDs 1 and 2 come in insertion order.
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    // GEN_ID with step 0 reads the generator's current value without advancing it. A value of 2
    // shows that both rows drew from it.
    EXPECT_EQ(conta(c, QStringLiteral("SELECT GEN_ID(GEN_CAD_CIDADES_ID, 0) FROM RDB$DATABASE")), 2);

    // Through the table object of the data module.
    dm.VEN_PEDIDOC->open();
    dm.VEN_PEDIDOC->append();
    dm.VEN_PEDIDOC->setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000001"));
    dm.VEN_PEDIDOC->post();
    // The data module's record reads back the ID assigned on post. It is 1 because each table has
    // its own generator, independent of CAD_CIDADES's, which is already at 2.
    EXPECT_EQ(dm.VEN_PEDIDOC->asInteger(QStringLiteral("ID")), 1);
    EXPECT_EQ(conta(c, QStringLiteral("SELECT ID FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {QStringLiteral("000001")}), 1);
}

// ---------------------------------------------------------------- scripts

TEST_F(ProgramaTemporario, UpdateScriptRunsOnceAndIsEmptiedUnlessItHoldsNoStatement)
{
    struct Caso {
        const char* nome;
        QByteArray datam;
        int linhas;            // CAD_SYSTABLE rows afterwards
        bool esvaziado;        // file saved back empty
        int falhas;            // statements in the wait window's error list
        int comandos;          // statements the wait window counts
    };
    // Traced: "failing statement in the middle" counts 3 statements with 1 failure. The third
    // still runs, so 2 rows exist and the file is emptied. A file holding only comments or nothing
    // has no statement, so no window opens and the file is left as it was.
    const std::vector<Caso> casos = {
        {"two statements", "INSERT INTO CAD_SYSTABLE (CODIGO_DO_CLIENTE) VALUES ('0001');\n"
                           "INSERT INTO CAD_SYSTABLE (CODIGO_DO_CLIENTE) VALUES ('0002');\n",
         2, true, 0, 2},
        {"failing statement in the middle", "INSERT INTO CAD_SYSTABLE (CODIGO_DO_CLIENTE) VALUES ('0001');\n"
                                            "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);\n"
                                            "INSERT INTO CAD_SYSTABLE (CODIGO_DO_CLIENTE) VALUES ('0003');\n",
         2, true, 1, 3},
        {"comments and blank lines only", "-- nada a fazer\n\n/* ainda nada */\n   \n", 0, false, 0, 0},
        {"empty file", "", 0, false, 0, 0},
    };
    {
        // The first start creates the database, so the starts in the loop only run the update
        // script. The block ends this data module before the loop starts its own.
        TDM_Cupom dm;
        dm.defineEspera(semEspera());
        ASSERT_TRUE(dm.Inicia());
    }
    const QString datam = caminho(QStringLiteral("Dados/DATAM.sql"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case writes its own script. Clearing the recorded messages makes textos() count
        // this case's messages only.
        grava(datam, c.datam);
        TMensagens::limpaRoteiro();
        {
            EsperaGravada espera;
            TDM_Cupom dm;
            dm.defineEspera(espera.fabrica());
            ASSERT_TRUE(dm.Inicia());
            EXPECT_EQ(conta(dm.Conexao(), QStringLiteral("SELECT COUNT(*) FROM CAD_SYSTABLE")), c.linhas);
            // The emptied file must read as zero bytes, not as missing. A script that did not run
            // must be byte for byte unchanged.
            EXPECT_EQ(le(datam), c.esvaziado ? QByteArray() : c.datam);
            // A window opens only when the script ran, and that must happen exactly when the file
            // gets emptied.
            const bool rodou = espera.janelas.size() == 1;
            EXPECT_EQ(rodou, c.esvaziado);
            if (rodou) {
                EXPECT_EQ(espera.janelas[0].mensagem, QStringLiteral("Atualizando Base de Dados"));
                EXPECT_EQ(espera.janelas[0].maximo, c.comandos);
                EXPECT_EQ(espera.janelas[0].posicao, c.comandos);
                EXPECT_EQ(espera.janelas[0].erros.size(), c.falhas);
                // The error list is also shown once the wait window has closed.
                EXPECT_EQ(textos(MsErro).size(), c.falhas ? 1 : 0);
            }
        }
        // The next start finds nothing to run.
        {
            EsperaGravada espera;
            TDM_Cupom dm;
            dm.defineEspera(espera.fabrica());
            ASSERT_TRUE(dm.Inicia());
            EXPECT_EQ(conta(dm.Conexao(), QStringLiteral("SELECT COUNT(*) FROM CAD_SYSTABLE")), c.linhas);
            // The emptied file holds no statement, so this start opens no window and the row count
            // stays the same.
            EXPECT_TRUE(espera.janelas.empty());
            // The table is emptied so the next case's expected counts start from zero rows.
            executaSql(dm.Conexao(), QStringLiteral("DELETE FROM CAD_SYSTABLE"));
        }
    }
}

TEST_F(ProgramaTemporario, FailingCreationStatementIsListedAndTheRestStillRun)
{
    // The installation's own creation script is used (the delivered one does not
    // replace it).
    grava(caminho(QStringLiteral("Dados/DBQUOR.sql")),
          "CREATE TABLE PRIMEIRA (ID INTEGER);\n"
          "CREATE TABLE COM ERRO DE SINTAXE;\n"
          "CREATE TABLE TERCEIRA (ID INTEGER);\n");
    EsperaGravada espera;
    TDM_Cupom dm;
    dm.defineEspera(espera.fabrica());
    // The five tables opened at start are not in this script: the start fails after
    // the creation, which is what this test is not about.
    (void)dm.Inicia();
    ASSERT_EQ(espera.janelas.size(), 1u);
    // All three statements are counted and the position reaches 3, so the statement after the
    // failure still ran.
    EXPECT_EQ(espera.janelas[0].maximo, 3);
    EXPECT_EQ(espera.janelas[0].posicao, 3);
    ASSERT_EQ(espera.janelas[0].erros.size(), 1);
    // The error entry carries the failing statement's own text.
    EXPECT_TRUE(espera.janelas[0].erros[0].contains(QLatin1String("COM ERRO"))) << espera.janelas[0].erros[0].toStdString();

    FbParametros p;
    p.banco = banco();
    // After the failed start, the connection is opened here with the database path alone.
    ASSERT_TRUE(dm.Conexao().abrir(p));
    EXPECT_TRUE(tabelaExiste(dm.Conexao(), QStringLiteral("PRIMEIRA")));
    EXPECT_TRUE(tabelaExiste(dm.Conexao(), QStringLiteral("TERCEIRA")));
}

// ---------------------------------------------------------------- schema checks

TEST_F(ProgramaTemporario, SchemaChecksBringAnOldDatabaseUpToDateAndThenChangeNothing)
{
    criaBancoAntigo();
    {
        FbConexao c(QStringLiteral("antes"));
        FbParametros p;
        p.banco = banco();
        ASSERT_TRUE(c.abrir(p));
        // Before any start, every schema check has something to do: the old database breaks each
        // one, so the counts match.
        const QStringList pendentes = pendenciasBase(c);
        EXPECT_EQ(pendentes.size(), int(VerificacoesEsquema().size())) << pendentes.join(QLatin1Char(',')).toStdString();
    }

    // Each table's RDB$FORMAT changes with every metadata change to that table. Equal lists before
    // and after a start therefore show that no table was altered.
    auto formatos = [](FbConexao& c) {
        QSqlQuery q = executaSql(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$FORMAT FROM RDB$RELATIONS "
                                                   "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
        QStringList r;
        while (q.next()) r << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return r;
    };

    QStringList depoisDaPrimeira;
    {
        TDM_Cupom dm;
        dm.defineEspera(semEspera());
        ASSERT_TRUE(dm.Inicia()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dm.Pendencias().isEmpty()) << dm.Pendencias().join(QLatin1Char(',')).toStdString();
        FbConexao& c = dm.Conexao();

        struct Largura {
            const char* tabela;
            const char* coluna;
            int largura;
        };
        // Widths after the start, e.g. OBSERVACAO_DO_PEDIDO goes from the old 100 to 300, CPF from
        // 18 to 14, and each STATUS_GRADE column returns at width 1.
        for (const Largura& l : std::vector<Largura>{{"CAD_DESTINFO", "CGC_CPF_PAI_SOCIO", 18},
                                                     {"CAD_DESTINFO", "CGC_CPF_MAE_SOCIO", 18},
                                                     {"CAD_DESTINAT", "NIRE", 15},
                                                     {"EST_ITEN_COR", "STATUS_GRADE1", 1},
                                                     {"EST_ITEN_COR", "STATUS_GRADE12", 1},
                                                     {"VEN_PEDIDOC", "OBSERVACAO_DO_PEDIDO", 300},
                                                     {"VEN_PEDIDOD", "OBSERVACAO", 100},
                                                     {"VEN_PEDIDOC", "SELECAO", 1},
                                                     {"VEN_PEDIDOG", "OBSERVACAO_ITEM", 100},
                                                     {"VEN_P_PEDWIN", "UTILIZA_OBS_LOTE", 1},
                                                     {"VEN_PEDIDOV", "CPF", 14},
                                                     {"VEN_PEDIDOC", "DESCONTO_DIGITADO", 1},
                                                     {"REC_DUPLIC", "PAG_3", 1}})
            EXPECT_EQ(larguraColuna(c, QLatin1String(l.tabela), QLatin1String(l.coluna)), l.largura) << l.tabela << "." << l.coluna;

        // PAG_3 returns at index 45, directly after PAG_2. The other three dropped REC_DUPLIC
        // columns are appended as the last three.
        const QStringList rec = colunas(c, QStringLiteral("REC_DUPLIC"));
        EXPECT_EQ(rec.value(45), QStringLiteral("PAG_3"));
        EXPECT_EQ(rec.mid(rec.size() - 3),
                  (QStringList{QStringLiteral("SEQ_NOSSO_NUMERO"), QStringLiteral("NUMERO_DO_LOTE"), QStringLiteral("DT_ULTIMA_ANOTACAO")}));
        // The row inserted into the old database keeps its PAG_2 value across the changes to the
        // table.
        EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM REC_DUPLIC WHERE NUMERO_DO_LANCAMENTO = '000042' AND PAG_2 = 'B'")), 1);
        depoisDaPrimeira = formatos(c);
        // Calling the schema update directly on the now current database runs no statement.
        EXPECT_EQ(atualizaEsquema(c).comandosExecutados, 0);
    }
    {
        TDM_Cupom dm;
        dm.defineEspera(semEspera());
        ASSERT_TRUE(dm.Inicia());
        // A second start leaves every table's format unchanged, so the checks alter nothing once
        // satisfied.
        EXPECT_EQ(formatos(dm.Conexao()), depoisDaPrimeira);
    }
}

TEST_F(ProgramaTemporario, MaskedChequeDocumentsOfAnOldDatabaseAreKeptWithoutMaskInTheDeclaredWidth)
{
    criaBancoAntigo();
    struct Caso {
        const char* guardado;    // as an older version stored it
        const char* esperado;    // after the start (null: no document)
    };
    // Null guardado inserts SQL NULL, and null esperado expects NULL. Traced:
    // "11.222.333/0001-81", at 18 characters, becomes the 14 characters "11222333000181". Letters
    // of a CNPJ are kept, surrounding blanks go, and an empty string becomes NULL.
    const Caso casos[] = {
        {"11.222.333/0001-81", "11222333000181"},   // CNPJ with its mask: 18 characters
        {"111.444.777-35", "11144477735"},
        {"11222333000181", "11222333000181"},       // already bare
        {"12.ABC.345/01DE-35", "12ABC34501DE35"},   // letters of a CNPJ stay
        {" 111.444.777-35 ", "11144477735"},
        {"", nullptr},
        {nullptr, nullptr},
    };
    // The lambda runs at once and returns the column list before the start, for comparison below.
    // Its connection ends before the data module opens the database. EXPECT is used instead of
    // ASSERT because a fatal assertion cannot be used in a lambda that returns a value.
    const QStringList antes = [&] {
        FbConexao c(QStringLiteral("antigo2"));
        FbParametros p;
        p.banco = banco();
        EXPECT_TRUE(c.abrir(p));
        int id = 0;
        for (const Caso& k : casos) {
            ++id;
            // IDs are explicit so each case can be read back by its position. SEQUENCIA is that
            // position padded to two digits, e.g. 1 becomes "01".
            executaSql(c, QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, CPF, NUMERO_CHEQUE, TIPO_EMITENTE, VALOR) "
                                         "VALUES (?, '000001', ?, ?, '000123', 'TERCEIRO', 10.5)"),
                       {id, QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')),
                        k.guardado ? QVariant(QString::fromLatin1(k.guardado)) : QVariant()});
        }
        return colunas(c, QStringLiteral("VEN_PEDIDOV"));
    }();

    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    ASSERT_TRUE(dm.Inicia());
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();
    FbConexao& c = dm.Conexao();
    EXPECT_EQ(larguraColuna(c, QStringLiteral("VEN_PEDIDOV"), QStringLiteral("CPF")), 14);
    // Narrowing keeps the same columns, with CPF still in its place after NUMERO_CHEQUE.
    EXPECT_EQ(colunas(c, QStringLiteral("VEN_PEDIDOV")), antes);   // same columns, same places
    // No row was lost in the narrowing.
    EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOV")), int(std::size(casos)));
    int id = 0;
    for (const Caso& k : casos) {
        ++id;
        QSqlQuery q = executaSql(c, QStringLiteral("SELECT CPF, NUMERO_CHEQUE, TIPO_EMITENTE, VALOR FROM VEN_PEDIDOV WHERE ID = ?"), {id});
        ASSERT_TRUE(q.next());
        if (k.esperado)
            EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(k.esperado)) << k.guardado;
        else
            EXPECT_TRUE(q.value(0).isNull()) << q.value(0).toString().toStdString();
        // The other columns of each row come through unchanged.
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("000123"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("TERCEIRO"));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 10.5);
    }
    // After a complete narrowing, no check reports CPF as pending.
    EXPECT_TRUE(pendenciasBase(c).isEmpty()) << pendenciasBase(c).join(QLatin1Char(',')).toStdString();
}

TEST_F(ProgramaTemporario, ChequeDocumentThatCannotFitKeepsTheOldColumnAndSaysWhy)
{
    criaBancoAntigo();
    {
        FbConexao c(QStringLiteral("antigo3"));
        FbParametros p;
        p.banco = banco();
        ASSERT_TRUE(c.abrir(p));
        // Row 1 holds a masked CNPJ, which fits in 14 characters once bare, as the previous test
        // shows. Row 2 holds text the narrowing cannot fit.
        executaSql(c, QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, CPF) VALUES (1, '000001', '01', '11.222.333/0001-81')"));
        executaSql(c, QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, CPF) VALUES (2, '000001', '02', 'NAO INFORMADO AQ')"));
    }
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    ASSERT_TRUE(dm.Inicia());
    const QStringList erros = textos(MsErro);
    // Exactly one error. It names the column and the ID of the row that does not fit.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().contains(QStringLiteral("VEN_PEDIDOV.CPF"))) << erros.first().toStdString();
    EXPECT_TRUE(erros.first().contains(QStringLiteral("ID 2"))) << erros.first().toStdString();
    FbConexao& c = dm.Conexao();
    // Nothing lost: the old column with both values, as they were.
    EXPECT_EQ(larguraColuna(c, QStringLiteral("VEN_PEDIDOV"), QStringLiteral("CPF")), 18);
    EXPECT_FALSE(colunaExiste(c, QStringLiteral("VEN_PEDIDOV"), QStringLiteral("CPF_NOVA")));
    EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOV WHERE CPF IN ('11.222.333/0001-81', 'NAO INFORMADO AQ')")), 2);
    // The check stays pending for this column only, so a later start tries again.
    EXPECT_EQ(pendenciasBase(c), QStringList{QStringLiteral("VEN_PEDIDOV.CPF")});
}

TEST_F(ProgramaTemporario, NarrowingInterruptedAfterTheOldColumnWentIsFinishedAtTheNextStart)
{
    criaBancoAntigo();
    {
        FbConexao c(QStringLiteral("antigo4"));
        FbParametros p;
        p.banco = banco();
        ASSERT_TRUE(c.abrir(p));
        // The state a run stopped between the copy and the rename leaves behind.
        executaSql(c, QStringLiteral("ALTER TABLE VEN_PEDIDOV ADD CPF_NOVA VARCHAR(14)"));
        executaSql(c, QStringLiteral("INSERT INTO VEN_PEDIDOV (ID, NUMERO_DO_PEDIDO, SEQUENCIA, CPF_NOVA) VALUES (1, '000001', '01', '11144477735')"));
        executaSql(c, QStringLiteral("ALTER TABLE VEN_PEDIDOV DROP CPF"));
    }
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    ASSERT_TRUE(dm.Inicia());
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('\n')).toStdString();
    FbConexao& c = dm.Conexao();
    const QStringList cols = colunas(c, QStringLiteral("VEN_PEDIDOV"));
    // The finished column is named CPF again and sits right after NUMERO_CHEQUE.
    EXPECT_EQ(cols.indexOf(QStringLiteral("CPF")), cols.indexOf(QStringLiteral("NUMERO_CHEQUE")) + 1);
    EXPECT_FALSE(cols.contains(QStringLiteral("CPF_NOVA")));
    // The value copied before the interruption is kept.
    EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM VEN_PEDIDOV WHERE CPF = '11144477735'")), 1);
}

// ---------------------------------------------------------------- connection

TEST_F(ProgramaTemporario, ConnectionFailureNamesTheSettingsFileAndLeavesTheConnectionClosed)
{
    struct Caso {
        const char* nome;
        std::function<void(const QString& pasta)> prepara;
        const char* trecho;   // part of the failure text
    };
    // An empty trecho matches any text, so the first case only checks the common start. A file
    // named "Dados" blocks the folder, so the second case reports the database file as missing.
    const std::vector<Caso> casos = {
        {"file that is no database",
         [](const QString& pasta) { grava(pasta + QStringLiteral("Dados/DBQUOR.FDB"), "isto não é um banco de dados"); }, ""},
        {"database folder cannot be made",
         [](const QString& pasta) { grava(pasta + QStringLiteral("Dados"), "um arquivo no lugar da pasta"); },
         "Arquivo DBQUOR.FDB não existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case uses its own program folder, pointed to by ORVANE_HOME and the working folder.
        // Both are set back to the fixture's folder after the loop.
        QTemporaryDir raiz;
        const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
        QDir().mkpath(pasta);
        qputenv("ORVANE_HOME", u8(pasta));
        QDir::setCurrent(pasta);
        c.prepara(pasta);
        TMensagens::limpaRoteiro();

        TDM_Cupom dm;
        dm.defineEspera(semEspera());
        EXPECT_FALSE(dm.Inicia());
        // After the failure the data module reports no connection.
        EXPECT_FALSE(dm.Conectado());
        const QStringList erros = textos(MsErro);
        ASSERT_EQ(erros.size(), 1);
        // The message uses CRLF line breaks and names the settings file's full path. The failure
        // text follows after that.
        const QString inicio = QStringLiteral("Não foi possível conectar ao Banco de Dados\r\nVerifique o caminho no arquivo \r\n\r\n")
            + pasta + QStringLiteral("Orvane.ini\r\n");
        EXPECT_TRUE(erros[0].startsWith(inicio)) << erros[0].toStdString();
        EXPECT_GT(erros[0].size(), inicio.size()) << "the failure text follows";
        EXPECT_TRUE(erros[0].contains(QString::fromUtf8(c.trecho))) << erros[0].toStdString();
    }
    qputenv("ORVANE_HOME", u8(m_pasta));
    QDir::setCurrent(m_pasta);
}

TEST_F(ProgramaTemporario, PasswordAndServerComeFromTheSettingsAndAreNeverShown)
{
    // The delivered settings carry the installation's password; it is read, not built in.
    InstalaArquivosEntregues(m_pasta);
    // Expecting an empty value, rather than the default "x", checks that the delivered file gives
    // Server an empty value.
    EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Password"), QString()), QStringLiteral("plowburnt"));
    EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Server"), QStringLiteral("x")), QString());

    // A broken database makes the connection message appear; the password is not in it.
    GravaIni(QStringLiteral("DADOS"), QStringLiteral("Password"), QStringLiteral("segredo-da-instalacao"));
    // A garbage database file forces the connection failure message.
    grava(banco(), "lixo");
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    EXPECT_FALSE(dm.Inicia());
    // Every recorded message is checked, whatever its type.
    for (const TChamadaMensagem& c : TMensagens::chamadas())
        EXPECT_FALSE(c.texto.contains(QLatin1String("segredo-da-instalacao"))) << c.texto.toStdString();
}

TEST(ExtratorOrvane, FoundByPathOrOnPath)
{
    QTemporaryDir pasta;
    // A file named 7z without execute permission: it exists but must not count as available.
    const QString semExecucao = pasta.filePath(QStringLiteral("7z"));
    {
        QFile f(semExecucao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    struct Caso {
        QString programa;
        bool disponivel;
    };
    // An absolute executable and a bare name found on PATH count as available. Missing names,
    // missing paths, a file without execute permission and a folder do not.
    for (const Caso& c : std::vector<Caso>{{QStringLiteral("/bin/sh"), true},
                                           {QStringLiteral("sh"), true},
                                           {QStringLiteral("programa-que-nao-existe-xyz"), false},
                                           {QStringLiteral("/nao/existe/7z"), false},
                                           {semExecucao, false},
                                           {pasta.path(), false}})
        EXPECT_EQ(TDM_Cupom::ExtratorDisponivel(c.programa), c.disponivel) << c.programa.toStdString();
}

TEST_F(ProgramaTemporario, MissingExtractorIsAWarningAndStartUpGoesOn)
{
    InstalaArquivosEntregues(m_pasta);
    // The extractor is named in the settings under DADOS/Extrator.
    GravaIni(QStringLiteral("DADOS"), QStringLiteral("Extrator"), QStringLiteral("extrator-que-nao-existe"));
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    EXPECT_TRUE(dm.Inicia());
    // A missing extractor gives one warning with exactly this text, trailing space included, and
    // Inicia still returns true.
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Não foi encontrado o arquivo extrator-que-nao-existe ! ")});
}

// ---------------------------------------------------------------- data module

TEST_F(ProgramaTemporario, CarregaParametrosCopiesTheCompanyRowAndDerivesTheTwoFlags)
{
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    ASSERT_TRUE(dm.Inicia());
    FbConexao& c = dm.Conexao();
    // Company 0001 gets a value in every parameter column. Company 0002 gets only UTILIZA_GRADE.
    executaSql(c, QStringLiteral("INSERT INTO VEN_P_PEDWIN (CODIGO_EMPRESA, CODIGO_FORMA_PAGTO, CODIGO_DESTINACAO, DATAS_VENCIMENTOS, "
                                 "CALCULA_COMISSAO_VENCTO, DESCONTO_UNITARIO, IMPOSTOS, UTILIZA_ALTERACAO_PRECO, CODIGO_TRANSPORTADORA, "
                                 "UTILIZA_GRADE, INFORMA_DADOS_SOCIO, FORMA_DE_SINCRONIA, MANTEM_ULTIMA_CONSULTA, UTILIZA_OBS_LOTE) "
                                 "VALUES ('0001', 'DU', '101', 'F', 'S', 'N', 'S', 'N', '0007', 'S', 'S', 'D', 'N', 'S')"));
    executaSql(c, QStringLiteral("INSERT INTO VEN_P_PEDWIN (CODIGO_EMPRESA, UTILIZA_GRADE) VALUES ('0002', 'N')"));
    executaSql(c, QStringLiteral("INSERT INTO CAD_REPRESEN (CODIGO_DO_REPRESENTANTE) VALUES ('0001')"));

    struct Caso {
        const char* empresa;
        const char* codCliente;
        int representantes;
        bool carrega;
        const char* obsObrigatoria;
        bool maisDeUm;
    };
    // Traced: client code 0222 gives ObservacaoObrigatoria "S", while 0227 and an empty code give
    // "N". One representative gives MaisDeUmRepresentante false, and two or three give true.
    // Company 0009 has no row, so loading fails with an error.
    const std::vector<Caso> casos = {
        {"0001", "0222", 1, true, "S", false},
        {"0001", "0227", 2, true, "N", true},
        {"0002", "", 3, true, "N", true},
        {"0009", "0222", 1, false, "", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.empresa);
        // The representatives are replaced for each case, numbered "0001" upward with four-digit
        // padding.
        executaSql(c, QStringLiteral("DELETE FROM CAD_REPRESEN"));
        for (int i = 0; i < k.representantes; ++i)
            executaSql(c, QStringLiteral("INSERT INTO CAD_REPRESEN (CODIGO_DO_REPRESENTANTE) VALUES (?)"),
                       {QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'))});
        TMensagens::limpaRoteiro();
        // The parameters are reset for each case, so values left by the previous case cannot make
        // this one pass.
        ParametrosPedido() = TParametrosPedido{};
        Sys().Empresa = QLatin1String(k.empresa);
        Sys().Sys_Cod_Cliente = QLatin1String(k.codCliente);

        EXPECT_EQ(dm.CarregaParametros(), k.carrega);
        // The parameter table is closed afterwards, both on success and on failure.
        EXPECT_FALSE(dm.VEN_P_PEDWIN->active());
        if (!k.carrega) {
            EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Parametros não Cadastrado para esta Empresa !")});
            continue;
        }
        // A successful load records no message at all.
        EXPECT_TRUE(TMensagens::chamadas().isEmpty());
        EXPECT_EQ(ParametrosPedido().CodigoEmpresa, QLatin1String(k.empresa));
        EXPECT_EQ(ParametrosPedido().ObservacaoObrigatoria, QLatin1String(k.obsObrigatoria));
        EXPECT_EQ(ParametrosPedido().MaisDeUmRepresentante, k.maisDeUm);
    }

    // Every column of the first company lands in its value.
    Sys().Empresa = QStringLiteral("0001");
    ASSERT_TRUE(dm.CarregaParametros());
    const TParametrosPedido& p = ParametrosPedido();
    // The values must follow the insert's column order, so a value landing in the wrong field
    // shows as a swapped entry.
    const QStringList lidos = {p.CodigoFormaPagto, p.CodigoDestinacao, p.DatasVencimentos, p.CalculaComissaoVencto,
                               p.DescontoUnitario, p.Impostos, p.UtilizaAlteracaoPreco, p.CodigoTransportadora,
                               p.UtilizaGrade, p.InformaDadosSocio, p.FormaDeSincronia, p.MantemUltimaConsulta, p.UtilizaObsLote};
    EXPECT_EQ(lidos, (QStringList{"DU", "101", "F", "S", "N", "S", "N", "0007", "S", "S", "D", "N", "S"}));
}

TEST_F(ProgramaTemporario, StandingFiltersLinksAndCustomerList)
{
    TDM_Cupom dm;
    dm.defineEspera(semEspera());
    ASSERT_TRUE(dm.Inicia());
    FbConexao& c = dm.Conexao();
    for (const char* sql : {
             "INSERT INTO VEN_DESTIN (CODIGO_DA_DESTINACAO, UTILIZA_BALCAO) VALUES ('101', 'S')",
             "INSERT INTO VEN_DESTIN (CODIGO_DA_DESTINACAO, UTILIZA_BALCAO) VALUES ('102', 'N')",
             "INSERT INTO VEN_DESTIN (CODIGO_DA_DESTINACAO) VALUES ('103')",
             "INSERT INTO VEN_TBPRCAB (CODIGO_DA_TABELA, USA_TLMK, ATIVA) VALUES ('00001', 'S', 'S')",
             "INSERT INTO VEN_TBPRCAB (CODIGO_DA_TABELA, USA_TLMK, ATIVA) VALUES ('00002', 'S', 'N')",
             "INSERT INTO VEN_TBPRCAB (CODIGO_DA_TABELA, USA_TLMK, ATIVA) VALUES ('00003', 'N', 'S')",
             "INSERT INTO VEN_CONDPGTO (CONDICAO_DE_PAGAMENTO, UTILIZA_EM_PDA) VALUES ('01', 'S')",
             "INSERT INTO VEN_CONDPGTO (CONDICAO_DE_PAGAMENTO, UTILIZA_EM_PDA) VALUES ('02', 'N')",
             "INSERT INTO CAD_REPRESEN (CODIGO_DO_REPRESENTANTE) VALUES ('0005')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) VALUES ('0001', 'C', 'ZULU LTDA', '0005')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) VALUES ('0002', 'F', 'ALFA SA', '0006')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) VALUES ('0003', 'X', 'OUTRO TIPO', '0005')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) VALUES ('0004', 'E', '', '0005')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, CODIGO_DO_REPRESENTANTE) VALUES ('0007', 'C', '0005')",
             "INSERT INTO CAD_DESTINAT (CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) VALUES ('0008', 'E', 'MEIO', '0005')",
             "INSERT INTO VEN_PEDIDOC (NUMERO_DO_PEDIDO) VALUES ('000001')",
             "INSERT INTO VEN_PEDIDOC (NUMERO_DO_PEDIDO) VALUES ('000002')",
             "INSERT INTO VEN_PEDIDOG (NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO) VALUES ('000001', 2)",
             "INSERT INTO VEN_PEDIDOG (NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO) VALUES ('000002', 1)",
             "INSERT INTO VEN_PEDIDOG (NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO) VALUES ('000001', 1)",
             "INSERT INTO VEN_PEDIDOD (NUMERO_DO_PEDIDO, DESCRICAO_NUM_LOTE) VALUES ('000001', 'L2')",
             "INSERT INTO VEN_PEDIDOD (NUMERO_DO_PEDIDO, DESCRICAO_NUM_LOTE) VALUES ('000001', 'L1')",
         })
        executaSql(c, QLatin1String(sql));

    // Walks the dataset from its first row to the end and collects one field as strings.
    auto valores = [](DataSet* d, const char* campo) {
        QStringList r;
        for (d->first(); !d->eof(); d->next()) r << d->asString(QLatin1String(campo));
        return r;
    };
    // Both were opened during the start, so a refresh is needed to see rows inserted directly with
    // SQL.
    for (DataSet* d : {dm.VEN_DESTIN, dm.VEN_TBPRCAB}) d->refresh();
    // Only destinations with UTILIZA_BALCAO 'S' remain; 'N' and NULL are left out.
    EXPECT_EQ(valores(dm.VEN_DESTIN, "CODIGO_DA_DESTINACAO"), QStringList{QStringLiteral("101")});
    // Only price tables with both USA_TLMK and ATIVA set to 'S' remain.
    EXPECT_EQ(valores(dm.VEN_TBPRCAB, "CODIGO_DA_TABELA"), QStringList{QStringLiteral("00001")});
    dm.VEN_CONDPGTO->open();
    // Payment conditions are not filtered by UTILIZA_EM_PDA: both rows show.
    EXPECT_EQ(dm.VEN_CONDPGTO->recordCount(), 2);

    // One representative in the database: only the logged-in one's customers.
    Sys().Cod_Representante = QStringLiteral("0005");
    dm.CAD_DESTINAT->open();
    // The five customers of representative 0005 are 0001, 0003, 0004, 0007 and 0008, whatever
    // their type or name.
    EXPECT_EQ(valores(dm.CAD_DESTINAT, "CODIGO").size(), 5);
    dm.CAD_DESTINAT->close();
    executaSql(c, QStringLiteral("INSERT INTO CAD_REPRESEN (CODIGO_DO_REPRESENTANTE) VALUES ('0006')"));
    dm.CAD_DESTINAT->setFiltered(false);
    dm.CAD_DESTINAT->open();
    // With a second representative and the filter switched off, all six rows show.
    EXPECT_EQ(dm.CAD_DESTINAT->recordCount(), 6);

    dm.AbreListaClientes();
    // Sorted by name. Type X, an empty name and a NULL name are left out, while types C, F and E
    // are listed.
    EXPECT_EQ(valores(dm.qryClientes, "RAZAO_SOCIAL"),
              (QStringList{QStringLiteral("ALFA SA"), QStringLiteral("MEIO"), QStringLiteral("ZULU LTDA")}));
    dm.AbreListaClientes(QStringLiteral("0005"));
    // Restricted to 0005 and still sorted by name: MEIO (0008) before ZULU LTDA (0001). ALFA SA
    // belongs to 0006, so it is left out.
    EXPECT_EQ(valores(dm.qryClientes, "CODIGO"), (QStringList{QStringLiteral("0008"), QStringLiteral("0001")}));

    dm.VEN_PEDIDOC->open();
    dm.VEN_PEDIDOG->open();
    dm.VEN_PEDIDOD->open();
    ASSERT_TRUE(dm.VEN_PEDIDOC->locate(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000001")));
    // The detail tables follow the current order header. Items come sorted by ITEM_DO_PEDIDO even
    // though 2 was inserted before 1.
    EXPECT_EQ(valores(dm.VEN_PEDIDOG, "ITEM_DO_PEDIDO"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(valores(dm.VEN_PEDIDOD, "DESCRICAO_NUM_LOTE"), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
    ASSERT_TRUE(dm.VEN_PEDIDOC->locate(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000002")));
    EXPECT_EQ(valores(dm.VEN_PEDIDOG, "ITEM_DO_PEDIDO"), QStringList{QStringLiteral("1")});
    // Order 000002 has items but no lot rows.
    EXPECT_TRUE(dm.VEN_PEDIDOD->isEmpty());
}

// ---------------------------------------------------------------- LockRecordII

// A failure of the operation itself (a reaction's veto, a refused value) would fail
// the same way again: shown once, and the attempt ends. Rows held by another user are
// retried (travas_test.cpp).
TEST(LockRecordII, AFailureThatIsNotALockIsShownOnceAndEndsTheAttempt)
{
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    // An in-memory dataset with one text field; the data module is never started.
    DataSet ds;
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 10);
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("A"));
    int tentativas = 0;
    // The reaction vetoes every post. The counter shows how many attempts were made.
    ds.beforePost = [&](DataSet&) {
        ++tentativas;
        throw ErroDataSet(QStringLiteral("O campo 'NOME' deve ser preenchido"));
    };
    EXPECT_FALSE(dm.LockRecordII(ds, tnSalvar, false));
    EXPECT_EQ(tentativas, 1);
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().first().tipo, MsErro);
    EXPECT_EQ(TMensagens::chamadas().first().texto, QStringLiteral("O campo 'NOME' deve ser preenchido"));
    // The failed save leaves the row pending in insert state; it is not discarded.
    EXPECT_EQ(ds.state(), EstadoDataSet::Insercao);
}

TEST(LockRecordII, EachOperationActsOnlyWhereItsStateCalls)
{
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    DataSet ds;
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 10);
    ds.open();
    // After the second post the cursor rests on B, the row the editing below acts on.
    for (const char* n : {"A", "B"}) {
        ds.append();
        ds.setValue(QStringLiteral("NOME"), QLatin1String(n));
        ds.post();
    }

    // Editing twice keeps the pending value.
    ASSERT_TRUE(dm.LockRecordII(ds, tnEditar));
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("C"));
    // A second edit on a row already in edit does not reset it, so "C" stays pending.
    ASSERT_TRUE(dm.LockRecordII(ds, tnEditar));
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("C"));
    // Cancel drops it; saving outside edit does nothing.
    ASSERT_TRUE(dm.LockRecordII(ds, tnCancelar));
    // Cancel restores B's stored value.
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("B"));
    ASSERT_TRUE(dm.LockRecordII(ds, tnSalvar));
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);
    // Deleting a row being inserted cancels the insert and deletes the current row.
    ds.first();
    ds.append();
    // The pending insert is cancelled first, then the row under the cursor is deleted, leaving one
    // of the two stored rows.
    ASSERT_TRUE(dm.LockRecordII(ds, tnDeletar));
    EXPECT_EQ(ds.recordCount(), 1);
    // None of these operations records a message.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

// ---------------------------------------------------------------- NDecimal

TEST(NDecimalOrvane, CutsTowardZeroAfterNDecimals)
{
    struct Caso {
        int casas;
        double valor;
        double esperado;
    };
    // Truncated, not rounded: -2.567 gives -2.56. The sum 0.1 + 0.2 is stored slightly above 0.3
    // and becomes 0.3. 1.005 is stored slightly below 1.005, so two decimals give 1.0.
    for (const Caso& c : std::vector<Caso>{{2, 2.567, 2.56}, {2, -2.567, -2.56}, {2, 5.0, 5.0}, {0, 1.999, 1.0},
                                           {3, 123.4567, 123.456}, {4, 2.5, 2.5}, {2, 0.1 + 0.2, 0.3}, {2, 1.005, 1.0}})
        EXPECT_DOUBLE_EQ(TDM_Cupom::NDecimal(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
}

// ---------------------------------------------------------------- delivered files

TEST_F(ProgramaTemporario, DeliveredFilesFillTheGapsAndNeverReplaceWhatIsThere)
{
    // An existing settings file with its own server must survive the installation.
    grava(caminho(QStringLiteral("Orvane.ini")), "[DADOS]\nServer=servidor-da-loja\n");
    // Returns the relative paths it copied. Only missing files are copied.
    const QStringList copiados = InstalaArquivosEntregues(m_pasta);
    EXPECT_TRUE(copiados.contains(QStringLiteral("Dados/DBQUOR.sql")));
    EXPECT_FALSE(copiados.contains(QStringLiteral("Orvane.ini")));
    EXPECT_EQ(le(caminho(QStringLiteral("Orvane.ini"))), QByteArray("[DADOS]\nServer=servidor-da-loja\n"));
    // The copy is byte for byte the script held in the program's resources.
    EXPECT_EQ(le(caminho(QStringLiteral("Dados/DBQUOR.sql"))), le(QStringLiteral(":/orvane/entregues/Dados/DBQUOR.sql")));
    // The installed script must be writable, unlike the read-only resource it came from.
    EXPECT_TRUE(QFileInfo(caminho(QStringLiteral("Dados/DBQUOR.sql"))).isWritable());
    // A second installation finds nothing missing and copies nothing.
    EXPECT_TRUE(InstalaArquivosEntregues(m_pasta).isEmpty());
}

// ---------------------------------------------------------------- unattended check

TEST_F(ProgramaTemporario, VerificarBaseOnAnEmptyFolderLeavesAWorkingDatabase)
{
    // The child runs without DISPLAY or QT_QPA_PLATFORM, so --verificar-base must work with no
    // display. Its working folder is unrelated, so the database is found through ORVANE_HOME
    // alone. A crash reports -1 so it never passes as exit code 0.
    auto roda = [this]() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_HOME"), m_pasta);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath());
        p.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--verificar-base")});
        EXPECT_TRUE(p.waitForFinished(120000));
        struct R {
            int codigo;
            QString saida;
        };
        return R{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                 QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    };

    const auto primeira = roda();
    EXPECT_EQ(primeira.codigo, 0) << primeira.saida.toStdString();
    EXPECT_TRUE(primeira.saida.contains(QLatin1String("Base de dados atualizada"))) << primeira.saida.toStdString();
    ASSERT_TRUE(QFileInfo::exists(banco()));
    // A second run on the existing database must also succeed.
    const auto segunda = roda();
    EXPECT_EQ(segunda.codigo, 0) << segunda.saida.toStdString();

    FbConexao c(QStringLiteral("depois"));
    FbParametros p;
    p.banco = banco();
    ASSERT_TRUE(c.abrir(p));
    // After the runs, nothing is pending and an insert gets its ID from the generator, starting at
    // 1.
    EXPECT_TRUE(pendenciasBase(c).isEmpty());
    executaSql(c, QStringLiteral("INSERT INTO CAD_EMPRESAS (CODIGO_DA_EMPRESA) VALUES ('0001')"));
    EXPECT_EQ(conta(c, QStringLiteral("SELECT ID FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = '0001'")), 1);
}

TEST_F(ProgramaTemporario, EachOrvaneHomeHoldsItsOwnDatabaseWhereverTheProgramIsStarted)
{
    // Two folders side by side with any names, and one that does not exist yet; the
    // program is started from an unrelated folder each time.
    const QString raiz = m_raiz.path() + QStringLiteral("/maquina/");
    const QString chamador = raiz + QStringLiteral("chamador/sub");
    ASSERT_TRUE(QDir().mkpath(chamador));
    const QString loja1 = raiz + QStringLiteral("Orvane-Loja1/");
    const QString loja2 = raiz + QStringLiteral("Orvane-Loja2/");
    const QString nova = raiz + QStringLiteral("ainda/nao/existe/Loja3/");
    ASSERT_TRUE(QDir().mkpath(loja1));
    ASSERT_TRUE(QDir().mkpath(loja2));
    ASSERT_FALSE(QFileInfo::exists(nova));

    auto roda = [&](const QString& home) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_HOME"), home);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(chamador);
        p.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--verificar-base")});
        EXPECT_TRUE(p.waitForFinished(120000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
        return saida;
    };
    const struct { QString home; } casos[] = {{loja1}, {loja2}, {nova}};
    for (const auto& c : casos) {
        const QString saida = roda(c.home);
        // cleanPath removes the doubled slash, giving the form the program prints and writes to
        // the settings file.
        const QString esperado = QDir::cleanPath(c.home + QStringLiteral("Dados/DBQUOR.FDB"));
        // The program prints the database it used on a line of its own, starting "Banco de dados:
        // ".
        EXPECT_TRUE(saida.contains(QStringLiteral("Banco de dados: ") + esperado + QLatin1Char('\n'))) << saida.toStdString();
        EXPECT_TRUE(QFileInfo::exists(esperado)) << esperado.toStdString();
        EXPECT_TRUE(le(c.home + QStringLiteral("Orvane.ini")).contains(u8(QStringLiteral("Database=") + esperado)));
    }

    // What the new folder's first run wrote is there at the next run.
    {
        FbConexao c(QStringLiteral("loja3"));
        FbParametros p;
        p.banco = nova + QStringLiteral("Dados/DBQUOR.FDB");
        ASSERT_TRUE(c.abrir(p));
        executaSql(c, QStringLiteral("INSERT INTO CAD_EMPRESAS (CODIGO_DA_EMPRESA) VALUES ('0003')"));
    }
    // A further run on the same folder must not recreate the database, so the row inserted above
    // is still there.
    roda(nova);
    {
        FbConexao c(QStringLiteral("loja3b"));
        FbParametros p;
        p.banco = nova + QStringLiteral("Dados/DBQUOR.FDB");
        ASSERT_TRUE(c.abrir(p));
        EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = '0003'")), 1);
    }

    // One database per folder, none anywhere else.
    QStringList bancos;
    // Searches the whole tree, the caller's folder included, for any database file. Exactly one
    // per home must exist.
    QDirIterator it(raiz, {QStringLiteral("*.FDB")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bancos << QDir(raiz).relativeFilePath(it.next());
    bancos.sort();
    EXPECT_EQ(bancos, (QStringList{QStringLiteral("Orvane-Loja1/Dados/DBQUOR.FDB"), QStringLiteral("Orvane-Loja2/Dados/DBQUOR.FDB"),
                                   QStringLiteral("ainda/nao/existe/Loja3/Dados/DBQUOR.FDB")}));
}

TEST_F(ProgramaTemporario, VerificarBaseFailsWhenTheDatabaseCannotBeOpened)
{
    // A garbage file in place of the database makes the unattended check fail with the connection
    // message.
    grava(banco(), "nenhum banco aqui");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_HOME"), m_pasta);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANE_EXECUTAVEL), {QStringLiteral("--verificar-base")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_NE(p.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Não foi possível conectar ao Banco de Dados"))) << saida.toStdString();
}

TEST_F(ProgramaTemporario, SigtermEndsTheRunningProgram)
{
    // The embedded engine takes SIGTERM for itself once a database is attached;
    // the program must still end when the session asks it to.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_HOME"), m_pasta);
    // The offscreen platform lets the windows open without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANE_EXECUTAVEL), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QElapsedTimer relogio;
    relogio.start();
    // waitForFinished(200) serves as a 200 ms pause that also returns early if the program ends.
    // Polling stops once the database file exists, or after 90 seconds.
    while (!QFileInfo::exists(banco()) && relogio.elapsed() < 90000)
        p.waitForFinished(200);
    ASSERT_TRUE(QFileInfo::exists(banco()));
    // A further wait lets start-up reach its first window. The program must still be running then,
    // or there is nothing to end.
    p.waitForFinished(3000);   // start-up goes on to its first window
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    // terminate() sends SIGTERM.
    p.terminate();
    const bool terminou = p.waitForFinished(20000);
    // A program that ignores the signal is killed so the test leaves no process behind. It still
    // fails the expectation below.
    if (!terminou)
        p.kill();
    EXPECT_TRUE(terminou);
    // A normal exit means the program ended itself and was not killed by a signal.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
}

// The command line before any window: --help lists the modes (exit 0); a
// mistyped option gives the usage and exit 1 instead of the login window, even
// without a display.
TEST_F(ProgramaTemporario, HelpAndUnknownOptionNeverOpenAWindow)
{
    struct Caso {
        const char* nome;
        QStringList args;
        int codigo;
        const char* texto;
    };
    // --help must list --gerar-envio and exit 0. The misspelled --gerar-envi must be named in the
    // usage error and exit with code 1.
    const Caso casos[] = {
        {"ajuda", {QStringLiteral("--help")}, 0, "--gerar-envio"},
        {"opção desconhecida", {QStringLiteral("--gerar-envi")}, 1, "Opção desconhecida: --gerar-envi"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_HOME"), m_pasta);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANE_EXECUTAVEL), c.args);
        const bool terminou = p.waitForFinished(60000);
        // A hung child is killed before the assertion fails, so it does not outlive the test.
        if (!terminou) p.kill();
        ASSERT_TRUE(terminou);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.codigo);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(saida.contains(QString::fromUtf8(c.texto))) << saida.toStdString();
        // No database file appears, showing that neither option reached start-up.
        EXPECT_FALSE(QFileInfo::exists(banco()));   // nothing was started
    }
}

} // namespace
