// The main screen offscreen: start, load a public NF-e through the open
// command, choose the company, pick an item by the lookup and by typing.

#include "janelasteste.h"
#include "dm_bde.h"
#include "frmconsultapadrao.h"
#include "calculos_revisao.h"
#include "frmnidral.h"
#include "tela_teste.h"
#include "valida.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace nidral;
using apoio::esperaAte;
using apoio::quandoModal;

namespace {

struct Janela {
    teste::Retaguarda r{true};
    TfrmNidral janela{r.dm(), true};

    Janela()
    {
        defineVarianteProcesso(Variante::Nidral);
        janela.log().MaxAltura = 100000;
        janela.show();
        EXPECT_TRUE(esperaAte([this] { return janela.nucleo().ativado(); }));
    }
    DataSet& ei() { return janela.nucleo().nota().buffer(NotaTrabalho::NotaEI); }
    DataSet& ec() { return janela.nucleo().nota().buffer(NotaTrabalho::NotaEC); }
    bool logTem(const QString& t) const
    {
        for (const QString& l : const_cast<TfrmNidral&>(janela).log().LtLog())
            if (l.contains(t))
                return true;
        return false;
    }
    std::string textoLog() { return janela.log().LtLog().join(QLatin1Char('\n')).toStdString(); }
    // "Carrega XML (Ctrl+O)" with the file chosen in its open dialog.
    QString carrega(const char* fixture = teste::kAlimentos)
    {
        const QString arquivo = r.copia(QString::fromLatin1(fixture), QString::fromLatin1(fixture));
        QString titulo;
        quandoModal([&](QWidget* m) {
            auto* d = qobject_cast<QFileDialog*>(m);
            if (!d) {
                ADD_FAILURE() << "esperava o diálogo de abrir";
                m->close();
                return;
            }
            titulo = d->windowTitle();
            d->selectFile(arquivo);
            static_cast<QDialog*>(d)->accept();
        });
        janela.comando(Comando::CarregaXML)->trigger();
        return titulo;
    }
    void escolheEmpresa(const QString& codigo)
    {
        QComboBox* c = janela.caixaEmpresa();
        const int i = c->findData(codigo);
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    int colunaDe(const QString& campo)
    {
        auto* m = janela.gradeItens()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!janela.gradeItens()->isColumnHidden(c)
                && m->headerData(c, Qt::Horizontal).toString() == campo)
                return c;
        return -1;
    }
};

} // namespace

