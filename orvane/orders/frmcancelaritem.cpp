/*
 * Dialog asking for the sequence of the item to cancel, pre-filled with the sequence passed in.
 * Confirma parses the number and accepts only when the order's LocalizaItem finds it. Otherwise it
 * shows "Item não existe !" and puts the focus back on the field.
 */
#include "frmcancelaritem.h"

#include "funcoesjanela.h"
#include "mensagens.h"
#include "pedido.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFCancelarItem::TFCancelarItem(TPedido& pedido, int sequencia, QWidget* parent)
    : QDialog(parent)
    , m_pedido(pedido)
{
    setObjectName(QStringLiteral("FCancelarItem"));
    setWindowTitle(QStringLiteral("Cancelar Item"));
    m_item = new QLineEdit(QString::number(sequencia), this);
    m_item->setObjectName(QStringLiteral("edItem"));
    // Only whole numbers from 0 to 999999 can be typed; the validator is parented to the field.
    m_item->setValidator(new QIntValidator(0, 999999, m_item));
    m_item->setMaximumWidth(100);
    m_item->setAlignment(Qt::AlignRight);
    auto* rotulo = new QLabel(QStringLiteral("Nº do Item:"), this);
    rotulo->setBuddy(m_item);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {m_ok, m_cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    connect(m_ok, &QPushButton::clicked, this, &TFCancelarItem::Confirma);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(m_item);
    linha->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(linha);
    l->addSpacing(6);
    l->addLayout(botoes);

    // Escape in the number goes to "Cancelar"; Enter on a button presses it.
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Keys with modifiers other than the keypad one are left to the default handling.
        if (tecla->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (tecla->key() == Qt::Key_Escape && foco == m_item) {
            m_cancelar->setFocus();
            return true;
        }
        return EnterPressionaBotao(foco, tecla);
    });
    // Focus and selection let a typed number replace the pre-filled sequence at once.
    m_item->setFocus();
    m_item->selectAll();
}

void TFCancelarItem::Confirma()
{
    bool ok = false;
    // Empty or unparsable text leaves ok false, which leads to the error path without calling
    // LocalizaItem.
    const int n = m_item->text().trimmed().toInt(&ok);
    // LocalizaItem runs only on a parsed number, and its true result is what closes the dialog.
    if (ok && m_pedido.LocalizaItem(n)) {
        accept();
        return;
    }
    TMensagens::MSG_Erro(QStringLiteral("Item não existe !"));
    m_item->setFocus();
    m_item->selectAll();
}
