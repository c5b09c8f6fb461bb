/*
 * Builds and runs the product search: a search option names a fixed column of EST_ITENS, the typed
 * words become a LIKE pattern, and the statement selects the columns of kColunas for active items.
 * PreparaResultadoConsulta declares those same columns plus VR_UNITARIO on the data set, and
 * PesquisaItens, which expects it prepared, adds a price subquery to the statement and copies each
 * row by position. The last choices are kept in the ini section CONSULTA_ITENS through TDM_Cupom.
 */
#include "consultaitens.h"

#include "consultavenda.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "sistema.h"
#include "transacao.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

struct Opcao {
    const char* texto;
    const char* coluna;
};
// ColunaDaOpcao matches these texts exactly, so an option saved in the ini file only works while
// its text here stays the same.
const Opcao kOpcoes[] = {
    {"1 - Descrição", "DESCRICAO_DO_ITEM"},
    {"2 - Código", "CODIGO_DO_ITEM"},
    {"3 - Referência", "REFERENCIA"},
    {"4 - Cód. Fornecedor", "CODIGO_FORNECEDOR"},
    {"5 - Cód. Barras", "CODIGO_DE_BARRAS"},
    {"6 - Localização", "LOCALIZACAO"},
    {"7 - Marca", "DESCRICAO_DA_MARCA"},
    {"8 - Cód. Origem (Obs)", "OBSERVACAO"},
    {"9 - Família", "DESCRICAO_DA_FAMILIA"},
    {"10 - Descrição Complementar", "DESCRICAO_COMPLEMENTAR"},
    {"11 - Grupo", "DESCRICAO_DO_GRUPO"},
};

// Columns of the result, as the statement reads them.
const char* const kColunas[] = {"CODIGO_DO_ITEM", "DESCRICAO_DO_ITEM", "DESCRICAO_COMPLEMENTAR", "UNIDADE_FISCAL",
                                "TIPO_DO_ITEM", "DESCRICAO_DA_MARCA", "LOCALIZACAO", "CODIGO_DE_BARRAS",
                                "CODIGO_FORNECEDOR", "DESCRICAO_DA_FAMILIA", "OBSERVACAO", "DESCRICAO_DO_GRUPO",
                                "REFERENCIA"};

const QString kSecao = QStringLiteral("CONSULTA_ITENS");

} // namespace

const QStringList& OpcoesConsultaItens()
{
    static const QStringList opcoes = [] {
        QStringList l;
        for (const Opcao& o : kOpcoes)
            l << QString::fromUtf8(o.texto);
        return l;
    }();
    return opcoes;
}

QString ColunaDaOpcao(const QString& opcao)
{
    for (const Opcao& o : kOpcoes)
        if (opcao == QString::fromUtf8(o.texto))
            return QLatin1String(o.coluna);
    return {};
}

QString PadraoPesquisa(const QString& texto)
{
    static const QRegularExpression separadores(QStringLiteral("[\\s,]+"));
    // Example: "parafuso, 10 mm" splits into three words and gives "%parafuso%10%mm%"; an empty or
    // blank text gives "%", which matches every non-null value.
    QString padrao = QStringLiteral("%");
    for (const QString& palavra : texto.split(separadores, Qt::SkipEmptyParts))
        padrao += palavra + QLatin1Char('%');
    return padrao;
}

ComandoSql SqlConsultaItens(const FiltroConsultaItens& filtro)
{
    const QString coluna = ColunaDaOpcao(filtro.opcao);
    if (coluna.isEmpty())
        throw ErroDataSet(QStringLiteral("Informe a Opção de Pesquisa!"));
    QStringList campos;
    for (const char* c : kColunas)
        campos << QStringLiteral("EST_ITENS.") + QLatin1String(c);
    // The column comes from the fixed list above, never from the text typed.
    ComandoSql c;
    // With usaGrade only type "D" items are listed, otherwise types C, P, T and D; an INATIVO of
    // "N", empty or null counts as active. The single ? takes the pattern.
    c.sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM EST_ITENS WHERE ")
        + (filtro.usaGrade ? QStringLiteral("(EST_ITENS.TIPO_DO_ITEM = 'D') AND ")
                           : QStringLiteral("(EST_ITENS.TIPO_DO_ITEM IN ('C','P','T','D')) AND "))
        + QStringLiteral("((EST_ITENS.INATIVO = 'N') OR (EST_ITENS.INATIVO = '') OR (EST_ITENS.INATIVO IS NULL)) AND ")
        + QStringLiteral("(EST_ITENS.") + coluna + QStringLiteral(" LIKE ?) ORDER BY EST_ITENS.DESCRICAO_DO_ITEM");
    c.parametros = {PadraoPesquisa(filtro.texto)};
    return c;
}

