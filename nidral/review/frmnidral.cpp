/*
 * Builds and drives the main window for importing a note: the commands, the header, totals,
 * differences and summary panels, the item grid with its tabs, the installments frame, the docked
 * message log and a status bar, all over the buffers of a NucleoNidral. Each command runs through
 * protegido, which sends errors to the log and then sets which commands are enabled from the
 * core's situation. Lookups open TfrmConsultaPadrao modally and pass the chosen row, copied into a
 * LinhaEscolhida, to a callback that writes it into the header or the item buffer. A load first
 * unbinds every editor, model and connection, lets the core recreate its buffers, and ligaFontes
 * binds them again.
 */
#include "frmnidral.h"
#include "visualiza_documento.h"

#include "aplicacao.h"
#include "dataset.h"
#include "calculos_revisao.h"
#include "datasetmodel.h"
#include "diferencas.h"
#include "dm_bde.h"
#include "codigos_fiscais.h"
#include "frmalteracodigo.h"
#include "frmconsultapadrao.h"
#include "frmvencimentos.h"
#include "grade_nidral.h"
#include "log.h"
#include "mensagens.h"
#include "nucleo_nidral.h"
#include "ordem_da_nota.h"
#include "importacao.h"
#include "lancamento_tela.h"
#include "rateio.h"
#include "referencias.h"
#include "relatorerro.h"
#include "valida.h"
#include "vinculador.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplashScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolTip>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace nidral {

namespace {

// Turns a Latin-1 literal into a QString. Every buffer field name and lookup column name in this
// file is passed through it.
QString n(const char* c) { return QString::fromLatin1(c); }

// Cells of a grid that may be typed in: the columns named, and those a rule allows.
class DelegadoColunas : public QStyledItemDelegate {
public:
    // The model is held through a QPointer, which becomes null once the model is deleted.
    // createEditor checks for that null model, and for a model with no dataset, before it looks at
    // any field.
    DelegadoColunas(DataSetModel* modelo, std::function<bool(const QString& campo)> editavel, QObject* pai)
        : QStyledItemDelegate(pai), m_modelo(modelo), m_editavel(std::move(editavel))
    {
    }
    // A cell gets an editor only when its column maps to a field (fieldOfColumn is not negative)
    // and the rule accepts that field's name. Returning nullptr keeps the cell read-only even
    // though the grid's edit triggers include any key press.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (!m_modelo || !m_modelo->dataSet())
            return nullptr;
        const int campo = m_modelo->fieldOfColumn(i.column());
        if (campo < 0 || !m_editavel(m_modelo->dataSet()->field(campo).nome))
            return nullptr;
        return QStyledItemDelegate::createEditor(pai, o, i);
    }
    // Rows that still lack something stand out, with what is missing as tooltip.
    std::function<QString(int linha)> falta;

protected:
    // The base style is built first. When falta is set and returns text for the row, every cell of
    // that row gets the light orange background. When falta is unset, the cells look exactly as
    // the base delegate draws them.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if (falta && !falta(i.row()).isEmpty())
            o->backgroundBrush = QColor(255, 228, 196);
    }
    // Only tooltip requests on a row that lacks something are handled here: the missing text is
    // shown and the event counts as handled. Every other help event, including a tooltip over a
    // complete row, goes to the base delegate.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& o, const QModelIndex& i) override
    {
        const QString texto = falta ? falta(i.row()) : QString();
        if (e && e->type() == QEvent::ToolTip && !texto.isEmpty()) {
            QToolTip::showText(e->globalPos(), texto, vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, o, i);
    }

private:
    QPointer<DataSetModel> m_modelo;
    std::function<bool(const QString&)> m_editavel;
};

// A width of zero or less, the default, leaves the edit's maximum width unset so the layout
// decides it.
QLineEdit* novoCampo(QWidget* pai, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

} // namespace

