#include "aplicacao.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "relatorerro.h"
#include "vinculador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void clientes(DataSet& ds)
{
    ds.addField(QStringLiteral("CODIGO"), TipoCampo::Texto, 4).campo();
    ds.fieldDef(QStringLiteral("CODIGO")).rotulo = QStringLiteral("Código");
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 10);
    ds.addField(QStringLiteral("LIMITE"), TipoCampo::Moeda);
    ds.fieldDef(QStringLiteral("LIMITE")).formato = QStringLiteral("#,##0.00");
    ds.addField(QStringLiteral("INTERNO"), TipoCampo::Inteiro);
    ds.fieldDef(QStringLiteral("INTERNO")).visivel = false;
    ds.addField(QStringLiteral("INATIVO"), TipoCampo::Texto, 1);
    ds.addField(QStringLiteral("TIPO"), TipoCampo::Texto, 1);
    ds.addField(QStringLiteral("CADASTRO"), TipoCampo::Data);
    ds.open();
    ds.appendRecord({"0001", "Ana", 1500.5, 7, "N", "C", QDate(2024, 1, 2)});
    ds.appendRecord({"0002", "Bruno", 20, 8, "S", "F", QVariant()});
    ds.first();
}
} // namespace

TEST(DataSetModel, MostraCamposVisiveisEEditaPeloDataSet)
{
    DataSet ds;
    clientes(ds);
    DataSetModel m(&ds);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 6);   // INTERNO is hidden
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), QStringLiteral("1.500,50"));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Bruno"));

    EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("Bruna Souz")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Bruna Souz"));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Bruna Souz"));

    EXPECT_FALSE(m.setData(m.index(0, 6 - 1), QStringLiteral("não é data")));
    EXPECT_FALSE(m.ultimoErro().isEmpty());
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);

    ds.append();
    EXPECT_EQ(m.rowCount(), 3);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Novo"));
    EXPECT_EQ(m.data(m.index(2, 1)).toString(), QStringLiteral("Novo"));
    ds.cancel();
    EXPECT_EQ(m.rowCount(), 2);
    ds.setFilter([](const DataSet& d) { return d.asString(QStringLiteral("INATIVO")) != QLatin1String("S"); });
    ds.setFiltered(true);
    EXPECT_EQ(m.rowCount(), 1);
}

namespace {
// Records what the platform reports to the user while it lives.
struct Relatos {
    QStringList textos;
    RelatorErro anterior;
    Relatos() { anterior = defineRelatorErro([this](const QString& t) { textos << t; }); }
    ~Relatos() { defineRelatorErro(anterior); }
};
} // namespace

TEST(DataSetModel, ValorRecusadoApareceENaoFica)
{
    DataSet ds;
    clientes(ds);
    ds.setOnValidate(QStringLiteral("LIMITE"), [](DataSet&, const QString&, const QVariant& novo) {
        if (novo.toDouble() > 900) throw ErroDataSet(QStringLiteral("Limite acima do permitido"));
    });
    DataSetModel m(&ds);
    const int limite = m.columnOfField(QStringLiteral("LIMITE"));
    const int nome = m.columnOfField(QStringLiteral("NOME"));
    struct Caso {
        const char* nome;
        int coluna;
        QVariant valor;
        const char* mensagem;     // start of the message shown
    };
    const Caso casos[] = {
        {"tipo", limite, QStringLiteral("12a"), "'12a' não é um número válido"},
        {"veto da reação", limite, 999, "Limite acima do permitido"},
        {"tamanho", nome, QStringLiteral("Bruna Souza Lima"), "'Bruna Souza Lima' tem 16 caracteres"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Relatos relatos;
        EXPECT_FALSE(m.setData(m.index(1, c.coluna), c.valor));
        ASSERT_EQ(relatos.textos.size(), 1);
        EXPECT_TRUE(relatos.textos.at(0).startsWith(QString::fromUtf8(c.mensagem))) << relatos.textos.at(0).toStdString();
        EXPECT_EQ(m.ultimoErro(), relatos.textos.at(0));
        EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);
    }
    ds.setRecNo(2);
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("LIMITE")), 20.0);
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Bruno"));
    EXPECT_TRUE(m.setData(m.index(1, limite), 900));
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("LIMITE")), 900.0);
}

