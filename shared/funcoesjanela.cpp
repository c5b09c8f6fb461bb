/*
 * Gives windows three kinds of behaviour: a folder picker that remembers its last folder,
 * switching between viewing and editing by walking the child widgets, and Enter/Escape movement
 * through controls. The movement needs a screen order: coletaWidget and coletaLayout read the
 * layouts row by row to build it, OrdenaFocoPelaTela turns it into the tab chain, and
 * NavegaEnterEsc steps along that chain. FiltroEnterEsc ties these together as an application-wide
 * event filter, sorting the chain on the window's first show and handling keys afterwards.
 */
#include "funcoesjanela.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// Folder choice

namespace {
QString g_pastaLembrada;
}

QString PastaLembrada() { return g_pastaLembrada; }

QString SelecionaPasta(const QString& titulo, const QString& pastaInicial, bool permiteNovaPasta)
{
    // A non-empty start folder replaces the remembered one. After the dialog the memory holds the
    // chosen folder, or becomes empty when the user cancels or picks something that is not a
    // folder.
    if (!pastaInicial.isEmpty()) g_pastaLembrada = pastaInicial;
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QFileDialog dlg(dono, titulo, g_pastaLembrada);
    dlg.setObjectName(QStringLiteral("dlgSelecionaPasta"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // A read-only model offers no "new folder".
    dlg.setOption(QFileDialog::ReadOnly, !permiteNovaPasta);
    QString escolhida;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
        const QFileInfo info(dlg.selectedFiles().constFirst());
        if (info.isDir()) escolhida = info.absoluteFilePath();
    }
    g_pastaLembrada = escolhida;
    return escolhida;
}

// ---------------------------------------------------------------------------
// Editing state and keyboard movement

namespace {

bool ignorado(const QWidget* w)
{
    const QVariant v = w->property("habilitaEdicao");
    // Only an explicit false excludes a widget. The caller then skips it with its whole subtree,
    // so one property protects a whole panel.
    return v.isValid() && !v.toBool();
}

bool navegador(const QWidget* w)
{
    return w->property("navegador").toBool();
}

void aplicaEdicao(QWidget* w, bool editando, bool dentroDeNavegador)
{
    for (QObject* o : w->children()) {
        auto* filho = qobject_cast<QWidget*>(o);
        if (!filho || filho->isWindow() || ignorado(filho)) continue;
        if (navegador(filho)) {
            // A navigator is disabled while editing. Its contents are walked in navigator mode,
            // where edit controls keep their state and only nested navigators change.
            filho->setEnabled(!editando);
            aplicaEdicao(filho, editando, true);
            continue;
        }
        if (!dentroDeNavegador) {
            if (auto* le = qobject_cast<QLineEdit*>(filho)) {
                le->setReadOnly(!editando);
                MostraSomenteLeitura(le, !editando);
                continue;
            } else if (auto* te = qobject_cast<QTextEdit*>(filho)) {
                te->setReadOnly(!editando);
                MostraSomenteLeitura(te, !editando);
                continue; // its viewport is not ours
            } else if (auto* pe = qobject_cast<QPlainTextEdit*>(filho)) {
                pe->setReadOnly(!editando);
                MostraSomenteLeitura(pe, !editando);
                continue;
            } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(filho)) {
                sb->setReadOnly(!editando); // dates, spins, calculators
                MostraSomenteLeitura(sb, !editando);
                // Not descending keeps the line edit inside a spin box from being set on its own.
                continue;
            } else if (auto* cb = qobject_cast<QComboBox*>(filho)) {
                // A combo has no read-only state: it is locked by disabling.
                cb->setEnabled(editando);
                continue;
            } else if (auto* b = qobject_cast<QAbstractButton*>(filho)) {
                // Check boxes and radio buttons stay enabled. Other buttons are enabled only while
                // editing, and their children are still walked below.
                if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) b->setEnabled(editando);
            }
        }
        aplicaEdicao(filho, editando, dentroDeNavegador);
    }
}

bool listaAberta()
{
    // An open combo list or calendar is a popup window that has the keys.
    return QApplication::activePopupWidget() != nullptr;
}

