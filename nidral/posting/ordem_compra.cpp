// The purchase orders a posted note answers: the delivered quantities of
// their items grow by the note's quantities, and an order whose items have
// all arrived is closed ("ENTREGUE").

#include "lancamento.h"

#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "transacao.h"

#include <QSqlQuery>
#include <algorithm>

namespace nidral {

namespace {

struct ItemOrdem {
    QString ordem;
    int item = 0;
    QString codigo;
    double quantidade = 0;
    double entregue = 0;
};

class PassoOrdemCompra : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("ordem-compra"); }

    void executa(ContextoLancamento& c) override
    {
        if (c.conferencia()) return;
        DataSet& ei = c.ei();
        QStringList ordens;
        for (int l = 0; l < ei.recordCount(); ++l) {
            const QString oc = ei.valueAt(l, ei.fieldIndex(QStringLiteral("Numero_da_OC"))).toString().trimmed();
            if (!oc.isEmpty() && !ordens.contains(oc)) ordens << oc;
        }
        if (ordens.isEmpty()) return;
        c.log.Texto().Atencao(QStringLiteral("Aguarde Atualizando itens de Ordem de Compra"));
        std::vector<ItemOrdem> itens;
        for (const QString& oc : ordens) {
            QSqlQuery q = executaSql(c.dm.conexao(),
                                     QStringLiteral("SELECT \"Numero da OC\", \"Item da OC\", \"Codigo do Item\", \"Quantidade\", "
                                                    "\"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = ? "
                                                    "ORDER BY \"Item da OC\""),
                                     {oc});
            bool algum = false;
            while (q.next()) {
                algum = true;
                itens.push_back({q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                                 q.value(3).toDouble(), q.value(4).toDouble()});
            }
            if (!algum) break;
        }
        c.log.Texto().Simples(QStringLiteral("Itens de Ordem de Compra atualizados"));
        // Each note row adds its quantity to the order line it names (the
        // order item the supplier printed on the note), else to the first
        // order line of its item.
        const int cItem = ei.fieldIndex(QStringLiteral("Item_da_OC"));
        const int cOrdem = ei.fieldIndex(QStringLiteral("Numero_da_OC"));
        for (int l = 0; l < ei.recordCount(); ++l) {
            const QString codigo = ei.valueAt(l, ei.fieldIndex(QStringLiteral("Codigo_do_Item"))).toString().trimmed();
            const double qtd = ei.valueAt(l, ei.fieldIndex(QStringLiteral("Quantidade"))).toDouble();
            const int itemOc = cItem >= 0 ? ei.valueAt(l, cItem).toInt() : 0;
            const QString ordemLinha = ei.valueAt(l, cOrdem).toString().trimmed();
            auto alvo = itens.end();
            if (itemOc > 0)
                alvo = std::find_if(itens.begin(), itens.end(),
                                    [&](const ItemOrdem& it) { return it.ordem == ordemLinha && it.item == itemOc; });
            if (alvo == itens.end())
                alvo = std::find_if(itens.begin(), itens.end(), [&](const ItemOrdem& it) { return it.codigo == codigo; });
            if (alvo != itens.end())
                alvo->entregue += qtd;
        }
        if (itens.empty()) return;
        c.log.Cabecalho(QStringLiteral("Importando dados OCC"), false);
        bool completa = true;
        for (const ItemOrdem& it : itens) {
            if (it.quantidade - it.entregue > 0.0005) completa = false;
            executaSql(c.dm.conexao(),
                       QStringLiteral("UPDATE COM_OCI SET \"Quantidade Entregue\" = ? WHERE \"Numero da OC\" = ? AND \"Item da OC\" = ?"),
                       {it.entregue, it.ordem, it.item});
            c.log.Texto().Simples(QStringLiteral("OCI ") + it.ordem + QStringLiteral(" Atualizado "));
        }
        const QString oc = c.cab("Numero_da_OC").isEmpty() ? itens.front().ordem : c.cab("Numero_da_OC");
        const QString situacao = completa ? QStringLiteral("ENTREGUE") : QStringLiteral("ABERTO");
        executaSql(c.dm.conexao(), QStringLiteral("UPDATE COM_OCC SET \"Situacao da OC\" = ? WHERE \"Numero da OC\" = ?"),
                   {situacao, oc});
        c.log.Texto().Simples(QStringLiteral("Ordem de Compra ") + oc + QStringLiteral(" Atualizado ") + situacao);
    }
};

} // namespace

std::unique_ptr<PassoLancamento> passoOrdemCompra() { return std::make_unique<PassoOrdemCompra>(); }

} // namespace nidral
