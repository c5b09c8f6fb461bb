#pragma once

// The order fixture with what the totals need: payment conditions ("01" cash, "02"
// 30/60/90, "03" 30 days × 3, "04" type "O"), payment forms, the states' ICMS rates,
// banks, CFOPs, freight bands (0-100 km 1 %, 101-200 km 2 % minimum 30, 201-500 km 3 %),
// customer 0100 at 150 km, and an order of that customer with two items (71.40).

#include "basepedido.h"

class TPedido;

class BaseTotais : public BasePedido {
protected:
    void SetUp() override;
    // A new order of customer 0100 with 3 × 10.50 and 1 × 39.90, ready for the totals.
    std::unique_ptr<TPedido> pedidoComItens();
};