// A control of janela (or of a child window janela inside a frame) that takes
// the focus by Tab.
bool aceitaFoco(QWidget* w, QWidget* janela)
{
    // A control with a focus proxy is passed over, since focus would land on the proxy, which has
    // its own place in the chain.
    return (w == janela || janela->isAncestorOf(w)) && w->isVisible() && w->isEnabled()
        && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The controls of a window in the order they are read on screen, found through the
// layouts: a grid row by row and left to right, a form row by row, a box in its
// direction; a group, a page or a scrolled area is read whole where it stands.
void coletaLayout(QLayout* l, QList<QWidget*>& saida);

void coletaWidget(QWidget* w, QList<QWidget*>& saida)
{
    if (!w) return;
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // Every page is collected, visible or not, so the order is already complete when the user
        // changes page.
        for (int i = 0; i < t->count(); ++i) coletaWidget(t->widget(i), saida);
        return;
    }
    if (auto* s = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < s->count(); ++i) coletaWidget(s->widget(i), saida);
        return;
    }
    if (auto* s = qobject_cast<QScrollArea*>(w)) {
        coletaWidget(s->widget(), saida);
        return;
    }
    if (auto* s = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < s->count(); ++i) coletaWidget(s->widget(i), saida);
        return;
    }
    const bool grupo = qobject_cast<QGroupBox*>(w) != nullptr;
    if ((w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
        saida << w;
        // Any other focusable control is taken as one stop without looking inside. A group box
        // continues into its contents after itself.
        if (!grupo) return;   // a check-able group is read before its contents
    }
    if (w->layout()) {
        coletaLayout(w->layout(), saida);
        return;
    }
    for (QObject* o : w->children())
        if (auto* f = qobject_cast<QWidget*>(o); f && !f->isWindow()) coletaWidget(f, saida);
}

void coletaItem(QLayoutItem* item, QList<QWidget*>& saida)
{
    if (!item) return;
    if (QWidget* w = item->widget()) coletaWidget(w, saida);
    else if (QLayout* l = item->layout()) coletaLayout(l, saida);
}

void coletaLayout(QLayout* l, QList<QWidget*>& saida)
{
    struct Posicao {
        int linha, coluna, indice;
    };
    QList<Posicao> ordem;
    if (auto* g = qobject_cast<QGridLayout*>(l)) {
        for (int i = 0; i < g->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &r, &c, &rs, &cs);
            ordem << Posicao{r, c, i};
        }
    } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
        for (int i = 0; i < f->count(); ++i) {
            int r = 0;
            QFormLayout::ItemRole papel = QFormLayout::LabelRole;
            f->getItemPosition(i, &r, &papel);
            // The form role stands in for a column, so a row's label comes before its field and a
            // spanning item after both.
            ordem << Posicao{r, int(papel), i};
        }
    } else {
        const auto* b = qobject_cast<QBoxLayout*>(l);
        const bool inverso = b && (b->direction() == QBoxLayout::RightToLeft || b->direction() == QBoxLayout::BottomToTop);
        // Reversed boxes use negative columns so the sort puts the last item first: three items
        // get 0, -1 and -2 and come out as 2, 1, 0.
        for (int i = 0; i < l->count(); ++i) ordem << Posicao{0, inverso ? -i : i, i};
    }
    // Stable sorting keeps items that share a cell in layout order.
    std::stable_sort(ordem.begin(), ordem.end(), [](const Posicao& a, const Posicao& b) {
        return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
    });
    for (const Posicao& p : ordem) coletaItem(l->itemAt(p.indice), saida);
}

