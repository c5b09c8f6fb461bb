/*
 * Provides a line edit for dd/MM/yyyy dates with an input mask and a calendar popup, opened by the
 * trailing button, F4 or Alt+Down. The held date, m_data, changes in three ways. setDate rewrites
 * the text and clears the modified flag. confirma accepts typed text once leTexto has validated
 * it. escolheData takes a calendar pick, goes through setDate and emits escolhida. Typed text does
 * not reach m_data until confirma succeeds. leTexto is the shared parser, and its motivo text
 * explains a refusal.
 */
#include "campodata.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}

CampoData::CampoData(QWidget* parent) : QLineEdit(parent)
{
    // The mask keeps the slashes in place, and the blank character is a space, so an empty field
    // reads "  /  /    ".
    setInputMask(QStringLiteral("00/00/0000; "));
    setText(QString());
    m_botao = addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
                        QLineEdit::TrailingPosition);
    m_botao->setToolTip(QStringLiteral("Calendário (F4)"));
    connect(m_botao, &QAction::triggered, this, &CampoData::abreCalendario);
    // Wide enough for a full date plus room for the calendar button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
}

void CampoData::setDate(const QDate& data)
{
    // An invalid date is stored as a null date and shown as empty text.
    m_data = data.isValid() ? data : QDate();
    setText(m_data.isValid() ? m_data.toString(kFormato) : QString());
    // A date set by code does not count as a user edit.
    setModified(false);
}

bool CampoData::leTexto(const QString& texto, QDate* data, QString* motivo)
{
    const QString t = texto.trimmed();
    QString digitos = t;
    digitos.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    // A blank mask is accepted as no date, and motivo is left untouched.
    if (digitos.isEmpty()) {
        if (data) *data = QDate();
        return true;
    }
    auto recusa = [&](const QString& m) {
        if (motivo) *motivo = m;
        return false;
    };
    const QStringList partes = t.split(QLatin1Char('/'));
    bool ok[3] = {false, false, false};
    int n[3] = {0, 0, 0};
    bool completa = partes.size() == 3;
    for (int i = 0; completa && i < 3; ++i) {
        const QString p = partes[i].trimmed();
        // Day and month take one or two digits and the year exactly four. "31/02/2024" passes this
        // test but builds an invalid QDate, so it is refused as "Data inválida".
        const bool tamanho = i == 2 ? p.size() == 4 : (p.size() == 1 || p.size() == 2);
        n[i] = p.toInt(&ok[i]);
        completa = tamanho && ok[i];
    }
    if (!completa)
        return recusa(QStringLiteral("Data incompleta: \"%1\". Digite dia, mês e ano (dd/mm/aaaa).").arg(t));
    const QDate d(n[2], n[1], n[0]);
    // Years before 1900 are refused even when the date exists.
    if (!d.isValid() || n[2] < 1900)
        return recusa(QStringLiteral("Data inválida: \"%1\".").arg(t));
    if (data) *data = d;
    return true;
}

bool CampoData::confirma(QString* motivo)
{
    QDate d;
    if (!leTexto(text(), &d, motivo))
        return false;
    m_data = d;
    return true;
}

QCalendarWidget* CampoData::calendario() const
{
    // Gives a calendar only while the popup is shown.
    return m_popup && m_popup->isVisible() ? m_popup->findChild<QCalendarWidget*>() : nullptr;
}

void CampoData::abreCalendario()
{
    if (isReadOnly() || !isEnabled())
        return;
    // Only one popup at a time; WA_DeleteOnClose makes closing the earlier one delete it.
    if (m_popup)
        m_popup->close();
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(popup);
    l->setContentsMargins(0, 0, 0, 0);
    auto* cal = new QCalendarWidget(popup);
    // The box's date, the one being typed when it is whole, else today.
    QDate inicio;
    // Text that is incomplete or blank falls back to the held date, or to today.
    if (!leTexto(text(), &inicio) || !inicio.isValid())
        inicio = m_data.isValid() ? m_data : QDate::currentDate();
    cal->setSelectedDate(inicio);
    cal->setCurrentPage(inicio.year(), inicio.month());
    l->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, this, &CampoData::escolheData);
    // clicked covers mouse picks; activated covers Enter and double-click.
    connect(cal, &QCalendarWidget::activated, this, &CampoData::escolheData);
    m_popup = popup;
    popup->adjustSize();
    // Places the popup just below the field.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}

void CampoData::escolheData(const QDate& data)
{
    if (m_popup)
        m_popup->close();
    // A pick without a valid date only closes the popup.
    if (!data.isValid())
        return;
    setDate(data);
    setFocus();
    Q_EMIT escolhida(data);
}

void CampoData::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier)
        || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        abreCalendario();
        e->accept();
        return;
    }
    // Only digits and the separator are typed: any other character would first wipe the
    // selected date and then be dropped by the mask.
    const QString t = e->text();
    // Keys with Ctrl, Alt or Meta pass through, so shortcuts such as copy and paste keep working.
    const bool textoLivre = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (textoLivre && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t.at(0) != QLatin1Char('/')) {
        QApplication::beep();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
