/*
 * Checks the program's shared helpers through plain values and live Qt widgets: field and cents
 * formatting, accent removal, an INI reader and writer, a folder picker that remembers the last
 * choice, switching a window between editing and browsing, Enter/Esc navigation in screen order, a
 * combo box pairing texts with codes, a progress window and a modal-form opener. Tests that show a
 * dialog queue a QTimer::singleShot(0, ...) before the blocking call. The callback then runs
 * inside the dialog's own event loop and can answer it. The INI test points the helpers at a
 * temporary file and restores the default name at its end, because that setting is shared with
 * later tests.
 */
#include "comboboxquor.h"
#include "formmodal.h"
#include "frmaguarde.h"
#include "funcoes.h"
#include "funcoesjanela.h"
#include "janelasteste.h"
#include "mensagens.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <gtest/gtest.h>

TEST(FormataCampo, ModosDePreenchimento)
{
    struct Caso { const char* texto; int largura; const char* modo; const char* esperado; };
    // Centring rounds half the free space to even: "AB" in 5 leaves 3, so 1.5 becomes 2 blanks
    // before and 1 after; "A" in 6 leaves 5, so 2.5 becomes 2 before. Mode M reads the text as a
    // decimal amount and writes cents: "1,5" is 150 padded with zeros to 8, "0,125" is 12.5 cents
    // rounded to 12, and "0,135" is 13.5 rounded to 14. Longer text is returned whole in every
    // mode tried.
    const std::vector<Caso> casos = {
        {"AB", 5, "C", "  AB "},        // 1.5 → 2 before
        {"A", 6, "C", "  A   "},        // 2.5 → 2 before (even)
        {"A", 4, "C", "  A "},          // 3 free: 1.5 → 2 before
        {"12", 5, "N", "00012"},
        {"1234567", 5, "S", "1234567"},
        {"1234567", 5, "N", "1234567"},
        {"1234567", 5, "C", "1234567"},
        {"ab", 4, "S", "ab  "},
        {"ab", 4, "P", "  ab"},
        {"1,5", 8, "M", "00000150"},
        {"1.234,56", 8, "M", "00123456"},
        {"0,125", 4, "M", "0012"},       // cents with halves to even
        {"0,135", 4, "M", "0014"},
        {"123456,78", 4, "M", "12345678"}, // longer number written whole
        {"", 3, "M", "000"},
        {"2.5", 4, "M", "0250"},          // a lone point is the decimal point
    };
    for (const auto& c : casos) {
        // fromLatin1 is enough here because every case text is plain ASCII.
        const QString r = FormataCampo(QString::fromLatin1(c.texto), c.largura, QString::fromLatin1(c.modo));
        EXPECT_EQ(r, QString::fromLatin1(c.esperado)) << c.texto << " " << c.modo;
    }
    // Mode M refuses text that is not a number by throwing, rather than writing zeros.
    EXPECT_THROW(FormataCampo(QStringLiteral("abc"), 5, QStringLiteral("M")), std::invalid_argument);
}

TEST(FormataCampo, CentavosAcentosEVirgula)
{
    // FormataCentavos takes a width and a double: 1.5 gives 150 cents over 8 places, 2.675 is
    // expected as 268, and 1234.5 gives 123450, which is wider than the 2 asked and kept whole.
    EXPECT_EQ(FormataCentavos(8, 1.5), QStringLiteral("00000150"));
    EXPECT_EQ(FormataCentavos(6, 2.675), QStringLiteral("000268"));
    EXPECT_EQ(FormataCentavos(2, 1234.5), QStringLiteral("123450"));
    // Every comma becomes a point, not just the first.
    EXPECT_EQ(VirgulaParaPonto(QStringLiteral("1,5,6")), QStringLiteral("1.5.6"));
    // The computer name is expected to stay within 15 characters.
    EXPECT_LE(NomeComputador().size(), 15);

    struct Caso { const char* de; const char* para; };
    // Accented Latin letters lose their marks and keep their case; characters outside that set
    // pass unchanged, as the last case shows.
    const std::vector<Caso> casos = {
        {"ação", "acao"},
        {"ÍNDIO çÇ", "INDIO cC"},
        {"áéíóúàèìòùâêîôûäëïöüãõñç", "aeiouaeiouaeiouaeiouaonc"},
        {"ÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇ", "AEIOUAEIOUAEIOUAEIOUAONC"},
        {"Rua 7 - sem acento!", "Rua 7 - sem acento!"},
        {"Øß€", "Øß€"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.de)), QString::fromUtf8(c.para)) << c.de;
}

