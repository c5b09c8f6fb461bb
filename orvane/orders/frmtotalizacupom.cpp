/*
 * The order's totals window: the value and payment fields of the header dataset VEN_PEDIDOC are
 * bound to editors through a Vinculador, the due dates of VEN_PEDIDOV are shown in a list, and
 * each change is passed to a TTotalizacao, which holds the calculation rules. The constructor only
 * builds and wires the widgets. Executa runs Prepara, which calls inicia to load the totals and
 * fill the choice boxes, and then shows the window modally. Handlers first copy the editors into
 * the record with atualizaRegistro, call TTotalizacao, then refresh the editors with
 * atualizaEditores and the enabled state with mostraEstado.
 */
#include "frmtotalizacupom.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmcartao.h"
#include "frmcomplemento.h"
#include "frmfrete.h"
#include "frmlote.h"
#include "funcoesjanela.h"
#include "janelasrelatorio.h"
#include "janelastotais.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "totais.h"
#include "vencimentos.h"
#include "vinculador.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Money fields of VEN_PEDIDOC. The constructor gives each one the "#,##0.00" format, but only if
// the field exists and has no format yet, so a format that is already defined is kept.
const char* const kCamposValor[] = {"VALOR_MERCADORIA", "TAXA_DE_DESCONTO", "VALOR_DESCONTO", "VALOR_MERCADORIA_LIQUIDO",
                                    "VALOR_DESPESAS_ACESSORIAS", "VALOR_DO_SEGURO", "VALOR_DO_FRETE", "VALOR_BCICMS",
                                    "VALOR_ICMS", "VALOR_NOTA_FISCAL"};

} // namespace

