#include "aplicacao.h"
#include "dataset.h"
#include "datasetmodel.h"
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

    EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("Bruna Souza Lima")));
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
    qputenv("QUOR_TESTE_HOME", "/opt/orvane");
    EXPECT_EQ(DiretorioAplicacao(), QStringLiteral("/opt/orvane/"));
    qputenv("QUOR_TESTE_HOME", "");
    EXPECT_EQ(DiretorioAplicacao(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    qunsetenv("QUOR_TESTE_HOME");
    definePastaPrograma(QByteArray());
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
