/*
 * Checks a Brazilian state registration number or postal code against the rules of one state. Text
 * first goes through digitosDe, which keeps the digits and drops mask characters. valida then
 * dispatches on the two-letter state code to a per-state test. Each test is built from the shared
 * weighted sums (soma, somaDecrescente) and check-digit formulas (dvOnze, dvOnzeZeraDezOnze,
 * noveDigitos). São Paulo's test is the only one that receives the raw text, since its rural form
 * begins with a letter. Postal codes are compared with a static table of five-digit ranges per
 * state.
 */
#include "inscricaoestadual.h"

#include <initializer_list>
#include <vector>

namespace {

using Digitos = std::vector<int>;

// Digits of the text, or empty when anything but digits and mask characters is there.
Digitos digitosDe(const QString& texto, int inicio = 0)
{
    // Only ASCII digits count. A digit from another script passes isDigit but falls into the else
    // branch and empties the result, as does any letter, so "12a3" gives {}. An empty text also
    // gives {}.
    Digitos d;
    for (qsizetype i = inicio; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) d.push_back(c.unicode() - '0');
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace()) return {};
    }
    return d;
}

// Sum of the first digits times the weights, one weight per digit.
int soma(const Digitos& d, std::initializer_list<int> pesos)
{
    // The caller must have checked the size already: the weights go onto d[0], d[1], ... with no
    // bounds check, so d needs at least as many digits as there are weights.
    int s = 0;
    size_t i = 0;
    for (const int p : pesos) s += d[i++] * p;
    return s;
}

// Weights n, n-1, ..., 2 over the first n-1 digits.
int somaDecrescente(const Digitos& d, int maior)
{
    int s = 0;
    // Example: maior 9 sums d[0]*9 + d[1]*8 + ... + d[7]*2, which leaves d[8], the check digit,
    // out.
    for (int i = 0, p = maior; p >= 2; ++i, --p) s += d[static_cast<size_t>(i)] * p;
    return s;
}

// The usual modulus-11 digit: remainder 0 or 1 gives 0, otherwise 11 - remainder.
int dvOnze(int s)
{
    // Example: s = 105 gives r = 6 and digit 5; s = 100 gives r = 1 and digit 0.
    const int r = s % 11;
    return r <= 1 ? 0 : 11 - r;
}

// 11 - remainder, with 10 and 11 giving 0.
int dvOnzeZeraDezOnze(int s)
{
    // Example: s = 21 gives 1; s = 22 gives 11 and s = 23 gives 10, both zeroed.
    const int dv = 11 - s % 11;
    return dv >= 10 ? 0 : dv;
}

long long numero(const Digitos& d, size_t de, size_t ate)
{
    // Reads the digits from de up to but not including ate as a decimal number. Digits 0 3 0 1
    // with de 0 and ate 4 give 301, so leading zeros vanish.
    long long n = 0;
    for (size_t i = de; i < ate; ++i) n = n * 10 + d[i];
    return n;
}

bool comeca(const Digitos& d, std::initializer_list<int> prefixo)
{
    // A d shorter than the prefix fails instead of reading past its end, so callers may test the
    // prefix before the size.
    size_t i = 0;
    for (const int p : prefixo)
        if (i >= d.size() || d[i++] != p) return false;
    return true;
}

// Nine digits, weights 9..2 over eight, one check digit given by dv.
bool noveDigitos(const Digitos& d, int (*dv)(int))
{
    // The size test runs first so the weights 9..2 sum over d[0..7] never reads past the end; dv
    // maps that sum to the expected d[8].
    return d.size() == 9 && d[8] == dv(somaDecrescente(d, 9));
}

