/*
 * Marks controls that failed a check with a 16-pixel error icon beside them, and records each
 * failure in order. The icon is a MarcaErro label owned by the control's parent, or by the control
 * itself when it is a window. It is found again by its object name and by a property that points
 * at its control, so one TValida can remove a mark that another made. marca removes the previous
 * mark before adding a new one, and saves the control's tooltip so that desmarca can restore it.
 */
#include "valida.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace {

const char* const kNomeMarca = "marcaErro";
const char* const kControle = "controleMarcado";
const char* const kDicaOriginal = "dicaAntesDaMarca";

// Error icon kept beside its control, following it when it moves.
class MarcaErro : public QLabel {
public:
    // The label is a sibling of an ordinary control, so the control's geometry() and the label's
    // move() use the same parent coordinates.
    MarcaErro(QWidget* controle, const QString& mensagem)
        : QLabel(controle->isWindow() ? controle : controle->parentWidget()), m_controle(controle)
    {
        setObjectName(QLatin1String(kNomeMarca));
        setProperty(kControle, QVariant::fromValue<QObject*>(controle));
        setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(16, 16));
        setFixedSize(16, 16);
        setToolTip(mensagem);
        controle->installEventFilter(this);
        reposiciona();
        // The mark of a child control shows even while that control is hidden; after that, the
        // Hide and Show events keep the two in step.
        setVisible(controle->isVisible() || !controle->isWindow());
        raise();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_controle) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize: reposiciona(); break;
            case QEvent::Hide: hide(); break;
            case QEvent::Show: show(); break;
            default: break;
            }
        }
        // Returning false lets the control handle every event as usual.
        return false;
    }

private:
    void reposiciona()
    {
        // A window control gets no position: the label is its child and stays where it was first
        // placed.
        if (!m_controle || m_controle->isWindow()) return;
        const QRect g = m_controle->geometry();
        // 3 pixels right of the control and centred on it: a 24-pixel-high control at top 10 puts
        // the icon at top 10 + (24 - 16) / 2 = 14.
        move(g.right() + 3, g.top() + (g.height() - 16) / 2);
    }
    QPointer<QWidget> m_controle;
};

MarcaErro* procuraMarca(const QWidget* controle)
{
    if (!controle) return nullptr;
    QWidget* dono = controle->isWindow() ? const_cast<QWidget*>(controle) : controle->parentWidget();
    if (!dono) return nullptr;
    const auto marcas = dono->findChildren<QLabel*>(QLatin1String(kNomeMarca), Qt::FindDirectChildrenOnly);
    for (QLabel* l : marcas)
        if (qvariant_cast<QObject*>(l->property(kControle)) == controle) return static_cast<MarcaErro*>(l);
    return nullptr;
}

} // namespace

QWidget* TValida::marcaDe(const QWidget* controle)
{
    return procuraMarca(controle);
}

void TValida::desmarca(QWidget* controle)
{
    if (MarcaErro* m = procuraMarca(controle)) {
        controle->removeEventFilter(m);
        delete m;
        const QVariant dica = controle->property(kDicaOriginal);
        if (dica.isValid()) {
            controle->setToolTip(dica.toString());
            controle->setProperty(kDicaOriginal, QVariant());
        }
    }
}

void TValida::marca(QWidget* controle, const QString& mensagem, bool foco)
{
    // The failure is recorded even for a null control, so the summary still holds its message.
    m_falhas.append({controle, mensagem});
    if (!controle) return;
    desmarca(controle);
    new MarcaErro(controle, mensagem);
    // Read after desmarca has restored any earlier tooltip, so the saved tooltip is never a
    // previous error message.
    controle->setProperty(kDicaOriginal, controle->toolTip());
    controle->setToolTip(mensagem);
    if (foco) controle->setFocus(Qt::OtherFocusReason);
}

bool TValida::verifica(QWidget* controle, bool temValor, const QString& mensagem, bool foco)
{
    if (temValor) {
        desmarca(controle);
        return true;
    }
    marca(controle, mensagem, foco);
    return false;
}

bool TValida::ValidaErros(QWidget* controle, const CampoRef& campo, const QString& mensagem)
{
    return verifica(controle, CampoTemValor(campo), mensagem, m_variante == Variante::Nidral);
}

bool TValida::ValidaErros(QWidget* controle, TipoCampo tipo, const QVariant& valor, const QString& mensagem)
{
    return verifica(controle, CampoTemValor(tipo, valor), mensagem, m_variante == Variante::Nidral);
}

void TValida::ValidaParametos(QWidget* controle, const QString& mensagem)
{
    marca(controle, mensagem, true);
}

bool TValida::Campo(QWidget* controle, const CampoRef& campo, const QString& mensagem)
{
    return verifica(controle, CampoTemValor(campo), mensagem, true);
}

bool TValida::Campo(QWidget* controle, TipoCampo tipo, const QVariant& valor, const QString& mensagem)
{
    return verifica(controle, CampoTemValor(tipo, valor), mensagem, true);
}

void TValida::Controller(QWidget* controle, const QString& mensagem)
{
    marca(controle, mensagem, true);
}

QStringList TValida::resumo() const
{
    QStringList r;
    for (const Falha& f : m_falhas) r.append(f.mensagem);
    return r;
}

void TValida::limpa()
{
    // QPointer turns a destroyed control into null, which is skipped.
    for (const Falha& f : m_falhas)
        if (f.controle) desmarca(f.controle);
    m_falhas.clear();
}
