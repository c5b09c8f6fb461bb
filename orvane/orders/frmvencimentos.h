#pragma once

#include <QDialog>

class QTableView;
class TDM_Cupom;

// The due dates of a stored order, read-only ("Vencimentos"): its values, discount and
// payment above, the due-date list below. "Fechar" or Escape closes it.
class TfrmVencimentos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVencimentos(TDM_Cupom& dm, QWidget* parent = nullptr);
    QTableView* gradeVencimentos() const { return m_lista; }

protected:
    bool event(QEvent* e) override;

private:
    QTableView* m_lista = nullptr;
    class QStatusBar* m_barra = nullptr;
};
