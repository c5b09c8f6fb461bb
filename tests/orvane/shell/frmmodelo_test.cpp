// The register window frame on an in-memory table: page switch, enabling while editing,
// delete answered "no", save through the bound editor, undo of an insert.
#include "dataset.h"
#include "frmmodelo.h"
#include "mensagens.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Cadastro is an in-memory two-row table bound to a TfrmModelo with one editor for NOME. The table
// is opened and set on its first row before defineCadastro. The editor and its layout sit under
// cxtsDados before vincula binds them.
struct Cadastro {
    DataSet ds;
    // janela is declared after ds, so it is destroyed first and never outlives the table it is
    // bound to.
    TfrmModelo janela{nullptr};
    QLineEdit* nome = nullptr;
    Cadastro()
    {
        ds.addField(QStringLiteral("CODIGO"), TipoCampo::Texto, 4);
        ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 30);
        ds.open();
        ds.appendRecord({QStringLiteral("0001"), QStringLiteral("PRIMEIRO")});
        ds.appendRecord({QStringLiteral("0002"), QStringLiteral("SEGUNDO")});
        ds.first();
        // The editor is a child of cxtsDados, so the window deletes it. Cadastro only keeps the
        // pointer.
        nome = new QLineEdit(janela.cxtsDados());
        auto* l = new QVBoxLayout(janela.cxtsDados());
        l->addWidget(nome);
        janela.defineCadastro(&ds);
        janela.vincula(nome, QStringLiteral("NOME"));
        janela.show();
    }
    // This returns the texts of the enabled actions in a fixed order, so comparing with kNavegando
    // or kEditando checks both which actions are on and which are off.
    QStringList habilitadas() const
    {
        QStringList l;
        for (QAction* a : {janela.actNovo, janela.actAlterar, janela.actExcluir, janela.actGravar, janela.actDesfazer,
                           janela.actAtualizar, janela.actLocalizar, janela.actFicha, janela.actFechar})
            if (a->isEnabled())
                l << a->text();
        return l;
    }
};

// kNavegando is the browsing state, with every action enabled except Gravar and Desfazer.
const QStringList kNavegando{QStringLiteral("Novo"), QStringLiteral("Alterar"), QStringLiteral("Excluir"),
                             QStringLiteral("Atualizar"), QStringLiteral("Localizar"), QStringLiteral("Ficha"),
                             QStringLiteral("Fechar")};
const QStringList kEditando{QStringLiteral("Gravar"), QStringLiteral("Desfazer")};

} // namespace

