/*
 * Adds or changes one order item in VEN_PEDIDOG, by item code or, when the grid is in use, by
 * reference with a colour and twelve size quantities. TItemPedido holds the rules, the item row
 * and the sizes' state. Vinculador binds the line edits and spin boxes to the row's fields: it
 * copies editor values into the row before Confirma, and copies the row back into the editors
 * after a lookup or a refused confirmation. The setup runs once, at first show, and reads
 * FAlterando and FItemSelecionado, so these must be set before the window is shown. The code is
 * looked up when its field is left with changed text, after an F1 choice, or at setup for a
 * preselected item. Price editing follows the UtilizaAlteracaoPreco parameter and, with "P", a
 * supervisor authorisation through F5.
 */
#include "frmitemg.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmconsulta.h"
#include "frmusuarios.h"
#include "funcoesjanela.h"
#include "itempedido.h"
#include "mensagens.h"
#include "sistema.h"
#include "vinculador.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Colour field of the row, shared by the combo, its activation handler and the fieldChanged
// handler.
const QString kCor = QStringLiteral("CODIGO_DA_COR_TECIDO");

// Colours a closed size takes: grey inactive, green sold out.
const char* const kEstiloInativo = "QSpinBox:disabled { background: #a8a8a8; }";
const char* const kEstiloEsgotado = "QSpinBox:disabled { background: #7cc47c; }";

// The legend uses the same colours as the disabled size boxes' style sheets, so it matches what
// the grid shows.
QLabel* legenda(const QString& texto, const char* cor, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; padding: 2px 6px; border: 1px solid #777; }").arg(QLatin1String(cor)));
    return l;
}

} // namespace

