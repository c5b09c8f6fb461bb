// The item rules without a window: line totals and taxes (with the two roundings),
// whole units, size states, the item lookup with its prices, the grid and colour rules,
// the checks of "OK"; the size/colour entry writing the order rows in one unit of work;
// the product query's pattern, search, prices and remembered choices.
#include "baseitem.h"

#include "consultaitens.h"
#include "consultavenda.h"
#include "dataset.h"
#include "gradeitens.h"
#include "impostositem.h"
#include "itempedido.h"
#include "pedido.h"
#include "regraspedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>
#include <memory>

namespace {

// This is the plain item most tests look up. With the order's price table it comes out at 10.50,
// as the lookup test shows.
const QString kItem = QStringLiteral("1000000001");

// Each test starts from a new sale for customer 0100. The item rules are rebuilt for every row
// through novaLinha.
class Item : public BaseItem {
protected:
    void SetUp() override
    {
        BaseItem::SetUp();
        modelo = novoModelo();
        // The error messages are joined into the failure text, so a refused NovaVenda shows its
        // reason.
        ASSERT_TRUE(modelo->NovaVenda()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
    }
    void TearDown() override
    {
        // The rules are released first and then the model, the reverse of their creation. Both are
        // gone before the base fixture tears down.
        regras.reset();
        modelo.reset();
        BaseItem::TearDown();
    }
    // A new item row with the rules installed.
    DataSet& novaLinha()
    {
        regras.reset();   // the rules of the row before go first
        // The rules are built on the data module before the row exists, so they are already
        // watching when the row's fields are set.
        regras = std::make_unique<TItemPedido>(*dm);
        modelo->NovaLinhaItem();
        // Callers get the model's item dataset, which is the same row the rules react to.
        return modelo->Itens();
    }
    // Reads a numeric field of the current item row.
    double f(const char* campo) const { return modelo->Itens().asFloat(QLatin1String(campo)); }

    std::unique_ptr<TPedido> modelo;
    std::unique_ptr<TItemPedido> regras;
};

// ---- line totals and taxes ----

TEST_F(Item, TotalDaLinhaPorQuantidadePrecoEDesconto)
{
    struct Caso {
        // Only the discount fields given as nonzero are set, so a case with both a rate and a
        // value sets the rate first.
        double preco, quantidade, taxa, valor;   // valor typed after the rate (0: not typed)
        double total, taxaFinal, valorFinal;
    };
    // Worked cases. 10.00 at 12.5 % gives 1.25 per unit, and (10.00 − 1.25) × 3 = 26.25. A typed
    // value of 1.50 gives (10.00 − 1.50) × 2 = 17.00 and a rate of 0. With no discount, 7.35 × 4 =
    // 29.40.
    const Caso casos[] = {
        {10.00, 3, 12.5, 0, 26.25, 12.5, 1.25},
        // 2.50 × 5 % = 0.125: the unit discount goes to 0.13 before the quantity.
        {2.50, 2, 5, 0, 4.74, 5, 0.125},
        // A value typed after the rate zeroes the rate.
        {10.00, 2, 12.5, 1.50, 17.00, 0, 1.50},
        {7.35, 4, 0, 0, 29.40, 0, 0},
    };
    for (const Caso& c : casos) {
        DataSet& g = novaLinha();
        g.setValue(QStringLiteral("PRECO_UNITARIO"), c.preco);
        g.setValue(QStringLiteral("QUANTIDADE"), c.quantidade);
        if (c.taxa > 0) g.setValue(QStringLiteral("TAXA_DESCONTO_UNITARIO"), c.taxa);
        if (c.valor > 0) g.setValue(QStringLiteral("VALOR_DESCONTO_UNITARIO"), c.valor);
        // Labels each failure with its case's expected total.
        SCOPED_TRACE(c.total);
        EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), c.total);
        EXPECT_DOUBLE_EQ(f("TAXA_DESCONTO_UNITARIO"), c.taxaFinal);
        EXPECT_DOUBLE_EQ(f("VALOR_DESCONTO_UNITARIO"), c.valorFinal);
        // Cancelling drops the row, so the next case starts from a new one.
        g.cancel();
    }
}

TEST_F(Item, PrecoAlteradoRecalculaOTotalEOPisoDaTabelaVale)
{
    DataSet& g = novaLinha();
    // With 3 units, 10.00 gives 30.00 and 12.00 gives 36.00. Each price change recomputes the
    // total.
    g.setValue(QStringLiteral("QUANTIDADE"), 3.0);
    g.setValue(QStringLiteral("PRECO_UNITARIO"), 10.0);
    EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), 30.0);
    g.setValue(QStringLiteral("PRECO_UNITARIO"), 12.0);
    EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), 36.0);

    // A sale never goes below the table price: the table price comes back.
    g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), 11.0);
    // 9.00 is below the table price of 11.00. The row goes back to 11.00 and the total becomes 3 ×
    // 11.00 = 33.00.
    g.setValue(QStringLiteral("PRECO_UNITARIO"), 9.0);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Preço Unitário não permitido, menor que preço da Tabela !")});
    EXPECT_DOUBLE_EQ(f("PRECO_UNITARIO"), 11.0);
    EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), 33.0);
}

