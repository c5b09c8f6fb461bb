// How the note is paid: kind changes between installments and a cash entry,
// what a new installment copies and which number it takes, the date to pay on
// the next business day, and what the lookups and clear buttons write.

#include "pagamento.h"

#include "consulta_padrao.h"
#include "dataset.h"

#include <QDate>
#include <gtest/gtest.h>
#include <vector>

using namespace nidral;

namespace {

// Latin-1 conversion for the ASCII literals used here as column names and values.
QString s(const char* c) { return QString::fromLatin1(c); }

// Holds the payment data sets the functions under test read and write, with the lookup rows they
// copy from; buffers() hands them over together.
struct Nota {
    DataSet ec, cp, cv, contas, tplanc, tpoperac, titulos;
    // Read through BuffersPagamento::parametro. A missing key gives QHash::value's default empty
    // string. Codigo_Conta_Caixa 001 is the account a new installment gets after switching back to
    // P, and matches the CAIXA GERAL row in contas.
    QHash<QString, QString> parametros{{s("Codigo_Conta_Caixa"), s("001")}, {s("Atualiza_Contas_Pagar"), s("S")}};
    // Every confirmation text asked through confirma, in order, so a test can check that a
    // question was asked once or not at all.
    QStringList perguntas;
    // Read at each call of the confirma lambda, so changing it between calls changes the next
    // answer; false checks that a refusal leaves the data as it was.
    bool resposta = true;

    Nota()
    {
        // Width 20 fits the header's short codes and the document number used in observations and
        // history texts.
        for (const char* c : {"Tipo_de_Pagamento", "Descricao_Tipo_Pagamento", "Codigo_da_Empresa", "Codigo_do_Documento",
                              "Tipo_do_Documento", "Serie_do_Documento", "Numero_do_Documento"})
            ec.addField(s(c), TipoCampo::Texto, 20);
        ec.addField(s("Data_de_Emissao"), TipoCampo::Data);
        ec.addField(s("Valor_Nota_Fiscal"), TipoCampo::Flutuante);
        cp.addField(s("Sequencia_do_Lancamento"), TipoCampo::Inteiro);
        for (const char* c : {"Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta", "Tipo_de_Operacao",
                              "Descricao_Operacao", "Tipo_do_Lancamento", "Descricao_do_Lancamento", "Codigo_do_Documento",
                              "Tipo_do_Documento", "Serie_do_Documento", "Numero_do_Documento", "Tipo_Taxa_de_Juros",
                              "Tipo_do_Pagamento", "Descricao_Tipo_Pagamento", "Codigo_Plano_Conta", "Descricao_Plano_Conta",
                              "Codigo_CCusto", "Descricao_CCusto", "Observacoes"})
            cp.addField(s(c), TipoCampo::Texto, 60);
        for (const char* c : {"Data_de_Vencimento", "Data_a_Pagar", "Data_Competencia", "Data_Limite_Desconto"})
            cp.addField(s(c), TipoCampo::Data);
        for (const char* c : {"Valor_do_Documento", "Valor_do_Desconto", "Multa", "Taxa_de_Juros"})
            cp.addField(s(c), TipoCampo::Flutuante);
        cp.addField(s("NDias_Taxa_de_Juros"), TipoCampo::Inteiro);
        for (const char* c : {"Codigo_da_Empresa", "Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta",
                              "Tipo_de_Operacao", "Descricao_Operacao", "Tipo_do_Lancamento", "Descricao_do_Lancamento",
                              "Codigo_do_Documento", "Tipo_do_Documento", "Serie_do_Documento", "Numero_do_Documento",
                              "Numero_do_Cheque", "Cheque_Pre_Datado", "Codigo_do_Historico", "Descricao_do_Historico"})
            cv.addField(s(c), TipoCampo::Texto, 120);
        for (const char* c : {"Data_Cheque_Descontado", "Data_Cheque_Pre_Datado"})
            cv.addField(s(c), TipoCampo::Data);
        cv.addField(s("Valor"), TipoCampo::Flutuante);
        for (const char* c : {"Codigo_da_Conta", "Descricao_da_Conta", "Tipo_da_Conta"})
            contas.addField(s(c), TipoCampo::Texto, 40);
        for (const char* c : {"Tipo_de_Lancamento", "Descricao_do_Lancamento"})
            tplanc.addField(s(c), TipoCampo::Texto, 40);
        for (const char* c : {"Tipo_de_Operacao", "Descricao_Operacao"})
            tpoperac.addField(s(c), TipoCampo::Texto, 40);
        titulos.addField(s("Numero"), TipoCampo::Texto, 10);
        for (DataSet* d : {&ec, &cp, &cv, &contas, &tplanc, &tpoperac, &titulos})
            d->open();
        // Account 001 is type X and 002 type C; the tests expect these types to pick operation 06
        // or 05 and to keep or clear cheque columns.
        contas.appendRecord({s("001"), s("CAIXA GERAL"), s("X")});
        contas.appendRecord({s("002"), s("BANCO DO POVO"), s("C")});
        tplanc.appendRecord({s("C"), s("CONTAS A PAGAR")});
        tplanc.appendRecord({s("V"), s("A VISTA")});
        tpoperac.appendRecord({s("05"), s("PAGAMENTO BANCO")});
        tpoperac.appendRecord({s("06"), s("PAGAMENTO CAIXA")});
        // One title row, so the change to V can be seen to empty titulos.
        titulos.appendRecord({s("T1")});
        // One posted header row of kind P. Its document type, series and number (NF, 1, 4521) feed
        // the installment observation "REF. NF/1/4521" and the history placeholders, and its value
        // 1234.56 becomes the cash entry's value.
        ec.append();
        ec.setValue(s("Tipo_de_Pagamento"), s("P"));
        ec.setValue(s("Codigo_da_Empresa"), s("0001"));
        ec.setValue(s("Codigo_do_Documento"), s("01"));
        ec.setValue(s("Tipo_do_Documento"), s("NF"));
        ec.setValue(s("Serie_do_Documento"), s("1"));
        ec.setValue(s("Numero_do_Documento"), s("4521"));
        ec.setValue(s("Data_de_Emissao"), QDate(2026, 12, 1));
        ec.setValue(s("Valor_Nota_Fiscal"), 1234.56);
        ec.post();
    }