// The core is built from *m_log, so m_log must be constructed before m_nucleo. The language
// guarantees that only when m_log is declared before m_nucleo in the class.
TfrmNidral::TfrmNidral(TDM_BDE& dm, bool localPadrao, QWidget* parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_log(std::make_unique<TLog>())
    , m_nucleo(std::make_unique<NucleoNidral>(dm, *m_log))
    , m_localPadrao(localPadrao)
{
    setWindowTitle(QStringLiteral("Quor - Nidral"));
    setObjectName(QStringLiteral("frmNidral"));
    m_log->MaxAltura = 2000;
    // The commands must be built before the screen. The pages connect their "..." buttons to
    // actions found by name through acao(), and an action not yet registered there would come back
    // as nullptr.
    montaComandos();
    montaTela();

    // Refused values and errors of the data layer go to the message log.
    m_relatorAnterior = defineRelatorErro([this](const QString& texto) { m_log->Texto().Erro(texto); });
    // The reporter that defineRelatorErro replaces is kept in m_relatorAnterior so the destructor
    // can restore it. Both hooks capture this, and both are removed in ~TfrmNidral.
    m_dm.logErro = [this](const QString& linha) { m_log->Texto().Erro(linha); };

    // The core reports progress through the status-bar bar. A maximum of zero or less hides the
    // bar again (see progresso).
    m_nucleo->progresso = [this](int valor, int maximo) { progresso(valor, maximo); };
    // While the core works, the whole central area is disabled. When it finishes, the lower tabs
    // are enabled again explicitly, because the NFe load command disables them on its own before
    // the file dialog opens.
    m_nucleo->ocupado = [this](bool ocupado) {
        centralWidget()->setEnabled(!ocupado);
        if (!ocupado)
            m_abasInf->setEnabled(true);
    };
    // The core decides when the item tabs appear, for example once a company is set.
    // MostraAbasItem applies that choice to every dependent tab.
    m_nucleo->mostraAbasItem = [this](bool mostra) { MostraAbasItem(mostra); };
    // The two questions of a CT-e load, asked with the standard lookup: the
    // freight nature and the company that books it (nothing when cancelled).
    auto escolhaCodigo = [this](TTipoInformacao tipo, const char* campo) {
        // Each returned function opens the standard lookup for its kind and yields the chosen
        // row's campo, trimmed. It yields std::nullopt when the dialog is cancelled or the kind
        // fails, because busca then never runs the callback.
        return [this, tipo, campo]() -> std::optional<QString> {
            std::optional<QString> escolhido;
            busca(tipo, [&escolhido, campo](const LinhaEscolhida& r) { escolhido = r.value(n(campo)).toString().trimmed(); });
            return escolhido;
        };
    };
    // The freight nature is read from the lookup row's "Codigo" column and the CT-e company from
    // its "Codigo_da_Empresa" column.
    m_nucleo->escolheNaturezaFrete = escolhaCodigo(tpiNatFrete, "Codigo");
    m_nucleo->escolheEmpresaCte = escolhaCodigo(tpiEmpresas, "Codigo_da_Empresa");
    // After a company change, the regime label, the summary and the command states are refreshed,
    // since the enabled commands depend on whether a company is set.
    m_nucleo->empresaAlterada = [this] {
        m_regime->setText(m_nucleo->regimeTributario());
        atualizaResumo();
        atualizaComandos();
    };

    // Creation: the item tabs wait for a company; the order tab for an order.
    MostraAbasItem(false);
    // Lower tab 2 is "Itens da Ordem de Compra", the third tab added in montaTela.
    // atualizaComandos later shows it only when the state's abaOrdemCompra flag is set.
    m_abasInf->setTabVisible(2, false);
    // ligaFontes first clears all bindings. It returns right after that when the core is not
    // activated or has no header buffer, so at creation it may bind nothing.
    ligaFontes();
    atualizaComandos();
    resize(1180, 800);
}

// Teardown mirrors ligaFontes. The company box's filter, the error hooks, every stored connection,
// both binders and the installments frame's bindings are undone first. Only after that are the
// grid models deleted.
TfrmNidral::~TfrmNidral()
{
    m_empresa->removeEventFilter(this);
    defineRelatorErro(m_relatorAnterior);
    m_dm.logErro = nullptr;
    for (auto& c : m_conexoes)
        disconnect(c);
    m_vincCabecalho.reset();
    m_vincItem.reset();
    m_vencimentos->desliga();
    for (auto& m : m_modelos)
        delete m.data();
}

// Returns the action registered under that text in m_buscas, or nullptr when none was. Callers
// that chain ->setEnabled or connect to the result rely on montaComandos having registered the
// name.
QAction* TfrmNidral::acao(const QString& nome) const { return m_buscas.value(nome); }

// Each label and its box are placed six per column pair. Label i goes to row i % 6 and grid column
// (i / 6) * 2, with the box in the next column; the seventh label (i = 6) lands at row 0, column
// 2. Each box is stored in m_diferencas under its label so mostraDiferencas can find it.
QWidget* TfrmNidral::montaDiferencas()
{
    // Eleven read-only boxes: what the items give minus what the header states.
    m_abaDiferencas = new QWidget(this);
    auto* grade = new QGridLayout(m_abaDiferencas);
    int i = 0;
    for (const QString& rotulo : rotulosDiferencas()) {
        auto* caixa = new QLineEdit(m_abaDiferencas);
        caixa->setObjectName(QStringLiteral("diferenca ") + rotulo);
        caixa->setReadOnly(true);
        caixa->setAlignment(Qt::AlignRight);
        caixa->setFocusPolicy(Qt::ClickFocus);
        auto* legenda = new QLabel(rotulo, m_abaDiferencas);
        legenda->setBuddy(caixa);
        const int linha = i % 6, coluna = (i / 6) * 2;
        grade->addWidget(legenda, linha, coluna);
        grade->addWidget(caixa, linha, coluna + 1);
        m_diferencas.insert(rotulo, caixa);
        ++i;
    }
    // With eleven labels, columns 0 to 3 and rows 0 to 5 are used. Column 4 and row 6 take the
    // spare space, so the pairs stay packed at the top left.
    grade->setColumnStretch(4, 1);
    grade->setRowStretch(6, 1);
    return m_abaDiferencas;
}

// Computes the differences between the header and the items from the two note buffers, writes each
// into its box and switches to the differences tab. Boxes whose difference counts under
// temDiferenca get the hint both as tooltip and as a TValida mark.
void TfrmNidral::mostraDiferencas()
{
    NotaTrabalho& nota = m_nucleo->nota();
    const QList<DiferencaTotal> linhas =
        calculaDiferencas(nota.buffer(NotaTrabalho::NotaEC), nota.buffer(NotaTrabalho::NotaEI));
    // The old validator's marks are cleared before it is replaced. Marks from an earlier check or
    // note do not linger.
    if (m_valida)
        m_valida->limpa();
    m_valida = std::make_unique<TValida>(Variante::Nidral);
    m_abasSup->setCurrentWidget(m_abaDiferencas);
    for (const DiferencaTotal& d : linhas) {
        QLineEdit* caixa = m_diferencas.value(d.rotulo);
        // A difference whose label has no box is skipped rather than shown.
        if (!caixa)
            continue;
        caixa->setText(formataDiferenca(d.diferenca));
        caixa->setToolTip(d.temDiferenca() ? QString::fromUtf8(kDicaDiferenca) : QString());
        if (d.temDiferenca())
            m_valida->Controller(caixa, QString::fromUtf8(kDicaDiferenca));
    }
    // The differences are also written to the log. When registraDiferencas returns false, an error
    // message box follows with mensagemDiferencas' text.
    if (!registraDiferencas(*m_log, linhas))
        TMensagens::MSG_Erro(mensagemDiferencas());
}

// Runs acao and turns ErroDataSet, ErroConsulta and any std::exception into one error line in the
// log, so a failing command does not end the event loop. Whether the action completes or one of
// these is caught, the command states are refreshed afterwards.
void TfrmNidral::protegido(const std::function<void()>& acao)
{
    // Nidral shows what went wrong in its message log.
    try {
        acao();
    } catch (const ErroDataSet& e) {
        m_log->Texto().Erro(e.texto());
    } catch (const ErroConsulta& e) {
        m_log->Texto().Erro(e.texto());
    } catch (const std::exception& e) {
        m_log->Texto().Erro(QString::fromUtf8(e.what()));
    }
    atualizaComandos();
}

// Every screen command from comandosTela becomes a window-wide shortcut action, stored in m_acoes
// under the command's integer value. These actions are only placed in the menus and toolbar
// further down.
void TfrmNidral::montaComandos()
{
    auto* barra = addToolBar(QStringLiteral("Comandos"));
    barra->setObjectName(QStringLiteral("barraComandos"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->setMovable(false);
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QMenu* nota = menuBar()->addMenu(QStringLiteral("&Nota"));
    for (const DefinicaoComando& d : comandosTela()) {
        auto* a = new QAction(d.legenda.trimmed(), this);
        a->setShortcut(d.atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        m_acoes.insert(int(d.comando), a);
        addAction(a);
    }
    // liga wraps every command handler in protegido. Its exceptions reach the log, and the enabled
    // commands are recomputed after it runs.
    auto liga = [this](Comando c, std::function<void()> f) {
        connect(comando(c), &QAction::triggered, this, [this, f] { protegido(f); });
    };
    // NFe sets its import mode and disables the lower tabs before the file dialog opens.
    // carregaXML enables them again on cancel, and carregaArquivo does so after any load,
    // successful or not.
    liga(Comando::CarregaNFe, [this] {
        m_nucleo->defineModo(ModoImportacao::NFe());
        m_abasInf->setEnabled(false);
        carregaXML();
    });
    // Conferência and CT-e set their own modes before choosing the file. The plain "XML" command
    // loads in whatever mode is current.
    liga(Comando::CarregaConferencia, [this] {
        m_nucleo->defineModo(ModoImportacao::Conferencia());
        carregaXML();
    });
    liga(Comando::CarregaXML, [this] { carregaXML(); });
    liga(Comando::CarregaCTe, [this] {
        m_nucleo->defineModo(ModoImportacao::CTe());
        carregaXML();
    });
    // After the core refreshes, the company and operation boxes are refilled so their lists and
    // selections match the refreshed buffers.
    liga(Comando::Atualizar, [this] {
        m_nucleo->atualiza();
        preencheCaixas();
    });
    liga(Comando::BuscaProduto, [this] { buscaProduto(); });
    liga(Comando::Fechar, [this] { close(); });
    liga(Comando::SelecionarTodos, [this] { marcaTodos(true); });
    liga(Comando::DesmarcarTodos, [this] { marcaTodos(false); });
    liga(Comando::Diferencas, [this] { mostraDiferencas(); });
    // Built with the review and the posting: shown, not yet available.
    liga(Comando::AlterarCFO, [this] { alteraCodigos(CodigoFiscal::CFOP); });
    // The checks mark what is missing; confirmed, the note goes into the back office
    // as a whole or not at all (the log says which).
    liga(Comando::Importar, [this] {
        // Stops when any blocking finding remains. validaNota has then marked the header fields
        // and switched to the tab of the last blocking finding.
        if (!validaNota())
            return;
        // A document changed after signing, unsigned or signed by another
        // company is posted only when the clerk says so (default: No).
        const QString assinatura = perguntaAssinatura(*m_nucleo);
        // An empty question means the signature needs no confirmation. Otherwise the clerk must
        // confirm through MSG_Conf_Nao for the posting to go on.
        if (!assinatura.isEmpty() && !TMensagens::MSG_Conf_Nao(assinatura))
            return;
        if (!TMensagens::MSG_Conf_Geral(perguntaConfirmacao(*m_nucleo)))
            return;
        // The apportionment the clerk chose is the one the posting applies.
        m_nucleo->nota().Informa_Rateio = modoRateioEscolhido();
        // Only a posting that reports importado clears the screen. A failed posting leaves the
        // note and its buffers in place to be corrected.
        if (lancaNotaCarregada(*m_nucleo).importado)
            limpaAposLancamento();
        atualizaComandos();
    });
    // The clerk's choices as in the supplier's last posted note (else the company's defaults).
    auto* ultimaVez = new QAction(QStringLiteral("Como da última vez"), this);
    // atualizaComandos finds this action by its object name and enables it together with the
    // import command.
    ultimaVez->setObjectName(QStringLiteral("acComoUltimaVez"));
    ultimaVez->setToolTip(QStringLiteral("Preenche tipo do ST, conta, tipo de lançamento e forma de pagamento "
                                         "como na última nota lançada deste fornecedor"));
    connect(ultimaVez, &QAction::triggered, this, [this] {
        protegido([this] {
            // preencheComoUltimaVez returns where the choices came from, or empty text when there
            // was neither an earlier note nor company defaults. The apportionment box is then set
            // to match Informa_Rateio: "1" picks the proportional entry, anything else the
            // XML-informed one.
            const QString origem = preencheComoUltimaVez(*m_nucleo, DiretorioAplicacao());
            m_rateio->setCurrentText(QString::fromUtf8(m_nucleo->nota().Informa_Rateio == QLatin1String("1")
                                                           ? kRateioProporcional
                                                           : kRateioInformadoXml));
            if (origem.isEmpty())
                m_log->Texto().Atencao(QStringLiteral("Nenhuma nota anterior deste fornecedor nem padrões da empresa"));
            else
                m_log->Texto().Simples(QStringLiteral("Escolhas preenchidas como no ") + origem);
        });
    });
    // Every load command goes to the Arquivo menu, followed by a separator, Atualizar and Fechar.
    // The note commands go to the Nota menu, and a subset goes on the toolbar.
    for (Comando c : {Comando::CarregaNFe, Comando::CarregaConferencia, Comando::CarregaCTe, Comando::CarregaXML})
        arquivo->addAction(comando(c));
    arquivo->addSeparator();
    arquivo->addAction(comando(Comando::Atualizar));
    arquivo->addAction(comando(Comando::Fechar));
    for (Comando c : {Comando::Importar, Comando::Diferencas, Comando::BuscaProduto, Comando::AlterarCFO,
                      Comando::SelecionarTodos, Comando::DesmarcarTodos})
        nota->addAction(comando(c));
    for (Comando c : {Comando::CarregaNFe, Comando::CarregaCTe, Comando::CarregaConferencia, Comando::Importar,
                      Comando::Diferencas, Comando::Atualizar, Comando::BuscaProduto, Comando::Fechar})
        barra->addAction(comando(c));
    nota->addAction(ultimaVez);
    // "Como da última vez" goes at the end of the Nota menu, and on the toolbar just before
    // Diferenças.
    barra->insertAction(comando(Comando::Diferencas), ultimaVez);

    // The lookups of the screen's fields.
    auto novaBusca = [this](const QString& nome, TTipoInformacao tipo, std::function<void(const LinhaEscolhida&)> aoEscolher) {
        // Each lookup action is stored in m_buscas under its text, which is how acao() and the
        // "..." buttons find it. When triggered, it opens the standard lookup for tipo under
        // protegido and passes the chosen row to aoEscolher.
        auto* a = new QAction(nome, this);
        m_buscas.insert(nome, a);
        connect(a, &QAction::triggered, this, [this, tipo, aoEscolher] { protegido([&] { this->busca(tipo, aoEscolher); }); });
        return a;
    };
    // Returns the item buffer, opening an edit first only when one is not already open, so the
    // handlers below can set values at once. It acts on whatever item is current.
    auto item = [this]() -> DataSet& {
        DataSet& ei = m_nucleo->nota().buffer(NotaTrabalho::NotaEI);
        if (!ei.isEditing())
            ei.edit();
        return ei;
    };
    // The chosen unit's "Sigla_da_Unidade" becomes the item's fiscal unit.
    novaBusca(QStringLiteral("Busca Unidade"), tpiUnidade, [item](const LinhaEscolhida& r) {
        item().setValue(n("Unidade_Fiscal"), r.value(n("Sigla_da_Unidade")));
    });
    novaBusca(QStringLiteral("Busca Centro de Custo"), tpiCCusto, [item](const LinhaEscolhida& r) {
        DataSet& ei = item();
        ei.setValue(n("Codigo_CCusto"), r.value(n("Codigo_CCusto")));
        QString d = r.value(n("Descricao_CCusto")).toString();
        // Leading spaces of the cost-centre description are removed one at a time. Trailing spaces
        // are kept.
        while (d.startsWith(QLatin1Char(' ')))
            d.remove(0, 1);
        ei.setValue(n("Descricao_CCusto"), d);
    });
    // The chosen price table's code goes into the item's lookup field, and its description into
    // the description field.
    novaBusca(QStringLiteral("Busca Tabela de Preço"), tpiTbPrCab, [item](const LinhaEscolhida& r) {
        DataSet& ei = item();
        ei.setValue(n("Lookup_Tabela_Preco"), r.value(n("Codigo_da_Tabela")));
        ei.setValue(n("Descricao_Tabela_Preco"), r.value(n("Descricao_da_Tabela")));
    });
    // The header counterpart of item: it returns the header buffer, opening an edit only when none
    // is open.
    auto cabecalho = [this]() -> DataSet& {
        DataSet& ec = m_nucleo->nota().buffer(NotaTrabalho::NotaEC);
        if (!ec.isEditing())
            ec.edit();
        return ec;
    };
    // For one header field, builds a handler that writes the row's "Codigo" into the field, posts
    // the header at once and sets the label beside the field to the row's "Tipo". If the field has
    // no registered label, only the value is written.
    auto codigoComRotulo = [this, cabecalho](const QString& campo) {
        return [this, cabecalho, campo](const LinhaEscolhida& r) {
            DataSet& ec = cabecalho();
            ec.setValue(campo, r.value(n("Codigo")));
            ec.post();
            if (QLabel* rotulo = m_rotulosCodigo.value(campo))
                rotulo->setText(r.value(n("Tipo")).toString());
        };
    };
    novaBusca(QStringLiteral("Busca Natureza do Frete"), tpiNatFrete, codigoComRotulo(n("Natureza_do_Frete")));
    novaBusca(QStringLiteral("Busca Tipo do Frete"), tpiTpFrete, codigoComRotulo(n("Tipo_CTR")));
    novaBusca(QStringLiteral("Busca ST"), tpiST, codigoComRotulo(n("Recolhimento_Substituicao")));
    // The item's tax codes: each written with its class (and, when asked,
    // given to every item); the ICMS one takes the origin digit first.
    auto codigoItem = [this](CodigoFiscal codigo) {
        return [this, codigo](const LinhaEscolhida& r) {
            const bool todos = flagAplicarTodos();
            defineFlagAplicarTodos(false);
            DataSet& ei = m_nucleo->nota().buffer(NotaTrabalho::NotaEI);
            escreveCodigo(ei, codigo, r.value(n("Codigo")).toString().trimmed());
            ei.post();
            if (todos)
                aplicaCodigoATodos(ei, codigo);
        };
    };
    // The CSOSN, IPI, PIS, COFINS and ISSQN lookups all take the row's "Codigo" unchanged.
    novaBusca(QStringLiteral("Busca CSOSN"), tpiCSOSNEP, codigoItem(CodigoFiscal::CSOSN));
    novaBusca(QStringLiteral("Busca CST IPI"), tpiCST_IPI, codigoItem(CodigoFiscal::IPI));
    novaBusca(QStringLiteral("Busca CST PIS"), tpiCST_PIS, codigoItem(CodigoFiscal::PIS));
    novaBusca(QStringLiteral("Busca CST COFINS"), tpiCST_COFINS, codigoItem(CodigoFiscal::COFINS));
    novaBusca(QStringLiteral("Busca CST ISSQN"), tpiCST_ISSQN, codigoItem(CodigoFiscal::ISSQN));
    // CST ICMS is two lookups in a row: first the origin, then the CST. The origin's trimmed code
    // is kept as a prefix; origin "0" followed by CST "00" is written as "000".
    novaBusca(QStringLiteral("Busca CST ICMS"), tpiOrigem, [this, codigoItem](const LinhaEscolhida& origem) {
        const QString digito = origem.value(n("Codigo")).toString().trimmed();
        // The second lookup opens from inside the first one's callback, which busca only runs
        // after the first dialog has been destroyed. Cancelling the second lookup writes nothing.
        busca(tpiCST_ICMS, [digito, codigoItem](const LinhaEscolhida& cst) {
            // The CST row is copied so its "Codigo" can be replaced by the combined code without
            // touching the original.
            LinhaEscolhida r = cst;
            r.insert(n("Codigo"), digito + cst.value(n("Codigo")).toString().trimmed());
            codigoItem(CodigoFiscal::ICMS)(r);
        });
    });
    // The bulk-replacement actions are registered in m_buscas like the lookups, so the Impostos
    // tab's buttons and atualizaComandos can reach them by text.
    for (const auto& [nome, codigo] : {std::pair{"Alterar CST", CodigoFiscal::ICMS}, std::pair{"Alterar CSOSN", CodigoFiscal::CSOSN}}) {
        auto* a = new QAction(QString::fromLatin1(nome), this);
        m_buscas.insert(a->text(), a);
        connect(a, &QAction::triggered, this, [this, codigo = codigo] { protegido([&] { alteraCodigos(codigo); }); });
    }
    // The rate of the current item's PIS or COFINS is applied to every item of the item buffer.
    for (const auto& [nome, imposto] : {std::pair{"Aplicar Aliquota PIS a todos os itens", CodigoFiscal::PIS},
                                        std::pair{"Aplicar Aliquota COFINS a todos os itens", CodigoFiscal::COFINS}}) {
        auto* a = new QAction(QString::fromLatin1(nome), this);
        m_buscas.insert(a->text(), a);
        connect(a, &QAction::triggered, this, [this, imposto = imposto] {
            protegido([&] { aplicaAliquotaATodos(m_nucleo->nota().buffer(NotaTrabalho::NotaEI), imposto); });
        });
    }
    // The current item's markup to every item, each recalculated.
    {
        // Registered by text so the "Índice Preço Venda" field's button and atualizaComandos can
        // find it.
        auto* a = new QAction(QStringLiteral("Aplicar Índice de Preço de Venda a todos os itens"), this);
        m_buscas.insert(a->text(), a);
        connect(a, &QAction::triggered, this, [this] {
            protegido([this] {
                NotaTrabalho& nota = m_nucleo->nota();
                aplicaMarkupATodos(nota.buffer(NotaTrabalho::NotaEC), nota.buffer(NotaTrabalho::NotaEI),
                                   contextoCusto(*m_nucleo));
            });
        });
    }
    // The note's payment kind: installments, a cash entry or neither.
    {
        // Switches to the installments tab, lets the frame change the payment kind and binds the
        // frame again. Then the installments tab is shown or hidden for the new kind.
        auto* a = new QAction(QStringLiteral("Busca tipo de pagamento"), this);
        a->setToolTip(QStringLiteral("Busca Tipo de Pagamento"));
        m_buscas.insert(a->text(), a);
        connect(a, &QAction::triggered, this, [this] {
            protegido([this] {
                mostraAba(QStringLiteral("Vencimentos"));
                m_vencimentos->alteraTipoPagamento();
                m_vencimentos->liga();
                atualizaPagamento();
            });
        });
    }
    // The header's "Busca CFOP" writes the chosen code into the header's CFO.
    novaBusca(QStringLiteral("Busca CFOP"), tpiCFOPE, [cabecalho](const LinhaEscolhida& r) {
        // Unlike the item handlers, this one posts the header immediately after writing "CFO".
        DataSet& ec = cabecalho();
        ec.setValue(n("CFO"), r.value(n("Codigo_Fiscal_de_Operacao")));
        ec.post();
    });
    // The purchase order the note answers, among the company's open orders.
    {
        // Placed in the Nota menu. Its enabled state is mirrored onto the header's "..." button
        // through enabledChanged in montaDadosNota.
        auto* a = new QAction(QStringLiteral("Busca Ordem de Compra"), this);
        a->setObjectName(QStringLiteral("acBuscaOrdemCompra"));
        m_buscas.insert(a->text(), a);
        connect(a, &QAction::triggered, this, [this] { protegido([this] { buscaOrdemCompra(); }); });
        nota->addAction(a);
    }
    // The DANFE / DACTE of the loaded document: preview, printing, PDF.
    montaVisualizacaoDocumento(*this, *nota, *barra, *m_nucleo);
}

// Lays out the header page with l as the running grid row. Each bound editor is appended to
// m_camposCabecalho with its field name and whether it may be typed in, for ligaFontes to bind
// later. The company and operation boxes are not in that list: preencheCaixas fills them, and
// their activated handlers write to the header.
QWidget* TfrmNidral::montaDadosNota()
{
    auto* pagina = new QWidget(this);
    auto* g = new QGridLayout(pagina);
    m_empresa = new QComboBox(pagina);
    m_empresa->setObjectName(QStringLiteral("cbEmpresa"));
    m_empresa->setMinimumWidth(260);
    m_operacao = new QComboBox(pagina);
    m_operacao->setObjectName(QStringLiteral("cbOperacao"));
    auto* entrada = new QDateEdit(pagina);
    entrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    entrada->setCalendarPopup(true);
    auto* emissao = novoCampo(pagina, 110);
    auto* cfo = novoCampo(pagina, 70);
    auto* chave = novoCampo(pagina);
    auto* tpPgto = novoCampo(pagina, 140);
    auto* observacao = new QPlainTextEdit(pagina);
    observacao->setMaximumHeight(60);
    m_arquivo = new QLabel(pagina);
    m_arquivo->setObjectName(QStringLiteral("lbArquivo"));
    m_regime = new QLabel(pagina);
    m_regime->setObjectName(QStringLiteral("lbRegime"));
    auto* btCfop = new QPushButton(QStringLiteral("..."), pagina);
    btCfop->setToolTip(QStringLiteral("Busca CFOP"));
    btCfop->setMaximumWidth(30);
    // The button only triggers the "Busca CFOP" action, which must already exist in m_buscas.
    connect(btCfop, &QPushButton::clicked, acao(QStringLiteral("Busca CFOP")), &QAction::trigger);

    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Empresa"), pagina), l, 0);
    g->addWidget(m_empresa, l, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tp Operação"), pagina), l, 4);
    g->addWidget(m_operacao, l++, 5);
    g->addWidget(new QLabel(QStringLiteral("Dt Entrada"), pagina), l, 0);
    g->addWidget(entrada, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Dt Emissão"), pagina), l, 2);
    g->addWidget(emissao, l, 3);
    g->addWidget(new QLabel(QStringLiteral("CFO"), pagina), l, 4);
    auto* linhaCfo = new QHBoxLayout;
    linhaCfo->addWidget(cfo);
    linhaCfo->addWidget(btCfop);
    linhaCfo->addStretch(1);
    g->addLayout(linhaCfo, l++, 5);
    g->addWidget(new QLabel(QStringLiteral("Chave acesso"), pagina), l, 0);
    g->addWidget(chave, l, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tp Pgto"), pagina), l, 4);
    auto* btTpPgto = new QPushButton(QStringLiteral("..."), pagina);
    btTpPgto->setObjectName(QStringLiteral("btTipoPagamento"));
    btTpPgto->setToolTip(QStringLiteral("Busca Tipo de Pagamento"));
    btTpPgto->setMaximumWidth(30);
    connect(btTpPgto, &QPushButton::clicked, acao(QStringLiteral("Busca tipo de pagamento")), &QAction::trigger);
    auto* linhaPgto = new QHBoxLayout;
    linhaPgto->addWidget(tpPgto);
    linhaPgto->addWidget(btTpPgto);
    linhaPgto->addStretch(1);
    g->addLayout(linhaPgto, l++, 5);
    // Codes picked with their lookups, each with the kind's label beside it.
    auto codigo = [&](const QString& titulo, const QString& campo, const QString& busca, int coluna) {
        // Each code gets a narrow edit, a "..." button that takes no focus and triggers the named
        // lookup, and a label stored in m_rotulosCodigo under the field name. codigoComRotulo and
        // atualizaRotulosCodigo fill that label. At grid column 0 the group spans three columns,
        // elsewhere one.
        auto* e = novoCampo(pagina, 40);
        auto* b = new QPushButton(QStringLiteral("..."), pagina);
        b->setToolTip(busca);
        b->setMaximumWidth(30);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, acao(busca), &QAction::trigger);
        auto* rotulo = new QLabel(pagina);
        rotulo->setObjectName(QStringLiteral("lb") + campo);
        m_rotulosCodigo.insert(campo, rotulo);
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(b);
        h->addWidget(rotulo, 1);
        g->addWidget(new QLabel(titulo, pagina), l, coluna);
        g->addLayout(h, l, coluna + 1, 1, coluna == 0 ? 3 : 1);
        // Code edits are bound read-only, so their value only comes in through the lookup.
        m_camposCabecalho.append({e, campo, false});
    };
    codigo(QStringLiteral("Tp Frete"), n("Tipo_CTR"), QStringLiteral("Busca Tipo do Frete"), 0);
    codigo(QStringLiteral("Nat. Frete"), n("Natureza_do_Frete"), QStringLiteral("Busca Natureza do Frete"), 4);
    ++l;
    codigo(QStringLiteral("ST"), n("Recolhimento_Substituicao"), QStringLiteral("Busca ST"), 0);
    {
        auto* oc = novoCampo(pagina, 70);
        oc->setObjectName(QStringLiteral("edOrdemCompra"));
        auto* b = new QPushButton(QStringLiteral("..."), pagina);
        b->setObjectName(QStringLiteral("btOrdemCompra"));
        b->setToolTip(QStringLiteral("Busca Ordem de Compra"));
        b->setMaximumWidth(30);
        QAction* busca = acao(QStringLiteral("Busca Ordem de Compra"));
        connect(b, &QPushButton::clicked, busca, &QAction::trigger);
        // The order button is enabled and disabled in step with its action, which atualizaComandos
        // sets from the header flag.
        connect(busca, &QAction::enabledChanged, b, &QWidget::setEnabled);
        auto* h = new QHBoxLayout;
        h->addWidget(oc);
        h->addWidget(b);
        h->addStretch(1);
        g->addWidget(new QLabel(QStringLiteral("Ordem de Compra"), pagina), l, 4);
        g->addLayout(h, l, 5);
        // The order number is also bound read-only; buscaOrdemCompra supplies it.
        m_camposCabecalho.append({oc, n("Numero_da_OC"), false});
    }
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Observação"), pagina), l, 0, Qt::AlignTop);
    g->addWidget(observacao, l++, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Arquivo"), pagina), l, 0);
    g->addWidget(m_arquivo, l, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Regime"), pagina), l, 4);
    g->addWidget(m_regime, l++, 5);
    // Column 3, the wide part of the company and key spans, takes the extra width. The row after
    // the last one takes the extra height.
    g->setColumnStretch(3, 1);
    g->setRowStretch(l, 1);

    // Of these header fields, only the entry date and the observation may be typed in.
    m_camposCabecalho += {{entrada, n("Data_de_Entrada"), true}, {emissao, n("Data_de_Emissao"), false},
                         {cfo, n("CFO"), false},          {chave, n("Chave_Acesso_NFe"), false},
                         {tpPgto, n("Descricao_Tipo_Pagamento"), false}, {observacao, n("Observacao"), true}};

    // The filter lets eventFilter see the company box losing focus. The destructor removes it
    // before the box goes away.
    m_empresa->installEventFilter(this);
    // activated fires on the clerk's choice, not on preencheCaixas' setCurrentIndex. The item data
    // holds the bare company code, without its description.
    connect(m_empresa, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        escolheEmpresa(m_empresa->itemData(i).toString());
    });
    // The operation is written and posted only when a note is loaded; with an empty header the
    // choice is dropped.
    connect(m_operacao, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        protegido([&] {
            DataSet& ec = m_nucleo->nota().buffer(NotaTrabalho::NotaEC);
            if (ec.isEmpty())
                return;
            if (!ec.isEditing())
                ec.edit();
            ec.setValue(n("Tipo_de_Operacao"), m_operacao->itemData(i).toString());
            ec.post();
        });
    });
    return pagina;
}

// Thirteen totals, three per row. Total i goes to row i / 3 and column pair (i % 3) * 2; the tenth
// (i = 9) lands at row 3, columns 0 and 1. All of them are bound read-only.
QWidget* TfrmNidral::montaTotais()
{
    auto* pagina = new QWidget(this);
    auto* f = new QGridLayout(pagina);
    const QList<QPair<const char*, const char*>> totais{
        {"Valor_Mercadoria", "Valor Mercadoria"}, {"Valor_Desconto", "Desconto"},
        {"Valor_Mercadoria_Liquido", "Mercadoria Líquido"}, {"Valor_Servico", "Serviços"},
        {"Valor_BCICMS", "Base ICMS"}, {"Valor_ICMS", "Valor ICMS"},
        {"Valor_BCSubstituicao_ICMS", "Base ICMS ST"}, {"Valor_Substituicao_ICMS", "Valor ICMS ST"},
        {"Valor_IPI", "Valor IPI"}, {"Valor_do_Frete", "Frete"}, {"Valor_do_Seguro", "Seguro"},
        {"Valor_Despesas_Acessorias", "Outras Despesas"}, {"Valor_Nota_Fiscal", "Valor da Nota"}};
    int i = 0;
    for (const auto& t : totais) {
        auto* e = novoCampo(pagina, 140);
        e->setAlignment(Qt::AlignRight);
        f->addWidget(new QLabel(QString::fromUtf8(t.second), pagina), i / 3, (i % 3) * 2);
        f->addWidget(e, i / 3, (i % 3) * 2 + 1);
        m_camposCabecalho.append({e, n(t.first), false});
        ++i;
    }
    // The note-level adjustment: left, every item's cost is computed again.
    {
        auto* e = novoCampo(pagina, 140);
        e->setObjectName(QStringLiteral("edAcrescimosDescontos"));
        e->setAlignment(Qt::AlignRight);
        f->addWidget(new QLabel(QStringLiteral("Acréscimos/Descontos"), pagina), i / 3, (i % 3) * 2);
        f->addWidget(e, i / 3, (i % 3) * 2 + 1);
        // The adjustment is the only typed-in field of this page. It continues the same
        // three-per-row grid after the totals.
        m_camposCabecalho.append({e, n("Valor_Acrescimos_Desctos"), true});
        ++i;
        // Queued, so the recalculation runs after the current event is done. Any open header edit
        // is posted first, then every item's cost is recalculated from the header. An empty header
        // does nothing.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            protegido([this] {
                NotaTrabalho& nota = m_nucleo->nota();
                DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
                if (ec.isEmpty())
                    return;
                if (ec.isEditing())
                    ec.post();
                recalculaTodos(ec, nota.buffer(NotaTrabalho::NotaEI), contextoCusto(*m_nucleo));
            });
        }, Qt::QueuedConnection);
    }
    // How the posting gives the note's charges to the items.
    m_rateio = new QComboBox(pagina);
    m_rateio->setObjectName(QStringLiteral("cbRateiosAdicionais"));
    // The third, empty entry leaves the choice open. modoRateioEscolhido passes whatever text is
    // current to modoRateio.
    m_rateio->addItems({QString::fromUtf8(kRateioInformadoXml), QString::fromUtf8(kRateioProporcional), QString()});
    auto* rotuloRateio = new QLabel(QStringLiteral("Rateios Adicionais Itens"), pagina);
    rotuloRateio->setBuddy(m_rateio);
    // linhaRateio is the first row after the boxes. After the adjustment i is 14, so (14 + 2) / 3
    // gives row 5, just below the rows 0 to 4 the boxes use; rounding up this way skips a partly
    // filled last row.
    const int linhaRateio = (i + 2) / 3;
    f->addWidget(rotuloRateio, linhaRateio, 0);
    f->addWidget(m_rateio, linhaRateio, 1, 1, 3);
    f->setRowStretch(linhaRateio + 1, 1);
    f->setColumnStretch(6, 1);
    return pagina;
}

QString TfrmNidral::modoRateioEscolhido() const { return modoRateio(m_rateio->currentText()); }

// Maps a header field name, compared case-insensitively, to its editor: the two combo boxes first,
// then the bound header editors. It returns nullptr when nothing matches, and validaNota then
// leaves that finding unmarked.
QWidget* TfrmNidral::editorCabecalho(const QString& campo) const
{
    if (campo.compare(QLatin1String("Codigo_da_Empresa"), Qt::CaseInsensitive) == 0)
        return m_empresa;
    if (campo.compare(QLatin1String("Tipo_de_Operacao"), Qt::CaseInsensitive) == 0)
        return m_operacao;
    for (const Ligacao& l : m_camposCabecalho)
        if (l.editor && l.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return l.editor;
    return nullptr;
}

// Searches the upper, lower and item tabs, in that order, for a visible tab with exactly that
// text, and switches to the first one found. An empty name or no match changes nothing.
void TfrmNidral::mostraAba(const QString& nome)
{
    if (nome.isEmpty())
        return;
    for (QTabWidget* abas : {m_abasSup, m_abasInf, m_abasItem})
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i) == nome && abas->isTabVisible(i)) {
                abas->setCurrentIndex(i);
                // An item tab only shows when the lower "Itens" tab is current, so that tab is
                // selected too.
                if (abas == m_abasItem)
                    m_abasInf->setCurrentIndex(0);   // the item tabs live on "Itens"
                return;
            }
}

// Clears the log and the old marks, runs the checks and logs every finding. For each blocking
// finding with a hint and a matching header editor, the editor is marked. Each blocking finding
// also switches to its tab, so with several the last one's tab is shown. Returns whether the note
// may be posted.
bool TfrmNidral::validaNota()
{
    m_log->Clear();
    if (m_valida)
        m_valida->limpa();
    m_valida = std::make_unique<TValida>(Variante::Nidral);
    const ResultadoValidacao r = ValidaNota(contextoValidacao(*m_nucleo));
    registraValidacao(*m_log, r);
    for (const Achado& a : r.achados) {
        if (!a.bloqueia)
            continue;
        if (!a.dica.isEmpty())
            if (QWidget* editor = editorCabecalho(a.campo))
                m_valida->Controller(editor, a.dica);
        mostraAba(a.aba);
    }
    return r.podeImportar;
}

QWidget* TfrmNidral::montaResumo()
{
    auto* caixa = new QGroupBox(QStringLiteral("Resumo"), this);
    caixa->setObjectName(QStringLiteral("gbResumo"));
    auto* f = new QFormLayout(caixa);
    // Bold, mouse-selectable labels, so the number, issuer and tax id can be copied.
    auto rotulo = [caixa](const QString& nome) {
        auto* l = new QLabel(caixa);
        l->setObjectName(nome);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont fonte = l->font();
        fonte.setBold(true);
        l->setFont(fonte);
        return l;
    };
    m_nota = rotulo(QStringLiteral("lbNumeroNota"));
    m_emitente = rotulo(QStringLiteral("lbEmitente"));
    m_emitente->setWordWrap(true);
    m_cnpj = rotulo(QStringLiteral("lbCnpj"));
    m_valor = rotulo(QStringLiteral("lbValor"));
    f->addRow(QStringLiteral("Nº da Nota"), m_nota);
    f->addRow(QStringLiteral("Emitente"), m_emitente);
    f->addRow(QStringLiteral("CNPJ"), m_cnpj);
    f->addRow(QStringLiteral("Valor"), m_valor);
    // The digital signature: green when "conferida", red otherwise; the
    // certificate's holder and validity in its tip.
    m_assinatura = rotulo(QStringLiteral("lbAssinatura"));
    f->addRow(QStringLiteral("Assinatura"), m_assinatura);
    caixa->setMinimumWidth(300);
    caixa->setMaximumWidth(360);
    return caixa;
}

// The item page is a vertical splitter with the item grid above and the item tabs below, weighted
// 3 to 2.
QWidget* TfrmNidral::montaItens()
{
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    m_gradeItens = novaGrade(divisor, QStringLiteral("gradeItens"));
    // Any key starts editing, but only the columns the delegate allows in ligaFontes get an
    // editor.
    m_gradeItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    divisor->addWidget(m_gradeItens);

    m_abasItem = new QTabWidget(divisor);
    m_abasItem->setObjectName(QStringLiteral("abasItem"));
    // Builds one item tab from (field, title, typed-in, button) tuples, placing colunas fields per
    // row in three grid columns each: label, edit, optional button. With 3 columns the fifth field
    // (i = 4) goes to row 1, grid column 3. Fields whose name starts with "Descricao" get a wider
    // edit, and every edit is appended to m_camposItem for ligaFontes.
    auto formulario = [this](const QList<std::tuple<const char*, const char*, bool, QString>>& campos, int colunas) {
        auto* p = new QWidget(m_abasItem);
        auto* g = new QGridLayout(p);
        int i = 0;
        for (const auto& [campo, titulo, editavel, botao] : campos) {
            const bool longo = QByteArray(campo).startsWith("Descricao");
            auto* e = novoCampo(p, longo ? 320 : 150);
            if (longo)
                e->setMinimumWidth(240);
            const int linha = i / colunas, col = (i % colunas) * 3;
            g->addWidget(new QLabel(QString::fromUtf8(titulo), p), linha, col);
            g->addWidget(e, linha, col + 1);
            if (!botao.isEmpty()) {
                auto* b = new QPushButton(QStringLiteral("..."), p);
                b->setMaximumWidth(30);
                b->setToolTip(botao);
                b->setFocusPolicy(Qt::NoFocus);
                // "Busca produto" maps to the BuscaProduto command, and any other text to an
                // action registered in m_buscas. When neither exists, the button stays
                // unconnected.
                if (QAction* a = botao == QLatin1String("Busca produto") ? comando(Comando::BuscaProduto) : acao(botao))
                    connect(b, &QPushButton::clicked, a, &QAction::trigger);
                g->addWidget(b, linha, col + 2);
            }
            m_camposItem.append({e, n(campo), editavel});
            ++i;
        }
        g->setRowStretch(i / colunas + 1, 1);
        g->setColumnStretch(colunas * 3, 1);
        return p;
    };
    // An empty text means the field has no "..." button.
    const QString nenhum;
    m_abasItem->addTab(formulario({{"Codigo_do_Item_Nota", "Cód. Fornecedor", false, nenhum},
                                   {"Descricao_do_Item_Nota", "Descrição na Nota", false, nenhum},
                                   {"CD_Barras_Item_Nota", "Cód. Barras na Nota", false, nenhum},
                                   {"Codigo_do_Item", "Código do Item", true, QStringLiteral("Busca produto")},
                                   {"Descricao_do_Item", "Nossa descrição do Item", false, nenhum},
                                   {"CD_Barras_Item_CAD", "Cód. Barras", false, nenhum},
                                   {"Unidade_Fiscal", "Unidade Fiscal", false, QStringLiteral("Busca Unidade")},
                                   {"Unidade_Interna", "Unidade Interna", false, nenhum},
                                   {"Unidade_Entrada", "Unidade Entrada", false, nenhum},
                                   {"Quantidade", "Quantidade", false, nenhum},
                                   {"Preco_Unitario", "Preço Unitário", false, nenhum},
                                   {"Preco_Total", "Preço Total", false, nenhum},
                                   {"NCM", "NCM", false, nenhum},
                                   {"Referencia", "Referência", false, nenhum},
                                   {"Tipo_do_Item", "Tipo", false, nenhum}},
                                  3),
                       QStringLiteral("Dados do Item"));
    // Apart from the PIS and COFINS rates, the tax fields are bound read-only. Their buttons open
    // the lookups that write the item's codes.
    m_abasItem->addTab(formulario({{"Tipo_Tributacao", "ICMS (F2)", false, QStringLiteral("Busca CST ICMS")},
                                   {"Tributacao_de_ICMS", "Tributação ICMS", false, nenhum},
                                   {"ICMS_BC", "Base ICMS", false, nenhum},
                                   {"Aliquota_de_ICMS", "Alíquota ICMS", false, nenhum},
                                   {"Valor_do_ICMS", "Valor ICMS", false, nenhum},
                                   {"Aliquota_Reduzida_BCICMS", "Redução BC", false, nenhum},
                                   {"ICMS_ST_BC", "ST (F3) Base", false, nenhum},
                                   {"MVA", "MVA", false, nenhum},
                                   {"ICMS_ST_Valor", "Valor ST", false, nenhum},
                                   {"IPI_CST", "IPI (F4)", false, QStringLiteral("Busca CST IPI")},
                                   {"Aliquota_de_IPI", "Alíquota IPI", false, nenhum},
                                   {"Valor_do_IPI", "Valor IPI", false, nenhum},
                                   {"Tributacao_de_ISSQN", "ISSQN (Alt+F5)", false, QStringLiteral("Busca CST ISSQN")},
                                   {"Aliquota_de_ISSQN", "Alíquota ISSQN", false, nenhum},
                                   {"Valor_do_ISSQN", "Valor ISSQN", false, nenhum},
                                   {"PIS_CST", "PIS (F6)", false, QStringLiteral("Busca CST PIS")},
                                   {"PIS_Aliquota", "Alíquota PIS", true, QStringLiteral("Aplicar Aliquota PIS a todos os itens")},
                                   {"PIS_Valor", "Valor PIS", false, nenhum},
                                   {"COFINS_CST", "COFINS (F7)", false, QStringLiteral("Busca CST COFINS")},
                                   {"COFINS_Aliquota", "Alíquota COFINS", true, QStringLiteral("Aplicar Aliquota COFINS a todos os itens")},
                                   {"COFINS_Valor", "Valor COFINS", false, nenhum},
                                   {"CSOSN", "CSOSN (F12)", false, QStringLiteral("Busca CSOSN")}},
                                  3),
                       QStringLiteral("Impostos"));
    {
        // The bulk replacements of the tab, and the rates' base and amount when
        // the rate is left (after the field took the typed value).
        QWidget* impostos = m_abasItem->widget(m_abasItem->count() - 1);
        // The bulk-replacement buttons form one more row under the grid's last row, spanning all
        // its columns.
        auto* linha = new QHBoxLayout;
        for (const char* nome : {"Alterar CST", "Alterar CSOSN"}) {
            auto* b = new QPushButton(QString::fromLatin1(nome), impostos);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, acao(QString::fromLatin1(nome)), &QAction::trigger);
            linha->addWidget(b);
        }
        linha->addStretch(1);
        if (auto* g = qobject_cast<QGridLayout*>(impostos->layout()))
            g->addLayout(linha, g->rowCount(), 0, 1, g->columnCount());
        // Only the PIS and COFINS rate edits get this handler. Leaving one recalculates that tax
        // for the current item, queued so it runs once the current event is done.
        for (const Ligacao& l : std::as_const(m_camposItem)) {
            const bool pis = l.campo == QLatin1String("PIS_Aliquota");
            if (!pis && l.campo != QLatin1String("COFINS_Aliquota"))
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(l.editor.data()))
                connect(e, &QLineEdit::editingFinished, this, [this, pis] {
                    protegido([&] {
                        calculaPisCofinsItem(m_nucleo->nota().buffer(NotaTrabalho::NotaEI),
                                             pis ? CodigoFiscal::PIS : CodigoFiscal::COFINS);
                    });
                }, Qt::QueuedConnection);
        }
    }
    // Two fields per row on this tab; none of them is typed in directly.
    m_abasItem->addTab(formulario({{"Fator_de_Conversao", "Fator de Conversão", false, nenhum},
                                   {"Quantidade_Convertida", "Quantidade Convertida", false, nenhum},
                                   {"Codigo_CCusto", "Centro de Custo", false, QStringLiteral("Busca Centro de Custo")},
                                   {"Descricao_CCusto", "Descrição C. Custo", false, nenhum},
                                   {"Lookup_Tabela_Preco", "Tabela de Preço", false, QStringLiteral("Busca Tabela de Preço")},
                                   {"Descricao_Tabela_Preco", "Descrição Tabela", false, nenhum},
                                   {"Indice_Preco_de_Venda", "Índice Preço Venda", false,
                                    QStringLiteral("Aplicar Índice de Preço de Venda a todos os itens")},
                                   {"Preco_Venda", "Preço de Venda", false, nenhum},
                                   {"CFO", "CFO", false, nenhum}},
                                  2),
                       QStringLiteral("Ajustes / Conversão /Centro de Custo/ Tabela de Preço"));
    m_abasItem->addTab(formulario({{"Custo_Unitario", "Custo Unitário", false, nenhum},
                                   {"Custo_Medio_Unitario", "Custo Médio Unitário", false, nenhum},
                                   {"Valor_Frete_Total", "Frete", false, nenhum},
                                   {"Valor_Seguro_Total", "Seguro", false, nenhum},
                                   {"Valor_Desconto_Total", "Desconto", false, nenhum},
                                   {"Valor_OutDesp_Total", "Outras Despesas", false, nenhum}},
                                  2),
                       QStringLiteral("Cálculo do Custo"));
    {
        // The breakdown of the item's cost per unit of entry, one line per term.
        QWidget* custo = m_abasItem->widget(m_abasItem->count() - 1);
        // The table is added as a new grid column on the right, spanning every row of the tab's
        // fields. mostraCusto fills it with the cost breakdown.
        m_painelCusto = new QTableWidget(0, 2, custo);
        m_painelCusto->setObjectName(QStringLiteral("painelCusto"));
        m_painelCusto->setHorizontalHeaderLabels({QStringLiteral("Termo"), QStringLiteral("Valor")});
        m_painelCusto->verticalHeader()->hide();
        m_painelCusto->verticalHeader()->setDefaultSectionSize(20);
        m_painelCusto->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_painelCusto->setSelectionMode(QAbstractItemView::NoSelection);
        m_painelCusto->setColumnWidth(0, 150);
        m_painelCusto->horizontalHeader()->setStretchLastSection(true);
        m_painelCusto->setMinimumWidth(300);
        if (auto* g = qobject_cast<QGridLayout*>(custo->layout()))
            g->addWidget(m_painelCusto, 0, g->columnCount(), g->rowCount(), 1);
    }
    // Switching item tabs refreshes the cost panel; mostraCusto does nothing unless the cost tab
    // is the current one.
    connect(m_abasItem, &QTabWidget::currentChanged, this, [this] { mostraCusto(); });
    // Leaving the first item tab for any other, while the core is active, makes the core check the
    // item's order. m_abaItemAnterior remembers the tab being left.
    connect(m_abasItem, &QTabWidget::currentChanged, this, [this](int aba) {
        if (m_abaItemAnterior == 0 && aba != 0 && m_nucleo->ativado())
            m_nucleo->verificaOrdemDoItem();
        m_abaItemAnterior = aba;
    });
    divisor->addWidget(m_abasItem);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    v->addWidget(divisor);
    return pagina;
}

