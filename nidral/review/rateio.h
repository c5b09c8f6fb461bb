#pragma once

// Apportionment of the note's charges to its items: the header's discount,
// freight, insurance and other expenses split over the items in proportion
// to their value (or kept as the XML gave them per item), cent-exact, and
// each item's PIS and COFINS base and amounts for the entry. Runs once per
// posting, before the items are costed; the unattended import runs it too.

#include <QDate>
#include <QString>
#include <vector>

class DataSet;
class TLog;

namespace nidral {

// The texts of the choice "Rateios Adicionais Itens".
inline constexpr const char* kRateioInformadoXml = "Informado no XML";
inline constexpr const char* kRateioProporcional = "Proporcional por Item";

// The apportionment mode of the choice's text: "1" for "Proporcional por
// Item", "2" for anything else (the XML's own amounts).
QString modoRateio(const QString& textoEscolha);

// The four charges of one item.
struct RateioItem {
    double desconto = 0;
    double frete = 0;
    double seguro = 0;
    double outras = 0;
};

// The split of the header's four charges over the items (in the items'
// current order), with the remainder left after cutting each amount to
// cents put on the first items that can take it. Items of type "C"
// (services) take no part and get zeros. Reads the header's
// Valor_Mercadoria, Valor_Desconto, Valor_do_Frete, Valor_do_Seguro and
// Valor_Despesas_Acessorias and each item's Tipo_do_Item and Preco_Total;
// writes nothing. A note whose goods value is not above zero cannot be
// split while it has an item that is not a service: that raises ErroDataSet.
std::vector<RateioItem> calculaRateio(const DataSet& notaEC, DataSet& notaEI);

struct ParametrosRateio {
    QString informaRateio = QStringLiteral("2");   // "1" proportional, else the XML's amounts
    QString codigoCliente;                          // the installation's client code
    const DataSet* empresas = nullptr;              // CAD_EMPRESAS buffer (Atividade)
    TLog* log = nullptr;
};

// The whole pass on the working note: in mode "1" every item gets its share
// of the four charges (Valor_Desconto_Total, Valor_Frete_Total,
// Valor_Seguro_Total, Valor_OutDesp_Total); in any mode each item with a
// PIS or COFINS rate gets its base and amount recomputed from its charges.
// A note that cannot be split raises ErroDataSet before any row is touched.
void rateiaItens(DataSet& notaEC, DataSet& notaEI, const ParametrosRateio& parametros);

// The PIS/COFINS base of the current item: goods minus discount plus
// freight, insurance and other expenses, plus the installation's addition
// (ICMS-ST for clients "0309" and, from 01/08/2015, "0173"; IPI elsewhere
// when the note's company trades).
double basePisCofins(const DataSet& item, const QString& codigoCliente, const QDate& dataEntrada,
                     bool empresaComercio);

} // namespace nidral
