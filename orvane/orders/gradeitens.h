#pragma once

#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <array>

class DataSet;
class TDM_Cupom;

// Entry of one product by size and colour ("Lançamento de Itens"), apart from its window.
// A reference typed gives one line per colour of the product (EST_ITEN_COR, by sequence)
// with twelve whole quantities, one per size; a size can be typed only when the colour's
// status for it is neither empty nor "I" nor "E". Quantities the order already holds for
// the reference and colour come back into their lines, those of a size closed since then
// included (kept as they are: they cannot be typed over).
//
// Confirma writes, in one unit of work, one order item row per line with a quantity, after
// deleting the order's rows of that reference and colour: on failure nothing changes.
class TGradeItens : public QObject {
    Q_OBJECT
public:
    explicit TGradeItens(TDM_Cupom& dm, QObject* parent = nullptr);
    ~TGradeItens() override;

    // Lines: CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO, QTD1 … QTD12, QUANTIDADE (their
    // sum), PRECO_UNITARIO, PRECO_TOTAL (quantity × price), STATUS1 … STATUS12.
    DataSet& Linhas() const { return *m_linhas; }

    enum class Busca {
        Carregada,      // the product's lines are shown
        NaoEncontrada,  // "Item não Encontrado !"
        Mantida,        // the lines of the product already shown stay
        SemPreco        // "Item sem preço unitário…"
    };
    // Looks a reference up (an active item of type "D"). Another product while lines are
    // shown asks first; "no" keeps the lines.
    Busca Localiza(const QString& referencia);

    bool TemProduto() const { return !m_produto.isEmpty(); }
    QString Referencia() const;
    QString CodigoDoItem() const;
    QString Descricao() const;
    QString DescricaoComplementar() const;
    double Preco() const { return m_preco; }
    QString Titulo(int tamanho) const { return m_titulos.at(size_t(tamanho - 1)); }
    QString Observacoes;

    // Whether the size of a line (0-based) may be typed.
    bool TamanhoEditavel(int linha, int tamanho) const;
    // Sets a typed quantity; a closed size or a negative number is refused (ErroDataSet).
    void DefineQuantidade(int linha, int tamanho, int quantidade);
    // Sum of the lines' totals.
    double TotalGeral() const;

    // "&OK": deletes the order's rows of each line's reference and colour and appends one
    // row per line with a quantity, taxes computed, at the end of the order. Returns the
    // number of rows written. Throws ErroDataSet (then nothing was written).
    int Confirma();

Q_SIGNALS:
    void produtoMudou();

private:
    void limpa();
    bool tamanhoAberto(const QString& status, int tamanho) const;
    void recalculaLinha(DataSet& l);

    TDM_Cupom& m_dm;
    DataSet* m_linhas;
    QSqlRecord m_produto;
    QString m_editaDescricao;
    double m_preco = 0;
    std::array<QString, 12> m_titulos;
    bool m_trazendoDoPedido = false;   // the order's own quantities come back into a line
};
