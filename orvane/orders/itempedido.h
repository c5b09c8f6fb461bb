#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>

class DataSet;
class TDM_Cupom;

// State of one size field of an item row.
enum class EstadoTamanho {
    SemTitulo,   // the grid has no such size: the field is hidden
    Fechado,     // closed, plain disabled colour (no status)
    Aberto,      // open for entry
    Inativo,     // closed, grey ("I")
    Esgotado     // closed, green ("E")
};

// Per-size rule: a size with a title is open exactly when its status is not empty and
// neither "I" nor "E". A size without a title keeps the state it had (anterior).
EstadoTamanho EstadoDoTamanho(const QString& titulo, const QString& status,
                              EstadoTamanho anterior = EstadoTamanho::SemTitulo);

// Units sold only in whole numbers: "CX", "UN", "PC", "PT", "RL".
bool UnidadeInteira(const QString& unidade);
// The quantity has a fractional part (the number itself, not its text, decides).
bool QuantidadeFracionada(double quantidade);

// The price-change command of the item window, from the parameter
// UTILIZA_ALTERACAO_PRECO and the logged-in access level.
struct AlteracaoPreco {
    bool precoEditavel = false;   // "Preço unitário" typed freely ("S")
    bool f5Visivel = false;       // "[F5] Altera Preço" shown ("P")
    bool f5Oferecido = false;     // F5 acts (after a supervisor's authorisation)
};
AlteracaoPreco RegraAlteracaoPreco(const QString& parametro, const QString& nivelAcesso);

// Columns of an order item row copied from the item register (EST_ITENS) by the item
// window and the size/colour entry alike: (row column, register column).
struct ColunaDoProduto {
    const char* item;
    const char* produto;
};
const QList<ColunaDoProduto>& ColunasDoProduto();

// One colour of an item (EST_ITEN_COR), in the order of its sequence.
struct CorItem {
    QString codigo;
    QString sequencia;
    QString descricao;
};

// The rules of the order item row (dm.VEN_PEDIDOG) used while an item is typed:
//  - field rules installed on the data module's item table while this object lives, so
//    they run whoever sets the field: the size quantities QTD1 … QTD12 keep QUANTIDADE
//    as their sum (SomaQuantidade); a new grid (CODIGO_DA_GRADE) takes its size titles,
//    closes every size and clears the quantities; a new colour (CODIGO_DA_COR_TECIDO)
//    takes its description and opens the sizes by the colour's status;
//  - the line total: a change of QUANTIDADE, PRECO_UNITARIO, TAXA_DESCONTO_UNITARIO or
//    VALOR_DESCONTO_UNITARIO computes PRECO_TOTAL (a rate gives the discount value; a
//    value above 0 zeroes the rate);
//  - the item lookup by code (or by reference in grid mode) with the item's fields and
//    the price of the order's price table;
//  - the checks and the taxes of "OK".
// Messages go through TMensagens.
//
// The order model keeps one of these for the whole life of the order (without the line
// total, which belongs to the item window), so a row filled by code (a barcode, the size
// grid) gets its colour's description too. An item window's rules take over while it is
// open; whichever object leaves, the rules of the newest one still alive stay installed.
class TItemPedido : public QObject {
    Q_OBJECT
public:
    enum class Regras {
        Todas,          // size, grid, colour and the line total (an item window)
        GradeECor       // size, grid and colour only (the order model)
    };
    explicit TItemPedido(TDM_Cupom& dm, QObject* parent = nullptr, Regras regras = Regras::Todas);
    ~TItemPedido() override;

    DataSet& Item() const;
    bool UsaGrade() const { return m_usaGrade; }

    // Looks the typed text up (an item code, or in grid mode a reference of an item of
    // type "D"); inactive items are not found. Found: the item's fields are copied into
    // the row, its colours loaded (a single colour is taken), and the price of the
    // order's price table set when the table has the item. Not found: "Item não
    // Encontrado !" and false; the row is left as it was.
    bool LocalizaItem(const QString& texto);

    // Colours of the row's item (empty when the row has no item).
    void CarregaCores();
    const QList<CorItem>& Cores() const { return m_cores; }

    // Size titles of the row's grid, all sizes closed (the window's opening).
    void PreparaTamanhos();
    // The colour rule for the row's current colour (an item being changed).
    void AbreTamanhosDaCor();
    QString Titulo(int tamanho) const { return m_titulos.at(size_t(tamanho - 1)); }
    EstadoTamanho Estado(int tamanho) const { return m_estados.at(size_t(tamanho - 1)); }

    // "OK": checks in order, the first failing one shows its message and returns false
    // with the field to focus in *campoFoco; then the discount value and the taxes.
    bool Confirma(QString* campoFoco = nullptr);

Q_SIGNALS:
    // Titles or states of the size fields changed.
    void tamanhosMudaram();

private:
    void instalaRegras();
    void removeRegras();
    void leTitulos();
    void regraGrade();
    void regraCor();
    void somaQuantidade();
    void calculaTotal(const QString& origem);
    void colocaEmEdicao();

    TDM_Cupom& m_dm;
    Regras m_regras = Regras::Todas;
    bool m_usaGrade = false;
    bool m_calculando = false;
    QList<CorItem> m_cores;
    std::array<QString, 12> m_titulos;
    std::array<EstadoTamanho, 12> m_estados{};
};
