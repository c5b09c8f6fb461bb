#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class DataSet;
class TDM_Cupom;
class TPedido;

// Totals of an order: merchandise, discount, ICMS groups, freight, final consumer.

struct ItemTotais {
    QString tipo;                 // TIPO_DO_ITEM ("C" items stay out of the merchandise)
    QString tributacaoIcms;       // TRIBUTACAO_DE_ICMS ("D" items are grouped)
    double aliquotaIcms = 0;
    double reducaoBc = 0;         // ALIQUOTA_REDUZIDA_BCICMS
    double precoTotal = 0;
    double valorIcms = 0;         // VALOR_DO_ICMS
};

struct Totais {
    // From the header.
    double taxaDesconto = 0;          // TAXA_DE_DESCONTO (written back rounded)
    double valorDoDesconto = 0;       // VALOR_DO_DESCONTO (written back: the amount applied)
    double despesas = 0;              // VALOR_DESPESAS_ACESSORIAS
    double seguro = 0;                // VALOR_DO_SEGURO
    double aliquotaFrete = 0;         // ALIQUOTA_BCFRETE_NOTA
    double freteMinimo = 0;           // minimum of the customer's freight band
    double valorDoFrete = 0;          // VALOR_DO_FRETE (recomputed when aliquotaFrete > 0)
    QString freteIncluso;             // FRETE_INCLUSO_NA_NOTA ("+" adds the freight)
    double aliquotaBcIcmsFrete = 0;   // ALIQUOTA_BCICMS_FRETE
    double aliquotaIcmsFrete = 0;     // ALIQUOTA_DE_ICMS_FRETE
    bool consumidorFinal = false;     // CONSUMIDOR_FINAL = "S"
    double aliquotaIcmsEstado = 0;    // VEN_ESTADOS of the order's state
    // Computed.
    double valorMercadoria = 0;
    double valorMercadoriaLiquido = 0;
    double bcIcms = 0;
    double icms = 0;
    double ipi = 0;
    double valorNota = 0;
    double bcSubstituicao = 0;        // amount to receive
    double substituicao = 0;          // change owed (always 0)
};

// Computes the totals of the items into t (no rounding but the stored rate's).
void CalculaTotais(Totais& t, const QList<ItemTotais>& itens);

// Spreading the order discount over the items when the order is closed.
struct ItemRateio {
    int item = 0;                     // ITEM_DO_PEDIDO
    double precoTotal = 0;
    double aliquotaIcms = 0;
    double reducaoBc = 0;
    // Results.
    double taxaDescontoTotal = 0;
    double valorDescontoTotal = 0;
    double valorIcms = 0;
    bool icmsCalculado = false;       // only items with an ICMS rate get VALOR_DO_ICMS
};
struct Rateio {
    QList<ItemRateio> itens;          // the items up to the first with sequence 0
    double bcIcms = 0;
    double icms = 0;
};
Rateio RateiaDesconto(double taxaDesconto, double valorDesconto, double valorMercadoria, QList<ItemRateio> itens);

// Which field the user changed last in the discount group.
enum class OrigemDesconto { Outro, Taxa, Valor };

// The totals screen of an order without its window: showing, discount and totals,
// payment condition and form, due dates and the closing of the order. Works on the order
// tables of the data module (the header in edit state). Messages through TMensagens.
class TTotalizacao : public QObject {
    Q_OBJECT
public:
    struct Interacao {
        // Card data of a card payment: false when cancelled.
        std::function<bool(QString* nome, QString* numero)> dadosCartao;
        // Prints the closed order.
        std::function<void(const QString& numero)> imprime;
    };

    explicit TTotalizacao(TPedido& pedido, QObject* parent = nullptr);
    void defineInteracao(Interacao i) { m_interacao = std::move(i); }
    TPedido& Pedido() const { return m_pedido; }
    DataSet& Cabecalho() const;
    DataSet& Vencimentos() const;

    // Showing: card data forgotten, due dates added up, defaults of the instalments, the
    // state's ICMS rate and the freight band read, discount and totals computed.
    void Inicia();
    // The instalment count and composition can be typed (not cash, not a return).
    bool ParcelasEditaveis() const;
    bool Devolucao() const;
    QString Legenda() const;

    // Totals from the items and the header.
    void Calcula();
    // The discount rule after the user left a field of the discount group.
    void MudaDesconto(OrigemDesconto origem = OrigemDesconto::Outro);
    void LimpaDesconto();

    // Payment condition chosen: false (message shown, the old condition kept) for the
    // walk-in customer with a credit condition, or an unknown condition.
    bool MudaCondicao(const QString& codigo);
    // Payment form chosen: stored, and the order's due dates are deleted.
    void MudaForma(const QString& forma);

    // "Calcular (F4)": card data for a card form, then the due dates from the condition.
    bool Calcular();
    // Adds the due dates up (VrVenctos).
    double SomaVencimentos();
    double VrVenctos() const { return m_vrVenctos; }
    QString NomeCartao() const { return m_nomeCartao; }
    QString NumeroCartao() const { return m_numeroCartao; }
    // Minimum of the customer's freight band (0 when none).
    double FreteMinimo() const { return m_freteMinimo; }

    // "Fechar (F12)": checks, due dates, discount spread over the items, header and the
    // customer's credit record written as one unit of work, then printing. False when a
    // check stopped it (campoFoco names the header field to focus) or the writing failed
    // (the order is left as it was, the message shown).
    bool Fecha(QString* campoFoco = nullptr);

private:
    Totais leTotais() const;
    void gravaTotais(const Totais& t);
    QList<ItemTotais> leItens() const;
    bool checaFechamento(QString* campoFoco);
    void atualizaFicha();

    TPedido& m_pedido;
    TDM_Cupom& m_dm;
    Interacao m_interacao;
    double m_vrVenctos = 0;
    double m_aliquotaEstado = 0;
    double m_freteMinimo = 0;
    QString m_nomeCartao;
    QString m_numeroCartao;
    OrigemDesconto m_ultimaOrigem = OrigemDesconto::Outro;
};