TFTotalizaCupom::TFTotalizaCupom(TPedido& pedido, QWidget* parent)
    : QDialog(parent)
    , m_pedido(pedido)
    , m_dm(pedido.dm())
{
    setObjectName(QStringLiteral("FTotalizaCupom"));
    setWindowTitle(QStringLiteral("Totalizar: "));
    m_total = new TTotalizacao(pedido, this);
    TTotalizacao::Interacao interacao;
    // The name and number pointers are passed straight to TfrmDadosCartao::TrazerDados, with this
    // window as the parent.
    interacao.dadosCartao = [this](QString* nome, QString* numero) { return TfrmDadosCartao::TrazerDados(m_dm, nome, numero, this); };
    // The closed order is printed over the order window (a preview outlives this window).
    interacao.imprime = [this](const QString& numero) {
        ImprimePedido(m_dm, numero, parentWidget() ? parentWidget() : this, QStringLiteral("P_FATURA"));
    };
    m_total->defineInteracao(interacao);

    DataSet& c = *m_dm.VEN_PEDIDOC;
    for (const char* nome : kCamposValor)
        if (c.hasField(QLatin1String(nome)) && c.fieldDef(QLatin1String(nome)).formato.isEmpty())
            c.fieldDef(QLatin1String(nome)).formato = QStringLiteral("#,##0.00");
    m_vinculador = new Vinculador(&c, this);
    // Read-only state is set by this class itself: campo sets it per editor, and mostraEstado
    // changes it for the installment fields.
    m_vinculador->setControlaSomenteLeitura(false);

    // Values and discount.
    auto* valores = new QGroupBox(QStringLiteral("Valores"), this);
    auto* gv = new QFormLayout(valores);
    gv->addRow(QStringLiteral("Mercadorias"), campo("VALOR_MERCADORIA", false));
    m_taxa = campo("TAXA_DE_DESCONTO", true);
    m_valorDesconto = campo("VALOR_DESCONTO", true);
    auto* limpa = new QPushButton(QStringLiteral("Limpa"), this);
    limpa->setObjectName(QStringLiteral("btLimpaDesconto"));
    limpa->setToolTip(QStringLiteral("Zera o desconto"));
    limpa->setAutoDefault(false);
    connect(limpa, &QPushButton::clicked, this, [this] { executaProtegido([this] { LimpaDesconto(); }); });
    auto* linhaDesconto = new QHBoxLayout;
    linhaDesconto->addWidget(new QLabel(QStringLiteral("%"), this));
    linhaDesconto->addWidget(m_taxa);
    linhaDesconto->addWidget(new QLabel(QStringLiteral("Valor"), this));
    linhaDesconto->addWidget(m_valorDesconto);
    linhaDesconto->addWidget(limpa);
    gv->addRow(QStringLiteral("Desconto"), linhaDesconto);
    gv->addRow(QStringLiteral("Merc. Líq."), campo("VALOR_MERCADORIA_LIQUIDO", false));
    QLineEdit* acrescimo = campo("VALOR_DESPESAS_ACESSORIAS", true);
    gv->addRow(QStringLiteral("Acréscimo"), acrescimo);
    QLineEdit* seguro = campo("VALOR_DO_SEGURO", true);
    gv->addRow(QStringLiteral("Seguro"), seguro);
    gv->addRow(QStringLiteral("Frete"), campo("VALOR_DO_FRETE", false));
    gv->addRow(QStringLiteral("Base ICMS"), campo("VALOR_BCICMS", false));
    gv->addRow(QStringLiteral("ICMS"), campo("VALOR_ICMS", false));
    QLineEdit* total = campo("VALOR_NOTA_FISCAL", false);
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    gv->addRow(QStringLiteral("Total"), total);

    // The discount rule runs when one of its fields is left; the field typed in decides.
    QHash<QLineEdit*, bool>* digitado = &m_digitado;
    // Acréscimo and Seguro use OrigemDesconto::Outro. Only the two discount fields tell
    // MudaDesconto which side, the rate or the value, to derive from.
    for (auto [editor, origem] : {std::pair{m_taxa, OrigemDesconto::Taxa}, std::pair{m_valorDesconto, OrigemDesconto::Valor},
                                  std::pair{acrescimo, OrigemDesconto::Outro}, std::pair{seguro, OrigemDesconto::Outro}}) {
        // These are copied into plain variables because the lambdas below need to capture them,
        // and structured bindings cannot be captured before C++20.
        QLineEdit* e = editor;
        const OrigemDesconto o = origem;
        // textEdited fires only when the user types, not when atualizaEditores sets the text, so
        // refreshing the editors does not mark them.
        connect(e, &QLineEdit::textEdited, this, [digitado, e] { (*digitado)[e] = true; });
        // Leaving a field runs the rule only if the user typed in it since the last time. For
        // example, typing 10 in % and pressing Tab calls MudaDesconto(Taxa) once; tabbing through
        // Valor afterwards without typing calls nothing.
        connect(e, &QLineEdit::editingFinished, this, [this, digitado, e, o] {
            const bool mudou = digitado->value(e);
            (*digitado)[e] = false;
            if (!mudou)
                return;
            executaProtegido([&] { m_total->MudaDesconto(o); });
            // This runs even if MudaDesconto did not finish, so the editors always show what the
            // record holds.
            m_vinculador->atualizaEditores();
        });
    }

    // Payment.
    auto* condicoes = new QGroupBox(QStringLiteral("Condições"), this);
    auto* gc = new QFormLayout(condicoes);
    m_condicao = new QComboBox(this);
    m_condicao->setObjectName(QStringLiteral("cbCondicao"));
    // m_campos maps a field name to its widget. Fechar uses it to move the focus to the field that
    // Fecha reports.
    m_campos.insert(QStringLiteral("CONDICAO_DE_PAGAMENTO"), m_condicao);
    gc->addRow(QStringLiteral("Condição Pagto"), m_condicao);
    m_forma = new QComboBox(this);
    m_forma->setObjectName(QStringLiteral("cbForma"));
    gc->addRow(QStringLiteral("Forma Pagto"), m_forma);
    m_parcelas = campo("NUMERO_DE_PARCELAS", true);
    m_parcelas->setMaximumWidth(60);
    gc->addRow(QStringLiteral("Nº Parcelas"), m_parcelas);
    m_composicao = campo("COMPOSICAO_DE_DIAS", true);
    m_composicao->setAlignment(Qt::AlignLeft);
    gc->addRow(QStringLiteral("Composição de Dias"), m_composicao);
    m_observacao = new QPlainTextEdit(this);
    m_observacao->setObjectName(QStringLiteral("edOBSERVACAO_DO_PEDIDO"));
    m_observacao->setTabChangesFocus(true);
    m_observacao->setMaximumHeight(70);
    m_vinculador->vincula(m_observacao, QStringLiteral("OBSERVACAO_DO_PEDIDO"));
    m_campos.insert(QStringLiteral("OBSERVACAO_DO_PEDIDO"), m_observacao);
    gc->addRow(QStringLiteral("Observação"), m_observacao);
    // activated fires only when the user chooses. mostraCondicao then resets both boxes from the
    // record, so if the rule changed or refused the choice, the box shows what was stored.
    connect(m_condicao, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executaProtegido([&] {
            m_total->MudaCondicao(m_condicao->itemData(i).toString());
        });
        mostraCondicao();
        mostraEstado();
    });
    connect(m_forma, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executaProtegido([&] { m_total->MudaForma(m_forma->itemData(i).toString()); });
        mostraCondicao();
        mostraEstado();
    });

    // Due dates.
    auto* venctos = new QGroupBox(QStringLiteral("Vencimentos"), this);
    auto* lv = new QVBoxLayout(venctos);
    m_vencimentos = new QTableView(this);
    m_vencimentos->setObjectName(QStringLiteral("gradeVencimentos"));
    // The event filter handles focus changes and keys for the list; see eventFilter.
    MontaListaVencimentos(m_vencimentos, m_dm.VEN_PEDIDOV);
    m_vencimentos->installEventFilter(this);
    connect(m_vencimentos, &QTableView::doubleClicked, this, [this] { executaProtegido([this] { AlteraVencimento(); }); });
    m_novo = new QPushButton(QStringLiteral("Novo (Ins)"), this);
    m_novo->setObjectName(QStringLiteral("btNovoVencimento"));
    m_excluir = new QPushButton(QStringLiteral("Excluir (Ctrl+Del)"), this);
    m_excluir->setObjectName(QStringLiteral("btExcluiVencimento"));
    // Both buttons start hidden, and eventFilter shows them only while the list has the focus.
    // NoFocus means a click does not take the focus away from the list, so the buttons do not hide
    // again.
    for (QPushButton* b : {m_novo, m_excluir}) {
        b->setFocusPolicy(Qt::NoFocus);   // pressing it leaves the focus on the list
        b->setAutoDefault(false);
        b->hide();
    }
    connect(m_novo, &QPushButton::clicked, this, [this] { executaProtegido([this] { NovoVencimento(); }); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { executaProtegido([this] { ExcluiVencimento(); }); });
    m_somaVenctos = new QLabel(this);
    m_somaVenctos->setObjectName(QStringLiteral("lbSomaVencimentos"));
    auto* linhaVenctos = new QHBoxLayout;
    linhaVenctos->addWidget(m_novo);
    linhaVenctos->addWidget(m_excluir);
    linhaVenctos->addStretch();
    linhaVenctos->addWidget(m_somaVenctos);
    lv->addWidget(m_vencimentos);
    lv->addLayout(linhaVenctos);

    // Commands.
    auto* barra = new QHBoxLayout;
    auto adiciona = [&](QPushButton* b) { barra->addWidget(b); };
    adiciona(criaBotao(QStringLiteral("Voltar (F2)"), Qt::Key_F2, &TFTotalizaCupom::Voltar));
    // No slot is passed here, so criaBotao connects nothing. The click handler is connected just
    // below, and the F5 shortcut still presses the button.
    QPushButton* bValores = criaBotao(QStringLiteral("Valores (F5)"), Qt::Key_F5, nullptr);
    connect(bValores, &QPushButton::clicked, this, [this] { m_taxa->setFocus(); m_taxa->selectAll(); });
    adiciona(bValores);
    QPushButton* bCondicoes = criaBotao(QStringLiteral("Condições (F6)"), Qt::Key_F6, nullptr);
    connect(bCondicoes, &QPushButton::clicked, this, [this] { m_condicao->setFocus(); });
    adiciona(bCondicoes);
    QPushButton* bVenctos = criaBotao(QStringLiteral("Venctos (F7)"), Qt::Key_F7, nullptr);
    connect(bVenctos, &QPushButton::clicked, this, [this] { m_vencimentos->setFocus(); });
    adiciona(bVenctos);
    adiciona(criaBotao(QStringLiteral("Calcular (F4)"), Qt::Key_F4, &TFTotalizaCupom::Calcular));
    adiciona(criaBotao(QStringLiteral("Frete (F9)"), Qt::Key_F9, &TFTotalizaCupom::Frete));
    adiciona(criaBotao(QStringLiteral("Lote (F10)"), Qt::Key_F10, &TFTotalizaCupom::Lote));
    barra->addStretch();
    adiciona(criaBotao(QStringLiteral("Fechar (F12)"), Qt::Key_F12, &TFTotalizaCupom::Fechar));

    // Shown only while Fechar waits on TTotalizacao::Fecha.
    m_aguarde = new QLabel(QStringLiteral("Aguarde Finalizando ..."), this);
    m_aguarde->setObjectName(QStringLiteral("pnAguarde"));
    m_aguarde->setAlignment(Qt::AlignCenter);
    m_aguarde->setFrameShape(QFrame::Panel);
    m_aguarde->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
    m_aguarde->hide();

    auto* topo = new QHBoxLayout;
    topo->addWidget(valores, 1);
    topo->addWidget(condicoes, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addLayout(topo);
    l->addWidget(venctos, 1);
    l->addWidget(m_aguarde);
    resize(820, 600);

    // In the due-date list, Enter and Return edit the current row and Escape is swallowed, just as
    // in eventFilter. Keys in any other widget go to EnterPressionaBotao.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        if (foco == m_vencimentos && (tecla->key() == Qt::Key_Escape || tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            if (tecla->key() != Qt::Key_Escape)
                executaProtegido([this] { AlteraVencimento(); });
            return true;   // Escape inside the list does nothing
        }
        return EnterPressionaBotao(foco, tecla);
    });
}

