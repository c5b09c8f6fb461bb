/*
 * Checks DataSet and Transacao against a temporary Firebird database. In table mode the data set
 * learns its columns, posts with IDs drawn from a generator, and stays in its edit state with the
 * typed values when the database refuses a write. Other tests bind quoted column names and where
 * parameters, and follow master/detail reloads. Transacao scopes and their nested savepoints undo
 * both the database and the rows held in memory. The remaining tests cover query mode and the
 * rounding of currency values to the column's scale.
 */
#include "apoio.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlError>
#include <gtest/gtest.h>

namespace {

// Creates an order header table and an order item table with their generators. The header
// generator is set to 41, so the first ID drawn is 42. The item generator stays at 0 unless a test
// sets it.
struct Banco : apoio::BancoTemporario {
    Banco()
    {
        executa("CREATE TABLE VEN_PEDIDOC (ID INTEGER NOT NULL PRIMARY KEY, NUMERO_DO_PEDIDO VARCHAR(6) NOT NULL UNIQUE, "
                "VALOR NUMERIC(15,2), EMISSAO DATE, OBS BLOB SUB_TYPE TEXT, HORA CHAR(5))");
        executa("CREATE GENERATOR GEN_VEN_PEDIDOC_ID");
        executa("SET GENERATOR GEN_VEN_PEDIDOC_ID TO 41");
        executa("CREATE TABLE VEN_PEDIDOG (ID INTEGER NOT NULL PRIMARY KEY, NUMERO_DO_PEDIDO VARCHAR(6), "
                "ITEM_DO_PEDIDO INTEGER, DESCRICAO VARCHAR(20))");
        executa("CREATE GENERATOR GEN_VEN_PEDIDOG_ID");
    }
    // Uses its own QSqlQuery on the same connection. A failed statement or an empty result gives a
    // null QVariant, which converts to 0 or an empty string.
    QVariant escalar(const QString& sql)
    {
        QSqlQuery q(conexao->db());
        if (!q.exec(sql) || !q.next()) return QVariant();
        return q.value(0);
    }
};

} // namespace

TEST(DataSetTabela, AprendeEstruturaEGravaComIdDoGenerator)
{
    Banco b;
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    ds.open();
    // Columns come back in declaration order. NUMERIC(15,2) maps to Moeda, DATE to Data and BLOB
    // SUB_TYPE TEXT to Memo, and VARCHAR(6) reports a length of 6.
    ASSERT_EQ(ds.fieldCount(), 6);
    EXPECT_EQ(ds.field(1).nome, QStringLiteral("NUMERO_DO_PEDIDO"));
    EXPECT_EQ(ds.field(1).tamanho, 6);
    EXPECT_EQ(ds.field(2).tipo, TipoCampo::Moeda);
    EXPECT_EQ(ds.field(3).tipo, TipoCampo::Data);
    EXPECT_EQ(ds.field(4).tipo, TipoCampo::Memo);
    EXPECT_TRUE(ds.isEmpty());

    ds.append();
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000001"));
    ds.setValue(QStringLiteral("VALOR"), 10.5);
    ds.setValue(QStringLiteral("EMISSAO"), QDate(2024, 2, 29));
    ds.setValue(QStringLiteral("OBS"), QStringLiteral("Entrega à tarde; ligar antes"));
    ds.setValue(QStringLiteral("HORA"), QStringLiteral("08:30"));
    // ID was left unset, so the post draws the next generator value (41+1 = 42) and writes it back
    // into the record in memory.
    ds.post();
    EXPECT_EQ(ds.asInteger(QStringLiteral("ID")), 42);
    EXPECT_EQ(b.escalar("SELECT ID FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '000001'").toInt(), 42);

    // A second data set reads back every type.
    DataSet outro;
    // A separate data set opened after the post reads the row from the database, so this checks
    // the stored values, not the first data set's memory.
    outro.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    outro.open();
    ASSERT_EQ(outro.recordCount(), 1);
    EXPECT_DOUBLE_EQ(outro.asFloat(QStringLiteral("VALOR")), 10.5);
    EXPECT_EQ(outro.asDate(QStringLiteral("EMISSAO")), QDate(2024, 2, 29));
    EXPECT_EQ(outro.asString(QStringLiteral("OBS")), QStringLiteral("Entrega à tarde; ligar antes"));
    EXPECT_EQ(outro.asString(QStringLiteral("HORA")), QStringLiteral("08:30"));

    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 99.99);
    ds.post();
    EXPECT_DOUBLE_EQ(b.escalar("SELECT VALOR FROM VEN_PEDIDOC WHERE ID = 42").toDouble(), 99.99);

    // The delete removes the row from the database and the record from memory, leaving the data
    // set empty again.
    ds.deleteRecord();
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOC").toInt(), 0);
    EXPECT_TRUE(ds.isEmpty());
}

