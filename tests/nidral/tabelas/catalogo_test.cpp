/*
 * Checks the generated catalogue that maps table and database numbers to names, identifiers and
 * prefixes, with out-of-range numbers giving empty strings. It also checks how physical field
 * names become identifiers. The class registry is tested for which database and table pairs
 * resolve to a generated model and which do not. Generated models are tested for starting with
 * empty values and for being readable and writable by field index or by identifier name. Cases are
 * tables of inputs and expected strings run in loops, with each failure tagged by its input.
 */
#include "catalogo.h"
#include "modelos_gerados.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogoNidral, NomesDeTabelasEBancos)
{
    struct Caso { int tabela; const char* nome; const char* identificador; };
    // -1 and TotalTabelas lie one past each end of the valid range, so both give an empty name and
    // identifier.
    const Caso casos[] = {
        {ttbCAD_C_CLIEAV, "C_CLIEAV", "CAD_C_CLIEAV"}, {ttbVEN_CONTFRTN, "CONTFRTN", "VEN_CONTFRTN"},
        {ttbEST_ITEN_BAR, "ITEN_BAR", "EST_ITEN_BAR"}, {ttbEST_NOTAEC, "NOTAEC", "EST_NOTAEC"},
        {ttbAOP_EMPREGAD, "EMPREGAD", "AOP_EMPREGAD"}, {ttbREC_RM_1401, "RM_1401", "REC_RM_1401"},
        {-1, "", ""}, {TotalTabelas, "", ""},
    };
    for (const Caso& c : casos) {
        // The identifier is the database prefix followed by the name, as in EST_ + NOTAEC =
        // EST_NOTAEC.
        EXPECT_EQ(NomeTabela(c.tabela), QString::fromLatin1(c.nome)) << c.tabela;
        EXPECT_EQ(IdentificadorTabela(c.tabela), QString::fromLatin1(c.identificador)) << c.tabela;
    }
    EXPECT_EQ(int(ttbCAD_AREA), 0);
    EXPECT_EQ(int(ttbAOP_EMPREGAD), 55);      // first table after the 55 of CAD_
    EXPECT_EQ(int(ttbVEN_CONTFRTN), 639);
    // Tables are numbered 0 to 639, so TotalTabelas, 640, is also the first invalid number.
    EXPECT_EQ(TotalTabelas, 640);

    struct Banco { int diretorio; const char* alias; const char* prefixo; };
    // 18 and -1 are outside the database numbers and give an empty alias and prefix.
    const Banco bancos[] = {
        {tdCADASTRO, "N_CADASTRO", "CAD_"}, {tdCONSIGNA, "N_CONSIGNA", "SIG_"}, {tdOS, "N_OS", "OSE_"},
        {tdICMS_IPI, "N_ICMS_IPI", "IPI_"}, {tdVENDAS, "N_VENDAS", "VEN_"}, {18, "", ""}, {-1, "", ""},
    };
    for (const Banco& b : bancos) {
        EXPECT_EQ(NomeBanco(b.diretorio), QString::fromLatin1(b.alias));
        EXPECT_EQ(PrefixoBanco(b.diretorio), QString::fromLatin1(b.prefixo));
    }
    // A lower-case alias still resolves, so the lookup does not depend on case.
    EXPECT_EQ(diretorioDoAlias(QStringLiteral("n_estoque")), int(tdESTOQUE));
    // A table's database follows from its number, not from a name passed in.
    EXPECT_EQ(DiretorioDaTabela(ttbCOR_MOVCONT), int(tdCTACOR));
}