TFTotalizaCupom::~TFTotalizaCupom() = default;

// The editor is named "ed" plus the field name, bound to that field and recorded in m_campos. A
// non-editable editor also gets NoFocus, so Tab skips it, and the read-only look.
QLineEdit* TFTotalizaCupom::campo(const char* nome, bool editavel)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ed") + QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    m_vinculador->vincula(e, QLatin1String(nome));
    e->setReadOnly(!editavel);
    if (!editavel) {
        e->setFocusPolicy(Qt::NoFocus);
        MostraSomenteLeitura(e, true);
    }
    m_campos.insert(QLatin1String(nome), e);
    return e;
}

// The caption is both the object name and the key in m_botoes. inicia and mostraEstado look
// buttons up by the exact text, such as "Lote (F10)", so a caption change must be made there too,
// or value returns nullptr.
QPushButton* TFTotalizaCupom::criaBotao(const QString& legenda, const QKeySequence& tecla, void (TFTotalizaCupom::*slot)())
{
    auto* b = new QPushButton(legenda, this);
    b->setObjectName(legenda);
    b->setShortcut(tecla);
    b->setAutoDefault(false);
    if (slot)
        connect(b, &QPushButton::clicked, this, [this, slot] { executaProtegido([&] { (this->*slot)(); }); });
    m_botoes.insert(legenda, b);
    return b;
}

