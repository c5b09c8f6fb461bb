/*
 * The "Vencimentos" tab of the main screen: a stack of two sheets, one for the installments of
 * accounts payable (grid plus editors on buffer NotaECP) and one for the cash or bank entry
 * (editors on buffer NotaECV). The constructor builds both sheets once and records every editor by
 * column and every button by sheet and caption. After each load, `liga` binds those editors to the
 * note's current buffers, and buffer signals drive `atualizaHabilitados`, which enables fields
 * from the discount, the account type and the presence of installments. `atualiza` picks the sheet
 * from the header's Tipo_de_Pagamento. Every user action runs through the owner's `protegido`
 * wrapper, and every lookup through its `busca` callback.
 */
#include "frmvencimentos.h"

#include "calculos_revisao.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "grade_nidral.h"
#include "mensagens.h"
#include "nucleo_nidral.h"
#include "pagamento.h"
#include "vinculador.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nidral {

namespace {

// Builds a QString from a Latin-1 literal; used here for column names, keys and one-letter flag
// values.
QString n(const char* c) { return QString::fromLatin1(c); }
// Key of m_botoes: "P:" for the installment sheet or "V:" for the cash sheet, then the caption.
// This lets the same caption, such as "Busca Conta", name one button on each sheet.
QString chave(bool parcela, const QString& legenda) { return (parcela ? n("P:") : n("V:")) + legenda; }

QLabel* titulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// A field of a sheet: caption, column, editable, its lookup and clear button.
struct DefCampo {
    // UTF-8 caption shown beside the editor.
    const char* rotulo;
    // Buffer column: it is bound by `liga`, looked up by `campo` and becomes part of the editor's
    // object name.
    const char* coluna;
    // When false, `liga` makes the editor read-only, so its value comes only from the lookup.
    bool editavel;
    const char* busca;   // caption of the lookup (BuscaPagamento / account / history), or nullptr
    const char* limpa;   // caption of the clear button, or nullptr
};


// Places the fields row by row, `colunas` to a row, each taking four grid columns: caption,
// editor, lookup, clear. It returns the number of fields, so the caller can place something after
// them. Editors go to m_editores and buttons to m_botoes, keyed by the full caption, which is how
// `montaVista` finds them later.
int TfraVencimentos::montaCampos(QWidget* pagina, QGridLayout* g, const QList<DefCampo>& campos, int colunas, bool parcela)
{
    // Caption, field and, when it has them, its lookup ("...") and clear ("x") buttons.
    int i = 0;
    for (const DefCampo& c : campos) {
        // With colunas 3, the field at i = 4 lands on row 1, grid column 4 (caption), 5 (editor),
        // 6 (lookup) and 7 (clear).
        const int linha = i / colunas, col = (i % colunas) * 4;
        auto* e = new QLineEdit(pagina);
        e->setObjectName((parcela ? QStringLiteral("P_") : QStringLiteral("V_")) + n(c.coluna));
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pagina), linha, col);
        g->addWidget(e, linha, col + 1);
        m_editores.append({e, n(c.coluna), parcela, c.editavel});
        for (const char* legenda : {c.busca, c.limpa}) {
            if (!legenda)
                continue;
            const QString texto = QString::fromUtf8(legenda);
            // The lookup is told from the clear button by which member the pointer came from; the
            // full caption becomes the tooltip and the key.
            auto* b = new QPushButton(legenda == c.busca ? QStringLiteral("...") : QStringLiteral("x"), pagina);
            b->setToolTip(texto);
            b->setMaximumWidth(28);
            b->setFocusPolicy(Qt::NoFocus);
            m_botoes.insert(chave(parcela, texto), b);
            g->addWidget(b, linha, col + (legenda == c.busca ? 2 : 3));
        }
        ++i;
    }
    return i;
}