TEST(CatalogoNidral, FormaIdentificadora)
{
    struct Caso { const char* fisico; const char* identificador; };
    // A slash, hyphen or space becomes an underscore and a dot is dropped: p/ Caixa gives p__Caixa
    // from slash plus space, and Desc. Item gives Desc_Item. A name already in identifier form and
    // the empty string come back unchanged.
    const Caso casos[] = {
        {"Data Cheque Pre-Datado", "Data_Cheque_Pre_Datado"}, {"CGC/CPF Fiador", "CGC_CPF_Fiador"},
        {"Numero do Lancamento", "Numero_do_Lancamento"}, {"CC Cheques p/ Caixa", "CC_Cheques_p__Caixa"},
        {"Valor Desc. Item", "Valor_Desc_Item"}, {"Chave_Acesso_NFe", "Chave_Acesso_NFe"}, {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeIdentificador(QString::fromUtf8(c.fisico)), QString::fromUtf8(c.identificador)) << c.fisico;
}

TEST(CatalogoNidral, RegistroDeClasses)
{
    const ClasseRegistro& r = ClasseRegistro::instancia();
    EXPECT_EQ(r.classes().size(), 54);
    const InfoClasse* nota = r.classeDe(tdESTOQUE, ttbEST_NOTAEC);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->nome, QStringLiteral("TEST_NOTAEC"));
    EXPECT_EQ(nota->numeroCampos, 72);   // 65 catalogued, 7 used by loading and posting
    // A table of another module under the wrong database is not a class.
    EXPECT_EQ(r.classeDe(tdVENDAS, ttbEST_NOTAEC), nullptr);
    // These tables are in the catalogue but have no model class, so looking them up under their
    // own database still gives null.
    for (int t : {int(ttbVEN_STRUCT), int(ttbCOR_GR_0001A), int(ttbFUN_GR_0004)})
        EXPECT_EQ(r.classeDe(DiretorioDaTabela(t), t), nullptr) << t;
    EXPECT_EQ(criaModelo(QStringLiteral("TNAO_EXISTE")), nullptr);
}

TEST(CatalogoNidral, ModeloNovoVazioEReflexivo)
{
    // A fresh model holds each field at its type's empty value: a blank string, zero, or an
    // invalid date.
    auto obj = modelo_cast<TEST_NOTAEI>(criaModelo(QStringLiteral("TEST_NOTAEI")));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->Sequencia_do_Lancamento, 0);
    EXPECT_EQ(obj->Item_da_OC, 0);
    for (int i = 0; i < obj->numeroCampos(); ++i) {
        const QVariant v = obj->valor(i);
        switch (obj->campo(i).tipo) {
        case TipoCampoModelo::String: EXPECT_TRUE(v.toString().isEmpty()) << i; break;
        case TipoCampoModelo::Currency: EXPECT_EQ(v.toDouble(), 0.0) << i; break;
        case TipoCampoModelo::Integer: EXPECT_EQ(v.toInt(), 0) << i; break;
        case TipoCampoModelo::TDateTime: EXPECT_FALSE(v.toDate().isValid()) << i; break;
        }
    }
    // Field list: order, physical names and the four type names.
    const TCOR_CONTA conta;
    // Field 17's identifier differs from its physical name, while Titulo repeats Name.
    EXPECT_EQ(conta.campo(17).nome, QStringLiteral("CC_Cheques_p__Caixa"));
    EXPECT_EQ(conta.campo(17).atributo.Name, QStringLiteral("CC Cheques p/ Caixa"));
    EXPECT_EQ(conta.campo(17).atributo.Titulo, conta.campo(17).atributo.Name);
    EXPECT_FALSE(conta.campo(17).atributo.Chave);
    EXPECT_EQ(conta.nomeTipo(0), QStringLiteral("string"));
    EXPECT_EQ(conta.nomeTipo(20), QStringLiteral("Currency"));
    EXPECT_EQ(conta.nomeTipo(25), QStringLiteral("Integer"));
    EXPECT_EQ(TEST_NOTAEC().nomeTipo(19), QStringLiteral("TDateTime"));

    // Get and set by name reach the same plain field.
    TEST_NOTAEC nota;
    // setValor by identifier reports success and writes the plain member, and the next read by
    // name sees a direct member assignment.
    EXPECT_TRUE(nota.setValor(QStringLiteral("Valor_Nota_Fiscal"), 123.45));
    EXPECT_EQ(nota.Valor_Nota_Fiscal, 123.45);
    nota.Razao_Social = QStringLiteral("Fornecedor");
    EXPECT_EQ(nota.valor(QStringLiteral("Razao_Social")).toString(), QStringLiteral("Fornecedor"));
    EXPECT_FALSE(nota.setValor(QStringLiteral("Razao Social"), QStringLiteral("x")));   // physical form is not a field
}

} // namespace
