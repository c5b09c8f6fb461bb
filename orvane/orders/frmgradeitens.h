#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDM_Cupom;
class TGradeItens;
class ModeloGradeItens;

// The size/colour entry ("Lançamento de Itens"): a product reference typed (or chosen with
// F1 in the product query) gives one line per colour with its sizes; the quantities typed
// become order items on "&OK", replacing the order's rows of that reference and colour.
class TfrmGradeItens : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGradeItens(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmGradeItens() override;

    // A reference to look up as soon as the window shows.
    void defineReferencia(const QString& referencia) { m_referenciaInicial = referencia; }

    TGradeItens& Grade() const { return *m_grade; }
    QLineEdit* edReferencia() const { return m_referencia; }
    QLineEdit* edObservacoes() const { return m_observacoes; }
    QTableView* gradeLinhas() const { return m_linhas; }
    QLabel* lbTotal() const { return m_total; }
    QPushButton* btOk() const { return m_ok; }
    QPushButton* btCancelar() const { return m_cancelar; }
    // Column of the list showing size n (1…12).
    static int colunaTamanho(int n) { return n; }

public Q_SLOTS:
    void Localiza();
    void Confirma();
    void ConsultaProduto();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraProduto();
    void mostraTotal();
    bool proximaCelula();

    TDM_Cupom& m_dm;
    TGradeItens* m_grade = nullptr;
    ModeloGradeItens* m_modelo = nullptr;
    QString m_referenciaInicial;
    bool m_mostrada = false;
    QLineEdit* m_referencia = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLineEdit* m_complemento = nullptr;
    QLineEdit* m_preco = nullptr;
    QLineEdit* m_observacoes = nullptr;
    QTableView* m_linhas = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
};
