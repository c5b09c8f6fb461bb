/*
 * Exercises the in-memory DataSet through its public calls: field definitions, the Inativo,
 * Navegacao, Insercao and Edicao states, typed reads and writes, required fields, event hooks and
 * per-field reactions, filter and sort order, locate and lookup, master-detail linking, bulk
 * loading with controls disabled, and number formatting and identifier quoting. Most cases build
 * the same order-items layout with campos, fill rows with linha, and read one column back in the
 * current order with coluna. Fields are added before open, values are written only inside append,
 * insert or edit, and post or cancel ends the edit.
 */
#include "dataset.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Items of an order: a small in-memory data set used by most cases.
void campos(DataSet& ds)
{
    // DESCRICAO keeps at most 10 characters, and EstadosValoresNulosETextoCortado relies on that
    // cut; TOTAL and ENTREGA are never filled by linha.
    ds.addField(QStringLiteral("PEDIDO"), TipoCampo::Texto, 6);
    ds.addField(QStringLiteral("ITEM"), TipoCampo::Inteiro);
    ds.addField(QStringLiteral("DESCRICAO"), TipoCampo::Texto, 10);
    ds.addField(QStringLiteral("QUANTIDADE"), TipoCampo::Flutuante);
    ds.addField(QStringLiteral("PRECO"), TipoCampo::Moeda).campo();
    ds.addField(QStringLiteral("TOTAL"), TipoCampo::Moeda);
    ds.addField(QStringLiteral("ENTREGA"), TipoCampo::Data);
}

// Appends and posts one row, leaving TOTAL and ENTREGA null. qtd and preco default to 1, so a row
// given only a description falls below the QUANTIDADE >= 2 filter used later.
void linha(DataSet& ds, const QString& pedido, int item, const QString& desc, double qtd = 1, double preco = 1)
{
    ds.append();
    ds.setValue(QStringLiteral("PEDIDO"), pedido);
    ds.setValue(QStringLiteral("ITEM"), item);
    ds.setValue(QStringLiteral("DESCRICAO"), desc);
    ds.setValue(QStringLiteral("QUANTIDADE"), qtd);
    ds.setValue(QStringLiteral("PRECO"), preco);
    ds.post();
}

// Walks from first until eof, so it moves the cursor and honours any active filter and order.
// Values come back as text, so an integer column reads as "1", "2".
QStringList coluna(DataSet& ds, const QString& campo)
{
    QStringList r;
    ds.first();
    while (!ds.eof()) {
        r << ds.asString(campo);
        ds.next();
    }
    return r;
}

} // namespace

TEST(DataSet, OperacoesForaDoEstadoCertoSaoErros)
{
    struct Caso {
        const char* nome;
        bool abrir;
        std::function<void(DataSet&)> acao;
    };
    const std::vector<Caso> casos = {
        {"setValue fechado", false, [](DataSet& d) { d.append(); }},
        {"setValue navegando", true, [](DataSet& d) { d.setValue(QStringLiteral("ITEM"), 2); }},
        {"post navegando", true, [](DataSet& d) { d.post(); }},
        {"cancel navegando", true, [](DataSet& d) { d.cancel(); }},
        {"campo inexistente", true, [](DataSet& d) { d.fieldByName(QStringLiteral("NAO_EXISTE")); }},
        {"inteiro inválido", true, [](DataSet& d) { d.edit(); d.setValue(QStringLiteral("ITEM"), QStringLiteral("12a")); }},
        {"data inválida", true, [](DataSet& d) { d.edit(); d.setValue(QStringLiteral("ENTREGA"), QStringLiteral("31/02/2024")); }},
        {"addField aberto", true, [](DataSet& d) { d.addField(QStringLiteral("X"), TipoCampo::Inteiro); }},
    };
    // Each case gets a fresh data set, so a state left behind by one throwing action cannot affect
    // the next.
    for (const Caso& c : casos) {
        DataSet ds;
        campos(ds);
        if (c.abrir) {
            ds.open();
            linha(ds, QStringLiteral("000001"), 1, QStringLiteral("A"));
        }
        EXPECT_THROW(c.acao(ds), ErroDataSet) << c.nome;
        // Only opened cases hold a posted row. After the throw the count must still be 1 and ITEM
        // must still read 1, so a refused "12a" or 31/02/2024 leaves the stored value as it was.
        if (c.abrir) {
            EXPECT_EQ(ds.recordCount(), 1) << c.nome;
            EXPECT_EQ(ds.asInteger(QStringLiteral("ITEM")), 1) << c.nome;
        }
    }
}

