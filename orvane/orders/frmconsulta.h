#pragma once

#include <QDialog>

class DataSet;
class DataSetModel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TAgrupaItens;
class TDM_Cupom;

// Shows the product query modally over dono; the chosen code (or reference in grid mode),
// "" when nothing was chosen.
QString EscolheProduto(TDM_Cupom& dm, QWidget* dono);

// The product query ("Consulta Produtos"): active items searched by one of eleven columns
// with the words typed, with the price of the chosen price table, a details panel and a
// grouping of the list by a column. The company, price table, option and text are
// remembered (CONSULTA_ITENS). Choosing a line (double click or Enter) closes with
// Accepted and Item_Selecionado: the line's code, or its reference in grid mode.
class TFConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TFConsulta(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TFConsulta() override;

    QString Item_Selecionado;

    QComboBox* cbEmpresa() const { return m_empresa; }
    QComboBox* cbTabela() const { return m_tabela; }
    QComboBox* cbOpcao() const { return m_opcao; }
    QLineEdit* edPesquisa() const { return m_texto; }
    QTableView* lista() const { return m_lista; }
    TAgrupaItens* grupos() const { return m_grupos; }
    QPushButton* btIr() const { return m_ir; }
    QPushButton* btAgrupa() const { return m_agrupa; }
    QPushButton* btDetalhe() const { return m_detalhe; }
    QFrame* painelDados() const { return m_dados; }
    QLabel* barraStatus() const { return m_status; }
    DataSet* resultado() const { return m_resultado; }

public Q_SLOTS:
    void Pesquisa();
    void Escolhe();

protected:
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void atualizaLinha();

    TDM_Cupom& m_dm;
    bool m_usaGrade = false;
    DataSet* m_resultado = nullptr;
    DataSetModel* m_modelo = nullptr;
    QComboBox* m_empresa = nullptr;
    QComboBox* m_tabela = nullptr;
    QComboBox* m_opcao = nullptr;
    QLineEdit* m_texto = nullptr;
    QPushButton* m_ir = nullptr;
    QPushButton* m_agrupa = nullptr;
    QPushButton* m_detalhe = nullptr;
    QPushButton* m_fechar = nullptr;
    QTableView* m_lista = nullptr;
    TAgrupaItens* m_grupos = nullptr;
    QFrame* m_dados = nullptr;
    QList<QLabel*> m_valoresDados;
    QLabel* m_status = nullptr;
};
