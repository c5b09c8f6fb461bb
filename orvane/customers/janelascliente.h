#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDM_Cupom;
class Vinculador;

// Customer choice of a new order (caption "Cliente"): a code, or a name from the list,
// then the customer check on "OK". The header (current row of VEN_PEDIDOC) is the
// order being started.
class TFChecaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFChecaCliente(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TFChecaCliente() override;

    QLineEdit* edCodigo() const { return m_codigo; }
    QComboBox* cbNome() const { return m_nome; }
    QPushButton* btOk() const { return m_ok; }
    QPushButton* btCancelar() const { return m_cancelar; }
    QLabel* barraStatus() const { return m_status; }

public Q_SLOTS:
    void Confirma();
    // The code field's customer shown in the name list (empty code: none).
    void ProcuraCodigo();
    // F1: the customer search; a chosen code goes into the code field.
    void Pesquisa();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void carregaLista();
    void mostraNaLista(const QString& codigo, const QString& razao);
    void focoMudou(QWidget* antes, QWidget* agora);
    void voltaAoCabecalho();

    TDM_Cupom& m_dm;
    QLineEdit* m_codigo = nullptr;
    QComboBox* m_nome = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    QLabel* m_status = nullptr;
    bool m_escolhendo = false;
    bool m_mostrado = false;
};

// Customer data of an order for the walk-in customer (caption "Dados do Cliente"):
// edits the customer columns of the order header.
class TFDados_Cliente : public QDialog {
    Q_OBJECT
public:
    explicit TFDados_Cliente(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TFDados_Cliente() override;

    QLineEdit* edNomeFantasia() const { return m_fantasia; }
    QLineEdit* edCgc() const { return m_cgc; }
    QLineEdit* edRazao() const { return m_razao; }
    QLineEdit* edEndereco() const { return m_endereco; }
    QLineEdit* edBairro() const { return m_bairro; }
    QLineEdit* edCep() const { return m_cep; }
    QComboBox* cbCidade() const { return m_cidade; }
    QToolButton* btCidade() const { return m_botaoCidade; }
    QLineEdit* edUF() const { return m_uf; }
    QLineEdit* edTelefone() const { return m_telefone; }
    QPushButton* btOk() const { return m_ok; }
    QPushButton* btCancelar() const { return m_cancelar; }
    QLabel* barraStatus() const { return m_status; }

public Q_SLOTS:
    void Confirma();
    // "Cancelar": asks, and on "yes" takes back the register's name, city, state and
    // CNPJ/CPF and closes.
    void reject() override;
    // The city button: the cities register for picking.
    void EscolheCidade();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void carregaCidades();
    void mostraCidade();
    void escreveCidade(const QString& cidade, const QString& uf);
    void gravaMascarados();
    void focoMudou(QWidget* agora);

    TDM_Cupom& m_dm;
    Vinculador* m_vinculador = nullptr;
    QLineEdit* m_fantasia = nullptr;
    QLineEdit* m_cgc = nullptr;
    QLineEdit* m_razao = nullptr;
    QLineEdit* m_endereco = nullptr;
    QLineEdit* m_bairro = nullptr;
    QLineEdit* m_cep = nullptr;
    QComboBox* m_cidade = nullptr;
    QToolButton* m_botaoCidade = nullptr;
    QLineEdit* m_uf = nullptr;
    QLineEdit* m_telefone = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    QLabel* m_status = nullptr;
    bool m_mostrado = false;
};
