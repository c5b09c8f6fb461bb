#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class DataSet;
class TDM_Cupom;

// Due dates of an order (VEN_PEDIDOV rows): the two generators, the sum, and the
// replacement of an order's due dates as one unit of work.

// "Formato da Composicao de Dias Invalido !\r\nExemplo= 30/60/90"
extern const char* const MsgComposicaoInvalida;
// "Número de parcelas não confere com composição de dias!"
extern const char* const MsgParcelasNaoConferem;

// Empty, or day counts of digits only separated by "/" (no blanks, no empty element).
bool ComposicaoValida(const QString& composicao);

// What the generators read from the order and the parameters.
struct EntradaVencimentos {
    QString composicao;              // COMPOSICAO_DE_DIAS
    int parcelas = 1;                // NUMERO_DE_PARCELAS
    QDate emissao;                   // DATA_DE_EMISSAO
    double valorNota = 0;            // VALOR_NOTA_FISCAL
    double valorMercadoria = 0;      // VALOR_MERCADORIA
    double comissao = 0;             // COMISSAO_DO_REPRESENTANTE (%)
    QString tipoPagamento;           // TIPO_DE_PAGAMENTO of the payment condition
    bool datasMensais = false;       // parameter DATAS_VENCIMENTOS = "F"
    bool calculaComissao = false;    // parameter CALCULA_COMISSAO_VENCTO = "S"
};

struct Parcela {
    QString sequencia;               // "01", "02", …
    QVariant dias;                   // NUMERO_DE_DIAS; null for month-based instalments
    QDate data;
    double valor = 0;
    double comissao = 0;             // VALOR_DA_COMISSAO
};

// Result of a generator: the rows, or the message that refused them (nothing is then
// to be deleted). semParcelas: the order keeps no due dates (payment type "O" at closing).
struct PlanoVencimentos {
    bool valido = false;
    QString erro;
    QList<Parcela> parcelas;
    // Closing with no merchandise: the header takes one instalment and composition "0".
    bool zeraComposicao = false;
};

// "Calcular (F4)": composition table with intervals, month-based dates, commission split.
PlanoVencimentos GeraVencimentos(const EntradaVencimentos& e);
// The generator of the closing: one day count per element (a single element with more
// than one instalment becomes its multiples), value split only.
PlanoVencimentos GeraVencimentosFechamento(const EntradaVencimentos& e);

// Splits a total into n parts cut after two decimals, the remainder on the last.
QList<double> DivideValor(double total, int n);

// Sum of VALOR over the rows of a due-date data set.
double SomaVencimentos(const DataSet& vencimentos);

// Replaces every due date of the order held by dm.VEN_PEDIDOV with the plan's rows in one
// unit of work (Transacao): a failure leaves the old ones. forma: the order's payment form;
// the card holder and number are written on every row of a card form ("CT", "CD").
// Throws ErroDataSet.
void SubstituiVencimentos(TDM_Cupom& dm, const QList<Parcela>& parcelas, const QString& forma,
                          const QString& nomeCartao, const QString& numeroCartao);
// Only the data-set writes of SubstituiVencimentos, for a caller that holds the Transacao.
void GravaVencimentos(DataSet& vencimentos, const QList<Parcela>& parcelas, const QString& forma,
                      const QString& nomeCartao, const QString& numeroCartao);

inline bool FormaCartao(const QString& forma) { return forma == QLatin1String("CT") || forma == QLatin1String("CD"); }
inline bool FormaCheque(const QString& forma) { return forma == QLatin1String("CH") || forma == QLatin1String("CP"); }
// Next two-digit sequence after the highest SEQUENCIA of the data set's rows ("01" when none).
QString ProximaSequencia(const DataSet& ds);