TEST(DataSet, EstadosValoresNulosETextoCortado)
{
    DataSet ds;
    campos(ds);
    QList<EstadoDataSet> estados;
    // Collects every state change so the exact sequence can be compared. Construction emits
    // nothing, so the list starts with the Navegacao that open produces.
    QObject::connect(&ds, &DataSet::stateChanged, [&](EstadoDataSet e) { estados << e; });
    EXPECT_EQ(ds.state(), EstadoDataSet::Inativo);
    ds.open();
    // An open data set with no rows reports both bof and eof.
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    ds.append();
    EXPECT_EQ(ds.state(), EstadoDataSet::Insercao);
    // A new insert buffer holds nulls, and reading a null gives an empty QString or 0.0 instead of
    // throwing.
    EXPECT_TRUE(ds.isNull(QStringLiteral("DESCRICAO")));
    EXPECT_EQ(ds.asString(QStringLiteral("DESCRICAO")), QString());
    EXPECT_EQ(ds.asFloat(QStringLiteral("PRECO")), 0.0);
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Camiseta azul marinho"));
    // Text is parsed with a comma as the decimal mark and dots for thousands, so "1.234,56"
    // becomes 1234.56. Dates are read as dd/MM/yyyy, so 05/03/2024 is 5 March.
    ds.setValue(QStringLiteral("PRECO"), QStringLiteral("1.234,56"));
    ds.setValue(QStringLiteral("ENTREGA"), QStringLiteral("05/03/2024"));
    // An empty string written to an integer field stores null instead of failing, as the isNull
    // check after post shows.
    ds.setValue(QStringLiteral("ITEM"), QStringLiteral(""));
    ds.post();
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);
    EXPECT_EQ(ds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("Camiseta a"));   // cut to 10
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("PRECO")), 1234.56);
    EXPECT_EQ(ds.asDate(QStringLiteral("ENTREGA")), QDate(2024, 3, 5));
    EXPECT_TRUE(ds.isNull(QStringLiteral("ITEM")));
    // fieldDef gives a modifiable definition, and the new formato applies to the row that is
    // already posted: #,##0.00 turns 1234.56 into 1.234,56.
    ds.fieldDef(QStringLiteral("PRECO")).formato = QStringLiteral("#,##0.00");
    EXPECT_EQ(ds.fieldByName(QStringLiteral("PRECO")).displayText(), QStringLiteral("1.234,56"));

    ds.edit();
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Outra"));
    // cancel drops the buffered "Outra" and brings back the posted "Camiseta a".
    ds.cancel();
    EXPECT_EQ(ds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("Camiseta a"));
    EXPECT_EQ(estados, (QList<EstadoDataSet>{EstadoDataSet::Navegacao, EstadoDataSet::Insercao, EstadoDataSet::Navegacao,
                                             EstadoDataSet::Edicao, EstadoDataSet::Navegacao}));

    // Edit on an empty data set starts an insert; moving away from a modified record posts it.
    DataSet vazio;
    campos(vazio);
    vazio.open();
    // With no rows, edit acts as append and enters Insercao.
    vazio.edit();
    EXPECT_EQ(vazio.state(), EstadoDataSet::Insercao);
    vazio.setValue(QStringLiteral("ITEM"), 7);
    // Moving the cursor while an insert is pending posts it without an explicit post, which leaves
    // Navegacao and one row.
    vazio.first();
    EXPECT_EQ(vazio.state(), EstadoDataSet::Navegacao);
    EXPECT_EQ(vazio.recordCount(), 1);
}

