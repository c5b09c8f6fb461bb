#pragma once

#include <QString>
#include <QVariant>

class DataSet;
class FbConexao;

// Freight of an order: the customer's distance, the freight band of VEN_TABFRETE and the
// freight columns of the order header.

// Freight of a rate over the order total without freight, raised to the band's minimum.
double CalculaFrete(double taxa, double totalSemFrete, double minimo);
// The order total without the freight added to it ("+").
double TotalSemFrete(const DataSet& cabecalho);

struct FaixaFrete {
    bool encontrada = false;
    double taxa = 0;
    double minimo = 0;
};
// The band whose range holds the distance (KM_INICIAL <= km <= KM_FINAL). Throws ErroDataSet.
FaixaFrete BuscaFaixaFrete(FbConexao& conexao, int km);
// KM_FRETE of a customer (0 when none). Throws ErroDataSet.
int KmFreteCliente(FbConexao& conexao, const QString& codigo);
// Whether a CFOP is in CAD_CFO. Throws ErroDataSet.
bool CfoCadastrado(FbConexao& conexao, const QString& cfo);

// Values of the freight window.
struct DadosFrete {
    int km = 0;
    QString somaNaNota = QStringLiteral("N");   // "S" or "N"
    double aliquota = 0;                        // "% Aplicar"
    double minimo = 0;                          // "Vr Mínimo"
    double valor = 0;                           // "Vr Frete"
    QVariant icms;                              // "% ICMS" (null when not typed)
    double reducao = 0;                         // "% Red. BCICMS"
    QString cfo;                                // "CFOP"
};
// The window's values on showing, from the header, the customer and the band.
DadosFrete CarregaDadosFrete(const DataSet& cabecalho, FbConexao& conexao);

// "&Ok" of the freight window applied to the header being edited.
enum class ResultadoFrete { SemFrete, Gravado, SemMudanca, FaltaIcms, CfoInvalido };
ResultadoFrete AplicaFrete(DataSet& cabecalho, const DadosFrete& dados, FbConexao& conexao);
extern const char* const MsgFaltaIcmsFrete;   // "Informe a porcentagem de ICMS do frete !"
extern const char* const MsgCfoFrete;         // "Informe CFO Válido !"