// The frame receives two callbacks, one that opens a lookup through busca and one that runs an
// action. Both go through protegido, so their errors reach the log.
QWidget* TfrmNidral::montaVencimentos()
{
    m_vencimentos = new TfraVencimentos(
        *m_nucleo,
        [this](TTipoInformacao tipo, const std::function<void(const LinhaEscolhida&)>& aoEscolher) {
            protegido([&] { busca(tipo, aoEscolher); });
        },
        [this](const std::function<void()>& acao) { protegido(acao); }, this);
    return m_vencimentos;
}

// Builds the central area as a vertical splitter, with the upper tabs and the summary beside them
// on top and the lower tabs below, weighted 2 to 5. The lower tabs are added in the order Itens,
// Vencimentos, Itens da Ordem de Compra, Doc. Referenciados. MostraAbasItem, atualizaPagamento,
// atualizaComandos and carregaArquivo address them by the indexes 1, 2 and 3.
void TfrmNidral::montaTela()
{
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    auto* topo = new QHBoxLayout;
    m_abasSup = new QTabWidget(central);
    m_abasSup->setObjectName(QStringLiteral("abasSuperiores"));
    m_abasSup->addTab(montaDadosNota(), QStringLiteral("Dados da Nota"));
    m_abasSup->addTab(montaTotais(), QStringLiteral("Totais do Documento"));
    m_abasSup->addTab(montaDiferencas(), QStringLiteral("Diferenças Calculadas"));
    m_informacoes = new QPlainTextEdit(central);
    m_informacoes->setObjectName(QStringLiteral("memoInformacoes"));
    m_informacoes->setReadOnly(true);
    m_abasSup->addTab(m_informacoes, QStringLiteral("Informações Adicionais"));
    topo->addWidget(m_abasSup, 1);
    topo->addWidget(montaResumo());

    m_abasInf = new QTabWidget(central);
    m_abasInf->setObjectName(QStringLiteral("abasInferiores"));
    m_abasInf->addTab(montaItens(), QStringLiteral("Itens"));
    m_abasInf->addTab(montaVencimentos(), QStringLiteral("Vencimentos"));
    m_gradeOrdem = novaGrade(central, QStringLiteral("gradeOrdem"));
    m_gradeOrdem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_abasInf->addTab(m_gradeOrdem, QStringLiteral("Itens da Ordem de Compra"));
    m_gradeReferencias = novaGrade(central, QStringLiteral("gradeReferencias"));
    m_gradeReferencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_abasInf->addTab(m_gradeReferencias, QStringLiteral("Doc. Referenciados"));
    // Each lower-tab change is passed on to abaInferiorMostrada with the new index.
    connect(m_abasInf, &QTabWidget::currentChanged, this, [this](int aba) { abaInferiorMostrada(aba); });

    auto* divisor = new QSplitter(Qt::Vertical, central);
    auto* cima = new QWidget(divisor);
    cima->setLayout(topo);
    topo->setContentsMargins(0, 0, 0, 0);
    divisor->addWidget(cima);
    divisor->addWidget(m_abasInf);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 5);
    v->addWidget(divisor);
    setCentralWidget(central);

    // The message log, docked, with "Limpar Log" on its pop-up menu.
    auto* doca = new QDockWidget(QStringLiteral("Mensagens"), this);
    doca->setObjectName(QStringLiteral("docaMensagens"));
    // The dock may be moved or floated but has no close feature, so the log stays reachable.
    doca->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_caixaLog = new QTextEdit(doca);
    m_caixaLog->setObjectName(QStringLiteral("caixaLog"));
    m_caixaLog->setContextMenuPolicy(Qt::CustomContextMenu);
    // The log's context menu offers only "Limpar Log", which empties the log.
    connect(m_caixaLog, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(m_caixaLog);
        menu.addAction(QStringLiteral("Limpar Log"), this, [this] { m_log->Clear(); });
        menu.exec(m_caixaLog->mapToGlobal(p));
    });
    // From here on, every line written through m_log appears in this text edit at font size 8.
    m_log->setRichEdit(m_caixaLog);
    m_log->FontSize = 8;
    doca->setWidget(m_caixaLog);
    doca->setMinimumWidth(470);
    addDockWidget(Qt::RightDockWidgetArea, doca);

    m_versao = new QLabel(QStringLiteral("Versão: ") + QStringLiteral(QUOR_VERSAO), this);
    m_versao->setObjectName(QStringLiteral("lbVersao"));
    m_diretorio = new QLabel(textoDiretorioTrabalho(m_dm), this);
    m_diretorio->setObjectName(QStringLiteral("lbDiretorio"));
    m_diretorio->setAutoFillBackground(true);
    // Red: the default back office; green: one named on the command line.
    const QColor fundo = m_localPadrao ? QColor(233, 85, 58) : QColor(124, 238, 108);
    // The label's background shows whether the default back office is in use; the colour is chosen
    // from m_localPadrao above.
    m_diretorio->setStyleSheet(QStringLiteral("QLabel { background-color: %1; padding: 1px 6px; }").arg(fundo.name()));
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("barraProgresso"));
    m_barra->setMaximumWidth(260);
    m_barra->hide();
    statusBar()->addWidget(m_versao);
    statusBar()->addWidget(m_diretorio, 1);
    statusBar()->addPermanentWidget(m_barra);
}

