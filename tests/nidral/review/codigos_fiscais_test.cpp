// What an item's tax codes mean: the class stored beside each code, the
// amounts a code clears, the edits it opens, and the paths that write codes
// (lookups, apply-to-all, bulk replacement) keeping class and code together.

#include "codigos_fiscais.h"

#include "dataset.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

using namespace nidral;

namespace {

QString s(const char* c) { return QString::fromLatin1(c); }

const QStringList kSeteICMS{s("Aliquota_Reduzida_BCICMS"), s("ICMS_BC"), s("Aliquota_de_ICMS"), s("Valor_do_ICMS"),
                            s("ICMS_ST_BC"), s("MVA"), s("ICMS_ST_Valor")};

// Items with every tax column, each amount filled with a non-zero value.
struct Itens {
    DataSet ei;
    Itens()
    {
        for (const char* c : {"Tipo_Tributacao", "Tributacao_de_ICMS", "CSOSN", "IPI_CST", "Tributacao_de_IPI", "PIS_CST",
                              "PIS_CST_Aux", "COFINS_CST", "COFINS_CST_Aux", "Tributacao_de_ISSQN",
                              "Tributacao_de_ISSQN_Aux", "Codigo_Servico", "ISSQN_UF", "CFO"})
            ei.addField(s(c), TipoCampo::Texto, 10);
        for (const char* c : {"Aliquota_Reduzida_BCICMS", "ICMS_BC", "Aliquota_de_ICMS", "Valor_do_ICMS", "ICMS_ST_BC", "MVA",
                              "ICMS_ST_Valor", "Aliquota_de_IPI", "IPI_BC", "Valor_do_IPI", "PIS_Aliquota", "PIS_BC",
                              "PIS_Valor", "COFINS_Aliquota", "COFINS_BC", "COFINS_Valor", "Aliquota_de_ISSQN", "ISSQN_BC",
                              "Valor_do_ISSQN", "ISSQN_Municipio", "Preco_Total", "Valor_Desconto_Total",
                              "Valor_Frete_Total", "Valor_Seguro_Total", "Valor_OutDesp_Total"})
            ei.addField(s(c), TipoCampo::Flutuante);
        ei.open();
    }
    void item(std::initializer_list<std::pair<const char*, QVariant>> valores = {})
    {
        ei.append();
        for (int i = 0; i < ei.fieldCount(); ++i)
            if (ei.field(i).tipo == TipoCampo::Flutuante)
                ei.setValue(i, 7.0);
        ei.setValue(s("ISSQN_UF"), s("SP"));
        ei.setValue(s("Codigo_Servico"), s("1401"));
        for (const auto& [c, v] : valores)
            ei.setValue(s(c), v);
        ei.post();
    }
    QString t(int linha, const char* campo)
    {
        ei.moveTo(linha);
        return ei.asString(s(campo));
    }
    double f(int linha, const char* campo)
    {
        ei.moveTo(linha);
        return ei.asFloat(s(campo));
    }
};

std::optional<bool> ligado(int v) { return v < 0 ? std::nullopt : std::optional<bool>(v == 1); }

} // namespace

// The ICMS table: per CST the three groups of edits (reduction, own ICMS,
// ST), the class stored and the columns set to 0 while the row is edited.
TEST(CodigosFiscais, RegraDoICMSPorCST)
{
    struct Caso {
        const char* tipo;
        int r, p, st;   // 1 on, 0 off, -1 unchanged
        const char* classe;
        QStringList zerados;
    };
    const QStringList semST{s("ICMS_ST_BC"), s("MVA"), s("ICMS_ST_Valor")};
    const std::vector<Caso> casos = {
        {"000", 0, 1, 0, "D", semST},
        {"110", 1, 1, 1, "S", {s("Aliquota_Reduzida_BCICMS")}},
        {"020", 1, 1, 0, "D", semST},
        {"030", 1, 1, 1, "S", kSeteICMS},
        {"040", 0, 0, 0, "I", kSeteICMS},
        {"041", 0, 0, 0, "N", kSeteICMS},
        {"050", 0, 0, 0, "O", kSeteICMS},
        {"251", 0, 0, 0, "O", kSeteICMS},
        {"060", 0, 0, 1, "S", {}},
        {"070", 1, 1, 1, "S", {}},
        {"090", 1, 1, 1, "O", {}},
        {"099", -1, -1, -1, "X", {}},   // outside the table: nothing changes
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        Itens t;
        t.item({{"Tributacao_de_ICMS", s("X")}});
        t.ei.first();
        t.ei.edit();
        t.ei.setValue(s("Tipo_Tributacao"), s(c.tipo));
        const EdicoesImpostos e = ajustaCampos(t.ei, CodigoFiscal::ICMS);
        t.ei.post();
        EXPECT_EQ(e.icmsReducao, ligado(c.r));
        EXPECT_EQ(e.icmsProprio, ligado(c.p));
        EXPECT_EQ(e.icmsST, ligado(c.st));
        EXPECT_EQ(t.t(0, "Tributacao_de_ICMS"), s(c.classe));
        for (const QString& campo : kSeteICMS)
            EXPECT_EQ(t.f(0, campo.toLatin1().constData()), c.zerados.contains(campo) ? 0.0 : 7.0) << campo.toStdString();
    }
}

