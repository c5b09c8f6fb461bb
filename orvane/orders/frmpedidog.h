#pragma once

#include "tipos.h"

#include <QHash>
#include <QWidget>
#include <functional>

class DataSetModel;
class QAction;
class QCheckBox;
class QComboBox;
class CampoData;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolBar;
class TDM_Cupom;
class TPedido;
class TfrmPedidoG;
class Vinculador;

// Commands whose windows belong to other parts of the order entry (item window, size
// grid, product query, totals, due dates, printing) plug in here. The action returns true
// when it went through (for "Totalizar": the totals window closed with "OK").
using AcaoPedido = std::function<bool(TfrmPedidoG& janela)>;
void RegistraAcaoPedido(ComandoPedido comando, AcaoPedido acao);
bool AcaoPedidoRegistrada(ComandoPedido comando);

// The order window ("Pedidos"): the order header on its pages, the state box, the
// barcode field, the item list (one row per item, or with the twelve size quantities
// when the parameter UTILIZA_GRADE is "S") and the commands of the order, each offered
// in the window states that allow it. The rules live in TPedido.
class TfrmPedidoG : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPedidoG(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmPedidoG() override;

    TPedido& Pedido() const { return *m_pedido; }
    TDM_Cupom& dm() const { return m_dm; }
    TStatusBotoes StatusVenda() const;

    // Starts a new order for that customer (the customer query's "Venda").
    void setAgend_Cliente(const QString& codigo);
    // Opens that order in tPedidoLocalizado.
    void setAgend_Numero_da_Of(const QString& numero);

    QAction* Comando(ComandoPedido comando) const { return m_acoes.value(int(comando)); }
    QLineEdit* edCodBarras() const { return m_codBarras; }
    QComboBox* cbSituacao() const { return m_situacao; }
    QComboBox* cbDestinacao() const { return m_destinacao; }
    QComboBox* cbTabela() const { return m_tabela; }
    CampoData* edEntrega() const { return m_entrega; }
    QTableView* gradeItens() const { return m_itens; }
    QTabWidget* paginas() const { return m_paginas; }
    QCheckBox* ckOcultaGrade() const { return m_ocultaGrade; }
    QCheckBox* ckOcultaPreco() const { return m_ocultaPreco; }
    bool UsaGrade() const { return m_usaGrade; }
    // Sequence of the item row the list shows as current (0 when none).
    int ItemAtual() const;

public Q_SLOTS:
    void NovaVenda();
    void AbortaVenda();
    void AlterarPreco();
    void ConsultarTabela();
    void LocalizarVenda();
    void Totalizar();
    void Alterar();
    void Voltar();
    void DadosCliente();
    void NovoItem();
    void AlterarItem();
    void CancelarItem();
    void ExcluirVenda();
    void Imprimir();
    void Vencimentos();
    void EscolheCliente();
    void LeCodigoBarras();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QAction* criaAcao(ComandoPedido comando, const QString& legenda, const QList<QKeySequence>& teclas,
                      void (TfrmPedidoG::*slot)());
    QWidget* montaInformacoes();
    QWidget* montaEnderecos();
    void montaItens();
    void preparaListaSimples();
    void preparaListaGrade();
    void ordenaColunas();
    void aplicaOcultaGrade();
    void aplicaOcultaPreco();
    void atualizaEstado();
    void atualizaDetalhe();
    bool executaRegistrada(ComandoPedido comando);
    void carregaListas();

    TDM_Cupom& m_dm;
    TPedido* m_pedido = nullptr;
    Vinculador* m_vinculador = nullptr;
    DataSetModel* m_modeloItens = nullptr;
    QHash<int, QAction*> m_acoes;
    QToolBar* m_barra = nullptr;
    QComboBox* m_situacao = nullptr;
    QLabel* m_numero = nullptr;
    QLineEdit* m_codBarras = nullptr;
    QTabWidget* m_paginas = nullptr;
    QComboBox* m_destinacao = nullptr;
    QComboBox* m_tabela = nullptr;
    QComboBox* m_consumidor = nullptr;
    CampoData* m_entrega = nullptr;
    QTableView* m_itens = nullptr;
    QLabel* m_detalhe = nullptr;
    QLabel* m_total = nullptr;
    QCheckBox* m_ocultaGrade = nullptr;
    QCheckBox* m_ocultaPreco = nullptr;
    QList<QWidget*> m_editores;        // header editors typed in while an order is filled
    QStringList m_colunas;             // fields of the item list, in the order shown
    QStringList m_titulosGrade;        // size list titles built from every grid
    bool m_usaGrade = false;
    bool m_falhaAbertura = false;
};
