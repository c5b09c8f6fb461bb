#pragma once

#include "frmmodelo.h"

#include <QHash>
#include <QString>

class QComboBox;
class CampoData;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TCadastroCliente;
struct FalhaCliente;

// Customer register ("Cadastro de Clientes"): the list of customers and the record sheet
// with the personal data, the complements (financial record, classification, delivery
// and billing addresses, authorised buyers, references, partners, relatives, work and
// guarantor). New customers get local codes from "Z999" down and carry TELEX "N"; only
// those can be deleted here.
class TfrmClientes : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmClientes(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmClientes() override;

    TCadastroCliente& cadastro() const { return *m_cad; }
    QTabWidget* paginas() const { return m_paginas; }
    // The editor of a column of the customer or of one of its detail rows.
    QWidget* editor(const QString& campo) const { return m_editores.value(campo); }
    QToolButton* btCidade() const { return m_btCidade; }
    QToolButton* btCidadeEntrega() const { return m_btCidadeEntrega; }
    QToolButton* btCidadeCobranca() const { return m_btCidadeCobranca; }
    QTableView* gradeAutorizados() const { return m_gradeAut; }
    QPushButton* btNovoAutorizado() const { return m_btNovoAut; }
    QPushButton* btExcluiAutorizado() const { return m_btExcluiAut; }

public Q_SLOTS:
    void Novo() override;
    void AlterarCliente();
    void ExcluirCliente();
    bool GravarCliente();
    void DesfazerCliente();
    void Localizar() override;
    void ExcluiAutorizado();

protected:
    void aoMudarEstado() override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* paginaDadosPessoais();
    QWidget* paginaComplementos1();
    QWidget* paginaComplementos2();
    QWidget* paginaComplementos3();
    QLineEdit* texto(const QString& campo, int largura = 0, bool maiusculo = true);
    QComboBox* lista(const QString& campo, const QStringList& valores);
    CampoData* data(const QString& campo);
    QComboBox* consulta(const QString& campoCodigo, const QString& campoDescricao, const QString& sql);
    void liga(QWidget* editor, const QString& campo);
    void carregaConsultas();
    void escolheCidade(int qual);
    void saiuDe(QWidget* antes, QWidget* agora);
    void confereCgc();
    // The CNPJ/CPF belongs to customer outro: the row being typed is abandoned and that
    // customer opened for editing instead.
    void abreDuplicado(const QString& outro);
    void confereIe();
    void mostraFalha(const FalhaCliente& f);
    void focaTipoPessoa();
    // The record sheet opened on its first page for the record being edited.
    void abreFicha();
    QToolButton* botaoCidade(const QString& nome, int qual);
    // Every editor shows the customer's and its details' current values again.
    void mostraValores();
    void atualizaDetalhes();

    TCadastroCliente* m_cad = nullptr;
    QTabWidget* m_paginas = nullptr;
    QHash<QString, QWidget*> m_editores;
    QList<Vinculador*> m_vinculadoresDetalhe;
    QHash<QComboBox*, QString> m_consultas;
    QToolButton* m_btCidade = nullptr;
    QToolButton* m_btCidadeEntrega = nullptr;
    QToolButton* m_btCidadeCobranca = nullptr;
    QTableView* m_gradeAut = nullptr;
    QPushButton* m_btNovoAut = nullptr;
    QPushButton* m_btExcluiAut = nullptr;
    bool m_conferindo = false;
};
