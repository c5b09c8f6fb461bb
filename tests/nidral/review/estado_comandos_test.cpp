// The commands of the main screen as a function of the note's state.

#include "estado_comandos.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace nidral;

namespace {

// A note loaded, with company, items and an eligible first item.
SituacaoNota notaCompleta()
{
    // The baseline every table case starts from. Each boolean here switches on one condition for
    // the commands, and the two codes give an item and an operation that qualify for the
    // price-table search. With this baseline, the "nota completa" case expects buscaTabelaPreco to
    // be on.
    SituacaoNota s;
    s.cabecalhoTemLinha = true;
    s.temEmpresa = true;
    s.itensTemLinhas = true;
    s.atualizaTabelaPreco = true;
    s.tipoDoItem = QStringLiteral("T");
    s.tipoDeOperacao = QStringLiteral("C");
    return s;
}

} // namespace

// Each row is a small change to the complete note plus the exact command set expected. The rows
// are easiest to read as differences from "nota completa". For example, clearing temEmpresa only
// drops diferencas.
TEST(EstadoComandos, TabelaDeSituacoes)
{
    struct Caso {
        const char* nome;
        std::function<void(SituacaoNota&)> muda;
        EstadoComandos esperado;
    };
    // Builds the expected result by setting only the listed bool members to true. Every other
    // member keeps EstadoComandos's default value, so e({}) expects the defaults for every field.
    auto e = [](std::initializer_list<bool EstadoComandos::*> ligados) {
        EstadoComandos r;
        for (auto m : ligados)
            r.*m = true;
        return r;
    };
    using E = EstadoComandos;
    // Rows that assign SituacaoNota() discard the baseline and start from a default note. The
    // other rows only adjust fields on top of notaCompleta().
    const std::vector<Caso> casos{
        {"nada carregado", [](SituacaoNota& s) { s = SituacaoNota(); }, e({&E::carregar, &E::atualizar})},
        {"início falhou", [](SituacaoNota& s) { s = SituacaoNota(); s.erroInicio = true; }, e({})},
        {"nota completa", [](SituacaoNota&) {},
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens, &E::buscaTabelaPreco})},
        {"sem empresa: sem diferenças", [](SituacaoNota& s) { s.temEmpresa = false; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::informacoes, &E::comandosItens,
            &E::buscaTabelaPreco})},
        {"postando: nada de carga nem diferenças", [](SituacaoNota& s) { s.importando = true; },
         e({&E::importar, &E::cabecalho, &E::informacoes, &E::comandosItens, &E::buscaTabelaPreco})},
        {"com ordem de compra e ST",
         [](SituacaoNota& s) { s.temOrdemCompra = true; s.temST = true; s.itemTemTabelaPreco = true; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::abaOrdemCompra,
            &E::substituicao, &E::informacoes, &E::comandosItens, &E::buscaTabelaPreco, &E::edicoesPreco})},
        {"ordem de compra sem empresa não mostra a aba", [](SituacaoNota& s) { s.temOrdemCompra = true; s.temEmpresa = false; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::informacoes, &E::comandosItens,
            &E::buscaTabelaPreco})},
        {"item do tipo C não é elegível", [](SituacaoNota& s) { s.tipoDoItem = QStringLiteral("C"); s.itemTemTabelaPreco = true; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens})},
        {"devolução não é elegível", [](SituacaoNota& s) { s.tipoDeOperacao = QStringLiteral("D"); },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens})},
        {"empresa sem parâmetros: tudo desligado", [](SituacaoNota& s) { s.atualizaTabelaPreco = false; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens})},
        {"descrição editável só com item do cadastro que permite",
         [](SituacaoNota& s) { s.itemTemCodigo = true; s.itemNoCadastro = true; s.complementoEditaDescricao = true; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens, &E::buscaTabelaPreco, &E::editaDescricao})},
        {"código fora do cadastro não edita a descrição",
         [](SituacaoNota& s) { s.itemTemCodigo = true; s.complementoEditaDescricao = true; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::diferencas, &E::informacoes,
            &E::comandosItens, &E::buscaTabelaPreco})},
        {"nota sem itens", [](SituacaoNota& s) { s.itensTemLinhas = false; },
         e({&E::carregar, &E::atualizar, &E::importar, &E::cabecalho, &E::informacoes})},
    };
    for (const Caso& c : casos) {
        // A fresh copy per case keeps one row's changes from leaking into the next.
        SituacaoNota s = notaCompleta();
        c.muda(s);
        const EstadoComandos r = estadoComandos(s);
        const EstadoComandos& x = c.esperado;
        // Fields are compared one at a time, and each message carries the case name so a failure
        // points at its row. A field added to EstadoComandos is not checked until a line for it is
        // added here.
        EXPECT_EQ(r.carregar, x.carregar) << c.nome;
        EXPECT_EQ(r.atualizar, x.atualizar) << c.nome;
        EXPECT_EQ(r.importar, x.importar) << c.nome;
        EXPECT_EQ(r.cabecalho, x.cabecalho) << c.nome;
        EXPECT_EQ(r.diferencas, x.diferencas) << c.nome;
        EXPECT_EQ(r.abaOrdemCompra, x.abaOrdemCompra) << c.nome;
        EXPECT_EQ(r.substituicao, x.substituicao) << c.nome;
        EXPECT_EQ(r.informacoes, x.informacoes) << c.nome;
        EXPECT_EQ(r.comandosItens, x.comandosItens) << c.nome;
        EXPECT_EQ(r.buscaTabelaPreco, x.buscaTabelaPreco) << c.nome;
        EXPECT_EQ(r.edicoesPreco, x.edicoesPreco) << c.nome;
        EXPECT_EQ(r.editaDescricao, x.editaDescricao) << c.nome;
    }
}

// Every key serves one command: loading a CT-e keeps Ctrl+T.
TEST(EstadoComandos, CadaTeclaServeUmComando)
{
    // Holds the text form of every shortcut seen so far, so a repeat is found on its second use.
    QSet<QString> teclas;
    for (const DefinicaoComando& d : comandosTela()) {
        // Commands without a shortcut are skipped, so several empty sequences are not reported as
        // a repeated key.
        if (d.atalho.isEmpty())
            continue;
        const QString t = d.atalho.toString();
        // The message names the repeated key and the caption of the later command that reuses it.
        EXPECT_FALSE(teclas.contains(t)) << t.toStdString() << " repetida em " << d.legenda.toStdString();
        teclas.insert(t);
    }
    // Ctrl+T must stay with the CT-e load. The next line checks that select-all did not take the
    // same key.
    EXPECT_EQ(definicao(Comando::CarregaCTe).atalho, QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_NE(definicao(Comando::SelecionarTodos).atalho, QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_EQ(definicao(Comando::CarregaXML).atalho, QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(definicao(Comando::BuscaProduto).atalho, QKeySequence(QStringLiteral("F1")));
}