TEST(FrmModelo, EstadosPaginasEAcoes)
{
    // TRoteiroMensagens records the messages, and it supplies answers queued with
    // enfileiraResposta.
    TRoteiroMensagens roteiro;
    Cadastro c;
    EXPECT_EQ(c.janela.Titulo(), QStringLiteral("Título do Formulário"));
    EXPECT_EQ(c.habilitadas(), kNavegando);
    // The label counts from 1, showing the first of two rows.
    EXPECT_EQ(c.janela.rotuloRegistro()->text(), QStringLiteral("Registro 1 de 2"));
    EXPECT_TRUE(c.nome->isReadOnly());

    c.janela.actFicha->trigger();
    EXPECT_TRUE(c.janela.MostrandoFicha());
    EXPECT_EQ(c.janela.actFicha->text(), QStringLiteral("Lista"));
    c.janela.actFicha->trigger();
    EXPECT_EQ(c.janela.actFicha->text(), QStringLiteral("Ficha"));

    // "Excluir" answered "Não" changes nothing; "Sim" deletes the current row.
    TMensagens::enfileiraResposta(MrNao);
    c.janela.actExcluir->trigger();
    EXPECT_EQ(c.ds.recordCount(), 2);
    TMensagens::enfileiraResposta(MrSim);
    c.janela.actExcluir->trigger();
    EXPECT_EQ(c.ds.recordCount(), 1);
    // After 0001 is deleted, the remaining row 0002 becomes current.
    EXPECT_EQ(c.ds.asString(QStringLiteral("CODIGO")), QStringLiteral("0002"));

    // "Alterar": editors writable, the value typed reaches the row on "Gravar".
    c.janela.actAlterar->trigger();
    EXPECT_EQ(c.habilitadas(), kEditando);
    EXPECT_FALSE(c.nome->isReadOnly());
    // The form page is shown before typing, so the bound editor is the one on screen.
    c.janela.MostraFicha();
    c.nome->selectAll();
    QTest::keyClicks(c.nome, QStringLiteral("ALTERADO"));
    // Gravar returns true, and the edited text is written into the current row.
    EXPECT_TRUE(c.janela.Gravar());
    EXPECT_EQ(c.ds.asString(QStringLiteral("NOME")), QStringLiteral("ALTERADO"));
    EXPECT_TRUE(c.janela.MostrandoFicha());   // the record stays in sight after saving
    c.janela.MostraLista();
    EXPECT_EQ(c.habilitadas(), kNavegando);

    // "Novo" then "Desfazer": nothing added, back on the list.
    c.janela.actNovo->trigger();
    EXPECT_TRUE(c.janela.MostrandoFicha());
    EXPECT_TRUE(c.janela.Editando());
    // Close is refused while editing, and the refusal message is the last one recorded.
    EXPECT_FALSE(c.janela.close());
    EXPECT_EQ(TMensagens::chamadas().last().texto,
              QStringLiteral("Você precisa salvar ou desfazer alterações antes de Sair !"));
    c.janela.actDesfazer->trigger();
    EXPECT_FALSE(c.janela.Editando());
    EXPECT_FALSE(c.janela.MostrandoFicha());
    // The count is still 1, so Desfazer discarded the appended row.
    EXPECT_EQ(c.ds.recordCount(), 1);
    EXPECT_TRUE(c.janela.close());
}

TEST(FrmModelo, TabelaVaziaNaoOfereceAlterarNemExcluir)
{
    TRoteiroMensagens roteiro;
    Cadastro c;
    // The table is emptied after the window is bound, and the actions follow the change without
    // any further call.
    c.ds.emptyDataSet();
    EXPECT_FALSE(c.janela.actAlterar->isEnabled());
    EXPECT_FALSE(c.janela.actExcluir->isEnabled());
    EXPECT_TRUE(c.janela.actNovo->isEnabled());
    EXPECT_EQ(c.janela.rotuloRegistro()->text(), QStringLiteral("Registro 0 de 0"));
}

TEST(FrmModelo, EnterEEscMovemOFocoDentroDaJanelaFilha)
{
    TRoteiroMensagens roteiro;
    QMainWindow moldura;
    auto* area = new QMdiArea(&moldura);
    moldura.setCentralWidget(area);
    // Focus must never land on this line edit, which lies outside the child window.
    auto* fora = new QLineEdit;   // a control of the frame, outside the child window
    auto* barra = new QToolBar(&moldura);
    barra->addWidget(fora);
    moldura.addToolBar(barra);
    // The fixture is allocated on the heap because its window is moved into the MDI area, and it
    // is deleted by hand at the end.
    auto* c = new Cadastro;
    // A second editor gives Enter a next field to move to within the child window.
    auto* segundo = new QLineEdit(c->janela.cxtsDados());
    c->janela.cxtsDados()->layout()->addWidget(segundo);
    // The parent is cleared before addSubWindow, so the MDI area wraps the window in its own
    // subwindow frame.
    c->janela.setParent(nullptr);
    area->addSubWindow(&c->janela);
    moldura.show();
    QApplication::setActiveWindow(&moldura);
    c->janela.MostraFicha();
    c->janela.actAlterar->trigger();

    c->nome->setFocus();
    // Return moves the focus to the next editor inside the child, not to fora in the toolbar.
    QTest::keyClick(c->nome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), segundo);
    QTest::keyClick(segundo, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), c->nome);
    EXPECT_TRUE(c->janela.Editando());   // Esc moved back; it did not undo or close
    c->janela.actDesfazer->trigger();
    // The window is taken out of the area and its parent cleared before delete c, so moldura does
    // not also delete a window that Cadastro owns.
    area->removeSubWindow(&c->janela);
    c->janela.setParent(nullptr);
    delete c;
}