// A code seen while the row is only browsed opens and closes edits but
// stores nothing; an empty code closes every ICMS edit.
TEST(CodigosFiscais, NavegarNaoGrava)
{
    Itens t;
    t.item({{"Tipo_Tributacao", s("040")}, {"Tributacao_de_ICMS", s("D")}});
    t.ei.first();
    const EdicoesImpostos e = ajustaCampos(t.ei, CodigoFiscal::ICMS);
    EXPECT_EQ(e.icmsProprio, std::optional<bool>(false));
    EXPECT_EQ(t.t(0, "Tributacao_de_ICMS"), s("D"));
    EXPECT_EQ(t.f(0, "Valor_do_ICMS"), 7.0);
    EXPECT_FALSE(t.ei.isEditing());

    Itens vazio;
    vazio.item({{"Tipo_Tributacao", QString()}});
    vazio.ei.first();
    const EdicoesImpostos v = edicoesDoItem(vazio.ei);
    EXPECT_EQ(v.icmsReducao, std::optional<bool>(false));
    EXPECT_EQ(v.icmsProprio, std::optional<bool>(false));
    EXPECT_EQ(v.icmsST, std::optional<bool>(false));
}

// IPI: class per CST, the three amounts cleared for 02..05, edits open for
// 00, 01 and 49, closed for 02..05 and for an empty code.
TEST(CodigosFiscais, RegraDoIPI)
{
    struct Caso {
        const char* cst;
        int aberto;
        const char* classe;
        bool zera;
    };
    const std::vector<Caso> casos = {{"00", 1, "D", false}, {"01", 1, "D", false}, {"49", 1, "O", false},
                                     {"02", 0, "I", true},  {"03", 0, "N", true},  {"04", 0, "O", true},
                                     {"05", 0, "O", true},  {"99", -1, "X", false}, {"", 0, "X", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cst);
        Itens t;
        t.item({{"Tributacao_de_IPI", s("X")}});
        t.ei.first();
        escreveCodigo(t.ei, CodigoFiscal::IPI, s(c.cst));
        t.ei.post();
        EXPECT_EQ(edicoesDoItem(t.ei).ipi, ligado(c.aberto));
        EXPECT_EQ(t.t(0, "Tributacao_de_IPI"), s(c.classe));
        for (const char* campo : {"Aliquota_de_IPI", "IPI_BC", "Valor_do_IPI"})
            EXPECT_EQ(t.f(0, campo), c.zera ? 0.0 : 7.0) << campo;
    }
}