TEST(ImpostosItem, ValoresEArredondamentoAoParComparadoAoDaLinha)
{
    struct Caso { double total, reducao, aliquota, icms; };
    // With a 33.33 % reduction the base is 100 × (1 − 0.3333) = 66.67, and 66.67 × 18 % = 12.0006,
    // which rounds to 12.00.
    const Caso icms[] = {
        {100.00, 0, 18, 18.00},
        {100.00, 33.33, 18, 12.00},
        // 0.045 and 0.135: halves to the even cent.
        {0.25, 0, 18, 0.04},
        {0.75, 0, 18, 0.14},
    };
    for (const Caso& c : icms)
        EXPECT_DOUBLE_EQ(ValorIcmsItem(c.total, c.reducao, c.aliquota), c.icms) << c.total;
    // 2.50 × 5 % = 0.125, and an exact half rounds to the even cent, 0.12.
    EXPECT_DOUBLE_EQ(ValorIpiItem(2.50, 5), 0.12);
    EXPECT_DOUBLE_EQ(ValorIpiItem(100.00, 5), 5.00);
    // Where the two steps differ: the line's unit discount rounds the same half away from zero.
    EXPECT_DOUBLE_EQ(ArredondaLinha(0.125), 0.13);
    // The same half, 0.045, becomes 0.05 here but 0.04 in the ICMS case above.
    EXPECT_DOUBLE_EQ(ArredondaLinha(0.045), 0.05);
}

TEST_F(Item, ImpostosNaLinhaPorTributacao)
{
    struct Caso {
        const char* icms;     // TRIBUTACAO_DE_ICMS
        const char* ipi;      // TRIBUTACAO_DE_IPI
        const char* impostos; // parameter IMPOSTOS
        double valorIcms, aliquotaIcms, valorIpi, aliquotaIpi;
        const char* ipiFinal;
    };
    // With code "D", each tax is recomputed on 100.00: ICMS 18.00 and IPI 5.00. Parameter "N"
    // leaves the ICMS at 7.77 but still recomputes the IPI. "T"/"I" zero all four values and clear
    // the IPI code.
    const Caso casos[] = {
        {"D", "D", "S", 18.00, 18, 5.00, 5, "D"},
        {"D", "D", "N", 7.77, 18, 5.00, 5, "D"},   // ICMS left as it was
        {"T", "I", "S", 0, 0, 0, 0, ""},           // other codes zero the taxes
        {"", "", "S", 7.77, 18, 3.33, 5, ""},      // empty codes change nothing
    };
    for (const Caso& c : casos) {
        DataSet& g = novaLinha();
        // Every case starts from the same stale values, 7.77 and 3.33, so a value the call leaves
        // alone shows up unchanged.
        g.setValue(QStringLiteral("PRECO_TOTAL"), 100.0);
        g.setValue(QStringLiteral("TRIBUTACAO_DE_ICMS"), QLatin1String(c.icms));
        g.setValue(QStringLiteral("ALIQUOTA_DE_ICMS"), 18.0);
        g.setValue(QStringLiteral("VALOR_DO_ICMS"), 7.77);
        g.setValue(QStringLiteral("TRIBUTACAO_DE_IPI"), QLatin1String(c.ipi));
        g.setValue(QStringLiteral("ALIQUOTA_DE_IPI"), 5.0);
        g.setValue(QStringLiteral("VALOR_DO_IPI"), 3.33);
        // The flag passed is whether the IMPOSTOS parameter is "S".
        CalculaImpostosItem(g, QLatin1String(c.impostos) == QLatin1String("S"));
        // Names the failing case by its ICMS, IPI and parameter codes.
        SCOPED_TRACE(std::string(c.icms) + "/" + c.ipi + "/" + c.impostos);
        EXPECT_DOUBLE_EQ(f("VALOR_DO_ICMS"), c.valorIcms);
        EXPECT_DOUBLE_EQ(f("ALIQUOTA_DE_ICMS"), c.aliquotaIcms);
        EXPECT_DOUBLE_EQ(f("VALOR_DO_IPI"), c.valorIpi);
        EXPECT_DOUBLE_EQ(f("ALIQUOTA_DE_IPI"), c.aliquotaIpi);
        EXPECT_EQ(g.asString(QStringLiteral("TRIBUTACAO_DE_IPI")), QLatin1String(c.ipiFinal));
        g.cancel();
    }
}

// ---- units, sizes and the price-change command ----

TEST(RegrasItem, UnidadesInteirasRecusamFracao)
{
    struct Caso { const char* unidade; double quantidade; bool recusada; };
    // 3 * 0.1 * 10 is not exactly 3 in binary floating point, yet the case expects it not to count
    // as fractional. 1.01 shows that a fraction of a hundredth is still refused.
    const Caso casos[] = {
        {"UN", 1.5, true}, {"CX", 0.25, true}, {"PC", 2.1, true}, {"PT", 3.5, true}, {"RL", 1.01, true},
        {"KG", 1.5, false}, {"MT", 0.25, false}, {"UN", 2, false}, {"CX", 3 * 0.1 * 10, false},
    };
    // A quantity is refused only when the unit is whole and the quantity is fractional at once.
    for (const Caso& c : casos)
        EXPECT_EQ(UnidadeInteira(QLatin1String(c.unidade)) && QuantidadeFracionada(c.quantidade), c.recusada)
            << c.unidade << " " << c.quantidade;
}

TEST(RegrasItem, EstadoDeCadaTamanho)
{
    using E = EstadoTamanho;
    struct Caso { const char* titulo; const char* status; E anterior; E estado; };
    // With a title, "A" and unknown codes such as "X" open the size, "I" makes it inactive, "E"
    // sold out and an empty status closed. Without a title the status is ignored and the previous
    // state is returned.
    const Caso casos[] = {
        {"P", "A", E::Fechado, E::Aberto},   {"P", "I", E::Aberto, E::Inativo}, {"P", "E", E::Aberto, E::Esgotado},
        {"P", "", E::Aberto, E::Fechado},    {"P", "X", E::Fechado, E::Aberto},
        // A size without a title keeps its state.
        {"", "A", E::SemTitulo, E::SemTitulo}, {"", "E", E::Aberto, E::Aberto},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EstadoDoTamanho(QLatin1String(c.titulo), QLatin1String(c.status), c.anterior), c.estado)
            << c.titulo << "/" << c.status;
}

