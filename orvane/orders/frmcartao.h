#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDM_Cupom;

// Card data of a card payment ("Dados Cartão"): the card among CAD_CARTOES and its number.
class TfrmDadosCartao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDadosCartao(TDM_Cupom& dm, QWidget* parent = nullptr);

    // Shows the window: true with both texts on "&Ok", false (texts empty) on "&Cancelar".
    static bool TrazerDados(TDM_Cupom& dm, QString* nome, QString* numero, QWidget* parent = nullptr);

    QComboBox* cbCartao() const { return m_cartao; }
    QLineEdit* edNumero() const { return m_numero; }
    QString Nome() const;
    QString Numero() const;

private:
    QComboBox* m_cartao = nullptr;
    QLineEdit* m_numero = nullptr;
    QPushButton* m_ok = nullptr;
};