TEST(TelaNidral, IniciaCarregaEscolheEmpresaEBuscaItem)
{
    Janela t;
    EXPECT_TRUE(t.logTem(QStringLiteral("Dados atualizados com sucesso"))) << t.textoLog();
    EXPECT_EQ(t.janela.windowTitle(), QStringLiteral("Quor - Nidral"));
    EXPECT_EQ(t.janela.rotuloVersao()->text(), QStringLiteral("Versão: ") + QStringLiteral(QUOR_VERSAO));
    EXPECT_TRUE(t.janela.rotuloDiretorio()->text().contains(t.r.dm().local().banco));
    EXPECT_TRUE(t.janela.rotuloDiretorio()->styleSheet().contains(QStringLiteral("#e9553a")));   // default location
    EXPECT_TRUE(t.janela.comando(Comando::CarregaXML)->isEnabled());
    EXPECT_FALSE(t.janela.comando(Comando::BuscaProduto)->isEnabled());
    EXPECT_FALSE(t.janela.caixaEmpresa()->isEnabled());

    // Cancelling the open dialog changes nothing.
    quandoModal([](QWidget* m) { m->close(); });
    t.janela.comando(Comando::CarregaXML)->trigger();
    EXPECT_TRUE(t.ec().isEmpty());

    EXPECT_EQ(t.carrega(), QStringLiteral("Selecione o XML "));
    ASSERT_TRUE(t.logTem(QStringLiteral("Arquivo carregado !"))) << t.textoLog();
    EXPECT_EQ(t.janela.gradeItens()->model()->rowCount(), t.ei().recordCount());
    EXPECT_EQ(t.ei().recordCount(), 16);
    EXPECT_EQ(t.janela.rotuloArquivo()->text(), QString::fromLatin1(teste::kAlimentos));
    EXPECT_FALSE(t.janela.abasItem()->isVisibleTo(&t.janela));   // until a company is chosen
    EXPECT_TRUE(t.janela.caixaEmpresa()->isEnabled());
    EXPECT_TRUE(t.janela.comando(Comando::BuscaProduto)->isEnabled());
    EXPECT_EQ(t.janela.caixaOperacao()->currentData().toString(), QStringLiteral("C"));

    // Leaving the company box without a company marks it.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(t.janela.caixaEmpresa(), &saida);
    QWidget* marca = TValida::marcaDe(t.janela.caixaEmpresa());
    ASSERT_NE(marca, nullptr);
    EXPECT_EQ(marca->toolTip(), QStringLiteral("Informe a Empresa"));

    t.escolheEmpresa(QStringLiteral("0001"));
    EXPECT_EQ(TValida::marcaDe(t.janela.caixaEmpresa()), nullptr);
    EXPECT_EQ(t.ec().asString(QStringLiteral("Codigo_da_Empresa")), QStringLiteral("0001"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("Nome_Fantasia_Empresa")), QStringLiteral("DANIELA"));
    EXPECT_EQ(t.janela.rotuloRegime()->text(), QStringLiteral("DEBITO/CREDITO"));
    EXPECT_TRUE(t.janela.abasItem()->isVisibleTo(&t.janela));
    EXPECT_TRUE(t.janela.centralWidget()->isEnabled());

    // Item 4 has no match: "Busca produto" picks the diesel through the filter row.
    QTableView* grade = t.janela.gradeItens();
    grade->setCurrentIndex(grade->model()->index(3, std::max(0, t.colunaDe(QStringLiteral("Código")))));
    ASSERT_EQ(t.ei().recNo(), 4);
    ASSERT_TRUE(t.ei().asString(QStringLiteral("Codigo_do_Item")).isEmpty());
    QString titulo;
    bool caixaVisivel = true;
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmConsultaPadrao*>(m);
        if (!d) {
            ADD_FAILURE() << "esperava a consulta";
            m->close();
            return;
        }
        titulo = d->windowTitle();
        caixaVisivel = d->caixaAplicarTodos()->isVisible();
        QTest::keyClicks(d->filtro(), QStringLiteral("diesel"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnSelecionar")), Qt::LeftButton);
    });
    t.janela.comando(Comando::BuscaProduto)->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Busca Item"));
    EXPECT_FALSE(caixaVisivel);
    EXPECT_EQ(t.ei().recNo(), 4);
    EXPECT_EQ(t.ei().asString(QStringLiteral("Codigo_do_Item")), QStringLiteral("0000000004"));
    EXPECT_EQ(t.ei().asString(QStringLiteral("Descricao_do_Item")), QStringLiteral("OLEO DIESEL B S500"));
    DataSet* itens = t.janela.nucleo().buffer(ttbEST_ITENS);
    EXPECT_FALSE(itens->filtered());
    EXPECT_EQ(itens->recordCount(), 8);
    // The sample's signature does not hold as published; that is its only error line.
    const QString log = t.janela.log().LtLog().join(QLatin1Char('\n'));
    EXPECT_EQ(log.count(QStringLiteral("Erro   :")), log.count(QStringLiteral("Erro   : Assinatura digital"))) << t.textoLog();

    // Esc leaves the item as it was.
    quandoModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    t.janela.comando(Comando::BuscaProduto)->trigger();
    EXPECT_EQ(t.ei().asString(QStringLiteral("Codigo_do_Item")), QStringLiteral("0000000004"));
}