// A required field left null blocks post. The ErroDataSet text names the field by its rotulo, not
// by its field name. The data set stays in Insercao with nothing stored, so the caller can fill
// the field and post again.
TEST(DataSet, CampoObrigatorioVazioImpedeGravarENomeiaOCampo)
{
    DataSet ds;
    campos(ds);
    ds.fieldDef(QStringLiteral("DESCRICAO")).obrigatorio = true;
    ds.fieldDef(QStringLiteral("DESCRICAO")).rotulo = QStringLiteral("Descrição");
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("ITEM"), 1);
    try {
        ds.post();
        FAIL() << "gravou sem a descrição";
    } catch (const ErroDataSet& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("Descrição"))) << e.what();
    }
    EXPECT_EQ(ds.state(), EstadoDataSet::Insercao);
    EXPECT_EQ(ds.recordCount(), 0);
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("X"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
}

// Checks the order of the hooks across insert, post and delete, and that two reactions that write
// each other's fields come to an end.
TEST(DataSet, ReacoesNaOrdemEReacaoQueAlteraOutroCampoSemLaco)
{
    DataSet ds;
    campos(ds);
    QStringList eventos;
    ds.beforeInsert = [&](DataSet&) { eventos << "beforeInsert"; };
    // onNewRecord runs between beforeInsert and afterInsert and may set defaults. Its QUANTIDADE
    // of 1.0 is readable as soon as append returns.
    ds.onNewRecord = [&](DataSet& d) {
        eventos << "onNewRecord";
        d.setValue(QStringLiteral("QUANTIDADE"), 1.0);
    };
    ds.afterInsert = [&](DataSet&) { eventos << "afterInsert"; };
    ds.beforePost = [&](DataSet&) { eventos << "beforePost"; };
    ds.afterPost = [&](DataSet&) { eventos << "afterPost"; };
    ds.beforeDelete = [&](DataSet&) { eventos << "beforeDelete"; };
    ds.afterDelete = [&](DataSet&) { eventos << "afterDelete"; };
    // total = quantidade × preço; a change of total recomputes the price back: a loop that
    // must end because a reaction never re-enters its own field.
    int chamadasTotal = 0;
    auto recalcula = [](DataSet& d, const QString&) {
        d.setValue(QStringLiteral("TOTAL"), d.asFloat(QStringLiteral("QUANTIDADE")) * d.asFloat(QStringLiteral("PRECO")));
    };
    ds.setOnChange(QStringLiteral("QUANTIDADE"), recalcula);
    ds.setOnChange(QStringLiteral("PRECO"), recalcula);
    // With quantity 3 and price 2.5 the chain runs PRECO, then TOTAL = 7.5, then PRECO = 7.5 / 3 =
    // 2.5. The bound of 10 calls catches an endless bounce without tying the test to an exact call
    // count.
    ds.setOnChange(QStringLiteral("TOTAL"), [&](DataSet& d, const QString&) {
        ++chamadasTotal;
        const double q = d.asFloat(QStringLiteral("QUANTIDADE"));
        if (q != 0) d.setValue(QStringLiteral("PRECO"), d.asFloat(QStringLiteral("TOTAL")) / q);
    });
    ds.open();
    ds.append();
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("QUANTIDADE")), 1.0);
    EXPECT_FALSE(ds.modified());   // defaults of a new record do not count as changes
    ds.setValue(QStringLiteral("QUANTIDADE"), 3.0);
    ds.setValue(QStringLiteral("PRECO"), 2.5);
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("TOTAL")), 7.5);
    EXPECT_LT(chamadasTotal, 10);
    ds.post();
    // Deleting the only row fires beforeDelete and afterDelete and leaves the data set empty.
    ds.deleteRecord();
    EXPECT_EQ(eventos, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "beforePost", "afterPost",
                                    "beforeDelete", "afterDelete"}));
    EXPECT_TRUE(ds.isEmpty());
}

