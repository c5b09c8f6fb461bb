#pragma once

// Which commands and tabs of the main screen are available, as a function of
// the working note's state, and the screen's commands with their keys.

#include <QKeySequence>
#include <QList>
#include <QString>

namespace nidral {

// What the rules read.
struct SituacaoNota {
    bool erroInicio = false;          // start-up or refresh failed (FErrO)
    bool cabecalhoTemLinha = false;   // NotaEC holds the header
    bool importando = false;          // a posting runs (FImportando)
    bool temEmpresa = false;          // the header has Codigo_da_Empresa
    bool temOrdemCompra = false;      // the header has Numero_da_OC
    bool temST = false;               // some item has ICMS tax substitution (FTemST)
    bool itensTemLinhas = false;
    // The current item.
    bool atualizaTabelaPreco = false; // the company's Atualiza_Tabela_Preco is "S" (off without parameters)
    QString tipoDoItem;               // Tipo_do_Item
    QString tipoDeOperacao;           // the header's Tipo_de_Operacao
    bool itemTemTabelaPreco = false;  // Lookup_Tabela_Preco filled
    bool itemTemCodigo = false;       // Codigo_do_Item filled
    bool itemNoCadastro = false;      // ... and found in the item master
    bool complementoEditaDescricao = false;   // its complement row has Edita_Descricao_do_Item "S"
};

struct EstadoComandos {
    bool carregar = false;            // "Carrega XML (Ctrl+O)" and the load buttons
    bool atualizar = false;           // "Atualizar (F5)"
    bool importar = false;            // "Importar (Ctrl+I)"
    bool cabecalho = false;           // company, "Dt Entrada", operation, header "Busca CFOP", "Busca Ordem de Compra"
    bool diferencas = false;          // "Diferenças (F6)"
    bool abaOrdemCompra = false;      // tab "Itens da Ordem de Compra"
    bool substituicao = false;        // substitution type edit and "Busca ST"
    bool informacoes = false;         // the additional-information memo
    bool comandosItens = false;       // "Alterar CFO", "Busca produto", "Selecionar todos", "Desmarcar todos",
                                      // "Busca tipo de pagamento", "Impostos"
    bool buscaTabelaPreco = false;    // "Busca Tabela de Preço" and the ATUALIZA_TBPRITE column
    bool edicoesPreco = false;        // the sale-price index and sale-price edits
    bool editaDescricao = false;      // the column "Nossa descrição do Item"
};

// An item may have its sale price written to the price table.
bool itemElegivelTabelaPreco(bool atualizaTabelaPreco, const QString& tipoDoItem, const QString& tipoDeOperacao);

EstadoComandos estadoComandos(const SituacaoNota& s);

// The screen's commands and their keys; no key serves two commands.
enum class Comando {
    CarregaNFe, CarregaCTe, CarregaConferencia, CarregaXML, Importar, Diferencas, Atualizar, BuscaProduto,
    AlterarCFO, SelecionarTodos, DesmarcarTodos, Fechar
};
struct DefinicaoComando {
    Comando comando;
    QString legenda;
    QKeySequence atalho;
};
const QList<DefinicaoComando>& comandosTela();
const DefinicaoComando& definicao(Comando c);

} // namespace nidral
