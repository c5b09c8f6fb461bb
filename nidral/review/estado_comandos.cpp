/*
 * Pure rules with no stored state. estadoComandos turns a snapshot of the note into enable flags,
 * and comandosTela holds the fixed command list that definicao searches.
 */
#include "estado_comandos.h"

namespace nidral {

bool itemElegivelTabelaPreco(bool atualizaTabelaPreco, const QString& tipoDoItem, const QString& tipoDeOperacao)
{
    // Both texts are trimmed and then compared exactly. With the flag on, " T " and "C" give true,
    // while "t" gives false.
    return atualizaTabelaPreco && tipoDoItem.trimmed() == QLatin1String("T")
        && tipoDeOperacao.trimmed() == QLatin1String("C");
}

EstadoComandos estadoComandos(const SituacaoNota& s)
{
    EstadoComandos e;
    e.carregar = !s.erroInicio && !s.importando;
    e.atualizar = !s.erroInicio && !s.importando;
    // Every header-bound command follows importar, so an empty NotaEC disables them all whatever
    // the other flags say.
    e.importar = s.cabecalhoTemLinha;
    e.cabecalho = e.importar;
    // Unlike the other header commands, this one is also off while a posting runs, and it needs a
    // company and item lines.
    e.diferencas = e.importar && !s.importando && s.temEmpresa && s.itensTemLinhas;
    e.abaOrdemCompra = e.importar && s.temEmpresa && s.temOrdemCompra;
    e.substituicao = e.importar && s.temST;
    e.informacoes = e.importar;
    e.comandosItens = s.itensTemLinhas;
    const bool elegivel = s.itensTemLinhas
        && itemElegivelTabelaPreco(s.atualizaTabelaPreco, s.tipoDoItem, s.tipoDeOperacao);
    e.buscaTabelaPreco = elegivel;
    // Price edits need an eligible item whose price-table lookup is already filled.
    e.edicoesPreco = elegivel && s.itemTemTabelaPreco;
    // Each step narrows the last: lines, then a code, then a master hit, then the complement's
    // "S".
    e.editaDescricao = s.itensTemLinhas && s.itemTemCodigo && s.itemNoCadastro && s.complementoEditaDescricao;
    return e;
}

const QList<DefinicaoComando>& comandosTela()
{
    // "Selecionar todos" takes Ctrl+Shift+T: Ctrl+T loads a CT-e.
    static const QList<DefinicaoComando> c{
        {Comando::CarregaNFe, QStringLiteral("Carrega XML NF-e "), QKeySequence()},
        {Comando::CarregaCTe, QStringLiteral("Carrega XML CT-e"), QKeySequence(QStringLiteral("Ctrl+T"))},
        {Comando::CarregaConferencia, QStringLiteral("Carrega Conf. Entrada"), QKeySequence(QStringLiteral("Ctrl+E"))},
        {Comando::CarregaXML, QStringLiteral("Carrega XML (Ctrl+O)"), QKeySequence(QStringLiteral("Ctrl+O"))},
        {Comando::Importar, QStringLiteral("Importar (Ctrl+I)"), QKeySequence(QStringLiteral("Ctrl+I"))},
        {Comando::Diferencas, QStringLiteral("Diferenças (F6)"), QKeySequence(QStringLiteral("F6"))},
        {Comando::Atualizar, QStringLiteral("Atualizar (F5)"), QKeySequence(QStringLiteral("F5"))},
        {Comando::BuscaProduto, QStringLiteral("Busca produto"), QKeySequence(QStringLiteral("F1"))},
        {Comando::AlterarCFO, QStringLiteral("Alterar CFO"), QKeySequence(QStringLiteral("Alt+C"))},
        {Comando::SelecionarTodos, QStringLiteral("Selecionar todos"), QKeySequence(QStringLiteral("Ctrl+Shift+T"))},
        {Comando::DesmarcarTodos, QStringLiteral("Desmarcar todos"), QKeySequence(QStringLiteral("Ctrl+D"))},
        {Comando::Fechar, QStringLiteral("Fechar (Alt+F4)"), QKeySequence(QStringLiteral("Alt+F4"))},
    };
    return c;
}

const DefinicaoComando& definicao(Comando c)
{
    for (const auto& d : comandosTela())
        if (d.comando == c)
            return d;
    // Every enumerator has an entry, so this fallback to the first entry is reached only for a
    // value outside the enum.
    return comandosTela().front();
}

} // namespace nidral
