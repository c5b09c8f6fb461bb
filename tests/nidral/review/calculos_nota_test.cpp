// The review's calculations and checks on a public NF-e loaded through the
// screen's core: the buffers' real columns, the company register, the mode.

#include "tela_teste.h"

#include "arredondamento.h"
#include "calculos_revisao.h"
#include "diferencas.h"

using namespace nidral;
using teste::Tela;

namespace {

double soma(DataSet& ds, const char* campo)
{
    double s = 0;
    for (int l = 0; l < ds.recordCount(); ++l)
        s += ds.valueAt(l, ds.fieldIndex(QString::fromLatin1(campo))).toDouble();
    return s;
}

} // namespace

// A document as loaded adds up against its own header.
TEST(CalculosNota, NotaCarregadaFechaComOCabecalho)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    const QList<DiferencaTotal> l = calculaDiferencas(t.ec(), t.ei());
    EXPECT_FALSE(temDiferencas(l)) << textoDiferencas(l).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(l.last().rotulo, QStringLiteral("Total NF"));
    EXPECT_DOUBLE_EQ(l.last().nota, 879.68);
}

// The proportional split of the note's discount of 40,70 over its sixteen
// items adds up to the cent, and every item gets a PIS/COFINS base.
TEST(CalculosNota, RateioProporcionalFechaNoCentavo)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(QStringLiteral("0001"));
    t.nucleo->nota().Informa_Rateio = modoRateio(QString::fromUtf8(kRateioProporcional));
    rateiaItens(t.ec(), t.ei(), parametrosRateio(*t.nucleo));
    EXPECT_EQ(EmCentavos(soma(t.ei(), "Valor_Desconto_Total")), 4070);
    EXPECT_EQ(EmCentavos(soma(t.ei(), "Valor_Frete_Total")), 0);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Rateio de itens concluído")), 1);
    for (int l = 0; l < t.ei().recordCount(); ++l) {
        t.ei().setRecNo(l + 1);
        if (t.ei().asFloat(QStringLiteral("PIS_Aliquota")) > 0)
            EXPECT_GT(t.ei().asFloat(QStringLiteral("PIS_BC")), 0) << l + 1;
    }
}

// Before a company is chosen the checks refuse the note and say so; the
// company chosen, that finding is gone.
TEST(CalculosNota, ValidacaoPedeAEmpresa)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    ResultadoValidacao r = ValidaNota(contextoValidacao(*t.nucleo));
    EXPECT_FALSE(r.podeImportar);
    ASSERT_FALSE(r.achados.isEmpty());
    EXPECT_EQ(r.achados.first().mensagem, QStringLiteral("Em DADOS DA NOTA: Falta a Empresa"));
    registraValidacao(t.log, r);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Nota não importada verificar")), 1);

    t.empresa(QStringLiteral("0001"));
    r = ValidaNota(contextoValidacao(*t.nucleo));
    for (const Achado& a : r.achados)
        EXPECT_NE(a.mensagem, QStringLiteral("Em DADOS DA NOTA: Falta a Empresa"));
}
