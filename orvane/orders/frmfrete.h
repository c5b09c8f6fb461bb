#pragma once

#include <QDialog>

#include "frete.h"

class QComboBox;
class QLineEdit;
class TDM_Cupom;

// The freight of an order ("Calculo do Frete"): proposed from the customer's distance and
// the freight band, stored in the header being edited on "&Ok".
class TfrmFrete : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFrete(TDM_Cupom& dm, QWidget* parent = nullptr);

    QLineEdit* edCampo(const QString& nome) const;
    QComboBox* cbSomaNaNota() const { return m_soma; }

public Q_SLOTS:
    void Ok();
    void CalculaValor();

private:
    void mostra();
    void le();
    TDM_Cupom& m_dm;
    DadosFrete m_dados;
    QComboBox* m_soma = nullptr;
    QLineEdit* m_km = nullptr;
    QLineEdit* m_aliquota = nullptr;
    QLineEdit* m_minimo = nullptr;
    QLineEdit* m_valor = nullptr;
    QLineEdit* m_icms = nullptr;
    QLineEdit* m_reducao = nullptr;
    QLineEdit* m_cfo = nullptr;
};
