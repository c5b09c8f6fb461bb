#pragma once

#include <QDialog>

class QComboBox;
class CampoData;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDM_Cupom;
class Vinculador;

// One due date of an order ("Complemento"): payment form, days, date and value, and by
// form the cheque data (with the CMC7 line and the issuers known locally) or a note.
// Edits the current VEN_PEDIDOV row (insert or edit state); the caller stores it on OK.
class TFComplemento : public QDialog {
    Q_OBJECT
public:
    explicit TFComplemento(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TFComplemento() override;

    // The payment form the row had when opened for a change (empty for a new row).
    QString FEstado_Inicial;

    int exec() override;
    QLineEdit* edCampo(const QString& nome) const;
    QLineEdit* edCmc7() const { return m_cmc7; }
    QComboBox* cbCidade() const { return m_cidade; }
    QComboBox* cbForma() const { return m_forma; }
    QComboBox* cbTipoEmitente() const { return m_tipoEmitente; }
    QGroupBox* gbCheque() const { return m_cheque; }
    QGroupBox* gbOutros() const { return m_outros; }

public Q_SLOTS:
    void Ok();
    void Cancelar();
    bool LeBanco();
    bool LeCmc7();
    bool LeDocumento();
    void MudaTipoEmitente();
    void MudaForma();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void aplicaGrupos();
    void mascaraDocumento(int tamanho);
    void preenche(const QString& campo, const QVariant& valor);
    void carregaCidades();
    void mostraCidade();
    TDM_Cupom& m_dm;
    Vinculador* m_vinculador = nullptr;
    QGroupBox* m_cheque = nullptr;
    QGroupBox* m_outros = nullptr;
    QComboBox* m_forma = nullptr;
    QComboBox* m_bancos = nullptr;
    QComboBox* m_tipoEmitente = nullptr;
    QComboBox* m_cidade = nullptr;
    QLineEdit* m_banco = nullptr;
    QLineEdit* m_documento = nullptr;
    QLineEdit* m_cmc7 = nullptr;
    QLineEdit* m_dias = nullptr;
    CampoData* m_data = nullptr;
    QLineEdit* m_valor = nullptr;
    QPushButton* m_cancelar = nullptr;
};
