#pragma once

// What one unit of an item really costs once the note's charges, the
// interstate ICMS difference, IPI, ST and the recoverable taxes are counted,
// per unit of entry and per internal unit, the sale price proposed from it
// and the breakdown shown on "Cálculo do Custo". The screen, the field
// reactions and the unattended posting call the same functions; every
// division is guarded, so no NaN or infinity reaches a buffer.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DataSet;
class TLog;

namespace nidral {

// Everything the calculation reads besides the header and the item.
struct ContextoCusto {
    // A column of the note's company's entry parameters (EST_P_ENTRA);
    // empty when there are none (every flag off).
    std::function<QString(const QString& coluna)> parametro;
    const DataSet* empresas = nullptr;        // CAD_EMPRESAS (UF_Empresa)
    // The ICMS rate of a state (VEN_ESTADOS Aliquota de ICMS); 0 when not found.
    std::function<double(const QString& uf)> aliquotaEstado;
    const DataSet* itensCadastro = nullptr;   // EST_ITENS (PIS/COFINS CST, outgoing ICMS rate and reduction)
    const DataSet* itensCom = nullptr;        // EST_ITEN_COM (Indice_Preco_de_Venda)
    const DataSet* tabelasPreco = nullptr;    // VEN_TBPRCAB
    // The price of an item in a price table (VEN_TBPRITE); nothing when the
    // table has no row for it.
    std::function<std::optional<double>(const QString& tabela, const QString& item)> precoTabela;
    QString informaRateio;                    // "1" proportional; anything else: the item's own charges
    TLog* log = nullptr;
    // The error dialog of a state without interstate rate (the calculation goes on).
    std::function<void(const QString&)> erro;

    QString valor(const char* coluna) const;
    bool ligado(const char* coluna) const { return valor(coluna) == QLatin1String("S"); }
};

// One line of the breakdown: its label at run time and its value per unit of entry.
struct LinhaCusto {
    QString chave;     // "Preço", "Descto", ... "Venda"
    QString rotulo;    // "(=) Preço", "(-) Descto", ...
    double valor = 0;
};

struct ResultadoCusto {
    bool calculado = false;        // false after an error (logged)
    bool simples = false;          // the simple branch: no breakdown, no price
    double custoUnitario = 0;      // per unit of entry (Custo_Medio_Unitario)
    double custoInterno = 0;       // per internal unit (Custo_Unitario)
    QString incidenciaDifAl;       // "", "1" or "2"
    double difAl = 0;              // for the whole line
    bool comPrecoVenda = false;    // a sale price was computed
    double basePreco = 0, markup = 0, vendaEntrada = 0, precoVenda = 0;
    QList<LinhaCusto> painel;      // empty in the simple branch
    double linha(const QString& chave) const;
};

// An item may have its sale price written to the price table: the
// parameter is on, the item is of type "T" and the note's operation "C".
bool itemElegivelPreco(const ContextoCusto& contexto, const DataSet& itens, const DataSet& cabecalho);

// Quantidade_Convertida of the current item from its quantity and factor
// (factor 0 or empty counts as 1; below 1 rounded to three places). The row
// is put in edit. false (and the log line) when it could not be computed.
bool converteQuantidade(DataSet& itens, TLog* log);

// The cost of the current item. Writes, when the row is in edit (put there
// when `comPreco`): Preco_Venda (with a price), INCIDENCIA_DIF_ALIQ_ICMS and
// VALOR_DIF_ALIQ_ICMS (detailed branch). An error ends the calculation with
// two log lines and calculado false.
ResultadoCusto calculaCustoItem(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto, bool comPreco);

// The edit path: needs a company on the note ("Calculo não efetuado informe a
// Empresa" otherwise, false), converts the quantity, computes with the price
// and stores Custo_Unitario and Custo_Medio_Unitario. The row stays in edit.
bool recalculaItem(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto,
                   ResultadoCusto* resultado = nullptr);

// The current item's markup (four places) given to every item, each
// recalculated and posted; back on the row it was on.
void aplicaMarkupATodos(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto);

// Every item recalculated and posted (the note-level adjustment left); back on the first.
void recalculaTodos(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto);

// The price-table proposal of the current item: clears the price columns,
// then for an eligible item gives it the parameters' table, that table's
// price for it, the item's markup and, with a markup, its cost and price.
void preparaPrecoVenda(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto);

// Reads the table price of the current item into PRECO_UNITARIO_TABELA (empty
// when the table has none). false when the note has no operation type.
bool lePrecoTabela(const DataSet& cabecalho, DataSet& itens, const ContextoCusto& contexto);

// What the posting writes into the price table for the current item: nothing
// unless the note has an operation type and the item a table, is eligible
// and marked ATUALIZA_TBPRITE; the price only when Preco_Venda is above 0,
// with the rise over PRECO_UNITARIO_TABELA in percent, to the cent (0 when
// the table had no price).
struct PrecoParaTabela {
    QString tabela, item;
    bool atualizaPreco = false;
    double preco = 0, taxa = 0;
};
std::optional<PrecoParaTabela> precoParaTabela(const DataSet& cabecalho, const DataSet& itens,
                                               const ContextoCusto& contexto);
// Whether a computed price differs from the table's at the shown cents (",0.00").
bool precoDifereDaTabela(double calculado, double tabela);
// The question before a new price replaces the table's: old price, its date
// (today when the row has none) and the computed one.
QString textoConfirmaPreco(double precoTabela, const QDate& dataReajuste, double precoCalculado);

// The line total after a unit discount or its rate changed:
// TAXA_DESCONTO_UNITARIO above 0 first sets Valor_Desconto_Unitario.
void aplicaTaxaDesconto(DataSet& itens);
void recalculaPrecoTotal(DataSet& itens);

} // namespace nidral
