/*
 * Drives the table access object (TDaoBDE) and the generated controllers against a temporary back
 * office that each test builds for itself. The tests check the SQL text that is built and its
 * Firebird form, a full insert, find, update and delete cycle, and how empty and zero values are
 * written. They also cover next numbers, failures, record locking, four-place currency and
 * prepared statements reused inside a transaction. Most checks read the row back twice: once
 * through the access layer and once with plain SQL through colunaNoBanco, so what actually reached
 * the database is seen apart from the layer's own conversions. The nidral::TDados helpers are
 * tested on the same kind of back office.
 */
#include "controllers_gerados.h"
#include "dataset.h"
#include "geracodigo.h"
#include "mensagens.h"
#include "modelos_gerados.h"
#include "retaguarda_apoio.h"
#include "transacao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Returns the first column of the first row, or a null QVariant when there is no row. A failing
// statement is recorded as a non-fatal failure and also gives null. finish() releases the result
// so the statement does not stay open while later commands run.
QVariant colunaNoBanco(TDM_BDE& dm, const QString& sql)
{
    QSqlQuery q(dm.conexao().db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

TEST(DaoBDENidral, TextosDosComandos)
{
    RetaguardaTemporaria r;
    TEST_NOTAECController notaEC(*r.dm);
    TDaoBDE& dao = *notaEC.Dao();
    // The learned structure of NOTAEC has 72 entries in table order. As these checks show, text
    // columns read S(n), dates D and numbers F.
    EXPECT_EQ(dao.FLtEstruturaTabela().size(), 72);
    EXPECT_EQ(dao.FLtEstruturaTabela().first(), QStringLiteral("Numero do Lancamento=S(6)"));
    EXPECT_TRUE(dao.FLtEstruturaTabela().contains(QStringLiteral("Data de Emissao=D")));
    EXPECT_TRUE(dao.FLtEstruturaTabela().contains(QStringLiteral("Valor ICMS=F")));

    // Column names and values are given as two parallel lists. The lines keep the ":N_ESTOQUE:"
    // table form, and the parameters are named p plus the column name with spaces turned into
    // underscores.
    dao.preparaSelect({QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa")},
                      {QStringLiteral("000001"), QStringLiteral("0001")});
    EXPECT_EQ(dao.linhasSql(), (QStringList{QStringLiteral("select NOTAEC.* from \":N_ESTOQUE:NOTAEC\" "), QStringLiteral("where "),
                                            QStringLiteral("(NOTAEC.\"Numero do Lancamento\" =:pNumero_do_Lancamento) and "),
                                            QStringLiteral("(NOTAEC.\"Codigo da Empresa\" =:pCodigo_da_Empresa)")}));
    // The translation joins the lines with "\n" and turns ":N_ESTOQUE:NOTAEC" into the physical
    // table EST_NOTAEC, with NOTAEC as its alias.
    EXPECT_EQ(traduzParaFirebird(dao.linhasSql()),
              QStringLiteral("select NOTAEC.* from EST_NOTAEC NOTAEC \nwhere \n"
                             "(NOTAEC.\"Numero do Lancamento\" =:pNumero_do_Lancamento) and \n"
                             "(NOTAEC.\"Codigo da Empresa\" =:pCodigo_da_Empresa)"));

    TEST_UNIDADESController unidades(*r.dm);
    TEST_UNIDADES un;
    un.Sigla_da_Unidade = QStringLiteral("cx");
    TDaoBDE& du = *unidades.Dao();
    // The insert lists every column of the table, including Descricao, which was left unset. Its
    // parameters use the prefix a rather than p.
    du.preparaInsercao(&un);
    EXPECT_EQ(du.linhasSql(), (QStringList{QStringLiteral("insert into \":N_ESTOQUE:UNIDADES\" ("),
                                           QStringLiteral("UNIDADES.\"Sigla da Unidade\", "),
                                           QStringLiteral("UNIDADES.\"Descricao da Unidade\") "), QStringLiteral("values("),
                                           QStringLiteral(":aSigla_da_Unidade, "), QStringLiteral(":aDescricao_da_Unidade) ")}));
    // Only the first two lines are compared. In the Firebird form the insert's column names lose
    // the "UNIDADES." prefix.
    EXPECT_EQ(traduzParaFirebird(du.linhasSql()).section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("insert into EST_UNIDADES (\n\"Sigla da Unidade\", "));
    // The update also sets every column from the model. The where clause uses the p parameters
    // from the key lists, and the last set line ends with two spaces.
    du.preparaAtualizacao(&un, {QStringLiteral("Sigla da Unidade")}, {QStringLiteral("cx")});
    EXPECT_EQ(du.linhasSql(), (QStringList{QStringLiteral("update \":N_ESTOQUE:UNIDADES\" Set "),
                                           QStringLiteral("UNIDADES.\"Sigla da Unidade\" =:aSigla_da_Unidade, "),
                                           QStringLiteral("UNIDADES.\"Descricao da Unidade\" =:aDescricao_da_Unidade  "),
                                           QStringLiteral("where "),
                                           QStringLiteral("(UNIDADES.\"Sigla da Unidade\" =:pSigla_da_Unidade)")}));
    // A single empty column name with no values leaves no where clause at all, so the statement
    // covers the whole table.
    du.preparaExclusao({QString()}, {});
    EXPECT_EQ(du.linhasSql(), QStringList{QStringLiteral("delete from \":N_ESTOQUE:UNIDADES\" ")});
}

TEST(DaoBDENidral, CicloCompletoPeloController)
{
    RetaguardaTemporaria r;
    TCAD_DESTINATController ctl(*r.dm);
    const QStringList chave{QStringLiteral("Codigo")};

    TCAD_DESTINAT novo;
    novo.Codigo = QStringLiteral("5000");
    novo.Razao_Social = QStringLiteral("Distribuidora Ação Ltda");
    novo.Data_Cadastro = QDate(2024, 3, 15);
    novo.Km_Frete = 40000;   // above 16 bits: kept whole
    ASSERT_TRUE(ctl.daoDESTINAT->Inserir(novo));

    // BuscaValor returns a general model object, and modelo_cast gives the concrete type so its
    // fields can be read directly.
    auto achado = modelo_cast<TCAD_DESTINAT>(ctl.daoDESTINAT->BuscaValor(chave, {QStringLiteral("5000")}));
    ASSERT_TRUE(achado);
    // Text is stored upper-cased, with accented letters kept: "Ação" comes back as "AÇÃO".
    EXPECT_EQ(achado->Razao_Social, QStringLiteral("DISTRIBUIDORA AÇÃO LTDA"));
    EXPECT_EQ(achado->Data_Cadastro, QDate(2024, 3, 15));
    EXPECT_EQ(achado->Km_Frete, 40000);
    // A text field that was never set reads back as an empty string.
    EXPECT_TRUE(achado->Cidade.isEmpty());

    // Conditions are sent as typed: the mixed-case text does not find the upper-cased row.
    auto porNome = ctl.daoDESTINAT->BuscaValor({QStringLiteral("Razao Social")}, {QStringLiteral("Distribuidora Ação Ltda")});
    EXPECT_TRUE(porNome->valor(QStringLiteral("Codigo")).toString().isEmpty());
    porNome = ctl.daoDESTINAT->BuscaValor({QStringLiteral("Razao Social")}, {QStringLiteral("DISTRIBUIDORA AÇÃO LTDA")});
    EXPECT_EQ(porNome->valor(QStringLiteral("Codigo")).toString(), QStringLiteral("5000"));

    achado->Cidade = QStringLiteral("Curitiba");
    achado->Razao_Social.clear();   // written as null: the whole record is rewritten
    // Atualizar is given the key columns and values that pick the row to rewrite.
    ASSERT_TRUE(ctl.daoDESTINAT->Atualizar(*achado, chave, {QStringLiteral("5000")}));
    auto depois = modelo_cast<TCAD_DESTINAT>(ctl.daoDESTINAT->BuscaValor(chave, {QStringLiteral("5000")}));
    EXPECT_EQ(depois->Cidade, QStringLiteral("CURITIBA"));
    // The table holds only this row, so the query needs no where clause. The direct read shows a
    // true null, not an empty string.
    EXPECT_TRUE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Razao Social\" FROM CAD_DESTINAT")).isNull());

    ASSERT_TRUE(ctl.daoDESTINAT->Excluir(chave, {QStringLiteral("5000")}));
    auto vazio = ctl.daoDESTINAT->BuscaValor(chave, {QStringLiteral("5000")});
    ASSERT_TRUE(vazio);   // never nothing: an empty object
    EXPECT_TRUE(vazio->valor(QStringLiteral("Codigo")).toString().isEmpty());
    // Numeric fields of the empty object read 0.
    EXPECT_EQ(vazio->valor(QStringLiteral("Km_Frete")).toInt(), 0);
}

