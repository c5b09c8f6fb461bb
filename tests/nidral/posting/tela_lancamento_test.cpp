// The main screen's "Importar (Ctrl+I)" and "Como da última vez" offscreen:
// the diesel sample loaded through the open dialog, the company chosen, the
// choices filled as last time, the posting confirmed.

#include "janelasteste.h"
#include "dm_bde.h"
#include "dataset.h"
#include "frmnidral.h"
#include "log.h"
#include "nucleo_nidral.h"
#include "mensagens.h"
#include "retaguarda_teste.h"
#include "transacao.h"
#include "variante.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace nidral;
using apoio::esperaAte;
using apoio::quandoModal;

namespace {

const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";

int notas(TDM_BDE& dm)
{
    QSqlQuery q = executaSql(dm.conexao(), QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEC"));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(TelaLancamento, ImportarComoDaUltimaVez)
{
    defineVarianteProcesso(Variante::Nidral);
    teste::Retaguarda r{true};
    TfrmNidral janela(r.dm(), true);
    janela.log().MaxAltura = 100000;
    janela.show();
    ASSERT_TRUE(esperaAte([&] { return janela.nucleo().ativado(); }));
    QAction* importar = janela.comando(Comando::Importar);
    auto* ultimaVez = janela.findChild<QAction*>(QStringLiteral("acComoUltimaVez"));
    ASSERT_NE(ultimaVez, nullptr);
    EXPECT_FALSE(importar->isEnabled());   // nothing loaded yet
    EXPECT_FALSE(ultimaVez->isEnabled());

    const QString arquivo = r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
    quandoModal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(d, nullptr);
        d->selectFile(arquivo);
        static_cast<QDialog*>(d)->accept();
    });
    janela.comando(Comando::CarregaXML)->trigger();
    ASSERT_TRUE(esperaAte([&] { return importar->isEnabled(); })) << janela.log().LtLog().join(QLatin1Char('\n')).toStdString();
    QComboBox* empresa = janela.caixaEmpresa();
    const int i = empresa->findData(QStringLiteral("0001"));
    ASSERT_GE(i, 0);
    empresa->setCurrentIndex(i);
    Q_EMIT empresa->activated(i);

    // Without the supplier's choices the checks refuse the note: nothing written.
    TMensagens::defineModo(TMensagens::Modo::Roteiro);
    TMensagens::limpaRoteiro();
    importar->trigger();
    EXPECT_EQ(notas(r.dm()), 1);   // the demo's earlier note only
    EXPECT_TRUE(janela.log().LtLog().join(QLatin1Char('\n')).contains(QStringLiteral("Nota não importada verificar")));

    ultimaVez->trigger();
    const DataSet& cp = janela.nucleo().nota().buffer(NotaTrabalho::NotaECP);
    EXPECT_EQ(cp.asString(QStringLiteral("Tipo_do_Pagamento")), QStringLiteral("03"));
    EXPECT_EQ(cp.asString(QStringLiteral("Codigo_da_Conta")), QStringLiteral("0002"));
    // The apportionment the clerk picks is the one posted.
    janela.caixaRateio()->setCurrentText(QStringLiteral("Proporcional por Item"));

    // The progress bar follows the rows being written.
    int maiorMaximo = 0, ultimoValor = 0;
    auto barra = janela.nucleo().progresso;
    janela.nucleo().progresso = [&](int valor, int maximo) {
        maiorMaximo = std::max(maiorMaximo, maximo);
        if (maximo > 0) ultimoValor = valor;
        barra(valor, maximo);
    };
    const int itens = janela.nucleo().nota().buffer(NotaTrabalho::NotaEI).recordCount();
    ASSERT_GT(itens, 0);

    // The sample was re-formatted after signing: the summary says so in red,
    // and the question before posting it is answered No by default, nothing written.
    auto* assinatura = janela.findChild<QLabel*>(QStringLiteral("lbAssinatura"));
    ASSERT_NE(assinatura, nullptr);
    EXPECT_EQ(assinatura->text(), QStringLiteral("inválida"));
    EXPECT_TRUE(assinatura->styleSheet().contains(QStringLiteral("255, 0, 0")));
    const QString pergunta = QStringLiteral("Assinatura digital: inválida - o documento foi alterado depois de assinado"
                                            "\r\nImportar mesmo assim ?");
    TMensagens::limpaRoteiro();
    importar->trigger();
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_EQ(TMensagens::chamadas().last().texto, pergunta);
    EXPECT_EQ(TMensagens::chamadas().last().resultado, MrNao);
    EXPECT_EQ(notas(r.dm()), 1);

    // Confirmed ("Yes" to both), the note is posted, the screen emptied, the command off.
    TMensagens::limpaRoteiro();
    TMensagens::enfileiraResposta(MrSim);
    TMensagens::enfileiraResposta(MrSim);
    importar->trigger();
    ASSERT_EQ(TMensagens::chamadas().size(), 2);
    EXPECT_EQ(TMensagens::chamadas().first().texto, pergunta);
    EXPECT_EQ(TMensagens::chamadas().last().texto, QStringLiteral("Confirma Importar NF-e 122022 ?"));
    EXPECT_EQ(notas(r.dm()), 2) << janela.log().LtLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(janela.log().LtLog().join(QLatin1Char('\n')).contains(QStringLiteral("Documento NF-e Importado")));
    {
        QSqlQuery q = executaSql(r.dm().conexao(), QStringLiteral("SELECT \"Inf_Rateios_Itens\" FROM EST_NOTAEC WHERE \"Codigo\" = '5002' "
                                                                 "ORDER BY \"Numero do Lancamento\" DESC"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("1"));
    }
    EXPECT_FALSE(importar->isEnabled());
    EXPECT_GE(maiorMaximo, itens);
    EXPECT_EQ(ultimoValor, maiorMaximo);
    // Nothing of the posted note stays: bar hidden, regime, company and operation
    // cleared, the note's tabs hidden, the screen usable again.
    auto* progresso = janela.findChild<QProgressBar*>();
    ASSERT_NE(progresso, nullptr);
    EXPECT_FALSE(progresso->isVisible());
    auto* regime = janela.findChild<QLabel*>(QStringLiteral("lbRegime"));
    ASSERT_NE(regime, nullptr);
    EXPECT_TRUE(regime->text().isEmpty());
    EXPECT_EQ(empresa->currentIndex(), -1);
    auto* operacao = janela.findChild<QComboBox*>(QStringLiteral("cbOperacao"));
    ASSERT_NE(operacao, nullptr);
    EXPECT_EQ(operacao->currentIndex(), -1);
    for (QTabWidget* abas : janela.findChildren<QTabWidget*>())
        for (int t = 0; t < abas->count(); ++t)
            if (abas->tabText(t) == QLatin1String("Totais do Documento") || abas->tabText(t) == QLatin1String("Vencimentos")) {
                EXPECT_FALSE(abas->isTabVisible(t)) << abas->tabText(t).toStdString();
            }
    EXPECT_TRUE(janela.centralWidget()->isEnabled());
    TMensagens::limpaRoteiro();
}