TEST(RegrasItem, AlteracaoDePrecoPorParametroENivel)
{
    struct Caso { const char* parametro; const char* nivel; bool editavel, f5Visivel, f5; };
    // "S" makes the price editable. "P" shows the F5 command, which is offered only at level "N".
    // "N" or an empty parameter allows neither.
    const Caso casos[] = {
        {"S", "N", true, false, false}, {"N", "N", false, false, false}, {"P", "N", false, true, true},
        {"P", "E", false, true, false}, {"P", "S", false, true, false}, {"", "N", false, false, false},
    };
    for (const Caso& c : casos) {
        const AlteracaoPreco r = RegraAlteracaoPreco(QLatin1String(c.parametro), QLatin1String(c.nivel));
        EXPECT_EQ(r.precoEditavel, c.editavel) << c.parametro << c.nivel;
        EXPECT_EQ(r.f5Visivel, c.f5Visivel) << c.parametro << c.nivel;
        EXPECT_EQ(r.f5Oferecido, c.f5) << c.parametro << c.nivel;
    }
}

// ---- lookup ----

TEST_F(Item, LocalizaCopiaOItemEOPrecoDaTabela)
{
    // The group code and group description set here come out in EMPRESA_ATENDIMENTO and
    // DESCRICAO_DA_UNIDADE, as the checks below expect.
    sql(QStringLiteral("UPDATE EST_ITENS SET TRIBUTACAO_DE_ICMS = 'D', ALIQUOTA_DE_ICMS = 12, CODIGO_DO_GRUPO = '007', "
                       "DESCRICAO_DO_GRUPO = 'MEIAS', INATIVO = '' WHERE CODIGO_DO_ITEM = ?"), {kItem});
    // The description-edit flag is copied from EST_ITEN_COM, not from EST_ITENS.
    sql(QStringLiteral("INSERT INTO EST_ITEN_COM (ID, CODIGO_DO_ITEM, EDITA_DESCRICAO_DO_ITEM) VALUES (1, ?, 'S')"), {kItem});
    DataSet& g = novaLinha();
    ASSERT_TRUE(regras->LocalizaItem(QStringLiteral("1000000001")));
    EXPECT_EQ(g.asString(QStringLiteral("CODIGO_DO_ITEM")), kItem);
    EXPECT_EQ(g.asString(QStringLiteral("DESCRICAO_DO_ITEM")), QStringLiteral("ITEM 1000000001"));
    EXPECT_EQ(g.asString(QStringLiteral("UNIDADE_FISCAL")), QStringLiteral("PC"));
    EXPECT_EQ(g.asString(QStringLiteral("EDITA_DESCRICAO_DO_ITEM")), QStringLiteral("S"));
    EXPECT_EQ(g.asString(QStringLiteral("EMPRESA_ATENDIMENTO")), QStringLiteral("007"));
    EXPECT_EQ(g.asString(QStringLiteral("DESCRICAO_DA_UNIDADE")), QStringLiteral("MEIAS"));
    EXPECT_DOUBLE_EQ(f("ALIQUOTA_DE_ICMS"), 12);
    // The unit price and the table price both come from the order's price table.
    EXPECT_DOUBLE_EQ(f("PRECO_UNITARIO"), 10.50);
    EXPECT_DOUBLE_EQ(f("PRECO_UNITARIO_TABELA"), 10.50);
    // A successful lookup raises no message of any kind.
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
}

TEST_F(Item, ItemInativoOuForaDaTabela)
{
    struct Caso { const char* inativo; bool achado; };
    // "S" and "X" count as inactive. "N", empty and null are found.
    const Caso casos[] = {{"S", false}, {"X", false}, {"N", true}, {"", true}, {nullptr, true}};
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE EST_ITENS SET INATIVO = ? WHERE CODIGO_DO_ITEM = ?"),
            {c.inativo ? QVariant(QLatin1String(c.inativo)) : QVariant(), kItem});
        // Clears the messages so each case checks only its own.
        TMensagens::limpaRoteiro();
        DataSet& g = novaLinha();
        EXPECT_EQ(regras->LocalizaItem(kItem), c.achado) << (c.inativo ? c.inativo : "null");
        EXPECT_EQ(textos(MsAtencao), c.achado ? QStringList() : QStringList{QStringLiteral("Item não Encontrado !")});
        if (!c.achado) {
            // A refused lookup leaves the item code on the row empty.
            EXPECT_TRUE(g.asString(QStringLiteral("CODIGO_DO_ITEM")).isEmpty());
        }
        g.cancel();
    }
    // Not in the order's price table: the prices the row had stay.
    item(QStringLiteral("1000000009"), QStringLiteral("7891000000097"));
    DataSet& g = novaLinha();
    ASSERT_TRUE(regras->LocalizaItem(QStringLiteral("1000000009")));
    // The first lookup leaves the price at 0. After 5.00 is typed, a second lookup keeps 5.00, so
    // a missing table price never overwrites the row's price.
    EXPECT_DOUBLE_EQ(f("PRECO_UNITARIO"), 0);
    g.setValue(QStringLiteral("PRECO_UNITARIO"), 5.0);
    ASSERT_TRUE(regras->LocalizaItem(QStringLiteral("1000000009")));
    EXPECT_DOUBLE_EQ(f("PRECO_UNITARIO"), 5.0);
}

// ---- grid and colour rules ----

