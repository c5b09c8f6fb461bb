#pragma once

#include "tipos.h"

#include <QObject>
#include <QString>
#include <functional>

class DataSet;
class TDM_Cupom;
class TItemPedido;

// An order of the order window, apart from the window: the four order tables of the
// data module (header VEN_PEDIDOC, items VEN_PEDIDOG, due dates VEN_PEDIDOV, lots
// VEN_PEDIDOD), the window state and the commands each state offers, the start of a new
// order with its number, opening, changing, the price change, abort, deletion and close.
//
// While it exists the header's field rules are installed on the data module's header
// table, and the size, grid and colour rules on its item table, so they run whoever sets
// the field (a window, a dialog, the code: a barcode, the size grid).
//
// Every command shows its own messages through TMensagens and returns whether it went
// through; questions are asked there too. What needs a window (the customer choice, the
// city search, the supervisor authorisation) is asked through Interacao.
class TPedido : public QObject {
    Q_OBJECT
public:
    struct Interacao {
        std::function<bool()> escolheCliente;                       // true: the header's CODIGO was set
        std::function<bool(QString* cidade, QString* uf)> pesquisaCidade;  // false: cancelled
        std::function<bool()> autorizaSupervisor;                  // true: a supervisor authorised
    };

    explicit TPedido(TDM_Cupom& dm, QObject* parent = nullptr);
    ~TPedido() override;

    void defineInteracao(Interacao interacao) { m_interacao = std::move(interacao); }
    TDM_Cupom& dm() const { return m_dm; }
    DataSet& Cabecalho() const;
    DataSet& Itens() const;

    TStatusBotoes Status() const { return m_status; }
    TTipoDestinacao TipoDestinacao() const { return m_tipo; }
    QString OldDestinacao() const { return m_oldDestinacao; }
    QString Numero() const;
    bool TemItens() const;
    bool ClienteDiversos() const;
    bool Oferecido(ComandoPedido comando) const;
    // The order being filled was started by this object (only such an order is ever
    // deleted on close).
    bool IniciadoAqui() const { return m_iniciadoAqui; }
    // Sequence of the last item added.
    int UltimoItem() const { return m_ultimoItem; }

    // "Nova Venda": a new order with the next number, state "ABERTO". False when the
    // start ended (its message shown, or none when the user cancelled); nothing stays.
    bool NovaVenda();
    // A new order for a given customer (the customer query's "Venda").
    bool NovaVendaCliente(const QString& codigo);
    // Opens a stored order in tPedidoLocalizado; "Of não localizada" when there is none.
    bool AbrePedido(const QString& numero);

    // Before the first item and before totalling.
    bool ChecaOperacaoFiscal();
    // Enter in the barcode field: adds the item with its quantity and price.
    bool AdicionaCodigoBarras(const QString& texto);
    // A new item row with the next sequence (the item window fills and confirms it).
    void NovaLinhaItem();
    // Posts the current item row, recomputes VALOR_MERCADORIA and moves the counter.
    bool GravaLinhaItem();
    // Sum of PRECO_TOTAL of the items not of type "C", stored in the header.
    void RecalculaValorMercadoria();

    // "Cancelar Item": whether there is an item to cancel (messages when not).
    bool PodeCancelarItem();
    // Makes the item with that sequence the current row; false when the order has none.
    bool LocalizaItem(int sequencia);
    // Deletes the current item row; the header's discounts go to 0.
    void CancelaItemAtual();

    // The payment form chosen on the totals screen: stored in the header, and the
    // order's due dates are deleted (one unit of work) for the totals screen to make
    // again.
    void MudaFormaPagamento(const QString& forma);

    // "Totalizar": steps before the totals window. campoFoco receives "DATA_DE_ENTREGA"
    // when the delivery date is missing.
    bool PreparaTotalizacao(QString* campoFoco = nullptr);
    // The totals window closed with "OK": the order is stored and the window starts over.
    void TotalizacaoConcluida();

    // The change rule: "CANCELADO" and "FATURADO" need a supervisor.
    bool RegraAlteracao();
    bool Alterar();
    void DefineSituacao(const QString& situacao);
    // "Voltar": asks, stores the header and starts over.
    bool Voltar();
    // "Alterar Preço": only an "ABERTO" order (message otherwise).
    bool PodeAlterarPreco();
    // After the price table was chosen: new prices from the header's table.
    void AlteraPrecos();
    // "Aborta Venda": asks, deletes the order and starts over.
    bool AbortaVenda();
    // "Excluir venda": asks, deletes the order with its details in one unit of work.
    bool ExcluiVenda();
    // Asked when the window closes: false keeps the window open.
    bool PodeFechar();
    // The window is closing: an order started here and never stored is deleted; the
    // tables are closed.
    void Fecha();

Q_SIGNALS:
    void statusMudou(TStatusBotoes status);
    void itensMudaram();

private:
    void instalaRegras();
    void removeRegras();
    void defineStatus(TStatusBotoes s);
    bool inicia(const QString* cliente);
    bool checaCidade();
    bool descartaIniciado();
    // Leaves the order (deleting it with its details when apagar) and starts over.
    bool apagaEVolta(bool apagar);
    void abreTabelas(const QString& numero);
    void fechaTabelas();
    void apagaPedido(const QString& numero, bool comCabecalho);

    TDM_Cupom& m_dm;
    TItemPedido* m_regrasItem = nullptr;
    Interacao m_interacao;
    TStatusBotoes m_status = tInicial;
    TTipoDestinacao m_tipo = tdVenda;
    QString m_oldDestinacao;
    int m_ultimoItem = 0;
    bool m_iniciadoAqui = false;
};