    // Returns a new BuffersPagamento on each call, holding pointers into this Nota and a lambda
    // capturing this, so it must not outlive the Nota.
    BuffersPagamento buffers()
    {
        BuffersPagamento b;
        b.cabecalho = &ec;
        b.parcelas = &cp;
        b.vista = &cv;
        b.contas = &contas;
        b.tiposLancamento = &tplanc;
        b.tiposOperacao = &tpoperac;
        b.titulos = &titulos;
        b.parametro = [this](const QString& c) { return parametros.value(c); };
        // Emitter defaults a new installment takes, seen later as Codigo_Plano_Conta 2.1.01 on
        // every installment.
        b.emitente = {{s("Codigo_Plano_Conta"), s("2.1.01")}, {s("Codigo_CCusto"), s("010")}};
        return b;
    }
    // Records each question before answering with resposta.
    std::function<bool(const QString&)> confirma()
    {
        return [this](const QString& t) {
            perguntas << t;
            return resposta;
        };
    }
    // Reads by row index without moving the current record or changing its state.
    QVariant cpv(int linha, const char* campo)
    {
        return cp.valueAt(linha, cp.fieldIndex(s(campo)));
    }
};

} // namespace

// P with three installments -> V: no installment, no title, one cash entry
// of the note's value with launch type "V"; back to P: one installment
// numbered 1 with the cash account and launch type "C", no due date or value.
// The same kind asks nothing; "no" changes nothing.
TEST(Pagamento, TrocaDeTipo)
{
    Nota n;
    for (int i = 0; i < 3; ++i)
        adicionaVencimento(n.buffers());
    // The header is already P, so the call returns false without asking.
    EXPECT_FALSE(alteraTipoPagamento(n.buffers(), s("P"), s("A PRAZO"), n.confirma()));
    EXPECT_TRUE(n.perguntas.isEmpty());

    // Refusing: exactly one question with the kConfirmaTipoPagamento text, and the three
    // installments and kind P stay.
    n.resposta = false;
    EXPECT_FALSE(alteraTipoPagamento(n.buffers(), s("V"), s("A VISTA"), n.confirma()));
    EXPECT_EQ(n.perguntas, QStringList{QString::fromUtf8(kConfirmaTipoPagamento)});
    EXPECT_EQ(n.cp.recordCount(), 3);
    EXPECT_EQ(n.ec.asString(s("Tipo_de_Pagamento")), s("P"));

    n.resposta = true;
    // Accepting V empties installments and titles and fills one cash entry from the header's
    // value, number and company.
    EXPECT_TRUE(alteraTipoPagamento(n.buffers(), s("V"), s("A VISTA"), n.confirma()));
    EXPECT_EQ(n.cp.recordCount(), 0);
    EXPECT_EQ(n.titulos.recordCount(), 0);
    EXPECT_EQ(n.ec.asString(s("Tipo_de_Pagamento")), s("V"));
    EXPECT_EQ(n.ec.asString(s("Descricao_Tipo_Pagamento")), s("A VISTA"));
    ASSERT_EQ(n.cv.recordCount(), 1);
    EXPECT_DOUBLE_EQ(n.cv.asFloat(s("Valor")), 1234.56);
    EXPECT_EQ(n.cv.asString(s("Tipo_do_Lancamento")), s("V"));
    EXPECT_EQ(n.cv.asString(s("Numero_do_Documento")), s("4521"));
    EXPECT_EQ(n.cv.asString(s("Codigo_da_Empresa")), s("0001"));

    // Back to P with no installment left, so the new one is numbered 1 and takes the cash account
    // from the Codigo_Conta_Caixa parameter.
    EXPECT_TRUE(alteraTipoPagamento(n.buffers(), s("P"), s("A PRAZO"), n.confirma()));
    ASSERT_EQ(n.cp.recordCount(), 1);
    EXPECT_EQ(n.cpv(0, "Sequencia_do_Lancamento").toInt(), 1);
    EXPECT_EQ(n.cpv(0, "Codigo_da_Conta").toString(), s("001"));
    EXPECT_EQ(n.cpv(0, "Descricao_da_Conta").toString(), s("CAIXA GERAL"));
    EXPECT_EQ(n.cpv(0, "Tipo_do_Lancamento").toString(), s("C"));
    EXPECT_EQ(n.cpv(0, "Observacoes").toString(), s("REF. NF/1/4521"));
    EXPECT_EQ(n.cpv(0, "Data_Competencia").toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(n.cpv(0, "Codigo_Plano_Conta").toString(), s("2.1.01"));
    EXPECT_TRUE(n.cpv(0, "Data_de_Vencimento").isNull());
    EXPECT_EQ(n.cpv(0, "Valor_do_Documento").toDouble(), 0.0);
    EXPECT_EQ(n.cv.recordCount(), 1);   // the cash entry stays; the posting reads the kind
}

// A new installment copies the last one but its dates to pay and discount,
// and is numbered after the highest number in use (after a deleted middle
// installment too, so two never share a number).
TEST(Pagamento, CopiaENumeracaoDasParcelas)
{
    // The first installment gets every column the copy should carry, plus the dates and discount
    // it should not.
    Nota n;
    adicionaVencimento(n.buffers());
    n.cp.first();
    n.cp.edit();
    n.cp.setValue(s("Valor_do_Documento"), 411.52);
    n.cp.setValue(s("Data_de_Vencimento"), QDate(2027, 1, 4));
    n.cp.setValue(s("Data_a_Pagar"), QDate(2027, 1, 4));
    n.cp.setValue(s("Valor_do_Desconto"), 5.0);
    n.cp.setValue(s("Data_Limite_Desconto"), QDate(2027, 1, 2));
    n.cp.setValue(s("Tipo_do_Pagamento"), s("BL"));
    n.cp.setValue(s("Codigo_CCusto"), s("020"));
    n.cp.setValue(s("Taxa_de_Juros"), 2.0);
    n.cp.setValue(s("Tipo_Taxa_de_Juros"), s("M"));
    n.cp.setValue(s("NDias_Taxa_de_Juros"), 30);
    n.cp.post();
    // The highest number in use is 1, so the next is 2, then 3.
    EXPECT_EQ(adicionaVencimento(n.buffers()), 2);
    EXPECT_EQ(adicionaVencimento(n.buffers()), 3);
    ASSERT_EQ(n.cp.recordCount(), 3);
    EXPECT_DOUBLE_EQ(n.cpv(2, "Valor_do_Documento").toDouble(), 411.52);
    EXPECT_EQ(n.cpv(2, "Codigo_da_Conta").toString(), s("001"));
    EXPECT_EQ(n.cpv(2, "Tipo_do_Lancamento").toString(), s("C"));
    EXPECT_EQ(n.cpv(2, "Tipo_do_Pagamento").toString(), s("BL"));
    EXPECT_EQ(n.cpv(2, "Codigo_CCusto").toString(), s("020"));
    EXPECT_EQ(n.cpv(2, "Codigo_Plano_Conta").toString(), s("2.1.01"));
    EXPECT_EQ(n.cpv(2, "NDias_Taxa_de_Juros").toInt(), 30);
    EXPECT_DOUBLE_EQ(n.cpv(2, "Taxa_de_Juros").toDouble(), 2.0);
    // The due date, the date to pay and the discount limit come out null, and the discount comes
    // out 0.
    for (const char* c : {"Data_de_Vencimento", "Data_a_Pagar", "Data_Limite_Desconto"})
        EXPECT_TRUE(n.cpv(2, c).isNull()) << c;
    EXPECT_EQ(n.cpv(2, "Valor_do_Desconto").toDouble(), 0.0);

    // Deleting row index 1 (number 2) leaves 1 and 3. The next is highest + 1 = 4; count + 1 would
    // give 3 again.
    n.cp.moveTo(1);
    n.cp.deleteRecord();
    EXPECT_EQ(adicionaVencimento(n.buffers()), 4);
    QList<int> numeros;
    for (int l = 0; l < n.cp.recordCount(); ++l)
        numeros << n.cpv(l, "Sequencia_do_Lancamento").toInt();
    EXPECT_EQ(numeros, (QList<int>{1, 3, 4}));
}

// The date to pay: Saturday +2, Sunday +1, a weekday the same day; clearing
// the due date leaves it.
TEST(Pagamento, ProximoDiaUtil)
{
    // A due date and the date to pay it should produce.
    struct Caso {
        QDate vencimento, aPagar;
    };
    Nota n;
    adicionaVencimento(n.buffers());
    n.cp.first();
    // A Saturday and a Sunday both move to the following Monday, and two weekdays stay as they
    // are.
    for (const Caso& c : std::vector<Caso>{{QDate(2026, 12, 19), QDate(2026, 12, 21)},
                                           {QDate(2026, 12, 20), QDate(2026, 12, 21)},
                                           {QDate(2026, 12, 16), QDate(2026, 12, 16)},
                                           {QDate(2027, 1, 1), QDate(2027, 1, 1)}}) {
        n.cp.edit();
        n.cp.setValue(s("Data_de_Vencimento"), c.vencimento);
        // Called by hand while the row is still being edited, before post, as the column's
        // reaction would be.
        vencimentoAlterado(n.cp);
        n.cp.post();
        EXPECT_EQ(n.cp.asDate(s("Data_a_Pagar")), c.aPagar) << c.vencimento.toString().toStdString();
    }
    // A null due date is ignored, so the last date to pay stays.
    n.cp.edit();
    n.cp.setValue(s("Data_de_Vencimento"), QVariant());
    vencimentoAlterado(n.cp);
    n.cp.post();
    EXPECT_EQ(n.cp.asDate(s("Data_a_Pagar")), QDate(2027, 1, 1));
}

// The cash entry: a non-bank account clears the cheque columns; unchecking
// pre-dated clears its date; the history's placeholders filled in.
TEST(Pagamento, LancamentoAVista)
{
    // A bank-type (C) cash entry with every cheque column filled and pre-dated set to S.
    Nota n;
    n.cv.append();
    n.cv.setValue(s("Tipo_da_Conta"), s("C"));
    n.cv.setValue(s("Descricao_da_Conta"), s("BANCO DO POVO"));
    n.cv.setValue(s("Numero_do_Cheque"), s("000123"));
    n.cv.setValue(s("Data_Cheque_Descontado"), QDate(2026, 12, 10));
    n.cv.setValue(s("Cheque_Pre_Datado"), s("S"));
    n.cv.setValue(s("Data_Cheque_Pre_Datado"), QDate(2026, 12, 30));
    n.cv.post();
    // With a bank account and pre-dated S, both checks return true and nothing is cleared.
    EXPECT_TRUE(tipoContaVistaAlterado(n.cv));
    EXPECT_TRUE(preDatadoAlterado(n.cv));
    EXPECT_EQ(n.cv.asDate(s("Data_Cheque_Pre_Datado")), QDate(2026, 12, 30));

    // Each placeholder is replaced wherever it appears. *TPDOCTO* becomes type/series NF/1,
    // *DOCTO* becomes 4521 in both places, *CHEQUE* the cheque number, and *CONTDEST* the entry's
    // account description.
    EXPECT_EQ(textoHistorico(s("PAGTO *TPDOCTO* *DOCTO* CH *CHEQUE* - *CONTDEST* (*DOCTO*)"), n.cv, n.ec),
              s("PAGTO NF/1 4521 CH 000123 - BANCO DO POVO (4521)"));
    // The chosen history's code is written, and its description goes through the same placeholder
    // filling.
    aplicaHistorico(n.buffers(), {{s("Codigo_do_Historico"), s("07")}, {s("Descricao_do_Historico"), s("REF *DOCTO*")}});
    EXPECT_EQ(n.cv.asString(s("Descricao_do_Historico")), s("REF 4521"));
    n.cv.post();

    n.cv.edit();
    // Pre-dated N makes the check return false and clears the pre-dated date at once, before post.
    n.cv.setValue(s("Cheque_Pre_Datado"), s("N"));
    EXPECT_FALSE(preDatadoAlterado(n.cv));
    EXPECT_TRUE(n.cv.isNull(s("Data_Cheque_Pre_Datado")));
    // Type X is not a bank, so the check returns false. After post, the cheque number, the date it
    // was cashed and the pre-dated flag are all empty.
    n.cv.setValue(s("Tipo_da_Conta"), s("X"));
    EXPECT_FALSE(tipoContaVistaAlterado(n.cv));
    n.cv.post();
    EXPECT_EQ(n.cv.asString(s("Numero_do_Cheque")), QString());
    EXPECT_TRUE(n.cv.isNull(s("Data_Cheque_Descontado")));
    EXPECT_EQ(n.cv.asString(s("Cheque_Pre_Datado")), QString());

    // The same account changes nothing; another clears operation and launch type.
    n.cv.edit();
    n.cv.setValue(s("Codigo_da_Conta"), s("002"));
    n.cv.setValue(s("Tipo_de_Operacao"), s("05"));
    n.cv.post();
    // The lookup returns the account already set, so operation 05 stays.
    aplicaContaVista(n.buffers(), {{s("Codigo_da_Conta"), s("002")}});
    EXPECT_EQ(n.cv.asString(s("Tipo_de_Operacao")), s("05"));
    // A different account clears the operation and writes the lookup's account type.
    aplicaContaVista(n.buffers(), {{s("Codigo_da_Conta"), s("001")}, {s("Tipo_da_Conta"), s("X")}});
    EXPECT_EQ(n.cv.asString(s("Tipo_de_Operacao")), QString());
    EXPECT_EQ(n.cv.asString(s("Tipo_da_Conta")), s("X"));
}

// An installment account of type "C" for all: every installment gets the
// account, operation "05" with its description and no launch type. The
// table lookups copy their columns (plan of accounts without leading
// blanks, interest kind with its days); the clear buttons empty theirs.
TEST(Pagamento, BuscasELimpezas)
{
    // Three installments, with row index 1 current when the account is applied.
    Nota n;
    for (int i = 0; i < 3; ++i)
        adicionaVencimento(n.buffers());
    n.cp.moveTo(1);
    // Set just before the call; it is cleared again after one use.
    defineFlagAplicarTodos(true);
    // A C account applied to all gives every row operation 05 with its description from
    // tiposOperacao, and an empty launch type.
    aplicaContaParcela(n.buffers(), {{s("Codigo_da_Conta"), s("002")}, {s("Descricao_da_Conta"), s("BANCO DO POVO")},
                                     {s("Tipo_da_Conta"), s("C")}});
    EXPECT_FALSE(flagAplicarTodos());
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(n.cpv(l, "Codigo_da_Conta").toString(), s("002"));
        EXPECT_EQ(n.cpv(l, "Tipo_de_Operacao").toString(), s("05"));
        EXPECT_EQ(n.cpv(l, "Descricao_Operacao").toString(), s("PAGAMENTO BANCO"));
        EXPECT_EQ(n.cpv(l, "Tipo_do_Lancamento").toString(), QString());
    }

    // Finds a lookup by caption and installment flag. If none matches, the test fails and a
    // default-built lookup is returned.
    auto busca = [](const char* legenda, bool parcela) {
        for (const BuscaPagamento& b : buscasPagamento())
            if (b.legenda == QString::fromUtf8(legenda) && b.parcela == parcela)
                return b;
        ADD_FAILURE() << legenda;
        return BuscaPagamento{};
    };
    n.cp.moveTo(0);
    // The flag is off, so only row 0 changes. The description loses its leading blanks, and the
    // record ends posted.
    aplicaBusca(n.buffers(), busca("Busca Plano de Contas", true),
                {{s("Codigo_Plano_Conta"), s("3.1")}, {s("Descricao_Plano_Conta"), s("   DESPESAS")}});
    EXPECT_FALSE(n.cp.isEditing());
    EXPECT_EQ(n.cpv(0, "Descricao_Plano_Conta").toString(), s("DESPESAS"));
    EXPECT_EQ(n.cpv(1, "Codigo_Plano_Conta").toString(), s("2.1.01"));   // not asked for all

    n.cp.moveTo(2);
    defineFlagAplicarTodos(true);
    // Interest kind A comes with 365 days; with the flag on, all three rows get both.
    aplicaBusca(n.buffers(), busca("Busca Tipo Taxa de Juros", true), {{s("Codigo"), s("A")}, {s("Tipo"), s("ANO")}});
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(n.cpv(l, "Tipo_Taxa_de_Juros").toString(), s("A"));
        EXPECT_EQ(n.cpv(l, "NDias_Taxa_de_Juros").toInt(), 365);
    }

    // Runs only the installment "Conta Limpar" clear, on the current row 2.
    for (const LimpezaPagamento& l : limpezasPagamento())
        if (l.legenda == QLatin1String("Conta Limpar") && l.parcela)
            limpa(n.buffers(), l);
    // Posted here so the cleared columns are read back from row 2 as stored.
    n.cp.post();
    EXPECT_EQ(n.cp.asString(s("Codigo_da_Conta")), QString());
    EXPECT_EQ(n.cp.asString(s("Tipo_de_Operacao")), QString());
    EXPECT_EQ(n.cpv(0, "Codigo_da_Conta").toString(), s("002"));   // the current row only
}
