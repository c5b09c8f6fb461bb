/*
 * Implements the customer choice dialog. It has a four-character code field and a multi-column
 * name combo filled from ListaClientesEscolha. A typed code is completed to four digits and looked
 * up by ProcuraCodigo, which selects the matching combo row or shows the name as a placeholder.
 * Picking a combo row copies its code into the field, and m_escolhendo keeps programmatic combo
 * changes from feeding back into that field. Confirma passes the code to ChecaCliente and accepts
 * only when the header took the customer; otherwise the fields are reloaded from the header.
 */
#include "frmchecacliente.h"

#include "checacliente.h"
#include "clientes.h"
#include "camposjanela.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "janelascliente.h"
#include "mensagens.h"
#include "pesquisas.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Model column that holds the code. Rows are built as name, code, CNPJ/CPF, city.
constexpr int kColunaCodigo = 1;
}

TFChecaCliente::TFChecaCliente(TDM_Cupom& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FChecaCliente"));
    setWindowTitle(QStringLiteral("Cliente"));

    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("edCodigo"));
    // Matches the four-character width that CompletaCodigoCliente pads to.
    m_codigo->setMaxLength(4);
    m_codigo->setMaximumWidth(90);
    m_codigo->setToolTip(QStringLiteral("F1 = pesquisa de clientes"));
    // The filter takes F1 in this field to open the customer search.
    m_codigo->installEventFilter(this);
    m_nome = new QComboBox(this);
    m_nome->setObjectName(QStringLiteral("cbNome"));
    m_nome->setMinimumWidth(420);
    m_nome->setMaxVisibleItems(16);
    auto* rotuloCodigo = new QLabel(QStringLiteral("Có&digo"), this);
    rotuloCodigo->setBuddy(m_codigo);
    auto* rotuloNome = new QLabel(QStringLiteral("&Nome"), this);
    rotuloNome->setBuddy(m_nome);

    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    // Neither default nor auto-default, so Enter in a field is left to the navigation handler
    // instead of pressing OK.
    for (QPushButton* b : {m_ok, m_cancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
    }
    connect(m_ok, &QPushButton::clicked, this, &TFChecaCliente::Confirma);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nome, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Ignores changes made while m_escolhendo is set (list loading, mostraNaLista) and cleared
        // selections (-1).
        if (m_escolhendo || i < 0)
            return;
        const QString codigo = m_nome->model()->index(i, kColunaCodigo).data().toString();
        // A code that is not numeric after its first character is not copied, so the code field
        // keeps its text.
        if (CodigoEscolhivel(codigo))
            m_codigo->setText(codigo);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("barraStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(22);

    auto* campos = new QGridLayout;
    campos->addWidget(rotuloCodigo, 0, 0);
    campos->addWidget(m_codigo, 0, 1);
    campos->addWidget(rotuloNome, 1, 0);
    campos->addWidget(m_nome, 1, 1, 1, 2);
    campos->setColumnStretch(2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addSpacing(8);
    l->addLayout(botoes);
    l->addWidget(m_status);
    setTabOrder(m_codigo, m_nome);
    setTabOrder(m_nome, m_ok);
    setTabOrder(m_ok, m_cancelar);

    // Leaving the code field triggers the lookup, and the status bar shows the Enter hint for the
    // focused button.
    connect(qApp, &QApplication::focusChanged, this, &TFChecaCliente::focoMudou);
    // Enter moves on (on a button it presses it); Escape in the code field cancels,
    // elsewhere it moves back.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Any modifier other than the keypad flag leaves the key to the default handling.
        if (tecla->modifiers() & ~Qt::KeypadModifier)
            return false;
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (tecla->key() == Qt::Key_Escape && foco == m_codigo) {
            reject();
            return true;
        }
        if (enter && (foco == m_ok || foco == m_cancelar)) {
            static_cast<QPushButton*>(foco)->click();
            return true;
        }
        // Returning false lets the shared handler move focus forward on Enter or back on Escape.
        return false;
    });
    carregaLista();
}

TFChecaCliente::~TFChecaCliente() = default;

void TFChecaCliente::carregaLista()
{
    QList<QStringList> linhas;
    try {
        for (const ClienteEscolha& c : ListaClientesEscolha(m_dm))
            linhas.append({c.razaoSocial, c.codigo, c.cgc, c.cidade});
    } catch (const ErroDataSet& e) {
        // After a failed load the combo is still filled, empty, so the customer can still be
        // entered by code.
        TMensagens::MSG_Erro(e.texto());
    }
    m_escolhendo = true;
    PreencheListaColunas(m_nome,
                         {QStringLiteral("Razão Social"), QStringLiteral("Código"), QStringLiteral("CNPJ / CPF"),
                          QStringLiteral("Cidade")},
                         linhas);
    // Starts with no row selected. The flag stops both the fill and this reset from writing into
    // the code field.
    m_nome->setCurrentIndex(-1);
    m_escolhendo = false;
}

