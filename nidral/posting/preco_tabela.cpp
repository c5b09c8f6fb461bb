/*
 * Writes the reviewed sale price of the note's current item into the price table. precoParaTabela
 * decides whether there is anything to write, and which table, item, price and rate. The
 * price-table row is then looked up by table and item. An absent row is created only when the item
 * master holds the item, and then takes the item's kind, description and unit. An existing row is
 * touched only when the price is to be updated.
 */
#include "preco_tabela.h"

#include "calculos_revisao.h"
#include "custo_venda.h"
#include "dataset.h"
#include "lancamento.h"
#include "log.h"
#include "modelo.h"
#include "nucleo_nidral.h"
#include "passos_internos.h"

#include <QDateTime>

namespace nidral {

void gravaPrecoTabela(ContextoLancamento& c, const ContextoCusto& custo, DataSet& ei)
{
    const std::optional<PrecoParaTabela> p = precoParaTabela(c.ec(), ei, custo);
    if (!p) return;
    const QStringList chave = {QStringLiteral("Codigo da Tabela"), QStringLiteral("Codigo do Item")};
    // The item master is read only when the table has no row for the item, so an existing row
    // never has its descriptive columns refreshed.
    const std::unique_ptr<TClasseBase> linha = c.busca(ttbVEN_TBPRITE, chave, {p->tabela, p->item});
    const std::unique_ptr<TClasseBase> item =
        linha ? nullptr : c.busca(ttbEST_ITENS, {QStringLiteral("Codigo do Item")}, {p->item});
    // A table without the item gets its row only when the item exists.
    if (!linha && !item) return;
    // An existing row with no price update to make is left as it is.
    if (linha && !p->atualizaPreco) return;
    const bool ok = c.grava(ttbVEN_TBPRITE, chave, {p->tabela, p->item}, [&](TClasseBase& o) {
        defineCampo(o, "Codigo da Tabela", p->tabela);
        defineCampo(o, "Codigo do Item", p->item);
        if (item) {
            for (const char* coluna : {"Tipo do Item", "Descricao do Item", "Unidade Fiscal"})
                defineCampo(o, coluna, valorCampo(*item, coluna));
        }
        // The price, the current date-time and the rate are written only when atualizaPreco is
        // set, whether the row is new or existing.
        if (p->atualizaPreco) {
            defineCampo(o, "Preco Unitario", p->preco);
            defineCampo(o, "Data Ultimo Reajuste", QDateTime::currentDateTime());
            defineCampo(o, "Taxa Ultimo Reajuste", p->taxa);
        }
    });
    // A refused write is only logged. The posting is not stopped.
    if (!ok)
        c.log.Texto().Atencao(QStringLiteral("O preço do item ") + p->item + QStringLiteral(" não pôde ser atualizado na tabela ")
                              + p->tabela + QStringLiteral(". Tabela: TbPrIte ! "));
}

} // namespace nidral
