// The checks before posting: each finding with its message, tab and item,
// which of them block, and the installments' numbering.

#include "nota_memoria.h"
#include "validacao_nota.h"

#include "log.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace nidral;
using teste::NotaMemoria;
using teste::Valores;

namespace {

// A note with nothing to report: header filled, one item of another state's
// supplier with an incoming interstate code, paid in installments.
struct NotaValida : NotaMemoria {
    // Context passed to ValidaNota. The constructor points each of its buffers at this note's
    // datasets, so changes made through the NotaMemoria members are exactly what the checks see.
    ContextoValidacao c;

    // Company 0001 sits in SP and the supplier's UF is PR. CFO 2102 is an interstate incoming
    // code, and both the header and the item carry it, so the in-state and out-of-state CFO
    // warnings stay quiet until a case changes one side.
    NotaValida()
    {
        linha(empresas, {{"Codigo_da_Empresa", QStringLiteral("0001")}, {"UF_Empresa", QStringLiteral("SP")}});
        linha(itens, {{"Codigo_do_Item", QStringLiteral("0000000001")}, {"Inativo", QStringLiteral("N")}});
        // The inactive item is never on the note by default; the item inativo case puts it there.
        linha(itens, {{"Codigo_do_Item", QStringLiteral("0000000009")}, {"Inativo", QStringLiteral("S")}});
        cabecalho({{"Codigo_da_Empresa", QStringLiteral("0001")}, {"Tipo_de_Operacao", QStringLiteral("C")},
                   {"Data_de_Entrada", QDate(2024, 3, 10)}, {"Data_de_Emissao", QDate(2024, 3, 8)},
                   {"CFO", QStringLiteral("2102")}, {"Recolhimento_Substituicao", QStringLiteral("0")},
                   {"UF", QStringLiteral("PR")}, {"Tipo_de_Pagamento", QStringLiteral("P")},
                   {"Valor_Nota_Fiscal", 100.0}});
        item({{"Codigo_do_Item", QStringLiteral("0000000001")}, {"Fator_de_Conversao", 1.0},
              {"CFO", QStringLiteral("2102")}, {"CSOSN", QStringLiteral("00")}, {"IPI_CST", QStringLiteral("49")},
              {"PIS_CST", QStringLiteral("50")}, {"COFINS_CST", QStringLiteral("50")}});
        // A single installment equal to Valor_Nota_Fiscal, so the check that the installments add
        // up to the note's total passes.
        parcela(1, 100.0);
        c.notaEC = &ec;
        c.notaEI = &ei;
        c.notaECP = &ecp;
        c.notaECV = &ecv;
        c.itensCadastro = &itens;
        c.empresas = &empresas;
    }
    // Due date and pay date are the same. The default due date is later than the header's issue
    // date, so only a case that passes an earlier date trips that check.
    void parcela(int seq, double valor, QDate vencimento = QDate(2024, 4, 8))
    {
        linha(ecp, {{"Sequencia_do_Lancamento", seq}, {"Codigo_da_Conta", QStringLiteral("0001")},
                    {"Tipo_do_Lancamento", QStringLiteral("C")}, {"Codigo_do_Documento", QStringLiteral("0001")},
                    {"Numero_do_Documento", QStringLiteral("123")}, {"Data_de_Vencimento", vencimento},
                    {"Data_a_Pagar", vencimento}, {"Valor_do_Documento", valor},
                    {"Tipo_do_Pagamento", QStringLiteral("01")}});
    }
    // Switches the header to cash payment V and adds one entry of 100,00 with a history and
    // account type X. `extra` is written after the defaults, so a case can override one field such
    // as Valor, Tipo_da_Conta or the history.
    void caixa(Valores extra = {})
    {
        cabecalho({{"Tipo_de_Pagamento", QStringLiteral("V")}});
        ecv.append();
        poe(ecv, {{"Codigo_da_Conta", QStringLiteral("0002")}, {"Tipo_de_Operacao", QStringLiteral("06")},
                  {"Tipo_do_Lancamento", QStringLiteral("V")}, {"Codigo_do_Documento", QStringLiteral("0001")},
                  {"Numero_do_Documento", QStringLiteral("123")}, {"Descricao_do_Historico", QStringLiteral("COMPRA")},
                  {"Tipo_da_Conta", QStringLiteral("X")}, {"Valor", 100.0}});
        poe(ecv, extra);
        ecv.post();
    }
    // Edits only the first item, which is the note's only one, so item findings name Item 1.
    void noItem(Valores v)
    {
        ei.first();
        ei.edit();
        poe(ei, v);
        ei.post();
    }
};

// Messages in the order the checks found them, used both for list comparison and for the failure
// text.
QStringList mensagens(const ResultadoValidacao& r)
{
    QStringList l;
    for (const Achado& a : r.achados)
        l << a.mensagem;
    return l;
}

} // namespace

