#pragma once

// The report data module of the order program: its variables, the data an
// order template reads and the order's PDF.
//
// Tables an order template reads: qryFaturaC (the order's header), qryFaturaI
// and FrxQryFaturaI (its items), qryFaturaV (due dates and payments),
// qryPedidoD (additional texts), qryDestin (its sales destination),
// qryVEN_TpGrade (titles of the size grids its items use), qryDestinatario
// (its customer) and Empresa (the company), all read by the order number
// bound as a parameter.

#include "relatorio.h"
#include "variaveisrelatorio.h"

#include <QString>

class FbConexao;

class TDmReport {
public:
    explicit TDmReport(FbConexao& conexao, const QString& pastaPrograma = QString());

    QString Diretorio;
    VariaveisRelatorio MyReportVariables;
    void SetFRVariable(const QString& nome, const QString& valor, const QString& categoria)
    {
        MyReportVariables.SetFRVariable(nome, valor, categoria);
    }
    void DelFRVariable(const QString& nome) { MyReportVariables.DelFRVariable(nome); }
    static QString QuotedToFR(const QString& texto) { return VariaveisRelatorio::QuotedToFR(texto); }

    // The company's print script: SCRIPT_IMPRESSAOG of its VEN_P_PEDWIN row
    // when utilizaGrade is "S", else SCRIPT_IMPRESSAO. ErroRelatorio
    // "Empresa não cadastrada em P_PedWin !" when there is no row.
    QString scriptImpressao(const QString& empresa, const QString& utilizaGrade) const;

    // The template run over one order (items in the order the template asks
    // for). Throws ErroRelatorio / ErroDataSet.
    RelatorioPreparado preparaPedido(const QString& numero, const QString& modelo) const;
    // The order with the company's print script (the logged-in company's
    // parameters).
    RelatorioPreparado preparaPedido(const QString& numero) const;

    // Writes the order's PDF to {pasta}Enviar/{customer code}-{ddMMyyyyhhmmss}.pdf
    // (P_PEDIDO set for the run and removed afterwards) and returns its path.
    // Throws ErroRelatorio / ErroDataSet.
    QString GeraPDFPedido(const QString& numero);
    // The same to a given file.
    void gravaPdfPedido(const QString& numero, const QString& arquivo);

    // Item order a template asks for: PD_0266/PD_0266L by item code,
    // PD_0227/PD_0227G by size grid, any other by item sequence.
    static QString ordemItens(const QString& modelo);

private:
    FbConexao& m_conexao;
};
