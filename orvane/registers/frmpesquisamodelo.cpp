/*
 * Builds the modal search window: a filter box over a read-only grid on the window's own DataSet,
 * a row of navigation buttons, and Ok/Fechar. On the first show, every row is listed through
 * TLocaliza. Each change of the filter text then installs a row test on the DataSet. Enter, a
 * double click or Ok accept only while the query has rows. The event filter joins the filter box
 * and the grid, so arrows and Enter work from either one. AbrePesquisa runs a window built by the
 * caller and returns the first column of the row that is current when the window is accepted.
 */
#include "frmpesquisamodelo.h"

#include "dataset.h"
#include "datasetmodel.h"
#include "documentos.h"
#include "gradevazia.h"
#include "localiza.h"
#include "mensagens.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

// m_localiza keeps a reference to *m_consulta, so the DataSet must exist before it. That is why it
// is created in the initializer list, before the body makes TLocaliza.
TfrmPesquisaModelo::TfrmPesquisaModelo(FbConexao& conexao, QWidget* parent)
    : QDialog(parent), m_consulta(std::make_unique<DataSet>())
{
    setObjectName(QStringLiteral("frmPesquisaModelo"));
    m_localiza = std::make_unique<TLocaliza>(*m_consulta, conexao);

    auto* rotuloFiltro = new QLabel(QStringLiteral("Filtro:"), this);
    m_filtro = new QLineEdit(this);
    m_filtro->setClearButtonEnabled(true);
    m_filtro->setPlaceholderText(QStringLiteral("digite para filtrar"));
    rotuloFiltro->setBuddy(m_filtro);
    connect(m_filtro, &QLineEdit::textChanged, this, &TfrmPesquisaModelo::aplicaFiltro);

    m_grade = new TGradeVazia(this);
    m_modelo = new DataSetModel(m_consulta.get(), this);
    m_modelo->setEditable(false);
    m_grade->setModel(m_modelo);
    m_modelo->sincronizaCursor(m_grade);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, &TfrmPesquisaModelo::Ok);
    // The grid and the filter box both pass their keys through eventFilter below.
    m_grade->installEventFilter(this);
    m_filtro->installEventFilter(this);

    auto* navegador = new QHBoxLayout;
    // Each button carries a step number that its lambda switches on. The order of this table is
    // the order of the buttons from left to right.
    const struct { QStyle::StandardPixmap icone; const char* dica; int passo; } passos[] = {
        {QStyle::SP_MediaSkipBackward, "Primeiro registro", 0},
        {QStyle::SP_MediaSeekBackward, "Registro anterior", 1},
        {QStyle::SP_MediaSeekForward, "Próximo registro", 2},
        {QStyle::SP_MediaSkipForward, "Último registro", 3},
        {QStyle::SP_DialogSaveButton, "Gravar seleção", 4},
        {QStyle::SP_ArrowRight, "Ir para marca", 5},
    };
    for (const auto& p : passos) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(p.icone));
        b->setToolTip(QString::fromUtf8(p.dica));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        const int passo = p.passo;
        // passo is copied into the lambda because p refers to a table that ends with the
        // constructor. Every step does nothing while the query is closed.
        connect(b, &QToolButton::clicked, this, [this, passo] {
            DataSet& c = *m_consulta;
            if (!c.active())
                return;
            switch (passo) {
            case 0: c.first(); break;
            case 1: c.prior(); break;
            case 2: c.next(); break;
            case 3: c.last(); break;
            // Gravar keeps the first column of the current row as the bookmark. On an empty result
            // it is ignored, so an earlier bookmark stays.
            case 4: if (!c.isEmpty() && c.fieldCount() > 0) m_marca = c.value(0); break;
            // A bookmark whose record went away leaves the cursor where it is.
            case 5: if (m_marca.isValid() && c.fieldCount() > 0) (void)c.locate(c.field(0).nome, m_marca); break;
            }
        });
        navegador->addWidget(b);
    }
    navegador->addStretch();

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* ok = botoes->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton* fechar = botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    // With auto-default off, Enter does not click a push button; Enter is handled in eventFilter,
    // which calls Ok.
    ok->setAutoDefault(false);
    fechar->setAutoDefault(false);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    fechar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ok, &QPushButton::clicked, this, &TfrmPesquisaModelo::Ok);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Alt+F4 and Ctrl+W reject the dialog, the same as Fechar.
    auto* acFechar = new QAction(this);
    acFechar->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(acFechar, &QAction::triggered, this, &QDialog::reject);
    addAction(acFechar);

    auto* topo = new QHBoxLayout;
    topo->addWidget(rotuloFiltro);
    topo->addWidget(m_filtro, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(m_grade, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addLayout(navegador, 1);
    baixo->addWidget(botoes);
    l->addLayout(baixo);
    resize(620, 420);
}

TfrmPesquisaModelo::~TfrmPesquisaModelo() = default;

QString TfrmPesquisaModelo::CmdTodos() const { return m_localiza->CmdTodos; }
void TfrmPesquisaModelo::setCmdTodos(const QString& cmd, const QVariantList& parametros)
{
    // The statement is only stored here. It runs at the next ExibirTodos, so a list already shown
    // is not refreshed by this call.
    m_localiza->CmdTodos = cmd;
    m_localiza->ParametrosTodos = parametros;
}

void TfrmPesquisaModelo::ExibirTodos()
{
    // An ErroDataSet becomes a message instead of leaving the slot; other exceptions pass on.
    try {
        m_localiza->ExibirTodos();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    // Columns are sized to their content even after a failed listing.
    m_grade->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

void TfrmPesquisaModelo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_listado makes the listing run on the first show only. Later shows keep the rows and the
    // filter as they were.
    if (!m_listado) {
        m_listado = true;
        ExibirTodos();
        // The user types at once: the filter narrows the list, Enter takes its highlighted row.
        m_filtro->setFocus();
        // The first row becomes current, so an Enter right after opening already picks a row.
        if (m_modelo->rowCount() > 0)
            m_grade->setCurrentIndex(m_modelo->index(0, 0));
    }
}

// Runs on every change of the filter text. Text that is blank after trimming turns the filter off.
// Otherwise a row passes when any column contains the typed text, ignoring case, or when a
// document column's digits contain the typed number.
void TfrmPesquisaModelo::aplicaFiltro(const QString& texto)
{
    DataSet& c = *m_consulta;
    if (!c.active())
        return;
    const QString procura = texto.trimmed();
    if (procura.isEmpty()) {
        c.setFiltered(false);
        return;
    }
    // A CPF/CNPJ column is found by the number typed with or without its
    // mask, a CNPJ's letters in any case.
    const QString numero = LimpaDocumento(procura).remove(QLatin1Char(' ')).toUpper();
    // The predicate captures both strings by value, because it is used after this call returns.
    c.setFilter([procura, numero](const DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString v = ds.value(i).toString();
            if (v.contains(procura, Qt::CaseInsensitive))
                return true;
            // Only values of 11, 14 or 18 characters are tried as documents: a bare CPF, a masked
            // CPF or bare CNPJ, and a masked CNPJ.
            if (!numero.isEmpty() && (v.size() == 11 || v.size() == 14 || v.size() == 18)) {
                const QString n = DocumentoSemMascara(v);
                // A value counts as a document only when it equals its unmasked form or
                // FormataDocumento of it. Free text that merely has that length is therefore not
                // matched by its digits.
                if ((n.size() == 11 || n.size() == 14) && (v == n || v == FormataDocumento(n)) && n.contains(numero))
                    return true;
            }
        }
        return false;
    });
    c.setFiltered(true);
}

// Returns "" when the query is closed, has no rows or has no columns; otherwise column 0 of the
// current record as text.
QString TfrmPesquisaModelo::PrimeiraColuna() const
{
    const DataSet& c = *m_consulta;
    if (!c.active() || c.isEmpty() || c.fieldCount() == 0)
        return {};
    return c.value(0).toString();
}

// Accepting needs an open query with rows, so Enter on an empty list leaves the dialog open.
void TfrmPesquisaModelo::Ok()
{
    if (m_consulta->active() && !m_consulta->isEmpty())
        accept();
}

bool TfrmPesquisaModelo::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Enter in either the filter box or the grid goes to Ok and is consumed, so neither widget
        // handles it itself.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Ok();
            return true;
        }
        // The arrows in the filter move the list's highlight; text typed in the list goes
        // to the filter.
        static const int setas[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp};
        // Only arrow and page keys that reach the filter box are forwarded to the grid, which
        // moves its current row. The key is consumed after forwarding.
        if (obj == m_filtro && std::find(std::begin(setas), std::end(setas), k->key()) != std::end(setas)) {
            QCoreApplication::sendEvent(m_grade, ev);
            return true;
        }
        // A key counts as typing when its first character is printable and no Ctrl, Alt or Meta is
        // held, so shortcuts such as Ctrl+W still reach the dialog.
        const bool texto = !k->text().isEmpty() && k->text().at(0).isPrint()
                           && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // The focus moves first, and then the same key event is delivered to the filter, so the
        // first typed character is kept.
        if (obj == m_grade && texto) {
            m_filtro->setFocus();
            QCoreApplication::sendEvent(m_filtro, ev);
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// cria builds the window and this function owns it; the window is destroyed on return. A null from
// cria gives "".
QString AbrePesquisa(const std::function<TfrmPesquisaModelo*()>& cria)
{
    std::unique_ptr<TfrmPesquisaModelo> janela(cria());
    if (!janela)
        return {};
    bool ok = false;
    try {
        ok = janela->exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        ok = janela->result() == QDialog::Accepted;
    }
    // PrimeiraColuna is read before the window is destroyed, while its query is still open.
    return ok ? janela->PrimeiraColuna() : QString();
}
