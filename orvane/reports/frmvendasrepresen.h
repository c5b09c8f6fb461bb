#pragma once

#include "vendasrepresentante.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;
class TDM_Cupom;

// "Vendas por Representante": a period and a type (analytic, synthetic, by
// destination); "&Ok" shows the report in a preview window.
class TfrmVendasRepresen : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVendasRepresen(TDM_Cupom& dm, QWidget* parent = nullptr);

    QDateEdit* edInicio() const { return m_inicio; }
    QDateEdit* edFim() const { return m_fim; }
    void escolheTipo(vendas::TipoVendas tipo);
    vendas::TipoVendas tipo() const;

public Q_SLOTS:
    // "&Ok": the report of the period; "Sem registros !" when nothing was sold.
    // Returns true when a preview opened.
    bool Ok();

private:
    TDM_Cupom& m_dm;
    QDateEdit* m_inicio = nullptr;
    QDateEdit* m_fim = nullptr;
    QRadioButton* m_analitico = nullptr;
    QRadioButton* m_sintetico = nullptr;
    QRadioButton* m_destinacao = nullptr;
};