TfrmItemG::TfrmItemG(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_regras(new TItemPedido(dm, this))
    , m_usaGrade(m_regras->UsaGrade())
{
    setObjectName(QStringLiteral("frmItemG"));
    setWindowTitle(QStringLiteral("Item"));
    DataSet* g = dm.VEN_PEDIDOG;
    // How the amounts read in this window (the order's item list shows them the same way).
    for (const char* campo : {"PRECO_UNITARIO", "PRECO_UNITARIO_TABELA", "VALOR_DESCONTO_UNITARIO", "PRECO_TOTAL"})
        g->fieldDef(QLatin1String(campo)).formato = QStringLiteral("#,##0.00");
    g->fieldDef(QStringLiteral("TAXA_DESCONTO_UNITARIO")).formato = QStringLiteral("0.0");
    // Sizes are whole pieces: their sum has no decimals.
    g->fieldDef(QStringLiteral("QUANTIDADE")).formato = m_usaGrade ? QStringLiteral("0") : QStringLiteral("#,##0.###");
    m_vinculador = new Vinculador(g, this);
    // The read-only state of each editor is set by this class itself: campo, configura,
    // liberaDescricao, atualizaDesconto and AlteraPreco.
    m_vinculador->setControlaSomenteLeitura(false);

    // Builds a line edit, binds it when a column is given, and stores the column name in the
    // "coluna" property. mostraDica shows that name as a hint and focaCampo finds the field by it.
    // The unbound code field is tagged "REFERENCIA".
    auto campo = [&](const char* nome, const char* coluna, bool somenteLeitura, int largura = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (coluna) m_vinculador->vincula(e, QLatin1String(coluna));
        if (largura) e->setMaximumWidth(largura);
        if (somenteLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            MostraSomenteLeitura(e, true);
        }
        e->setProperty("coluna", QLatin1String(coluna ? coluna : "REFERENCIA"));
        return e;
    };
    auto* seq = campo("edSeq", "ITEM_DO_PEDIDO", true, 60);
    m_codigo = campo("edCodigo", nullptr, false, 160);
    m_codigo->setMaxLength(20);
    // textEdited fires only for user typing, so upper-casing here does not loop. The cursor is put
    // back where it was.
    connect(m_codigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = m_codigo->cursorPosition();
            m_codigo->setText(t.toUpper());
            m_codigo->setCursorPosition(pos);
        }
    });
    m_descricao = campo("edDescricao", "DESCRICAO_DO_ITEM", false);
    auto* ti = campo("edTI", "TIPO_DO_ITEM", true, 40);
    auto* cf = campo("edCF", "NBM", true, 120);
    m_cor = new QComboBox(this);
    m_cor->setObjectName(QStringLiteral("cbCor"));
    m_cor->setProperty("coluna", kCor);
    m_cor->setMinimumWidth(200);
    // activated fires only on a user choice. The colour code is written only while the row is
    // being edited. mostraCor then resyncs the combo with the row, so a choice that was not
    // written snaps back.
    connect(m_cor, &QComboBox::activated, this, [this](int i) {
        executaProtegido([&] {
            DataSet& item = m_regras->Item();
            if (item.isEditing() && i >= 0)
                item.setValue(kCor, m_cor->itemData(i));
        });
        mostraCor();
    });

    m_grade = new QGroupBox(QStringLiteral("Grade"), this);
    auto* gg = new QGridLayout(m_grade);
    gg->setVerticalSpacing(2);
    for (int n = 1; n <= 12; ++n) {
        auto* t = new QLabel(m_grade);
        t->setAlignment(Qt::AlignCenter);
        auto* s = new QSpinBox(m_grade);
        s->setObjectName(QStringLiteral("edQTD%1").arg(n));
        // Quantities are whole pieces from 0 to 99999, typed only.
        s->setRange(0, 99999);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setAlignment(Qt::AlignRight);
        s->setMaximumWidth(56);
        s->setProperty("coluna", QStringLiteral("QTD%1").arg(n));
        // Each box is bound to its QTDn field, so Vinculador copies the size quantities like any
        // other field.
        m_vinculador->vincula(s, QStringLiteral("QTD%1").arg(n));
        gg->addWidget(t, 0, n - 1);
        gg->addWidget(s, 1, n - 1);
        m_titulos[size_t(n - 1)] = t;
        m_tamanhos[size_t(n - 1)] = s;
    }
    m_legendas = new QWidget(this);
    auto* ll = new QVBoxLayout(m_legendas);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(legenda(QStringLiteral("Esgotado"), "#7cc47c", m_legendas));
    ll->addWidget(legenda(QStringLiteral("Inativo"), "#a8a8a8", m_legendas));
    ll->addStretch();

    m_quantidade = campo("edQuantidade", "QUANTIDADE", false, 110);
    auto* un = campo("edUN", "UNIDADE_FISCAL", false, 60);
    m_preco = campo("edPreco", "PRECO_UNITARIO", false, 110);
    auto* tabela = campo("edPrTabela", "PRECO_UNITARIO_TABELA", true, 110);
    m_taxa = campo("edTaxa", "TAXA_DESCONTO_UNITARIO", false, 80);
    m_valor = campo("edValor", "VALOR_DESCONTO_UNITARIO", false, 110);
    m_total = campo("edTotal", "PRECO_TOTAL", true, 130);
    for (QLineEdit* e : {m_quantidade, m_preco, tabela, m_taxa, m_valor, m_total})
        e->setAlignment(Qt::AlignRight);
    QFont negrito = m_total->font();
    negrito.setBold(true);
    m_total->setFont(negrito);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("btOk"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btCancelar"));
    m_f5 = new QPushButton(QStringLiteral("[F5] Altera Preço"), this);
    m_f5->setObjectName(QStringLiteral("btAlteraPreco"));
    for (QPushButton* b : {m_ok, m_cancelar, m_f5}) {
        b->setAutoDefault(false);
        // The "coluna" property of a button holds a hint such as "  Confirma OK", shown by
        // mostraDica in the status bar.
        b->setProperty("coluna", QStringLiteral("  Confirma ") + b->text().remove(QLatin1Char('&')));
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { executaProtegido([this] { Confirma(); }); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_f5, &QPushButton::clicked, this, [this] { executaProtegido([this] { AlteraPreco(); }); });

    // Layout: code and description, colour and sizes, quantities and prices.
    auto* f = new QGridLayout;
    auto rotulo = [&](const QString& texto, QWidget* w) {
        auto* r = new QLabel(texto, this);
        r->setBuddy(w);
        return r;
    };
    m_rotuloCodigo = rotulo(QString(), m_codigo);
    f->addWidget(rotulo(QStringLiteral("Seq."), seq), 0, 0);
    f->addWidget(m_rotuloCodigo, 0, 1);
    f->addWidget(rotulo(QStringLiteral("Descrição"), m_descricao), 0, 2);
    f->addWidget(rotulo(QStringLiteral("TI"), ti), 0, 3);
    f->addWidget(rotulo(QStringLiteral("CF"), cf), 0, 4);
    f->addWidget(seq, 1, 0);
    f->addWidget(m_codigo, 1, 1);
    f->addWidget(m_descricao, 1, 2);
    f->addWidget(ti, 1, 3);
    f->addWidget(cf, 1, 4);
    f->setColumnStretch(2, 1);
    auto* linhaCor = new QHBoxLayout;
    linhaCor->addWidget(rotulo(QStringLiteral("Cor/Tecido"), m_cor));
    linhaCor->addWidget(m_cor);
    linhaCor->addStretch();
    auto* linhaGrade = new QHBoxLayout;
    linhaGrade->addWidget(m_grade, 1);
    linhaGrade->addWidget(m_legendas);

    auto* valores = new QGridLayout;
    const std::pair<QString, QWidget*> colunas[] = {
        {QStringLiteral("Quantidade"), m_quantidade}, {QStringLiteral("UN"), un},
        {QStringLiteral("Preço unitário"), m_preco}, {QStringLiteral("Pr. Tabela"), tabela},
        {QStringLiteral("Tx Descto"), m_taxa},        {QStringLiteral("Vr Desconto"), m_valor},
        {QStringLiteral("Pr. Total"), m_total}};
    int c = 0;
    for (const auto& [texto, w] : colunas) {
        QLabel* r = rotulo(texto, w);
        valores->addWidget(r, 0, c);
        valores->addWidget(w, 1, c++);
        // The rate and value fields and their labels are collected so preparaJanela can hide them
        // together.
        if (w == m_taxa || w == m_valor)
            m_desconto << r << w;
    }
    valores->setColumnStretch(c, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_f5);
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_dica = new QLabel(this);
    m_dica->setObjectName(QStringLiteral("painelDica"));
    m_modo = new QLabel(QStringLiteral("Modo Valor Total"), this);
    m_modo->setObjectName(QStringLiteral("painelModo"));
    status->addWidget(m_dica, 1);
    status->addPermanentWidget(m_modo);

    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(linhaCor);
    l->addLayout(linhaGrade);
    l->addLayout(valores);
    l->addLayout(botoes);
    l->addStretch(1);
    l->addWidget(status);

    setTabOrder(m_codigo, m_descricao);
    setTabOrder(m_descricao, m_cor);
    QWidget* anterior = m_cor;
    for (QSpinBox* s : m_tamanhos) {
        setTabOrder(anterior, s);
        anterior = s;
    }
    // Tab runs code, description, colour, the twelve sizes, then quantity through discount and the
    // buttons. The table price and the total are left out.
    for (QWidget* w : std::initializer_list<QWidget*>{m_quantidade, un, m_preco, m_taxa, m_valor, m_ok, m_cancelar}) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    // The rules object announces size changes; the boxes and titles are redrawn from its Titulo
    // and Estado.
    connect(m_regras, &TItemPedido::tamanhosMudaram, this, &TfrmItemG::mostraTamanhos);
    // A colour change in the row resyncs the combo. A rate change decides whether the discount
    // value may be typed.
    connect(g, &DataSet::fieldChanged, this, [this, g](int i) {
        const QString& nome = g->field(i).nome;
        if (nome == kCor) mostraCor();
        else if (nome == QLatin1String("TAXA_DESCONTO_UNITARIO")) atualizaDesconto();
    });
    // Application-wide signal; only focus landing inside this dialog updates the hint.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora && isAncestorOf(agora)) mostraDica(agora);
    });
    // Watched for focus loss, which triggers the lookup in eventFilter.
    m_codigo->installEventFilter(this);
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* k) {
        if (EnterPressionaBotao(foco, k))
            return true;
        // Escape in the code field closes the dialog as rejected.
        if (foco == m_codigo && k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (foco == m_codigo && k->key() == Qt::Key_F1) {
            executaProtegido([this] { ConsultaProduto(); });
            return true;
        }
        // F5 is handled anywhere in the dialog; AlteraPreco checks itself whether it applies.
        if (k->key() == Qt::Key_F5) {
            executaProtegido([this] { AlteraPreco(); });
            return true;
        }
        return false;
    });
    // The window is taller when the size grid is shown.
    resize(860, m_usaGrade ? 300 : 220);
}

