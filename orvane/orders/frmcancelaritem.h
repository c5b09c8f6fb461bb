#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TPedido;

// "Cancelar Item": the sequence of the item row to cancel. "OK" makes that row the
// order's current item (the order window then deletes it); a sequence the order does
// not have is refused with "Item não existe !" and the dialog stays.
class TFCancelarItem : public QDialog {
    Q_OBJECT
public:
    TFCancelarItem(TPedido& pedido, int sequencia, QWidget* parent = nullptr);

    QLineEdit* edItem() const { return m_item; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancelar; }

public Q_SLOTS:
    void Confirma();

private:
    TPedido& m_pedido;
    QLineEdit* m_item = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
};