TEST(DaoBDENidral, ValoresGravadosVaziosOuZero)
{
    RetaguardaTemporaria r;
    TREC_DUPLICController dup(*r.dm);
    TREC_DUPLIC d;
    d.Numero_do_Lancamento = QStringLiteral("000001");
    d.Valor_do_Documento = 10;
    ASSERT_TRUE(dup.Dao()->Inserir(d));   // Valor_do_Desconto 0, not in the blank list; dates 0
    // This zero is stored as 0 and not as null, as the next check confirms.
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Valor do Desconto\" FROM REC_DUPLIC")).toDouble(), 0.0);
    EXPECT_FALSE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Valor do Desconto\" FROM REC_DUPLIC")).isNull());
    // The unset date and the unset NDias Taxa de Juros both come out null.
    EXPECT_TRUE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Data de Emissao\" FROM REC_DUPLIC")).isNull());
    EXPECT_TRUE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"NDias Taxa de Juros\" FROM REC_DUPLIC")).isNull());

    TEST_NOTAEIController itens(*r.dm);
    TEST_NOTAEI i;
    i.Numero_do_Lancamento = QStringLiteral("000001");
    i.Sequencia_do_Lancamento = 1;
    i.Quantidade = 2;
    ASSERT_TRUE(itens.Dao()->Inserir(i));   // Valor_do_ICMS 0 is in the blank list
    EXPECT_TRUE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Valor do ICMS\" FROM EST_NOTAEI")).isNull());
    // Values other than zero are written as given.
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Quantidade\" FROM EST_NOTAEI")).toDouble(), 2.0);

    // From the buffer every number 0 goes empty, even outside the list.
    DataSet& buf = dup.Dao()->cdsTabela();
    // Buffer fields use underscored names. post() only stores the record in the buffer, and
    // Inserir() with no argument then writes the buffer's current record.
    buf.append();
    buf.setValue(QStringLiteral("Numero_do_Lancamento"), QStringLiteral("000002"));
    buf.setValue(QStringLiteral("Valor_do_Desconto"), 0.0);
    buf.setValue(QStringLiteral("Observacoes"), QStringLiteral("pago em dia"));
    buf.post();
    ASSERT_TRUE(dup.Dao()->Inserir());
    // The where clause picks the second row, because the first row from above is still in the
    // table.
    EXPECT_TRUE(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Valor do Desconto\" FROM REC_DUPLIC WHERE \"Numero do Lancamento\" = '000002'")).isNull());
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Observacoes\" FROM REC_DUPLIC WHERE \"Numero do Lancamento\" = '000002'")).toString(),
              QStringLiteral("PAGO EM DIA"));
}