TfrmItemG::~TfrmItemG() = default;

void TfrmItemG::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show; the flag keeps the setup to the first one.
    if (m_preparada)
        return;
    m_preparada = true;
    executaProtegido([this] { preparaJanela(); });
}

void TfrmItemG::preparaJanela()
{
    DataSet& g = m_regras->Item();
    // 1. Sizes, legends and the quantity follow the grid parameter.
    m_grade->setVisible(m_usaGrade);
    m_legendas->setVisible(m_usaGrade);
    m_quantidade->setReadOnly(m_usaGrade);
    MostraSomenteLeitura(m_quantidade, m_usaGrade);
    m_rotuloCodigo->setText(m_usaGrade ? QStringLiteral("Referência") : QStringLiteral("Código do Item"));
    // 2. An item being changed keeps its item.
    m_codigo->setEnabled(g.state() != EstadoDataSet::Edicao);
    m_codigo->setText(m_usaGrade ? g.asString(QStringLiteral("REFERENCIA")) : g.asString(QStringLiteral("CODIGO_DO_ITEM")));
    // Baseline for eventFilter: leaving the field with this same text does not trigger a new
    // lookup.
    m_ultimoTexto = m_codigo->text();
    // Changing a grid item keeps its colour; only its sizes can change.
    m_cor->setEnabled(!(m_usaGrade && FAlterando));
    liberaDescricao();
    // 3. The value of the discount follows its rate.
    atualizaDesconto();
    // 4. The price change.
    const AlteracaoPreco regra = RegraAlteracaoPreco(ParametrosPedido().UtilizaAlteracaoPreco, Sys().Nivel_Acesso);
    // configura, called below, sets F5's visibility again from the parameter alone.
    m_f5->setEnabled(regra.f5Oferecido);
    m_f5->setVisible(regra.f5Visivel);
    // 6. and 7. Colours of the row's item, every size closed; a row being changed opens
    // the sizes of its colour.
    carregaCores();
    m_regras->PreparaTamanhos();
    if (FAlterando)
        m_regras->AbreTamanhosDaCor();
    // Activation: the discount fields only when the parameter offers them.
    const bool desconto = ParametrosPedido().DescontoUnitario == QLatin1String("S");
    // Hidden, not disabled, so the rate and value also drop out of the Tab order.
    for (QWidget* w : std::as_const(m_desconto))
        w->setVisible(desconto);
    configura();
    // 5. The code field first; an item chosen by the caller is looked up now.
    if (m_codigo->isEnabled())
        m_codigo->setFocus();
    else
        focusNextChild();
    // A preselected item is looked up only after the setup, so the lookup finds the sizes and
    // colours already prepared.
    if (FItemSelecionado) {
        const QString texto = m_usaGrade ? g.asString(QStringLiteral("REFERENCIA")) : g.asString(QStringLiteral("CODIGO_DO_ITEM"));
        m_codigo->setText(texto);
        localiza();
    }
}

