#include "baseenvio.h"
#include "arquivozip.h"
#include "dataset.h"
#include "frmenviapedido.h"
#include "frmvendasrepresen.h"
#include "janelasrelatorio.h"
#include "sistema.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

int linhasDaGrade(const TfrmEnviaPedido& j) { return j.grade()->model()->rowCount(); }

void desmarca(TfrmEnviaPedido& j, int linha)
{
    QAbstractItemModel* m = j.grade()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->flags(m->index(linha, c)) & Qt::ItemIsUserCheckable) {
            ASSERT_TRUE(m->setData(m->index(linha, c), Qt::Unchecked, Qt::CheckStateRole));
            return;
        }
    QStringList cab;
    for (int c = 0; c < m->columnCount(); ++c) cab << m->headerData(c, Qt::Horizontal).toString() + QStringLiteral("=") + QString::number(int(m->flags(m->index(linha, c))));
    FAIL() << "sem coluna de seleção " << m->rowCount() << " " << cab.join(QLatin1Char(',')).toStdString();
}

QList<QPrintPreviewDialog*> previas()
{
    QList<QPrintPreviewDialog*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) r.append(p);
    return r;
}

} // namespace

class JanelaEnvio : public BaseEnvio {
protected:
    void SetUp() override
    {
        BaseEnvio::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("UPDATE VEN_P_PEDWIN SET SCRIPT_IMPRESSAO = 'PD_0266'"));
        ParametrosPedido().CodigoEmpresa = QStringLiteral("0001");
        ParametrosPedido().FormaDeSincronia = QStringLiteral("N");
        TDM_Cupom::GravaIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), QStringLiteral("matriz@aurora.com.br"));
    }
    void TearDown() override
    {
        for (QPrintPreviewDialog* p : previas()) delete p;
        TfrmEnviaPedido::defineProgramaEmail(QString());
        BaseEnvio::TearDown();
    }
    QStringList enviar() const { return QDir(pasta() + QStringLiteral("Enviar")).entryList(QDir::Files); }
};

TEST_F(JanelaEnvio, AbreComTodosSelecionadosEGeraCompactado)
{
    TfrmEnviaPedido j(*dm);
    j.show();
    EXPECT_EQ(j.cbStatus()->currentText(), QStringLiteral("ABERTO"));
    EXPECT_EQ(j.edInicio()->date(), QDate::currentDate());
    EXPECT_EQ(j.edPara()->text(), QStringLiteral("matriz@aurora.com.br"));
    ASSERT_EQ(linhasDaGrade(j), 3);
    EXPECT_TRUE(j.acao(QStringLiteral("&Gerar Arquivo"))->isEnabled());
    EXPECT_EQ(j.acao(QStringLiteral("&Gerar Arquivo"))->shortcut(), QKeySequence(QStringLiteral("Alt+G")));

    desmarca(j, 2);
    TMensagens::enfileiraResposta(MrNao);   // no mail
    j.acao(QStringLiteral("&Gerar Arquivo"))->trigger();
    const QStringList perguntas = textos(MsConfirmacao);
    ASSERT_EQ(perguntas.size(), 1) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(perguntas.first().startsWith(QStringLiteral("Arquivo de Pedidos gerado com sucesso em: ")));
    EXPECT_TRUE(perguntas.first().endsWith(QStringLiteral("Enviar E-Mail com o arquivo do Pedido?")));
    EXPECT_EQ(linhasDaGrade(j), 2);   // only the selected ones until the next search
    const QStringList arquivos = enviar();
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(perguntas.first().contains(arquivos.first()));
    EXPECT_EQ(envio::entradasZip(pasta() + QStringLiteral("Enviar/") + arquivos.first()).size(), 2);

    j.Pesquisar();
    EXPECT_EQ(linhasDaGrade(j), 3);
}

TEST_F(JanelaEnvio, NadaSelecionadoDizQueNaoPodeGerar)
{
    TfrmEnviaPedido j(*dm);
    for (int l = 0; l < 3; ++l) desmarca(j, l);
    j.GerarArquivo();
    const QStringList erros = textos(MsErro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("O arquivo não pode ser gerado"))) << erros.first().toStdString();
    EXPECT_TRUE(enviar().isEmpty());
    EXPECT_TRUE(textos(MsConfirmacao).isEmpty());
}

