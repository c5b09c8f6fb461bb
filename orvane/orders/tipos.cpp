/*
 * Maps an operation's description to its kind, and decides which order-window commands each window
 * state offers; it also defines the list of order states for the state box. Both functions are
 * pure.
 */
#include "tipos.h"

const char* const SituacoesPedido[5] = {"ABERTO", "CANCELADO", "FATURADO", "SUSPENSO", "IMPORTADO"};

TTipoDestinacao TipoDaDestinacao(const QString& descricao)
{
    // This test uses the original text, case-sensitive, and runs first. The rest use the
    // upper-cased text in this order, so "DEVOLUCAO DE CONSIGNADO" is consignado, not devolução.
    if (descricao.contains(QLatin1String("VENDA/TROCA")))
        return tdTroca;
    const QString d = descricao.toUpper();
    if (d.contains(QLatin1String("ORCAMENTO")))
        return tdOrcamento;
    if (d.contains(QLatin1String("CONSIG")))
        return tdConsignado;
    if (d.contains(QLatin1String("DEVOL")))
        return tdDevolucao;
    return tdVenda;
}

bool ComandoOferecido(TStatusBotoes estado, ComandoPedido comando, bool temItens, bool diversos)
{
    const bool inicial = estado == tInicial;
    const bool nova = estado == tNovaVenda;
    const bool alterar = estado == tAlterar;
    const bool localizado = estado == tPedidoLocalizado;
    const bool preenchendo = nova || alterar;
    switch (comando) {
    case ComandoPedido::NovaVenda:
    case ComandoPedido::Sair:
    case ComandoPedido::LocalizarVenda:
        // Starting, leaving and searching are offered only while no order is being filled in.
        return inicial || localizado;
    case ComandoPedido::NovoItem:
    case ComandoPedido::Totalizar:
    case ComandoPedido::CancelarItem:
        return preenchendo;
    case ComandoPedido::AbortaVenda:
        return nova;
    case ComandoPedido::ConsultarTabela:
        return true;
    case ComandoPedido::AlterarItem:
        return preenchendo && temItens;
    case ComandoPedido::DadosCliente:
        // Changing an order looks at the order's own customer, as a new order does.
        return preenchendo && diversos;
    case ComandoPedido::Imprimir:
    case ComandoPedido::Vencimentos:
    case ComandoPedido::Alterar:
    case ComandoPedido::ExcluirVenda:
        return localizado;
    case ComandoPedido::Voltar:
    case ComandoPedido::AlterarPreco:
        return alterar;
    }
    // Reached only for a value outside the named cases.
    return false;
}
