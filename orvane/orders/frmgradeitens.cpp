/*
 * Edits the quantities of one product reference by colour and size. TGradeItens holds one row per
 * colour, with fields QTD1…QTD12, STATUS1…12, QUANTIDADE and PRECO_TOTAL, and decides which sizes
 * take a quantity. ModeloGradeItens shows those rows as a 15-column table and sends each accepted
 * edit to DefineQuantidade. TfrmGradeItens runs the lookup (Localiza), walks the keyboard through
 * the open cells and confirms. A reference is looked up on Enter, after an F1 choice or at first
 * show; a model reset then shows the new rows. OK copies the observations into the grid and calls
 * TGradeItens::Confirma before accepting.
 */
#include "frmgradeitens.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmconsulta.h"
#include "funcoesjanela.h"
#include "gradeitens.h"
#include "mensagens.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The lines of the entry as a grid: colour, the twelve sizes, total quantity and value.
// Only the open sizes take a quantity; the closed ones show their status' colour.
class ModeloGradeItens : public QAbstractTableModel {
public:
    // Keeps only a reference; the grid is created with the dialog as parent, so it lives as long
    // as the model.
    explicit ModeloGradeItens(TGradeItens& grade, QObject* pai) : QAbstractTableModel(pai), m_grade(grade) {}

    void recarrega()
    {
        // Nothing happens between begin and end because the rows live in TGradeItens. The reset
        // only tells the view to reread everything after a lookup has replaced them.
        beginResetModel();
        endResetModel();
    }
    // A flat table: any valid parent index has no children.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : m_grade.Linhas().recordCount(); }
    // 15 columns: colour, sizes 1 to 12, total quantity and total value.
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 15; }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return QAbstractTableModel::headerData(secao, o, papel);
        if (secao == 0) return QStringLiteral("Cor");
        // Sections 1 to 12 take the grid's size titles; mostraProduto hides the columns whose
        // title is empty.
        if (secao <= 12) return m_grade.Titulo(secao);
        return secao == 13 ? QStringLiteral("Qtd. Total") : QStringLiteral("Vr. Total");
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        const DataSet& l = m_grade.Linhas();
        const int c = i.column();
        // Looks the field up by name on every call; the row is the view's row.
        auto valor = [&](const QString& campo) { return l.valueAt(i.row(), l.fieldIndex(campo)); };
        if (papel == Qt::DisplayRole || papel == Qt::EditRole) {
            if (c == 0) return valor(QStringLiteral("DESCRICAO_DA_COR_TECIDO"));
            if (c <= 12) {
                // EditRole gives the integer so the editor opens on a number. Display shows "-"
                // for zero, so empty sizes stand out from filled ones.
                const int q = valor(QStringLiteral("QTD%1").arg(c)).toInt();
                return papel == Qt::EditRole ? QVariant(q) : (q == 0 ? QVariant(QStringLiteral("-")) : QVariant(QString::number(q)));
            }
            if (c == 13) return QString::number(valor(QStringLiteral("QUANTIDADE")).toInt());
            // Reached for column 14 (and anything past 13): the line value with grouping and two
            // decimals.
            return formataNumero(valor(QStringLiteral("PRECO_TOTAL")).toDouble(), QStringLiteral("#,##0.00"));
        }
        if (papel == Qt::TextAlignmentRole && c > 0)
            return int(c <= 12 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        // Only sizes that take no quantity are coloured, by their STATUS field: "E" green, "I"
        // dark grey, anything else light grey. Open sizes keep the view's colour.
        if (papel == Qt::BackgroundRole && c >= 1 && c <= 12 && !m_grade.TamanhoEditavel(i.row(), c)) {
            const QString s = valor(QStringLiteral("STATUS%1").arg(c)).toString();
            return s == QLatin1String("E") ? QColor(0x7c, 0xc4, 0x7c) : s == QLatin1String("I") ? QColor(0xa8, 0xa8, 0xa8)
                                                                                                 : QColor(0xe4, 0xe4, 0xe4);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The colour and total columns never take input; a size does only when TamanhoEditavel
        // allows it.
        if (i.column() >= 1 && i.column() <= 12 && m_grade.TamanhoEditavel(i.row(), i.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& i, const QVariant& v, int papel) override
    {
        // Checked again here so a write that does not come through the view cannot reach a closed
        // size either.
        if (papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
            return false;
        bool ok = false;
        // An empty editor means zero, so clearing a cell removes that size. "3" gives 3, while "x"
        // is refused with a message.
        const int q = v.toString().trimmed().isEmpty() ? 0 : v.toInt(&ok);
        if (!ok && !v.toString().trimmed().isEmpty()) {
            TMensagens::MSG_Atencao(QStringLiteral("Informe a quantidade em números inteiros."));
            return false;
        }
        try {
            // DefineQuantidade may throw ErroDataSet; its text is shown and the edit is reported
            // as not accepted.
            m_grade.DefineQuantidade(i.row(), i.column(), q);
        } catch (const ErroDataSet& e) {
            TMensagens::MSG_Atencao(e.texto());
            return false;
        }
        // The whole row is signalled because the total columns 13 and 14 change with the size. The
        // dialog's dataChanged connection also refreshes the grand total.
        Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), 14));
        return true;
    }

private:
    TGradeItens& m_grade;
};