// After caixa the installment is still in ecp, yet no finding appears, so under payment type V the
// leftover installment raises nothing.
TEST(ValidaNota, NotaCompletaPassaSemAchados)
{
    NotaValida n;
    const ResultadoValidacao r = ValidaNota(n.c);
    EXPECT_TRUE(r.podeImportar);
    EXPECT_TRUE(r.achados.isEmpty()) << mensagens(r).join(QLatin1Char('\n')).toStdString();
    n.caixa();
    EXPECT_TRUE(ValidaNota(n.c).achados.isEmpty());
}

// Two header fields and an item's CFO missing: three errors, every check
// ran, the log ends with the refusal and the last tab is "Impostos".
TEST(ValidaNota, TodosOsAchadosDeUmaVez)
{
    NotaValida n;
    n.cabecalho({{"Codigo_da_Empresa", QString()}, {"CFO", QString()}});
    // The expected list shows header findings before item findings, and within the header, Empresa
    // before CFO.
    n.noItem({{"CFO", QString()}});
    const ResultadoValidacao r = ValidaNota(n.c);
    EXPECT_FALSE(r.podeImportar);
    EXPECT_EQ(mensagens(r), QStringList({QStringLiteral("Em DADOS DA NOTA: Falta a Empresa"),
                                         QStringLiteral("Em DADOS DA NOTA: Falta o CFO"),
                                         QStringLiteral("Em ITENS: Falta CFO para o Item 1")}));
    EXPECT_EQ(r.achados[0].dica, QStringLiteral("Informe a Empresa destino"));
    EXPECT_EQ(r.achados[0].aba, QStringLiteral("Dados da Nota"));
    // item holds the item's position as text, 1 for the first row.
    EXPECT_EQ(r.achados[2].item, QStringLiteral("1"));
    EXPECT_EQ(r.abaFinal(), QStringLiteral("Impostos"));
    TLog log;
    registraValidacao(log, r);
    // Four lines: one per finding, plus the closing refusal.
    ASSERT_EQ(log.LtLog().size(), 4);
    EXPECT_TRUE(log.LtLog().first().contains(QStringLiteral("Erro   : Em DADOS DA NOTA: Falta a Empresa")));
    EXPECT_TRUE(log.LtLog().last().contains(QStringLiteral("Erro   : Nota não importada verificar")));
}