void TFChecaCliente::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show loads the header's code, so a later show keeps what was typed.
    if (m_mostrado)
        return;
    m_mostrado = true;
    voltaAoCabecalho();
}

void TFChecaCliente::voltaAoCabecalho()
{
    DataSet& cabecalho = *m_dm.VEN_PEDIDOC;
    // An inactive header gives an empty code field.
    m_codigo->setText(cabecalho.active() ? cabecalho.asString(QStringLiteral("CODIGO")) : QString());
    ProcuraCodigo();
    m_codigo->setFocus();
    m_codigo->selectAll();
}

void TFChecaCliente::mostraNaLista(const QString& codigo, const QString& razao)
{
    m_escolhendo = true;
    int linha = -1;
    if (!codigo.isEmpty()) {
        const QAbstractItemModel* m = m_nome->model();
        // Linear search of the code column; the first match wins.
        for (int i = 0; i < m->rowCount() && linha < 0; ++i)
            if (m->index(i, kColunaCodigo).data().toString() == codigo)
                linha = i;
    }
    m_nome->setCurrentIndex(linha);
    // A customer outside the list (another representative's) is still named.
    m_nome->setPlaceholderText(linha < 0 ? razao : QString());
    m_escolhendo = false;
}

void TFChecaCliente::ProcuraCodigo()
{
    // For example, typing "7" rewrites the field to "0007" before the lookup.
    const QString codigo = CompletaCodigoCliente(m_codigo->text());
    if (codigo != m_codigo->text())
        m_codigo->setText(codigo);
    QString razao;
    if (!codigo.isEmpty()) {
        try {
            razao = RazaoSocialCliente(m_dm, codigo);
        } catch (const ErroDataSet& e) {
            TMensagens::MSG_Erro(e.texto());
        }
    }
    // An unknown code passes both code and name empty, which clears the selection and the
    // placeholder.
    mostraNaLista(razao.isEmpty() ? QString() : codigo, razao);
}

void TFChecaCliente::Pesquisa()
{
    const QString codigo = PesquisaCliente(this, m_dm);
    // The search took focus, so the dialog is reactivated and the code field refocused whether or
    // not a customer was picked.
    activateWindow();
    m_codigo->setFocus();
    if (codigo.isEmpty())
        return;
    m_codigo->setText(codigo);
    ProcuraCodigo();
}

void TFChecaCliente::Confirma()
{
    QString codigo = CompletaCodigoCliente(m_codigo->text());
    // An empty code falls back to the combo's selected row; with no row selected it is an error.
    if (codigo.isEmpty()) {
        const int i = m_nome->currentIndex();
        if (i < 0) {
            TMensagens::MSG_Erro(QStringLiteral("Informe o cliente !"));
            // Resets the field to the header's code and refocuses it.
            voltaAoCabecalho();
            return;
        }
        codigo = m_nome->model()->index(i, kColunaCodigo).data().toString();
        m_codigo->setText(codigo);
    }
    // On refusal ChecaCliente has already shown its message and left the header as it was, so the
    // fields are reloaded from the header.
    if (ChecaCliente(m_dm, codigo)) {
        accept();
        return;
    }
    voltaAoCabecalho();
}

bool TFChecaCliente::eventFilter(QObject* obj, QEvent* ev)
{
    // Only F1 in the code field is taken; every other event goes to the base filter.
    if (obj == m_codigo && ev->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F1) {
        Pesquisa();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

void TFChecaCliente::focoMudou(QWidget* antes, QWidget* agora)
{
    // focusChanged is application-wide, so changes while this dialog is hidden are ignored.
    if (!isVisible())
        return;
    // Looks up the code only when focus moves from the code field to another widget of this dialog
    // other than Cancelar, and only if something was typed. Moving to Cancelar runs no query.
    if (antes == m_codigo && agora && agora != m_cancelar && isAncestorOf(agora)
        && !m_codigo->text().trimmed().isEmpty())
        ProcuraCodigo();
    m_status->setText(agora == m_ok         ? QStringLiteral("[Enter]= Confirmar")
                      : agora == m_cancelar ? QStringLiteral("[Enter]= Cancelar")
                                            : QString());
}

// The dialog lives on the stack. A std::exception thrown while building or running it becomes a
// message and false.
bool EscolheCliente(QWidget* pai, TDM_Cupom& dm)
{
    try {
        TFChecaCliente janela(dm, pai);
        return janela.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        return false;
    }
}