// A maximum of zero or less hides the bar. Otherwise the bar shows valor out of maximo, and
// pending events except user input are processed so it repaints during long work without the clerk
// being able to act.
void TfrmNidral::progresso(int valor, int maximo)
{
    if (maximo <= 0) {
        m_barra->hide();
        return;
    }
    m_barra->setMaximum(maximo);
    m_barra->setValue(valor);
    m_barra->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// With the note posted, the item tabs are hidden, the regime is cleared, the summary and the code
// labels are emptied, and both combo boxes are set to no selection.
void TfrmNidral::limpaAposLancamento()
{
    // The note is in the back office and its buffers are empty: nothing of it stays on the screen.
    MostraAbasItem(false);
    m_regime->clear();
    for (QComboBox* caixa : {m_empresa, m_operacao}) {
        // Blocking signals keeps the reset from reaching any handler connected to the boxes.
        const QSignalBlocker bloqueio(caixa);
        caixa->setCurrentIndex(-1);
    }
    atualizaResumo();
    atualizaRotulosCodigo();
}

// Hides or shows every item tab and the item tab widget, upper tabs 1 and 2 (totals and
// differences) and lower tab 3. Lower tab 1 is shown only when the installments frame also reports
// that it applies. When the tabs are shown, the first item tab is made current.
void TfrmNidral::MostraAbasItem(bool mostra)
{
    for (int i = 0; i < m_abasItem->count(); ++i)
        m_abasItem->setTabVisible(i, mostra);
    m_abasSup->setTabVisible(1, mostra);
    m_abasSup->setTabVisible(2, mostra);
    m_abasInf->setTabVisible(1, mostra && m_vencimentos->atualiza());
    m_abasInf->setTabVisible(3, mostra);
    m_abasItem->setVisible(mostra);
    if (mostra)
        m_abasItem->setCurrentIndex(0);
}

// Undoes every earlier binding first, so it can run any number of times. Without an active core or
// a header buffer it stops there and leaves the screen unbound.
void TfrmNidral::ligaFontes()
{
    for (auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_vincCabecalho.reset();
    m_vincItem.reset();
    m_vencimentos->desliga();
    for (auto& m : m_modelos)
        delete m.data();
    m_modelos.clear();
    if (!m_nucleo->ativado() || !m_nucleo->buffer(ttbEST_NOTAEC))
        return;

    NotaTrabalho& nota = m_nucleo->nota();
    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    DataSet& ei = nota.buffer(NotaTrabalho::NotaEI);
    // Binds each editor whose field exists in the buffer and enables it; the editor of a field the
    // buffer lacks is disabled. Read-only follows the link's editavel flag for line, plain-text
    // and date edits, and other editor types are left as they are.
    auto vincula = [](std::unique_ptr<Vinculador>& v, DataSet& ds, const QList<Ligacao>& campos) {
        v = std::make_unique<Vinculador>(&ds);
        v->setControlaSomenteLeitura(false);
        for (const Ligacao& l : campos) {
            if (!l.editor)
                continue;
            if (ds.hasField(l.campo)) {
                v->vincula(l.editor, l.campo);
                l.editor->setEnabled(true);
            } else {
                l.editor->setEnabled(false);
            }
            if (auto* e = qobject_cast<QLineEdit*>(l.editor.data()))
                e->setReadOnly(!l.editavel);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(l.editor.data()))
                p->setReadOnly(!l.editavel);
            else if (auto* d = qobject_cast<QDateEdit*>(l.editor.data()))
                d->setReadOnly(!l.editavel);
        }
    };
    // Amounts are shown with their cents.
    auto centavos = [](DataSet& ds, const QStringList& campos) {
        // Fields missing from a buffer are skipped, so each list may name amounts that a buffer
        // does not have.
        for (const QString& c : campos)
            if (ds.hasField(c))
                ds.fieldDef(c).formato = QStringLiteral("#,##0.00");
    };
    centavos(ec, {n("Valor_Mercadoria"), n("Valor_Desconto"), n("Valor_Mercadoria_Liquido"), n("Valor_Servico"),
                  n("Valor_BCICMS"), n("Valor_ICMS"), n("Valor_BCSubstituicao_ICMS"), n("Valor_Substituicao_ICMS"),
                  n("Valor_IPI"), n("Valor_do_Frete"), n("Valor_do_Seguro"), n("Valor_Despesas_Acessorias"),
                  n("Valor_Nota_Fiscal"), n("Valor_Acrescimos_Desctos")});
    centavos(ei, {n("Preco_Total"), n("ICMS_BC"), n("Valor_do_ICMS"), n("ICMS_ST_BC"), n("ICMS_ST_Valor"), n("IPI_BC"),
                  n("Valor_do_IPI"), n("Valor_do_ISSQN"), n("PIS_BC"), n("PIS_Valor"), n("COFINS_BC"), n("COFINS_Valor"),
                  n("Valor_Frete_Total"), n("Valor_Seguro_Total"), n("Valor_Desconto_Total"), n("Valor_OutDesp_Total")});
    centavos(nota.buffer(NotaTrabalho::NotaECP), {n("Valor_do_Documento"), n("Valor_do_Desconto")});
    centavos(nota.buffer(NotaTrabalho::NotaECV), {n("Valor")});
    ec.setAutoEdit(true);
    ei.setAutoEdit(true);
    vincula(m_vincCabecalho, ec, m_camposCabecalho);
    vincula(m_vincItem, ei, m_camposItem);

    // Each grid column is given as field, caption and width in pixels.
    DataSetModel* itens = ligaGrade(
        m_gradeItens, ei,
        {{"Sequencia_do_Lancamento", "Seq", 40}, {"Codigo_do_Item_Nota", "Cód. Fornecedor", 110},
         {"Descricao_do_Item_Nota", "Descrição na Nota", 240}, {"Codigo_do_Item", "Código", 95},
         {"Descricao_do_Item", "Nossa descrição do Item", 220}, {"Unidade_Entrada", "UN", 40},
         {"Quantidade", "Quantidade", 80}, {"Preco_Unitario", "Preço Unit.", 80}, {"Preco_Total", "Preço Total", 90},
         {"CFO", "CFO", 50}, {"Tipo_Tributacao", "CST", 40}, {"NCM", "NCM", 80}, {"Numero_da_OC", "OC", 60},
         {"ATUALIZA_TBPRITE", "Atualiza", 60}});
    // In the item grid only the item code and the order number can always be typed in. The
    // description can be edited when the state's editaDescricao flag is set, and every other
    // column stays read-only.
    auto* delegadoItens = new DelegadoColunas(
        itens,
        [this](const QString& campo) {
            if (campo == QLatin1String("Codigo_do_Item") || campo == QLatin1String("Numero_da_OC"))
                return true;
            if (campo == QLatin1String("Descricao_do_Item"))
                return estadoComandos(m_nucleo->situacao()).editaDescricao;
            return false;
        },
        m_gradeItens);
    // Rows of the item buffer for which faltaNoItem reports something get the highlight and the
    // tooltip.
    delegadoItens->falta = [this](int linha) {
        return faltaNoItem(m_nucleo->nota().buffer(NotaTrabalho::NotaEI), linha);
    };
    m_gradeItens->setItemDelegate(delegadoItens);
    // Each model is collected in m_modelos so the next unbinding, or the destructor, deletes it.
    m_modelos << itens;
    m_vencimentos->liga();
    m_modelos << ligaGrade(m_gradeReferencias, nota.buffer(NotaTrabalho::NotaER),
                           {{"Sequencia_do_Lancamento", "Seq", 40}, {"Modelo_Documento", "Modelo", 55},
                            {"Serie_Documento", "Série", 45}, {"Numero_Documento", "Número", 90},
                            {"Data_Documento", "Data", 85}, {"CNPJ_CPF", "CNPJ/CPF", 130},
                            {"Nome_Participante", "Participante", 200}, {"UF", "UF", 35},
                            {"Chave_Acesso", "Chave de Acesso", 320}});
    // The purchase-order grid is bound only when the core has that buffer; otherwise the tab's
    // grid stays empty.
    if (DataSet* oci = m_nucleo->buffer(ttbCOM_OCI)) {
        centavos(*oci, {n("Preco_Unitario"), n("Preco_Total")});
        m_modelos << ligaGrade(m_gradeOrdem, *oci,
                               {{"Numero_da_OC", "OC", 60}, {"Item_da_OC", "Item", 45}, {"Codigo_do_Item", "Código", 95},
                                {"Descricao_do_Item", "Descrição", 240}, {"Unidade_Fiscal", "UN", 40},
                                {"Quantidade", "Quantidade", 80}, {"Quantidade_Entregue", "Entregue", 80},
                                {"Preco_Unitario", "Preço Unit.", 80}, {"Preco_Total", "Preço Total", 90}});
    }

    // Any cursor move, field change, state change or reset of the header or item buffer refreshes
    // the summary and the command states.
    auto aoMudar = [this] {
        atualizaResumo();
        atualizaComandos();
    };
    // The cost panel follows the item cursor and the item's edit state.
    m_conexoes << connect(&ei, &DataSet::scrolled, this, [this] { mostraCusto(); });
    m_conexoes << connect(&ei, &DataSet::stateChanged, this, [this] { mostraCusto(); });
    for (DataSet* ds : {&ec, &ei}) {
        m_conexoes << connect(ds, &DataSet::scrolled, this, aoMudar);
        m_conexoes << connect(ds, &DataSet::fieldChanged, this, aoMudar);
        m_conexoes << connect(ds, &DataSet::stateChanged, this, aoMudar);
        m_conexoes << connect(ds, &DataSet::rowsReset, this, aoMudar);
    }
    // A change to the company, operation or payment kind refills the combo boxes so their
    // selection matches the header. A payment-kind change also shows or hides the installments
    // tab, and a change to a code field that has a label refreshes the code labels.
    m_conexoes << connect(&ec, &DataSet::fieldChanged, this, [this, &ec](int campo) {
        const QString nome = ec.field(campo).nome;
        if (nome == QLatin1String("Codigo_da_Empresa") || nome == QLatin1String("Tipo_de_Operacao")
            || nome == QLatin1String("Tipo_de_Pagamento"))
            preencheCaixas();
        if (nome == QLatin1String("Tipo_de_Pagamento"))
            atualizaPagamento();
        if (m_rotulosCodigo.contains(nome))
            atualizaRotulosCodigo();
    });
    // After binding, the additional info, code labels, file name, regime, installments tab, combo
    // boxes and summary are brought in line with the freshly bound buffers.
    m_informacoes->setPlainText(nota.Info_Adicional);
    atualizaRotulosCodigo();
    m_arquivo->setText(m_nucleo->arquivo());
    m_regime->setText(m_nucleo->regimeTributario());
    atualizaPagamento();
    preencheCaixas();
    atualizaResumo();
}

// Rebuilds each box from its buffer's rows as "code - description", with the trimmed code as item
// data, then selects the header's current value. findData gives -1 when nothing matches, which
// leaves no selection. Signals stay blocked during the refill.
void TfrmNidral::preencheCaixas()
{
    if (!m_nucleo->ativado())
        return;
    auto preenche = [](QComboBox* caixa, DataSet* ds, const char* cod, const char* desc, const QString& atual) {
        const QSignalBlocker bloqueio(caixa);
        caixa->clear();
        if (ds && ds->active()) {
            const int c = ds->fieldIndex(n(cod)), d = ds->fieldIndex(n(desc));
            // The loop runs only when the code column exists. A missing description column yields
            // entries of the form "code - ".
            for (int l = 0; c >= 0 && l < ds->recordCount(); ++l) {
                const QString codigo = ds->valueAt(l, c).toString().trimmed();
                caixa->addItem(codigo + QStringLiteral(" - ") + (d >= 0 ? ds->valueAt(l, d).toString().trimmed() : QString()),
                               codigo);
            }
        }
        caixa->setCurrentIndex(caixa->findData(atual));
    };
    DataSet* ec = m_nucleo->buffer(ttbEST_NOTAEC);
    // The header's trimmed value, or empty text when there is no header buffer or it has no rows.
    auto atual = [ec](const char* campo) {
        return ec && !ec->isEmpty() ? ec->asString(n(campo)).trimmed() : QString();
    };
    preenche(m_empresa, m_nucleo->buffer(ttbCAD_EMPRESAS), "Codigo_da_Empresa", "Nome_Fantasia_Empresa",
             atual("Codigo_da_Empresa"));
    preenche(m_operacao, m_nucleo->buffer(ttbEST_TPOPERC), "Tipo_de_Operacao", "Descricao_da_Operacao",
             atual("Tipo_de_Operacao"));
}

void TfrmNidral::atualizaRotulosCodigo()
{
    // The label beside a code names it as its list does.
    DataSet* ec = m_nucleo->ativado() ? m_nucleo->buffer(ttbEST_NOTAEC) : nullptr;
    // Each header code field is paired with the lookup kind whose built list names its codes.
    const QList<QPair<QString, TTipoInformacao>> codigos{
        {n("Tipo_CTR"), tpiTpFrete}, {n("Natureza_do_Frete"), tpiNatFrete}, {n("Recolhimento_Substituicao"), tpiST}};
    for (const auto& [campo, tipo] : codigos) {
        QLabel* rotulo = m_rotulosCodigo.value(campo);
        if (!rotulo)
            continue;
        // The value is empty when the core is inactive, the header is empty or the field is
        // missing.
        const QString valor = ec && !ec->isEmpty() && ec->hasField(campo) ? ec->asString(campo).trimmed() : QString();
        QList<LinhaLista> linhas;
        listaConstruida(tipo, nullptr, nullptr, &linhas);
        QString texto;
        // An empty value or a value not in the list clears the label. When several lines share the
        // code, the last one's text wins.
        for (const LinhaLista& l : linhas)
            if (!valor.isEmpty() && l.codigo == valor)
                texto = l.tipo;
        rotulo->setText(texto);
    }
}

void TfrmNidral::atualizaPagamento()
{
    // "Vencimentos" is there for installments and for a cash entry only.
    const bool temFolha = m_vencimentos->atualiza();
    // The installments tab stays hidden while the item tabs are hidden, as MostraAbasItem(false)
    // leaves them, even when the payment kind calls for it.
    m_abasInf->setTabVisible(1, temFolha && !m_abasItem->isHidden());
}

void TfrmNidral::mostraCusto()
{
    // Display only: computed for the item under the cursor while the tab shows.
    const int aba = m_abasItem->indexOf(m_painelCusto->parentWidget());
    if (!m_nucleo->ativado() || !m_nucleo->buffer(ttbEST_NOTAEC) || m_abasItem->currentIndex() != aba)
        return;
    DataSet& ec = m_nucleo->nota().buffer(NotaTrabalho::NotaEC);
    DataSet& ei = m_nucleo->nota().buffer(NotaTrabalho::NotaEI);
    // Nothing is computed when there are no items or while the item is being edited; the panel
    // keeps its last content.
    if (ei.isEmpty() || ei.isEditing())
        return;
    const ResultadoCusto r = calculaCustoItem(ec, ei, contextoCusto(*m_nucleo), false);
    const QString entrada = ei.asString(n("Unidade_Entrada")).trimmed();
    // The tab title names the entry unit; an item entered in "CX" shows "Cálculo do Custo por
    // [CX]".
    m_abasItem->setTabText(aba, QStringLiteral("Cálculo do Custo por [") + entrada + QStringLiteral("]"));
    QList<QPair<QString, QString>> linhas;
    // The breakdown terms come first. For the simple case a "(=) Custo" line follows, then the
    // unit cost per entry unit and the internal cost per internal unit, each shown with six
    // decimals.
    for (const LinhaCusto& l : r.painel)
        linhas.append({l.rotulo, QString::number(l.valor, 'f', 6)});
    if (r.simples)
        linhas.append({QStringLiteral("(=) Custo"), QString::number(r.custoInterno, 'f', 6)});
    linhas.append({QStringLiteral("/") + entrada, QString::number(r.custoUnitario, 'f', 6)});
    linhas.append({QStringLiteral("/") + ei.asString(n("Unidade_Interna")).trimmed(), QString::number(r.custoInterno, 'f', 6)});
    // The row count is reset to the new list, so rows left from a longer earlier item disappear.
    m_painelCusto->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        m_painelCusto->setItem(i, 0, new QTableWidgetItem(linhas[i].first));
        auto* valor = new QTableWidgetItem(linhas[i].second);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_painelCusto->setItem(i, 1, valor);
    }
}