// Typing a code in the grid's code column chooses the item; the other columns
// of the document do not open for typing.
TEST(TelaNidral, CodigoDigitadoNaGrade)
{
    Janela t;
    t.carrega();
    t.escolheEmpresa(QStringLiteral("0001"));
    QTableView* grade = t.janela.gradeItens();
    const int codigo = t.colunaDe(QStringLiteral("Código"));
    const int descricaoNota = t.colunaDe(QStringLiteral("Descrição na Nota"));
    ASSERT_GE(codigo, 0);
    ASSERT_GE(descricaoNota, 0);
    const QModelIndex celula = grade->model()->index(5, codigo);
    grade->setCurrentIndex(celula);
    grade->edit(celula);
    auto* editor = grade->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);   // the grid commits on its next turn
    EXPECT_TRUE(esperaAte([&] { return !t.ei().asString(QStringLiteral("Codigo_do_Item")).isEmpty(); }));
    EXPECT_EQ(t.ei().recNo(), 6);
    EXPECT_EQ(t.ei().asString(QStringLiteral("Codigo_do_Item")), QStringLiteral("0000000007")) << t.textoLog();
    EXPECT_EQ(t.ei().asString(QStringLiteral("Descricao_do_Item")), QStringLiteral("GRANOLA MAIS 500G"));

    auto editoresAbertos = [grade] {
        int n = 0;
        for (QLineEdit* e : grade->viewport()->findChildren<QLineEdit*>())
            n += e->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(esperaAte([&] { return editoresAbertos() == 0; }));
    const QModelIndex nota = grade->model()->index(5, descricaoNota);
    grade->setCurrentIndex(nota);
    grade->edit(nota);
    QTest::qWait(20);
    EXPECT_EQ(editoresAbertos(), 0);
}

// "Diferenças (F6)": a note as loaded shows every box at zero and logs that
// it adds up; an item changed afterwards shows its difference in its boxes,
// marked, and the error dialog says the totals differ.
TEST(TelaNidral, DiferencasCalculadas)
{
    Janela t;
    QAction* f6 = t.janela.comando(Comando::Diferencas);
    EXPECT_FALSE(f6->isEnabled());
    t.carrega();
    t.escolheEmpresa(QStringLiteral("0001"));
    ASSERT_TRUE(f6->isEnabled());
    f6->trigger();
    EXPECT_TRUE(t.logTem(QStringLiteral("Os Calculos da Nota estão Corretos"))) << t.textoLog();
    QLineEdit* total = t.janela.caixaDiferenca(QStringLiteral("Total NF"));
    QLineEdit* ipi = t.janela.caixaDiferenca(QStringLiteral("IPI"));
    ASSERT_NE(total, nullptr);
    ASSERT_NE(ipi, nullptr);
    EXPECT_EQ(total->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(total->isVisible());   // the tab came to the front

    t.ei().first();
    t.ei().edit();
    t.ei().setValue(QStringLiteral("Valor_do_IPI"), t.ei().asFloat(QStringLiteral("Valor_do_IPI")) + 2.5);
    t.ei().post();
    QString dialogo;
    quandoModal([&](QWidget* m) {
        for (QLabel* l : m->findChildren<QLabel*>())
            dialogo += l->text();
        m->close();
    });
    f6->trigger();
    EXPECT_TRUE(dialogo.contains(QStringLiteral("totais DIGITADOS x CALCULADOS!"))) << dialogo.toStdString();
    EXPECT_EQ(ipi->text(), QStringLiteral("2,50"));
    EXPECT_EQ(total->text(), QStringLiteral("2,50"));
    EXPECT_EQ(t.janela.caixaDiferenca(QStringLiteral("Produtos"))->text(), QStringLiteral("0,00"));
    EXPECT_NE(TValida::marcaDe(ipi), nullptr);
    EXPECT_EQ(ipi->toolTip(), QStringLiteral("Valor com diferença"));

    // Another load leaves nothing of the differences of the note before.
    t.carrega();
    EXPECT_TRUE(ipi->text().isEmpty());
    EXPECT_EQ(TValida::marcaDe(ipi), nullptr);
}

// "Rateios Adicionais Itens": the XML's amounts unless "Proporcional por
// Item" is chosen; the empty entry counts as the XML's.
TEST(TelaNidral, EscolhaDoRateio)
{
    Janela t;
    QComboBox* c = t.janela.caixaRateio();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->currentText(), QStringLiteral("Informado no XML"));
    EXPECT_EQ(t.janela.modoRateioEscolhido(), QStringLiteral("2"));
    c->setCurrentText(QStringLiteral("Proporcional por Item"));
    EXPECT_EQ(t.janela.modoRateioEscolhido(), QStringLiteral("1"));
    c->setCurrentIndex(c->findText(QString()));
    EXPECT_EQ(t.janela.modoRateioEscolhido(), QStringLiteral("2"));
}

