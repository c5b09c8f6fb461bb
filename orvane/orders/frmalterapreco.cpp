/*
 * Dialog that sets the order header's price table code (CODIGO_DA_TABELA of the header in
 * TDM_Cupom). A code field and a list of active tables are kept in step. ProcuraCodigo selects the
 * list entry for the typed code; it runs on F1, on the first show, and when focus leaves the code
 * field. Picking an entry copies its code into the field when CodigoDaLista accepts it, and
 * m_escolhendo keeps ProcuraCodigo's own selections from copying back. Confirma writes the code
 * into the header and accepts; on an error it reloads both fields from the header.
 */
#include "frmalterapreco.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "regraspedido.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A code chosen from the list goes into the code field when it is numeric from its
// second character on.
bool CodigoDaLista(const QString& codigo)
{
    // Only the characters after the first must be digits: "T01" passes, while "1" (too short) and
    // "A1B" fail.
    if (codigo.size() < 2)
        return false;
    for (qsizetype i = 1; i < codigo.size(); ++i)
        if (!codigo.at(i).isDigit())
            return false;
    return true;
}

} // namespace

TFAlteraPreco::TFAlteraPreco(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FAlteraPreco"));
    setWindowTitle(QStringLiteral("Alterar Preço"));
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("edCodigo"));
    // The field takes at most five characters.
    m_codigo->setMaxLength(5);
    m_codigo->setMaximumWidth(90);
    // The filter lets eventFilter catch F1 in this field.
    m_codigo->installEventFilter(this);
    m_descricao = new QComboBox(this);
    m_descricao->setObjectName(QStringLiteral("cbDescricao"));
    m_descricao->setMinimumWidth(320);
    auto* rotuloCodigo = new QLabel(QStringLiteral("Có&digo"), this);
    rotuloCodigo->setBuddy(m_codigo);
    auto* rotuloDescricao = new QLabel(QStringLiteral("&Descrição"), this);
    rotuloDescricao->setBuddy(m_descricao);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {m_ok, m_cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("barraStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(22);

    try {
        // Each entry shows the description and carries the code as its data. A load error is
        // reported, and the list keeps whatever was added before it.
        for (const auto& [codigo, descricao] : TabelasPrecoAtivas(dm.Conexao()))
            m_descricao->addItem(descricao, codigo);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    // No entry is selected until voltaAoCabecalho runs on the first show.
    m_descricao->setCurrentIndex(-1);
    connect(m_descricao, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Ignores the selections ProcuraCodigo makes and cleared selections (index -1).
        if (m_escolhendo || i < 0)
            return;
        const QString codigo = m_descricao->itemData(i).toString();
        // A code that fails CodigoDaLista leaves the field as it was, and Confirma prefers a
        // non-empty field over the list.
        if (CodigoDaLista(codigo))
            m_codigo->setText(codigo);
    });
    connect(m_ok, &QPushButton::clicked, this, &TFAlteraPreco::Confirma);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QGridLayout;
    campos->addWidget(rotuloCodigo, 0, 0);
    campos->addWidget(m_codigo, 0, 1);
    campos->addWidget(rotuloDescricao, 1, 0);
    campos->addWidget(m_descricao, 1, 1, 1, 2);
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
    setTabOrder(m_codigo, m_descricao);
    setTabOrder(m_descricao, m_ok);
    setTabOrder(m_ok, m_cancelar);

    // focusChanged is application-wide; focoMudou skips changes while the dialog is hidden.
    connect(qApp, &QApplication::focusChanged, this, &TFAlteraPreco::focoMudou);
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Any modifier other than the keypad one leaves the key unhandled.
        if (tecla->modifiers() & ~Qt::KeypadModifier)
            return false;
        // Escape closes the dialog only from the code field; elsewhere the key goes to
        // EnterPressionaBotao.
        if (tecla->key() == Qt::Key_Escape && foco == m_codigo) {
            reject();
            return true;
        }
        return EnterPressionaBotao(foco, tecla);
    });
}

void TFAlteraPreco::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show loads from the header, so later shows keep what was typed.
    if (m_mostrado)
        return;
    m_mostrado = true;
    voltaAoCabecalho();
}

void TFAlteraPreco::voltaAoCabecalho()
{
    DataSet& c = *m_dm.VEN_PEDIDOC;
    // An inactive header gives an empty code, and with it no selection.
    m_codigo->setText(c.active() ? c.asString(QStringLiteral("CODIGO_DA_TABELA")) : QString());
    ProcuraCodigo();
    m_codigo->setFocus();
    m_codigo->selectAll();
    m_status->setText(QStringLiteral("Informe o código da Tabela. [Enter]=Pesquisar"));
}

void TFAlteraPreco::ProcuraCodigo()
{
    const QString codigo = m_codigo->text().trimmed();
    m_escolhendo = true;
    // An empty code clears the selection; a code not in the list makes findData return -1, which
    // also leaves nothing selected.
    m_descricao->setCurrentIndex(codigo.isEmpty() ? -1 : m_descricao->findData(codigo));
    // A code outside the list gets its description as placeholder text, which the box shows while
    // nothing is selected.
    if (!codigo.isEmpty() && m_descricao->currentIndex() < 0) {
        // A table outside the list is still named.
        try {
            m_descricao->setPlaceholderText(DescricaoTabelaPreco(m_dm.Conexao(), codigo));
        } catch (const ErroDataSet& e) {
            TMensagens::MSG_Erro(e.texto());
        }
    } else {
        m_descricao->setPlaceholderText(QString());
    }
    // Cleared only after every selection change made here, so the lambda ignores all of them.
    m_escolhendo = false;
}

void TFAlteraPreco::Confirma()
{
    QString codigo = m_codigo->text().trimmed();
    // With the field empty, the selected entry supplies the code; with neither, the user is told
    // and sent back.
    if (codigo.isEmpty()) {
        if (m_descricao->currentIndex() < 0) {
            TMensagens::MSG_Erro(QStringLiteral("Informe a tabela !"));
            voltaAoCabecalho();
            return;
        }
        codigo = m_descricao->currentData().toString();
        m_codigo->setText(codigo);
    }
    try {
        // A non-empty field wins over a different list selection. If setValue throws, the dialog
        // stays open and both fields are reloaded from the header.
        m_dm.VEN_PEDIDOC->setValue(QStringLiteral("CODIGO_DA_TABELA"), codigo);
        accept();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        voltaAoCabecalho();
    }
}

bool TFAlteraPreco::eventFilter(QObject* obj, QEvent* ev)
{
    // F1 in the code field runs the search and is consumed; every other event goes on to QDialog.
    if (obj == m_codigo && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F1) {
        ProcuraCodigo();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

void TFAlteraPreco::focoMudou(QWidget* antes, QWidget* agora)
{
    if (!isVisible())
        return;
    // Leaving a non-empty code field for another widget of this dialog runs the search, except
    // toward Cancelar, so cancelling does not trigger a lookup or its error first.
    if (antes == m_codigo && agora && agora != m_cancelar && isAncestorOf(agora) && !m_codigo->text().trimmed().isEmpty())
        ProcuraCodigo();
    // Status text follows the focused widget; any other widget gets an empty bar.
    m_status->setText(agora == m_codigo      ? QStringLiteral("Informe o código da Tabela. [Enter]=Pesquisar")
                      : agora == m_descricao ? QStringLiteral("Selecione a Tabela")
                      : agora == m_ok        ? QStringLiteral("[Enter]= Confirmar")
                      : agora == m_cancelar  ? QStringLiteral("[Enter]= Cancelar")
                                             : QString());
}