// An exception from beforePost aborts the post. ITEM is null and reads as 0, so the hook throws;
// the row is not stored and the state stays Insercao.
TEST(DataSet, BeforePostQueFalhaMantemAEdicao)
{
    DataSet ds;
    campos(ds);
    ds.beforePost = [](DataSet& d) {
        if (d.asInteger(QStringLiteral("ITEM")) <= 0) throw ErroDataSet(QStringLiteral("Item inválido"));
    };
    ds.open();
    ds.append();
    EXPECT_THROW(ds.post(), ErroDataSet);
    EXPECT_EQ(ds.state(), EstadoDataSet::Insercao);
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST(DataSet, FiltroEOrdemValemParaContagemENavegacao)
{
    DataSet ds;
    campos(ds);
    ds.open();
    linha(ds, "000002", 2, "B", 5);
    linha(ds, "000001", 3, "C", 1);
    linha(ds, "000002", 1, "A", 2);
    linha(ds, "000001", 1, "D", 4);

    // PEDIDO ascending, then ITEM descending (the Ordem flag is true), gives C (000001, 3), D
    // (000001, 1), B (000002, 2), A (000002, 1).
    ds.setOrder({Ordem{QStringLiteral("PEDIDO"), false}, Ordem{QStringLiteral("ITEM"), true}});
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"C", "D", "B", "A"}));

    ds.setFilter([](const DataSet& d) { return d.asFloat(QStringLiteral("QUANTIDADE")) >= 2; });
    EXPECT_EQ(ds.recordCount(), 4);   // not filtered until switched on
    // C, with quantity 1, is the only row below 2, so three rows remain once the filter is on.
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"D", "B", "A"}));
    // last sets eof but stays on the last visible record, which is number 3 within the filtered
    // view.
    ds.last();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_TRUE(ds.eof());

    // A posted record goes to its place in the order; one the filter hides disappears.
    linha(ds, "000001", 2, "E", 9);
    // E (000001, item 2) sorts before D (item 1) because ITEM is descending, and the cursor
    // follows the posted row to position 1.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"E", "D", "B", "A"}));
    // F has quantity 0.5, so it is stored but hidden: the filtered count stays at 4 and the
    // unfiltered count is 6.
    linha(ds, "000003", 1, "F", 0.5);
    EXPECT_EQ(ds.recordCount(), 4);
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 6);

    // setIndexFieldNames replaces the two-field order with an ascending sort on DESCRICAO alone.
    ds.setIndexFieldNames(QStringLiteral("DESCRICAO"));
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"A", "B", "C", "D", "E", "F"}));
}

// insert places the new row before the current one, while append adds at the end. After the second
// row ("A") is deleted, the cursor lands on the row that followed it.
TEST(DataSet, InsertEntraAntesDoAtualEAppendNoFim)
{
    DataSet ds;
    campos(ds);
    ds.open();
    linha(ds, "1", 1, "A");
    linha(ds, "1", 2, "B");
    ds.first();
    ds.insert();
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("novo"));
    ds.post();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"novo", "A", "B"}));
    ds.setRecNo(2);
    ds.deleteRecord();
    EXPECT_EQ(ds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("B"));
    EXPECT_EQ(coluna(ds, QStringLiteral("DESCRICAO")), (QStringList{"novo", "B"}));
}

