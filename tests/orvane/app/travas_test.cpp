// Record operations of the data module against real record locks: another user's
// lock is retried, anything else is shown once; and two copies of the program on one
// Firebird server, each editing the same row.
#include "apoio.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "mensagens.h"
#include "servidorfirebird.h"
#include "sistema.h"
#include "aplicacao.h"
#include "travaregistros.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A table of two cities in a fresh embedded database, open in a table-mode data set.
struct Cidades {
    apoio::BancoTemporario banco{QStringLiteral("travas")};
    DataSet ds;
    Cidades()
    {
        banco.executa(QStringLiteral("CREATE TABLE CIDADES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL)"));
        banco.executa(QStringLiteral("INSERT INTO CIDADES VALUES (1, 'CAMPINAS')"));
        banco.executa(QStringLiteral("INSERT INTO CIDADES VALUES (2, 'SANTOS')"));
        ds.setTable(banco.conexao.get(), QStringLiteral("CIDADES"));
        ds.open();
        ds.fieldDef(QStringLiteral("NOME")).obrigatorio = true;
        ds.first();
    }
    // Another user: its own attachment, locking the first row.
    TravaRegistros::Resultado outroTrava(TravaRegistros& outro, const void* dono, int id = 1)
    {
        return outro.trava(dono, QStringLiteral("CIDADES"), {QStringLiteral("ID")}, {id});
    }
    QString nomeNoBanco(int id)
    {
        QSqlQuery q(banco.conexao->db());
        q.prepare(QStringLiteral("SELECT NOME FROM CIDADES WHERE ID = ?"));
        q.addBindValue(id);
        const QString n = q.exec() && q.next() ? q.value(0).toString() : QString();
        q.finish();
        return n;
    }
};

// Shows nothing; runs a step when a message is shown (the other user letting go).
class ApresentadorTeste : public TApresentadorMensagens {
public:
    std::function<void()> aoMostrar;
    QStringList mostradas;
    bool disponivel() const override { return true; }
    int dialogo(const QString& texto, TTipoMensagem, TMsgBotoes, int, bool) override
    {
        mostradas << texto;
        if (aoMostrar) aoMostrar();
        return 1;
    }
    QString lista(const QStringList&, int) override { return {}; }
};

class ApresentadorNoEscopo {
public:
    explicit ApresentadorNoEscopo(TApresentadorMensagens* a) : m_anterior(TMensagens::apresentador()), m_modo(TMensagens::modo())
    {
        TMensagens::defineModo(TMensagens::Modo::Janela);
        TMensagens::defineApresentador(a);
    }
    ~ApresentadorNoEscopo()
    {
        TMensagens::defineApresentador(m_anterior);
        TMensagens::defineModo(m_modo);
    }

private:
    TApresentadorMensagens* m_anterior;
    TMensagens::Modo m_modo;
};

TEST(LockRecordIITravas, RowHeldByAnotherUserIsRetriedAndShownFromTheSeventhFailure)
{
    Cidades c;
    TDM_Cupom dm;
    TravaRegistros outro(c.banco.conexao->parametros());
    const int dono = 0;
    ASSERT_EQ(c.outroTrava(outro, &dono), TravaRegistros::Resultado::Travado);

    {
        // Held for good: six silent tries, three shown, then the operation gives up.
        TRoteiroMensagens roteiro;
        EXPECT_FALSE(dm.LockRecordII(c.ds, tnEditar));
        EXPECT_EQ(c.ds.state(), EstadoDataSet::Navegacao);
        // Each shown failure is the engine's own text for the conflict.
        ASSERT_EQ(TMensagens::chamadas().size(), TDM_Cupom::FalhasMostradas);
        for (const TChamadaMensagem& m : TMensagens::chamadas()) {
            EXPECT_EQ(m.tipo, MsErro);
            EXPECT_TRUE(m.texto.contains(QStringLiteral("concurrent"), Qt::CaseInsensitive)) << m.texto.toStdString();
        }
    }
    {
        // Let go while the first failure is on screen: the next try takes the row.
        ApresentadorTeste apresentador;
        apresentador.aoMostrar = [&] { outro.libera(&dono); };
        ApresentadorNoEscopo escopo(&apresentador);
        EXPECT_TRUE(dm.LockRecordII(c.ds, tnEditar));
        EXPECT_EQ(c.ds.state(), EstadoDataSet::Edicao);
        EXPECT_EQ(apresentador.mostradas.size(), 1);
    }
    // Now it is the other user who is refused, until the edit is saved.
    const int outroDono = 0;
    EXPECT_EQ(c.outroTrava(outro, &outroDono), TravaRegistros::Resultado::Conflito);
    EXPECT_EQ(c.outroTrava(outro, &outroDono, 2), TravaRegistros::Resultado::Travado);   // other rows stay free
    outro.libera(&outroDono);
    c.ds.setValue(QStringLiteral("NOME"), QStringLiteral("CAMPINAS DO SUL"));
    TRoteiroMensagens roteiro;
    EXPECT_TRUE(dm.LockRecordII(c.ds, tnSalvar));
    EXPECT_EQ(c.nomeNoBanco(1), QStringLiteral("CAMPINAS DO SUL"));
    EXPECT_EQ(c.outroTrava(outro, &outroDono), TravaRegistros::Resultado::Travado);
    outro.libera(&outroDono);

    // Cancelling lets go as well, and a row held by another user is not deleted.
    ASSERT_TRUE(dm.LockRecordII(c.ds, tnEditar));
    ASSERT_TRUE(dm.LockRecordII(c.ds, tnCancelar));
    ASSERT_EQ(c.outroTrava(outro, &outroDono), TravaRegistros::Resultado::Travado);
    EXPECT_FALSE(dm.LockRecordII(c.ds, tnDeletar));
    outro.libera(&outroDono);
    EXPECT_EQ(c.ds.recordCount(), 2);
    EXPECT_EQ(c.nomeNoBanco(1), QStringLiteral("CAMPINAS DO SUL"));
    EXPECT_TRUE(TMensagens::chamadas().size() == TDM_Cupom::FalhasMostradas);
}