void TfrmNidral::atualizaResumo()
{
    // With no active core, or an empty header buffer, every field of the summary is cleared.
    // Otherwise each text comes from the header, trimmed, and is blank when its field is missing.
    DataSet* ec = m_nucleo->ativado() ? m_nucleo->buffer(ttbEST_NOTAEC) : nullptr;
    const bool tem = ec && !ec->isEmpty();
    auto t = [&](const char* c) { return tem && ec->hasField(n(c)) ? ec->asString(n(c)).trimmed() : QString(); };
    m_nota->setText(t("Numero_do_Documento"));
    m_emitente->setText(t("Razao_Social"));
    m_cnpj->setText(t("CGC"));
    m_valor->setText(tem ? formataNumero(ec->asFloat(n("Valor_Nota_Fiscal")), QStringLiteral("#,##0.00")) : QString());
    // The signature result is the note's own; with nothing loaded, a default result is used and
    // nothing is shown.
    const ResultadoAssinatura assinatura = tem ? m_nucleo->nota().Assinatura : ResultadoAssinatura();
    m_assinatura->setText(tem ? assinatura.texto() : QString());
    m_assinatura->setToolTip(tem ? assinatura.linhaLog() : QString());
    m_assinatura->setStyleSheet(!tem ? QString()
                                     : assinatura.conferida() ? QStringLiteral("color: rgb(0, 128, 0);")
                                                              : QStringLiteral("color: rgb(255, 0, 0);"));
}

