/*
 * Tests the glue between DataSet and widgets. DataSetModel exposes the visible fields as table
 * columns and writes edits back through the data set. Vinculador binds single editors to fields,
 * shows the current record and writes values back. A refused value is reported once through the
 * process-wide error reporter, kept in ultimoErro, and leaves both the record and the editor as
 * they were. Also covered are the date box with its calendar, cursor sync between a grid and the
 * data set, and the helpers that choose the program folder and hold a single instance.
 */
#include "aplicacao.h"
#include "campodata.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "relatorerro.h"
#include "vinculador.h"

#include <QCalendarWidget>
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
// Loads two clients and leaves the cursor on the first. INTERNO is hidden, LIMITE is shown with
// #,##0.00, and Bruno's CADASTRO is null, which the date tests use as the empty case.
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
    // Column 2 is LIMITE, shown through its formato, so 1500.5 reads as 1.500,50.
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), QStringLiteral("1.500,50"));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Bruno"));

    // setData moves the data set to that row's record, edits it and posts it, ending back in
    // Navegacao. Ten characters fit NOME exactly.
    EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("Bruna Souz")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Bruna Souz"));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Bruna Souz"));

    // Column 5 is CADASTRO, because hiding INTERNO shifts it down from 6. The text fails as a
    // date, so setData returns false, keeps the message and leaves no pending edit.
    EXPECT_FALSE(m.setData(m.index(0, 6 - 1), QStringLiteral("não é data")));
    EXPECT_FALSE(m.ultimoErro().isEmpty());
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);

    // The model follows the data set: an unposted append adds a row at once, and cancel removes it
    // again.
    ds.append();
    EXPECT_EQ(m.rowCount(), 3);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Novo"));
    EXPECT_EQ(m.data(m.index(2, 1)).toString(), QStringLiteral("Novo"));
    ds.cancel();
    EXPECT_EQ(m.rowCount(), 2);
    ds.setFilter([](const DataSet& d) { return d.asString(QStringLiteral("INATIVO")) != QLatin1String("S"); });
    // Filtering out Bruno, whose INATIVO is S, leaves one row.
    ds.setFiltered(true);
    EXPECT_EQ(m.rowCount(), 1);
}