TEST(DaoBDENidral, BuscaValoresProximoNumeroEFalhas)
{
    RetaguardaTemporaria r;
    TEST_NOTAECController nota(*r.dm);
    // On an empty table NextNum gives 1, and GeraId gives the same number padded to six digits.
    EXPECT_EQ(nota.Dao()->NextNum(QStringLiteral("Numero do Lancamento")), 1);
    EXPECT_EQ(nota.daoNOTAEC->GeraId(), QStringLiteral("000001"));

    TEST_UNIDADESController un(*r.dm);
    for (const char* s : {"UN", "KG"}) {
        TEST_UNIDADES u;
        u.Sigla_da_Unidade = QString::fromLatin1(s);
        u.Descricao_da_Unidade = QStringLiteral("unidade ") + QString::fromLatin1(s);
        ASSERT_TRUE(un.Dao()->Inserir(u));
    }
    // Columns the table gained after the buffer was made are added on request, except lookups.
    {
        QSqlQuery q(r.dm->conexao().db());
        // The columns are added after the controller has already learned the table's structure, on
        // the same connection.
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE EST_UNIDADES ADD \"Fator Padrao\" NUMERIC(18,4), ADD \"Lookup Grupo\" VARCHAR(10)")));
    }
    QList<QVariantList> dados;
    // An empty column name with no values selects every row. With true as the third argument,
    // dados receives one list of values per row: two here.
    un.Dao()->BuscaValores({QString()}, {}, true, &dados);
    DataSet& buf = un.Dao()->cdsTabela();
    EXPECT_EQ(buf.recordCount(), 2);
    EXPECT_EQ(dados.size(), 2);
    EXPECT_TRUE(buf.hasField(QStringLiteral("Fator_Padrao")));
    EXPECT_FALSE(buf.hasField(QStringLiteral("Lookup_Grupo")));
    // The NUMERIC(18,4) column joins the learned structure with kind F, and its buffer field takes
    // the underscored name.
    EXPECT_TRUE(un.Dao()->FLtEstruturaTabela().contains(QStringLiteral("Fator Padrao=F")));
    EXPECT_TRUE(buf.locate(QStringLiteral("Sigla_da_Unidade"), QStringLiteral("KG")));
    EXPECT_EQ(buf.asString(QStringLiteral("Descricao_da_Unidade")), QStringLiteral("UNIDADE KG"));

    // A failing update: false, one error line, and the caller goes on. The pause after
    // the failure (a second by default) is measured in bench/daobde_bench.cpp; here it
    // is left out.
    QStringList log;
    // The hook collects error lines, so the test can count what one failure logs.
    r.dm->logErro = [&log](const QString& l) { log << l; };
    TEST_UNIDADES longa;
    longa.Sigla_da_Unidade = QStringLiteral("UNIDADE-LONGA");
    // The pause defaults to 1000 ms. Setting it to 0 keeps the test from waiting after the failing
    // update.
    EXPECT_EQ(un.Dao()->esperaFalha(), 1000);
    un.Dao()->defineEsperaFalha(0);
    EXPECT_FALSE(un.Dao()->Atualizar(longa, {QStringLiteral("Sigla da Unidade")}, {QStringLiteral("UN")}));
    ASSERT_EQ(log.size(), 1);
    // Exactly one line is logged, and it starts with attempt 0.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Executar comando: Tentativa 0 "))) << log.first().toStdString();
    // The failed update left row UN as it was.
    EXPECT_EQ(un.Dao()->BuscaValor({QStringLiteral("Sigla da Unidade")}, {QStringLiteral("UN")})
                  ->valor(QStringLiteral("Descricao_da_Unidade")).toString(), QStringLiteral("UNIDADE UN"));

    // A select that fails passes the database's error on.
    EXPECT_THROW(un.Dao()->BuscaValor({QStringLiteral("Coluna Inexistente")}, {1}), ErroDataSet);
}