void TfrmNidral::atualizaComandos()
{
    // Applies the flags that estadoComandos derives from the core's situation to every command,
    // lookup action, combo box, the order tab and the additional info. The acao() results are used
    // directly, so every name listed here must have been registered in montaComandos.
    const EstadoComandos e = estadoComandos(m_nucleo->situacao());
    comando(Comando::CarregaNFe)->setEnabled(e.carregar);
    comando(Comando::CarregaConferencia)->setEnabled(e.carregar);
    comando(Comando::CarregaCTe)->setEnabled(e.carregar);
    comando(Comando::CarregaXML)->setEnabled(e.carregar);
    comando(Comando::Atualizar)->setEnabled(e.atualizar);
    comando(Comando::Importar)->setEnabled(e.importar);
    if (auto* ultimaVez = findChild<QAction*>(QStringLiteral("acComoUltimaVez")))
        ultimaVez->setEnabled(e.importar);
    comando(Comando::BuscaProduto)->setEnabled(e.comandosItens);
    comando(Comando::Diferencas)->setEnabled(e.diferencas);
    comando(Comando::SelecionarTodos)->setEnabled(e.comandosItens);
    comando(Comando::AlterarCFO)->setEnabled(e.comandosItens);
    for (const char* nome : {"Busca CST ICMS", "Busca CSOSN", "Busca CST IPI", "Busca CST PIS", "Busca CST COFINS",
                             "Busca CST ISSQN", "Alterar CST", "Alterar CSOSN", "Aplicar Aliquota PIS a todos os itens",
                             "Aplicar Aliquota COFINS a todos os itens"})
        acao(QString::fromLatin1(nome))->setEnabled(e.comandosItens);
    comando(Comando::DesmarcarTodos)->setEnabled(e.comandosItens);
    m_empresa->setEnabled(e.cabecalho);
    m_operacao->setEnabled(e.cabecalho);
    acao(QStringLiteral("Busca CFOP"))->setEnabled(e.cabecalho);
    acao(QStringLiteral("Busca Ordem de Compra"))->setEnabled(e.cabecalho);
    acao(QStringLiteral("Busca tipo de pagamento"))->setEnabled(e.comandosItens);
    acao(QStringLiteral("Aplicar Índice de Preço de Venda a todos os itens"))->setEnabled(e.edicoesPreco);
    acao(QStringLiteral("Busca ST"))->setEnabled(e.substituicao);
    acao(QStringLiteral("Busca Tipo do Frete"))->setEnabled(e.cabecalho);
    acao(QStringLiteral("Busca Natureza do Frete"))->setEnabled(e.cabecalho);
    acao(QStringLiteral("Busca Tabela de Preço"))->setEnabled(e.buscaTabelaPreco);
    acao(QStringLiteral("Busca Unidade"))->setEnabled(e.comandosItens);
    acao(QStringLiteral("Busca Centro de Custo"))->setEnabled(e.comandosItens);
    m_abasInf->setTabVisible(2, e.abaOrdemCompra);
    m_informacoes->setEnabled(e.informacoes);
    // The price fields follow the edicoesPreco flag and the item description follows
    // editaDescricao; other item edits keep the read-only state set by the binding.
    for (const Ligacao& l : m_camposItem) {
        auto* ed = qobject_cast<QLineEdit*>(l.editor.data());
        if (!ed)
            continue;
        if (l.campo == QLatin1String("Indice_Preco_de_Venda") || l.campo == QLatin1String("Preco_Venda"))
            ed->setReadOnly(!e.edicoesPreco);
        else if (l.campo == QLatin1String("Descricao_do_Item"))
            ed->setReadOnly(!e.editaDescricao);
    }
    // The tax edits the item's codes open (a code outside the rules leaves them).
    if (m_nucleo->ativado() && m_nucleo->buffer(ttbEST_NOTAEC)) {
        const EdicoesImpostos ed = edicoesDoItem(m_nucleo->nota().buffer(NotaTrabalho::NotaEI));
        const QList<QPair<std::optional<bool>, QStringList>> grupos{
            {ed.icmsReducao, {n("Aliquota_Reduzida_BCICMS")}},
            {ed.icmsProprio, {n("Aliquota_de_ICMS"), n("ICMS_BC"), n("Valor_do_ICMS")}},
            {ed.icmsST, {n("ICMS_ST_BC"), n("ICMS_ST_Valor")}},
            {ed.ipi, {n("Aliquota_de_IPI"), n("IPI_BC"), n("Valor_do_IPI")}},
            {ed.pis, {n("PIS_Aliquota"), n("PIS_BC"), n("PIS_Valor")}},
            {ed.cofins, {n("COFINS_Aliquota"), n("COFINS_BC"), n("COFINS_Valor")}},
            {ed.issqn, {n("Aliquota_de_ISSQN"), n("ISSQN_BC"), n("Valor_do_ISSQN"), n("Codigo_Servico"),
                        n("ISSQN_Municipio"), n("ISSQN_UF")}}};
        for (const Ligacao& l : m_camposItem)
            for (const auto& [aberto, campos] : grupos)
                if (l.editor && aberto && campos.contains(l.campo))
                    l.editor->setEnabled(*aberto);
    }
}

