#pragma once

// What the main screen holds for the loaders: the reference buffers loaded at
// start-up (companies, item master, barcodes, item complements, entry
// kinds), the installation's client code, and the access objects of the
// tables searched on demand. Lets a load run without any window.

#include "catalogo.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

class DataSet;
class FbConexao;
class TBaseController;
class TClasseBase;
class TDaoBDE;
class TDM_BDE;

namespace nidral {

class ReferenciasCarga {
public:
    enum Tabela {
        Empresas, Itens, ItensBarras, ItensCom, TiposLancamento,               // buffers
        Cidades, Destinat, Estados, Paises, NotaEC, INEC, FornProd, Ncm, Cest, // searched on demand
        NotasSaida,                                                            // VEN_NOTAC, on demand
        TotalTabelas
    };

    // With carregar, the buffers and the client code are read at once;
    // without, they stay empty until atualiza() or carrega().
    explicit ReferenciasCarga(TDM_BDE& dm, bool carregar = true);
    ~ReferenciasCarga();
    ReferenciasCarga(const ReferenciasCarga&) = delete;
    ReferenciasCarga& operator=(const ReferenciasCarga&) = delete;

    // Reloads the buffers and the client code, and rebuilds the indexes.
    void atualiza();
    // Replaces one buffer's rows by every row of its table and rebuilds the
    // indexes (the screen's refresh, step by step).
    void carrega(Tabela t);
    // Reads the installation's client code again.
    void leCodigoCliente();

    DataSet& buffer(Tabela t);
    // The back-office connection the searches run on.
    FbConexao& conexao();
    TDaoBDE& dao(Tabela t);
    // First record matching (physical column names); nullptr when none.
    std::unique_ptr<TClasseBase> busca(Tabela t, const QStringList& campos, const QVariantList& valores,
                                       const QString& campoChave);

    // Installation's client code (first CAD_SYSTABLE row), empty when none.
    const QString& codigoCliente() const { return m_cliente; }
    void defineCodigoCliente(const QString& c) { m_cliente = c; }

    // A company of the buffer: name, Tipo_da_Empresa, Tributacao_Regime,
    // state and CNPJ; all empty (existe false) when the code is not there.
    struct Empresa {
        bool existe = false;
        QString nome, tipo, regime, uf, cgc;
    };
    Empresa empresa(const QString& codigo) const;
    // The company's Atividade, or nothing when the code is empty or unknown.
    std::optional<QString> atividadeEmpresa(const QString& codigo) const;

    // Item master row (0-based, in the buffer) of an item code; -1 when none.
    int linhaItem(const QString& codigo) const;
    // Item of an active barcode: the item master's own barcode column first,
    // then the barcode register. Empty when none. An empty Inativo counts as
    // active.
    QString itemDoCodigoBarras(const QString& barras) const;
    // Value of a column of an item master row.
    QVariant valorItem(int linha, const QString& coluna) const;
    bool itemInativo(int linha) const;
    // Edita_Descricao_do_Item of an item's complement; "N" when none.
    QString editaDescricao(const QString& codigoItem) const;
    // The CAD_TPLANC row of a kind, as (Tipo, Descricao); empty when none.
    std::pair<QString, QString> tipoLancamento(const QString& tipo) const;

private:
    void indexa();

    TDM_BDE& m_dm;
    std::array<std::unique_ptr<TBaseController>, TotalTabelas> m_ctrl;
    QString m_cliente;
    QHash<QString, int> m_itemPorCodigo;
    QHash<QString, QString> m_itemPorBarrasCadastro;
    QHash<QString, QString> m_itemPorBarrasRegistro;
    QHash<QString, QString> m_editaDescricao;
};

} // namespace nidral