TEST(DaoBDENidral, GeradoresSobreARetaguarda)
{
    // With true the back office holds the demo rows that the code checks below rely on.
    RetaguardaTemporaria r(true);
    TCAD_DESTINATController d(*r.dm);
    // Demo: suppliers 5000-5002 in the range 5000-5999 with gap filling.
    EXPECT_EQ(d.daoDESTINAT->GeraId(pcFornecedor), QStringLiteral("5003"));
    EXPECT_EQ(d.daoDESTINAT->GeraId(pcCliente), QStringLiteral("0002"));
    EXPECT_EQ(d.daoDESTINAT->GeraId(pcOutros), QStringLiteral("6000"));
    TPAG_TITULOSController t(*r.dm);
    for (const char* n : {"000009", "000010"}) {
        TPAG_TITULOS p;
        p.Numero_do_Lancamento = QString::fromLatin1(n);
        ASSERT_TRUE(t.Dao()->Inserir(p));
    }
    // With 000009 and 000010 in the table, the next code is the highest plus one, not the free
    // 000001. NextNum gives the same value as a number, 11.
    EXPECT_EQ(t.daoTITULOS->GeraId(), QStringLiteral("000011"));
    EXPECT_EQ(t.Dao()->NextNum(QStringLiteral("Numero do Lancamento")), 11);
}

