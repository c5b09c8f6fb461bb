// Saves a picture of each tab of Nidral's main screen with a public NF-e
// loaded, of the standard lookup and of a manual item choice, offscreen, on a
// temporary demo back office.
//   nidral_telas <pasta de saída> <pasta das amostras de NF-e>
#include "capturatela.h"
#include "aplicacao.h"
#include "busca_ordem.h"
#include "aplicacaojanela.h"
#include "dataset.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "calculos_revisao.h"
#include "frmalteracodigo.h"
#include "frmconsultapadrao.h"
#include "frmnidral.h"
#include "frmvencimentos.h"
#include "mensagens.h"
#include "nucleo_nidral.h"
#include "retaguarda.h"
#include "variante.h"
#include "visualiza_documento.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QSignalBlocker>
#include <QTranslator>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

using namespace nidral;

namespace {

QTextStream saida(stdout);

void espera(int ms = 150) { apoio::esperaTela(ms); }

bool salva(QWidget* w, const QString& pasta, const QString& nome) { return apoio::salvaTela(w, pasta, nome); }

// The print preview of the loaded document's DANFE (or DACTE), laid out, then closed.
void salvaPrevia(TfrmNidral& janela, bool danfe, const QString& pasta, const QString& nome)
{
    if (QPrintPreviewDialog* previa = visualizaDocumento(janela.nucleo(), danfe, &janela)) {
        previa->resize(1000, 900);
        espera(600);
        salva(previa, pasta, nome);
        previa->close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    iniciaLocalidade();
    AplicacaoQuor app(argc, argv);
    QTranslator traducao;
    if (traducao.load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducao);
    if (argc < 3) {
        saida << "uso: nidral_telas <pasta de saída> <pasta das amostras de NF-e>" << Qt::endl;
        return 2;
    }
    const QString destino = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString amostras = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(destino);
    defineVarianteProcesso(Variante::Nidral);
    TMensagens::defineVariante(Variante::Nidral);
    TMensagens::defineModo(TMensagens::Modo::Roteiro);

    QTemporaryDir raiz;
    qputenv("NIDRAL_HOME", (raiz.path() + QStringLiteral("/")).toUtf8());
    definePastaPrograma("NIDRAL_HOME");
    FbParametros p;
    credenciaisRetaguarda(p, DiretorioAplicacao());
    QString erro;
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("retaguarda"));
    if (!criaRetaguarda(pasta, p, &erro)) {
        saida << erro << Qt::endl;
        return 1;
    }
    p.banco = bancoDaRaiz(pasta);
    TDM_BDE dm(p);
    preencheDemo(dm);

    TfrmNidral janela(dm, false);
    janela.resize(1400, 860);
    janela.show();
    janela.ativa();
    salva(&janela, destino, QStringLiteral("nidral_inicio"));
    {
        janela.nucleo().defineModo(ModoImportacao::NFe());
        auto abrir = janela.criaDialogoAbrir();
        abrir->setDirectory(amostras);
        salva(abrir.get(), destino, QStringLiteral("nidral_abrir_xml"));
    }

    const QString nota = QDir(amostras).filePath(
        QStringLiteral("akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml"));
    if (!janela.carregaArquivo(nota)) {
        saida << "Nota não carregada: " << nota << Qt::endl;
        return 1;
    }
    salva(&janela, destino, QStringLiteral("nidral_carregada_sem_empresa"));
    janela.escolheEmpresa(QStringLiteral("0001"));
    QTabWidget* sup = janela.abasSuperiores();
    QTabWidget* inf = janela.abasInferiores();
    QTabWidget* item = janela.abasItem();
    inf->setCurrentIndex(0);
    for (int i = 0; i < sup->count(); ++i) {
        if (!sup->isTabVisible(i))
            continue;
        sup->setCurrentIndex(i);
        salva(&janela, destino, QStringLiteral("nidral_superior_%1").arg(i + 1));
    }
    sup->setCurrentIndex(0);
    for (int i = 0; i < item->count(); ++i) {
        item->setCurrentIndex(i);
        salva(&janela, destino, QStringLiteral("nidral_item_%1").arg(i + 1));
    }
    item->setCurrentIndex(0);
    for (int i = 1; i < inf->count(); ++i) {
        if (!inf->isTabVisible(i))
            continue;
        inf->setCurrentIndex(i);
        salva(&janela, destino, QStringLiteral("nidral_inferior_%1").arg(i + 1));
    }
    inf->setCurrentIndex(0);

    // The lookups: the item search and a tax code with "Aplicar para todos".
    {
        TfrmConsultaPadrao busca(tpiItens, janela.nucleo().contextoConsulta(), janela.nucleo().fonteBuffers(), &janela);
        salva(&busca, destino, QStringLiteral("nidral_consulta_itens"));
    }
    {
        TfrmConsultaPadrao busca(tpiCST_ICMS, janela.nucleo().contextoConsulta(), janela.nucleo().fonteBuffers(), &janela);
        salva(&busca, destino, QStringLiteral("nidral_consulta_cst_icms"));
    }
    {
        TfrmConsultaPadrao busca(tpiCFOPE, janela.nucleo().contextoConsulta(), janela.nucleo().fonteBuffers(), &janela);
        salva(&busca, destino, QStringLiteral("nidral_consulta_cfop_entrada"));
    }

    // The purchase order: the company's open orders in the lookup, then the
    // granola supplier's order tied to the note (its uncoded items given the
    // diesel first) and its lines with what the note brings.
    {
        TfrmConsultaPadrao busca(tpiOCC, janela.nucleo().contextoConsulta(), janela.nucleo().fonteBuffers(), &janela);
        salva(&busca, destino, QStringLiteral("nidral_consulta_ordem_compra"));
    }
    {
        DataSet& itens = janela.nucleo().nota().buffer(NotaTrabalho::NotaEI);
        for (itens.first(); !itens.eof(); itens.next())
            if (itens.asString(QStringLiteral("Codigo_do_Item")).trimmed().isEmpty()) {
                itens.edit();
                itens.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("0000000004"));
                itens.post();
            }
        itens.first();
        if (escolheOrdemCompra(janela.nucleo(), QStringLiteral("000001")) != ResultadoBuscaOrdem::Carregada) {
            saida << "Ordem de compra não carregada" << Qt::endl;
            return 1;
        }
        {
            // Read just now, as the lookup leaves it: the tab need not read it again.
            const QSignalBlocker semReconstruir(inf);
            for (int i = 0; i < inf->count(); ++i)
                if (inf->tabText(i) == QLatin1String("Itens da Ordem de Compra"))
                    inf->setCurrentIndex(i);
        }
        salva(&janela, destino, QStringLiteral("nidral_ordem_compra_itens"));
        inf->setCurrentIndex(0);
    }