// Cancelling calls cancela on the lookup before returning. An ErroConsulta raised while the dialog
// or its lookup is built or run goes to the log. In both cases aoEscolher never runs.
void TfrmNidral::busca(TTipoInformacao tipo, const std::function<void(const LinhaEscolhida&)>& aoEscolher)
{
    // The chosen row is read before the dialog closes (a built list goes with
    // it); the caller runs once the buffer shows all its rows again, on the
    // chosen one, so the rules that read it see it whole.
    LinhaEscolhida linha;
    try {
        TfrmConsultaPadrao dlg(tipo, m_nucleo->contextoConsulta(), m_nucleo->fonteBuffers(), this);
        if (dlg.exec() != QDialog::Accepted) {
            dlg.consulta().cancela();
            return;
        }
        const DataSet& ds = dlg.consulta().dados();
        // Every field of the current row is copied by name while the dialog still exists, so the
        // callback never reads the lookup's dataset.
        for (int i = 0; i < ds.fieldCount(); ++i)
            linha.insert(ds.field(i).nome, ds.value(i));
    } catch (const ErroConsulta& e) {
        m_log->Texto().Erro(e.texto());
        return;
    }
    // The callback runs after the dialog is destroyed, so it can safely open another lookup, as
    // CST ICMS does.
    aoEscolher(linha);
}