// PIS/COFINS: the credit class follows the CST on every write; a CST without
// class ("49") keeps the edits open; "70" and "74" clear rate, base and
// amount; a "no credit" CST closes the edits and clears them only when the
// base is 0. ISSQN: the class of the first letter, its edits cleared when closed.
TEST(CodigosFiscais, PisCofinsEISSQN)
{
    struct Caso {
        CodigoFiscal imposto;
        const char* cst;
        double base;
        const char* classe;
        bool aberto;
        bool zera;
    };
    const std::vector<Caso> casos = {
        {CodigoFiscal::PIS, "50", 7, "C", true, false},   {CodigoFiscal::PIS, "49", 7, "", true, false},
        {CodigoFiscal::PIS, "70", 7, "C", true, true},    {CodigoFiscal::PIS, "74", 7, "N", false, true},
        {CodigoFiscal::PIS, "71", 7, "N", false, false},  {CodigoFiscal::PIS, "72", 0, "N", false, true},
        {CodigoFiscal::COFINS, "98", 7, "C", true, false}, {CodigoFiscal::COFINS, "74", 7, "N", false, true},
        {CodigoFiscal::COFINS, "", 0, "", false, true},
    };
    for (const Caso& c : casos) {
        const bool pis = c.imposto == CodigoFiscal::PIS;
        SCOPED_TRACE(std::string(pis ? "PIS " : "COFINS ") + c.cst);
        Itens t;
        t.item({{pis ? "PIS_BC" : "COFINS_BC", c.base}, {pis ? "PIS_CST_Aux" : "COFINS_CST_Aux", s("X")}});
        t.ei.first();
        escreveCodigo(t.ei, c.imposto, s(c.cst));
        t.ei.post();
        const EdicoesImpostos e = edicoesDoItem(t.ei);
        EXPECT_EQ(pis ? e.pis : e.cofins, std::optional<bool>(c.aberto));
        EXPECT_EQ(t.t(0, pis ? "PIS_CST_Aux" : "COFINS_CST_Aux"), s(c.classe));
        EXPECT_EQ(t.f(0, pis ? "PIS_Aliquota" : "COFINS_Aliquota"), c.zera ? 0.0 : 7.0);
        EXPECT_EQ(t.f(0, pis ? "PIS_Valor" : "COFINS_Valor"), c.zera ? 0.0 : 7.0);
    }

    EXPECT_EQ(classeISSQN(s("D")), s("D"));
    for (const char* c : {"I", "N", "R", "S"})
        EXPECT_EQ(classeISSQN(s(c)), s("N")) << c;
    EXPECT_EQ(classeISSQN(s("X")), QString());
    EXPECT_EQ(classeISSQN(QString()), QString());

    Itens t;
    t.item();
    t.ei.first();
    escreveCodigo(t.ei, CodigoFiscal::ISSQN, s("N"));
    t.ei.post();
    EXPECT_EQ(t.t(0, "Tributacao_de_ISSQN_Aux"), s("N"));
    EXPECT_EQ(t.f(0, "Valor_do_ISSQN"), 0.0);
    EXPECT_EQ(t.t(0, "Codigo_Servico"), QString());
    EXPECT_EQ(t.t(0, "ISSQN_UF"), QString());
    escreveCodigo(t.ei, CodigoFiscal::ISSQN, s("D"));
    t.ei.post();
    EXPECT_EQ(t.t(0, "Tributacao_de_ISSQN_Aux"), s("D"));
    EXPECT_EQ(edicoesDoItem(t.ei).issqn, std::optional<bool>(true));
}

// Apply-to-all and bulk replacement write the class with the code on every
// item they change; the replacement leaves items with other codes alone.
TEST(CodigosFiscais, TodosOsItensESubstituicao)
{
    Itens t;
    t.item({{"Tipo_Tributacao", s("000")}, {"Tributacao_de_ICMS", s("D")}});
    t.item({{"Tipo_Tributacao", s("010")}, {"Tributacao_de_ICMS", s("S")}});
    t.item({{"Tipo_Tributacao", s("000")}, {"Tributacao_de_ICMS", s("D")}});
    EXPECT_EQ(substituiCodigo(t.ei, CodigoFiscal::ICMS, s("000"), s("040")), 2);
    EXPECT_EQ(t.t(0, "Tipo_Tributacao"), s("040"));
    EXPECT_EQ(t.t(0, "Tributacao_de_ICMS"), s("I"));
    EXPECT_EQ(t.f(0, "Valor_do_ICMS"), 0.0);
    EXPECT_EQ(t.t(1, "Tipo_Tributacao"), s("010"));
    EXPECT_EQ(t.t(1, "Tributacao_de_ICMS"), s("S"));
    EXPECT_EQ(t.f(1, "Valor_do_ICMS"), 7.0);
    EXPECT_EQ(t.t(2, "Tributacao_de_ICMS"), s("I"));
    EXPECT_EQ(substituiCodigo(t.ei, CodigoFiscal::ICMS, s("040"), s("040")), 0);

    // "Busca CST PIS" choosing 74 for all: every item without rate, base and amount.
    Itens p;
    for (int i = 0; i < 3; ++i)
        p.item({{"PIS_CST", s("50")}, {"PIS_CST_Aux", s("C")}});
    p.ei.moveTo(1);
    escreveCodigo(p.ei, CodigoFiscal::PIS, s("74"));
    aplicaCodigoATodos(p.ei, CodigoFiscal::PIS);
    EXPECT_EQ(p.ei.currentIndex(), 1);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(p.t(l, "PIS_CST"), s("74"));
        EXPECT_EQ(p.t(l, "PIS_CST_Aux"), s("N"));
        EXPECT_EQ(p.f(l, "PIS_Aliquota"), 0.0);
        EXPECT_EQ(p.f(l, "PIS_BC"), 0.0);
        EXPECT_EQ(p.f(l, "PIS_Valor"), 0.0);
    }

    Itens c;
    c.item({{"CFO", s("1102")}});
    c.item({{"CFO", s("1403")}});
    EXPECT_EQ(substituiCodigo(c.ei, CodigoFiscal::CFOP, s("1102"), s("1556")), 1);
    EXPECT_EQ(c.t(0, "CFO"), s("1556"));
    EXPECT_EQ(c.t(1, "CFO"), s("1403"));
}

