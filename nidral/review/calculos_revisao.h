#pragma once

// The review's calculations and checks on the screen core's working note:
// what they read (buffers, mode, client code, company register) taken from
// NucleoNidral, so that the screen and the unattended import call them alike.

#include "custo_venda.h"
#include "pagamento.h"
#include "rateio.h"
#include "validacao_nota.h"

namespace nidral {

class NucleoNidral;

// The working note's buffers, the item master and company registers, the
// document kind and the ST flag of the loaded note.
ContextoValidacao contextoValidacao(NucleoNidral& nucleo);

// The note's apportionment mode (Informa_Rateio), the installation's client
// code, the company register and the core's log.
ParametrosRateio parametrosRateio(NucleoNidral& nucleo);

// What the cost and sale price read: the note's company's entry parameters,
// the registers, the price tables, the apportionment mode and the log.
ContextoCusto contextoCusto(NucleoNidral& nucleo);

// The payment buffers of the note, the reference buffers, the company's
// parameters and the registered emitter's plan of accounts and cost centre.
BuffersPagamento buffersPagamento(NucleoNidral& nucleo);

// The posting's cost of the current item row: quantity conversion, then the
// cost without the sale price (a price the user typed stays), storing
// Custo_Unitario and Custo_Medio_Unitario. The row is left in edit.
void custoParaLancamento(NucleoNidral& nucleo, DataSet& itens);
// The same with a cost context the caller built once for all the items.
void custoParaLancamento(NucleoNidral& nucleo, DataSet& itens, const ContextoCusto& contexto);

// Gives the core its review hooks: the item's cost, the sale-price proposal,
// holding the price reactions, and the field reactions each load attaches
// (tax codes, cost inputs, discounts, due dates, cash entry, ST collection).
void ligaCalculosRevisao(NucleoNidral& nucleo);

} // namespace nidral