TEST(DataSet, LocateELookup)
{
    DataSet ds;
    campos(ds);
    ds.open();
    linha(ds, "000001", 1, "Camisa");
    linha(ds, "000001", 2, "Calça");
    linha(ds, "000002", 1, "camiseta");
    struct Caso {
        QStringList campos;
        QVariantList valores;
        OpcaoLocate opcoes;
        int esperado;   // recNo, 0 = not found
    };
    // Matching is exact by default. SemCaixa ignores case and ChaveParcial matches a prefix, so
    // "camis" finds camiseta (3) but not Camisa (1). Values are converted to the field's type, so
    // "1" matches ITEM 1, and "x" simply fails to match instead of throwing.
    const std::vector<Caso> casos = {
        {{"DESCRICAO"}, {"Calça"}, OpcaoLocate::Nenhuma, 2},
        {{"DESCRICAO"}, {"calça"}, OpcaoLocate::Nenhuma, 0},
        {{"DESCRICAO"}, {"calça"}, OpcaoLocate::SemCaixa, 2},
        {{"DESCRICAO"}, {"Camis"}, OpcaoLocate::ChaveParcial, 1},
        {{"DESCRICAO"}, {"camis"}, OpcaoLocate::ChaveParcial, 3},
        {{"DESCRICAO"}, {"CAMISE"}, OpcaoLocate::ChaveParcial | OpcaoLocate::SemCaixa, 3},
        {{"PEDIDO", "ITEM"}, {"000002", 1}, OpcaoLocate::Nenhuma, 3},
        {{"PEDIDO", "ITEM"}, {"000002", "1"}, OpcaoLocate::Nenhuma, 3},
        {{"PEDIDO", "ITEM"}, {"000002", 2}, OpcaoLocate::Nenhuma, 0},
        {{"ITEM"}, {"x"}, OpcaoLocate::Nenhuma, 0},
    };
    for (const Caso& c : casos) {
        // Every case starts at record 2, so a failed search can be seen not to move the cursor.
        // The "Camis" case finds record 1, which shows the search does not begin at the current
        // row.
        ds.setRecNo(2);
        const bool achou = ds.locate(c.campos, c.valores, c.opcoes);
        EXPECT_EQ(achou, c.esperado != 0) << c.campos.join(',').toStdString() << " " << c.valores.first().toString().toStdString();
        EXPECT_EQ(ds.recNo(), c.esperado ? c.esperado : 2) << "not found keeps the position";
    }
    ds.first();
    // lookup returns the result field of the row that matches, or a null QVariant when none does,
    // and it leaves the cursor where it was (record 1).
    EXPECT_EQ(ds.lookup({"PEDIDO", "ITEM"}, {"000001", 2}, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Calça"));
    EXPECT_TRUE(ds.lookup({"PEDIDO"}, {"999"}, QStringLiteral("DESCRICAO")).isNull());
    EXPECT_EQ(ds.recNo(), 1);
}

TEST(DataSet, MestreDetalheEmMemoria)
{
    DataSet cab, itens;
    cab.addField(QStringLiteral("NUMERO_DO_PEDIDO"), TipoCampo::Texto, 6);
    cab.open();
    // Three headers. Items exist for 000001 (two) and 000002 (one), and none exist for 000003.
    for (const char* n : {"000001", "000002", "000003"}) {
        cab.append();
        cab.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QString::fromLatin1(n));
        cab.post();
    }
    itens.addField(QStringLiteral("NUMERO_DO_PEDIDO"), TipoCampo::Texto, 6);
    itens.addField(QStringLiteral("ITEM_DO_PEDIDO"), TipoCampo::Inteiro);
    itens.setIndexFieldNames(QStringLiteral("ITEM_DO_PEDIDO"));
    itens.open();
    for (auto [p, i] : std::vector<std::pair<const char*, int>>{{"000001", 2}, {"000002", 1}, {"000001", 1}})
        itens.appendRecord({QString::fromLatin1(p), i});
    int rolagens = 0;
    itens.afterScroll = [&](DataSet&) { ++rolagens; };
    // setMaster pairs detail field names with master field names. From then on each scroll of cab
    // refilters itens and fires its afterScroll.
    itens.setMaster(&cab, {{QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("NUMERO_DO_PEDIDO")}});

    cab.first();
    EXPECT_EQ(itens.recordCount(), 2);
    EXPECT_EQ(coluna(itens, QStringLiteral("ITEM_DO_PEDIDO")), (QStringList{"1", "2"}));
    cab.next();
    EXPECT_EQ(itens.recordCount(), 1);
    cab.next();
    EXPECT_TRUE(itens.isEmpty());
    EXPECT_GT(rolagens, 0);
    // A new item takes the order number from the header.
    itens.append();
    EXPECT_EQ(itens.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000003"));
    itens.setValue(QStringLiteral("ITEM_DO_PEDIDO"), 1);
    itens.post();
    // The new item stays visible because its order number matches the current header. Going back
    // to 000001 shows that header's two items again.
    EXPECT_EQ(itens.recordCount(), 1);
    cab.first();
    EXPECT_EQ(itens.recordCount(), 2);
    // While controls are disabled the detail does not follow; it catches up at enable.
    cab.disableControls();
    // cab moves to 000003, but itens keeps 000001's two rows until enableControls refreshes it to
    // the single 000003 item.
    cab.last();
    EXPECT_EQ(itens.recordCount(), 2);
    cab.enableControls();
    EXPECT_EQ(itens.recordCount(), 1);
}

TEST(DataSet, CemMilRegistrosEOrdemRefeitaNoFim)
{
    // How fast is measured in bench/dataset_bench.cpp; here, that nothing is lost.
    DataSet ds;
    ds.addField(QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 20);
    ds.addField(QStringLiteral("VALOR"), TipoCampo::Flutuante);
    ds.open();
    // The count and the last row read after enableControls show that none of the 100000 appends
    // was lost while notifications were held back.
    ds.disableControls();
    for (int i = 0; i < 100000; ++i) {
        ds.append();
        // setValue by index uses the fields' positions in the order they were added: 0 is CODIGO,
        // 1 is NOME and 2 is VALOR.
        ds.setValue(0, i);
        ds.setValue(1, QStringLiteral("Nome %1").arg(i));
        ds.setValue(2, i * 0.5);
        ds.post();
    }
    ds.enableControls();
    EXPECT_EQ(ds.recordCount(), 100000);
    ds.last();
    EXPECT_EQ(ds.asString(QStringLiteral("NOME")), QStringLiteral("Nome 99999"));

    // Ordered, filled by position in reverse order, re-sorted once at enableControls.
    DataSet ord;
    ord.addField(QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    ord.setIndexFieldNames(QStringLiteral("CODIGO"));
    ord.open();
    ord.disableControls();
    // Rows arrive from 100000 down to 1. After enableControls, first reads 1 and last reads
    // 100000, so the order on CODIGO was applied to the whole batch.
    for (int i = 100000; i > 0; --i) ord.appendRecord({i});
    ord.enableControls();
    EXPECT_EQ(ord.recordCount(), 100000);
    ord.first();
    EXPECT_EQ(ord.asInteger(QStringLiteral("CODIGO")), 1);
    ord.last();
    EXPECT_EQ(ord.asInteger(QStringLiteral("CODIGO")), 100000);
}

TEST(DataSet, AppendRecordConverteTextosEAvisaCadaLinhaSoComControles)
{
    DataSet ds;
    ds.addField(QStringLiteral("NOME"), TipoCampo::Texto, 5);
    ds.addField(QStringLiteral("OBS"), TipoCampo::Memo);
    ds.addField(QStringLiteral("CODIGO"), TipoCampo::Texto);
    ds.open();
    QSignalSpy inserida(&ds, &DataSet::rowInserted);
    QSignalSpy rolou(&ds, &DataSet::scrolled);
    QSignalSpy reset(&ds, &DataSet::rowsReset);
    const QString longo = QStringLiteral("TEXTO LONGO DE OBSERVAÇÃO ").repeated(20);
    struct Caso {
        QVariantList valores;
        QVariant nome, obs, codigo;
    };
    // NOME holds 5 characters, so CAMISETA becomes CAMIS and the QByteArray MEIAS LONGAS becomes
    // MEIAS, while the Memo OBS keeps the long text whole. A null or empty string is stored as
    // null, 42 is stored in CODIGO as the text 42, and fields missing from the list stay null.
    const Caso casos[] = {
        {{QStringLiteral("CAMISETA"), longo, QStringLiteral("0001")}, QStringLiteral("CAMIS"), longo, QStringLiteral("0001")},
        {{QStringLiteral("BONÉ"), QString(), 42}, QStringLiteral("BONÉ"), QVariant(), QStringLiteral("42")},
        {{QString(), QStringLiteral(""), QVariant()}, QVariant(), QVariant(), QVariant()},
        {{QByteArray("MEIAS LONGAS")}, QStringLiteral("MEIAS"), QVariant(), QVariant()},
    };
    for (const Caso& c : casos) {
        ds.appendRecord(c.valores);
        EXPECT_EQ(ds.value(QStringLiteral("NOME")), c.nome) << c.nome.toString().toStdString();
        EXPECT_EQ(ds.value(QStringLiteral("OBS")), c.obs) << c.nome.toString().toStdString();
        EXPECT_EQ(ds.value(QStringLiteral("CODIGO")), c.codigo) << c.nome.toString().toStdString();
    }
    // With controls enabled, each appendRecord emits one rowInserted and one scrolled. The fourth
    // row is reported at row 3, counting from 0.
    EXPECT_EQ(inserida.count(), 4);
    EXPECT_EQ(inserida.last().at(0).toInt(), 3);
    EXPECT_EQ(rolou.count(), 4);

    // Filled with controls disabled: one reset at the end instead of a signal a row.
    inserida.clear();
    rolou.clear();
    ds.disableControls();
    for (int i = 0; i < 3; ++i) ds.appendRecord({QStringLiteral("X%1").arg(i)});
    EXPECT_EQ(inserida.count(), 0);
    EXPECT_EQ(rolou.count(), 0);
    // After three appends with signals held back, enableControls emits one rowsReset and no
    // per-row rowInserted. The four earlier rows plus three give 7.
    ds.enableControls();
    EXPECT_EQ(inserida.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(ds.recordCount(), 7);
}

TEST(DataSet, DisableControlsSuprimeSinaisAteOFim)
{
    DataSet ds;
    campos(ds);
    ds.open();
    QSignalSpy rolou(&ds, &DataSet::scrolled);
    QSignalSpy reset(&ds, &DataSet::rowsReset);
    // Five posts made with controls disabled emit no scrolled. enableControls then sends one
    // rowsReset and at least one scrolled, so views catch up with the final position.
    ds.disableControls();
    for (int i = 0; i < 5; ++i) linha(ds, "1", i, "x");
    EXPECT_EQ(rolou.count(), 0);
    ds.enableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_GE(rolou.count(), 1);
}

TEST(Formatacao, NumerosEIdentificadores)
{
    struct Caso {
        double valor;
        const char* formato;
        const char* esperado;
    };
    // Output uses a comma for decimals and dots for thousands. -0.004 rounds to zero and prints
    // with no minus sign, and 999.996 rounds up into a new thousands group, giving 1.000,00.
    const std::vector<Caso> casos = {
        {1.5, "0,00", "1,50"}, {1234567.891, "#,##0.00", "1.234.567,89"}, {-0.004, "0,00", "0,00"},
        {-12.5, "0.000", "-12,500"}, {7, "0", "7"}, {999.996, "#,##0.00", "1.000,00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(formataNumero(c.valor, QString::fromLatin1(c.formato)), QString::fromLatin1(c.esperado)) << c.formato;
    // An upper-case name made of letters and underscores is returned bare. A name with spaces,
    // mixed case or a reserved word is wrapped in double quotes, and a double quote inside it is
    // doubled.
    EXPECT_EQ(citaIdentificador(QStringLiteral("CAD_DESTINAT")), QStringLiteral("CAD_DESTINAT"));
    EXPECT_EQ(citaIdentificador(QStringLiteral("Numero do Lancamento")), QStringLiteral("\"Numero do Lancamento\""));
    EXPECT_EQ(citaIdentificador(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(citaIdentificador(QStringLiteral("VALUE")), QStringLiteral("\"VALUE\"")) << "reserved word";
    EXPECT_EQ(citaIdentificador(QStringLiteral("Data")), QStringLiteral("\"Data\""));
}
