#pragma once

class TfrmPedidoG;
class QString;

// Plugs the item window, the size/colour entry and the product query into the order
// window ("Novo Item", "Alterar Item", "Consultar Tabela"); called once at start-up.
void RegistraJanelasItem();

// "Novo Item": item windows one after another (the size/colour entry in grid mode) until
// one is cancelled. With a code (an item chosen in the product query) the first window
// looks it up at once and the adding ends after that item. True when an item was added.
bool AdicionaItens(TfrmPedidoG& janela, const QString& codigo);