TEST(Vinculador, ValorRecusadoApareceEORegistroFicaComoEstava)
{
    DataSet ds;
    clientes(ds);
    // A reaction may refuse before the value is assigned, or fail after it: either way
    // nothing of the change stays in the record.
    ds.setOnValidate(QStringLiteral("INTERNO"), [](DataSet&, const QString&, const QVariant& novo) {
        if (novo.toInt() == 999) throw ErroDataSet(QStringLiteral("Código interno 999 é reservado"));
    });
    ds.setOnChange(QStringLiteral("INTERNO"), [](DataSet& d, const QString&) {
        d.setValue(QStringLiteral("NOME"), QStringLiteral("trocado"));
        if (d.asInteger(QStringLiteral("INTERNO")) == 500) throw std::invalid_argument("regra falhou");
    });
    QWidget janela;
    auto* interno = new QLineEdit(&janela);
    auto* nome = new QLineEdit(&janela);
    Vinculador vinc(&ds);
    vinc.vincula(interno, QStringLiteral("INTERNO"));
    vinc.vincula(nome, QStringLiteral("NOME"));
    ds.edit();
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"12a", "'12a' não é um número inteiro válido"}, Caso{"999", "Código interno 999 é reservado"},
                          Caso{"500", "regra falhou"}}) {
        SCOPED_TRACE(c.digitado);
        Relatos relatos;
        interno->setFocus();
        interno->selectAll();
        QTest::keyClicks(interno, QString::fromLatin1(c.digitado));
        QTest::keyClick(interno, Qt::Key_Return);
        ASSERT_EQ(relatos.textos.size(), 1);
        EXPECT_TRUE(relatos.textos.at(0).startsWith(QString::fromUtf8(c.mensagem))) << relatos.textos.at(0).toStdString();
        EXPECT_EQ(ds.asInteger(QStringLiteral("INTERNO")), 7);
        EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Ana"));
        EXPECT_EQ(interno->text(), QStringLiteral("7")) << "the editor shows the record again";
        EXPECT_EQ(nome->text(), QStringLiteral("Ana"));
    }
    EXPECT_FALSE(ds.modified());
    interno->selectAll();
    QTest::keyClicks(interno, QStringLiteral("12"));
    QTest::keyClick(interno, Qt::Key_Return);
    EXPECT_EQ(ds.asInteger(QStringLiteral("INTERNO")), 12);
    EXPECT_EQ(nome->text(), QStringLiteral("trocado"));
}

TEST(DataSetModel, CursorDaGradeEDoDataSetAndamJuntos)
{
    DataSet ds;
    clientes(ds);
    QTableView v;
    DataSetModel m(&ds);
    m.sincronizaCursor(&v);
    ds.last();
    EXPECT_EQ(v.currentIndex().row(), 1);
    v.setCurrentIndex(m.index(0, 1));
    EXPECT_EQ(ds.recNo(), 1);
}