bool acre(const Digitos& d)
{
    // The first check digit covers d[0..10] and sits at d[11]; the second covers d[0..11], the
    // first check digit included, and sits at d[12].
    if (d.size() != 13 || !comeca(d, {0, 1})) return false;
    const int dv1 = dvOnzeZeraDezOnze(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dvOnzeZeraDezOnze(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

// Alagoas: "24" + seven digits + check digit. The third digit once told the
// kind of company (0, 3, 5, 7, 8); the state issues every digit there now.
bool alagoas(const Digitos& d)
{
    if (d.size() != 9 || !comeca(d, {2, 4})) return false;
    // Example: s = 100 gives 1000 % 11 = 10 and then 0; s = 101 gives 1010 % 11 = 9.
    return noveDigitos(d, [](int s) { return s * 10 % 11 % 10; });
}

bool amapa(const Digitos& d)
{
    if (d.size() != 9 || !comeca(d, {0, 3})) return false;
    // The eight base digits, read as a number, pick the constant added to the sum and the digit
    // used when the result is 11. Up to 3017000 these are 5 and 0, up to 3019022 they are 9 and 1,
    // and above that both are 0.
    const long long base = numero(d, 0, 8);
    int p = 0, seOnze = 0;
    if (base <= 3017000) { p = 5; seOnze = 0; }
    else if (base <= 3019022) { p = 9; seOnze = 1; }
    int dv = 11 - (p + somaDecrescente(d, 9)) % 11;
    if (dv == 10) dv = 0;
    else if (dv == 11) dv = seOnze;
    return d[8] == dv;
}

bool amazonas(const Digitos& d)
{
    // Sums below 11 use 11 - s directly, so s = 10 gives 1. From 11 on, the usual modulus-11 rule
    // applies.
    return noveDigitos(d, [](int s) { return s < 11 ? 11 - s : dvOnze(s); });
}

// Bahia: eight or nine digits; the second check digit is computed first, and the
// modulus (10 or 11) follows the first digit (eight) or the second (nine).
bool bahia(const Digitos& d)
{
    if (d.size() != 8 && d.size() != 9) return false;
    // n is 6 or 7. Eight digits: dv2 uses weights 7..2 over the six base digits; dv1 uses 8..3
    // over them plus weight 2 on dv2, so dv2 must be known first.
    const size_t n = d.size() - 2;   // base digits
    const int marcador = d.size() == 8 ? d[0] : d[1];
    const bool modulo11 = marcador == 6 || marcador == 7 || marcador == 9;
    auto dv = [modulo11](int s) {
        if (modulo11) return dvOnze(s);
        // Modulus 10: remainder 0 gives 0, otherwise 10 - remainder, so a sum of 34 gives 6.
        const int r = s % 10;
        return r == 0 ? 0 : 10 - r;
    };
    int s2 = 0;
    for (size_t i = 0; i < n; ++i) s2 += d[i] * static_cast<int>(n + 1 - i);
    const int dv2 = dv(s2);
    int s1 = 0;
    for (size_t i = 0; i < n; ++i) s1 += d[i] * static_cast<int>(n + 2 - i);
    s1 += dv2 * 2;
    return d[n] == dv(s1) && d[n + 1] == dv2;
}

// Distrito Federal: thirteen digits. The numbers began "07", then "08" when
// those ran out, and go on to the next series: the prefix is not fixed.
bool distritoFederal(const Digitos& d)
{
    if (d.size() != 13) return false;
    // Same two check digits as acre, at d[11] and d[12], without a prefix test.
    const int dv1 = dvOnzeZeraDezOnze(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dvOnzeZeraDezOnze(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

bool goias(const Digitos& d)
{
    if (d.size() != 9) return false;
    const int prefixo = d[0] * 10 + d[1];
    // The accepted first two digits are 10, 11, 15 or 20 to 29.
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29)) return false;
    const long long base = numero(d, 0, 8);
    // This single listed base accepts either 0 or 1 as its check digit.
    if (base == 11094402) return d[8] == 0 || d[8] == 1;
    const int r = somaDecrescente(d, 9) % 11;
    int dv;
    // Remainder 0 gives 0. Remainder 1 gives 1 only for bases 10103105 to 10119997, and 0
    // elsewhere. Any other remainder gives 11 - r.
    if (r == 0) dv = 0;
    else if (r == 1) dv = (base >= 10103105 && base <= 10119997) ? 1 : 0;
    else dv = 11 - r;
    return d[8] == dv;
}

// Minas Gerais: municipality (3) + order (6) + branch (2) + two check digits.
bool minasGerais(const Digitos& d)
{
    if (d.size() != 13) return false;
    // First digit: a zero goes in after the municipality, then weights 1, 2, 1, 2...
    // and the digits of each product are added.
    Digitos comZero(d.begin(), d.begin() + 3);
    // comZero has twelve digits: d[0..2], the zero, then d[3..10]. The weights alternate 1, 2,
    // starting with 1 on d[0].
    comZero.push_back(0);
    comZero.insert(comZero.end(), d.begin() + 3, d.begin() + 11);
    int s = 0;
    for (size_t i = 0; i < comZero.size(); ++i) {
        const int produto = comZero[i] * (i % 2 == 0 ? 1 : 2);
        // Example: 7 * 2 = 14 adds 1 + 4 = 5.
        s += produto / 10 + produto % 10;
    }
    // Distance up to the next multiple of ten: s = 43 gives 7, s = 40 gives 0.
    const int dv1 = (10 - s % 10) % 10;
    const int dv2 = dvOnze(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

bool matoGrosso(Digitos d)
{
    if (d.size() > 11 || d.size() < 9) return false;
    // Shorter numbers are padded with leading zeros to eleven digits, so nine digits get two
    // zeros. The ten weights then always fall on d[0..9], with the check digit at d[10].
    d.insert(d.begin(), 11 - d.size(), 0);
    return d[10] == dvOnze(soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool matoGrossoDoSul(const Digitos& d)
{
    if (d.size() != 9 || !(comeca(d, {2, 8}) || comeca(d, {5, 0}))) return false;
    return noveDigitos(d, [](int s) {
        // Remainder 0 gives 0; remainder 1 would give 10, which is zeroed; any other remainder
        // gives 11 - r.
        const int r = s % 11;
        if (r == 0) return 0;
        const int t = 11 - r;
        return t > 9 ? 0 : t;
    });
}

bool pernambuco(const Digitos& d)
{
    if (d.size() == 9) {
        // d[7] checks d[0..6] with weights 8..2. d[8] then checks d[0..7] with 9..2, so the second
        // digit covers the first.
        const int dv1 = dvOnze(somaDecrescente(d, 8));
        const int dv2 = dvOnze(somaDecrescente(d, 9));
        return d[7] == dv1 && d[8] == dv2;
    }
    if (d.size() == 14) {   // the former fourteen-digit registration
        // Results 10 and 11 become 0 and 1.
        int dv = 11 - soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (dv > 9) dv -= 10;
        return d[13] == dv;
    }
    return false;
}

bool parana(const Digitos& d)
{
    if (d.size() != 10) return false;
    const int dv1 = dvOnze(soma(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dvOnze(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return d[8] == dv1 && d[9] == dv2;
}

bool rioDeJaneiro(const Digitos& d)
{
    return d.size() == 8 && d[7] == dvOnze(soma(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rioGrandeDoNorte(const Digitos& d)
{
    if (!comeca(d, {2, 0})) return false;
    // The ten-digit form weights nine digits 10..2. Both forms map the sum with * 10 % 11 % 10, as
    // alagoas does.
    if (d.size() == 9) return d[8] == (somaDecrescente(d, 9) * 10) % 11 % 10;
    if (d.size() == 10) return d[9] == (somaDecrescente(d, 10) * 10) % 11 % 10;
    return false;
}

bool rioGrandeDoSul(const Digitos& d)
{
    return d.size() == 10 && d[9] == dvOnzeZeraDezOnze(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool rondonia(const Digitos& d)
{
    if (d.size() == 14) {
        // Results 10 and 11 become 0 and 1.
        int dv = 11 - soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (dv >= 10) dv -= 10;
        return d[13] == dv;
    }
    if (d.size() == 9) {   // the former registration: municipality (3) + five digits + check digit
        int s = 0, p = 6;
        // Only d[3..7], after the municipality, are weighted 6..2; the first three digits never
        // enter the sum.
        for (size_t i = 3; i < 8; ++i) s += d[i] * p--;
        int dv = 11 - s % 11;
        if (dv >= 10) dv -= 10;
        return d[8] == dv;
    }
    return false;
}

bool roraima(const Digitos& d)
{
    if (d.size() != 9 || !comeca(d, {2, 4})) return false;
    // Weights 1..8 and modulus 9 with no further mapping, so the check digit is the remainder
    // itself, 0 to 8.
    return d[8] == soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool saoPaulo(const QString& texto)
{
    // Rural producer: "P" + "0" + seven digits + check digit + three digits.
    if (texto.startsWith(QLatin1Char('P'), Qt::CaseInsensitive)) {
        // After the P, d[0] must be 0 and d[8] checks d[0..7]; the three digits after d[8] are not
        // checked.
        const Digitos d = digitosDe(texto, 1);
        return d.size() == 12 && d[0] == 0 && d[8] == soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    }
    const Digitos d = digitosDe(texto);
    if (d.size() != 12) return false;
    // dv1 at d[8] covers d[0..7]; dv2 at d[11] covers d[0..10], dv1 included. The % 10 turns a
    // remainder of 10 into 0.
    const int dv1 = soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int dv2 = soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return d[8] == dv1 && d[11] == dv2;
}

bool tocantins(const Digitos& d)
{
    Digitos base;
    // tipo is read from d[2] and d[3] as a two-digit number, and only 01, 02, 03 or 99 pass. Those
    // two digits are then dropped, so the other nine are checked like the nine-digit form.
    if (d.size() == 11) {   // the former registration, with the company type in digits 3 and 4
        const int tipo = d[2] * 10 + d[3];
        if (tipo != 1 && tipo != 2 && tipo != 3 && tipo != 99) return false;
        base = {d[0], d[1], d[4], d[5], d[6], d[7], d[8], d[9], d[10]};
    } else if (d.size() == 9) {
        base = d;
    } else {
        return false;
    }
    return noveDigitos(base, dvOnze);
}

bool valida(const QString& texto, const QString& uf)
{
    // São Paulo goes out before digitosDe, which would reject the leading P of the rural form.
    if (uf == QLatin1String("SP")) return saoPaulo(texto);
    const Digitos d = digitosDe(texto);
    // An empty digit list comes from stray characters or from a text of masks only. It fails here
    // for every other state before any test indexes it.
    if (d.empty()) return false;
    if (uf == QLatin1String("AC")) return acre(d);
    if (uf == QLatin1String("AL")) return alagoas(d);
    if (uf == QLatin1String("AP")) return amapa(d);
    if (uf == QLatin1String("AM")) return amazonas(d);
    if (uf == QLatin1String("BA")) return bahia(d);
    if (uf == QLatin1String("CE") || uf == QLatin1String("PB") || uf == QLatin1String("PI") || uf == QLatin1String("SE"))
        return noveDigitos(d, dvOnzeZeraDezOnze);
    if (uf == QLatin1String("DF")) return distritoFederal(d);
    if (uf == QLatin1String("ES") || uf == QLatin1String("SC")) return noveDigitos(d, dvOnze);
    if (uf == QLatin1String("GO")) return goias(d);
    if (uf == QLatin1String("MA")) return comeca(d, {1, 2}) && noveDigitos(d, dvOnze);
    if (uf == QLatin1String("MG")) return minasGerais(d);
    if (uf == QLatin1String("MT")) return matoGrosso(d);
    if (uf == QLatin1String("MS")) return matoGrossoDoSul(d);
    // Pará: "15", and "75" since October 2024 when the "15" numbers ran out.
    if (uf == QLatin1String("PA")) return (comeca(d, {1, 5}) || comeca(d, {7, 5})) && noveDigitos(d, dvOnze);
    if (uf == QLatin1String("PE")) return pernambuco(d);
    if (uf == QLatin1String("PR")) return parana(d);
    if (uf == QLatin1String("RJ")) return rioDeJaneiro(d);
    if (uf == QLatin1String("RN")) return rioGrandeDoNorte(d);
    if (uf == QLatin1String("RS")) return rioGrandeDoSul(d);
    if (uf == QLatin1String("RO")) return rondonia(d);
    if (uf == QLatin1String("RR")) return roraima(d);
    if (uf == QLatin1String("TO")) return tocantins(d);
    // Any other code, including an empty one, falls through to false.
    return false;
}

struct Faixa {
    // Bounds are inclusive and compared with the first five CEP digits read as a number. Leading
    // zeros drop, so 01310-100 gives 1310, inside SP's 1000 to 19999.
    int de, ate;   // first five digits
};

// Postal code ranges of each state.
std::vector<Faixa> faixasCep(const QString& uf)
{
    // Built once, on the first call. AM has two ranges with RR's range between them, and the DF
    // and GO ranges interleave.
    static const struct { const char* uf; std::vector<Faixa> faixas; } tabela[] = {
        {"SP", {{1000, 19999}}},
        {"RJ", {{20000, 28999}}},
        {"ES", {{29000, 29999}}},
        {"MG", {{30000, 39999}}},
        {"BA", {{40000, 48999}}},
        {"SE", {{49000, 49999}}},
        {"PE", {{50000, 56999}}},
        {"AL", {{57000, 57999}}},
        {"PB", {{58000, 58999}}},
        {"RN", {{59000, 59999}}},
        {"CE", {{60000, 63999}}},
        {"PI", {{64000, 64999}}},
        {"MA", {{65000, 65999}}},
        {"PA", {{66000, 68899}}},
        {"AP", {{68900, 68999}}},
        {"AM", {{69000, 69299}, {69400, 69899}}},
        {"RR", {{69300, 69399}}},
        {"AC", {{69900, 69999}}},
        {"DF", {{70000, 72799}, {73000, 73699}}},
        {"GO", {{72800, 72999}, {73700, 76799}}},
        {"RO", {{76800, 76999}}},
        {"TO", {{77000, 77999}}},
        {"MT", {{78000, 78899}}},
        {"MS", {{79000, 79999}}},
        {"PR", {{80000, 87999}}},
        {"SC", {{88000, 89999}}},
        {"RS", {{90000, 99999}}},
    };
    for (const auto& e : tabela)
        if (uf == QLatin1String(e.uf)) return e.faixas;
    // An unknown state gets no ranges, so ValidaCEP rejects every CEP for it.
    return {};
}

} // namespace

bool ValidaInscricaoEstadual(const QString& inscricao, const QString& uf)
{
    const QString texto = inscricao.trimmed();
    // The exemption word is tested before the empty check and before the state is looked at, so it
    // passes even with an unknown state.
    if (texto.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return true;
    if (texto.isEmpty()) return false;
    // The state code is trimmed and upper-cased, so " sp" matches "SP".
    return valida(texto, uf.trimmed().toUpper());
}

bool ValidaCEP(const QString& cep, const QString& uf)
{
    const Digitos d = digitosDe(cep.trimmed());
    if (d.size() != 8) return false;
    const QString estado = uf.trimmed().toUpper();
    // With no state, any eight digits pass. An unknown non-empty state gets no ranges from
    // faixasCep and fails.
    if (estado.isEmpty()) return true;
    const int inicio = static_cast<int>(numero(d, 0, 5));
    for (const Faixa& f : faixasCep(estado))
        if (inicio >= f.de && inicio <= f.ate) return true;
    return false;
}