// The checks before posting on the screen: the log holds only the findings,
// the company box is marked with its hint until a company is chosen, and the
// last blocking finding's tab is the one in front.
TEST(TelaNidral, ValidacaoMarcaEMostraAAba)
{
    Janela t;
    t.carrega();
    ASSERT_TRUE(t.logTem(QStringLiteral("Arquivo carregado !"))) << t.textoLog();
    EXPECT_FALSE(t.janela.validaNota());
    EXPECT_FALSE(t.logTem(QStringLiteral("Arquivo carregado !")));
    EXPECT_TRUE(t.logTem(QStringLiteral("Erro   : Em DADOS DA NOTA: Falta a Empresa"))) << t.textoLog();
    EXPECT_TRUE(t.logTem(QStringLiteral("Erro   : Nota não importada verificar")));
    EXPECT_NE(TValida::marcaDe(t.janela.caixaEmpresa()), nullptr);

    t.escolheEmpresa(QStringLiteral("0001"));
    EXPECT_FALSE(t.janela.validaNota());
    EXPECT_FALSE(t.logTem(QStringLiteral("Falta a Empresa")));
    EXPECT_EQ(TValida::marcaDe(t.janela.caixaEmpresa()), nullptr);
    const ResultadoValidacao r = ValidaNota(contextoValidacao(t.janela.nucleo()));
    const QString aba = r.abaFinal();
    ASSERT_FALSE(aba.isEmpty());
    QStringList emFrente;
    for (QTabWidget* abas : {t.janela.abasSuperiores(), t.janela.abasInferiores(), t.janela.abasItem()})
        emFrente << abas->tabText(abas->currentIndex());
    EXPECT_TRUE(emFrente.contains(aba)) << aba.toStdString() << " / " << emFrente.join(QLatin1Char('|')).toStdString();
}