TEST_F(Item, GradeECorAbremOsTamanhosESomamAQuantidade)
{
    // Grid mode is switched on before the row is created.
    usaGrade(true);
    DataSet& g = novaLinha();
    // By reference; the item has three colours, so none is taken.
    ASSERT_TRUE(regras->LocalizaItem(QStringLiteral("ref0003")));
    EXPECT_EQ(g.asString(QStringLiteral("CODIGO_DO_ITEM")), QStringLiteral("1234560003"));
    EXPECT_EQ(regras->Cores().size(), 3);
    EXPECT_EQ(regras->Cores().at(1).descricao, QStringLiteral("BRANCO"));
    EXPECT_EQ(regras->Titulo(3), QStringLiteral("M"));
    // Before a colour is picked, a titled size is closed and size 6 has no title.
    EXPECT_EQ(regras->Estado(1), EstadoTamanho::Fechado);
    EXPECT_EQ(regras->Estado(6), EstadoTamanho::SemTitulo);

    // Picking a colour fills its description and sets each size from that colour's status.
    g.setValue(QStringLiteral("CODIGO_DA_COR_TECIDO"), QStringLiteral("0001"));
    EXPECT_EQ(g.asString(QStringLiteral("DESCRICAO_DA_COR_TECIDO")), QStringLiteral("PRETO"));
    using E = EstadoTamanho;
    // For PRETO, sizes 1, 2 and 5 are open, 3 is sold out, 4 is inactive and 6 has no title.
    const E esperados[] = {E::Aberto, E::Aberto, E::Esgotado, E::Inativo, E::Aberto, E::SemTitulo};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(regras->Estado(n), esperados[n - 1]) << n;

    g.setValue(QStringLiteral("QTD1"), 2);
    g.setValue(QStringLiteral("QTD5"), 3);
    // 2 in size 1 plus 3 in size 5 gives 5 pieces, and 5 × 39.90 = 199.50.
    EXPECT_DOUBLE_EQ(f("QUANTIDADE"), 5);
    EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), 199.50);
    QString foco;
    // The row has to pass Confirma before GravaLinhaItem stores it.
    ASSERT_TRUE(regras->Confirma(&foco)) << textos(MsAtencao).join(QLatin1Char('|')).toStdString();
    modelo->GravaLinhaItem();

    // Another grid clears every size of the row being changed.
    g.edit();
    g.setValue(QStringLiteral("CODIGO_DA_GRADE"), QStringLiteral("2"));
    // All twelve size quantities are checked, not just the two that were typed.
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(g.isNull(QStringLiteral("QTD%1").arg(n))) << n;
    EXPECT_DOUBLE_EQ(f("QUANTIDADE"), 0);
    // Size 1 has no title under grid "2", so its state changes with the grid.
    EXPECT_EQ(regras->Estado(1), EstadoTamanho::SemTitulo);
    g.cancel();
}

// ---- the checks of "OK" ----

TEST_F(Item, RegrasDeCorEGradeValemParaOItemPorCodigoDeBarras)
{
    // The item's own colour comes with it: its description too, whoever sets the field.
    sql(QStringLiteral("UPDATE EST_ITENS SET CODIGO_DA_COR_TECIDO = '0002' WHERE CODIGO_DO_ITEM = '1234560003'"));
    // The "2*" prefix scans two pieces. The item carries colour 0002, and the row gets that
    // colour's description, BRANCO.
    ASSERT_TRUE(modelo->AdicionaCodigoBarras(QStringLiteral("2*7891234560037")));
    // An item window's rules come and go in between; the order's stay.
    novaLinha();
    modelo->Itens().cancel();
    regras.reset();
    ASSERT_TRUE(modelo->AdicionaCodigoBarras(QStringLiteral("7891234560037")));

    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO, CODIGO_DA_GRADE, QUANTIDADE, PRECO_TOTAL "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                             {modelo->Numero()});
    // The two scans give two rows in item order, with 2 and then 1 pieces. Each has grid "1" and a
    // total of pieces × 39.90.
    for (const double quantidade : {2.0, 1.0}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("0002"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("BRANCO"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), quantidade);
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), quantidade * 39.90);
    }
    EXPECT_FALSE(q.next());
    // The colour and grid rules raise no error for scanned items.
    EXPECT_TRUE(textos(MsErro).isEmpty()) << textos(MsErro).join(QLatin1Char('|')).toStdString();
}