// Inicia runs first, so the record is filled before the boxes, the title and the editors read it.
// For a return (Devolucao) the focus is left where it is.
void TFTotalizaCupom::inicia()
{
    m_total->Inicia();
    CarregaEscolha(m_condicao, m_dm.Conexao(),
                   QStringLiteral("SELECT CONDICAO_DE_PAGAMENTO, CONDICAO_DE_PAGAMENTO || ' - ' || COALESCE(DESCRICAO_CONDPAGTO, '') "
                                  "FROM VEN_CONDPGTO ORDER BY CONDICAO_DE_PAGAMENTO"),
                   true);
    CarregaEscolha(m_forma, m_dm.Conexao(),
                   QStringLiteral("SELECT TIPO_DO_PAGAMENTO, TIPO_DO_PAGAMENTO || ' - ' || COALESCE(DESCRICAO_TIPO_PAGAMENTO, '') "
                                  "FROM CAD_TPPAGTO ORDER BY TIPO_DO_PAGAMENTO"));
    setWindowTitle(m_total->Legenda());
    // The Lote button is shown only when the UtilizaObsLote parameter is "S".
    m_botoes.value(QStringLiteral("Lote (F10)"))->setVisible(ParametrosPedido().UtilizaObsLote == QLatin1String("S"));
    m_vinculador->atualizaEditores();
    mostraCondicao();
    mostraEstado();
    if (m_total->Devolucao())
        return;
    if (m_condicao->isEnabled())
        m_condicao->setFocus();
    else
        m_taxa->setFocus();
}

