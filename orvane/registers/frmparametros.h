#pragma once

#include "frmmodelo.h"
#include "parametrospedido.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;


// Register of the order-entry parameters, one VEN_P_PEDWIN row per company.
class TfrmParametros : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmParametros(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmParametros() override;

    QComboBox* cbEmpresa() const { return m_empresa; }
    QComboBox* cbDestinacao() const { return m_destinacao; }
    QAction* actGravaNovo = nullptr;

public Q_SLOTS:
    void Novo() override;
    void GravaNovo();
    // The rule for leaving the company box of a new row.
    void SaiDaEmpresa();

protected:
    void aoMudarEstado() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void montaFicha();
    void carregaListas();
    void escolheModelo(const QString& coluna);

    TDM_Cupom& m_dmParametros;
    QComboBox* m_empresa = nullptr;
    QComboBox* m_destinacao = nullptr;
    QComboBox* m_tabela = nullptr;
    QComboBox* m_transportadora = nullptr;
    QComboBox* m_formaPagto = nullptr;
    bool m_saindo = false;
};

// Modal choice between the two ways of exchanging data with the head office. Closing it
// with a choice sets the running program's FORMA_DE_SINCRONIA ("N" or "D").
class TfrmSincParametro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSincParametro(QWidget* parent = nullptr);
    // "N", "D" or "" while nothing is chosen.
    QString Escolha() const;
    void escolhe(const QString& forma);

public Q_SLOTS:
    void done(int r) override;

private:
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_dropbox = nullptr;
};