TEST(DaoBDENidral, TravaDeRegistro)
{
    RetaguardaTemporaria r(true);
    // The data module's named dataset. Columns here are found by physical names, with spaces in
    // them.
    DataSet* un = r.dm->componente(QStringLiteral("Unidades"));
    ASSERT_NE(un, nullptr);
    un->open();
    ASSERT_TRUE(un->locate(QStringLiteral("Sigla da Unidade"), QStringLiteral("KG")));

    // Browsing only: saving has nothing to do.
    EXPECT_TRUE(r.dm->LockRecord(*un, tnSalvar, true));

    // A second connection holds the row in an open transaction.
    FbConexao outra(QStringLiteral("segunda"));
    // A second session opened with the same connection parameters, so its row lock is seen from
    // outside the first session.
    ASSERT_TRUE(outra.abrir(r.parametros));
    {
        Transacao tr(outra);
        // The uncommitted update holds the KG row until the rollback.
        tr.executa(QStringLiteral("UPDATE EST_UNIDADES SET \"Descricao da Unidade\" = 'QUILO' WHERE \"Sigla da Unidade\" = ?"),
                   {QStringLiteral("KG")});
        // The other session's lock is seen: locking for edit fails, and the dataset stays in
        // browsing rather than entering edit.
        EXPECT_TRUE(r.dm->IsRecordLocked(*un));
        EXPECT_FALSE(r.dm->LockRecord(*un, tnEditar, true));
        EXPECT_EQ(un->state(), EstadoDataSet::Navegacao);
        tr.rollback();
    }
    EXPECT_FALSE(r.dm->IsRecordLocked(*un));
    // With the other transaction gone, the lock succeeds and is now held by this session.
    ASSERT_TRUE(r.dm->LockRecord(*un, tnEditar, true));
    EXPECT_TRUE(r.dm->IsRecordLocked(*un));   // held by this session now
    un->setValue(QStringLiteral("Descricao da Unidade"), QStringLiteral("QUILOGRAMA LIQUIDO"));
    // Saving writes the new description and releases the lock, as the last check of this part
    // shows.
    ASSERT_TRUE(r.dm->LockRecord(*un, tnSalvar, true));
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT \"Descricao da Unidade\" FROM EST_UNIDADES WHERE \"Sigla da Unidade\" = 'KG'")).toString(),
              QStringLiteral("QUILOGRAMA LIQUIDO"));
    EXPECT_FALSE(r.dm->IsRecordLocked(*un));

    // A duplicate key: silent when not asked, the dialog when asked.
    TRoteiroMensagens roteiro;
    for (bool mostrar : {false, true}) {
        un->append();
        un->setValue(QStringLiteral("Sigla da Unidade"), QStringLiteral("UN"));
        EXPECT_FALSE(r.dm->LockRecord(*un, tnSalvar, mostrar));
        // cancel() drops the appended row, so the next pass starts again from browsing.
        un->cancel();
    }
    // Only the pass with mostrar true produced a message.
    ASSERT_EQ(TMensagens::chamadas().size(), 1);
    EXPECT_TRUE(TMensagens::chamadas().first().texto.startsWith(QStringLiteral("Registro duplicado\r\nEST_UNIDADES\r\n")));

    ASSERT_TRUE(un->locate(QStringLiteral("Sigla da Unidade"), QStringLiteral("CX")));
    // Deleting with no dialog removes the CX row from the database, as the count confirms.
    ASSERT_TRUE(r.dm->LockRecord(*un, tnDeletar, false));
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT COUNT(*) FROM EST_UNIDADES WHERE \"Sigla da Unidade\" = 'CX'")).toInt(), 0);
    un->close();
}

} // namespace