TEST_F(Item, ConfirmaVerificaNaOrdem)
{
    struct Caso {
        const char* nome;
        // prepara breaks one thing on an otherwise valid row (item found, quantity 2), so the
        // expected message and focus belong to that one check.
        std::function<void(DataSet&)> prepara;
        QString mensagem;
        QString foco;
    };
    const Caso casos[] = {
        {"fracionada", [](DataSet& g) { g.setValue(QStringLiteral("QUANTIDADE"), 1.5); },
         QStringLiteral("Quantidade está fracionada e a unidade do produto é inteira !"), QStringLiteral("QUANTIDADE")},
        {"sem descrição", [](DataSet& g) { g.setValue(QStringLiteral("DESCRICAO_DO_ITEM"), QString()); },
         QStringLiteral("Descrição de Item inválida!"), QStringLiteral("DESCRICAO_DO_ITEM")},
        {"sem quantidade", [](DataSet& g) { g.setValue(QStringLiteral("QUANTIDADE"), 0.0); },
         QStringLiteral("Quantidade ou Preço c/ valor inválido!"), QStringLiteral("QUANTIDADE")},
        {"sem preço", [](DataSet& g) {
             // The table price is zeroed first. Lowering the unit price below the table price
             // would restore the table price, as the price-change test shows.
             g.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), 0.0);
             g.setValue(QStringLiteral("PRECO_UNITARIO"), 0.0);
         },
         QStringLiteral("Quantidade ou Preço c/ valor inválido!"), QStringLiteral("QUANTIDADE")},
    };
    for (const Caso& c : casos) {
        TMensagens::limpaRoteiro();
        DataSet& g = novaLinha();
        ASSERT_TRUE(regras->LocalizaItem(kItem));
        g.setValue(QStringLiteral("QUANTIDADE"), 2.0);
        c.prepara(g);
        QString foco;
        // On refusal, Confirma writes the name of the field to focus.
        EXPECT_FALSE(regras->Confirma(&foco)) << c.nome;
        EXPECT_EQ(textos(MsAtencao), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(foco, c.foco) << c.nome;
        g.cancel();
    }

    // A fractional quantity of another unit passes; the rate gives the value; taxes.
    ParametrosPedido().Impostos = QStringLiteral("S");
    // KG is not a whole unit, so 2.5 passes. ICMS is "D" at 18 % with a 33.33 % base reduction,
    // and IPI is "D" at 5 %.
    sql(QStringLiteral("UPDATE EST_ITENS SET UNIDADE_FISCAL = 'KG', TRIBUTACAO_DE_ICMS = 'D', ALIQUOTA_DE_ICMS = 18, "
                       "ALIQUOTA_REDUZIDA_BCICMS = 33.33, TRIBUTACAO_DE_IPI = 'D', ALIQUOTA_DE_IPI = 5 WHERE CODIGO_DO_ITEM = ?"), {kItem});
    TMensagens::limpaRoteiro();
    DataSet& g = novaLinha();
    ASSERT_TRUE(regras->LocalizaItem(kItem));
    g.setValue(QStringLiteral("QUANTIDADE"), 2.5);
    g.setValue(QStringLiteral("TAXA_DESCONTO_UNITARIO"), 10.0);
    g.setValue(QStringLiteral("VALOR_DESCONTO_UNITARIO"), 0.0);   // emptied after the rate
    // The rate is typed again after the value was emptied, so the rate is the last discount
    // entered.
    g.setValue(QStringLiteral("TAXA_DESCONTO_UNITARIO"), 10.0);
    ASSERT_TRUE(regras->Confirma());
    EXPECT_TRUE(TMensagens::chamadas().isEmpty());
    // 10.50 − 1.05 = 9.45 × 2.5 = 23.625 → 23.63
    EXPECT_DOUBLE_EQ(f("PRECO_TOTAL"), 23.63);
    // 10 % of 10.50 is 1.05.
    EXPECT_DOUBLE_EQ(f("VALOR_DESCONTO_UNITARIO"), 1.05);
    // The ICMS is expected to equal the helper's value on the rounded line total.
    EXPECT_DOUBLE_EQ(f("VALOR_DO_ICMS"), ValorIcmsItem(23.63, 33.33, 18));
    // 5 % of 23.63 is 1.1815, which rounds to 1.18.
    EXPECT_DOUBLE_EQ(f("VALOR_DO_IPI"), 1.18);
    g.cancel();
}

TEST_F(Item, CorSemTamanhosAbertosECorObrigatoriaNaGrade)
{
    usaGrade(true);
    DataSet& g = novaLinha();
    ASSERT_TRUE(regras->LocalizaItem(QStringLiteral("REF0003")));
    QString foco;
    // A size typed with no colour chosen is refused first, with the focus on the colour field.
    g.setValue(QStringLiteral("QTD1"), 1);
    EXPECT_FALSE(regras->Confirma(&foco));
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Informe a cor !")});
    EXPECT_EQ(foco, QStringLiteral("CODIGO_DA_COR_TECIDO"));

    // AZUL opens no size: nothing can be typed, the quantity stays 0.
    TMensagens::limpaRoteiro();
    // The typed size is cleared before the colour changes.
    g.setValue(QStringLiteral("QTD1"), QVariant());
    g.setValue(QStringLiteral("CODIGO_DA_COR_TECIDO"), QStringLiteral("0003"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_NE(regras->Estado(n), EstadoTamanho::Aberto) << n;
    // With no open size the quantity stays 0, so the quantity-or-price check refuses the row.
    EXPECT_FALSE(regras->Confirma(&foco));
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Quantidade ou Preço c/ valor inválido!")});
    g.cancel();
}

TEST_F(Item, ConsignadoAFornecedorPelaMarca)
{
    // Destination 009 is the consignment one. Brand 010 belongs to supplier 0999, and customer
    // 0100 is made type "F".
    sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, CFO, UTILIZA_BALCAO) "
                       "VALUES (9, '009', 'REMESSA CONSIGNADO', '5917', 'S')"));
    sql(QStringLiteral("INSERT INTO EST_MARCAS (ID, CODIGO_DA_MARCA, DESCRICAO_DA_MARCA, CODIGO_FORNECEDOR_MARCA) "
                       "VALUES (1, '010', 'AURORA', '0999')"));
    sql(QStringLiteral("UPDATE CAD_DESTINAT SET TIPO = 'F' WHERE CODIGO = '0100'"));
    // The header's destination is what brings the brand check into play.
    modelo->Cabecalho().setValue(QStringLiteral("CODIGO_DA_DESTINACAO"), QStringLiteral("009"));
    struct Caso { const char* marca; bool aceito; };
    // Another supplier's brand is refused; an unknown brand or none passes.
    for (const Caso& c : {Caso{"010", false}, Caso{"077", true}, Caso{nullptr, true}}) {
        // A null pointer clears the item's brand.
        sql(QStringLiteral("UPDATE EST_ITENS SET CODIGO_DA_MARCA = ? WHERE CODIGO_DO_ITEM = ?"),
            {c.marca ? QVariant(QLatin1String(c.marca)) : QVariant(), kItem});
        TMensagens::limpaRoteiro();
        DataSet& g = novaLinha();
        ASSERT_TRUE(regras->LocalizaItem(kItem));
        g.setValue(QStringLiteral("QUANTIDADE"), 1.0);
        EXPECT_EQ(regras->Confirma(), c.aceito) << (c.marca ? c.marca : "null");
        EXPECT_EQ(textos(MsErro), c.aceito ? QStringList()
                                           : QStringList{QStringLiteral("A Marca desse produto não está cadastrada para esse fornecedor !")});
        g.cancel();
    }
}

