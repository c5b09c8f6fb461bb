#pragma once

#include "frmmodelo.h"

#include <QString>

class QComboBox;
class QLineEdit;

// Register of the cities (CAD_CIDADES): list page with a filter row and the record page
// with the city's code, name, state and country. In picking mode (Modo_Selecao) a double
// click, Enter on the list or "Selecionar" hands the current city back (fCidade, fUF,
// fPais) and the window reports selecionada(); otherwise they show the record page.
class TfrmCidades : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCidades(TDM_Cupom& dm, QWidget* parent = nullptr, bool modoSelecao = false);
    ~TfrmCidades() override;

    bool Modo_Selecao = false;
    QString fCidade;
    QString fUF;
    QString fPais;

    QAction* actSelecionar = nullptr;
    QLineEdit* edCodigoCidade() const { return m_codigo; }
    QLineEdit* edCidade() const { return m_cidade; }
    QComboBox* cbUF() const { return m_uf; }
    QLineEdit* edCodigoUF() const { return m_codigoUf; }
    QComboBox* cbPais() const { return m_pais; }
    QLineEdit* edCodigoPais() const { return m_codigoPais; }
    QLineEdit* edFiltro() const { return m_filtro; }

public Q_SLOTS:
    void Novo() override;
    void Selecionar();
    // The checks of a city, then the save of the register.
    bool GravarCidade();

Q_SIGNALS:
    void selecionada();
    void fechada();

protected:
    void aoMudarEstado() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaFicha();
    void carregaListas();
    void filtra(const QString& texto);
    void focaCodigo();

    DataSet* m_tabela = nullptr;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_cidade = nullptr;
    QComboBox* m_uf = nullptr;
    QLineEdit* m_codigoUf = nullptr;
    QComboBox* m_pais = nullptr;
    QLineEdit* m_codigoPais = nullptr;
    QLineEdit* m_filtro = nullptr;
};

// The cities register opened for picking, as a modal window of its own: true with the
// chosen city, state and country; false when the user closed it without a choice.
bool EscolheCidadeCadastro(QWidget* pai, TDM_Cupom& dm, QString* cidade, QString* uf, QString* pais = nullptr);
