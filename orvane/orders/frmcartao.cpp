/*
 * Modal dialog for a card payment: a card name chosen from CAD_CARTOES and a free card number.
 * TrazerDados builds the dialog on the stack, runs exec and copies both values out before the
 * dialog is destroyed. Enter and Escape move the focus between the two fields instead of closing
 * the dialog.
 */
#include "frmcartao.h"

#include "dm_cupom.h"
#include "fbconexao.h"
#include "funcoesjanela.h"
#include "janelastotais.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmDadosCartao::TfrmDadosCartao(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDadosCartao"));
    setWindowTitle(QStringLiteral("Dados Cartão"));
    m_cartao = new QComboBox(this);
    m_cartao->setObjectName(QStringLiteral("cbCartao"));
    m_cartao->setMinimumWidth(200);
    // NOME_DO_CARTAO is selected twice, once for each column CarregaEscolha reads, so the stored
    // value and the shown text are the same name.
    CarregaEscolha(m_cartao, dm.Conexao(),
                   QStringLiteral("SELECT NOME_DO_CARTAO, NOME_DO_CARTAO FROM CAD_CARTOES ORDER BY 1"));
    m_numero = new QLineEdit(this);
    m_numero->setObjectName(QStringLiteral("edNumero"));
    m_numero->setMaxLength(30);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), this);
    auto* cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {m_ok, cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    // "&Ok" accepts without any check, so an empty number can be returned.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Cartão"), m_cartao);
    f->addRow(QStringLiteral("N°"), m_numero);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(botoes);

    // Enter: card → number → "&Ok". Escape in the number back to the card, elsewhere cancels.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        const int k = tecla->key();
        // Escape is handled whatever the modifiers: from the number it goes back to the card,
        // anywhere else it cancels.
        if (k == Qt::Key_Escape) {
            if (foco == m_numero)
                m_cartao->setFocus();
            else
                reject();
            return true;
        }
        // Enter moves from the card to the number and from the number to "&Ok"; on a button it
        // falls through and presses that button.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (foco == m_cartao) { m_numero->setFocus(); return true; }
            if (foco == m_numero) { m_ok->setFocus(); return true; }
        }
        return EnterPressionaBotao(foco, tecla);
    });
    m_cartao->setFocus();
}

QString TfrmDadosCartao::Nome() const { return m_cartao->currentText(); }
// The number is returned trimmed; the name is the box's current text.
QString TfrmDadosCartao::Numero() const { return m_numero->text().trimmed(); }

bool TfrmDadosCartao::TrazerDados(TDM_Cupom& dm, QString* nome, QString* numero, QWidget* parent)
{
    TfrmDadosCartao janela(dm, parent);
    // exec blocks until the window closes; the values are read before janela leaves scope.
    const bool ok = janela.exec() == QDialog::Accepted;
    *nome = ok ? janela.Nome() : QString();
    *numero = ok ? janela.Numero() : QString();
    return ok;
}
