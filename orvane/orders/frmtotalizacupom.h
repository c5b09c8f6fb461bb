#pragma once

#include <QDialog>
#include <QHash>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDM_Cupom;
class TPedido;
class TTotalizacao;
class Vinculador;

// The totals window of an order ("Totalizar: " + operation): values and discount,
// payment condition and form, instalments, the due-date list with its complement,
// freight, lots and "Fechar", which closes the order. The rules live in TTotalizacao.
class TFTotalizaCupom : public QDialog {
    Q_OBJECT
public:
    explicit TFTotalizaCupom(TPedido& pedido, QWidget* parent = nullptr);
    ~TFTotalizaCupom() override;

    // Shows the window for the order; true when the order was closed ("OK").
    bool Executa();
    // What showing does before the window appears (totals, lists, focus); false after
    // its error was shown.
    bool Prepara();
    TTotalizacao& Totalizacao() const { return *m_total; }

    QLineEdit* edTaxaDesconto() const { return m_taxa; }
    QLineEdit* edValorDesconto() const { return m_valorDesconto; }
    QComboBox* cbCondicao() const { return m_condicao; }
    QComboBox* cbForma() const { return m_forma; }
    QTableView* gradeVencimentos() const { return m_vencimentos; }
    QPushButton* botao(const QString& nome) const { return m_botoes.value(nome); }

public Q_SLOTS:
    void Voltar();
    void Calcular();
    void Fechar();
    void Frete();
    void Lote();
    void NovoVencimento();
    void AlteraVencimento();
    void ExcluiVencimento();
    void LimpaDesconto();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void inicia();
    void mostraEstado();
    void mostraCondicao();
    void editaVencimento(bool novo);
    QPushButton* criaBotao(const QString& legenda, const QKeySequence& tecla, void (TFTotalizaCupom::*slot)());
    QLineEdit* campo(const char* nome, bool editavel);

    TPedido& m_pedido;
    TDM_Cupom& m_dm;
    TTotalizacao* m_total = nullptr;
    Vinculador* m_vinculador = nullptr;
    QHash<QString, QPushButton*> m_botoes;
    QHash<QString, QWidget*> m_campos;
    QHash<QLineEdit*, bool> m_digitado;   // typed in since it was last left
    QLineEdit* m_taxa = nullptr;
    QLineEdit* m_valorDesconto = nullptr;
    QLineEdit* m_parcelas = nullptr;
    QLineEdit* m_composicao = nullptr;
    QPlainTextEdit* m_observacao = nullptr;
    QComboBox* m_condicao = nullptr;
    QComboBox* m_forma = nullptr;
    QTableView* m_vencimentos = nullptr;
    QLabel* m_somaVenctos = nullptr;
    QLabel* m_aguarde = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_excluir = nullptr;
};
