/*
 * Keeps at most one instance of each MDI child window. AbreJanela brings the window in the
 * caller's QPointer forward while it still exists. Otherwise it builds the window with cria, puts
 * it in a sub-window, adds a bar button, then maximises or sizes and centres it. MolduraDe and
 * CentraNaArea find and place the frame.
 */
#include "abrejanela.h"

#include "barrabotoes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// The wait cursor for the length of a scope, restored whatever happens.
struct CursorEspera {
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

QMdiSubWindow* MolduraDe(const QWidget* filho)
{
    // Starts from the parent, not the widget itself, so a QMdiSubWindow passed in is not returned
    // as its own frame.
    for (QWidget* w = filho ? filho->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

void CentraNaArea(QMdiSubWindow* moldura)
{
    if (!moldura || !moldura->mdiArea())
        return;
    const QSize area = moldura->mdiArea()->viewport()->size();
    const QSize janela = moldura->size();
    // Clamped at 0, so a frame larger than the viewport goes to the top-left corner. A 400-wide
    // frame in a 1000-wide area goes to x = 300.
    moldura->move(qMax(0, (area.width() - janela.width()) / 2), qMax(0, (area.height() - janela.height()) / 2));
}

QWidget* AbreJanela(QMdiArea* area, TBarraBotoes* barra, QPointer<QWidget>& janela, int imagem,
                    const std::function<QWidget*()>& cria)
{
    CursorEspera cursor;
    // The QPointer is null once the earlier window was deleted, which sends the call to the
    // creation branch.
    if (janela) {
        QMdiSubWindow* sub = MolduraDe(janela);
        if (sub) {
            if (sub->isMinimized())
                sub->showNormal();
            area->setActiveSubWindow(sub);
        } else {
            janela->show();
            janela->raise();
        }
        return janela;
    }

    QWidget* novo = cria();
    if (!novo)
        return nullptr;
    // Both the widget and its frame delete themselves on close, and the QPointer set below then
    // becomes null on its own.
    novo->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(novo);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (barra && !barra->Imagem(imagem).isNull())
        sub->setWindowIcon(barra->Imagem(imagem));
    janela = novo;
    if (barra)
        barra->AddButton(sub, imagem);
    if (novo->property("maximizada").toBool()) {
        sub->showMaximized();
    } else {
        // The size hint is grown to at least the widget's minimum size, then capped to the
        // viewport.
        sub->resize(sub->sizeHint().expandedTo(novo->minimumSize()).boundedTo(area->viewport()->size()));
        CentraNaArea(sub);
        sub->show();
    }
    area->setActiveSubWindow(sub);
    return novo;
}