TEST(Ini, LeEGravaMantendoOQueEstaEscrito)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Orvane.ini"));
    // The INI helpers now use a file in a temporary folder; it does not exist yet, so the first
    // read returns the default.
    DefineArquivoIni(arquivo);
    EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Server"), QStringLiteral("padrão")), QStringLiteral("padrão"));

    ASSERT_TRUE(GravaIni(QStringLiteral("DADOS"), QStringLiteral("Server"), QStringLiteral("localhost")));
    ASSERT_TRUE(GravaIni(QStringLiteral("EMAIL"), QStringLiteral("Assunto"), QStringLiteral("Pedidos, São Paulo")));
    ASSERT_TRUE(GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QStringLiteral("/home/x/Dropbox")));
    // Section and key match without regard to case: this overwrites DADOS/Server, and the file
    // keeps the spelling first written.
    ASSERT_TRUE(GravaIni(QStringLiteral("dados"), QStringLiteral("SERVER"), QStringLiteral("srv01")));

    EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Server"), QString()), QStringLiteral("srv01"));
    EXPECT_EQ(LeIni(QStringLiteral("EMAIL"), QStringLiteral("Assunto"), QString()), QStringLiteral("Pedidos, São Paulo"));
    // A key held by another section does not leak across: only EMAIL has Assunto, so DADOS returns
    // the default.
    EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Assunto"), QStringLiteral("-")), QStringLiteral("-"));

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // The expected text shows the layout: CRLF line ends, UTF-8, keys in the order first written,
    // a blank line between sections, and the comma kept in the value without quoting.
    EXPECT_EQ(texto, QStringLiteral("[DADOS]\r\nServer=srv01\r\nDropBox=/home/x/Dropbox\r\n\r\n[EMAIL]\r\nAssunto=Pedidos, São Paulo\r\n"));

    // a file written by hand, in the old single-byte encoding, with comments
    f.close();
    // Replaces the file with raw bytes in a single-byte encoding, plus a comment line and padded
    // key and value, to check reading files that GravaIni did not write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("; configura\xe7\xe3o\r\n[PARAMETROS]\r\n  Empresa = 0001 \r\nCidade=S\xe3o Jos\xe9\r\n");
    f.close();
    // The lower-case key still finds "Empresa", and the blanks around both name and value are
    // trimmed.
    EXPECT_EQ(LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("empresa"), QString()), QStringLiteral("0001"));
    EXPECT_EQ(LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("Cidade"), QString()), QStringLiteral("São José"));
    // The CR and LF in the value each come back as a blank, so the read gives "a  b".
    ASSERT_TRUE(GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("Linhas"), QStringLiteral("a\r\nb")));
    EXPECT_EQ(LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("Linhas"), QString()), QStringLiteral("a  b"));
    // Cidade still reads correctly after GravaIni rewrote the hand-made file, so that rewrite kept
    // its other entries.
    EXPECT_EQ(LeIni(QStringLiteral("PARAMETROS"), QStringLiteral("Cidade"), QString()), QStringLiteral("São José"));
    // Restores the default file name, since the temporary folder is deleted when the test ends.
    DefineArquivoIni(QStringLiteral("Orvane.ini"));
}

namespace {
// Accepts or rejects the folder dialog once it shows; records where it opened.
void respondePasta(QString* abriuEm, const QString& escolher)
{
    // A zero-delay timer fires only once the dialog's event loop is running, so the active modal
    // widget is the folder dialog.
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "sem diálogo de pasta";
            return;
        }
        *abriuEm = dlg->directory().absolutePath();
        // An empty choice means cancel.
        if (escolher.isEmpty()) {
            dlg->reject();
        } else {
            dlg->selectFile(escolher);
            static_cast<QDialog*>(dlg)->accept();
        }
    });
}
} // namespace