TfrmGradeItens::TfrmGradeItens(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_grade(new TGradeItens(dm, this))
{
    setObjectName(QStringLiteral("frmGradeItens"));
    setWindowTitle(QStringLiteral("Lançamento de Itens"));

    auto campo = [&](const char* nome, bool somenteLeitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (somenteLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            MostraSomenteLeitura(e, true);
        }
        return e;
    };
    m_referencia = campo("edReferencia", false);
    m_referencia->setMaxLength(20);
    m_referencia->setMaximumWidth(180);
    m_referencia->setToolTip(QStringLiteral("Referência   Consulta[F1]"));
    // textEdited fires only for user typing, so the setText here does not trigger the handler
    // again. The cursor is put back where it was.
    connect(m_referencia, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = m_referencia->cursorPosition();
            m_referencia->setText(t.toUpper());
            m_referencia->setCursorPosition(pos);
        }
    });
    m_descricao = campo("edDescricao", true);
    m_complemento = campo("edComplemento", true);
    m_preco = campo("edPreco", true);
    m_preco->setMaximumWidth(120);
    m_preco->setAlignment(Qt::AlignRight);
    m_observacoes = campo("edObservacoes", false);
    m_observacoes->setMaxLength(100);

    m_modelo = new ModeloGradeItens(*m_grade, this);
    m_linhas = new QTableView(this);
    m_linhas->setObjectName(QStringLiteral("gradeLinhas"));
    m_linhas->setModel(m_modelo);
    m_linhas->setSelectionMode(QAbstractItemView::SingleSelection);
    m_linhas->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing a digit start editing the current cell directly.
    m_linhas->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    m_linhas->verticalHeader()->setVisible(false);
    m_linhas->verticalHeader()->setDefaultSectionSize(24);
    // The colour column takes the spare width; size columns get 46 pixels each in mostraProduto.
    m_linhas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_linhas->setColumnWidth(13, 80);
    m_linhas->setColumnWidth(14, 110);
    // Every accepted quantity edit updates the grand total label.
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, &TfrmGradeItens::mostraTotal);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbTotal"));
    QFont negrito = m_total->font();
    negrito.setBold(true);
    m_total->setFont(negrito);
    auto* nota = new QLabel(QStringLiteral("Atenção: Os itens que não permitem digitar a quantidade estão inativos ou esgotados."), this);
    nota->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("btOk"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btCancelar"));
    // Buttons must not become default, or Enter would press OK instead of reaching the key handler
    // below.
    for (QPushButton* b : {m_ok, m_cancelar})
        b->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { executaProtegido([this] { Confirma(); }); });
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* topo = new QGridLayout;
    auto rotulo = [&](const QString& texto, QWidget* w) {
        auto* r = new QLabel(texto, this);
        r->setBuddy(w);
        return r;
    };
    topo->addWidget(rotulo(QStringLiteral("&Referência"), m_referencia), 0, 0);
    topo->addWidget(rotulo(QStringLiteral("Descrição"), m_descricao), 0, 1);
    topo->addWidget(rotulo(QStringLiteral("Preço unitário"), m_preco), 0, 2);
    topo->addWidget(m_referencia, 1, 0);
    topo->addWidget(m_descricao, 1, 1);
    topo->addWidget(m_preco, 1, 2);
    topo->addWidget(m_complemento, 2, 1, 1, 2);
    topo->setColumnStretch(1, 1);
    auto* rodapeGrade = new QHBoxLayout;
    rodapeGrade->addWidget(nota, 1);
    rodapeGrade->addWidget(new QLabel(QStringLiteral("Total"), this));
    rodapeGrade->addWidget(m_total);
    auto* obs = new QHBoxLayout;
    obs->addWidget(rotulo(QStringLiteral("Observações"), m_observacoes));
    obs->addWidget(m_observacoes, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(m_linhas, 1);
    l->addLayout(rodapeGrade);
    l->addLayout(obs);
    l->addLayout(botoes);

    // Tab goes reference, grid, observations, OK, Cancel, skipping the read-only product fields.
    setTabOrder(m_referencia, m_linhas);
    setTabOrder(m_linhas, m_observacoes);
    setTabOrder(m_observacoes, m_ok);
    setTabOrder(m_ok, m_cancelar);

    // Order matters: a focused button takes Enter first. Then Enter or F1 in the reference field,
    // then Enter inside the grid. Anything else is left to the default handling.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* k) {
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (EnterPressionaBotao(foco, k))
            return true;
        if (foco == m_referencia && enter) {
            executaProtegido([this] { Localiza(); });
            return true;
        }
        if (foco == m_referencia && k->key() == Qt::Key_F1) {
            executaProtegido([this] { ConsultaProduto(); });
            return true;
        }
        // Inside the grid Enter takes the quantity and goes to the next open size.
        if (enter && (foco == m_linhas || m_linhas->isAncestorOf(foco))) {
            if (foco != m_linhas)
                m_linhas->setFocus();   // the editor gives its value up
            // When no open cell follows the current one, Enter leaves the grid for the
            // observations.
            if (!proximaCelula())
                m_observacoes->setFocus();
            return true;
        }
        return false;
    });
    // Fills the header fields and hides untitled size columns before any lookup.
    mostraProduto();
    resize(900, 440);
}