TEST(DataSetTabela, FalhaDoBancoMantemEstadoEDados)
{
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (1, '000001')");
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (2, '000002')");
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    // Ordering by ID makes first() the row with ID 1 and setRecNo(2) the row with ID 2.
    ds.setIndexFieldNames(QStringLiteral("ID"));
    ds.open();

    // Insert with a number taken: the unique key refuses it.
    ds.append();
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000001"));
    try {
        ds.post();
        FAIL() << "gravou número repetido";
    } catch (const ErroDataSet& e) {
        EXPECT_FALSE(e.texto().isEmpty());
    }
    // After the refusal the record is still being inserted. No ID is kept and the record count is
    // still 2, so no phantom row was added.
    EXPECT_EQ(ds.state(), EstadoDataSet::Insercao);
    EXPECT_TRUE(ds.isNull(QStringLiteral("ID"))) << "no key is kept for a row that does not exist";
    EXPECT_EQ(ds.recordCount(), 2);
    // The same pending record, corrected, posts normally and the count becomes 3.
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000003"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);

    // Update that breaks the key: stays in edit with the typed value, row unchanged.
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000002"));
    // The update hits the unique key on '000002'. The data set stays in Edicao and still shows the
    // typed value until cancel restores '000001' from memory.
    EXPECT_THROW(ds.post(), ErroDataSet);
    EXPECT_EQ(ds.state(), EstadoDataSet::Edicao);
    EXPECT_EQ(ds.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000002"));
    ds.cancel();
    EXPECT_EQ(ds.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000001"));
    // The database row was never changed by the failed update.
    EXPECT_EQ(b.escalar("SELECT NUMERO_DO_PEDIDO FROM VEN_PEDIDOC WHERE ID = 1").toString(), QStringLiteral("000001"));

    // A row deleted meanwhile by someone else: the update reports it instead of "saving".
    b.executa("DELETE FROM VEN_PEDIDOC WHERE ID = 2");
    // The data set still holds ID 2 in memory, but the update finds no row in the database and
    // throws instead of reporting success.
    ds.setRecNo(2);
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 1);
    EXPECT_THROW(ds.post(), ErroDataSet);
    EXPECT_EQ(ds.state(), EstadoDataSet::Edicao);
}

TEST(DataSetTabela, ColunasComEspacoECondicaoComParametros)
{
    Banco b;
    // The column names contain spaces and must be double-quoted. There is no ID column.
    b.executa("CREATE TABLE EST_NOTAEC (\"Numero do Lancamento\" VARCHAR(8), \"Codigo da Empresa\" VARCHAR(4), "
              "\"Valor Total\" DOUBLE PRECISION)");
    b.executa("INSERT INTO EST_NOTAEC VALUES ('00000001', '0001', 10)");
    b.executa("INSERT INTO EST_NOTAEC VALUES ('00000002', '0002', 20)");
    b.executa("INSERT INTO EST_NOTAEC VALUES ('00000003', '0001', 30)");
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("EST_NOTAEC"));
    // Without an ID column, the key field names the column that identifies a row for the edit and
    // delete below.
    ds.setKeyFields({QStringLiteral("Numero do Lancamento")});
    // A typed value with a quote is bound, never pasted.
    ds.setWhere(QStringLiteral("\"Codigo da Empresa\" = ? OR \"Codigo da Empresa\" = ?"),
                {QStringLiteral("0001"), QStringLiteral("'or'")});
    // Of the three rows, only 00000001 and 00000003 have company 0001. The bound value "'or'"
    // matches nothing, so the ordered list has 2 rows.
    ds.setIndexFieldNames(QStringLiteral("Numero do Lancamento"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    // In index order, last() is 00000003.
    ds.last();
    ds.edit();
    ds.setValue(QStringLiteral("Valor Total"), 35.5);
    ds.post();
    EXPECT_DOUBLE_EQ(b.escalar("SELECT \"Valor Total\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = '00000003'").toDouble(), 35.5);
    ds.append();
    ds.setValue(QStringLiteral("Numero do Lancamento"), QStringLiteral("00000004"));
    ds.setValue(QStringLiteral("Codigo da Empresa"), QStringLiteral("0001"));
    ds.post();   // no ID column: nothing drawn from a generator
    // The table now holds the three original rows plus 00000004.
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM EST_NOTAEC").toInt(), 4);
    ds.first();
    // first() is 00000001, and the delete reaches the database through the key field.
    ds.deleteRecord();
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = '00000001'").toInt(), 0);
    // refresh runs the same where again: 00000003 and 00000004 remain for company 0001.
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 2);

    // A value longer than the column makes Firebird fail while rows are being fetched:
    // that is an error, never a partial list passed off as the whole.
    DataSet longo;
    longo.setTable(b.conexao.get(), QStringLiteral("EST_NOTAEC"));
    longo.setWhere(QStringLiteral("\"Codigo da Empresa\" = ? OR \"Codigo da Empresa\" = ?"),
                   {QStringLiteral("0001"), QStringLiteral("x' OR '1'='1")});
    EXPECT_THROW(longo.open(), ErroDataSet);
    // The failed open leaves no half-filled data set active.
    EXPECT_FALSE(longo.active());
}

namespace {
// Order headers and their items, linked by the order number, both open.
void abreCabecalhoEItens(Banco& b, DataSet& cab, DataSet& itens)
{
    // Headers are ordered by number, so first() is order 000001.
    cab.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    cab.setIndexFieldNames(QStringLiteral("NUMERO_DO_PEDIDO"));
    itens.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOG"));
    itens.setIndexFieldNames(QStringLiteral("ITEM_DO_PEDIDO"));
    // The detail's NUMERO_DO_PEDIDO is tied to the master's column of the same name. The master is
    // opened first, and the detail then holds only items of the master's current order.
    itens.setMaster(&cab, {{QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("NUMERO_DO_PEDIDO")}});
    cab.open();
    itens.open();
}
} // namespace

TEST(DataSetTabela, MestreDetalheRecarregaItensDoPedido)
{
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (1, '000001')");
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (2, '000002')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (1, '000001', 2, 'segundo')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (2, '000001', 1, 'primeiro')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (3, '000002', 1, 'outro')");
    // With the generator at 3, the next item posted gets ID 4.
    b.executa("SET GENERATOR GEN_VEN_PEDIDOG_ID TO 3");
    DataSet cab, itens;
    abreCabecalhoEItens(b, cab, itens);
    ASSERT_EQ(itens.recordCount(), 2);
    // Items are ordered by item number, so 'primeiro' (item 1) comes first although it was
    // inserted second.
    EXPECT_EQ(itens.asString(QStringLiteral("DESCRICAO")), QStringLiteral("primeiro"));
    // Moving the master reloads the detail: order 000002 has a single item.
    cab.next();
    ASSERT_EQ(itens.recordCount(), 1);
    itens.append();
    itens.setValue(QStringLiteral("ITEM_DO_PEDIDO"), 2);
    // The post fills NUMERO_DO_PEDIDO from the master (000002) and ID from the generator (4).
    itens.post();
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = '000002'").toInt(), 2);
    EXPECT_EQ(itens.asInteger(QStringLiteral("ID")), 4) << "next value of GEN_VEN_PEDIDOG_ID";
    EXPECT_EQ(itens.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000002"));
    // A new header without number: no items.
    cab.append();
    // The new header has no number yet, so no item matches.
    EXPECT_TRUE(itens.isEmpty());
    cab.cancel();
}

TEST(DataSetTabela, MestreGravadoOuMovidoNaoDescartaItemEmDigitacao)
{
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (1, '000001')");
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (2, '000002')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (1, '000001', 1, 'primeiro')");
    b.executa("SET GENERATOR GEN_VEN_PEDIDOG_ID TO 1");
    DataSet cab, itens;
    abreCabecalhoEItens(b, cab, itens);
    int recargas = 0;
    // Counts reloads of the detail, to tell a reload apart from a kept pending record.
    QObject::connect(&itens, &DataSet::rowsReset, [&recargas] { ++recargas; });

    // The header is edited and posted while an item is being typed: the item stays.
    itens.append();
    itens.setValue(QStringLiteral("ITEM_DO_PEDIDO"), 2);
    itens.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("digitando"));
    cab.edit();
    cab.setValue(QStringLiteral("VALOR"), 12.5);
    // The header's number did not change, so the item being typed is neither reloaded nor
    // discarded.
    cab.post();
    EXPECT_EQ(itens.state(), EstadoDataSet::Insercao);
    EXPECT_EQ(itens.asString(QStringLiteral("DESCRICAO")), QStringLiteral("digitando"));
    EXPECT_EQ(recargas, 0) << "same order: the items are not reloaded";

    // Moving the header posts the item (browse-mode rule), then shows the other order's items.
    cab.next();
    EXPECT_EQ(b.escalar("SELECT DESCRICAO FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = '000001' AND ITEM_DO_PEDIDO = 2").toString(),
              QStringLiteral("digitando"));
    EXPECT_EQ(itens.state(), EstadoDataSet::Navegacao);
    EXPECT_TRUE(itens.isEmpty());

    // An item that cannot be posted refuses the move, and stays as typed.
    itens.fieldDef(QStringLiteral("DESCRICAO")).obrigatorio = true;
    itens.append();
    itens.setValue(QStringLiteral("ITEM_DO_PEDIDO"), 1);
    // The move tries to post the item first. The post fails, so the master stays on 000002 and the
    // item keeps its typed value.
    EXPECT_THROW(cab.prior(), ErroDataSet);
    EXPECT_EQ(cab.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000002"));
    EXPECT_EQ(itens.state(), EstadoDataSet::Insercao);
    EXPECT_EQ(itens.asInteger(QStringLiteral("ITEM_DO_PEDIDO")), 1);
    itens.cancel();
    cab.prior();
    // Back on 000001, the detail shows 'primeiro' and the item posted during the earlier move.
    EXPECT_EQ(itens.recordCount(), 2);
}

TEST(Transacao, SoCommitGravaExcecaoEFimDoEscopoDesfazem)
{
    Banco b;
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOG"));
    ds.open();
    try {
        // Both the data set post and `t.executa` run inside this scope. The throw leaves the scope
        // without commit, so both inserts are undone.
        Transacao t(*b.conexao);
        ds.append();
        ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("desfeito"));
        ds.post();
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, DESCRICAO) VALUES (?, ?)"), {100, QStringLiteral("junto")});
        throw std::runtime_error("falhou no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 0);
    // Once the scope is gone, no transaction is current on the connection.
    EXPECT_EQ(Transacao::atual(*b.conexao), nullptr);

    {
        Transacao t(*b.conexao);
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, DESCRICAO) VALUES (?, ?)"), {1, QStringLiteral("gravado")});
        {
            Transacao interna(*b.conexao);   // a savepoint: undone alone
            t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, DESCRICAO) VALUES (?, ?)"), {2, QStringLiteral("interno")});
        }
        {
            Transacao interna(*b.conexao);   // kept with the outer scope
            t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, DESCRICAO) VALUES (?, ?)"), {3, QStringLiteral("interno")});
            interna.commit();
        }
        t.commit();
    }
    // Only rows 1 and 3 remain: 2 was undone with its savepoint, and 3 was kept by the inner
    // commit and written by the outer one.
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);

    {
        Transacao t(*b.conexao);
        // `executaSql` on the connection runs inside the open scope, so the explicit rollback
        // undoes the delete.
        executaSql(*b.conexao, QStringLiteral("DELETE FROM VEN_PEDIDOG"));
        t.rollback();
    }
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);

    // The end of the scope alone never commits.
    {
        Transacao t(*b.conexao);
        executaSql(*b.conexao, QStringLiteral("DELETE FROM VEN_PEDIDOG"));
    }
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);
}