TEST(LockRecordIITravas, ARefusedValueIsShownOnceAndEndsTheAttempt)
{
    struct Caso {
        const char* nome;
        bool inserindo;
    };
    const Caso casos[] = {{"alteração", false}, {"inclusão", true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Cidades c;
        TDM_Cupom dm;
        TRoteiroMensagens roteiro;
        if (k.inserindo) {
            c.ds.append();
            c.ds.setValue(QStringLiteral("ID"), 3);
        } else {
            ASSERT_TRUE(dm.LockRecordII(c.ds, tnEditar));
        }
        c.ds.setValue(QStringLiteral("NOME"), QVariant());

        EXPECT_FALSE(dm.LockRecordII(c.ds, tnSalvar));
        ASSERT_EQ(TMensagens::chamadas().size(), 1);
        EXPECT_EQ(TMensagens::chamadas().first().tipo, MsErro);
        EXPECT_EQ(TMensagens::chamadas().first().texto, QStringLiteral("O campo 'NOME' deve ser preenchido"));
        // The record stays as the user left it, to be mended; the database is untouched.
        EXPECT_TRUE(c.ds.isEditing());
        EXPECT_EQ(c.nomeNoBanco(1), QStringLiteral("CAMPINAS"));
        EXPECT_EQ(c.nomeNoBanco(3), QString());
        if (!k.inserindo) {
            // Still editing, so still held against other users.
            TravaRegistros outro(c.banco.conexao->parametros());
            const int dono = 0;
            EXPECT_EQ(c.outroTrava(outro, &dono), TravaRegistros::Resultado::Conflito);
        }
    }
}

// ---------------------------------------------------------------- two programs, one server

QString linha(QProcess& p)
{
    const QDeadlineTimer prazo(120000);
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning || prazo.hasExpired()) return QStringLiteral("<terminou: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
        p.waitForReadyRead(100);
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

TEST(DoisProgramasNoServidor, TheSecondToEditARowIsRefusedAndNothingIsLost)
{
    apoio::ServidorFirebird servidor;
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();

    // One program folder for both copies; its database lives on the server.
    QTemporaryDir raiz;
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    FbParametros p;
    QString erro;
    ASSERT_TRUE(apoio::criaPastaOrvane(servidor, pasta, &p, &erro)) << erro.toStdString();
    {
        FbConexao c(QStringLiteral("preparo"));
        ASSERT_TRUE(c.abrir(p, &erro)) << erro.toStdString();
        QSqlQuery q(c.db());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO CAD_CIDADES (ID, CIDADE, UF) VALUES (1, 'CAMPINAS', 'SP')")));
    }

    // This process is the first copy.
    const QString cwd = QDir::currentPath();
    qputenv("ORVANE_HOME", pasta.toUtf8());
    definePastaPrograma("ORVANE_HOME");
    QDir::setCurrent(pasta);
    struct Volta {
        QString cwd;
        ~Volta()
        {
            QDir::setCurrent(cwd);
            qunsetenv("ORVANE_HOME");
        }
    } volta{cwd};
    TRoteiroMensagens roteiro;
    TDM_Cupom dm;
    ASSERT_TRUE(dm.Inicia()) << (TMensagens::chamadas().isEmpty() ? std::string() : TMensagens::chamadas().last().texto.toStdString());
    DataSet& cidades = *dm.CAD_CIDADES;
    cidades.open();
    ASSERT_TRUE(cidades.locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(dm.LockRecordII(cidades, tnEditar));
    cidades.setValue(QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS NOVA"));

    // The second copy tries the same row while the first is editing it.
    QProcess segundo;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("ORVANE_HOME"), pasta);
    segundo.setProcessEnvironment(amb);
    segundo.setWorkingDirectory(pasta);
    segundo.start(QStringLiteral(ORVANE_TRAVA_AUXILIAR), {QStringLiteral("1"), QStringLiteral("UF"), QStringLiteral("RJ")});
    ASSERT_TRUE(segundo.waitForStarted(30000));
    EXPECT_EQ(linha(segundo), QStringLiteral("recusado 3"));

    // The first saves; now the second gets the row and saves its own column.
    ASSERT_TRUE(dm.LockRecordII(cidades, tnSalvar));
    segundo.write("de novo\n");
    EXPECT_EQ(linha(segundo), QStringLiteral("travado 0"));
    EXPECT_EQ(linha(segundo), QStringLiteral("gravado"));
    ASSERT_TRUE(segundo.waitForFinished(60000));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);

    QSqlQuery q(dm.Conexao().db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CIDADE, UF FROM CAD_CIDADES WHERE ID = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CAMPINAS NOVA"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("RJ"));
    q.finish();
    // Neither copy's error reached the first one.
    for (const TChamadaMensagem& m : TMensagens::chamadas()) EXPECT_NE(m.tipo, MsErro) << m.texto.toStdString();
}

} // namespace