TfrmGradeItens::~TfrmGradeItens() = default;

void TfrmGradeItens::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show; the flag keeps the initial focus and lookup to the first one.
    if (m_mostrada)
        return;
    m_mostrada = true;
    m_referencia->setFocus();
    // The preset reference is looked up only once the window is visible and the reference field
    // has focus. A failed lookup then leaves the text selected there.
    if (!m_referenciaInicial.isEmpty()) {
        m_referencia->setText(m_referenciaInicial.toUpper());
        executaProtegido([this] { Localiza(); });
    }
}

void TfrmGradeItens::Localiza()
{
    const TGradeItens::Busca r = m_grade->Localiza(m_referencia->text());
    // Only a loaded product reloads the table. A missing or priceless reference returns to the
    // field. Any other result still moves into the grid with the rows already shown.
    if (r == TGradeItens::Busca::Carregada)
        mostraProduto();
    if (r == TGradeItens::Busca::NaoEncontrada || r == TGradeItens::Busca::SemPreco) {
        m_referencia->setFocus();
        m_referencia->selectAll();
        return;
    }
    // The field is rewritten with the reference as the grid holds it.
    if (m_grade->TemProduto())
        m_referencia->setText(m_grade->Referencia());
    // The first line's first size takes the focus.
    m_linhas->setFocus();
    m_linhas->setCurrentIndex(m_modelo->index(0, 0));
    // Column 0 never takes input, so this always moves on. Starting at (0,0) makes the search
    // begin at row 0, column 1.
    if (!m_modelo->flags(m_linhas->currentIndex()).testFlag(Qt::ItemIsEditable))
        proximaCelula();
}

void TfrmGradeItens::mostraProduto()
{
    m_modelo->recarrega();
    m_descricao->setText(m_grade->Descricao());
    m_complemento->setText(m_grade->DescricaoComplementar());
    m_preco->setText(m_grade->TemProduto() ? formataNumero(m_grade->Preco(), QStringLiteral("#,##0.00")) : QString());
    m_observacoes->setText(m_grade->Observacoes);
    for (int n = 1; n <= 12; ++n) {
        m_linhas->setColumnHidden(colunaTamanho(n), m_grade->Titulo(n).isEmpty());
        m_linhas->setColumnWidth(colunaTamanho(n), 46);
    }
    mostraTotal();
}

void TfrmGradeItens::mostraTotal()
{
    m_total->setText(formataNumero(m_grade->TotalGeral(), QStringLiteral("#,##0.00")));
}

bool TfrmGradeItens::proximaCelula()
{
    const int linhas = m_modelo->rowCount();
    const QModelIndex atual = m_linhas->currentIndex();
    // Cells are numbered row × 15 + column: row 1, column 12 is 27. The search then tries 28, 29,
    // 30 (row 2, column 0), then 31, which is row 2, size 1. With no current cell the search
    // starts at position 0.
    int pos = atual.isValid() ? atual.row() * 15 + atual.column() : -1;
    for (++pos; pos < linhas * 15; ++pos) {
        const QModelIndex i = m_modelo->index(pos / 15, pos % 15);
        if (m_modelo->flags(i).testFlag(Qt::ItemIsEditable)) {
            m_linhas->setCurrentIndex(i);
            return true;
        }
    }
    // Nothing open after the current cell: the current index stays where it was.
    return false;
}

void TfrmGradeItens::Confirma()
{
    // The quantity being typed is taken first.
    if (QWidget* foco = QApplication::focusWidget(); foco && m_linhas->isAncestorOf(foco))
        m_ok->setFocus();
    // The observations must be in the grid before its Confirma runs.
    m_grade->Observacoes = m_observacoes->text();
    try {
        m_grade->Confirma();
    } catch (const ErroDataSet& e) {
        // On failure the reason is shown and the dialog stays open with its quantities.
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível incluir este item !\r\n") + e.texto());
        return;
    }
    accept();
}

void TfrmGradeItens::ConsultaProduto()
{
    const QString escolhido = EscolheProduto(m_dm, this);
    // An empty result means no product was chosen, and the reference stays as it was.
    if (escolhido.isEmpty())
        return;
    m_referencia->setText(escolhido);
    Localiza();
}
