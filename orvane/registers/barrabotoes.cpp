/*
 * Keeps one toolbar button per open window in parallel lists (buttons, windows, raw keys, bar
 * actions, separators) that share one index, and every removal goes through removeIndice to keep
 * them aligned. A click runs m_mostrar to bring the button's window forward. A right-click records
 * the button in FObjeto for the popup menu. A window's destruction removes its button, and
 * quantidadeMudou reports the count after each add and each removal.
 */
#include "barrabotoes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

TBarraBotoes::TBarraBotoes(QToolBar* barra, QMenu* popup, QList<QIcon> imagens, QObject* parent)
    : QObject(parent), FBar(barra), FPopupMenu(popup), FImageList(std::move(imagens))
{
    // A sub-window is restored and activated through its area, or just shown when it has none; any
    // other widget is restored, raised and activated by itself.
    m_mostrar = [](QWidget* janela) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(janela)) {
            if (sub->isMinimized())
                sub->showNormal();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
            else
                sub->show();
            return;
        }
        if (janela->isMinimized())
            janela->showNormal();
        janela->show();
        janela->raise();
        janela->activateWindow();
    };
}

TBarraBotoes::~TBarraBotoes() = default;

int TBarraBotoes::indiceDe(const QObject* janela) const
{
    // Looks the object up in m_chaves by raw pointer, so the destroyed handler can still find its
    // row.
    return int(m_chaves.indexOf(janela));
}

QToolButton* TBarraBotoes::AddButton(QWidget* janela, int imagem)
{
    if (!janela || !FBar)
        return nullptr;
    // A window already on the bar keeps its one button: the existing button is returned and imagem
    // is ignored.
    if (QToolButton* existente = Botao(janela))
        return existente;

    auto* botao = new QToolButton(FBar);
    botao->setObjectName(QStringLiteral("btnJanela"));
    botao->setText(janela->windowTitle());
    botao->setToolTip(janela->windowTitle());
    // An imagem out of range leaves the button without an icon.
    if (imagem >= 0 && imagem < FImageList.size())
        botao->setIcon(FImageList.at(imagem));
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setAutoRaise(false);
    botao->setStyleSheet(QStringLiteral(
        "QToolButton#btnJanela { background: #A6CAF0; color: black; border: 1px solid #7f9fc4;"
        " border-radius: 3px; padding: 2px 8px; }"
        "QToolButton#btnJanela:hover { background: #FFD6AA; }"
        "QToolButton#btnJanela:pressed { background: #FF8000; }"));
    // The width fits the title text plus 30 pixels.
    botao->setMinimumWidth(QFontMetrics(botao->font()).horizontalAdvance(janela->windowTitle()) + 30);
    // The filter passes right-clicks and context-menu events to eventFilter.
    botao->installEventFilter(this);

    // The click handler holds a QPointer, so a click after the window is gone does nothing.
    QPointer<QWidget> alvo(janela);
    connect(botao, &QToolButton::clicked, this, [this, alvo] {
        if (alvo && m_mostrar)
            m_mostrar(alvo);
    });
    connect(janela, &QWidget::windowTitleChanged, botao, [botao](const QString& t) {
        botao->setText(t);
        botao->setToolTip(t);
    });
    // Removing the button on destruction ties its life to the window's; DelButton does the same on
    // request.
    connect(janela, &QObject::destroyed, this, [this](QObject* o) {
        const int i = indiceDe(o);
        if (i >= 0)
            removeIndice(i);
    });

    // Each window starts its own group on the bar.
    m_separadores << (FLtBotoes.isEmpty() ? nullptr : FBar->addSeparator());
    // The separator slot (null for the first button) and the bar action take the same index as the
    // button.
    m_itens << FBar->addWidget(botao);

    FLtBotoes << botao;
    FLtFormularios << QPointer<QWidget>(janela);
    m_chaves << janela;
    Q_EMIT quantidadeMudou(Quantidade());
    return botao;
}

void TBarraBotoes::removeIndice(int i)
{
    // Every list is cut at the same index before anything is deleted.
    QToolButton* botao = FLtBotoes.takeAt(i);
    QAction* item = m_itens.takeAt(i);
    QAction* separador = m_separadores.takeAt(i);
    FLtFormularios.removeAt(i);
    m_chaves.removeAt(i);
    if (FBar) {
        // A row without a separator was the first one, so the next row's separator is removed to
        // keep the bar from starting with one: with A|B|C, removing A leaves B|C.
        if (separador) {
            FBar->removeAction(separador);
            delete separador;
        } else if (i < m_separadores.size() && m_separadores.at(i)) {
            // The first button went: the next one no longer needs its separator.
            FBar->removeAction(m_separadores.at(i));
            delete m_separadores.at(i);
            m_separadores[i] = nullptr;
        }
        FBar->removeAction(item);
    }
    // FObjeto is cleared so a later popup action cannot reach the deleted button.
    if (FObjeto == botao)
        FObjeto = nullptr;
    // The bar's item owns the button (it was handed over by addWidget).
    if (item)
        delete item;
    else
        delete botao;
    Q_EMIT quantidadeMudou(Quantidade());
}

void TBarraBotoes::DelButton(QWidget* janela)
{
    const int i = indiceDe(janela);
    if (i >= 0)
        removeIndice(i);
}

QToolButton* TBarraBotoes::Botao(const QWidget* janela) const
{
    const int i = indiceDe(janela);
    return i >= 0 ? FLtBotoes.at(i) : nullptr;
}

QWidget* TBarraBotoes::GetForm(const QAbstractButton* botao) const
{
    // Returns the window's QPointer as a raw pointer, which is null if that window is already
    // gone.
    for (int i = 0; i < FLtBotoes.size(); ++i)
        if (FLtBotoes.at(i) == botao)
            return FLtFormularios.at(i);
    return nullptr;
}

QWidget* TBarraBotoes::FomularioSelecionadoPopup() const
{
    return FObjeto ? GetForm(FObjeto) : nullptr;
}

bool TBarraBotoes::eventFilter(QObject* obj, QEvent* ev)
{
    if (auto* botao = qobject_cast<QToolButton*>(obj)) {
        // A right press only records the button. The context-menu event that follows opens the
        // popup at the cursor and is consumed.
        if (ev->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(ev)->button() == Qt::RightButton) {
            FObjeto = botao;
        } else if (ev->type() == QEvent::ContextMenu && FPopupMenu) {
            FObjeto = botao;
            FPopupMenu->popup(static_cast<QContextMenuEvent*>(ev)->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(obj, ev);
}