TEST(Transacao, EscopoDeixadoAntesDoFimNaoGravaAMetade)
{
    Banco b;
    // Two rows that belong together; the second step finds a reason to stop.
    auto grava = [&b](bool parar) {
        Transacao t(*b.conexao);
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (?, ?)"), {1, QStringLiteral("000001")});
        // Returning early skips the commit, and the destructor undoes the header already inserted.
        if (parar) return false;
        t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, NUMERO_DO_PEDIDO) VALUES (?, ?)"), {1, QStringLiteral("000001")});
        t.commit();
        return true;
    };
    EXPECT_FALSE(grava(true));
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOC").toInt(), 0);
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 0);
    // The full path commits the header and the item together.
    EXPECT_TRUE(grava(false));
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOC").toInt(), 1);
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 1);
}

TEST(Transacao, CommitQueFalhaLevantaErro)
{
    Banco b;
    Transacao t(*b.conexao);
    t.executa(QStringLiteral("INSERT INTO VEN_PEDIDOG (ID, DESCRICAO) VALUES (?, ?)"), {1, QStringLiteral("x")});
    // The commit finds no connection and throws. The transaction still ends: it is inactive and no
    // longer current.
    b.conexao->fechar();   // the connection went away before the commit
    EXPECT_THROW(t.commit(), ErroDataSet);
    EXPECT_FALSE(t.ativa());
    EXPECT_EQ(Transacao::atual(*b.conexao), nullptr);
}

