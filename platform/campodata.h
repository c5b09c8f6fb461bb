#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

// A date box that may be empty: typed as "dd/MM/yyyy" over a mask (digits only, the
// slashes are skipped), or picked on a calendar (the button at its end, F4 or Alt+Down).
// The calendar opens at the box's date, or today when the box holds none.
//
// The typed text becomes a date only when the edit is complete: date() gives the last
// complete date (set by code, picked, or confirmed by confirma()), never a half-typed
// one. A bound box is written by the edit-field binder when editing finishes.
class CampoData : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget* parent = nullptr);

    // The date shown; null when the box is empty.
    QDate date() const { return m_data; }
    // Shows a date (a null one empties the box); no signal.
    void setDate(const QDate& data);

    // Reads the text typed: true when it is empty or a whole valid date, which becomes
    // date(); false otherwise, with *motivo saying why (the date stays as it was).
    bool confirma(QString* motivo = nullptr);
    // The text typed as a date: a null date for an empty box; false (and *motivo) for a
    // partial or impossible date.
    static bool leTexto(const QString& texto, QDate* data, QString* motivo = nullptr);

    // Opens the calendar (nothing when the box is read-only or disabled).
    void abreCalendario();
    // The calendar while it is open (tests pick a day on it), else nullptr.
    QCalendarWidget* calendario() const;
    // A day chosen as on the calendar: the calendar closes, the box shows the day and
    // escolhida is emitted.
    void escolheData(const QDate& data);

Q_SIGNALS:
    // A day picked on the calendar: the box shows it and date() holds it.
    void escolhida(const QDate& data);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QDate m_data;
    QAction* m_botao = nullptr;
    QPointer<QWidget> m_popup;
};