// PIS/COFINS base and amount of a rate: goods - discount + charges, the
// amount cut to cents; apply-to-all skips the items without credit.
TEST(CodigosFiscais, AliquotaPisCofins)
{
    struct Caso {
        double total, desconto, frete, aliquota, base, valor;
    };
    const std::vector<Caso> casos = {
        {1000, 0, 0, 1.65, 1000.00, 16.50},
        {995, 0, 0, 1.65, 995.00, 16.41},   // 16.4175 cut, not rounded
        {1000, 100, 10, 7.6, 910.00, 69.16},
    };
    for (const Caso& c : casos) {
        Itens t;
        t.item({{"Preco_Total", c.total}, {"Valor_Desconto_Total", c.desconto}, {"Valor_Frete_Total", c.frete},
                {"Valor_Seguro_Total", 0.0}, {"Valor_OutDesp_Total", 0.0}, {"PIS_Aliquota", c.aliquota}});
        t.ei.first();
        EXPECT_TRUE(calculaPisCofinsItem(t.ei, CodigoFiscal::PIS));
        EXPECT_DOUBLE_EQ(t.f(0, "PIS_BC"), c.base);
        EXPECT_DOUBLE_EQ(t.f(0, "PIS_Valor"), c.valor);
    }

    Itens t;
    for (const char* cst : {"50", "74", "99"})
        t.item({{"COFINS_CST", s(cst)}, {"Preco_Total", 100.0}, {"Valor_Desconto_Total", 0.0}, {"Valor_Frete_Total", 0.0},
                {"Valor_Seguro_Total", 0.0}, {"Valor_OutDesp_Total", 0.0}, {"COFINS_Aliquota", 3.0}});
    t.ei.first();
    EXPECT_EQ(aplicaAliquotaATodos(t.ei, CodigoFiscal::COFINS), 2);
    EXPECT_DOUBLE_EQ(t.f(0, "COFINS_Valor"), 3.0);
    EXPECT_DOUBLE_EQ(t.f(1, "COFINS_Valor"), 7.0);   // no credit: left alone
    EXPECT_DOUBLE_EQ(t.f(2, "COFINS_Valor"), 3.0);
    t.ei.first();
    t.ei.edit();
    t.ei.setValue(s("COFINS_Aliquota"), 0.0);
    t.ei.post();
    aplicaAliquotaATodos(t.ei, CodigoFiscal::COFINS);
    EXPECT_EQ(t.f(2, "COFINS_BC"), 0.0);
    EXPECT_EQ(t.f(2, "COFINS_Valor"), 0.0);
}

// The header's ST collection type and the sum of the substitution items.
TEST(CodigosFiscais, RecolhimentoESomaST)
{
    struct Caso {
        const char* valor;
        bool conhecido;
        const char* rotulo;
        bool edita;
    };
    for (const Caso& c : std::vector<Caso>{{"", true, "", false},
                                           {"0", true, "SEM ST", false},
                                           {"1", true, "EMITENTE", false},
                                           {"2", true, "DESTINAT-RIO", true},
                                           {"5", true, "DESTINAT-RIO", true},
                                           {"6", false, "", false}}) {
        const auto r = recolhimentoST(s(c.valor));
        ASSERT_EQ(r.has_value(), c.conhecido) << c.valor;
        if (r) {
            EXPECT_EQ(r->rotulo, s(c.rotulo));
            EXPECT_EQ(r->edita, c.edita);
            EXPECT_EQ(r->zera, !c.edita);
        }
    }

    DataSet ec;
    ec.addField(s("Recolhimento_Substituicao"), TipoCampo::Texto, 1);
    for (const char* c : {"BC_Substituicao_Destinat", "Vr_Substituicao_Destinat", "Soma_Itens_Substituicao"})
        ec.addField(s(c), TipoCampo::Flutuante);
    ec.open();
    ec.append();
    ec.setValue(s("Recolhimento_Substituicao"), s("1"));
    ec.setValue(s("BC_Substituicao_Destinat"), 50.0);
    ec.post();
    ajustaRecolhimentoST(ec);
    EXPECT_EQ(ec.asFloat(s("BC_Substituicao_Destinat")), 0.0);

    Itens t;
    t.item({{"Tributacao_de_ICMS", s("S")}, {"Preco_Total", 10.10}});
    t.item({{"Tributacao_de_ICMS", s("D")}, {"Preco_Total", 99.0}});
    t.item({{"Tributacao_de_ICMS", s("S")}, {"Preco_Total", 0.20}});
    EXPECT_DOUBLE_EQ(somaItensST(ec, t.ei), 10.30);
    EXPECT_DOUBLE_EQ(ec.asFloat(s("Soma_Itens_Substituicao")), 10.30);
    EXPECT_FALSE(ec.isEditing());
}