// ---- size/colour entry ----

class Grade : public Item {
protected:
    void SetUp() override
    {
        // This is the item fixture with grid mode on, plus a size/colour entry built on the same
        // data module.
        Item::SetUp();
        usaGrade(true);
        grade = std::make_unique<TGradeItens>(*dm);
    }
    void TearDown() override
    {
        // The entry is released before the item fixture's own teardown.
        grade.reset();
        Item::TearDown();
    }
    // Returns the index of the grid line holding the given colour.
    int linhaDaCor(const QString& cor) const
    {
        return grade->Linhas().find({QStringLiteral("CODIGO_DA_COR_TECIDO")}, {cor});
    }
    QString numero() const { return modelo->Numero(); }
    std::unique_ptr<TGradeItens> grade;
};

TEST_F(Grade, DuasCoresViramDuasLinhasDoPedido)
{
    ASSERT_EQ(grade->Localiza(QStringLiteral("REF0003")), TGradeItens::Busca::Carregada);
    // There is one line per colour of the reference.
    EXPECT_EQ(grade->Linhas().recordCount(), 3);
    EXPECT_EQ(grade->Titulo(5), QStringLiteral("GG"));
    EXPECT_TRUE(grade->Titulo(6).isEmpty());
    const int preto = linhaDaCor(QStringLiteral("0001"));
    const int branco = linhaDaCor(QStringLiteral("0002"));
    const int azul = linhaDaCor(QStringLiteral("0003"));
    EXPECT_TRUE(grade->TamanhoEditavel(preto, 1));
    EXPECT_FALSE(grade->TamanhoEditavel(preto, 3));   // sold out
    EXPECT_FALSE(grade->TamanhoEditavel(preto, 4));   // inactive
    EXPECT_FALSE(grade->TamanhoEditavel(branco, 6));  // no such size
    for (int n = 1; n <= 12; ++n)
        EXPECT_FALSE(grade->TamanhoEditavel(azul, n));
    // Closed sizes and negative quantities are refused.
    EXPECT_THROW(grade->DefineQuantidade(preto, 3, 1), ErroDataSet);
    EXPECT_THROW(grade->DefineQuantidade(branco, 1, -2), ErroDataSet);

    // PRETO gets 2 + 1 = 3 pieces and BRANCO 4, so the total is 7 × 39.90 = 279.30.
    grade->DefineQuantidade(preto, 1, 2);
    grade->DefineQuantidade(preto, 5, 1);
    grade->DefineQuantidade(branco, 2, 4);
    EXPECT_DOUBLE_EQ(grade->TotalGeral(), 7 * 39.90);
    grade->Observacoes = QStringLiteral("ENTREGAR JUNTO");
    // The count returned is the number of order rows written. AZUL has no pieces and gives no row.
    EXPECT_EQ(grade->Confirma(), 2);

    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT ITEM_DO_PEDIDO, CODIGO_DA_COR_TECIDO, QTD1, QTD2, QTD5, QUANTIDADE, PRECO_TOTAL, "
                                            "VALOR_DO_IPI, OBSERVACAO_ITEM, DESCRICAO_DA_COR_TECIDO, EMPRESA_ATENDIMENTO "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                             {numero()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0001"));
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 3);
    // 3 × 39.90 = 119.70.
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 119.70);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 5.98);   // 5 % of 119.70 = 5.985: halves to even
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("ENTREGAR JUNTO"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("PRETO"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("001"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0002"));
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_FALSE(q.next());
}

TEST_F(Grade, ReferenciaJaNoPedidoVoltaESubstituiNoFim)
{
    // Item 1 is a plain item. It must stay first and untouched.
    itemGravado(numero(), 1, kItem, 1, 10.50);
    // PRETO with 2 pieces in M, sold out since they were ordered.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, REFERENCIA, "
                       "CODIGO_DA_COR_TECIDO, QTD1, QTD2, QTD3, QUANTIDADE, PRECO_TOTAL, OBSERVACAO_ITEM) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, 2, '1234560003', 'REF0003', '0001', 3, 0, 2, 5, 199.50, 'OBS')"),
        {numero()});
    // The AZUL row has 1 piece in size 1, although no size of AZUL is open any more.
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, REFERENCIA, "
                       "CODIGO_DA_COR_TECIDO, QTD1, QUANTIDADE, PRECO_TOTAL) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, 3, '1234560003', 'REF0003', '0003', 1, 1, 39.90)"),
        {numero()});
    // Refreshing makes the model see the rows inserted by SQL.
    modelo->Itens().refresh();
    ASSERT_EQ(grade->Localiza(QStringLiteral("REF0003")), TGradeItens::Busca::Carregada);
    // Loading brings back the stored pieces and the row's observation.
    EXPECT_EQ(grade->Linhas().valueAt(linhaDaCor(QStringLiteral("0001")), grade->Linhas().fieldIndex(QStringLiteral("QTD1"))).toInt(), 3);
    EXPECT_EQ(grade->Observacoes, QStringLiteral("OBS"));
    // 1 piece is typed in size 2 of PRETO.
    grade->DefineQuantidade(linhaDaCor(QStringLiteral("0001")), 2, 1);
    // Closed sizes keep the pieces already ordered: shown, not open for typing.
    EXPECT_EQ(grade->Linhas().valueAt(linhaDaCor(QStringLiteral("0001")), grade->Linhas().fieldIndex(QStringLiteral("QTD3"))).toInt(), 2);
    EXPECT_FALSE(grade->TamanhoEditavel(linhaDaCor(QStringLiteral("0001")), 3));
    EXPECT_EQ(grade->Linhas().valueAt(linhaDaCor(QStringLiteral("0003")), grade->Linhas().fieldIndex(QStringLiteral("QTD1"))).toInt(), 1);
    EXPECT_EQ(grade->Confirma(), 2);
    // Both rows move to the end with every piece: PRETO with the size typed, AZUL (no size
    // open any more) as it was.
    QSqlQuery q = executaSql(dm->Conexao(),
                             QStringLiteral("SELECT ITEM_DO_PEDIDO, CODIGO_DO_ITEM, CODIGO_DA_COR_TECIDO, QTD1, QTD2, QUANTIDADE, QTD3 "
                                            "FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY ITEM_DO_PEDIDO"),
                             {numero()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), kItem);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("0001"));
    // PRETO now has 3 + 1 + 2 = 6 pieces in total.
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 6);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("0003"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1);
    EXPECT_FALSE(q.next());
}

