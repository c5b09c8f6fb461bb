#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM_Cupom;

// "Alterar Preço": the price table of the order (the header's CODIGO_DA_TABELA), by code
// or from the list of tables. "OK" writes it into the header; the order window then
// refreshes the prices.
class TFAlteraPreco : public QDialog {
    Q_OBJECT
public:
    explicit TFAlteraPreco(TDM_Cupom& dm, QWidget* parent = nullptr);

    QLineEdit* edCodigo() const { return m_codigo; }
    QComboBox* cbDescricao() const { return m_descricao; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancelar; }
    QLabel* barraStatus() const { return m_status; }

public Q_SLOTS:
    void Confirma();
    void ProcuraCodigo();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void voltaAoCabecalho();
    void focoMudou(QWidget* antes, QWidget* agora);

    TDM_Cupom& m_dm;
    QLineEdit* m_codigo = nullptr;
    QComboBox* m_descricao = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    QLabel* m_status = nullptr;
    bool m_escolhendo = false;
    bool m_mostrado = false;
};
