/*
 * Builds the standard lookup for each kind of information. A kind found in confsBuffer uses a
 * loaded reference-table buffer with the row predicate from filtroConsulta. Any other kind gets a
 * small in-memory DataSet filled from the fixed lists in listas(). TConf holds the column names,
 * captions and widths, and defineCampos must run first because the other two check their item
 * counts against it. filtraTexto layers a text search over the kind's own filter, and the
 * destructor takes off any filter this object set while keeping the current row. The last choice
 * and the apply-to-all flag live in two file-level globals: escolhe and cancela write them, and
 * valorSelecionado, flagAplicarTodos and AplicaATodos read them.
 */
#include "consulta_padrao.h"

#include <QHash>
#include <QScopeGuard>
#include <cmath>

namespace nidral {

namespace {

// Set to true only through escolhe for a kind that offers the box, or through
// defineFlagAplicarTodos. Every constructor, cancela and each AplicaATodos run that finds it set
// put it back to false, so it lasts until the next of those.
bool g_aplicarTodos = false;
// The first configured column of the row that was current at the last escolhe, or empty when the
// rows were empty then. cancela does not touch it, so it can outlive the lookup that set it.
QString g_selecionado;

// Empty items are kept, so "a;;b" gives three items and "" gives one empty item. A blank list
// therefore still counts as one column when the counts are compared.
QStringList separa(const QString& lista)
{
    // Strictly ";": a blank is part of the item.
    return lista.split(QLatin1Char(';'));
}

// A buffer kind: table, title, fields, captions, widths.
struct ConfBuffer {
    // The reference table whose buffer is requested from FonteBuffers; kinds that share a
    // ConfBuffer read the same buffer.
    TTabelas tabela;
    const char* titulo;
    // Buffer column names, separated by ";". titulos and larguras must have the same number of
    // items, or TConf throws ErroConsulta when the lookup opens.
    const char* campos;
    const char* titulos;
    const char* larguras;
};

// Built once, on first use, as a function-local static. Kinds that insert the same ConfBuffer
// value show the same table, columns and title, and only filtroConsulta can tell them apart.
const QHash<int, ConfBuffer>& confsBuffer()
{
    static const QHash<int, ConfBuffer> c = [] {
        QHash<int, ConfBuffer> m;
        m.insert(tpiItens, {ttbEST_ITENS, "Busca Item",
                            "Codigo_do_Item;Descricao_do_Item;Unidade_Fiscal;Unidade_Interna;Tipo_do_Item;"
                            "Descricao_da_Familia;Descricao_do_Grupo;Descricao_da_Marca;Descricao_da_Cor_Tecido;"
                            "Codigo_Fornecedor;NCM",
                            "Cód. do Item;Descrição do Item;UN;UI;T;Família;Grupo;Marca;Cor;Fornecedor;NCM",
                            "75;200;30;30;20;100;100;60;100;63;55"});
        m.insert(tpiOCC, {ttbCOM_OCC, "Busca Ordem de Compra",
                          "Numero_da_OC;Codigo_da_Empresa;Razao_Social;Data_de_Emissao;Situacao_da_OC",
                          "Número;Empr;Fornecedor;Emissão;Situação", "60;40;300;80;80"});
        const ConfBuffer cfop{ttbCAD_CFO, "Busca CFOP de Entrada", "Codigo_Fiscal_de_Operacao;Descricao_do_CFO",
                              "Código;Descrição", "50;500"};
        m.insert(tpiCFOPE, cfop);
        // The outgoing CFOP kind copies the incoming one and changes only the title.
        // filtroConsulta then selects a different code range for each of the two.
        ConfBuffer saida = cfop;
        saida.titulo = "Busca CFOP de Saída";
        m.insert(tpiCFOPS, saida);
        m.insert(tpiUnidade, {ttbEST_UNIDADES, "Busca Unidade", "Sigla_da_Unidade;Descricao_da_Unidade",
                              "Sigla;Descrição", "50;150"});
        const ConfBuffer ccusto{ttbCOR_CCUSTO, "Busca Centro de Custo", "Codigo_CCusto;Descricao_CCusto;Tipo_de_Conta",
                                "Código;Descrição;Tipo", "60;180;40"};
        // The plain and EP centre-of-cost kinds share one configuration, as do the conta,
        // document, payment, plan and launch-type pairs below.
        m.insert(tpiCCusto, ccusto);
        m.insert(tpiCCustoEP, ccusto);
        const ConfBuffer conta{ttbCOR_CONTA, "Busca Conta", "Codigo_da_Conta;Descricao_da_Conta", "Código;Descrição",
                               "40;200"};
        m.insert(tpiConta, conta);
        m.insert(tpiContaEP, conta);
        const ConfBuffer docs{ttbCAD_TPDOCTOS, "Tipo do Documento",
                              "Codigo_do_Documento;Tipo_do_Documento;Serie_do_Documento;Descricao_do_documento",
                              "Código;Tipo;Série;Descrição", "40;35;35;300"};
        m.insert(tpiTpDoctos, docs);
        m.insert(tpiTpDoctosEP, docs);
        const ConfBuffer pagto{ttbCAD_TPPAGTO, "Tipo de Pagemento", "Tipo_do_Pagamento;Descricao_Tipo_Pagamento",
                               "Tipo;Descrição", "40;250"};
        m.insert(tpiTpPagto, pagto);
        m.insert(tpiTpPagtoEP, pagto);
        const ConfBuffer plano{ttbCOR_PLCONTAS, "Plano de Contas", "Codigo_Plano_Conta;Descricao_Plano_Conta;Tipo_de_Conta",
                               "Código;Descrição;Tipo", "80;300;40"};
        m.insert(tpiPlContas, plano);
        m.insert(tpiPlContasEP, plano);
        m.insert(tpiEstTpPagto, {ttbEST_TPPAGTO, "Tipo de Pagamento", "Tipo_de_Pagamento;Descricao_Tipo_Pagamento",
                                 "Tipo;Descrição", "40;250"});
        m.insert(tpiHistorico, {ttbCAD_HISTORIC, "Busca de Hitórico", "Codigo_do_Historico;Descricao_do_Historico",
                                "Código;Descrição", "100;400"});
        const ConfBuffer oper{ttbCAD_TPOPERAC, "Busca Tipo de Operação", "Tipo_de_Operacao;Descricao_Operacao",
                              "Código;Descrição", "40;300"};
        m.insert(tpiTpOperac, oper);
        m.insert(tpiTpOperacEV, oper);
        m.insert(tpiTpOperacEP, oper);
        m.insert(tpiTbPrCab, {ttbVEN_TBPRCAB, "Busca tabela de Preço", "Codigo_da_Tabela;Descricao_da_Tabela",
                              "Código;Descrição", "40;350"});
        m.insert(tpiEmpresas, {ttbCAD_EMPRESAS, "Busca Empresa", "Codigo_da_Empresa;Nome_Fantasia_Empresa",
                               "Codigo;Nome Fantasia Empresa", "75;200"});
        const ConfBuffer lanc{ttbCAD_TPLANC, "Consulta Tipo de Lançamento", "Tipo_de_Lancamento;Descricao_do_Lancamento",
                              "Tipo;Descrição", "40;200"};
        m.insert(tpiTpLanc, lanc);
        m.insert(tpiTpLancEV, lanc);
        m.insert(tpiTpLancEP, lanc);
        return m;
    }();
    return c;
}

// tamanho is the size of the built DataSet's Descricao field, and it also scales the width of the
// description column.
struct Lista {
    const char* titulo;
    int tamanho;
    QList<LinhaLista> linhas;
};

// The type text defaults to empty. The CSOSN and interest lists rely on this, and the constructor
// hides their Tipo column.
LinhaLista L(const char* c, const char* d, const char* t = "")
{
    return {QString::fromUtf8(c), QString::fromUtf8(d), QString::fromUtf8(t)};
}

const QHash<int, Lista>& listas()
{
    // Built once, on first use. The ICMS pair and the three CSOSN kinds point at one Lista, so
    // they show the same title and rows. PIS and COFINS share only their rows and keep their own
    // titles.
    static const QHash<int, Lista> l = [] {
        QHash<int, Lista> m;
        m.insert(tpiST, {"Busca ST", 121,
                         {L("0", "Operação sem substituição tributária.", "SEM ST"),
                          L("1", "Recolhimento substituição tributária integral pelo Emitente.", "Emitente"),
                          L("2", "Pagamento de substituição tributária efetuada pelo Destinatário, quando não efetuada ou efetuada a menor pelo substituto.", "Destinatário"),
                          L("3", "Antecipação tributária efetuada pelo Destinatário, apenas com complementação do diferencial de alíquota.", "Destinatário"),
                          L("4", "Antecipação tributária com MVA (Margem de Valor Agregado), efetuada pelo Destinatário,sem encerrar a fase de tributação.", "Destinatário"),
                          L("5", "Antecipação tributária com MVA (Margem de Valor Agregado), efetuada pelo Destinatário encerrando a fase de tributação.", "Destinatário")}});
        m.insert(tpiOrigem, {"Busca Origem deste Item", 66,
                             {L("0", "Nacional", "Nacional"), L("1", "Importação Direta", "Estrangeira"),
                              L("2", "Adquirido no mercado interno", "Estrangeira"),
                              L("3", "Com conteúdo de importação superior a 40%", "Nacional"),
                              L("4", "Decr. 288/67 e Leis 8.248/1991,8.387/1991,10.176/2001 e 11.484/2007", "Nacional"),
                              L("5", "Com conteúdo de importador inferior ou igual a 40%", "Nacional"),
                              L("6", "Import. direta, sem similar nacional, constante em lista da CAMEX", "Estrangeira"),
                              L("7", "Adq. merc. int., sem similar nacional, constante em lista da CAMEX", "Estrangeira"),
                              L("8", "Com conteúdo de importação superior a 70%", "Nacional")}});
        const Lista icms{"Busca CST ICMS", 60,
                         {L("00", "Tributação integralmente", "C"), L("10", "Tributação c/ cobrança de ICMS por ST", "C"),
                          L("20", "Com redução da base de cálculo", "C"),
                          L("30", "Isenta ou não tributada e com cobrança do ICMS por ST", "N"), L("40", "Isenta", "N"),
                          L("41", "Não tributada", "N"), L("50", "Suspensão", "N"), L("51", "Diferimento", "C"),
                          L("60", "Cobrado anteriormente por ST", "N"),
                          L("70", "Com redução da base de cálculo e com cobrança do ICMS por ST", "C"),
                          L("90", "Outras", "C")}};
        m.insert(tpiCST_ICMS, icms);
        m.insert(tpiCST_ICMSTN, icms);
        m.insert(tpiCST_IPI, {"Busca CST IPI", 35,
                              {L("00", "Entrada c/ recuperação de crédito", "C"), L("01", "Entrada tributada com alíquota zero", "C"),
                               L("02", "Entrada isenta", "N"), L("03", "Entrada não tributada", "N"), L("04", "Entrada imune", "N"),
                               L("05", "Entrada com suspensão", "N"), L("49", "Outras entradas", "C")}});
        const QList<LinhaLista> pis{
            L("50", "Com direito crédito-Vinc. exclus. receita tributada MI", "C"),
            L("51", "Com direito crédito-Vinc. exclus. receita não tributada MI", "C"),
            L("52", "Com direito crédito-Vinc. exclus. receita EXP", "C"),
            L("53", "Com direito crédito-Vinc. receita trib. e não trib. MI", "C"),
            L("54", "Com direito crédito-Vinc. receita trib. MI e EXP", "C"),
            L("55", "Com direito crédito-Vinc. receita não trib. MI E EXP", "C"),
            L("56", "Com direito crédito-Vinc. receita trib. e não trib. MI e EXP", "C"),
            L("60", "Créd. presumido-Aquis. vinc. exclus. a receita trib. MI", "C"),
            L("61", "Créd. presumido-Aquis. vinc. exclus. a receita não trib. MI", "C"),
            L("62", "Créd. presumido-Aquis. vinc. exclus. a receita EXP", "C"),
            L("63", "Créd. presumido-Aquis. vinc. a receitas trib. e não trib. MI", "C"),
            L("64", "Créd. presumido-Aquis. vinc. a receitas trib. MI e EXP", "C"),
            L("65", "Créd. presumido-Aquis. vinc. a receitas não trib. MI e EXP", "C"),
            L("66", "Créd. presumido-Aquis. vinc. a receitas trib. e não trib. MI e EXP", "C"),
            L("67", "Créd. presumido-Outras operaçäes", "C"),
            L("70", "Operação de aquisição sem direito a crédito", "C"),
            L("71", "Operação de aquisição com isenção", "N"), L("72", "Operação de aquisição com suspensão", "N"),
            L("73", "Operação de aquisição a alíquota zero", "C"),
            L("74", "Operação de aquisição sem incidência da contribuição", "N"),
            L("75", "Operação de aquisição por substituição tributária", "C"),
            L("98", "Outras operaçäes de entrada", "C"), L("99", "Outras operaçäes", "C")};
        m.insert(tpiCST_PIS, {"Busca CST PIS", 66, pis});
        m.insert(tpiCST_COFINS, {"Busca CST COFINS", 66, pis});
        m.insert(tpiCST_ISSQN, {"Busca CST ISSQN", 25,
                                {L("D", "Debitado", "D"), L("N", "Não tributado", "N"), L("I", "Isenta", "N"),
                                 L("S", "Substituta", "N"), L("R", "Retida", "N")}});
        const Lista csosn{"ICMS - Código de situação da Operação do Simples Nacional", 55,
                          {L("101", "Tributada com permissão de crédito"), L("102", "Tributada sem permissão de crédito"),
                           L("103", "Isenção para faixa de receita bruta"),
                           L("201", "Tributada com permissão de crédito com cobrança por ST"),
                           L("202", "Tributada sem permissão de crédito com cobrança por ST"),
                           L("203", "Isenção para faixa de receita bruta com cobrança por ST"), L("300", "Imune"),
                           L("400", "Não tributada"), L("500", "Cobrado anteriormente por ST ou por antecipação"),
                           L("900", "Outros")}};
        m.insert(tpiCSOSN, csosn);
        m.insert(tpiCSOSNEP, csosn);
        m.insert(tpiCSOSNTN, csosn);
        // These rows are built with two arguments, so each row's tipo is empty.
        const Lista juros{"Tipo taxa Juros", 10, {L("D", "1"), L("M", "30"), L("A", "365")}};
        m.insert(tpiTxJuros, juros);
        m.insert(tpiTxJurosEP, juros);
        m.insert(tpiNatFrete, {"Natureza do Frete", 81,
                               {L("0", "Vendas - com ônus suportado pelo estabelecimento vendedor.", "VEND/VENDEDOR"),
                                L("1", "Vendas - com ônus suportado pelo adquirente.", "VEND/ADQUIR."),
                                L("2", "Compras - (bens p/ revenda, matérias-prima, e outros, geradores de crédito", "COMP./C/CRED"),
                                L("3", "Compras - (bens p/ revenda, matérias-prima, e outros, não geradores de crédito", "COMP./S/CRED"),
                                L("4", "Transferência de produtos acabados entre estabelecimento, da pessoa jurídica", "T. ACABADOS"),
                                L("5", "Transferência de produtos em elaboração entre estabelecimentos da pessoa jurídica", "T. SEMI-ACAB"),
                                L("9", "Outras", "OUTRAS")}});
        m.insert(tpiTpFrete, {"Frete por Conta/Modalidade do Frete", 60,
                              {L("0", "Sem Ocorrência de Transporte.", "SEM TRANSPORTE"),
                               L("1", "Transporte contratado/Remetente   -CIF.", "REMETENTE (CIF)"),
                               L("2", "Transporte contratado/Destinatário-FOB.", "DESTINATARIO (FOB)"),
                               L("3", "Transporte contratado/Terceiros.", "TERCEIROS"),
                               L("4", "Transporte próprio/Remetente.", "PRÓPRIO/REMETENTE"),
                               L("5", "Transporte próprio/Destinatário.", "PRÓPRIO/DESTINATÁRIO")}});
        return m;
    }();
    return l;
}

// Looks the field up by name on every call. A field missing from the buffer reads as an empty
// string instead of raising.
QString texto(const DataSet& ds, const char* campo)
{
    const int i = ds.fieldIndex(QString::fromLatin1(campo));
    return i < 0 ? QString() : ds.value(i).toString().trimmed();
}

// The launch types whose operation column for the account's kind holds the
// operation ("like '%' + op + '%'").
DataSet::Filtro filtroLancamento(const QString& conta, const QString& operacao)
{
    // Only the account kinds "C", "X" and "A" choose a column. Any other value, including an empty
    // one, yields no column and so no filter at all.
    const char* coluna = conta == QLatin1String("C") ? "OpTpOper_Bco"
        : conta == QLatin1String("X")                ? "OpTpOper_Cxa"
        : conta == QLatin1String("A")                ? "OpTpOper_Apl"
                                                     : nullptr;
    if (!coluna)
        return {};
    // The captured column pointer refers to a string literal, so the predicate stays valid after
    // this function returns.
    return [coluna, operacao](const DataSet& ds) { return texto(ds, coluna).contains(operacao); };
}

DataSet::Filtro filtroOperacao(const QString& conta)
{
    // A row passes only when its OpConta contains the account kind and its Tipo_Movimento is "S".
    // Then account "C" accepts operation codes "05" and "14", and every other account accepts only
    // "06".
    return [conta](const DataSet& ds) {
        if (!texto(ds, "OpConta").contains(conta) || texto(ds, "Tipo_Movimento") != QLatin1String("S"))
            return false;
        const QString op = texto(ds, "Tipo_de_Operacao");
        if (conta == QLatin1String("C"))
            return op == QLatin1String("05") || op == QLatin1String("14");
        return op == QLatin1String("06");
    };
}

// Whole-number value of a code text; -1 when it is none.
int numero(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    // -1 fails both numeric CFOP tests, which need n >= 0 or n > 4000, so a non-numeric code is
    // never listed by them.
    return ok ? v : -1;
}

} // namespace

void TConf::defineCampos(const QString& campos)
{
    // Sets QtdColunas, which defineTitulos and defineLarguras compare against, so this call has to
    // come before either of them.
    Campos = separa(campos);
    QtdColunas = int(Campos.size());
}

void TConf::defineTitulos(const QString& titulos)
{
    const QStringList t = separa(titulos);
    // Throws before assigning anything, so a rejected call leaves the previous captions in place.
    if (t.size() != QtdColunas)
        throw ErroConsulta(QStringLiteral("ConsultaPadrão: Número de títulos diferente do número de campos"));
    TitulosColunas = t;
}

void TConf::defineLarguras(const QString& larguras)
{
    const QStringList l = separa(larguras);
    // The count is checked before LarguraColunas is cleared, so a rejected list leaves the old
    // widths intact.
    if (l.size() != QtdColunas)
        throw ErroConsulta(QStringLiteral("ConsultaPadrão: Número de Largura/Coluna diferente do número de campos"));
    LarguraColunas.clear();
    // Each item goes through toInt without a check, so a non-numeric width becomes 0 instead of
    // raising.
    for (const QString& s : l)
        LarguraColunas << s.toInt();
}

bool ofereceAplicarTodos(TTipoInformacao tipo)
{
    // Only these kinds offer the box. tpiCSOSN, tpiCSOSNTN, tpiCST_ICMSTN and the plain variants
    // of the EP kinds fall to false.
    switch (tipo) {
    case tpiCST_ICMS: case tpiCST_IPI: case tpiCST_PIS: case tpiCST_COFINS: case tpiCST_ISSQN: case tpiCSOSNEP:
    case tpiCCustoEP: case tpiContaEP: case tpiTpDoctosEP: case tpiTpPagtoEP: case tpiPlContasEP: case tpiTxJurosEP:
    case tpiTpLancEP:
        return true;
    default:
        return false;
    }
}

DataSet::Filtro filtroConsulta(TTipoInformacao tipo, const ContextoConsulta& c)
{
    // An empty Filtro means the kind shows every row, and configuraBuffer then leaves the buffer
    // unfiltered.
    switch (tipo) {
    case tpiItens:
        // Items are limited to type "F" only for a CT-e note; otherwise every item is shown.
        if (!c.cte)
            return {};
        return [](const DataSet& ds) { return texto(ds, "Tipo_do_Item") == QLatin1String("F"); };
    case tpiCFOPE:
        if (c.cte) {
            // For a CT-e, the codes start with "135" when its start and end states match, and with
            // "235" otherwise. The states are compared trimmed and in upper case, so " sp" and
            // "SP" match.
            const QString inicio = c.ufInicioCte.trimmed().toUpper() == c.ufFimCte.trimmed().toUpper()
                ? QStringLiteral("135") : QStringLiteral("235");
            return [inicio](const DataSet& ds) { return texto(ds, "Codigo_Fiscal_de_Operacao").startsWith(inicio); };
        } else {
            // For an ordinary note, "1" applies when the header's state equals the company's and
            // "2" otherwise, and the row test also checks a numeric range.
            const QString inicio = c.ufCabecalho.trimmed().toUpper() == c.ufEmpresa.trimmed().toUpper()
                ? QStringLiteral("1") : QStringLiteral("2");
            return [inicio](const DataSet& ds) {
                const QString cod = texto(ds, "Codigo_Fiscal_de_Operacao");
                const int n = numero(cod);
                // Using inicio "1", "1102" passes, "2102" fails the prefix, "5102" fails the
                // range, and a non-numeric code gives -1 and fails.
                return n >= 0 && n < 3999 && cod.startsWith(inicio);
            };
        }
    case tpiCFOPS:
        // The test is strictly above 4000, so a code of exactly 4000 or one that is not a number
        // is left out.
        return [](const DataSet& ds) { return numero(texto(ds, "Codigo_Fiscal_de_Operacao")) > 4000; };
    case tpiCCusto: case tpiCCustoEP:
        // Both centre-of-cost kinds keep only the rows whose Tipo_de_Conta is "A".
        return [](const DataSet& ds) { return texto(ds, "Tipo_de_Conta") == QLatin1String("A"); };
    case tpiPlContas: case tpiPlContasEP:
        // Compared as texts, as the plan's codes are ("2.01.001" >= "2").
        return [](const DataSet& ds) {
            return texto(ds, "Codigo_Plano_Conta") >= QLatin1String("2") && texto(ds, "Tipo_de_Conta") == QLatin1String("A");
        };
    case tpiTpLancEV:
        // The EV and EP kinds feed the same filter builders, and differ only in which pair of
        // context fields they pass. Both fields are trimmed first.
        return filtroLancamento(c.contaEV.trimmed(), c.operacaoEV.trimmed());
    case tpiTpLancEP:
        return filtroLancamento(c.contaEP.trimmed(), c.operacaoEP.trimmed());
    case tpiTpOperacEV:
        return filtroOperacao(c.contaEV.trimmed());
    case tpiTpOperacEP:
        return filtroOperacao(c.contaEP.trimmed());
    default:
        return {};
    }
}

int larguraConsulta(const QList<int>& larguras)
{
    // The item-buffer kind sums to 833 plus 25, giving 858. The unit kind sums to 200 plus 25,
    // giving 225, which is raised to the floor of 350.
    int soma = 25;
    for (int l : larguras)
        soma += l;
    return std::max(soma, 350);
}

bool listaConstruida(TTipoInformacao tipo, QString* titulo, int* tamanhoDescricao, QList<LinhaLista>* linhas)
{
    // Any of the three output pointers may be null to skip that value. A kind that is absent from
    // listas() returns false and writes nothing.
    auto i = listas().constFind(tipo);
    if (i == listas().constEnd())
        return false;
    if (titulo) *titulo = QString::fromUtf8(i->titulo);
    if (tamanhoDescricao) *tamanhoDescricao = i->tamanho;
    if (linhas) *linhas = i->linhas;
    return true;
}

// These accessors read and write the file-level globals directly, so the values remain after the
// ConsultaPadrao that set them is destroyed.
bool flagAplicarTodos() { return g_aplicarTodos; }
void defineFlagAplicarTodos(bool v) { g_aplicarTodos = v; }
QString valorSelecionado() { return g_selecionado; }

ConsultaPadrao::ConsultaPadrao(TTipoInformacao tipo, const ContextoConsulta& contexto, const FonteBuffers& buffers)
    : m_tipo(tipo)
{
    // Reset before anything can throw, so even an opening that fails leaves apply-to-all off.
    g_aplicarTodos = false;
    // Buffer kinds are tried first. Only kinds missing from confsBuffer fall through to the built
    // lists, and a kind found in neither throws.
    auto b = confsBuffer().constFind(tipo);
    if (b != confsBuffer().constEnd()) {
        configuraBuffer(b->tabela, QString::fromUtf8(b->titulo), QString::fromUtf8(b->campos),
                        QString::fromUtf8(b->titulos), QString::fromUtf8(b->larguras), filtroConsulta(tipo, contexto),
                        buffers);
        return;
    }
    QString titulo;
    int tamanho = 0;
    QList<LinhaLista> linhas;
    if (!listaConstruida(tipo, &titulo, &tamanho, &linhas))
        throw ErroConsulta(QStringLiteral("ConsultaPadrão: consulta sem configuração"));
    m_conf.TituloFormulario = titulo;
    // A built list always has these three columns, and the captions and widths below must keep
    // that count at three.
    m_conf.defineCampos(QStringLiteral("Codigo;Descricao;Tipo"));
    m_conf.defineTitulos(QStringLiteral("Código;Descrição;Tipo"));
    // Rounded halves to the even neighbour: a description of 25 is 164 wide.
    m_conf.defineLarguras(QStringLiteral("40;") + QString::number(qint64(std::nearbyint(tamanho * 6.58))) + QStringLiteral(";200"));
    m_conf.UsaTabela = false;
    // The in-memory table is owned by m_lista, so m_conf.dados stays valid exactly as long as this
    // object lives.
    m_lista = std::make_unique<DataSet>();
    // The Codigo field is sized 5, while the longest code in the lists has three characters.
    m_lista->addField(QStringLiteral("Codigo"), TipoCampo::Texto, 5);
    m_lista->addField(QStringLiteral("Descricao"), TipoCampo::Texto, tamanho);
    m_lista->addField(QStringLiteral("Tipo"), TipoCampo::Texto, 25);
    m_lista->open();
    for (const LinhaLista& l : linhas)
        m_lista->appendRecord({l.codigo, l.descricao, l.tipo});
    // The first row is made current so that escolhe without any navigation picks the first code.
    m_lista->first();
    m_conf.dados = m_lista.get();
    // Set only for the lists whose rows were built with an empty tipo.
    m_ocultaTipo = tipo == tpiCSOSN || tipo == tpiCSOSNEP || tipo == tpiCSOSNTN || tipo == tpiTxJuros
        || tipo == tpiTxJurosEP;
}

void ConsultaPadrao::configuraBuffer(TTabelas tabela, const QString& titulo, const QString& campos,
                                     const QString& titulos, const QString& larguras, const DataSet::Filtro& filtro,
                                     const FonteBuffers& buffers)
{
    // A missing source, a null buffer or an inactive buffer all throw the same error, which names
    // the table. Nothing in m_conf has been changed at that point.
    DataSet* ds = buffers ? buffers(tabela) : nullptr;
    if (!ds || !ds->active())
        throw ErroConsulta(QStringLiteral("ConsultaPadrão: tabela ") + IdentificadorTabela(tabela)
                           + QStringLiteral(" não carregada"));
    m_conf.TituloFormulario = titulo;
    m_conf.defineCampos(campos);
    m_conf.defineTitulos(titulos);
    m_conf.defineLarguras(larguras);
    m_conf.UsaTabela = true;
    m_conf.dados = ds;
    // Kept even when it is empty, so that filtraTexto can go back to exactly the kind's own
    // filter.
    m_filtroTipo = filtro;
    // The shared buffer is filtered only when the kind has a filter. m_filtrou then tells the
    // destructor that it must undo it.
    if (filtro) {
        ds->setFilter(filtro);
        ds->setFiltered(true);
        m_filtrou = true;
        // Moves to the first row that passes, since the row that was current before may now be
        // hidden.
        ds->first();
    }
}

ConsultaPadrao::~ConsultaPadrao()
{
    // Nothing needs undoing when no filter was ever set, for example for a kind without a filter
    // that was never searched.
    if (!m_filtrou || !m_conf.dados)
        return;
    // The buffer is never left filtered; the row that was current stays so.
    DataSet& ds = *m_conf.dados;
    QStringList campos;
    QVariantList valores;
    // Every field of the visible current row is captured, and find later uses them all as the key
    // to locate that row again.
    const bool tinha = !ds.isEmpty();
    if (tinha)
        for (int i = 0; i < ds.fieldCount(); ++i) {
            campos << ds.field(i).nome;
            valores << ds.value(i);
        }
    ds.setFiltered(false);
    ds.setFilter({});
    if (tinha) {
        // If no row matches, find gives a negative index and the buffer stays wherever removing
        // the filter left it.
        const int linha = ds.find(campos, valores);
        if (linha >= 0)
            ds.moveTo(linha);
    }
}

void ConsultaPadrao::filtraTexto(const QString& texto)
{
    DataSet& ds = dados();
    const QString t = texto.trimmed();
    // Text made only of spaces counts as empty. It restores the kind's own filter, or turns
    // filtering off when the kind has none.
    if (t.isEmpty()) {
        ds.setFilter(m_filtroTipo);
        ds.setFiltered(bool(m_filtroTipo));
    } else {
        QVector<int> colunas;
        // Only configured columns that the buffer actually has are searched. For a built list
        // these are Codigo, Descricao and Tipo.
        for (const QString& c : m_conf.Campos)
            if (const int i = ds.fieldIndex(c); i >= 0)
                colunas << i;
        // A copy is captured so that the predicate owns its own Filtro and never reaches back into
        // this object.
        const DataSet::Filtro tipo = m_filtroTipo;
        ds.setFilter([tipo, colunas, t](const DataSet& d) {
            if (tipo && !tipo(d))
                return false;
            // Each listed column's text is searched case-insensitively for a substring, so "isen"
            // matches "Isenta". A row passes on its first matching column, but only after passing
            // the kind's own filter.
            for (int i : colunas)
                if (d.value(i).toString().contains(t, Qt::CaseInsensitive))
                    return true;
            return false;
        });
        ds.setFiltered(true);
    }
    // Once it is set, m_filtrou stays true even if a later blank search turns filtering off. The
    // destructor's restore therefore still runs.
    m_filtrou = m_filtrou || ds.filtered();
    // first() is skipped when nothing passes.
    if (!ds.isEmpty())
        ds.first();
}

void ConsultaPadrao::escolhe(bool aplicarTodos)
{
    DataSet& ds = dados();
    // The value comes from the first configured column, for example Codigo_do_Item for the item
    // kind. An empty row set clears the previous selection.
    g_selecionado = ds.isEmpty() ? QString() : ds.value(ds.fieldIndex(m_conf.Campos.value(0))).toString();
    // The box's state is ignored for kinds that do not offer it, so through escolhe the flag can
    // only become true for those kinds.
    m_aplicarTodos = mostraAplicarTodos() && aplicarTodos;
    g_aplicarTodos = m_aplicarTodos;
}

void ConsultaPadrao::cancela()
{
    // g_selecionado is left unchanged, so valorSelecionado still returns the value of an earlier
    // choice.
    m_aplicarTodos = false;
    g_aplicarTodos = false;
}

void AplicaATodos(DataSet& buffer, const QStringList& colunas)
{
    // Returns at once unless the flag was set. Past this check, the scope guard clears the flag
    // and re-enables controls on every exit, including an exception from setValue or next.
    if (!g_aplicarTodos)
        return;
    const auto fim = qScopeGuard([&] {
        buffer.enableControls();
        g_aplicarTodos = false;
    });
    QVariantList valores;
    // All values are read from the current row before first() moves away from it. The loop then
    // writes them back in the same order, so valores[i] belongs to colunas[i].
    for (const QString& c : colunas)
        valores << buffer.value(c);
    buffer.disableControls();
    // The pass starts at the first row, so the row the values came from is also rewritten, with
    // its own values.
    buffer.first();
    while (!buffer.eof()) {
        buffer.edit();
        for (int i = 0; i < colunas.size(); ++i)
            buffer.setValue(colunas[i], valores[i]);
        buffer.next();   // posts the row
    }
}

} // namespace nidral
