#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DataSet;
class FbConexao;
class QComboBox;
class QTableView;

// Plugs the totals window ("Totalizar") and the due-date window ("Vencimentos") into the
// order window; called once at start-up.
void RegistraJanelasTotais();

// The due-date list of the totals and due-date windows: "Seq.", "Nº Dias", "Data",
// "Valor" and "Observação" of dm.VEN_PEDIDOV, read-only, one row selected.
void MontaListaVencimentos(QTableView* lista, DataSet* vencimentos);

// Fills a choice with (code, text) rows of a bound query; the code travels with the item.
void CarregaEscolha(QComboBox* escolha, FbConexao& conexao, const QString& sql, bool comVazio = false);