TEST(Transacao, DesfazerDevolveAMemoriaOQueOBancoTem)
{
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (1, '000001', 1, 'primeiro')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (2, '000001', 2, 'segundo')");
    b.executa("SET GENERATOR GEN_VEN_PEDIDOG_ID TO 2");
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOG"));
    ds.setIndexFieldNames(QStringLiteral("ID"));
    ds.open();
    auto descricoes = [&ds] {
        QStringList r;
        // Reads DESCRICAO row by row through valueAt, so the current record does not move.
        for (int i = 0; i < ds.recordCount(); ++i) r << ds.valueAt(i, ds.fieldIndex(QStringLiteral("DESCRICAO"))).toString();
        return r.join(QLatin1Char(','));
    };

    // Insert, edit and delete in one scope left without commit.
    {
        Transacao t(*b.conexao);
        // 'novo' gets ID 3 and, being ordered by ID, sorts last. first() then edits ID 1, and
        // last() followed by prior() lands on 'segundo', which is deleted.
        ds.append();
        ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("novo"));
        ds.post();
        ds.first();
        ds.edit();
        ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("alterado"));
        ds.post();
        ds.last();
        ds.prior();
        ds.deleteRecord();
        EXPECT_EQ(descricoes(), QStringLiteral("alterado,novo"));
    }
    // Leaving the scope undoes the database and also puts memory back: the same two rows in browse
    // state.
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(descricoes(), QStringLiteral("primeiro,segundo"));
    EXPECT_EQ(ds.state(), EstadoDataSet::Navegacao);

    // The rows put back are the database's: editing them finds them there.
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("depois"));
    EXPECT_NO_THROW(ds.post());
    EXPECT_EQ(b.escalar("SELECT DESCRICAO FROM VEN_PEDIDOG WHERE ID = 1").toString(), QStringLiteral("depois"));

    // An inner scope undone alone; the outer one commits what it kept.
    {
        Transacao t(*b.conexao);
        // last() is ID 2. Its edit belongs to the outer scope, while the append of 'dentro'
        // belongs to the inner one.
        ds.last();
        ds.edit();
        ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("fora"));
        ds.post();
        {
            Transacao interna(*b.conexao);
            ds.append();
            ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("dentro"));
            ds.post();
        }
        // Ending the inner scope removed 'dentro' from memory as well, before the outer commit.
        EXPECT_EQ(descricoes(), QStringLiteral("depois,fora"));
        t.commit();
    }
    EXPECT_EQ(descricoes(), QStringLiteral("depois,fora"));
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);

    // An inner scope committed and the outer undone: both undone, in memory too.
    {
        Transacao t(*b.conexao);
        {
            Transacao interna(*b.conexao);
            // The record deleted here is 'depois'. The inner commit only hands the delete to the
            // outer scope, and the outer scope ends without commit.
            ds.first();
            ds.deleteRecord();
            interna.commit();
        }
    }
    EXPECT_EQ(descricoes(), QStringLiteral("depois,fora"));
    EXPECT_EQ(b.escalar("SELECT COUNT(*) FROM VEN_PEDIDOG").toInt(), 2);
}