class FiltroEnterEsc : public QObject {
public:
    FiltroEnterEsc(QWidget* janela, std::function<bool(QWidget*, QKeyEvent*)> antes)
        : QObject(janela), m_janela(janela), m_antes(std::move(antes)) {}
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        // Shown the first time, every control is in place: Enter and Tab follow the screen.
        if (e->type() == QEvent::Show && alvo == m_janela && !m_ordenada) {
            m_ordenada = true;
            OrdenaFocoPelaTela(m_janela);
            return false;
        }
        if (e->type() != QEvent::KeyPress || !m_janela) return false;
        auto* w = qobject_cast<QWidget*>(alvo);
        // An application-wide filter sees each key event again as it travels to parent widgets.
        // Accepting only the focus widget inside the window handles each press once.
        if (!w || (w != m_janela && !m_janela->isAncestorOf(w)) || w != QApplication::focusWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The caller's hook runs first, and a true result consumes the key. A hook such as
        // EnterPressionaBotao fits this signature.
        if (m_antes && m_antes(w, k)) return true;
        return NavegaEnterEsc(m_janela, k);
    }

private:
    QPointer<QWidget> m_janela;
    std::function<bool(QWidget*, QKeyEvent*)> m_antes;
    bool m_ordenada = false;
};

} // namespace

void MostraSomenteLeitura(QWidget* caixa, bool somenteLeitura)
{
    QPalette p = caixa->palette();
    const QPalette padrao = QApplication::palette(caixa);
    // Only the Base role changes. Read-only boxes take the window colour from the application's
    // palette for that widget class, and editable ones take its normal base.
    p.setBrush(QPalette::Base, somenteLeitura ? padrao.window() : padrao.base());
    caixa->setPalette(p);
}

void HabilitaEdicao(QWidget* janela, bool editando)
{
    if (janela) aplicaEdicao(janela, editando, navegador(janela));
}

QList<QWidget*> OrdemDaTela(QWidget* janela)
{
    QList<QWidget*> ordem;
    if (!janela) return ordem;
    if (janela->layout()) coletaLayout(janela->layout(), ordem);
    else
        for (QObject* o : janela->children())
            if (auto* f = qobject_cast<QWidget*>(o); f && !f->isWindow()) coletaWidget(f, ordem);
    return ordem;
}

void OrdenaFocoPelaTela(QWidget* janela)
{
    const QList<QWidget*> ordem = OrdemDaTela(janela);
    // Links each control to the next. With fewer than two controls nothing changes, and the window
    // itself is never part of the list.
    for (qsizetype i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

bool NavegaEnterEsc(QWidget* janela, QKeyEvent* tecla)
{
    if (!janela || !tecla) return false;
    const int k = tecla->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool esc = k == Qt::Key_Escape;
    // Only a bare Enter or Escape counts. The keypad flag is allowed so the numeric keypad's Enter
    // works, and any other modifier passes the key on.
    if ((!enter && !esc) || (tecla->modifiers() & ~Qt::KeypadModifier)) return false;
    if (listaAberta()) return false;
    QWidget* atual = QApplication::focusWidget();
    if (!atual || (atual != janela && !janela->isAncestorOf(atual))) {
        tecla->accept();
        // When focus is outside the window, the key is swallowed without moving anything.
        return true;
    }
    if (auto* cb = qobject_cast<QComboBox*>(atual); cb && cb->view() && cb->view()->isVisible()) return false;
    QWidget* w = atual;
    for (;;) {
        // Enter walks forward and Escape backward along the tab chain to the next control that
        // takes Tab focus. The loop stops if it comes round to the start.
        w = enter ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual) break;
        if (aceitaFoco(w, janela)) {
            w->setFocus(enter ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    // The key is consumed and true returned even when no control was found, so through the filter
    // Escape does not reach the dialog's own handling.
    tecla->accept();
    return true;
}

bool EnterPressionaBotao(QWidget* foco, QKeyEvent* tecla)
{
    auto* botao = qobject_cast<QPushButton*>(foco);
    const int k = tecla->key();
    if (!botao || (k != Qt::Key_Return && k != Qt::Key_Enter) || (tecla->modifiers() & ~Qt::KeypadModifier))
        return false;
    botao->click();
    return true;
}

void InstalaNavegaEnterEsc(QWidget* janela, std::function<bool(QWidget* foco, QKeyEvent* tecla)> antes)
{
    if (!janela || !qApp) return;
    // The filter's parent is the window, so it goes away together with the window.
    qApp->installEventFilter(new FiltroEnterEsc(janela, std::move(antes)));
}
