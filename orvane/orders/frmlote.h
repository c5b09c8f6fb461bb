#pragma once

#include <QDialog>

class QLineEdit;
class QTableView;
class TDM_Cupom;

// The lots of an order ("Informações do Lote"): lot, payment terms and note, each stored
// at once.
class TFrmInfLote : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInfLote(TDM_Cupom& dm, QWidget* parent = nullptr);

    QLineEdit* edLote() const { return m_lote; }
    QLineEdit* edCondicao() const { return m_condicao; }
    QLineEdit* edObservacao() const { return m_observacao; }
    QTableView* gradeLotes() const { return m_lista; }

public Q_SLOTS:
    void Adicionar();
    void Remover();

private:
    TDM_Cupom& m_dm;
    QLineEdit* m_lote = nullptr;
    QLineEdit* m_condicao = nullptr;
    QLineEdit* m_observacao = nullptr;
    QTableView* m_lista = nullptr;
};