TEST(Transacao, DesfazerMantemOQueOUsuarioDigitava)
{
    // A post refused by the database inside a scope: the scope is undone, the record being
    // typed stays in edit with its values, so the user can correct and save it.
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (1, '000001')");
    b.executa("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO) VALUES (2, '000002')");
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    ds.setIndexFieldNames(QStringLiteral("ID"));
    ds.open();
    // With ID order, last() is ID 2, whose number is changed to one already taken by ID 1.
    ds.last();
    ds.edit();
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000001"));
    try {
        Transacao t(*b.conexao);
        ds.post();
        t.commit();
        FAIL() << "gravou número repetido";
    } catch (const ErroDataSet&) {
    }
    EXPECT_EQ(ds.state(), EstadoDataSet::Edicao);
    EXPECT_EQ(ds.asString(QStringLiteral("NUMERO_DO_PEDIDO")), QStringLiteral("000001"));
    // After the undone scope, the same edit is corrected and posts outside any transaction scope.
    ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("000003"));
    ds.post();
    EXPECT_EQ(b.escalar("SELECT NUMERO_DO_PEDIDO FROM VEN_PEDIDOC WHERE ID = 2").toString(), QStringLiteral("000003"));
}

TEST(DataSetConsulta, CarregaSelectComParametros)
{
    Banco b;
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (1, '000001', 2, 'segundo')");
    b.executa("INSERT INTO VEN_PEDIDOG VALUES (2, '000001', 1, 'primeiro')");
    DataSet q;
    q.setQuery(b.conexao.get(), QStringLiteral("SELECT ITEM_DO_PEDIDO, DESCRICAO FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY 1"),
               {QStringLiteral("000001")});
    q.open();
    ASSERT_EQ(q.fieldCount(), 2);
    // Query columns get types and lengths too: INTEGER maps to Inteiro, and VARCHAR(20) reports a
    // length of 20.
    EXPECT_EQ(q.field(0).tipo, TipoCampo::Inteiro);
    EXPECT_EQ(q.field(1).tamanho, 20);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString(QStringLiteral("DESCRICAO")), QStringLiteral("primeiro"));
}

