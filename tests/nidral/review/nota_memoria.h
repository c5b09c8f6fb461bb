/*
 * Builds six in-memory data sets, ec, ei, ecp, ecv, itens and empresas, each declared with only
 * the typed columns the review's calculations and checks read. Every set is opened empty except
 * ec, which gets one posted row. Tests then fill the sets through a few helpers. poe writes named
 * values into the current record, and linha appends and posts a whole row. cabecalho edits ec's
 * single row, item numbers a new ei row after the ones already there, and eif reads a float back
 * from a chosen ei row.
 */
#pragma once

// A working note in memory with the columns the review's calculations and
// checks read, for tests that need no back office.

#include "dataset.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace teste {

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

struct NotaMemoria {
    // All six are opened in the constructor; only ec starts with a row, and the other five start
    // with none.
    DataSet ec, ei, ecp, ecv, itens, empresas;

    NotaMemoria()
    {
        campos(ec, TipoCampo::Texto, {"Codigo_da_Empresa", "Tipo_de_Operacao", "CFO", "Recolhimento_Substituicao", "UF",
                                      "Tipo_de_Pagamento"});
        campos(ec, TipoCampo::Data, {"Data_de_Entrada", "Data_de_Emissao"});
        campos(ec, TipoCampo::Flutuante,
               {"Valor_Mercadoria", "Valor_Servico", "Valor_Desconto", "Valor_do_Frete", "Valor_do_Seguro",
                "Valor_Despesas_Acessorias", "Valor_BCICMS", "Valor_ICMS", "Valor_BCSubstituicao_ICMS",
                "Valor_Substituicao_ICMS", "Valor_IPI", "Valor_BCISSQN", "Valor_ISSQN", "Valor_Nota_Fiscal",
                "BC_Substituicao_Destinat", "Vr_Substituicao_Destinat"});
        campos(ei, TipoCampo::Inteiro, {"Sequencia_do_Lancamento"});
        campos(ei, TipoCampo::Texto, {"Tipo_do_Item", "Codigo_do_Item", "CFO", "CSOSN", "IPI_CST", "PIS_CST", "COFINS_CST"});
        campos(ei, TipoCampo::Flutuante,
               {"Preco_Total", "Valor_do_IPI", "ICMS_ST_Valor", "PIS_Aliquota", "COFINS_Aliquota", "Valor_Desconto_Total",
                "Valor_Frete_Total", "Valor_Seguro_Total", "Valor_OutDesp_Total", "PIS_BC", "PIS_Valor", "COFINS_BC",
                "COFINS_Valor", "ICMS_BC", "Valor_do_ICMS", "ICMS_ST_BC", "ISSQN_BC", "Valor_do_ISSQN",
                "Fator_de_Conversao"});
        campos(ecp, TipoCampo::Inteiro, {"Sequencia_do_Lancamento"});
        campos(ecp, TipoCampo::Texto,
               {"Codigo_da_Conta", "Tipo_do_Lancamento", "Codigo_do_Documento", "Numero_do_Documento", "Tipo_do_Pagamento"});
        campos(ecp, TipoCampo::Data, {"Data_de_Vencimento", "Data_a_Pagar"});
        campos(ecp, TipoCampo::Flutuante, {"Valor_do_Documento"});
        campos(ecv, TipoCampo::Texto,
               {"Codigo_da_Conta", "Tipo_de_Operacao", "Tipo_do_Lancamento", "Codigo_do_Documento", "Numero_do_Documento",
                "Descricao_do_Historico", "Tipo_da_Conta", "Numero_do_Cheque"});
        campos(ecv, TipoCampo::Flutuante, {"Valor"});
        campos(itens, TipoCampo::Texto, {"Codigo_do_Item", "Inativo"});
        campos(empresas, TipoCampo::Texto, {"Codigo_da_Empresa", "UF_Empresa", "Atividade"});
        // Opening comes after every campos call, so each set opens with its full list of declared
        // columns.
        for (DataSet* ds : {&ec, &ei, &ecp, &ecv, &itens, &empresas})
            ds->open();
        // This one empty row lets cabecalho use edit instead of append, so any number of cabecalho
        // calls still leave ec with exactly one row.
        ec.append();
        ec.post();
    }

    static void campos(DataSet& ds, TipoCampo tipo, std::initializer_list<const char*> nomes)
    {
        // Text columns get width 100; every other type is added with 0.
        for (const char* nome : nomes)
            ds.addField(QString::fromLatin1(nome), tipo, tipo == TipoCampo::Texto ? 100 : 0);
    }
    // Writes the pairs in list order into the current record. The caller puts the set into append
    // or edit first and posts afterwards. A column named twice ends with the later value.
    static void poe(DataSet& ds, Valores valores)
    {
        for (const auto& [campo, valor] : valores)
            ds.setValue(QString::fromLatin1(campo), valor);
    }
    // Append, fill and post in one call, so each call adds exactly one row.
    static void linha(DataSet& ds, Valores valores)
    {
        ds.append();
        poe(ds, valores);
        ds.post();
    }
    void cabecalho(Valores valores)
    {
        ec.edit();
        poe(ec, valores);
        ec.post();
    }
    // An item numbered after the ones before it.
    void item(Valores valores)
    {
        // The number is taken before append: with three items already posted, the new one gets 4.
        // A Sequencia_do_Lancamento given in valores is written after this and overrides it.
        const int seq = ei.recordCount() + 1;
        ei.append();
        ei.setValue(QStringLiteral("Sequencia_do_Lancamento"), seq);
        poe(ei, valores);
        ei.post();
    }
    double eif(int linha, const char* campo)
    {
        // linha goes to setRecNo unchanged, so it follows that method's numbering rather than
        // Sequencia_do_Lancamento. The current record stays on that row after the call.
        ei.setRecNo(linha);
        return ei.asFloat(QString::fromLatin1(campo));
    }
};

} // namespace teste
