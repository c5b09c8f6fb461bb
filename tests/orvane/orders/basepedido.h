#pragma once

// A program folder with a small head office: company 0001 in SP, representative 0001,
// customers in Campinas/SP (0100), Rio/RJ (0101) and the company itself (0001), two
// operations, two price tables and items with barcodes (one of them in a size grid).

#include "programa.h"

#include <QString>
#include <memory>

class TPedido;

class BasePedido : public ProgramaOrvane {
protected:
    void SetUp() override;
    void TearDown() override;

    void cliente(const QString& codigo, const QString& razao, const QString& cidade, const QString& uf,
                 const QString& fantasia = QString());
    void item(const QString& codigo, const QString& barras, const QString& tipo = QStringLiteral("D"),
              const QString& grade = QString());
    void preco(const QString& tabela, const QString& codigo, double valor);
    // A stored order with items (code, type, quantity, unit price) and a state.
    void pedidoGravado(const QString& numero, const QString& situacao = QStringLiteral("ABERTO"),
                       const QString& descricaoOperacao = QStringLiteral("VENDA DE MERCADORIA"));
    void itemGravado(const QString& numero, int seq, const QString& codigo, double qtd, double preco,
                     const QString& tipo = QStringLiteral("D"), double taxaDesconto = 0, double valorDesconto = 0);
    int linhas(const QString& tabela, const QString& numero);

    // A model whose customer choice puts customer codigoCliente into the header.
    std::unique_ptr<TPedido> novoModelo(const QString& codigoCliente = QStringLiteral("0100"));
    QString codigoEscolhido = QStringLiteral("0100");
};