TEST(DataSetTabela, ValoresEmCentavosChegamInteirosNaColunaNumerica)
{
    // Amounts whose binary form lies just below the cent (0.29 is 0.28999...)
    // must not lose that cent on the way into a NUMERIC column.
    Banco b;
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    ds.open();
    // 8.2 comes back as "8.20" because the cast of a NUMERIC(15,2) value keeps both decimal
    // places.
    const struct { const char* pedido; double valor; const char* gravado; } casos[] = {
        {"000001", 0.29, "0.29"},    {"000002", 1.15, "1.15"},   {"000003", 4.35, "4.35"},
        {"000004", 19.99, "19.99"},  {"000005", 1234.56, "1234.56"}, {"000006", -0.29, "-0.29"},
        {"000007", 0.07, "0.07"},    {"000008", 8.2, "8.20"},
    };
    for (const auto& c : casos) {
        ds.append();
        ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QString::fromLatin1(c.pedido));
        ds.setValue(QStringLiteral("VALOR"), c.valor);
        ds.post();
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(b.escalar(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '%1'")
                                .arg(QString::fromLatin1(c.pedido)))
                      .toString(),
                  QString::fromLatin1(c.gravado));
    }
}

TEST(DataSetTabela, MoedaNaGradeNaMemoriaENoBancoIguais)
{
    // A NUMERIC(15,2) column is rounded when set to cents with halves to the even cent,
    // and the grid shows that same value.
    Banco b;
    DataSet ds;
    ds.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    ds.setIndexFieldNames(QStringLiteral("NUMERO_DO_PEDIDO"));
    ds.open();
    // The scale is taken from NUMERIC(15,2).
    EXPECT_EQ(ds.field(ds.fieldIndex(QStringLiteral("VALOR"))).escala, 2);
    DataSetModel grade(&ds);
    const int coluna = grade.columnOfField(QStringLiteral("VALOR"));
    // 2.675, 10.045 and 0.125 are all treated as exact halves and go to the even cent: 2.68, 10.04
    // and 0.12. The negative case mirrors the positive one.
    const struct { const char* pedido; double valor; double guardado; const char* mostrado; const char* gravado; } casos[] = {
        {"000001", 2.675, 2.68, "2,68", "2.68"},
        {"000002", 0.125, 0.12, "0,12", "0.12"},
        {"000003", 10.045, 10.04, "10,04", "10.04"},
        {"000004", -2.675, -2.68, "-2,68", "-2.68"},
    };
    for (const auto& c : casos) {
        ds.append();
        ds.setValue(QStringLiteral("NUMERO_DO_PEDIDO"), QString::fromLatin1(c.pedido));
        ds.setValue(QStringLiteral("VALOR"), c.valor);
        ds.post();
    }
    DataSet relido;
    relido.setTable(b.conexao.get(), QStringLiteral("VEN_PEDIDOC"));
    relido.setIndexFieldNames(QStringLiteral("NUMERO_DO_PEDIDO"));
    relido.open();
    // setRecNo counts from 1 while model rows count from 0, hence i + 1 against i.
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(c.pedido);
        ds.setRecNo(i + 1);
        relido.setRecNo(i + 1);
        EXPECT_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), c.guardado);
        // The grid text uses a comma as the decimal separator, while the database cast below uses
        // a point.
        EXPECT_EQ(grade.data(grade.index(i, coluna)).toString(), QString::fromLatin1(c.mostrado));
        EXPECT_EQ(b.escalar(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = '%1'")
                                .arg(QString::fromLatin1(c.pedido)))
                      .toString(),
                  QString::fromLatin1(c.gravado));
        // A data set reading from the database gets back the same rounded value that memory holds.
        EXPECT_EQ(relido.value(QStringLiteral("VALOR")).toDouble(), c.guardado);
    }

    // A field in memory: two places unless its scale says otherwise; the format shows
    // the stored value, rounded the same way when it has fewer places.
    DataSet mem;
    // Added with a type only, the field rounds to two places.
    mem.addField(QStringLiteral("V2"), TipoCampo::Moeda);
    Campo quatro;
    quatro.nome = QStringLiteral("V4");
    quatro.tipo = TipoCampo::Moeda;
    quatro.escala = 4;
    // The field keeps four places but displays two.
    quatro.formato = QStringLiteral("0,00");
    mem.addField(quatro);
    mem.open();
    mem.append();
    mem.setValue(QStringLiteral("V2"), 0.125);
    mem.setValue(QStringLiteral("V4"), 1.23455);
    EXPECT_EQ(mem.value(QStringLiteral("V2")).toDouble(), 0.12);
    // 1.23455 at four places is a half, and it goes to the even digit: 1.2346.
    EXPECT_EQ(mem.value(QStringLiteral("V4")).toDouble(), 1.2346);
    // The display rounds the stored 1.2346 to the format's two places: "1,23".
    EXPECT_EQ(mem.fieldByName(QStringLiteral("V4")).displayText(), QStringLiteral("1,23"));
    mem.setValue(QStringLiteral("V4"), 0.125);
    // 0.125 is kept whole at four places, and the display sends the half to the even cent: "0,12".
    EXPECT_EQ(mem.fieldByName(QStringLiteral("V4")).displayText(), QStringLiteral("0,12"));
}
