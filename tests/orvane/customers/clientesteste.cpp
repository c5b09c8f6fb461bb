/*
 * Provides the shared fixture for the customer tests. SetUp sets the company and the
 * representative, enables several representatives, and seeds three states and two countries. The
 * row helpers insert customers, address rows, notes and cities through one INSERT builder, with
 * every value bound as a parameter and the ID taken from the table's generator. novoCabecalho
 * opens and appends a row on the order header, and cabecalho reads a column of that row.
 * preencheValido fills a customer and its complement with values for every field it sets.
 */
#include "clientesteste.h"

#include "dataset.h"
#include "sistema.h"

#include <QStringList>

void ClientesTeste::SetUp()
{
    ProgramaOrvane::SetUp();
    Sys().Empresa = QStringLiteral("0001");
    Sys().Cod_Representante = QStringLiteral("0001");
    // Clears the three customer tables before each case, so an address row or a note from an
    // earlier case can't reach this one.
    ParametrosPedido().MaisDeUmRepresentante = true;
    const struct { const char* uf; const char* nome; const char* codigo; } estados[] = {
        {"SP", "SAO PAULO", "35"}, {"PR", "PARANA", "41"}, {"MG", "MINAS GERAIS", "31"}};
    // Each state row gets the UF, the name and the code that city rules later copy as CODIGO_UF.
    for (const auto& e : estados)
        sql(QStringLiteral("INSERT INTO VEN_ESTADOS (ID, UF, DESCRICAO, CODIGO_UF) VALUES (NEXT VALUE FOR GEN_VEN_ESTADOS_ID, ?, ?, ?)"),
            {QLatin1String(e.uf), QLatin1String(e.nome), QLatin1String(e.codigo)});
    sql(QStringLiteral("INSERT INTO CAD_PAISES (ID, PAIS, CODIGO_PAIS) VALUES (NEXT VALUE FOR GEN_CAD_PAISES_ID, 'BRASIL', '1058')"));
    sql(QStringLiteral("INSERT INTO CAD_PAISES (ID, PAIS, CODIGO_PAIS) VALUES (NEXT VALUE FOR GEN_CAD_PAISES_ID, 'URUGUAI', '8451')"));
}

namespace {
// Builds one placeholder per column and derives the generator from the table name. Example:
// ("CAD_DESTMSG", {CODIGO, OBSERVACOES}) gives INSERT INTO CAD_DESTMSG (ID, CODIGO, OBSERVACOES)
// VALUES (NEXT VALUE FOR GEN_CAD_DESTMSG_ID, ?, ?).
QString insercao(const QString& tabela, const QStringList& colunas)
{
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (NEXT VALUE FOR GEN_%1_ID, %3)")
        .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}
} // namespace

// CODIGO always comes from the argument, replacing any in colunas, and TIPO defaults to C. keys()
// and values() of one QMap come in the same key order, so each value lands on its column's
// placeholder.
void ClientesTeste::cliente(const QString& codigo, const QMap<QString, QVariant>& colunas)
{
    QMap<QString, QVariant> todas = colunas;
    todas.insert(QStringLiteral("CODIGO"), codigo);
    if (!todas.contains(QStringLiteral("TIPO")))
        todas.insert(QStringLiteral("TIPO"), QStringLiteral("C"));
    sql(insercao(QStringLiteral("CAD_DESTINAT"), todas.keys()), todas.values());
}

// Same as cliente but into CAD_END_COB with no TIPO default. The map's keys must be that table's
// columns.
void ClientesTeste::enderecos(const QString& codigo, const QMap<QString, QVariant>& colunas)
{
    QMap<QString, QVariant> todas = colunas;
    todas.insert(QStringLiteral("CODIGO"), codigo);
    sql(insercao(QStringLiteral("CAD_END_COB"), todas.keys()), todas.values());
}

void ClientesTeste::nota(const QString& codigo, const QString& observacoes)
{
    sql(insercao(QStringLiteral("CAD_DESTMSG"), {QStringLiteral("CODIGO"), QStringLiteral("OBSERVACOES")}),
        {codigo, observacoes});
}

void ClientesTeste::cidade(const QString& nome, const QString& uf, const QString& pais, const QString& codigo)
{
    sql(insercao(QStringLiteral("CAD_CIDADES"),
                 {QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("PAIS"), QStringLiteral("CODIGO_CIDADE")}),
        {nome, uf, pais, codigo});
}

// The row is left appended and unposted. Callers cancel and close it when one test needs several
// headers.
DataSet& ClientesTeste::novoCabecalho()
{
    DataSet& c = *dm->VEN_PEDIDOC;
    c.open();
    c.append();
    return c;
}

QString ClientesTeste::cabecalho(const char* coluna) const
{
    return dm->VEN_PEDIDOC->asString(QLatin1String(coluna));
}

// A customer that passes every check (an SP company).
void preencheValido(DataSet& c, DataSet& info)
{
    // Filled into c, the customer row.
    const struct { const char* campo; const char* valor; } cliente[] = {
        {"NOME_FANTASIA_EMITDEST", "LOJA NOVA"},
        {"TELEFONE", "(19)3232-4545"},
        {"TIPO_PESSOA", "JURIDICA"},
        {"IE", "110.042.490.114"},
        {"UF", "SP"},
        {"RAZAO_SOCIAL", "LOJA NOVA COMERCIO LTDA"},
        {"CIDADE", "CAMPINAS"},
        {"CGC", "11.222.333/0001-81"},
        {"CONTATO", "MARIA"},
        {"ENDERECO", "RUA DOS BANDEIRANTES, 10"},
        {"BAIRRO", "CENTRO"},
        {"CEP", "13015-904"},
        {"REGIME_TRIBUTARIO", "SIMPLES NACIONAL"},
        {"ENDERECO_ELETRONICO", "compras@lojanova.net"},
    };
    for (const auto& v : cliente)
        c.setValue(QLatin1String(v.campo), QString::fromUtf8(v.valor));
    // The commercial references go into info, not into the customer row.
    const struct { const char* campo; const char* valor; } complemento[] = {
        {"REFERENCIA_COMERCIAL1", "CASA DAS LINHAS LTDA"},
        {"REFERENCIA_COMERCIAL2", "TECIDOS PAULISTA SA"},
        {"REFERENCIA_COMERCIAL3", "AVIAMENTOS DO VALE ME"},
    };
    for (const auto& v : complemento)
        info.setValue(QLatin1String(v.campo), QString::fromUtf8(v.valor));
}
