#pragma once

#include <QString>

// Kind of operation of an order, read from the operation's description.
enum TTipoDestinacao { tdVenda, tdTroca, tdDevolucao, tdOrcamento, tdConsignado };

// State of the order window.
enum TStatusBotoes { tInicial, tNovaVenda, tAlterar, tPedidoLocalizado };

// Commands of the order window.
enum class ComandoPedido {
    NovaVenda, AbortaVenda, AlterarPreco, ConsultarTabela, LocalizarVenda, Totalizar, Alterar, Voltar,
    DadosCliente, NovoItem, AlterarItem, CancelarItem, ExcluirVenda, Imprimir, Vencimentos, Sair
};

// Kind of an operation from its description: "VENDA/TROCA" → troca; else, upper-cased,
// "ORCAMENTO" → orçamento, "CONSIG" → consignado, "DEVOL" → devolução; else venda.
TTipoDestinacao TipoDaDestinacao(const QString& descricao);

// Whether a state offers a command. temItens: the order has item rows; diversos: the
// order's customer is the walk-in customer ("DIVERSOS").
bool ComandoOferecido(TStatusBotoes estado, ComandoPedido comando, bool temItens, bool diversos);

// The window's fields can be typed in (new order or changing one).
inline bool EstadoEditavel(TStatusBotoes estado) { return estado == tNovaVenda || estado == tAlterar; }

// Order states offered by the window's state box, in this order.
extern const char* const SituacoesPedido[5];
