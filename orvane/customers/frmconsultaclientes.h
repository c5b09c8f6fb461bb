#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TDM_Cupom;
class TPosicaoCliente;

// Customer credit position ("Consulta Crédito"): the customer's record, purchases and
// delays, open orders, cheques and receivables, summed into the exposure; "Venda" starts
// a sale for the customer in the order window.
class TfrmConsultaClientes : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConsultaClientes(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmConsultaClientes() override;

    // How "Venda" opens (or brings forward) the order window.
    void defineAbreVenda(std::function<QWidget*()> abre) { m_abreVenda = std::move(abre); }

    TPosicaoCliente& posicao() const { return *m_posicao; }
    QLineEdit* edCodigo() const { return m_codigo; }
    QComboBox* cbRazao() const { return m_razao; }
    QTabWidget* paginas() const { return m_paginas; }
    QPushButton* btVenda() const { return m_venda; }
    // The text shown in a box of the "Cliente" or "Posição" page (by its caption).
    QString valorMostrado(const QString& rotulo) const;
    // The grid and the footer of a list (by its page caption).
    QTableView* grade(const QString& pagina) const;
    QString rodape(const QString& pagina) const;

public Q_SLOTS:
    // Zero-fills the code and loads its customer ("Cliente não Localizado !" when none).
    void Ir();
    void Venda();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Lista {
        QTableView* grade = nullptr;
        QLabel* rodape = nullptr;
        QString campoValor;
    };
    QWidget* criaLista(const QString& pagina, const QString& campoValor);
    QLabel* caixa(const QString& rotulo);
    void mostra();
    void mostraLista(const QString& pagina, DataSet* ds, const QList<QPair<const char*, const char*>>& colunas);
    void carregaNomes();

    TDM_Cupom& m_dm;
    TPosicaoCliente* m_posicao = nullptr;
    QLineEdit* m_codigo = nullptr;
    QComboBox* m_razao = nullptr;
    QPushButton* m_ir = nullptr;
    QPushButton* m_venda = nullptr;
    QPushButton* m_fechar = nullptr;
    QTabWidget* m_paginas = nullptr;
    QHash<QString, QLabel*> m_caixas;
    QHash<QString, Lista> m_listas;
    std::function<QWidget*()> m_abreVenda;
    bool m_mostrado = false;
};