void TfrmItemG::configura()
{
    const QString parametro = ParametrosPedido().UtilizaAlteracaoPreco;
    // The price can be typed when the parameter is "S", or after a supervisor has authorised F5
    // (FF5_ATIVADO). The flag makes the authorisation last through later lookups.
    const bool editavel = parametro == QLatin1String("S") || FF5_ATIVADO;
    m_preco->setReadOnly(!editavel);
    m_preco->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
    MostraSomenteLeitura(m_preco, !editavel);
    m_f5->setVisible(parametro == QLatin1String("P"));
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    if (m_codigo->isEnabled() && m_codigo->text().isEmpty())
        m_codigo->setFocus();
    m_modo->setText(QStringLiteral(" Modo Quantidade"));
}

bool TfrmItemG::eventFilter(QObject* obj, QEvent* ev)
{
    // m_localizando keeps the focus moves made inside localiza from starting another lookup.
    if (obj == m_codigo && ev->type() == QEvent::FocusOut && !m_localizando) {
        // Leaving the code field looks the item up, unless the user is cancelling.
        QWidget* destino = QApplication::focusWidget();
        // No lookup when Cancel takes the focus, when the field is locked, or when the text is
        // unchanged and the row already has an item code. Tabbing through an unchanged, filled
        // code does nothing.
        if (destino != m_cancelar && isVisible() && m_codigo->isEnabled()
            && (m_codigo->text() != m_ultimoTexto || m_regras->Item().asString(QStringLiteral("CODIGO_DO_ITEM")).isEmpty()))
            QMetaObject::invokeMethod(this, [this] { executaProtegido([this] { localiza(); }); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(obj, ev);
}

void TfrmItemG::localiza()
{
    // Guards against re-entry and against lookups once the dialog is hidden.
    if (m_localizando || !isVisible())
        return;
    m_localizando = true;
    // The guard resets the flag on every return path and when an exception leaves the function.
    struct Libera {
        bool& b;
        ~Libera() { b = false; }
    } libera{m_localizando};
    DataSet& g = m_regras->Item();
    // On failure the typed text stays, selected, in the code field.
    if (!m_regras->LocalizaItem(m_codigo->text())) {
        m_codigo->setFocus();
        m_codigo->selectAll();
        return;
    }
    // The field is rewritten from the row, reference or item code, and becomes the new baseline.
    m_codigo->setText(m_usaGrade ? g.asString(QStringLiteral("REFERENCIA")) : g.asString(QStringLiteral("CODIGO_DO_ITEM")));
    m_ultimoTexto = m_codigo->text();
    carregaCores();
    const bool editaDescricao = liberaDescricao();
    m_vinculador->atualizaEditores();
    // configura runs only when the description cannot be typed. It resets the price field's
    // read-only state and may put focus back on an empty code field.
    if (!editaDescricao)
        configura();
    // Moves on only if focus is still on the code field or nowhere, so a target the user chose is
    // kept.
    if (QApplication::focusWidget() == m_codigo || !QApplication::focusWidget())
        focusNextChild();
}

bool TfrmItemG::liberaDescricao()
{
    DataSet& g = m_regras->Item();
    // Without an open row, the description is read-only.
    const bool edita = g.active() && g.asString(QStringLiteral("EDITA_DESCRICAO_DO_ITEM")) == QLatin1String("S");
    m_descricao->setReadOnly(!edita);
    m_descricao->setFocusPolicy(edita ? Qt::StrongFocus : Qt::NoFocus);
    MostraSomenteLeitura(m_descricao, !edita);
    return edita;
}

void TfrmItemG::carregaCores()
{
    m_regras->CarregaCores();
    // Blocks the combo's signals while its list is rebuilt.
    const QSignalBlocker bloqueio(m_cor);
    m_cor->clear();
    for (const CorItem& c : m_regras->Cores())
        m_cor->addItem(c.descricao, c.codigo);
    mostraCor();
}

void TfrmItemG::mostraCor()
{
    const QSignalBlocker bloqueio(m_cor);
    DataSet& g = m_regras->Item();
    // A colour code missing from the list, or a closed row, leaves no colour selected (index -1).
    m_cor->setCurrentIndex(g.active() ? m_cor->findData(g.asString(kCor)) : -1);
}

void TfrmItemG::mostraTamanhos()
{
    for (int n = 1; n <= 12; ++n) {
        QSpinBox* s = m_tamanhos[size_t(n - 1)];
        const QString titulo = m_regras->Titulo(n);
        m_titulos[size_t(n - 1)]->setText(titulo);
        m_titulos[size_t(n - 1)]->setVisible(!titulo.isEmpty());
        s->setVisible(!titulo.isEmpty());
        const EstadoTamanho e = m_regras->Estado(n);
        // Only open sizes take input. The ":disabled" style sheets colour inactive and sold-out
        // ones, and an open size has its style cleared.
        s->setEnabled(e == EstadoTamanho::Aberto);
        s->setStyleSheet(e == EstadoTamanho::Inativo    ? QLatin1String(kEstiloInativo)
                         : e == EstadoTamanho::Esgotado ? QLatin1String(kEstiloEsgotado)
                                                        : QString());
    }
}

void TfrmItemG::atualizaDesconto()
{
    DataSet& g = m_regras->Item();
    // A rate above zero makes the discount value read-only, while a rate of 0 lets it be typed.
    const bool comTaxa = g.active() && g.asFloat(QStringLiteral("TAXA_DESCONTO_UNITARIO")) > 0;
    m_valor->setReadOnly(comTaxa);
    MostraSomenteLeitura(m_valor, comTaxa);
}

void TfrmItemG::mostraDica(QWidget* foco)
{
    if (foco == m_codigo)
        m_dica->setText(QStringLiteral("Código do Item   Consulta[F1]"));
    else
        m_dica->setText(foco->property("coluna").toString());
}

void TfrmItemG::focaCampo(const QString& campo)
{
    // Takes the first visible, enabled widget tagged with that field; if none matches, focus stays
    // where it is.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("coluna").toString() == campo && w->isVisible() && w->isEnabled()) {
            w->setFocus();
            return;
        }
}

void TfrmItemG::Confirma()
{
    // Typed values must reach the row before the rules validate it.
    m_vinculador->atualizaRegistro();
    QString foco;
    // On refusal, Confirma names in foco the field that needs attention.
    if (!m_regras->Confirma(&foco)) {
        // The row goes back into the editors so values the rules changed are shown.
        m_vinculador->atualizaEditores();
        if (foco == QLatin1String("REFERENCIA") && m_codigo->isEnabled())
            m_codigo->setFocus();
        else if (!foco.isEmpty())
            focaCampo(foco);
        return;
    }
    accept();
}

void TfrmItemG::AlteraPreco()
{
    // The F5 key reaches here even when the button is hidden or disabled, so both conditions are
    // checked again.
    if (!m_f5->isEnabled() || ParametrosPedido().UtilizaAlteracaoPreco != QLatin1String("P"))
        return;
    if (!AutorizacaoSupervisor(m_dm.Conexao()))
        return;
    // Remembered so configura keeps the price editable after later lookups.
    FF5_ATIVADO = true;
    m_preco->setReadOnly(false);
    m_preco->setFocusPolicy(Qt::StrongFocus);
    MostraSomenteLeitura(m_preco, false);
    m_preco->setFocus();
    m_preco->selectAll();
}

void TfrmItemG::ConsultaProduto()
{
    // A locked code field means an existing item, so no product query is offered.
    if (!m_codigo->isEnabled())
        return;
    const QString escolhido = EscolheProduto(m_dm, this);
    if (escolhido.isEmpty())
        return;
    DataSet& g = m_regras->Item();
    // The choice is written into the row's reference or code field before the lookup reads the
    // text.
    g.setValue(m_usaGrade ? QStringLiteral("REFERENCIA") : QStringLiteral("CODIGO_DO_ITEM"), escolhido);
    m_codigo->setText(escolhido);
    m_codigo->setFocus();
    localiza();
}
