#pragma once

// The importer's main screen ("Quor - Nidral"): the note's header tabs, the
// summary, the items with their tabs, the installments, the referenced
// documents, the docked message log, the status bar and the commands. It
// binds the working note's buffers and calls NucleoNidral for every rule.

#include "codigos_fiscais.h"
#include "consulta_padrao.h"
#include "estado_comandos.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class DataSet;
class DataSetModel;
class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextEdit;
class TDM_BDE;
class TLog;
class TValida;
class Vinculador;

namespace nidral {

class NucleoNidral;
class TfraVencimentos;
class TfrmAlteraCodigo;

class TfrmNidral : public QMainWindow {
    Q_OBJECT
public:
    // `localPadrao`: the back office in use is the default one (no location
    // given on the command line).
    TfrmNidral(TDM_BDE& dm, bool localPadrao, QWidget* parent = nullptr);
    ~TfrmNidral() override;

    NucleoNidral& nucleo() { return *m_nucleo; }
    TLog& log() { return *m_log; }
    QAction* comando(Comando c) const { return m_acoes.value(int(c)); }
    QAction* acao(const QString& nome) const;
    QTabWidget* abasSuperiores() const { return m_abasSup; }
    QTabWidget* abasInferiores() const { return m_abasInf; }
    QTabWidget* abasItem() const { return m_abasItem; }
    QComboBox* caixaEmpresa() const { return m_empresa; }
    QComboBox* caixaOperacao() const { return m_operacao; }
    QTableView* gradeItens() const { return m_gradeItens; }
    // The "Vencimentos" tab (installments or the cash entry).
    TfraVencimentos* vencimentos() const { return m_vencimentos; }
    QLabel* rotuloDiretorio() const { return m_diretorio; }
    QLabel* rotuloVersao() const { return m_versao; }
    QLabel* rotuloArquivo() const { return m_arquivo; }
    QLabel* rotuloRegime() const { return m_regime; }
    // The box of a line of "Diferenças Calculadas" ("Produtos" ... "Total NF").
    QLineEdit* caixaDiferenca(const QString& rotulo) const { return m_diferencas.value(rotulo); }
    // "Rateios Adicionais Itens": the choice and the apportionment mode it
    // gives the posting ("1" proportional, "2" the XML's amounts).
    QComboBox* caixaRateio() const { return m_rateio; }
    QString modoRateioEscolhido() const;
    // The checks before posting, as the posting runs them first: the log
    // cleared and given every finding, the header inputs that lack a value
    // marked with their hint, the tab of each blocking finding brought to
    // the front. true when the note may be posted.
    bool validaNota();
    QTextEdit* caixaLog() const { return m_caixaLog; }

    // The first activation (once); also run by the first show.
    void ativa();
    // "Carrega XML (Ctrl+O)": the open dialog, then the load.
    void carregaXML();
    // The open dialog of the load command (title by the import mode, XML filters).
    std::unique_ptr<QFileDialog> criaDialogoAbrir();
    // Loads a file chosen elsewhere (the open dialog ends here).
    bool carregaArquivo(const QString& arquivo);
    // "Busca produto" (F1).
    void buscaProduto();
    // "Selecionar todos" (true) and "Desmarcar todos" (false).
    void marcaTodos(bool marcar);
    // The bulk replacement of a code ("Alterar CST", "Alterar CSOSN", "Alterar
    // CFO"): the dialog with the current item's code, then every item with that
    // code changed.
    std::unique_ptr<TfrmAlteraCodigo> criaAlteraCodigo(CodigoFiscal codigo);
    void alteraCodigos(CodigoFiscal codigo);
    // Shows or hides the item tabs together.
    void limpaAposLancamento();
    void MostraAbasItem(bool mostra);
    // The company box: the note takes the company at once.
    void escolheEmpresa(const QString& codigo);
    // "Busca Ordem de Compra": with every item coded, the company's open orders
    // in the standard lookup; the chosen one tied to the note and its items
    // shown on "Itens da Ordem de Compra".
    void buscaOrdemCompra();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaComandos();
    void montaTela();
    QWidget* montaDadosNota();
    QWidget* montaTotais();
    QWidget* montaItens();
    QWidget* montaVencimentos();
    QWidget* montaResumo();
    QWidget* montaDiferencas();
    void mostraDiferencas();
    QWidget* editorCabecalho(const QString& campo) const;
    void mostraAba(const QString& nome);
    void ligaFontes();
    void preencheCaixas();
    void atualizaComandos();
    void atualizaResumo();
    void mostraCusto();
    void atualizaPagamento();
    void atualizaRotulosCodigo();
    void abaInferiorMostrada(int aba);
    using LinhaEscolhida = QHash<QString, QVariant>;
    void busca(TTipoInformacao tipo, const std::function<void(const LinhaEscolhida&)>& aoEscolher);
    void protegido(const std::function<void()>& acao);
    void progresso(int valor, int maximo);

    TDM_BDE& m_dm;
    std::unique_ptr<TLog> m_log;
    std::unique_ptr<NucleoNidral> m_nucleo;
    bool m_localPadrao;
    QHash<int, QAction*> m_acoes;
    QHash<QString, QAction*> m_buscas;

    QTabWidget* m_abasSup = nullptr;
    QTabWidget* m_abasInf = nullptr;
    QTabWidget* m_abasItem = nullptr;
    TfraVencimentos* m_vencimentos = nullptr;
    QComboBox* m_empresa = nullptr;
    QComboBox* m_operacao = nullptr;
    QLabel* m_arquivo = nullptr;
    QLabel* m_regime = nullptr;
    QLabel* m_nota = nullptr;
    QLabel* m_emitente = nullptr;
    QLabel* m_cnpj = nullptr;
    QLabel* m_valor = nullptr;
    QLabel* m_assinatura = nullptr;
    QLabel* m_versao = nullptr;
    QLabel* m_diretorio = nullptr;
    QProgressBar* m_barra = nullptr;
    QTextEdit* m_caixaLog = nullptr;
    QPlainTextEdit* m_informacoes = nullptr;
    QTableView* m_gradeItens = nullptr;
    QTableView* m_gradeReferencias = nullptr;
    QTableView* m_gradeOrdem = nullptr;

    // Editors bound to fields, by buffer: (editor, field) pairs rebound after
    // every load, since each load recreates the buffers.
    struct Ligacao {
        QPointer<QWidget> editor;
        QString campo;
        bool editavel;
    };
    QList<Ligacao> m_camposCabecalho, m_camposItem;
    std::unique_ptr<Vinculador> m_vincCabecalho, m_vincItem;
    std::unique_ptr<TValida> m_valida;
    std::function<void(const QString&)> m_relatorAnterior;   // given back on closing
    QList<QPointer<DataSetModel>> m_modelos;
    QList<QMetaObject::Connection> m_conexoes;
    bool m_ativado = false;
    int m_abaItemAnterior = 0;
    QHash<QString, QLabel*> m_rotulosCodigo;
    QWidget* m_abaDiferencas = nullptr;
    QComboBox* m_rateio = nullptr;
    QHash<QString, QLineEdit*> m_diferencas;
    QTableWidget* m_painelCusto = nullptr;
};

} // namespace nidral
