#pragma once

#include <QDialog>

class DataSet;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TDM_Cupom;

// "Consulta de Vendas": the orders of a period of the logged-in company, to reopen one
// ("Ok") or to copy one into a new order ("Copiar"). The period is kept in the settings
// (CONSULTA_VENDA) and used again when the parameter MANTEM_ULTIMA_CONSULTA is "S".
class TFConsultaVenda : public QDialog {
    Q_OBJECT
public:
    explicit TFConsultaVenda(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TFConsultaVenda() override;

    // The chosen order after "Ok".
    QString FNum_Pedido;
    QString FNumNotaGerada;

    QDateEdit* edInicio() const { return m_inicio; }
    QDateEdit* edFim() const { return m_fim; }
    QTableView* grade() const { return m_grade; }
    QPushButton* btnIr() const { return m_ir; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnCopiar() const { return m_copiar; }
    QPushButton* btnFechar() const { return m_fechar; }
    QLabel* barraStatus() const { return m_status; }
    DataSet* resultado() const { return m_vendas; }

public Q_SLOTS:
    void Pesquisa();
    void Escolhe();
    void Copia();

protected:
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void atualizaStatus();

    TDM_Cupom& m_dm;
    DataSet* m_vendas = nullptr;
    QDateEdit* m_inicio = nullptr;
    QDateEdit* m_fim = nullptr;
    QTableView* m_grade = nullptr;
    QPushButton* m_ir = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_copiar = nullptr;
    QPushButton* m_fechar = nullptr;
    QLabel* m_status = nullptr;
};