TEST_F(Grade, FalhaAoGravarNaoDeixaNadaPelaMetade)
{
    sql(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO, ITEM_DO_PEDIDO, CODIGO_DO_ITEM, REFERENCIA, "
                       "CODIGO_DA_COR_TECIDO, QTD1, QUANTIDADE, PRECO_TOTAL) "
                       "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOG_ID, ?, 1, '1234560003', 'REF0003', '0002', 2, 2, 79.80)"),
        {numero()});
    // Refreshing makes the model hold the BRANCO row before the entry loads.
    modelo->Itens().refresh();
    // The database refuses a row of 50 pieces or more: the second colour's row fails.
    sql(QStringLiteral("ALTER TABLE VEN_PEDIDOG ADD CONSTRAINT CK_TESTE_QTD CHECK (QUANTIDADE < 50)"));
    ASSERT_EQ(grade->Localiza(QStringLiteral("REF0003")), TGradeItens::Busca::Carregada);
    // PRETO's 5 pieces would pass. BRANCO's new 60 breaks the check, after the first row was
    // already written in the same unit of work.
    grade->DefineQuantidade(linhaDaCor(QStringLiteral("0001")), 1, 5);
    grade->DefineQuantidade(linhaDaCor(QStringLiteral("0002")), 1, 60);
    EXPECT_THROW(grade->Confirma(), ErroDataSet);
    // The earlier BRANCO row is still there, alone, in the database and in memory.
    EXPECT_EQ(linhas(QStringLiteral("VEN_PEDIDOG"), numero()), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD1 FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ?"), {numero()}), QStringLiteral("2"));
    EXPECT_EQ(modelo->Itens().recordCount(), 1);
    EXPECT_FALSE(modelo->Itens().isEditing());
}

TEST_F(Grade, SemPrecoOutroItemENaoEncontrado)
{
    // This item has grid "1" but no price in the order's table yet.
    item(QStringLiteral("7777770077"), QStringLiteral("7897777700776"), QStringLiteral("D"), QStringLiteral("1"));
    EXPECT_EQ(grade->Localiza(QStringLiteral("REF0077")), TGradeItens::Busca::SemPreco);
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Item sem preço unitário\r\nVerifique a tabela de preço selecionada no pedido !")});
    EXPECT_EQ(grade->Localiza(QStringLiteral("NADA")), TGradeItens::Busca::NaoEncontrada);
    EXPECT_EQ(textos(MsAtencao), QStringList{QStringLiteral("Item não Encontrado !")});

    ASSERT_EQ(grade->Localiza(QStringLiteral("REF0003")), TGradeItens::Busca::Carregada);
    // 2 pieces are typed in the first line before other references are tried.
    grade->DefineQuantidade(0, 1, 2);
    // The same reference keeps what was typed; another asks, and "no" keeps it too.
    EXPECT_EQ(grade->Localiza(QStringLiteral("REF0003")), TGradeItens::Busca::Mantida);
    // Once the price exists, REF0077 can load, but only after a confirmation question.
    preco(QStringLiteral("00001"), QStringLiteral("7777770077"), 20.0);
    TMensagens::limpaRoteiro();
    // The queued "no" keeps the current reference and what was typed.
    TMensagens::enfileiraResposta(MrNao);
    EXPECT_EQ(grade->Localiza(QStringLiteral("REF0077")), TGradeItens::Busca::Mantida);
    EXPECT_EQ(grade->CodigoDoItem(), QStringLiteral("1234560003"));
    EXPECT_DOUBLE_EQ(grade->TotalGeral(), 2 * 39.90);
    // The queued "yes" replaces the reference. Over both tries, the question is asked twice.
    TMensagens::enfileiraResposta(MrSim);
    EXPECT_EQ(grade->Localiza(QStringLiteral("REF0077")), TGradeItens::Busca::Carregada);
    EXPECT_EQ(textos(MsConfirmacao).size(), 2);
    EXPECT_EQ(grade->CodigoDoItem(), QStringLiteral("7777770077"));
    // The typed lines are gone and the new item loads with none.
    EXPECT_EQ(grade->Linhas().recordCount(), 0);
}

// ---- product query ----

TEST(ConsultaItens, PadraoDasPalavras)
{
    // Words are split on spaces and commas, empty parts are dropped, and the rest is joined and
    // wrapped with "%". Empty text gives "%".
    const std::pair<const char*, const char*> casos[] = {
        {"camisa", "%camisa%"}, {"camisa azul", "%camisa%azul%"}, {" camisa,, azul  g ", "%camisa%azul%g%"}, {"", "%"}};
    for (const auto& [texto, padrao] : casos)
        EXPECT_EQ(PadraoPesquisa(QString::fromUtf8(texto)), QLatin1String(padrao)) << texto;
    EXPECT_EQ(OpcoesConsultaItens().size(), 11);
    EXPECT_EQ(ColunaDaOpcao(QStringLiteral("7 - Marca")), QStringLiteral("DESCRICAO_DA_MARCA"));
    // Text that is not a known option gives an empty column name, so it never becomes part of the
    // SQL.
    EXPECT_EQ(ColunaDaOpcao(QStringLiteral("DESCRICAO_DO_ITEM; DROP TABLE EST_ITENS")), QString());
}

