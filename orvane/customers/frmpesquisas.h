#pragma once

#include "frmpesquisamodelo.h"

// Customer search ("Clientes"): customers, suppliers and others by name; inactive ones
// drawn in light red. The value handed back is the customer code.
class TfrmPesquisaCliente : public TfrmPesquisaModelo {
    Q_OBJECT
public:
    explicit TfrmPesquisaCliente(FbConexao& conexao, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

// City search ("Cidades"). The value handed back is the city name; its state is in
// the row's UF.
class TfrmPesquisaCidades : public TfrmPesquisaModelo {
    Q_OBJECT
public:
    explicit TfrmPesquisaCidades(FbConexao& conexao, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};
