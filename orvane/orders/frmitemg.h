#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDM_Cupom;
class TItemPedido;
class Vinculador;

// The item window ("Item"): fills or changes the current row of the order items
// (dm.VEN_PEDIDOG, in insert or edit state) — the item found by code or reference, its
// colour and size quantities, the unit price, the unit discount and the line total — and
// on "&OK" checks the row and computes its taxes. It never posts the row: the caller
// posts it when the window returns Accepted and cancels it otherwise.
class TfrmItemG : public QDialog {
    Q_OBJECT
public:
    explicit TfrmItemG(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmItemG() override;

    // Set by the caller before showing: the row already holds the item code (or the
    // reference in grid mode) to look up at once; an existing row is changed in grid mode.
    bool FItemSelecionado = false;
    bool FAlterando = false;
    // The price change was unlocked with F5.
    bool FF5_ATIVADO = false;

    TItemPedido& Regras() const { return *m_regras; }
    QLineEdit* edCodigo() const { return m_codigo; }
    QLineEdit* edDescricao() const { return m_descricao; }
    QComboBox* cbCor() const { return m_cor; }
    QSpinBox* edTamanho(int n) const { return m_tamanhos.at(size_t(n - 1)); }
    QLineEdit* edQuantidade() const { return m_quantidade; }
    QLineEdit* edPreco() const { return m_preco; }
    QLineEdit* edTaxa() const { return m_taxa; }
    QLineEdit* edValor() const { return m_valor; }
    QLineEdit* edTotal() const { return m_total; }
    QPushButton* btOk() const { return m_ok; }
    QPushButton* btCancelar() const { return m_cancelar; }
    QPushButton* btAlteraPreco() const { return m_f5; }
    QLabel* painelModo() const { return m_modo; }

public Q_SLOTS:
    void Confirma();
    void AlteraPreco();
    void ConsultaProduto();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void preparaJanela();
    void configura();
    void localiza();
    bool liberaDescricao();
    void carregaCores();
    void mostraCor();
    void mostraTamanhos();
    void atualizaDesconto();
    void mostraDica(QWidget* foco);
    void focaCampo(const QString& campo);

    TDM_Cupom& m_dm;
    TItemPedido* m_regras = nullptr;
    Vinculador* m_vinculador = nullptr;
    bool m_preparada = false;
    bool m_usaGrade = false;
    bool m_localizando = false;
    QString m_ultimoTexto;
    QLabel* m_rotuloCodigo = nullptr;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_descricao = nullptr;
    QComboBox* m_cor = nullptr;
    QGroupBox* m_grade = nullptr;
    QWidget* m_legendas = nullptr;
    std::array<QSpinBox*, 12> m_tamanhos{};
    std::array<QLabel*, 12> m_titulos{};
    QLineEdit* m_quantidade = nullptr;
    QLineEdit* m_preco = nullptr;
    QLineEdit* m_taxa = nullptr;
    QLineEdit* m_valor = nullptr;
    QLineEdit* m_total = nullptr;
    QList<QWidget*> m_desconto;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_f5 = nullptr;
    QLabel* m_dica = nullptr;
    QLabel* m_modo = nullptr;
};
