// The bulk-replace dialogs: the lookups fill the two codes (the CST with
// its origin digit), a missing code refuses "Ok" with its message, and the
// CFOP and CSOSN dialogs refuse the new code's lookup until they may.

#include "frmalteracodigo.h"

#include "mensagens.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

using namespace nidral;

namespace {

QString s(const char* c) { return QString::fromUtf8(c); }

// A lookup that answers from a script: per kind, the row chosen (none = cancelled).
struct Roteiro {
    QList<TTipoInformacao> abertas;
    QHash<int, TfrmAlteraCodigo::Linha> respostas;
    TfrmAlteraCodigo::Busca busca()
    {
        return [this](TTipoInformacao tipo, const std::function<void(const TfrmAlteraCodigo::Linha&)>& f) {
            abertas << tipo;
            if (respostas.contains(int(tipo)))
                f(respostas.value(int(tipo)));
        };
    }
};

// The messages shown, in order (scripted: no window opens).
struct Mensagens {
    TRoteiroMensagens roteiro;
    static QStringList mostradas()
    {
        QStringList t;
        for (const TChamadaMensagem& c : TMensagens::chamadas())
            t << c.texto;
        return t;
    }
};

} // namespace

TEST(AlteraCodigo, CstComOrigemEConfirmacao)
{
    Mensagens m;
    Roteiro r;
    r.respostas.insert(tpiOrigem, {{s("Codigo"), s("1")}});
    r.respostas.insert(tpiCST_ICMSTN, {{s("Codigo"), s("20")}});
    TfrmAlteraCST dlg(r.busca());
    dlg.defineOrigem(s("100"));
    EXPECT_EQ(dlg.caixaOrigem()->text(), s("100"));
    dlg.botaoAlterado()->click();
    EXPECT_EQ(r.abertas, (QList<TTipoInformacao>{tpiOrigem, tpiCST_ICMSTN}));
    EXPECT_EQ(dlg.CST_Alterado(), s("120"));
    EXPECT_EQ(dlg.caixaAlterado()->text(), s("120"));
    dlg.botaoOk()->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(m.mostradas().isEmpty());
}

// "Ok" with a code missing: the error of the dialog's code, closed as cancelled.
TEST(AlteraCodigo, CodigoEmBrancoRecusaOk)
{
    Roteiro r;
    struct Caso {
        std::function<std::unique_ptr<TfrmAlteraCodigo>()> cria;
        const char* mensagem;
    };
    const std::vector<Caso> casos = {
        {[&] { return std::make_unique<TfrmAlteraCST>(r.busca()); }, "CST está em branco!"},
        {[&] { return std::make_unique<TfrmAlteraCSOSN>(r.busca()); }, "CSOSN está em branco!"},
        {[&] { return std::make_unique<TfrmAlteraCFOP>(r.busca(), [] { return true; }); }, "CFOP está em branco!"},
    };
    for (const Caso& c : casos) {
        Mensagens m;
        auto dlg = c.cria();
        dlg->defineOrigem(s("5102"));
        dlg->setResult(-1);
        dlg->botaoOk()->click();
        EXPECT_EQ(dlg->result(), int(QDialog::Rejected));
        ASSERT_EQ(m.mostradas().size(), 1);
        EXPECT_TRUE(m.mostradas().constFirst().contains(s(c.mensagem))) << c.mensagem;
    }
}

// The new CSOSN waits for the current one; the new CFOP for the note's company.
TEST(AlteraCodigo, BuscasRecusadas)
{
    {
        Mensagens m;
        Roteiro r;
        r.respostas.insert(tpiCSOSNTN, {{s("Codigo"), s("500")}});
        TfrmAlteraCSOSN dlg(r.busca());
        dlg.botaoAlterado()->click();
        EXPECT_TRUE(r.abertas.isEmpty());
        EXPECT_TRUE(m.mostradas().constFirst().contains(s("CSOSN Origem está em branco!")));
        dlg.botaoOrigem()->click();
        dlg.botaoAlterado()->click();
        EXPECT_EQ(dlg.CSOSN_Origem(), s("500"));
        EXPECT_EQ(dlg.CSOSN_Alterado(), s("500"));
    }
    {
        Mensagens m;
        Roteiro r;
        bool empresa = false;
        r.respostas.insert(tpiCFOPS, {{s("Codigo_Fiscal_de_Operacao"), s("5102")}});
        r.respostas.insert(tpiCFOPE, {{s("Codigo_Fiscal_de_Operacao"), s("1102")}});
        TfrmAlteraCFOP dlg(r.busca(), [&] { return empresa; });
        dlg.botaoOrigem()->click();
        dlg.botaoAlterado()->click();
        EXPECT_EQ(r.abertas, QList<TTipoInformacao>{tpiCFOPS});
        EXPECT_TRUE(m.mostradas().constFirst().contains(s("Informe a Empresa!")));
        EXPECT_EQ(dlg.CFOP_Alterado(), QString());
        empresa = true;
        dlg.botaoAlterado()->click();
        EXPECT_EQ(dlg.CFOP_Origem(), s("5102"));
        EXPECT_EQ(dlg.CFOP_Alterado(), s("1102"));
    }
}
