#include "arredondamento.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Digits of |v| without exponent, with at most 15 significant digits and at
// most maxCasas decimals; trailing zeros are kept (they do no harm).
std::string textoDecimal(double v, int maxCasas)
{
    const double a = std::fabs(v);
    const int expoente = a > 0 ? int(std::floor(std::log10(a))) : 0;
    const int casas = std::clamp(14 - expoente, 0, maxCasas);
    return QString::number(a, 'f', casas).toStdString();
}

// Rounds a non-negative decimal text to n places, halves to even.
std::string arredondaTexto(const std::string& texto, int n)
{
    const auto ponto = texto.find('.');
    std::string inteiro = ponto == std::string::npos ? texto : texto.substr(0, ponto);
    std::string fracao = ponto == std::string::npos ? std::string() : texto.substr(ponto + 1);
    if (int(fracao.size()) <= n)
        return texto;

    std::string digitos = inteiro + fracao.substr(0, size_t(n));
    const std::string resto = fracao.substr(size_t(n));
    bool sobe = false;
    if (resto[0] > '5') {
        sobe = true;
    } else if (resto[0] == '5') {
        const bool alemDaMetade = resto.find_first_not_of('0', 1) != std::string::npos;
        const bool ultimoImpar = !digitos.empty() && ((digitos.back() - '0') % 2 == 1);
        sobe = alemDaMetade || ultimoImpar;
    }
    if (sobe) {
        int i = int(digitos.size()) - 1;
        while (i >= 0 && digitos[size_t(i)] == '9') {
            digitos[size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            digitos.insert(digitos.begin(), '1');
        else
            ++digitos[size_t(i)];
    }
    const size_t tamInteiro = digitos.size() - size_t(n);
    std::string r = digitos.substr(0, tamInteiro);
    if (n > 0)
        r += '.' + digitos.substr(tamInteiro);
    return r;
}

double leTexto(const std::string& texto, bool negativo)
{
    const double a = QString::fromStdString(texto).toDouble();
    // 0.0 + turns a negative zero into zero.
    return 0.0 + (negativo ? -a : a);
}

} // namespace

double ArredondaPar(double valor, int casas)
{
    if (!std::isfinite(valor))
        return valor;
    casas = std::clamp(casas, 0, 10);
    return leTexto(arredondaTexto(textoDecimal(valor, 10), casas), valor < 0);
}

double ArredondaCentavos(double valor)
{
    return ArredondaPar(valor, 2);
}

double NDecimal(int casas, double valor)
{
    if (!std::isfinite(valor) || casas < 0)
        return valor;
    // The value as it prints with 15 significant digits, never in exponent
    // form (an exponent would hide the decimal point and the cut would be
    // made in the wrong place).
    std::string texto = textoDecimal(valor, 340);
    const auto ponto = texto.find('.');
    if (ponto == std::string::npos)
        return valor;
    texto.erase(texto.find_last_not_of('0') + 1);
    if (texto.back() == '.')
        return valor;
    texto = texto.substr(0, std::min(texto.size(), ponto + 1 + size_t(casas)));
    return leTexto(texto, valor < 0);
}

double TruncaDecimais(int casas, double valor)
{
    const double quatro = ArredondaPar(valor, 4);
    if (casas >= 4 || !std::isfinite(quatro))
        return quatro;
    casas = std::max(casas, 0);
    std::string texto = textoDecimal(quatro, 4);
    const auto ponto = texto.find('.');
    if (ponto != std::string::npos)
        texto = texto.substr(0, std::min(texto.size(), ponto + 1 + size_t(casas)));
    return leTexto(texto, quatro < 0);
}

long long EmCentavos(double valor)
{
    return std::llround(ArredondaCentavos(valor) * 100.0);
}

bool IgualCentavos(double a, double b)
{
    return EmCentavos(a) == EmCentavos(b);
}