#include "dadosnidral.h"
#include "variante.h"

namespace {

TEST(DadosNidral, MaximoEComandoNaRetaguarda)
{
    // The variant is set for the whole process before the back office is made.
    defineVarianteProcesso(Variante::Nidral);
    RetaguardaTemporaria r;
    // On the empty table GetMax gives "1". After "000041" is inserted it gives "42": the highest
    // value plus one, without zero padding.
    EXPECT_EQ(nidral::TDados::GetMax(*r.dm, tdCTAPAG, QStringLiteral("TITULOS"), QStringLiteral("Numero do Lancamento")),
              QStringLiteral("1"));
    // SetComando takes the ":N_CTAPAG:" table form with positional ? parameters, and reports
    // whether the command ran.
    ASSERT_TRUE(nidral::TDados::SetComando(*r.dm, tdCTAPAG,
                                           QStringLiteral("insert into \":N_CTAPAG:Titulos\" (Titulos.\"Numero do Lancamento\") values (?)"),
                                           {QStringLiteral("000041")}));
    EXPECT_EQ(nidral::TDados::GetMax(*r.dm, tdCTAPAG, QStringLiteral("TITULOS"), QStringLiteral("Numero do Lancamento")),
              QStringLiteral("42"));
    nidral::TDados d(*r.dm, tdCTAPAG, QStringLiteral("select Titulos.\"Numero do Lancamento\" from \":N_CTAPAG:Titulos\""));
    // GetDados hands back the query, and its first row is the inserted number with its zeros kept.
    QSqlQuery& q = d.GetDados();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("000041"));
}

} // namespace

