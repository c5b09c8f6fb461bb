// The main screen's purchase order: "Busca Ordem de Compra" and the tab
// "Itens da Ordem de Compra".

#include "frmnidral.h"

#include "busca_ordem.h"
#include "dataset.h"
#include "nucleo_nidral.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

namespace nidral {

void TfrmNidral::buscaOrdemCompra()
{
    if (!m_nucleo->ativado() || m_nucleo->nota().buffer(NotaTrabalho::NotaEC).isEmpty())
        return;
    // Every item needs its internal code first: the item data show where.
    if (!itensComCodigo(m_nucleo->nota().buffer(NotaTrabalho::NotaEI), *m_log)) {
        mostraAba(QStringLiteral("Dados do Item"));
        return;
    }
    busca(tpiOCC, [this](const LinhaEscolhida& ordem) {
        const ResultadoBuscaOrdem r = escolheOrdemCompra(*m_nucleo, ordem.value(QStringLiteral("Numero_da_OC")).toString());
        atualizaComandos();
        if (r == ResultadoBuscaOrdem::FaltaCodigo) {
            mostraAba(QStringLiteral("Dados do Item"));
        } else if (r == ResultadoBuscaOrdem::Carregada) {
            // Rebuilt just now: showing the tab need not rebuild it again.
            const QSignalBlocker semReconstruir(m_abasInf);
            mostraAba(QStringLiteral("Itens da Ordem de Compra"));
        }
    });
}

void TfrmNidral::abaInferiorMostrada(int aba)
{
    // The order items are read again each time the tab is opened.
    if (m_abasInf->widget(aba) != m_gradeOrdem || !m_nucleo->ativado() || !m_nucleo->buffer(ttbEST_NOTAEC))
        return;
    protegido([this] { atualizaItensOrdem(*m_nucleo); });
}

} // namespace nidral