namespace {
// Records what the platform reports to the user while it lives.
struct Relatos {
    QStringList textos;
    RelatorErro anterior;
    // The constructor installs a reporter that collects texts and keeps the previous one; the
    // destructor puts the previous one back. Each loop iteration therefore captures only its own
    // reports.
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
    // The three refusals come from different layers: the 12a number conversion, the onValidate
    // veto above 900, and the length check, where NOME's 10-character limit refuses 16 characters
    // instead of cutting them.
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
    // Record 2 still holds its original 20 and Bruno after the three refusals. 900 itself passes,
    // since the veto applies only above 900.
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
    // Both editors are bound, so the test can see that an undone NOME change is also undone on
    // screen.
    Vinculador vinc(&ds);
    vinc.vincula(interno, QStringLiteral("INTERNO"));
    vinc.vincula(nome, QStringLiteral("NOME"));
    ds.edit();
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    // Each case types into INTERNO and presses Return. 12a fails conversion, 999 is vetoed before
    // it is assigned, and 500 fails inside onChange after NOME was already set to trocado. All
    // three end with INTERNO at 7 and NOME as Ana.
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
    // The refused attempts leave no change on the record, even though it is still in Edicao.
    EXPECT_FALSE(ds.modified());
    interno->selectAll();
    QTest::keyClicks(interno, QStringLiteral("12"));
    QTest::keyClick(interno, Qt::Key_Return);
    // An accepted value runs onChange, and the NOME editor is refreshed with what the reaction
    // wrote.
    EXPECT_EQ(ds.asInteger(QStringLiteral("INTERNO")), 12);
    EXPECT_EQ(nome->text(), QStringLiteral("trocado"));
}

// A date is typed digit by digit: the record gets it only whole, when the typing ends, and
// a partial or impossible date is refused with its reason, the record keeping its date.
TEST(Vinculador, DataDigitadaChegaInteiraAoRegistroOuERecusadaComMotivo)
{
    DataSet ds;
    clientes(ds);
    QWidget janela;
    auto* data = new CampoData(&janela);
    auto* nome = new QLineEdit(&janela);
    Vinculador vinc(&ds);
    vinc.vincula(data, QStringLiteral("CADASTRO"));
    vinc.vincula(nome, QStringLiteral("NOME"));
    // Every value written while typing, to catch a half-typed date reaching the record.
    QList<QVariant> escritos;
    // fieldChanged carries a field index. Only writes to CADASTRO are captured, so a half-typed
    // date reaching the record would show up here.
    QObject::connect(&ds, &DataSet::fieldChanged, [&](int i) {
        if (i == ds.fieldIndex(QStringLiteral("CADASTRO"))) escritos << ds.value(i);
    });
    struct Caso {
        int linha;              // 1: stored 02/01/2024; 2: no date
        const char* digitado;   // typed over the whole box (after select-all)
        QDate gravada;          // the record's date after Enter
        const char* motivo;     // start of the refusal, nullptr when accepted
    };
    const QDate guardada(2024, 1, 2);
    // Eight digits without slashes, or a one-digit day or month, are accepted. A two-digit year
    // counts as incomplete, and day 31 of February, month 13 or year 0026 is invalid. A refused
    // date leaves the stored one, which is null on row 2.
    const Caso casos[] = {
        {1, "21/12/2026", QDate(2026, 12, 21), nullptr},
        {1, "21122026", QDate(2026, 12, 21), nullptr},
        {2, "05/03/2025", QDate(2025, 3, 5), nullptr},
        {2, "5/3/2025", QDate(2025, 3, 5), nullptr},
        {1, "21/12/", guardada, "Data incompleta"},
        {1, "2112", guardada, "Data incompleta"},
        {2, "21/12/26", QDate(), "Data incompleta"},
        {1, "31/02/2026", guardada, "Data inválida"},
        {1, "00/13/2026", guardada, "Data inválida"},
        {1, "01/01/0026", guardada, "Data inválida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each case starts a fresh edit of its own row, so a date accepted in an earlier case does
        // not carry over.
        if (ds.isEditing()) ds.cancel();
        ds.setRecNo(c.linha);
        ds.edit();
        escritos.clear();
        Relatos relatos;
        data->setFocus();
        data->selectAll();
        QTest::keyClicks(data, QString::fromLatin1(c.digitado));
        EXPECT_TRUE(escritos.isEmpty()) << "nothing is written while the date is typed";
        QTest::keyClick(data, Qt::Key_Return);
        EXPECT_EQ(ds.asDate(QStringLiteral("CADASTRO")), c.gravada);
        EXPECT_EQ(data->date(), c.gravada) << "the box shows the record's date";
        if (c.motivo) {
            ASSERT_EQ(relatos.textos.size(), 1);
            EXPECT_TRUE(relatos.textos.at(0).startsWith(QString::fromUtf8(c.motivo))) << relatos.textos.at(0).toStdString();
            EXPECT_EQ(vinc.ultimoErro(), relatos.textos.at(0));
            EXPECT_TRUE(escritos.isEmpty());
        } else {
            EXPECT_TRUE(relatos.textos.isEmpty()) << relatos.textos.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(escritos.size(), 1) << "one write, of the whole date";
        }
    }

    // Letters never enter the box; emptying it clears the date.
    if (ds.isEditing()) ds.cancel();
    ds.first();
    ds.edit();
    data->selectAll();
    // The letters are not accepted into the box, so Return finds no change and the stored date
    // stays.
    QTest::keyClicks(data, QStringLiteral("ab"));
    QTest::keyClick(data, Qt::Key_Return);
    EXPECT_EQ(ds.asDate(QStringLiteral("CADASTRO")), guardada);
    data->selectAll();
    // Deleting the selection and pressing Return writes null.
    QTest::keyClick(data, Qt::Key_Delete);
    QTest::keyClick(data, Qt::Key_Return);
    EXPECT_TRUE(ds.isNull(QStringLiteral("CADASTRO")));
    ds.cancel();

    // Post takes the date still being typed, whole.
    ds.edit();
    data->selectAll();
    // Eight digits with no separators are read as day, month and year: 15, 08, 2025.
    QTest::keyClicks(data, QStringLiteral("15082025"));
    ds.post();
    EXPECT_EQ(ds.asDate(QStringLiteral("CADASTRO")), QDate(2025, 8, 15));
}

// The calendar opens at the box's date, or today for an empty box; a day picked there is
// written at once.
TEST(Vinculador, CalendarioAbreNaDataDoCampoOuHoje)
{
    DataSet ds;
    clientes(ds);
    QWidget janela;
    auto* data = new CampoData(&janela);
    Vinculador vinc(&ds);
    vinc.vincula(data, QStringLiteral("CADASTRO"));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    ds.edit();
    for (const auto& [linha, inicio] : {std::pair{1, QDate(2024, 1, 2)}, std::pair{2, QDate::currentDate()}}) {
        SCOPED_TRACE(linha);
        if (ds.isEditing()) ds.cancel();
        ds.setRecNo(linha);
        ds.edit();
        QTest::keyClick(data, Qt::Key_F4);
        QCalendarWidget* cal = data->calendario();
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->selectedDate(), inicio);
        EXPECT_EQ(cal->yearShown(), inicio.year());
        EXPECT_EQ(cal->monthShown(), inicio.month());
        const QDate escolhida = inicio.addDays(3);
        cal->setSelectedDate(escolhida);
        // Emitting activated does what a picked day does: it writes the date and closes the
        // calendar.
        Q_EMIT cal->activated(escolhida);
        EXPECT_EQ(data->calendario(), nullptr) << "the calendar closes";
        EXPECT_EQ(ds.asDate(QStringLiteral("CADASTRO")), escolhida);
        EXPECT_EQ(data->text(), escolhida.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Read-only, the box opens no calendar.
    ds.cancel();
    // After cancel the data set is browsing, so the bound box is read-only and abreCalendario
    // opens nothing.
    EXPECT_TRUE(data->isReadOnly());
    data->abreCalendario();
    EXPECT_EQ(data->calendario(), nullptr);
}

TEST(DataSetModel, CursorDaGradeEDoDataSetAndamJuntos)
{
    DataSet ds;
    clientes(ds);
    QTableView v;
    DataSetModel m(&ds);
    // sincronizaCursor ties the view's current row to the data set cursor both ways: moving the
    // data set to its last record selects row 1, and choosing row 0 in the view moves the data set
    // to record 1.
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

    // Values appear as soon as the editors are bound. INATIVO N leaves the box unchecked and TIPO
    // C selects the item whose data is C. While browsing, the line edit is read-only and the combo
    // box is disabled.
    EXPECT_EQ(nome->text(), QStringLiteral("Ana"));
    EXPECT_DOUBLE_EQ(limite->value(), 1500.5);
    EXPECT_FALSE(inativo->isChecked());
    EXPECT_EQ(tipo->currentIndex(), 0);
    EXPECT_EQ(cadastro->date(), QDate(2024, 1, 2));
    EXPECT_TRUE(nome->isReadOnly());
    EXPECT_FALSE(tipo->isEnabled());

    // Scrolling refreshes every editor: Bruno has INATIVO S and TIPO F.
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
    // The combo box and the check box write at once, mapping back to C and to N for the unchecked
    // box.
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
    // With autoEdit, a spin-box change while browsing puts the data set in Edicao and writes 10.
    // cancel then restores 1500.5 in the box.
    limite->setValue(10);
    EXPECT_EQ(ds.state(), EstadoDataSet::Edicao);
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("LIMITE")), 10.0);
    ds.cancel();
    EXPECT_DOUBLE_EQ(limite->value(), 1500.5);
}

TEST(Aplicacao, PastaDoProgramaPelaVariavelOuPeloExecutavel)
{
    // definePastaPrograma chooses the environment variable that DiretorioAplicacao consults. It is
    // reset with an empty name at the end, so later tests see the default.
    definePastaPrograma("QUOR_TESTE_HOME");
    // A folder named that does not exist yet is created, so that the run works in it.
    QTemporaryDir raiz;
    const QString nova = raiz.path() + QStringLiteral("/ainda/nao/existe");
    qputenv("QUOR_TESTE_HOME", nova.toUtf8());
    // The returned folder ends with a slash and is created when it does not exist yet.
    EXPECT_EQ(DiretorioAplicacao(), nova + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(nova).isDir());
    EXPECT_TRUE(PastaProgramaDaVariavel());
    // An empty value counts as unset: PastaProgramaDaVariavel is false and the executable's folder
    // is used.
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
    // With no variable, an executable in a bin folder whose sibling share folder holds the
    // program's lowercase folder gets a per-program folder under the user data path. A variable
    // overrides that choice. Without those share files, the executable's own folder is used, and
    // the same holds for a build folder outside any bin.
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
    // The name carries the process id, so separate test processes do not compete for the same
    // instance lock.
    const QString nome = QStringLiteral("quor_teste_%1").arg(QCoreApplication::applicationPid());
    InstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.tentaAdquirir());
    {
        InstanciaUnica segunda(nome);
        // A second holder of the same name fails while the first one holds it. After libera, a new
        // holder acquires it.
        EXPECT_FALSE(segunda.tentaAdquirir());
    }
    primeira.libera();
    InstanciaUnica terceira(nome);
    EXPECT_TRUE(terceira.tentaAdquirir());
}