    // A manual choice: the second item takes another internal item, then an
    // unknown code is refused in the log.
    DataSet& ei = janela.nucleo().nota().buffer(NotaTrabalho::NotaEI);
    ei.moveTo(1);
    ei.edit();
    ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("7"));
    ei.post();
    ei.moveTo(2);
    ei.edit();
    ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("999"));
    ei.post();
    ei.moveTo(1);
    salva(&janela, destino, QStringLiteral("nidral_escolha_manual"));

    // "Diferenças (F6)" after the first item's IPI was raised by 2,50: the
    // boxes with the difference marked (the error dialog is the shared one).
    ei.moveTo(0);
    ei.edit();
    ei.setValue(QStringLiteral("Valor_do_IPI"), ei.asFloat(QStringLiteral("Valor_do_IPI")) + 2.5);
    ei.post();
    janela.comando(Comando::Diferencas)->trigger();
    salva(&janela, destino, QStringLiteral("nidral_diferencas"));

    // "Vencimentos": two installments, the second a copy of the first with its
    // own due date on a Saturday (paid on Monday); then the note paid in cash.
    {
        const BuffersPagamento b = buffersPagamento(janela.nucleo());
        DataSet& ec = *b.cabecalho;
        if (ec.asString(QStringLiteral("Tipo_de_Pagamento")).trimmed() != QLatin1String("P"))
            alteraTipoPagamento(b, QStringLiteral("P"), QStringLiteral("A PRAZO"), {});
        DataSet& cp = *b.parcelas;
        while (cp.recordCount() < 2)
            adicionaVencimento(b);
        const double metade = ec.asFloat(QStringLiteral("Valor_Nota_Fiscal")) / 2;
        for (int l = 0; l < 2; ++l) {
            cp.moveTo(l);
            cp.edit();
            cp.setValue(QStringLiteral("Valor_do_Documento"), metade);
            cp.setValue(QStringLiteral("Data_de_Vencimento"), QDate(2027, 1, 16).addDays(30 * l));
            cp.post();
        }
        janela.vencimentos()->liga();
        janela.vencimentos()->atualiza();
        inf->setTabVisible(1, true);
        inf->setCurrentIndex(1);
        salva(&janela, destino, QStringLiteral("nidral_vencimentos_prazo"));
        alteraTipoPagamento(b, QStringLiteral("V"), QStringLiteral("A VISTA"), {});
        janela.vencimentos()->liga();
        janela.vencimentos()->atualiza();
        salva(&janela, destino, QStringLiteral("nidral_vencimentos_vista"));
        inf->setCurrentIndex(0);
    }

    // The bulk replacements, with the current item's code and a new one.
    {
        item->setCurrentIndex(1);
        salva(&janela, destino, QStringLiteral("nidral_item_impostos"));
        auto cst = janela.criaAlteraCodigo(CodigoFiscal::ICMS);
        cst->defineAlterado(QStringLiteral("020"));
        salva(cst.get(), destino, QStringLiteral("nidral_alterar_cst"));
        auto csosn = janela.criaAlteraCodigo(CodigoFiscal::CSOSN);
        csosn->defineOrigem(QStringLiteral("102"));
        csosn->defineAlterado(QStringLiteral("500"));
        salva(csosn.get(), destino, QStringLiteral("nidral_alterar_csosn"));
        auto cfop = janela.criaAlteraCodigo(CodigoFiscal::CFOP);
        cfop->defineAlterado(QStringLiteral("1102"));
        salva(cfop.get(), destino, QStringLiteral("nidral_alterar_cfop"));
        item->setCurrentIndex(0);
    }

    // The loaded note's DANFE in the print preview.
    salvaPrevia(janela, true, destino, QStringLiteral("nidral_danfe_previa"));

    // The checks before posting: the findings in the log, the tab of the
    // last one in front; then the same without a company, marked.
    janela.validaNota();
    salva(&janela, destino, QStringLiteral("nidral_verificacao"));
    janela.escolheEmpresa(QString());
    janela.validaNota();
    janela.abasSuperiores()->setCurrentIndex(0);
    salva(&janela, destino, QStringLiteral("nidral_verificacao_sem_empresa"));

    // A CT-e: the open dialog for it, then the note booked by company 0001
    // (the two lookups answered here), its header and its transported NF-e.
    {
        janela.nucleo().defineModo(ModoImportacao::CTe());
        auto abrir = janela.criaDialogoAbrir();
        abrir->setDirectory(amostras);
        salva(abrir.get(), destino, QStringLiteral("nidral_abrir_xml_cte"));
        janela.nucleo().escolheNaturezaFrete = [] { return std::optional<QString>(QStringLiteral("2")); };
        janela.nucleo().escolheEmpresaCte = [] { return std::optional<QString>(QStringLiteral("0001")); };
        const QString cte = QDir(amostras).filePath(QStringLiteral("Engenere__BrazilFiscalReport__dacte_test_1.xml"));
        if (!janela.carregaArquivo(cte)) {
            saida << "CT-e não carregado: " << cte << Qt::endl;
            return 1;
        }
        janela.abasSuperiores()->setCurrentIndex(0);
        salva(&janela, destino, QStringLiteral("nidral_cte_carregado"));
        for (int i = 1; i < inf->count(); ++i)
            if (inf->isTabVisible(i) && inf->tabText(i).contains(QStringLiteral("Referenciados"))) {
                inf->setCurrentIndex(i);
                salva(&janela, destino, QStringLiteral("nidral_cte_referenciados"));
            }
        salvaPrevia(janela, false, destino, QStringLiteral("nidral_dacte_previa"));
    }

    // Posting: the diesel supplier's note filled "as last time" on "Vencimentos",
    // then "Importar (Ctrl+I)" confirmed, the log telling the outcome.
    {
        janela.nucleo().defineModo(ModoImportacao::NFe());
        const QString diesel = QDir(amostras).filePath(
            QStringLiteral("Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml"));
        if (!janela.carregaArquivo(diesel)) {
            saida << "Nota não carregada: " << diesel << Qt::endl;
            return 1;
        }
        janela.escolheEmpresa(QStringLiteral("0001"));
        if (QAction* ultima = janela.findChild<QAction*>(QStringLiteral("acComoUltimaVez")))
            ultima->trigger();
        QTabWidget* abas = janela.abasInferiores();
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i) == QLatin1String("Vencimentos")) {
                abas->setTabVisible(i, true);
                abas->setCurrentIndex(i);
            }
        janela.vencimentos()->liga();
        janela.vencimentos()->atualiza();
        salva(&janela, destino, QStringLiteral("nidral_como_ultima_vez"));
        TMensagens::enfileiraResposta(MrSim);   // the sample's signature: import anyway
        TMensagens::enfileiraResposta(MrSim);
        janela.comando(Comando::Importar)->trigger();
        salva(&janela, destino, QStringLiteral("nidral_importado"));
        // The posted note's DANFE is still at hand.
        salvaPrevia(janela, true, destino, QStringLiteral("nidral_danfe_apos_importar"));
    }
    return 0;
}