TEST(SelecionaPasta, LembraAUltimaEscolha)
{
    QTemporaryDir a, b;
    QString abriu;
    respondePasta(&abriu, b.path());
    // With a start folder given, the dialog opens there and the chosen folder comes back as an
    // absolute path.
    EXPECT_EQ(SelecionaPasta(QStringLiteral("Pasta"), a.path()), QDir(b.path()).absolutePath());
    EXPECT_EQ(abriu, QDir(a.path()).absolutePath());

    // No start folder this time, so the dialog is expected to open at the folder chosen by the
    // previous call.
    respondePasta(&abriu, QString());
    EXPECT_EQ(SelecionaPasta(QStringLiteral("Pasta")), QString());
    EXPECT_EQ(abriu, QDir(b.path()).absolutePath());
    EXPECT_EQ(PastaLembrada(), QString()); // after a cancel nothing is remembered
}

TEST(HabilitaEdicao, EditoresBotoesENavegador)
{
    // Each kind of control is checked its own way: text, memo, date and number boxes turn
    // read-only, while the combo and the push button are disabled.
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* texto = new QLineEdit;
    auto* memo = new QPlainTextEdit;
    auto* data = new QDateEdit;
    auto* numero = new QSpinBox;
    auto* combo = new QComboBox;
    auto* gravar = new QPushButton(QStringLiteral("Gravar"));
    auto* navegador = new QWidget;
    // The "navegador" property marks a widget that works the other way round: it is enabled only
    // while not editing.
    navegador->setProperty("navegador", true);
    auto* proximo = new QToolButton(navegador);
    auto* log = new QPlainTextEdit;
    // Setting habilitaEdicao to false keeps this box out of the switch, so it stays read-only
    // throughout.
    log->setProperty("habilitaEdicao", false);
    log->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(texto), static_cast<QWidget*>(memo), static_cast<QWidget*>(data),
                       static_cast<QWidget*>(numero), static_cast<QWidget*>(combo), static_cast<QWidget*>(gravar),
                       navegador, static_cast<QWidget*>(log)})
        lay->addWidget(w);

    // The order true, false, true checks both directions, and that turning editing back on
    // restores everything.
    for (bool editando : {true, false, true}) {
        SCOPED_TRACE(editando);
        HabilitaEdicao(&janela, editando);
        EXPECT_EQ(texto->isReadOnly(), !editando);
        EXPECT_EQ(memo->isReadOnly(), !editando);
        EXPECT_EQ(data->isReadOnly(), !editando);
        EXPECT_EQ(numero->isReadOnly(), !editando);
        EXPECT_EQ(combo->isEnabled(), editando);
        EXPECT_EQ(gravar->isEnabled(), editando);
        EXPECT_EQ(navegador->isEnabled(), !editando);
        // isEnabledTo ignores the parent's state, so this shows the tool button's own flag was
        // left alone while the navigator was disabled.
        EXPECT_TRUE(proximo->isEnabledTo(navegador)); // its own buttons are not "editing" buttons
        EXPECT_TRUE(log->isReadOnly());
        // A box that cannot be typed in must not look like one that can.
        const QPalette padrao = QApplication::palette(texto);
        for (QWidget* w : {static_cast<QWidget*>(texto), static_cast<QWidget*>(memo), static_cast<QWidget*>(data)})
            EXPECT_EQ(w->palette().color(QPalette::Base),
                      editando ? padrao.color(QPalette::Base) : padrao.color(QPalette::Window));
    }
}

