/*
 * Maps table and database numbers to their names and back. Table identifiers come from the
 * generated catalogo_gerado::identificadores array, and each database's name and prefix come from
 * the diretorios array indexed by TDiretorios. Name-to-number lookups scan these arrays, or a hash
 * built once for tables; every lookup returns -1 or an empty string outside the enumerations.
 */
#include "catalogo.h"

#include <QHash>

namespace {

struct InfoDiretorio {
    const char* nome;    // name without "td"
    const char* prefixo;
};

// Indexed by the TDiretorios value, so the order must follow the enum's. For example, tdESTOQUE
// (10) gives {"ESTOQUE", "EST_"}.
constexpr InfoDiretorio diretorios[TotalDiretorios] = {
    {"CADASTRO", "CAD_"}, {"CARTAOP", "AOP_"},  {"CHEQREC", "CHE_"},  {"COBRANCA", "COB_"},
    {"COMPRAS", "COM_"},  {"CONSIGNA", "SIG_"}, {"CTACOR", "COR_"},   {"CTAPAG", "PAG_"},
    {"CTAREC", "REC_"},   {"CURTUME", "CUR_"},  {"ESTOQUE", "EST_"},  {"EXPORTA", "EXP_"},
    {"FACCAO", "FAC_"},   {"FUNDICAO", "FUN_"}, {"ICMS_IPI", "IPI_"}, {"OS", "OSE_"},
    {"PRODUCAO", "PRO_"}, {"VENDAS", "VEN_"},
};

bool tabelaValida(int t) { return t >= 0 && t < TotalTabelas; }
bool diretorioValido(int d) { return d >= 0 && d < TotalDiretorios; }

} // namespace

QString IdentificadorTabela(int tabela)
{
    return tabelaValida(tabela) ? QString::fromLatin1(catalogo_gerado::identificadores[tabela]) : QString();
}

QString NomeTabela(int tabela)
{
    const QString id = IdentificadorTabela(tabela);
    // The name is everything after the first underscore: "EST_NOTAEC" gives "NOTAEC" and
    // "CAD_ITEM_X" gives "ITEM_X". An identifier without an underscore gives an empty name.
    const int sob = id.indexOf(QLatin1Char('_'));
    return sob < 0 ? QString() : id.mid(sob + 1);
}

QString NomeBanco(int diretorio)
{
    return diretorioValido(diretorio) ? QStringLiteral("N_") + QLatin1String(diretorios[diretorio].nome) : QString();
}

QString PrefixoBanco(int diretorio)
{
    return diretorioValido(diretorio) ? QString::fromLatin1(diretorios[diretorio].prefixo) : QString();
}

QString NomeIdentificador(const QString& nome)
{
    QString r;
    r.reserve(nome.size());
    // For example, "Vr. Unit/Total" becomes "Vr_Unit_Total": the dot is dropped and the blank and
    // slash become underscores.
    for (const QChar c : nome) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('-'))
            r += QLatin1Char('_');
        else if (c != QLatin1Char('.'))
            r += c;
    }
    return r;
}

int DiretorioDaTabela(int tabela)
{
    const QString id = IdentificadorTabela(tabela);
    // The prefix keeps its underscore: "EST_NOTAEC" gives "EST_" and then tdESTOQUE. Without an
    // underscore, left(0) is empty, no prefix matches and the result is -1.
    return id.isEmpty() ? -1 : diretorioDoPrefixo(id.left(id.indexOf(QLatin1Char('_')) + 1));
}

int diretorioDoAlias(const QString& alias)
{
    // A linear scan that rebuilds each alias ("N_" plus the name) per comparison.
    for (int d = 0; d < TotalDiretorios; ++d)
        if (NomeBanco(d).compare(alias, Qt::CaseInsensitive) == 0) return d;
    return -1;
}

int diretorioDoPrefixo(const QString& prefixo)
{
    // Upper-casing and appending the underscore lets "est" and "EST_" both match "EST_".
    QString p = prefixo.toUpper();
    if (!p.endsWith(QLatin1Char('_'))) p += QLatin1Char('_');
    for (int d = 0; d < TotalDiretorios; ++d)
        if (p == QLatin1String(diretorios[d].prefixo)) return d;
    return -1;
}

int tabelaDoIdentificador(const QString& identificador)
{
    // The hash is built once, on the first call. The input is upper-cased, so only identifiers
    // stored in upper case in the generated array can be found.
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        for (int t = 0; t < TotalTabelas; ++t) h.insert(QString::fromLatin1(catalogo_gerado::identificadores[t]), t);
        return h;
    }();
    return indice.value(identificador.toUpper(), -1);
}