// "Carrega XML CT-e": the open dialog titled for the CT-e, then the freight
// nature and the company asked with the standard lookup. Without a company
// the load is refused and nothing stays; with one the note is shown, booked
// by that company, with the demo's carrier and freight item.
TEST(TelaNidral, CarregaCteComNaturezaEEmpresa)
{
    Janela t;
    ASSERT_TRUE(t.janela.comando(Comando::CarregaCTe)->isEnabled());
    const QString arquivo = t.r.copia(QStringLiteral("Engenere__BrazilFiscalReport__dacte_test_1.xml"), QStringLiteral("frete.xml"));
    // Answers the next lookup of a kind (the open dialog closes first).
    std::function<void(TTipoInformacao, std::function<void(TfrmConsultaPadrao*)>, int)> naConsulta;
    naConsulta = [&naConsulta](TTipoInformacao tipo, std::function<void(TfrmConsultaPadrao*)> acao, int tentativas) {
        QTimer::singleShot(10, [=, &naConsulta] {
            auto* d = qobject_cast<TfrmConsultaPadrao*>(QApplication::activeModalWidget());
            if (d && d->isVisible() && d->consulta().tipo() == tipo)
                acao(d);
            else if (tentativas > 0)
                naConsulta(tipo, acao, tentativas - 1);
            else
                ADD_FAILURE() << "consulta não apareceu: " << int(tipo);
        });
    };
    auto carrega = [&](bool escolheEmpresa) {
        QString titulo;
        quandoModal([&](QWidget* m) {
            auto* d = qobject_cast<QFileDialog*>(m);
            ASSERT_NE(d, nullptr);
            titulo = d->windowTitle();
            naConsulta(tpiNatFrete, [&](TfrmConsultaPadrao* c) {
                naConsulta(tpiEmpresas, [&](TfrmConsultaPadrao* e) {
                    if (escolheEmpresa)
                        QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("btnSelecionar")), Qt::LeftButton);
                    else
                        QTest::keyClick(e, Qt::Key_Escape);
                }, 300);
                QTest::keyClick(c, Qt::Key_Escape);   // no nature: "3"
            }, 300);
            d->selectFile(arquivo);
            static_cast<QDialog*>(d)->accept();
        });
        t.janela.comando(Comando::CarregaCTe)->trigger();
        return titulo;
    };

    EXPECT_EQ(carrega(false), QStringLiteral("Selecione o XML CT-e"));
    EXPECT_TRUE(t.logTem(QStringLiteral("Informe a Empresa ao carregar CTE ! "))) << t.textoLog();
    EXPECT_TRUE(t.ec().isEmpty());
    EXPECT_EQ(t.janela.gradeItens()->model()->rowCount(), 0);
    EXPECT_TRUE(t.janela.centralWidget()->isEnabled());

    carrega(true);
    ASSERT_TRUE(t.logTem(QStringLiteral("Arquivo carregado !"))) << t.textoLog();
    EXPECT_EQ(t.ec().asString(QStringLiteral("Tipo_do_Documento")), QStringLiteral("CT-E"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("Codigo")), QStringLiteral("5900"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("Natureza_do_Frete")), QStringLiteral("3"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("Codigo_da_Empresa")), QStringLiteral("0001"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("CFO")), QStringLiteral("2353"));
    EXPECT_EQ(t.janela.caixaEmpresa()->currentData().toString(), QStringLiteral("0001"));
    EXPECT_EQ(t.janela.caixaOperacao()->currentData().toString(), QStringLiteral("O"));
    EXPECT_EQ(t.janela.rotuloRegime()->text(), QStringLiteral("DEBITO/CREDITO"));   // the company's reaction ran
    EXPECT_TRUE(t.janela.abasItem()->isVisibleTo(&t.janela));
    EXPECT_EQ(t.janela.gradeItens()->model()->rowCount(), 1);
    EXPECT_EQ(t.ei().asString(QStringLiteral("Codigo_do_Item")), QStringLiteral("0000000005"));
    EXPECT_EQ(t.janela.rotuloArquivo()->text(), QStringLiteral("frete.xml"));
    EXPECT_TRUE(t.janela.centralWidget()->isEnabled());
}

