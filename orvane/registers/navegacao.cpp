#include "navegacao.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QAbstractItemView>

namespace {

bool aceitaFoco(QWidget* w, QWidget* janela)
{
    return janela->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
           && !w->focusProxy();
}

class FiltroNavegacao : public QObject {
public:
    FiltroNavegacao(QWidget* janela, std::function<bool(QWidget*, QKeyEvent*)> antes)
        : QObject(janela), m_janela(janela), m_antes(std::move(antes)) {}

    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !m_janela)
            return false;
        auto* w = qobject_cast<QWidget*>(alvo);
        if (!w || (w != m_janela && !m_janela->isAncestorOf(w)) || w != QApplication::focusWidget())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (m_antes && m_antes(w, k))
            return true;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        if ((!enter && !esc) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (QApplication::activePopupWidget())
            return false;
        if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->view() && cb->view()->isVisible())
            return false;
        QWidget* p = w;
        for (;;) {
            p = enter ? p->nextInFocusChain() : p->previousInFocusChain();
            if (!p || p == w)
                break;
            if (aceitaFoco(p, m_janela)) {
                p->setFocus(enter ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QPointer<QWidget> m_janela;
    std::function<bool(QWidget*, QKeyEvent*)> m_antes;
};

} // namespace

void InstalaNavegacao(QWidget* janela, std::function<bool(QWidget*, QKeyEvent*)> antes)
{
    if (janela && qApp)
        qApp->installEventFilter(new FiltroNavegacao(janela, std::move(antes)));
}