void PreparaResultadoConsulta(DataSet& resultado)
{
    resultado.close();
    resultado.clearFields();
    for (const char* c : kColunas)
        resultado.addField(QLatin1String(c), TipoCampo::Texto);
    Campo preco;
    preco.nome = QStringLiteral("VR_UNITARIO");
    preco.tipo = TipoCampo::Flutuante;
    preco.formato = QStringLiteral("#,##0.00");
    resultado.addField(preco);
    resultado.open();
}

void PesquisaItens(FbConexao& conexao, const FiltroConsultaItens& filtro, DataSet& resultado)
{
    ComandoSql c = SqlConsultaItens(filtro);
    // The price of each line's code in the table, read by the engine with the items
    // (through the table's index) instead of a second listing joined here.
    const QString preco = QStringLiteral(
        ", (SELECT FIRST 1 VEN_TBPRITE.PRECO_UNITARIO FROM VEN_TBPRITE "
        "WHERE (VEN_TBPRITE.CODIGO_DA_TABELA = ?) AND (VEN_TBPRITE.CODIGO_DO_ITEM = EST_ITENS.CODIGO_DO_ITEM) "
        "AND (VEN_TBPRITE.TIPO_DO_ITEM IN ('C','P','T','D'))) AS VR_UNITARIO FROM EST_ITENS ");
    // The first " FROM EST_ITENS " is swapped for the price subquery followed by that same FROM,
    // so VR_UNITARIO becomes the last column of the select list.
    c.sql.replace(c.sql.indexOf(QLatin1String(" FROM EST_ITENS ")), int(qstrlen(" FROM EST_ITENS ")), preco);
    // The subquery's ? now stands before the WHERE's ?, which is why the price table goes first in
    // the parameters.
    c.parametros.prepend(filtro.tabela);
    QSqlQuery q = executaSql(conexao, c.sql, c.parametros);
    // Rows are copied by position: the 13 columns in kColunas order, then VR_UNITARIO, the same
    // field order PreparaResultadoConsulta declares.
    constexpr int n = int(std::size(kColunas)) + 1;
    // Controls are disabled only after the query has run, so a failing query leaves them as they
    // were.
    resultado.disableControls();
    // Re-enables the controls on every way out, including an exception while rows are appended.
    struct Reabilita {
        DataSet& d;
        ~Reabilita() { d.enableControls(); }
    } reabilita{resultado};
    // Rows of the previous search are dropped before the new ones are appended.
    resultado.emptyDataSet();
    QVariantList linha;
    linha.reserve(n);
    while (q.next()) {
        linha.clear();
        for (int i = 0; i < n; ++i)
            linha << q.value(i);
        resultado.appendRecord(linha);
    }
    resultado.first();
}

EscolhasConsultaItens LeEscolhasConsultaItens()
{
    EscolhasConsultaItens e;
    e.empresa = TDM_Cupom::LeIni(kSecao, QStringLiteral("EMPRESA"), ParametrosPedido().CodigoEmpresa);
    // The three keys after EMPRESA default to empty strings.
    e.tabela = TDM_Cupom::LeIni(kSecao, QStringLiteral("TAB_PRECO"), QString());
    e.opcao = TDM_Cupom::LeIni(kSecao, QStringLiteral("OPCAO_PESQUISA"), QString());
    e.valor = TDM_Cupom::LeIni(kSecao, QStringLiteral("VALOR_PESQUISA"), QString());
    return e;
}

void GravaEscolhasConsultaItens(const EscolhasConsultaItens& e)
{
    TDM_Cupom::GravaIni(kSecao, QStringLiteral("EMPRESA"), e.empresa);
    TDM_Cupom::GravaIni(kSecao, QStringLiteral("TAB_PRECO"), e.tabela);
    TDM_Cupom::GravaIni(kSecao, QStringLiteral("OPCAO_PESQUISA"), e.opcao);
    TDM_Cupom::GravaIni(kSecao, QStringLiteral("VALOR_PESQUISA"), e.valor);
}