// The result is whatever executaProtegido returns for inicia. Executa opens the window only when
// it is true.
bool TFTotalizaCupom::Prepara()
{
    return executaProtegido([this] { inicia(); });
}

// The result is true only when the window is accepted. Only Fechar calls accept; Voltar calls
// reject.
bool TFTotalizaCupom::Executa()
{
    return Prepara() && exec() == QDialog::Accepted;
}

// findData returns -1 when the code is not in the list. The condition is clamped to the first
// entry, while the payment form keeps -1, which leaves that box with no selection.
void TFTotalizaCupom::mostraCondicao()
{
    const DataSet& c = *m_dm.VEN_PEDIDOC;
    m_condicao->setCurrentIndex(std::max(0, m_condicao->findData(c.asString(QStringLiteral("CONDICAO_DE_PAGAMENTO")))));
    m_forma->setCurrentIndex(m_forma->findData(c.asString(QStringLiteral("FORMA_DE_PAGAMENTO"))));
    m_vinculador->atualizaEditores();
}

// Installments and day composition can be edited only when ParcelasEditaveis is true. For a
// return, Calcular and the due-date buttons are disabled, and the due-date total is refreshed each
// time.
void TFTotalizaCupom::mostraEstado()
{
    const bool devolucao = m_total->Devolucao();
    const bool parcelas = m_total->ParcelasEditaveis();
    for (QLineEdit* e : {m_parcelas, m_composicao}) {
        e->setReadOnly(!parcelas);
        e->setEnabled(parcelas);
    }
    m_botoes.value(QStringLiteral("Calcular (F4)"))->setEnabled(!devolucao);
    m_novo->setEnabled(!devolucao);
    m_excluir->setEnabled(!devolucao);
    m_somaVenctos->setText(QStringLiteral("Total dos vencimentos: ") + formataNumero(m_total->VrVenctos(), QStringLiteral("#,##0.00")));
}

