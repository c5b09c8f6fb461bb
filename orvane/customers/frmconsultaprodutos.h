#pragma once

#include <QHash>
#include <QWidget>

class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TAgrupaItens;
class TDM_Cupom;

// Product query ("Consulta Produtos"): the active items whose chosen column holds the
// words typed, with the price of a price table; "Detalhe" shows the current item's data.
// The choices are kept in Orvane.ini between openings.
class TfrmConsultaProdutos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConsultaProdutos(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmConsultaProdutos() override;

    QComboBox* cbEmpresa() const { return m_empresa; }
    QComboBox* cbTabela() const { return m_tabela; }
    QComboBox* cbOpcao() const { return m_opcao; }
    QLineEdit* edValor() const { return m_valor; }
    QLineEdit* edFiltro() const { return m_filtro; }
    QCheckBox* ckDetalhe() const { return m_detalhe; }
    QCheckBox* ckAgrupar() const { return m_agrupar; }
    TAgrupaItens* grupos() const { return m_grupos; }
    QTableView* grade() const { return m_grade; }
    QWidget* painelDados() const { return m_dados; }
    DataSet& itens() const { return *m_itens; }
    QString textoStatus() const;
    QString textoDados(const QString& rotulo) const;

public Q_SLOTS:
    // The checks, then the search.
    bool Ir();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void carregaListas();
    void atualiza();
    void filtra(const QString& texto);

    TDM_Cupom& m_dm;
    DataSet* m_itens = nullptr;
    QComboBox* m_empresa = nullptr;
    QComboBox* m_tabela = nullptr;
    QComboBox* m_opcao = nullptr;
    QLineEdit* m_valor = nullptr;
    QLineEdit* m_filtro = nullptr;
    QPushButton* m_ir = nullptr;
    QPushButton* m_fechar = nullptr;
    QCheckBox* m_detalhe = nullptr;
    QCheckBox* m_agrupar = nullptr;
    QTableView* m_grade = nullptr;
    TAgrupaItens* m_grupos = nullptr;
    QLabel* m_contagem = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_dados = nullptr;
    QHash<QString, QLabel*> m_caixas;
    bool m_mostrado = false;
};