// One change to a complete note, and what it gives: the message, whether it
// blocks and the tab it shows.
TEST(ValidaNota, TabelaDeAchados)
{
    using Muda = std::function<void(NotaValida&)>;
    // cte marks the note as a CT-e, under which a zero conversion factor is accepted. A null
    // mensagem means the change must leave no finding at all, blocking or not.
    struct Caso {
        const char* nome;
        Muda muda;
        const char* mensagem;
        bool bloqueia;
        const char* aba;
        bool cte = false;
    };
    const Caso casos[] = {
        {"sem tipo de operação", [](NotaValida& n) { n.cabecalho({{"Tipo_de_Operacao", QString()}}); },
         "Em DADOS DA NOTA: Falta o Tipo de Operação", true, "Dados da Nota"},
        {"sem data de entrada", [](NotaValida& n) { n.cabecalho({{"Data_de_Entrada", QVariant()}}); },
         "Em DADOS DA NOTA: Falta a Data da Entrada", true, "Dados da Nota"},
        {"ST na nota e recolhimento 0",
         [](NotaValida& n) { n.c.temST = true; },
         "Em DADOS DA NOTA: Nota com ST informar valor maior que 0(Zero)", true, "Totais do Documento"},
        {"recolhimento 2 sem base do destinatário",
         [](NotaValida& n) {
             // Recolhimento 2 asks for both the recipient's ST base and value; giving only the
             // value leaves just the missing-base finding, and the next case does the converse.
             n.cabecalho({{"Recolhimento_Substituicao", QStringLiteral("2")}, {"Vr_Substituicao_Destinat", 5.0}});
         },
         "Em DADOS DA NOTA: Falta BCST Detinatário", true, "Totais do Documento"},
        {"recolhimento 2 sem valor do destinatário",
         [](NotaValida& n) {
             n.cabecalho({{"Recolhimento_Substituicao", QStringLiteral("2")}, {"BC_Substituicao_Destinat", 5.0}});
         },
         "Em DADOS DA NOTA: Falta Valor ST Destinatário", true, "Totais do Documento"},
        {"item inativo", [](NotaValida& n) { n.noItem({{"Codigo_do_Item", QStringLiteral("0000000009")}}); },
         "Em ITENS: o Item 0000000009 está INATIVO", true, "Dados do Item"},
        {"item sem código", [](NotaValida& n) { n.noItem({{"Codigo_do_Item", QString()}}); },
         "Em ITENS: Falta código para o Item 1", true, "Dados do Item"},
        {"NF-e com fator 0", [](NotaValida& n) { n.noItem({{"Fator_de_Conversao", 0.0}}); },
         "Em ITENS: Falta fator de conversão para o Item 1", true,
         "Ajustes / Conversão /Centro de Custo/ Tabela de Preço"},
        {"CT-e com fator 0 passa", [](NotaValida& n) { n.noItem({{"Fator_de_Conversao", 0.0}}); }, nullptr, false,
         nullptr, true},
        {"CFO de saída", [](NotaValida& n) { n.noItem({{"CFO", QStringLiteral("6102")}}); },
         "Em ITENS: CFO de Saída para o Item 1", true, "Impostos"},
        {"CFO de dentro do estado vindo de fora só avisa", [](NotaValida& n) { n.noItem({{"CFO", QStringLiteral("1102")}}); },
         "Em ITENS: CFO para o Item 1 deveria ser para Fora do Estado", false, ""},
        {"CFO de fora do estado vindo de dentro só avisa",
         [](NotaValida& n) { n.cabecalho({{"UF", QStringLiteral("SP")}}); },
         "Em ITENS: CFO para o Item 1 deveria ser para Dentro do Estado", false, ""},
        {"sem CSOSN", [](NotaValida& n) { n.noItem({{"CSOSN", QString()}}); },
         "Em ITENS: Falta CSOSN para o Item 1", true, "Impostos"},
        {"sem IPI CST", [](NotaValida& n) { n.noItem({{"IPI_CST", QString()}}); },
         "Em ITENS: Falta IPI CST para o Item 1", true, "Impostos"},
        {"sem PIS CST", [](NotaValida& n) { n.noItem({{"PIS_CST", QString()}}); },
         "Em ITENS: Falta PIS CST para o Item 1", true, "Impostos"},
        {"sem COFINS CST", [](NotaValida& n) { n.noItem({{"COFINS_CST", QString()}}); },
         "Em ITENS: Falta COFINS CST para o Item 1", true, "Impostos"},
        {"a prazo sem vencimentos", [](NotaValida& n) { n.ecp.emptyDataSet(); },
         "Não foram informados os vencimentos do Contas a Pagar", true, "Vencimentos"},
        {"vencimentos somam 99,99 numa nota de 100,00: avisa e deixa importar",
         [](NotaValida& n) {
             // 50,00 + 49,99 = 99,99 against a 100,00 note: for installments a one-cent gap only
             // warns, unlike the cash case, where 100,00 against 100,01 blocks.
             n.ecp.emptyDataSet();
             n.parcela(1, 50.0);
             n.parcela(2, 49.99);
         },
         "Em VENCIMENTOS: Valor dos vencimentos diferente do total da Nota", false, "Vencimentos"},
        {"vencimento antes da emissão", [](NotaValida& n) {
             n.ecp.emptyDataSet();
             // Due one day before the issue date, which blocks.
             n.parcela(1, 100.0, QDate(2024, 3, 7));
         },
         "Em VENCIMENTOS: Data de Vencimento menor que a Emissão para o Item 1", true, "Vencimentos"},
        {"parcela sem valor", [](NotaValida& n) {
             n.ecp.emptyDataSet();
             // An amount under one cent is reported as missing. The note total is zeroed so the
             // installments' sum still matches and this stays the single finding.
             n.parcela(1, 0.004);
             n.cabecalho({{"Valor_Nota_Fiscal", 0.0}});
         },
         "Em VENCIMENTOS: Falta o valor do Lançamento para o Item 1", true, "Vencimentos"},
        {"número de parcela repetido", [](NotaValida& n) {
             n.ecp.emptyDataSet();
             n.parcela(1, 50.0);
             // Two installments both numbered 1 still add up to 100,00, so only the repeated
             // number is reported.
             n.parcela(1, 50.0);
         },
         "Em VENCIMENTOS: Número repetido para o Item 1", true, "Vencimentos"},
        {"à vista sem lançamento", [](NotaValida& n) { n.cabecalho({{"Tipo_de_Pagamento", QStringLiteral("V")}}); },
         "Em VENCIMENTOS: Não foram informados os vencimentos do Caixa/Banco", true, "Vencimentos"},
        {"à vista de 100,00 numa nota de 100,01", [](NotaValida& n) {
             // For cash, a one-cent gap blocks, while the following case shows a 0,004 gap
             // (100,004 against 100,00) passing, so amounts are compared to the cent.
             n.caixa();
             n.cabecalho({{"Valor_Nota_Fiscal", 100.01}});
         },
         "Em VENCIMENTOS: Valor do Lançamento diferente do total da Nota", true, "Vencimentos"},
        {"à vista de 100,004 numa nota de 100,00 passa", [](NotaValida& n) { n.caixa({{"Valor", 100.004}}); }, nullptr,
         false, nullptr},
        {"conta bancária sem cheque", [](NotaValida& n) { n.caixa({{"Tipo_da_Conta", QStringLiteral("C")}}); },
         "Em VENCIMENTOS: Falta o Número do Cheque", true, "Vencimentos"},
        {"sem histórico", [](NotaValida& n) { n.caixa({{"Descricao_do_Historico", QString()}}); },
         "Em VENCIMENTOS: Falta o Histórico do Lançamento", true, "Vencimentos"},
        {"outro tipo de pagamento não pede vencimentos", [](NotaValida& n) {
             // Payment type O needs no installments, so emptying them leaves the note with no
             // findings.
             n.ecp.emptyDataSet();
             n.cabecalho({{"Tipo_de_Pagamento", QStringLiteral("O")}});
         },
         nullptr, false, nullptr},
    };
    // Each case starts from a fresh NotaValida, so one case's change never carries into the next.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        NotaValida n;
        // cte is set before muda runs, so the change is checked under the right kind of document.
        n.c.cte = caso.cte;
        caso.muda(n);
        const ResultadoValidacao r = ValidaNota(n.c);
        // A case without a message must pass with no finding, not even a warning.
        if (!caso.mensagem) {
            EXPECT_TRUE(r.podeImportar);
            EXPECT_TRUE(r.achados.isEmpty()) << mensagens(r).join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // Exactly one finding proves that the change touched only its own check and left every
        // other check quiet.
        ASSERT_EQ(r.achados.size(), 1) << mensagens(r).join(QLatin1Char('\n')).toStdString();
        const Achado& a = r.achados.first();
        EXPECT_EQ(a.mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(a.bloqueia, caso.bloqueia);
        // podeImportar follows the single finding's bloqueia, so warnings alone never stop the
        // import in these cases.
        EXPECT_EQ(r.podeImportar, !caso.bloqueia);
        // Warnings in this table carry an empty tab.
        EXPECT_EQ(a.aba, QString::fromUtf8(caso.aba));
    }
}

// A new installment takes one more than the highest number in use, so a
// deleted middle one never leads to a repeated number.
TEST(ValidaNota, ProximaParcelaDepoisDaMaior)
{
    NotaValida n;
    n.ecp.emptyDataSet();
    // With no installments the next number is 1.
    EXPECT_EQ(proximaSequenciaParcela(n.ecp), 1);
    n.parcela(1, 30.0);
    n.parcela(2, 30.0);
    n.parcela(3, 40.0);
    ASSERT_TRUE(n.ecp.locate(QStringLiteral("Sequencia_do_Lancamento"), 2));
    // Deleting number 2 leaves 1 and 3. Counting the rows and adding one would give 3 again and
    // repeat it, while the highest number plus one gives 4.
    n.ecp.deleteRecord();
    EXPECT_EQ(proximaSequenciaParcela(n.ecp), 4);
    n.parcela(proximaSequenciaParcela(n.ecp), 30.0);
    // The numbers 1, 3 and 4 are distinct and 30 + 40 + 30 = 100,00 matches the note, so it
    // imports.
    EXPECT_TRUE(ValidaNota(n.c).podeImportar) << mensagens(ValidaNota(n.c)).join(QLatin1Char('\n')).toStdString();
}