TEST(NavegaEnterEsc, EnterAvancaEscVoltaESaoConsumidos)
{
    QDialog janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    auto* data = new QDateEdit;
    data->setCalendarPopup(true);
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setDefault(true);
    bool clicou = false;
    QObject::connect(ok, &QPushButton::clicked, [&] { clicou = true; });
    lay->addWidget(a);
    lay->addWidget(b);
    lay->addWidget(data);
    lay->addWidget(ok);
    // The filter is installed before the dialog is shown; key clicks need an active window, so the
    // test waits for one.
    InstalaNavegaEnterEsc(&janela);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // Keypad Enter, which carries KeypadModifier, moves on just like Return.
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(data->hasFocus());
    // Esc moves focus back one step, from the date edit to b.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(b->hasFocus());
    // Both keys are consumed by the filter, so QDialog never sees them.
    EXPECT_TRUE(janela.isVisible()); // Esc did not close the dialog
    EXPECT_FALSE(clicou);            // Enter did not press the default button

    // with a drop-down list open, Enter is left to the list and the focus stays
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    lay->addWidget(combo);
    combo->show();
    combo->setFocus();
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The handler is called directly while the popup is open; false means the event is not
    // consumed, leaving Enter to the list.
    EXPECT_FALSE(NavegaEnterEsc(&janela, &enter));
    QTest::keyClick(combo->view(), Qt::Key_Down);
    // Down then Return picks B and closes the popup, and focus stays on the combo instead of
    // moving on.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->currentText(), QStringLiteral("B"));
}

// Controls created in another order than they stand on screen: Enter follows the screen,
// row by row, a group read whole before the one below it, the pages of a tab widget one
// after another.
TEST(NavegaEnterEsc, EnterSegueAOrdemDaTelaENaoADaCriacao)
{
    QDialog janela;
    // Names each control so the order can be compared as strings; it returns the same pointer with
    // its own type.
    auto nomeado = [&](auto* w, const char* nome) {
        w->setObjectName(QLatin1String(nome));
        return w;
    };
    // Created bottom-up and right to left.
    auto* ok = nomeado(new QPushButton(QStringLiteral("Ok"), &janela), "ok");
    auto* tipo = nomeado(new QComboBox(&janela), "tipo");
    auto* cpf = nomeado(new QLineEdit(&janela), "cpf");
    auto* conta = nomeado(new QLineEdit(&janela), "conta");
    auto* agencia = nomeado(new QLineEdit(&janela), "agencia");
    auto* banco = nomeado(new QLineEdit(&janela), "banco");
    auto* nome = nomeado(new QLineEdit(&janela), "nome");
    auto* codigo = nomeado(new QLineEdit(&janela), "codigo");
    auto* obs = nomeado(new QLineEdit(&janela), "obs");
    auto* fone = nomeado(new QLineEdit(&janela), "fone");
    auto* rotulo = new QLabel(QStringLiteral("Código"), &janela);

    auto* cabecalho = new QGroupBox(QStringLiteral("Cliente"), &janela);
    auto* f = new QFormLayout(cabecalho);
    f->addRow(QStringLiteral("Nome"), nome);
    // insertRow at 0 puts codigo above nome, even though it was added after it.
    f->insertRow(0, rotulo, codigo);   // added last, read first
    auto* cheque = new QGroupBox(QStringLiteral("Cheque"), &janela);
    auto* g = new QGridLayout(cheque);
    // Grid cells are placed out of order. Reading row 0 left to right gives banco (column 0),
    // agencia (2) and conta (3), then row 1 gives tipo (1) and cpf (3).
    g->addWidget(cpf, 1, 3);
    g->addWidget(tipo, 1, 1);
    g->addWidget(conta, 0, 3);
    g->addWidget(agencia, 0, 2);
    g->addWidget(banco, 0, 0);
    auto* paginas = new QTabWidget(&janela);
    auto* p1 = new QWidget;
    auto* p2 = new QWidget;
    (new QVBoxLayout(p2))->addWidget(obs);
    (new QVBoxLayout(p1))->addWidget(fone);
    paginas->addTab(p1, QStringLiteral("Um"));
    paginas->addTab(p2, QStringLiteral("Dois"));
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(cabecalho);
    l->addWidget(cheque);
    l->addWidget(paginas);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    l->addLayout(botoes);

    QStringList ordem;
    for (QWidget* w : OrdemDaTela(&janela))
        ordem << w->objectName();
    // The label, the group boxes and the tab widget are not in the expected list, and fone on page
    // one comes before obs on page two.
    const QStringList esperada{"codigo", "nome", "banco", "agencia", "conta", "tipo", "cpf", "fone", "obs", "ok"};
    EXPECT_EQ(ordem, esperada);

    InstalaNavegaEnterEsc(&janela);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    codigo->setFocus();
    // "obs" sits on the hidden page: Enter passes it by.
    EXPECT_EQ(apoio::percorreComEnter(7), (QStringList{"nome", "banco", "agencia", "conta", "tipo", "cpf", "fone"}));
    // Tab follows the same order, and Esc goes back along it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Esc from fone passes the hidden obs and lands on cpf, and Tab from cpf goes to fone.
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fone);
}