namespace {

// Currency fields are fixed point with four decimals (halves to the even neighbour):
// set through the access layer or given directly, what is written and read back is
// the four-place amount.
TEST(DaoBDENidral, MoedaComQuatroCasas)
{
    struct Caso {
        const char* numero;
        double valor;
        double esperado;
    };
    // Ties go to the even neighbour: 2.67555 becomes 2.6756, 0.12345 becomes 0.1234, and -3.00005
    // becomes -3.0. 1.23456789 rounds normally to 1.2346, and 1234567.8 already fits in four
    // places.
    const Caso casos[] = {
        {"000001", 2.67555, 2.6756}, {"000002", 0.12345, 0.1234}, {"000003", 1.23456789, 1.2346},
        {"000004", -3.00005, -3.0}, {"000005", 1234567.8, 1234567.8},
    };
    RetaguardaTemporaria r;
    TEST_NOTAECController notas(*r.dm);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        TEST_NOTAEC pelaCamada;
        // Setting the field by name through setValor rounds it.
        pelaCamada.setValor(QStringLiteral("Valor_ICMS"), c.valor);
        EXPECT_DOUBLE_EQ(pelaCamada.Valor_ICMS, c.esperado);

        TEST_NOTAEC nota;
        nota.Numero_do_Lancamento = QString::fromLatin1(c.numero);
        nota.Valor_ICMS = c.valor;   // given directly
        // Even when assigned directly, the field reads back rounded through valor().
        EXPECT_DOUBLE_EQ(nota.valor(QStringLiteral("Valor_ICMS")).toDouble(), c.esperado);
        ASSERT_TRUE(notas.Dao()->Inserir(nota));

        auto lida = modelo_cast<TEST_NOTAEC>(
            notas.Dao()->BuscaValor({QStringLiteral("Numero do Lancamento")}, {QString::fromLatin1(c.numero)}));
        ASSERT_TRUE(lida);
        EXPECT_DOUBLE_EQ(lida->Valor_ICMS, c.esperado);
        // A plain SQL read shows that the stored amount also has four places.
        QSqlQuery q(r.dm->conexao().db());
        q.prepare(QStringLiteral("SELECT \"Valor ICMS\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"));
        q.addBindValue(QString::fromLatin1(c.numero));
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.esperado);
        q.finish();
    }
}

// Statements kept prepared run again with each call's values, inside the
// transaction they were prepared in: undone with it, and, once dropped, made
// afresh in the next one.
TEST(DaoBDENidral, ComandosReutilizadosFicamNaSuaTransacao)
{
    RetaguardaTemporaria r;
    TEST_UNIDADESController ctl(*r.dm);
    TDaoBDE& dao = *ctl.Dao();
    // No pause after failures, because a duplicate insert is refused below.
    dao.defineEsperaFalha(0);
    // From here on, statements stay prepared between calls and run again with each call's values.
    dao.reutilizaComandos(true);
    const QStringList chave{QStringLiteral("Sigla da Unidade")};
    auto grava = [&](const char* sigla, const char* descricao) {
        TEST_UNIDADES u;
        u.Sigla_da_Unidade = QString::fromLatin1(sigla);
        u.Descricao_da_Unidade = QString::fromLatin1(descricao);
        return dao.Inserir(u);
    };
    auto descricao = [&](const char* sigla) {
        auto u = modelo_cast<TEST_UNIDADES>(dao.BuscaValor(chave, {QString::fromLatin1(sigla)}));
        return u ? u->Descricao_da_Unidade : QString();
    };
    {
        // Transacao rolls back when it leaves scope without commit, as the closing brace below
        // does.
        Transacao tr(r.dm->conexao());
        EXPECT_TRUE(grava("CX", "CAIXA"));
        EXPECT_TRUE(grava("KG", "QUILO"));
        EXPECT_EQ(descricao("CX"), QStringLiteral("CAIXA"));
        EXPECT_EQ(descricao("KG"), QStringLiteral("QUILO"));
    }   // rolled back
    // Drops the statements prepared in the ended transaction. The read after it finds CX gone,
    // because the rollback undid it.
    dao.descartaComandos();
    EXPECT_EQ(descricao("CX"), QString());
    {
        Transacao tr(r.dm->conexao());
        EXPECT_TRUE(grava("PC", "PECA"));
        EXPECT_FALSE(grava("PC", "OUTRA"));   // refused; the statement serves the next row
        EXPECT_TRUE(grava("LT", "LITRO"));
        // Only this transaction is committed.
        tr.commit();
    }
    dao.descartaComandos();
    // Only PC and LT were kept; the duplicate PC was not written.
    EXPECT_EQ(colunaNoBanco(*r.dm, QStringLiteral("SELECT COUNT(*) FROM EST_UNIDADES")).toInt(), 2);
    EXPECT_EQ(descricao("PC"), QStringLiteral("PECA"));
    EXPECT_EQ(descricao("LT"), QStringLiteral("LITRO"));
}

} // namespace