// ICMS opens the CST dialog, CSOSN the CSOSN one, and any other code the CFOP one, which also asks
// whether a company is set. Each gets a lookup function that goes straight to busca. When there
// are items, the current item's code is given as the origin.
std::unique_ptr<TfrmAlteraCodigo> TfrmNidral::criaAlteraCodigo(CodigoFiscal codigo)
{
    auto buscaDialogo = [this](TTipoInformacao tipo, const std::function<void(const LinhaEscolhida&)>& f) {
        busca(tipo, f);
    };
    std::unique_ptr<TfrmAlteraCodigo> dlg;
    if (codigo == CodigoFiscal::ICMS)
        dlg = std::make_unique<TfrmAlteraCST>(buscaDialogo, this);
    else if (codigo == CodigoFiscal::CSOSN)
        dlg = std::make_unique<TfrmAlteraCSOSN>(buscaDialogo, this);
    else
        dlg = std::make_unique<TfrmAlteraCFOP>(buscaDialogo, [this] { return m_nucleo->situacao().temEmpresa; }, this);
    DataSet& ei = m_nucleo->nota().buffer(NotaTrabalho::NotaEI);
    if (!ei.isEmpty())
        dlg->defineOrigem(ei.asString(colunaCodigo(codigo)));
    return dlg;
}

// Does nothing without an active core or without items. When the dialog is accepted,
// substituiCodigo receives the origin and the new code the dialog holds.
void TfrmNidral::alteraCodigos(CodigoFiscal codigo)
{
    if (!m_nucleo->ativado() || m_nucleo->nota().buffer(NotaTrabalho::NotaEI).isEmpty())
        return;
    const auto dlg = criaAlteraCodigo(codigo);
    if (dlg->exec() != QDialog::Accepted)
        return;
    substituiCodigo(m_nucleo->nota().buffer(NotaTrabalho::NotaEI), codigo, dlg->origem(), dlg->alterado());
}

// A result of zero from marcaAtualizaTabela logs a warning that explains which items allow a price
// change.
void TfrmNidral::marcaTodos(bool marcar)
{
    if (m_nucleo->marcaAtualizaTabela(marcar) == 0)
        m_log->Texto().Atencao(QStringLiteral(
            "A alteração do preço só é permitida para itens do tipo \"T\" e \"C\" e parametros igual a \"S\""));
}

// Nothing opens without items. The chosen product's code goes to the core's choice handling for
// the current item.
void TfrmNidral::buscaProduto()
{
    DataSet& ei = m_nucleo->nota().buffer(NotaTrabalho::NotaEI);
    if (ei.isEmpty())
        return;
    busca(tpiItens, [this](const LinhaEscolhida& item) {
        m_nucleo->escolha().aplicaBusca(item.value(n("Codigo_do_Item")).toString());
    });
}

// A chosen company is written and posted only when a note is loaded. When a validator exists, its
// company check is rerun on the box so an old mark clears or stays.
void TfrmNidral::escolheEmpresa(const QString& codigo)
{
    protegido([&] {
        DataSet& ec = m_nucleo->nota().buffer(NotaTrabalho::NotaEC);
        if (ec.isEmpty())
            return;
        if (!ec.isEditing())
            ec.edit();
        ec.setValue(n("Codigo_da_Empresa"), codigo);
        ec.post();
        if (m_valida)
            m_valida->Campo(m_empresa, ec.fieldByName(n("Codigo_da_Empresa")), QStringLiteral("Informe a Empresa"));
    });
}

// Qt's own dialog is used rather than the native one, and only existing files can be chosen. The
// title carries the current mode's label.
std::unique_ptr<QFileDialog> TfrmNidral::criaDialogoAbrir()
{
    auto dlg = std::make_unique<QFileDialog>(this, QStringLiteral("Selecione o XML ") + m_nucleo->modo().rotulo);
    dlg->setObjectName(QStringLiteral("dlgAbrirXML"));
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setDefaultSuffix(QStringLiteral("XML"));
    dlg->setNameFilters({QStringLiteral("Arquivos XML (*.XML *.xml)"), QStringLiteral("Arquivos NFE (*-nfe.XML *-nfe.xml)")});
    dlg->resize(960, 540);
    return dlg;
}

void TfrmNidral::carregaXML()
{
    const auto dlg = criaDialogoAbrir();
    // A dialog accepted with no file selected counts as cancelled.
    const bool ok = dlg->exec() == QDialog::Accepted && !dlg->selectedFiles().isEmpty();
    if (!ok) {
        m_abasInf->setEnabled(true);
        return;   // cancelled: nothing happens
    }
    carregaArquivo(dlg->selectedFiles().constFirst());
}

// Clears the old note's additional info, marks and differences, and unbinds everything before the
// core reloads. ligaFontes then binds whatever buffers the load left, even after a failure. On
// success, lower tab 3 is shown and the items tab is selected. Returns the core's result.
bool TfrmNidral::carregaArquivo(const QString& arquivo)
{
    m_informacoes->clear();
    if (m_valida)
        m_valida->limpa();
    // The differences belong to the note they were computed for.
    for (QLineEdit* caixa : std::as_const(m_diferencas)) {
        caixa->clear();
        caixa->setToolTip(QString());
    }
    // The buffers are recreated by the load: nothing may stay bound to them.
    for (auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_vincCabecalho.reset();
    m_vincItem.reset();
    m_vencimentos->desliga();
    for (auto& m : m_modelos)
        delete m.data();
    m_modelos.clear();
    const bool ok = m_nucleo->carrega(arquivo);
    ligaFontes();
    m_abasInf->setEnabled(true);
    if (ok) {
        // Lower tab 3 is "Doc. Referenciados"; after a successful load it is shown whatever state
        // MostraAbasItem left it in.
        m_abasInf->setTabVisible(3, true);
        m_abasInf->setCurrentIndex(0);
    }
    atualizaComandos();
    return ok;
}

// Runs once per window. It draws a splash, disables close, XML load and refresh while the core's
// first activation runs, then enables close again, binds the buffers and sets every command from
// the state.
void TfrmNidral::ativa()
{
    if (m_ativado)
        return;
    m_ativado = true;
    // The splash: the program, the year and the version (and the flag picture
    // of the program folder's Imagens when there is one).
    QPixmap imagem(420, 220);
    // The splash is drawn onto a fixed 420 by 220 picture; the flag image is added only when the
    // file loads.
    imagem.fill(QColor(0x00, 0x80, 0xC0));
    {
        QPainter p(&imagem);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(26);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 30, 420, 60), Qt::AlignCenter, QStringLiteral("Nidral"));
        f.setPointSize(11);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 95, 420, 30), Qt::AlignCenter, QStringLiteral("Importação de NF-e e CT-e"));
        p.drawText(QRect(0, 150, 420, 24), Qt::AlignCenter,
                   QStringLiteral("Versão: ") + QStringLiteral(QUOR_VERSAO) + QStringLiteral("  -  ")
                       + QString::number(QDate::currentDate().year()));
        const QPixmap bandeira(DiretorioAplicacao() + QStringLiteral("Imagens/Windows Flag.png"));
        if (!bandeira.isNull())
            p.drawPixmap(10, 10, bandeira.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QSplashScreen splash(imagem);
    splash.setObjectName(QStringLiteral("splashNidral"));
    splash.show();
    // Lets the splash paint before the blocking activation, without handling the clerk's input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // closeEvent refuses to close while Fechar is disabled, so the window cannot close in the
    // middle of the activation.
    comando(Comando::Fechar)->setEnabled(false);
    comando(Comando::CarregaXML)->setEnabled(false);
    comando(Comando::Atualizar)->setEnabled(false);
    // A failure in the first activation is logged by protegido; the steps below still run.
    protegido([this] { m_nucleo->primeiraAtivacao(); });
    // CarregaXML and Atualizar stay disabled until atualizaComandos below sets them from the
    // state.
    comando(Comando::Fechar)->setEnabled(true);
    splash.close();
    ligaFontes();
    preencheCaixas();
    atualizaComandos();
}

bool TfrmNidral::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the company box of a note without company marks it and brings
    // the focus back (the load commands and "Fechar" take no focus).
    if (objeto == m_empresa && evento->type() == QEvent::FocusOut && m_nucleo->ativado()) {
        DataSet* ec = m_nucleo->buffer(ttbEST_NOTAEC);
        if (ec && !ec->isEmpty()) {
            // A fresh validator replaces any earlier marks before the company field is checked.
            // The event itself is never consumed here.
            m_valida = std::make_unique<TValida>(Variante::Nidral);
            m_valida->Campo(m_empresa, ec->fieldByName(n("Codigo_da_Empresa")), QStringLiteral("Informe a Empresa"));
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// Activation is queued so the window appears before the slow start-up work. Both this check and
// the one in ativa keep it from running a second time.
void TfrmNidral::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_ativado)
        QMetaObject::invokeMethod(this, [this] { ativa(); }, Qt::QueuedConnection);
}

void TfrmNidral::closeEvent(QCloseEvent* e)
{
    // A disabled Fechar means ativa is still running, so the close is ignored and the window stays
    // open.
    if (!comando(Comando::Fechar)->isEnabled()) {
        e->ignore();   // a start-up or refresh is running
        return;
    }
    QMainWindow::closeEvent(e);
}

} // namespace nidral