TEST(ComboBoxQuor, CodigosAcompanhamOsTextos)
{
    QComboBox combo;
    TComboBoxQuor c(&combo);
    // With no items yet the value is simply empty.
    EXPECT_EQ(c.Value(), QString());
    c.setItems({QStringLiteral("Matriz"), QStringLiteral("Filial")});
    c.setValues({QStringLiteral("0001"), QStringLiteral("0002")});
    // Loading texts and codes selects nothing: the index is -1 and the value empty.
    EXPECT_EQ(c.IndexItem(), -1);
    EXPECT_EQ(c.Value(), QString());
    c.setIndexItem(1);
    EXPECT_EQ(c.Value(), QStringLiteral("0002"));
    // The code is also the item's data in the QComboBox, so code reading currentData sees the same
    // value.
    EXPECT_EQ(combo.currentData().toString(), QStringLiteral("0002"));
    c.adiciona(QStringLiteral("Loja"), QStringLiteral("0007"));
    // selecionaValor finds an item by its code and selects it; an unknown code returns false.
    EXPECT_TRUE(c.selecionaValor(QStringLiteral("0007")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Loja"));
    EXPECT_FALSE(c.selecionaValor(QStringLiteral("9999")));
    c.Clear();
    EXPECT_EQ(c.Value(), QString());
    EXPECT_TRUE(c.Items().isEmpty());
    EXPECT_TRUE(c.Values().isEmpty());
}

TEST(Aguarde, MensagemProgressoELog)
{
    TfrmAguarde f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Aguarde"));
    f.setMensagem(QStringLiteral("Criando tabelas"));
    f.setMaximo(10);
    f.setPosicao(4);
    // A position above the maximum is clamped: 40 with maximum 10 reads back as 10.
    f.setPosicao(40);
    f.adicionaErro(QStringLiteral("tabela X: erro"));
    EXPECT_EQ(f.Mensagem(), QStringLiteral("Criando tabelas"));
    EXPECT_EQ(f.Maximo(), 10);
    EXPECT_EQ(f.Posicao(), 10);
    EXPECT_EQ(f.LogErro(), QStringList{QStringLiteral("tabela X: erro")});
    EXPECT_TRUE(f.findChild<QPlainTextEdit*>()->isReadOnly());
}

namespace {
struct JanelaQueFalha : QDialog {
    // Throws from the constructor, to check how AbreFormModal copes with a form that cannot be
    // built.
    explicit JanelaQueFalha(QWidget* dono) : QDialog(dono) { throw std::runtime_error("falha ao montar"); }
};
struct JanelaSimples : QDialog {
    explicit JanelaSimples(QWidget* dono) : QDialog(dono) {}
};
} // namespace

TEST(AbreFormModal, MostraLiberaEAvisaErro)
{
    TRoteiroMensagens roteiro;
    JanelaQueFalha* f = nullptr;
    // The pointer is passed by reference. When construction fails, the call returns Rejected,
    // leaves the pointer null and shows one message carrying the exception text.
    EXPECT_EQ(AbreFormModal(f), QDialog::Rejected);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().at(0).texto, QStringLiteral("falha ao montar"));

    JanelaSimples* s = nullptr;
    QPointer<QDialog> vista;
    // Runs inside the modal loop. The dialog shown must be the one AbreFormModal stored in s, and
    // accepting it ends the loop.
    QTimer::singleShot(0, [&] {
        vista = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        EXPECT_EQ(vista.data(), s);
        if (vista) vista->accept();
    });
    EXPECT_EQ(AbreFormModal(s), QDialog::Accepted);
    // After the call returns, the pointer is reset to null and the dialog is deleted, which the
    // QPointer shows by turning null.
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(vista.isNull()); // freed
}