TEST_F(JanelaEnvio, FiltroDeClienteEPedidoParaOClientePeloProgramaDeEmail)
{
    const QString registro = pasta() + QStringLiteral("argumentos.txt");
    const QString programa = pasta() + QStringLiteral("email-falso.sh");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                    .arg(registro).toUtf8());
    }
    QFile::setPermissions(programa, QFile::permissions(programa) | QFile::ExeOwner);
    TfrmEnviaPedido::defineProgramaEmail(programa);

    TfrmEnviaPedido j(*dm);
    j.edCliente()->setText(QStringLiteral("0100"));
    j.ProcuraCliente();
    EXPECT_TRUE(j.cbCliente()->currentText().contains(QStringLiteral("ESTRELA MODAS")));
    j.Pesquisar();
    ASSERT_EQ(linhasDaGrade(j), 2);
    j.grade()->setCurrentIndex(j.grade()->model()->index(0, 1));

    j.EnviarPedidoCliente();
    EXPECT_EQ(j.paginas()->currentIndex(), 1);
    EXPECT_EQ(j.edAssunto()->text(), QStringLiteral("Pedido: 000101"));
    EXPECT_EQ(j.edPara()->text(), QStringLiteral("compras@estrela.com.br"));
    ASSERT_EQ(j.Anexos().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(j.Anexos().first()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(registro), 30000);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(args.mid(0, 3), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Pedido: 000101")}));
    EXPECT_TRUE(args.contains(QStringLiteral("--attach")));
    EXPECT_EQ(args.last(), j.Anexos().first());
    EXPECT_TRUE(textos(MsErro).isEmpty());
}

TEST_F(JanelaEnvio, ProgramaDeEmailAusenteEhInformado)
{
    TfrmEnviaPedido::defineProgramaEmail(pasta() + QStringLiteral("nao-existe"));
    TfrmEnviaPedido j(*dm);
    j.EnviarPedidoCliente();
    QTRY_COMPARE_WITH_TIMEOUT(textos(MsErro).size(), 1, 30000);
    EXPECT_TRUE(textos(MsErro).first().startsWith(QStringLiteral("E-mail não enviado! ")));
}

TEST_F(JanelaEnvio, FecharGuardaParaECc)
{
    {
        TfrmEnviaPedido j(*dm);
        j.show();
        j.edPara()->setText(QStringLiteral("vendas@aurora.com.br"));
        j.edCC()->setText(QStringLiteral("gerente@aurora.com.br"));
        j.close();
    }
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("Destinatario"), QString()), QStringLiteral("vendas@aurora.com.br"));
    EXPECT_EQ(TDM_Cupom::LeIni(QStringLiteral("EMAIL"), QStringLiteral("CC"), QString()), QStringLiteral("gerente@aurora.com.br"));
}

TEST_F(JanelaEnvio, VendasPorRepresentanteAbreAPrevia)
{
    TfrmVendasRepresen j(*dm);
    j.escolheTipo(vendas::TipoVendas::Sintetico);
    EXPECT_TRUE(j.Ok());
    EXPECT_EQ(previas().size(), 1);

    j.edInicio()->setDate(QDate(2001, 1, 1));
    j.edFim()->setDate(QDate(2001, 1, 31));
    EXPECT_FALSE(j.Ok());
    EXPECT_EQ(textos(MsInformacao), QStringList{QStringLiteral("Sem registros !")});
    EXPECT_EQ(previas().size(), 1);
}

TEST_F(JanelaEnvio, ImpressaoDoPedidoPelaEscolha)
{
    TMensagens::enfileiraOpcao(QStringLiteral("C"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_TRUE(previas().isEmpty());
    TMensagens::enfileiraOpcao(QStringLiteral("V"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_EQ(previas().size(), 1);
    EXPECT_TRUE(textos(MsErro).isEmpty());

    sql(QStringLiteral("DELETE FROM VEN_P_PEDWIN"));
    ImprimePedido(*dm, QStringLiteral("000101"), nullptr);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Empresa não cadastrada em P_PedWin !")});
}

TEST_F(JanelaEnvio, ModoDropboxPedeAPastaUmaVezELembra)
{
    ParametrosPedido().FormaDeSincronia = QStringLiteral("D");
    TDM_Cupom::GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString());
    const QString dropbox = pasta() + QStringLiteral("dropbox");
    QDir().mkpath(dropbox);
    TfrmEnviaPedido j(*dm);
    j.show();
    int perguntas = 0;
    auto responde = [&] {
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            ++perguntas;
            dlg->setDirectory(dropbox);
            dlg->selectFile(dropbox);
            static_cast<QDialog*>(dlg)->accept();
        });
    };
    for (int vez = 0; vez < 2; ++vez) {
        responde();
        TMensagens::enfileiraResposta(MrNao);
        j.Pesquisar();
        j.GerarArquivo();
    }
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(QDir(TDM_Cupom::LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), QString())).absolutePath(),
              QDir(dropbox).absolutePath());
    // Send file and summary stay in the Dropbox folder, no archive.
    const QStringList arquivos = QDir(dropbox).entryList(QDir::Files);
    EXPECT_EQ(arquivos.filter(QStringLiteral(".txt")).size() + arquivos.filter(QStringLiteral(".pdf")).size(), arquivos.size());
    EXPECT_GE(arquivos.size(), 2);
    EXPECT_TRUE(enviar().isEmpty());
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
}