// "Busca Ordem de Compra" from its button on "Dados da Nota": off until a note
// is loaded; with an item still uncoded no lookup opens and the item data
// show; then the supplier's open order picked in the lookup ties the note and
// its items appear on "Itens da Ordem de Compra"; another supplier's order is
// refused in the log; opening the tab again reads the items again.
TEST(TelaNidral, BuscaOrdemDeCompraPeloBotao)
{
    Janela t;
    QAction* busca = t.janela.acao(QStringLiteral("Busca Ordem de Compra"));
    auto* botao = t.janela.findChild<QPushButton*>(QStringLiteral("btOrdemCompra"));
    ASSERT_NE(busca, nullptr);
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(busca->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    t.carrega();
    t.escolheEmpresa(QStringLiteral("0001"));
    EXPECT_TRUE(botao->isEnabled());

    // Item 4 has no internal code yet: no lookup, the item data in front.
    bool abriu = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            abriu = true;
            m->close();
        }
    });
    t.janela.abasInferiores()->setCurrentIndex(3);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(t.logTem(QStringLiteral("Em ITENS: Falta código para o Item 4"))) << t.textoLog();
    EXPECT_EQ(t.janela.abasInferiores()->currentIndex(), 0);
    EXPECT_EQ(t.janela.abasItem()->tabText(t.janela.abasItem()->currentIndex()), QStringLiteral("Dados do Item"));
    EXPECT_TRUE(t.ec().asString(QStringLiteral("Numero_da_OC")).trimmed().isEmpty());

    DataSet& ei = t.ei();
    for (ei.first(); !ei.eof(); ei.next())
        if (ei.asString(QStringLiteral("Codigo_do_Item")).trimmed().isEmpty()) {
            ei.edit();
            ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("0000000004"));
            ei.post();
        }
    // Picks the row of the lookup holding `texto` (typed in the filter row).
    auto escolhe = [&](const QString& texto) {
        QString titulo;
        int linhas = -1;
        quandoModal([&](QWidget* m) {
            auto* d = qobject_cast<TfrmConsultaPadrao*>(m);
            if (!d) {
                ADD_FAILURE() << "esperava a consulta";
                m->close();
                return;
            }
            titulo = d->windowTitle();
            linhas = d->grade()->model()->rowCount();
            QTest::keyClicks(d->filtro(), texto);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnSelecionar")), Qt::LeftButton);
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_EQ(titulo, QStringLiteral("Busca Ordem de Compra"));
        EXPECT_EQ(linhas, 3);   // the demo's three open orders of company 0001
    };

    escolhe(QStringLiteral("ALIMENTOS"));
    EXPECT_EQ(t.ec().asString(QStringLiteral("Numero_da_OC")).trimmed(), QStringLiteral("000001"));
    for (int l = 0; l < ei.recordCount(); ++l)
        EXPECT_EQ(ei.valueAt(l, ei.fieldIndex(QStringLiteral("Numero_da_OC"))).toString().trimmed(), QStringLiteral("000001"));
    QTabWidget* inf = t.janela.abasInferiores();
    EXPECT_EQ(inf->tabText(inf->currentIndex()), QStringLiteral("Itens da Ordem de Compra"));
    auto* grade = t.janela.findChild<QTableView*>(QStringLiteral("gradeOrdem"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(t.janela.findChild<QLineEdit*>(QStringLiteral("edOrdemCompra"))->text().trimmed(), QStringLiteral("000001"));
    auto atualizados = [&] {
        int n = 0;
        for (const QString& l : t.janela.log().LtLog())
            n += l.contains(QStringLiteral("Itens de Ordem de Compra atualizados"));
        return n;
    };
    EXPECT_EQ(atualizados(), 1);

    escolhe(QStringLiteral("DIESEL"));
    EXPECT_TRUE(t.logTem(QStringLiteral("Erro   : CNPJ Emitente diferente no arquivo XML"))) << t.textoLog();
    EXPECT_EQ(t.ec().asString(QStringLiteral("Numero_da_OC")).trimmed(), QStringLiteral("000001"));

    // Leaving the tab and coming back reads the order items again.
    DataSet* oci = t.janela.nucleo().buffer(ttbCOM_OCI);
    const double entregue = oci->valueAt(0, oci->fieldIndex(QStringLiteral("Quantidade_Entregue"))).toDouble();
    const int aba = inf->currentIndex();
    inf->setCurrentIndex(0);
    inf->setCurrentIndex(aba);
    EXPECT_EQ(atualizados(), 2);
    EXPECT_EQ(grade->model()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(oci->valueAt(0, oci->fieldIndex(QStringLiteral("Quantidade_Entregue"))).toDouble(), entregue);
}
