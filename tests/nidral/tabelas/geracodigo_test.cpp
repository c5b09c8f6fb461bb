/*
 * Covers the code helpers: codigos::incrementa and codigos::compara on codes that mix digits with
 * a leading letter, the TCodLancto and TGeraCodigo wrappers over them, and
 * codigos::proximoParceiro with its range and gap rules. It also checks the statement and table
 * chosen for each routine name, and Proximo_Codigo against a temporary back office. For
 * Proximo_Codigo, TRoteiroMensagens records the warning dialog so its type and text can be
 * checked.
 */
#include "controllers_gerados.h"
#include "geracodigo.h"
#include "mensagens.h"
#include "modelos_gerados.h"
#include "retaguarda_apoio.h"

#include <gtest/gtest.h>

namespace {

TEST(GeraCodigoNidral, Incremento)
{
    struct Caso { const char* codigo; int largura; const char* proximo; };
    // When the digits run out, the leading character becomes a letter: "9999" gives "A000", and
    // "A999" gives "B000". Past "Z999" there is no next code and the result is empty.
    // Six-character codes follow the same rule.
    const Caso casos[] = {
        {"0041", 4, "0042"}, {"9999", 4, "A000"}, {"A999", 4, "B000"}, {"C123", 4, "C124"}, {"Z999", 4, ""},
        {"000999", 6, "001000"}, {"999999", 6, "A00000"}, {"A00009", 6, "A00010"}, {"Z99999", 6, ""},
        {"0000", 4, "0001"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos::incrementa(QString::fromLatin1(c.codigo), 1, c.largura), QString::fromLatin1(c.proximo)) << c.codigo;
    EXPECT_EQ(TCodLancto::IncrementaCodigo(QStringLiteral("000041")), QStringLiteral("000042"));
    EXPECT_EQ(TGeraCodigo::IncrementaCodigo(QStringLiteral("0041")), QStringLiteral("0042"));
}

TEST(GeraCodigoNidral, OrdemDosCodigos)
{
    struct Caso { const char* a; const char* b; int sinal; };
    // Codes with a leading letter sort after every all-digit code, and "A100" is above "A99"
    // because the digits are compared by value.
    const Caso casos[] = {
        {"0999", "A000", -1}, {"B001", "A999", 1}, {"0100", "0099", 1}, {"A017", "A017", 0},
        {"A100", "A99", 1},        // digits by value, not by text
        {"9999", "A000", -1}, {"000010", "000009", 1},
    };
    for (const Caso& c : casos) {
        const int r = codigos::compara(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of compara matters, so it is brought down to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " " << c.b;
    }
    EXPECT_TRUE(TGeraCodigo::Eh_Maior(QStringLiteral("B001"), QStringLiteral("A999")));
    EXPECT_TRUE(TCodLancto::Eh_Menor_Igual(QStringLiteral("A00000"), QStringLiteral("A00000")));
    EXPECT_FALSE(TCodLancto::Eh_Maior_Igual(QStringLiteral("0999"), QStringLiteral("A000")));
    EXPECT_TRUE(TCodLancto::Eh_Numero(QStringLiteral("0")));
    // A lowercase first character counts as a letter; an underscore does not.
    EXPECT_TRUE(TCodLancto::Eh_Letra(QStringLiteral("b01")));
    EXPECT_FALSE(TCodLancto::Eh_Letra(QStringLiteral("_01")));
}

TEST(GeraCodigoNidral, ProximoCodigoDeParceiro)
{
    struct Caso {
        const char* nome;
        QStringList existentes;
        bool reutiliza;
        const char* inicio;
        const char* fim;
        const char* esperado;
    };
    // When reuse is on, the lowest free code in [inicio, fim] is returned, and codes outside the
    // range are ignored. A full range gives empty, and inicio "1" works as "0001". When reuse is
    // off, the result is the highest existing code plus one, whatever the range, or "0001" on an
    // empty list.
    const Caso casos[] = {
        {"lacuna", {"0001", "5000", "5001", "5003"}, true, "5000", "5999", "5002"},
        {"sem lacuna", {"5000", "5001", "5002", "5003", "5004"}, true, "5000", "5999", "5005"},
        {"inicio livre", {"0001", "5001"}, true, "5000", "5999", "5000"},
        {"tabela vazia", {}, true, "5000", "5999", "5000"},
        {"faixa cheia", {"5000", "5001"}, true, "5000", "5001", ""},
        {"codigos acima da faixa", {"5000", "5001", "7000"}, true, "5000", "5999", "5002"},
        {"inicio sem zeros", {"0001", "0002"}, true, "1", "4999", "0003"},
        {"sem reaproveitar", {"0001", "5000", "A017"}, false, "5000", "5999", "A018"},
        {"sem reaproveitar, vazia", {}, false, "5000", "5999", "0001"},
        {"serie de letras", {"9998", "9999"}, true, "9998", "A005", "A000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos::proximoParceiro(c.existentes, c.reutiliza, QString::fromLatin1(c.inicio), QString::fromLatin1(c.fim)),
                  QString::fromLatin1(c.esperado))
            << c.nome;
}

TEST(GeraCodigoNidral, ComandosDasRotinas)
{
    // The statement reads the routine's lancamento numbers in order from its ":N_ESTOQUE:" table.
    EXPECT_EQ(TCodLancto::comandoDaRotina(QStringLiteral("NotaEC")),
              QStringLiteral("select NotaEC.\"Numero do Lancamento\" From \":N_ESTOQUE:NotaEC\" Order by NotaEC.\"Numero do Lancamento\""));
    EXPECT_EQ(TCodLancto::tabelaDaRotina(QStringLiteral("Fatura")), ttbVEN_FATURAC);
    // An unknown routine name falls back to ttbCOR_MOVCONT.
    EXPECT_EQ(TCodLancto::tabelaDaRotina(QStringLiteral("Desconhecida")), ttbCOR_MOVCONT);
}

// The code handed to the emitter register: four characters whatever happens, "0000"
// (after one warning) when the supplier range has no free code left.
TEST(GeraCodigoNidral, ProximoCodigoNaRetaguarda)
{
    struct Caso {
        const char* nome;
        QStringList existentes;
        const char* esperado;
        int avisos;
    };
    const Caso casos[] = {
        {"faixa com lacuna", {"5000", "5002"}, "5001", 0},
        {"faixa esgotada", {"5000", "5001", "5002"}, "0000", 1},
    };
    for (const Caso& c : casos) {
        RetaguardaTemporaria r;
        TCAD_P_DESTController pdest(*r.dm);
        TCAD_P_DEST p;
        // Reuse is on and the supplier range is 5000 to 5002, only three codes, so three existing
        // partners use it up.
        p.Reutiliza_Cod = QStringLiteral("S");
        p.Fornecedor_Inicial = QStringLiteral("5000");
        p.Fornecedor_Final = QStringLiteral("5002");
        ASSERT_TRUE(pdest.Dao()->Inserir(p)) << c.nome;
        TCAD_DESTINATController destinat(*r.dm);
        for (const QString& codigo : c.existentes) {
            TCAD_DESTINAT d;
            d.Codigo = codigo;
            d.Razao_Social = QStringLiteral("Parceiro ") + codigo;
            ASSERT_TRUE(destinat.Dao()->Inserir(d)) << c.nome;
        }

        TRoteiroMensagens roteiro;
        // A fresh back office per case keeps the recorded messages and existing codes of one case
        // out of the next.
        EXPECT_EQ(TGeraCodigo(*r.dm).Proximo_Codigo(pcFornecedor), QString::fromLatin1(c.esperado)) << c.nome;
        ASSERT_EQ(TMensagens::chamadas().size(), c.avisos) << c.nome;
        if (c.avisos) {
            EXPECT_EQ(TMensagens::chamadas().first().tipo, MsAtencao);
            EXPECT_EQ(TMensagens::chamadas().first().texto, QStringLiteral("Fim dos códigos disponíveis!"));
        }
    }
}

} // namespace