TfraVencimentos::TfraVencimentos(NucleoNidral& nucleo, Busca busca, Protegido protegido, QWidget* parent)
    : QWidget(parent)
    , m_nucleo(nucleo)
    , m_busca(std::move(busca))
    , m_protegido(std::move(protegido))
{
    setObjectName(QStringLiteral("fraVencimentos"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_folhas = new QStackedWidget(this);
    m_folhas->setObjectName(QStringLiteral("pgPagamento"));
    // Page 0 holds the installments and page 1 the cash entry; `atualiza` relies on this order.
    m_folhas->addWidget(montaParcelas());
    m_folhas->addWidget(montaVista());
    v->addWidget(m_folhas);
}

// Drops the buffer connections, binders and grid model before the widgets go.
TfraVencimentos::~TfraVencimentos() { desliga(); }

QPushButton* TfraVencimentos::botao(const QString& legenda, bool parcela) const
{
    // nullptr when no button on that sheet has that caption.
    return m_botoes.value(chave(parcela, legenda));
}

QLineEdit* TfraVencimentos::campo(const QString& coluna, bool parcela) const
{
    // First editor of the given sheet whose column matches, ignoring case; nullptr if none does.
    for (const Editor& e : m_editores)
        if (e.parcela == parcela && e.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return e.editor;
    return nullptr;
}

QWidget* TfraVencimentos::montaParcelas()
{
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* cab = new QHBoxLayout;
    cab->addWidget(titulo(QStringLiteral("Dados do Vencimento"), pagina));
    cab->addStretch(1);
    cab->addWidget(titulo(QStringLiteral("Contas a Pagar"), pagina));
    v->addLayout(cab);
    m_grade = novaGrade(pagina, QStringLiteral("gradeParcelas"));
    // The grid only navigates; values are changed through the editors below it.
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(m_grade, 1);
    auto* nav = new QHBoxLayout;
    for (const auto& [texto, acao] : QList<QPair<QString, std::function<void()>>>{
             {QStringLiteral("Incluir"), [this] { incluiParcela(); }},
             {QStringLiteral("Excluir"), [this] { excluiParcela(); }},
             {QStringLiteral("Gravar"), [this] {
                  // The binder's record is brought up to date first, then a pending edit of the
                  // installment is posted.
                  DataSet& cp = m_nucleo.nota().buffer(NotaTrabalho::NotaECP);
                  if (m_vincParcelas)
                      m_vincParcelas->atualizaRegistro();
                  if (cp.isEditing())
                      cp.post();
              }}}) {
        auto* b = new QPushButton(texto, pagina);
        b->setObjectName(QStringLiteral("bt") + texto + QStringLiteral("Parcela"));
        // Each command runs inside the owner's protection wrapper.
        connect(b, &QPushButton::clicked, this, [this, acao] { m_protegido(acao); });
        // Keys "P:Incluir", "P:Excluir" and "P:Gravar"; `atualizaHabilitados` keeps only
        // "P:Incluir" enabled when there is no installment.
        m_botoes.insert(chave(true, texto), b);
        nav->addWidget(b);
    }
    nav->addStretch(1);
    v->addLayout(nav);

    auto* g = new QGridLayout;
    const QList<DefCampo> campos{
        {"Núm. Docto", "Numero_do_Documento", true, nullptr, nullptr},
        {"Vencimento", "Data_de_Vencimento", true, nullptr, nullptr},
        {"A Pagar", "Data_a_Pagar", true, nullptr, nullptr},
        {"Competência", "Data_Competencia", true, nullptr, nullptr},
        {"Valor", "Valor_do_Documento", true, nullptr, nullptr},
        {"Desconto", "Valor_do_Desconto", true, nullptr, nullptr},
        {"até", "Data_Limite_Desconto", true, nullptr, nullptr},
        {"Multa (%)", "Multa", true, nullptr, nullptr},
        {"Taxa de Juros (%)", "Taxa_de_Juros", true, nullptr, nullptr},
        {"Tipo Taxa de Juros", "Tipo_Taxa_de_Juros", false, "Busca Tipo Taxa de Juros", "Tipo Taxa de Juros Limpar"},
        {"Conta", "Descricao_da_Conta", false, "Busca Conta", "Conta Limpar"},
        {"Tipo do Lançamento", "Descricao_do_Lancamento", false, "Busca Tipo do Lançamento", "Tipo do Lançamento Limpar"},
        {"Tipo do Documento", "Tipo_do_Documento", false, "Busca Tipo do Documento", "Tipo do Documento Limpar"},
        {"Tipo de Pagamento", "Descricao_Tipo_Pagamento", false, "Busca Tipo de Pagamento", "Tipo de Pagamento Limpar"},
        {"Plano de Contas", "Descricao_Plano_Conta", false, "Busca Plano de Contas", "Plano de Contas Limpar"},
        {"Centro de Custo", "Descricao_CCusto", false, "Busca Centro de Custo", "Centro de Custo Limpar"},
        {"Operação", "Descricao_Operacao", false, nullptr, nullptr},
        {"Observações", "Observacoes", false, nullptr, nullptr},
    };
    // Three fields to a row: the 18 fields fill 6 rows across grid columns 0 to 11, and stretching
    // columns 1, 5 and 9 widens the editors.
    montaCampos(pagina, g, campos, 3, true);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
    g->setColumnStretch(9, 1);
    v->addLayout(g);
    return pagina;
}

QWidget* TfraVencimentos::montaVista()
{
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(titulo(QStringLiteral("Caixa / Banco"), pagina));
    auto* g = new QGridLayout;
    const QList<DefCampo> campos{
        {"Conta", "Descricao_da_Conta", false, "Busca Conta", "Conta Limpar"},
        {"Tipo de Operação", "Descricao_Operacao", false, "Busca Tipo de Operação", "Tipo de Operação Limpar"},
        {"Tipo do Lançamento", "Descricao_do_Lancamento", false, "Busca Tipo do Lançamento", "Tipo do Lançamento Limpar"},
        {"Tipo do Documento", "Tipo_do_Documento", false, "Busca Tipo do Documento", "Tipo do Documento Limpar"},
        {"Núm. Docto", "Numero_do_Documento", true, nullptr, nullptr},
        {"Vr. Lançto", "Valor", true, nullptr, nullptr},
        {"Desconto", "Valor_do_Desconto", true, nullptr, nullptr},
        {"Juros", "Valor_do_Juros", true, nullptr, nullptr},
        {"Nº Cheque", "Numero_do_Cheque", true, nullptr, nullptr},
        {"Cheque Descontado", "Data_Cheque_Descontado", true, nullptr, nullptr},
        {"Data Pré-Datado", "Data_Cheque_Pre_Datado", true, nullptr, nullptr},
        {"Plano de Contas", "Descricao_Plano_Conta", false, "Busca Plano de Contas", "Limpar Plano de Contas"},
        {"Centro de Custo", "Descricao_CCusto", false, "Busca Centro de Custo", "Limpar Centro de Custo"},
        {"Histórico", "Descricao_do_Historico", true, "Busca Histórico", "Limpar Histórico"},
    };
    // Two fields to a row: the 14 fields use rows 0 to 6.
    const int i = montaCampos(pagina, g, campos, 2, false);
    m_preDatado = new QCheckBox(QStringLiteral("Pré-Datado"), pagina);
    m_preDatado->setObjectName(QStringLiteral("ckPreDatado"));
    // (14 + 1) / 2 = 7 puts the checkbox in the editor column of the row after the last field.
    // With an odd count such as 13, it also gives 7, one past the last row, which is 6.
    g->addWidget(m_preDatado, (i + 1) / 2, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
    v->addLayout(g);
    v->addStretch(1);

    // The lookups and clear buttons of both sheets, wired by their captions.
    auto buffers = [this] { return buffersPagamento(m_nucleo); };
    // Generic lookups are matched to buttons by caption and sheet; entries whose button does not
    // exist are skipped.
    for (const BuscaPagamento& b : buscasPagamento())
        if (QPushButton* bt = botao(b.legenda, b.parcela))
            connect(bt, &QPushButton::clicked, this, [this, b, buffers] {
                m_busca(b.tipo, [this, b, buffers](const Linha& l) {
                    m_protegido([&] { aplicaBusca(buffers(), b, l); });
                });
            });
    // Same matching for the clear buttons.
    for (const LimpezaPagamento& l : limpezasPagamento())
        if (QPushButton* bt = botao(l.legenda, l.parcela))
            connect(bt, &QPushButton::clicked, this, [this, l, buffers] { m_protegido([&] { limpa(buffers(), l); }); });
    // The account lookup of the installment sheet uses its own lookup type and apply routine; the
    // cash sheet's account and history lookups below do the same.
    connect(botao(QStringLiteral("Busca Conta"), true), &QPushButton::clicked, this, [this, buffers] {
        m_busca(tpiContaEP, [this, buffers](const Linha& l) { m_protegido([&] { aplicaContaParcela(buffers(), l); }); });
    });
    connect(botao(QStringLiteral("Busca Conta"), false), &QPushButton::clicked, this, [this, buffers] {
        m_busca(tpiConta, [this, buffers](const Linha& l) { m_protegido([&] { aplicaContaVista(buffers(), l); }); });
    });
    connect(botao(QString::fromUtf8("Busca Histórico"), false), &QPushButton::clicked, this, [this, buffers] {
        m_busca(tpiHistorico, [this, buffers](const Linha& l) { m_protegido([&] { aplicaHistorico(buffers(), l); }); });
    });
    return pagina;
}

// Undoes `liga`: the old buffers stop calling in, the binders release the editors and the grid
// model is deleted. The QPointer is null if the model is already gone.
void TfraVencimentos::desliga()
{
    for (auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_vincParcelas.reset();
    m_vincVista.reset();
    delete m_modelo.data();
}

void TfraVencimentos::liga()
{
    // Always unbinding first keeps a reload from stacking connections or binders.
    desliga();
    // With no note loaded, the editors stay unbound.
    if (!m_nucleo.ativado() || !m_nucleo.buffer(ttbEST_NOTAEC))
        return;
    NotaTrabalho& nota = m_nucleo.nota();
    DataSet& cp = nota.buffer(NotaTrabalho::NotaECP);
    DataSet& cv = nota.buffer(NotaTrabalho::NotaECV);
    // Each triple is column, grid caption and width.
    m_modelo = ligaGrade(m_grade, cp,
                         {{"SEQUENCIA_DO_LANCAMENTO", "Seq.", 40}, {"Codigo_do_Documento", "Cód Docto", 60},
                          {"Serie_do_Documento", "Série", 45}, {"Tipo_do_Documento", "Tp Docto", 60},
                          {"Numero_do_Documento", "Núm. Docto", 85}, {"Data_de_Vencimento", "Vencimento", 85},
                          {"Valor_do_Documento", "Valor", 90}, {"Codigo_da_Conta", "Ct. Cod", 55},
                          {"Descricao_da_Conta", "Ct. Descrição", 160}, {"Tipo_do_Lancamento", "Tp. Lancto", 65},
                          {"Descricao_do_Lancamento", "Descrição do Lançamento", 200}});
    m_vincParcelas = std::make_unique<Vinculador>(&cp);
    m_vincVista = std::make_unique<Vinculador>(&cv);
    // The binders do not manage read-only state; it is set below from each editor's `editavel`.
    for (Vinculador* vi : {m_vincParcelas.get(), m_vincVista.get()})
        vi->setControlaSomenteLeitura(false);
    cp.setAutoEdit(true);
    cv.setAutoEdit(true);
    for (const Editor& e : m_editores) {
        if (!e.editor)
            continue;
        DataSet& ds = e.parcela ? cp : cv;
        e.editor->setReadOnly(!e.editavel);
        // A column the buffer lacks leaves its editor disabled and unbound.
        if (!ds.hasField(e.coluna)) {
            e.editor->setEnabled(false);
            continue;
        }
        (e.parcela ? m_vincParcelas : m_vincVista)->vincula(e.editor, e.coluna);
    }
    // The checkbox writes "S" when checked and "N" when not.
    if (cv.hasField(n("Cheque_Pre_Datado")))
        m_vincVista->vinculaCheck(m_preDatado, n("Cheque_Pre_Datado"), n("S"), n("N"));
    // The due date is kept at once, so its date to pay shows.
    if (QLineEdit* venc = campo(n("Data_de_Vencimento"), true))
        m_conexoes << connect(venc, &QLineEdit::editingFinished, this, [this, &cp] {
            m_protegido([&] {
                if (cp.isEditing())
                    cp.post();
            });
        });
    // Any move, field change or reset of either buffer re-evaluates which controls are enabled.
    for (DataSet* ds : {&cp, &cv}) {
        m_conexoes << connect(ds, &DataSet::scrolled, this, [this] { atualizaHabilitados(); });
        m_conexoes << connect(ds, &DataSet::fieldChanged, this, [this](int) { atualizaHabilitados(); });
        m_conexoes << connect(ds, &DataSet::rowsReset, this, [this] { atualizaHabilitados(); });
    }
    atualizaHabilitados();
}

void TfraVencimentos::atualizaHabilitados()
{
    // No header buffer means no note, so nothing is changed.
    if (!m_nucleo.buffer(ttbEST_NOTAEC))
        return;
    NotaTrabalho& nota = m_nucleo.nota();
    DataSet& cp = nota.buffer(NotaTrabalho::NotaECP);
    DataSet& cv = nota.buffer(NotaTrabalho::NotaECV);
    // An empty buffer or a missing column gives an empty string, which counts as "not set" below.
    auto texto = [](DataSet& ds, const char* c) {
        return ds.isEmpty() || !ds.hasField(n(c)) ? QString() : ds.asString(n(c)).trimmed();
    };
    if (QLineEdit* limite = campo(n("Data_Limite_Desconto"), true))
        limite->setEnabled(!cp.isEmpty() && cp.hasField(n("Valor_do_Desconto")) && cp.asFloat(n("Valor_do_Desconto")) > 0);
    // Cheque fields apply only when the account type is "C". The pre-dated date also needs the
    // pre-dated flag set to "S".
    const bool cheque = texto(cv, "Tipo_da_Conta") == QLatin1String("C");
    for (const char* c : {"Numero_do_Cheque", "Data_Cheque_Descontado"})
        if (QLineEdit* e = campo(n(c), false))
            e->setEnabled(cheque);
    m_preDatado->setEnabled(cheque);
    if (QLineEdit* e = campo(n("Data_Cheque_Pre_Datado"), false))
        e->setEnabled(cheque && texto(cv, "Cheque_Pre_Datado") == QLatin1String("S"));
    // The entry-type and operation lookups of the cash sheet need an account to be chosen first.
    const bool temConta = !texto(cv, "Codigo_da_Conta").isEmpty();
    for (const char* b : {"Busca Tipo do Lançamento", "Busca Tipo de Operação"})
        if (QPushButton* bt = botao(QString::fromUtf8(b), false))
            bt->setEnabled(temConta);
    const bool temParcela = !cp.isEmpty();
    // With no installment, every installment-sheet button except "Incluir" is disabled, including
    // the lookups, the clear buttons, "Excluir" and "Gravar".
    for (auto i = m_botoes.cbegin(); i != m_botoes.cend(); ++i)
        if (i.key().startsWith(QLatin1String("P:")) && i.key() != QLatin1String("P:Incluir"))
            i.value()->setEnabled(temParcela);
}

bool TfraVencimentos::atualiza()
{
    // Payment type "V" shows the cash sheet; any other value, empty included, shows the
    // installments.
    DataSet* ec = m_nucleo.ativado() ? m_nucleo.buffer(ttbEST_NOTAEC) : nullptr;
    const QString tipo = ec && !ec->isEmpty() ? ec->asString(n("Tipo_de_Pagamento")).trimmed() : QString();
    m_folhas->setCurrentIndex(tipo == QLatin1String("V") ? 1 : 0);
    // true only when the note has a payment type of "P" or "V", telling the caller the tab
    // applies.
    return tipo == QLatin1String("P") || tipo == QLatin1String("V");
}

void TfraVencimentos::alteraTipoPagamento()
{
    // The chosen type and its description are applied to the payment buffers, asking the user
    // through the confirmation dialog when the routine needs it.
    m_busca(tpiEstTpPagto, [this](const Linha& l) {
        m_protegido([&] {
            nidral::alteraTipoPagamento(buffersPagamento(m_nucleo), l.value(n("Tipo_de_Pagamento")).toString(),
                                        l.value(n("Descricao_Tipo_Pagamento")).toString(),
                                        [](const QString& texto) { return TMensagens::MSG_Conf_Geral(texto); });
        });
    });
}

void TfraVencimentos::incluiParcela()
{
    // The current editor values reach the record before a new installment is added; then the grid
    // moves to the last record.
    if (m_vincParcelas)
        m_vincParcelas->atualizaRegistro();
    adicionaVencimento(buffersPagamento(m_nucleo));
    m_nucleo.nota().buffer(NotaTrabalho::NotaECP).last();
}

void TfraVencimentos::excluiParcela()
{
    DataSet& cp = m_nucleo.nota().buffer(NotaTrabalho::NotaECP);
    // Nothing happens on an empty grid or when the user declines.
    if (cp.isEmpty() || !TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma excluir registro ?")))
        return;
    // A pending edit is cancelled first, so its unsaved changes are discarded, not posted, before
    // the record is deleted.
    if (cp.isEditing())
        cp.cancel();
    cp.deleteRecord();
}

} // namespace nidral