TEST(Vinculador, MostraGravaERespeitaSomenteLeitura)
{
    DataSet ds;
    clientes(ds);
    QWidget janela;
    auto* nome = new QLineEdit(&janela);
    auto* limite = new QDoubleSpinBox(&janela);
    limite->setMaximum(1e9);
    auto* inativo = new QCheckBox(&janela);
    auto* tipo = new QComboBox(&janela);
    tipo->addItem(QStringLiteral("Cliente"), QStringLiteral("C"));
    tipo->addItem(QStringLiteral("Fornecedor"), QStringLiteral("F"));
    auto* cadastro = new QDateEdit(&janela);
    Vinculador vinc(&ds);
    vinc.vincula(nome, QStringLiteral("NOME"));
    vinc.vincula(limite, QStringLiteral("LIMITE"));
    vinc.vincula(inativo, QStringLiteral("INATIVO"));
    vinc.vincula(tipo, QStringLiteral("TIPO"));
    vinc.vincula(cadastro, QStringLiteral("CADASTRO"));

    EXPECT_EQ(nome->text(), QStringLiteral("Ana"));
    EXPECT_DOUBLE_EQ(limite->value(), 1500.5);
    EXPECT_FALSE(inativo->isChecked());
    EXPECT_EQ(tipo->currentIndex(), 0);
    EXPECT_EQ(cadastro->date(), QDate(2024, 1, 2));
    EXPECT_TRUE(nome->isReadOnly());
    EXPECT_FALSE(tipo->isEnabled());

    ds.next();
    EXPECT_EQ(nome->text(), QStringLiteral("Bruno"));
    EXPECT_TRUE(inativo->isChecked());
    EXPECT_EQ(tipo->currentIndex(), 1);

    ds.edit();
    EXPECT_FALSE(nome->isReadOnly());
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("Carla"));
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Bruno")) << "written when editing ends";
    tipo->setCurrentIndex(0);
    EXPECT_EQ(ds.asString(QStringLiteral("TIPO")), QStringLiteral("C"));
    inativo->setChecked(false);
    EXPECT_EQ(ds.asString(QStringLiteral("INATIVO")), QStringLiteral("N"));
    ds.post();   // Post takes the text still being typed
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Carla"));
    EXPECT_TRUE(nome->isReadOnly());

    // With autoEdit a change in a browsing data set starts the edit.
    ds.setAutoEdit(true);
    ds.first();
    limite->setValue(10);
    EXPECT_EQ(ds.state(), EstadoDataSet::Edicao);
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("LIMITE")), 10.0);
    ds.cancel();
    EXPECT_DOUBLE_EQ(limite->value(), 1500.5);
}

TEST(Aplicacao, PastaDoProgramaPelaVariavelOuPeloExecutavel)
{
    definePastaPrograma("QUOR_TESTE_HOME");
    // A folder named that does not exist yet is created, so that the run works in it.
    QTemporaryDir raiz;
    const QString nova = raiz.path() + QStringLiteral("/ainda/nao/existe");
    qputenv("QUOR_TESTE_HOME", nova.toUtf8());
    EXPECT_EQ(DiretorioAplicacao(), nova + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(nova).isDir());
    EXPECT_TRUE(PastaProgramaDaVariavel());
    qputenv("QUOR_TESTE_HOME", "");
    EXPECT_FALSE(PastaProgramaDaVariavel());
    EXPECT_EQ(DiretorioAplicacao(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    qunsetenv("QUOR_TESTE_HOME");
    definePastaPrograma(QByteArray());
}

TEST(Aplicacao, ProgramaInstaladoUsaAPastaDoUsuario)
{
    QTemporaryDir raiz;
    const QString usr = raiz.filePath("usr");
    QDir().mkpath(usr + "/bin");
    QDir().mkpath(usr + "/share/orvane");
    QDir().mkpath(raiz.filePath("compilacao/orvane"));
    const QString dados = raiz.filePath("home/.local/share");
    struct Caso {
        const char* nome;
        QString variavel, executavel, programa, esperado;
    };
    const Caso casos[] = {
        {"instalado", "", usr + "/bin", "Orvane", dados + "/Quor/Orvane/"},
        {"instalado com a variável", "/srv/representante2", usr + "/bin", "Orvane", "/srv/representante2/"},
        {"instalado sem os arquivos do outro programa", "", usr + "/bin", "Nidral", usr + "/bin/"},
        {"compilação", "", raiz.filePath("compilacao/orvane"), "Orvane", raiz.filePath("compilacao/orvane") + "/"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EscolhePastaPrograma(c.variavel, c.executavel, c.programa, dados), c.esperado) << c.nome;
}

TEST(Aplicacao, SegundaInstanciaNaoAdquire)
{
    const QString nome = QStringLiteral("quor_teste_%1").arg(QCoreApplication::applicationPid());
    InstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.tentaAdquirir());
    {
        InstanciaUnica segunda(nome);
        EXPECT_FALSE(segunda.tentaAdquirir());
    }
    primeira.libera();
    InstanciaUnica terceira(nome);
    EXPECT_TRUE(terceira.tentaAdquirir());
}
