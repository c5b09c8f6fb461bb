// The purchase orders a posted note answers: the delivered quantities of
// their items grow by the note's quantities, and an order whose items have
// all arrived is closed ("ENTREGUE").

#include "lancamento.h"

#include "busca_ordem.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "transacao.h"

#include <QHash>
#include <QSqlQuery>

namespace nidral {

namespace {

class PassoOrdemCompra : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("ordem-compra"); }

    void executa(ContextoLancamento& c) override
    {
        if (c.conferencia()) return;
        // The order items as the screen shows them, with this note's quantities.
        DataSet& itens = c.dao(ttbCOM_OCI).cdsTabela();
        reconstroiItensOrdem(itens, c.ei(), c.dm.conexao(), c.log, c.progresso);
        aplicaQuantidadesEntregues(itens, c.ei());
        if (itens.isEmpty()) return;
        c.log.Cabecalho(QStringLiteral("Importando dados OCC"), false);
        const int cOrdem = itens.fieldIndex(QStringLiteral("Numero_da_OC"));
        const int cItem = itens.fieldIndex(QStringLiteral("Item_da_OC"));
        const int cQuantidade = itens.fieldIndex(QStringLiteral("Quantidade"));
        const int cEntregue = itens.fieldIndex(QStringLiteral("Quantidade_Entregue"));
        // Each order is complete or not by its own lines: a note may answer
        // several orders, and one delivered in full closes while another
        // still waits for goods.
        QStringList ordens;
        QHash<QString, bool> completa;
        for (int l = 0; l < itens.recordCount(); ++l) {
            const QString ordem = itens.valueAt(l, cOrdem).toString().trimmed();
            const double entregue = itens.valueAt(l, cEntregue).toDouble();
            if (!completa.contains(ordem)) {
                ordens << ordem;
                completa.insert(ordem, true);
            }
            if (itens.valueAt(l, cQuantidade).toDouble() - entregue > 0.0005) completa[ordem] = false;
            executaSql(c.dm.conexao(),
                       QStringLiteral("UPDATE COM_OCI SET \"Quantidade Entregue\" = ? WHERE \"Numero da OC\" = ? AND \"Item da OC\" = ?"),
                       {entregue, ordem, itens.valueAt(l, cItem).toInt()});
            c.log.Texto().Simples(QStringLiteral("OCI ") + ordem + QStringLiteral(" Atualizado "));
        }
        for (const QString& oc : std::as_const(ordens)) {
            const QString situacao = completa.value(oc) ? QStringLiteral("ENTREGUE") : QStringLiteral("ABERTO");
            executaSql(c.dm.conexao(), QStringLiteral("UPDATE COM_OCC SET \"Situacao da OC\" = ? WHERE \"Numero da OC\" = ?"),
                       {situacao, oc});
            c.log.Texto().Simples(QStringLiteral("Ordem de Compra ") + oc + QStringLiteral(" Atualizado ") + situacao);
        }
    }
};

} // namespace

std::unique_ptr<PassoLancamento> passoOrdemCompra() { return std::make_unique<PassoOrdemCompra>(); }

} // namespace nidral