class Consulta : public BaseItem {
protected:
    // The reference is "R" plus the code's last three digits. Every product has brand AURORA.
    void produto(const QString& codigo, const QString& descricao, const QString& tipo, const QVariant& inativo = QStringLiteral("N"))
    {
        sql(QStringLiteral("INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, TIPO_DO_ITEM, REFERENCIA, INATIVO, "
                           "DESCRICAO_DA_MARCA) VALUES (NEXT VALUE FOR GEN_EST_ITENS_ID, ?, ?, ?, ?, ?, 'AURORA')"),
            {codigo, descricao, tipo, QStringLiteral("R") + codigo.right(3), inativo});
    }
    // The price goes into table 00002 for type "P". A null QVariant stores a null price.
    void precoTipo(const QString& codigo, const QVariant& valor)
    {
        sql(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, TIPO_DO_ITEM, PRECO_UNITARIO) "
                           "VALUES (NEXT VALUE FOR GEN_VEN_TBPRITE_ID, '00002', ?, 'P', ?)"),
            {codigo, valor});
    }
    // Collects the item codes in the order the result holds them.
    QStringList codigos(const DataSet& r) const
    {
        QStringList l;
        for (int i = 0; i < r.recordCount(); ++i)
            l << r.valueAt(i, r.fieldIndex(QStringLiteral("CODIGO_DO_ITEM"))).toString();
        return l;
    }
};

TEST_F(Consulta, DuasPalavrasNaOrdemSemInativosComPrecoDaTabela)
{
    // Items 1 and 4 match the words in order. Item 2 has them reversed, 3 is inactive, and 5 is of
    // type "S".
    produto(QStringLiteral("2000000001"), QStringLiteral("CAMISETA GOLA V AZUL"), QStringLiteral("P"));
    produto(QStringLiteral("2000000002"), QStringLiteral("AZUL CAMISETA"), QStringLiteral("P"));
    produto(QStringLiteral("2000000003"), QStringLiteral("CAMISETA AZUL VELHA"), QStringLiteral("P"), QStringLiteral("S"));
    produto(QStringLiteral("2000000004"), QStringLiteral("CAMISETA AZUL LISA"), QStringLiteral("D"), QVariant());
    produto(QStringLiteral("2000000005"), QStringLiteral("CAMISETA AZUL SERVICO"), QStringLiteral("S"));
    precoTipo(QStringLiteral("2000000001"), 49.90);
    precoTipo(QStringLiteral("2000000004"), QVariant());

    DataSet r;
    PreparaResultadoConsulta(r);
    FiltroConsultaItens f;
    f.opcao = QStringLiteral("1 - Descrição");
    f.texto = QStringLiteral("CAMISETA AZUL");
    f.tabela = QStringLiteral("00002");
    PesquisaItens(dm->Conexao(), f, r);
    // By description; the word order counts; inactive and other types stay out.
    EXPECT_EQ(codigos(r), (QStringList{QStringLiteral("2000000004"), QStringLiteral("2000000001")}));
    // A null table price stays null in the result.
    EXPECT_TRUE(r.valueAt(0, r.fieldIndex(QStringLiteral("VR_UNITARIO"))).isNull());
    EXPECT_DOUBLE_EQ(r.valueAt(1, r.fieldIndex(QStringLiteral("VR_UNITARIO"))).toDouble(), 49.90);
    EXPECT_EQ(r.valueAt(1, r.fieldIndex(QStringLiteral("DESCRICAO_DA_MARCA"))).toString(), QStringLiteral("AURORA"));

    // In grid mode only items of type "D"; the text is a value, never SQL.
    f.usaGrade = true;
    PesquisaItens(dm->Conexao(), f, r);
    // In grid mode only item 4, of type "D", is left.
    EXPECT_EQ(codigos(r), QStringList{QStringLiteral("2000000004")});
    f.usaGrade = false;
    f.texto = QStringLiteral("' OR 1=1 --");
    PesquisaItens(dm->Conexao(), f, r);
    // The quote text is searched as a value and matches nothing.
    EXPECT_EQ(r.recordCount(), 0);
    f.opcao = QStringLiteral("3 - Referência");
    f.texto = QStringLiteral("R002");
    PesquisaItens(dm->Conexao(), f, r);
    // The reference of 2000000002 is R002.
    EXPECT_EQ(codigos(r), QStringList{QStringLiteral("2000000002")});
}

TEST_F(Consulta, EscolhasLembradas)
{
    // The company comes from the order parameters, and no table is remembered before the first
    // save.
    ParametrosPedido().CodigoEmpresa = QStringLiteral("0001");
    EscolhasConsultaItens e = LeEscolhasConsultaItens();
    EXPECT_EQ(e.empresa, QStringLiteral("0001"));
    EXPECT_TRUE(e.tabela.isEmpty());
    e.tabela = QStringLiteral("00002");
    e.opcao = QStringLiteral("7 - Marca");
    e.valor = QStringLiteral("AURORA");
    GravaEscolhasConsultaItens(e);
    // Reading after saving returns the table, option and value that were saved.
    const EscolhasConsultaItens lidas = LeEscolhasConsultaItens();
    EXPECT_EQ(lidas.tabela, QStringLiteral("00002"));
    EXPECT_EQ(lidas.opcao, QStringLiteral("7 - Marca"));
    EXPECT_EQ(lidas.valor, QStringLiteral("AURORA"));
}

} // namespace
