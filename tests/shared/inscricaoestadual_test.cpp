#include "inscricaoestadual.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct Inscricao {
    const char* uf;
    const char* numero;
};

// Registrations as they are written: those of the sample NF-e and CT-e of the
// fixtures (emitters and recipients of real documents) and the states' own
// published examples, masked or not.
const Inscricao kValidas[] = {
    {"AC", "01.004.823/001-12"},
    {"AL", "240000048"},
    {"AL", "24.102.324-6"},   // third digits the state did not issue before
    {"AL", "241065550"},
    {"AL", "24084153-0"},
    {"AP", "030123459"},
    {"AM", "99.999.999-0"},
    {"AM", "05.334.305-0"},
    {"BA", "123456-63"},
    {"BA", "1000003-06"},
    {"CE", "06000001-5"},
    {"DF", "07.300001.001-09"},
    {"DF", "0732466700167"},
    {"DF", "0734741500174"},
    {"DF", "0759713000214"},
    {"DF", "0803455100107"},  // the series after "07"
    {"ES", "999999990"},
    {"GO", "10.987.654-7"},
    {"GO", "20.105.041-2"},
    {"GO", "20.021.462-4"},
    {"MA", "12000038-5"},
    {"MG", "062.307.904/0081"},
    {"MG", "5462681890178"},
    {"MG", "9283369346321"},
    {"MS", "28.512.246-0"},
    {"MT", "0013000001-9"},
    {"PA", "151198446"},
    {"PA", "151889465"},
    {"PA", "158882881"},
    {"PA", "75000002-3"},     // issued since October 2024
    {"PB", "06000001-5"},
    {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"},
    {"PE", "18119003256336"},
    {"PE", "1811500337842-7"},
    {"PI", "012345679"},
    {"PR", "9032000301"},
    {"PR", "9061720119"},
    {"PR", "9074094659"},
    {"PR", "9523727343"},
    {"PR", "90258216-93"},
    {"PR", "7010435883"},
    {"RJ", "99.999.99-3"},
    {"RN", "205015425"},
    {"RN", "20.0.040.040-0"},
    {"RO", "0000000062521-3"},
    {"RO", "101.62521-3"},
    {"RR", "24006628-1"},
    {"RS", "224/3658792"},
    {"RS", "0018000762"},
    {"RS", "4680001479"},
    {"SC", "250745615"},
    {"SC", "251787435"},
    {"SE", "27123456-3"},
    {"SP", "110.042.490.114"},
    {"SP", "112006603110"},
    {"SP", "260205835115"},
    {"SP", "803879214167"},
    {"SP", "P-01100424.3/002"},
    {"TO", "29.01.022783-6"},
    {"TO", "29.022.783-6"},
};

// The same registration with one digit changed.
QString comDigitoTrocado(const QString& numero, qsizetype posicao)
{
    QString r = numero;
    r[posicao] = QChar('0' + (r[posicao].unicode() - '0' + 1) % 10);
    return r;
}

} // namespace

TEST(InscricaoEstadual, RegistrosReaisValemNoSeuEstado)
{
    for (const Inscricao& i : kValidas)
        EXPECT_TRUE(ValidaInscricaoEstadual(QString::fromUtf8(i.numero), QString::fromLatin1(i.uf).toLower()))
            << i.uf << " " << i.numero;
}

TEST(InscricaoEstadual, UltimoDigitoTrocadoInvalida)
{
    // Every rule admits one check digit only: each of the nine other values of
    // the last digit is refused.
    for (const Inscricao& i : kValidas) {
        QString numero = QString::fromUtf8(i.numero);
        if (numero.startsWith(QLatin1Char('P'))) continue;   // a rural producer's check digit is the ninth
        const qsizetype ultimo = numero.size() - 1;
        for (int k = 0; k < 9; ++k) {
            numero = comDigitoTrocado(numero, ultimo);
            EXPECT_FALSE(ValidaInscricaoEstadual(numero, QString::fromLatin1(i.uf))) << i.uf << " " << i.numero
                                                                                    << " como " << numero.toStdString();
        }
    }
}

TEST(InscricaoEstadual, EstadoErradoTamanhoErradoIsentoEVazio)
{
    struct Caso {
        const char* uf;
        const char* numero;
        bool valida;
    };
    const Caso casos[] = {
        {"RJ", "110.042.490.114", false},   // from São Paulo
        {"SP", "99.999.99-3", false},       // from Rio de Janeiro
        {"SP", "224242421", false},         // made-up numbers of sample documents ("FULANO DE TAL")
        {"SP", "118573502115", false},
        {"SP", "345622140115", false},
        {"RS", "1560087950", false},
        {"SC", "232412442", false},
        {"SC", "224242421", false},
        {"PR", "1234567891230", false},
        {"MG", "937513783834", false},
        {"AL", "241000048", false},         // any third digit now, but the check digit is 1
        {"AL", "251023249", false},         // right digit, not "24"
        {"PA", "251787435", false},         // right digit, wrong prefix
        {"PA", "750000021", false},         // "75" with a wrong check digit
        {"PA", "35000002-6", false},        // right digit, a prefix the state does not issue
        {"SP", "P-01100424.5/002", false},  // rural producer with another check digit
        {"SP", "P-11100424.4/002", false},  // right check digit, but not "0" after the "P"
        {"SP", "P-01100424.3/000", true},   // the last three digits are free
        {"SP", "ISENTO", true},
        {"MT", "isento", true},
        {"XX", "ISENTO", true},
        {"SP", "", false},
        {"SP", "   ", false},
        {"XX", "110042490114", false},
        {"SP", "11O042490114", false},      // a letter O for a zero
        {"", "110042490114", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaInscricaoEstadual(QString::fromUtf8(c.numero), QString::fromLatin1(c.uf)), c.valida)
            << c.uf << " " << c.numero;
}

TEST(InscricaoEstadual, CepPelasFaixasDoEstado)
{
    struct Caso {
        const char* cep;
        const char* uf;
        bool valido;
    };
    const Caso casos[] = {
        {"01310-100", "SP", true},  {"01310-100", "RJ", false}, {"20040-020", "RJ", true},
        {"70040-010", "DF", true},  {"73000-000", "DF", true},  {"72800-000", "GO", true},
        {"72800-000", "DF", false}, {"69301-000", "RR", true},  {"69301-000", "AM", false},
        {"69400-000", "AM", true},  {"88010-000", "sc", true},  {"90010-000", "RS", true},
        {"99.999-999", "", true},   {"1234567", "", false},     {"123456789", "SP", false},
        {"ABCDEFGH", "", false},    {"", "SP", false},          {"01310-100", "XX", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaCEP(QString::fromLatin1(c.cep), QString::fromLatin1(c.uf)), c.valido) << c.cep << " " << c.uf;
}