// Only the due-date list is filtered; events for every other object go to QDialog.
bool TFTotalizaCupom::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == m_vencimentos) {
        if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
            // "Novo" and "Excluir" belong to the list: shown while it has the focus.
            const bool mostra = ev->type() == QEvent::FocusIn;
            m_novo->setVisible(mostra);
            m_excluir->setVisible(mostra);
        } else if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Escape)
                return true;   // Escape inside the list does nothing
            // Only the keypad modifier is allowed, so both Enter keys edit the row, while
            // Shift+Enter falls through. Insert must have no modifier, but Delete only needs Ctrl
            // to be among the modifiers.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
                executaProtegido([this] { AlteraVencimento(); });
                return true;
            }
            if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
                executaProtegido([this] { NovoVencimento(); });
                return true;
            }
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
                executaProtegido([this] { ExcluiVencimento(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TFTotalizaCupom::LimpaDesconto()
{
    m_total->LimpaDesconto();
    m_vinculador->atualizaEditores();
}

// If the header is not already being edited, it is locked for editing again before leaving. The
// lock result is ignored, and reject makes Executa return false.
void TFTotalizaCupom::Voltar()
{
    DataSet& c = *m_dm.VEN_PEDIDOC;
    if (!c.isEditing())
        (void)m_dm.LockRecordII(c, tnEditar);
    reject();
}

// atualizaRegistro first copies any value still in an editor into the record. For a return nothing
// is calculated. On success the focus moves to the due dates.
void TFTotalizaCupom::Calcular()
{
    m_vinculador->atualizaRegistro();
    if (m_total->Devolucao())
        return;
    const bool feito = m_total->Calcular();
    mostraEstado();
    if (feito)
        m_vencimentos->setFocus();
}

// Clearing the focus makes the current QLineEdit emit editingFinished, so the discount rule above
// runs before atualizaRegistro reads the editors.
void TFTotalizaCupom::Fechar()
{
    // The field being typed is taken first.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    m_vinculador->atualizaRegistro();
    m_aguarde->show();
    QString campo;
    bool fechou = false;
    // Fecha puts the name of the field that needs fixing into campo. If the call does not
    // complete, fechou stays false and the window stays open.
    executaProtegido([&] { fechou = m_total->Fecha(&campo); });
    m_aguarde->hide();
    mostraEstado();
    if (fechou) {
        accept();
        return;
    }
    m_vinculador->atualizaEditores();
    // m_campos.value returns nullptr for an empty or unknown name, and in that case the focus is
    // not moved.
    if (QWidget* w = m_campos.value(campo))
        w->setFocus();
}

// The record is updated before the freight window opens, so it sees the current values. The scope
// destroys that window before Calcula recomputes the totals from the new freight.
void TFTotalizaCupom::Frete()
{
    m_vinculador->atualizaRegistro();
    {
        TfrmFrete frete(m_dm, this);
        frete.exec();
    }
    m_total->Calcula();
    m_vinculador->atualizaEditores();
    mostraEstado();
}

// The parameter check is repeated here, so Lote does nothing when UtilizaObsLote is not "S", even
// if it is called while the button is hidden.
void TFTotalizaCupom::Lote()
{
    if (ParametrosPedido().UtilizaObsLote != QLatin1String("S"))
        return;
    TFrmInfLote lote(m_dm, this);
    lote.exec();
}

void TFTotalizaCupom::NovoVencimento()
{
    editaVencimento(true);
}

void TFTotalizaCupom::AlteraVencimento()
{
    editaVencimento(false);
}

// For a return, no due date can be added or changed.
void TFTotalizaCupom::editaVencimento(bool novo)
{
    if (m_total->Devolucao())
        return;
    DataSet& v = *m_dm.VEN_PEDIDOV;
    QString inicial;
    // For a new row, the next sequence is computed before appending, the row is appended at the
    // end, and it takes the header's payment form. FEstado_Inicial stays empty.
    if (novo) {
        const QString sequencia = ProximaSequencia(v);
        v.last();
        v.append();
        v.setValue(QStringLiteral("SEQUENCIA"), sequencia);
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), m_dm.VEN_PEDIDOC->asString(QStringLiteral("FORMA_DE_PAGAMENTO")));
    } else {
        // An existing row must be current and have a sequence, and it must lock for editing;
        // otherwise nothing is opened.
        if (v.isEmpty() || v.asString(QStringLiteral("SEQUENCIA")).isEmpty())
            return;
        inicial = v.asString(QStringLiteral("FORMA_DE_PAGAMENTO"));
        if (!m_dm.LockRecordII(v, tnEditar))
            return;
    }
    try {
        TFComplemento complemento(m_dm, this);
        complemento.FEstado_Inicial = inicial;
        if (complemento.exec() == QDialog::Accepted)
            (void)m_dm.LockRecordII(v, tnSalvar);
    } catch (...) {
        if (v.isEditing()) v.cancel();
        throw;
    }
    // If the row is still being edited here, because the window was cancelled or the save failed,
    // the change is dropped. A new row is discarded this way.
    if (v.isEditing())
        v.cancel();
    m_total->SomaVencimentos();
    mostraEstado();
    m_vencimentos->setFocus();
}

void TFTotalizaCupom::ExcluiVencimento()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    if (m_total->Devolucao() || v.isEmpty() || v.asString(QStringLiteral("SEQUENCIA")).isEmpty())
        return;
    // The row is deleted only after confirmation. The sum and the state are recomputed either way.
    if (TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja Excluir o Vencimento")))
        (void)m_dm.LockRecordII(v, tnDeletar);
    m_total->SomaVencimentos();
    mostraEstado();
}
