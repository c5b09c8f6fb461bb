/*
 * Maps each tax code to the item column that stores it and turns code values into open edit
 * groups, a one-letter class and a list of columns to clear. The helpers skip absent columns, so a
 * buffer lacking a column loses only that write. ajustaCampos writes only while the row is in
 * edit. escreveCodigo puts the row in edit, writes the code and then runs ajustaCampos, and the
 * bulk functions call escreveCodigo for each row through percorreLinhas. The file also computes
 * the PIS/COFINS base and amount, the header's ST collection type and the sum of ST items.
 */
#include "codigos_fiscais.h"

#include "arredondamento.h"
#include "dataset.h"
#include "textos_carga.h"
#include "percorrelinhas.h"

namespace nidral {

namespace {

QString n(const char* c) { return QString::fromLatin1(c); }

QString texto(const DataSet& ds, const QString& campo)
{
    // A missing column reads as an empty string, which the edit rules treat as a closed or blank
    // code.
    return ds.hasField(campo) ? ds.asString(campo).trimmed() : QString();
}

// A cleared column: 0 for numbers, empty for texts and dates.
void zera(DataSet& ds, const QString& campo)
{
    // An absent column is skipped. The field type decides the cleared value, and dates get a null
    // variant, not an empty string.
    const int i = ds.fieldIndex(campo);
    if (i < 0)
        return;
    switch (ds.field(i).tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
        ds.setValue(i, QString());
        break;
    case TipoCampo::Data:
    case TipoCampo::DataHora:
    case TipoCampo::Hora:
        ds.setValue(i, QVariant());
        break;
    default:
        ds.setValue(i, 0);
    }
}

void poe(DataSet& ds, const QString& campo, const QVariant& v)
{
    if (ds.hasField(campo))
        ds.setValue(campo, v);
}

// The seven ICMS columns cleared by situations that carry no ICMS; the list is built once.
const QStringList& seteICMS()
{
    static const QStringList c{n("Aliquota_Reduzida_BCICMS"), n("ICMS_BC"), n("Aliquota_de_ICMS"), n("Valor_do_ICMS"),
                               n("ICMS_ST_BC"), n("MVA"), n("ICMS_ST_Valor")};
    return c;
}

struct ColunasPisCofins {
    QString cst, aux, aliquota, base, valor;
};

// Any tax other than COFINS gets the PIS columns.
ColunasPisCofins colunasPisCofins(CodigoFiscal imposto)
{
    if (imposto == CodigoFiscal::COFINS)
        return {n("COFINS_CST"), n("COFINS_CST_Aux"), n("COFINS_Aliquota"), n("COFINS_BC"), n("COFINS_Valor")};
    return {n("PIS_CST"), n("PIS_CST_Aux"), n("PIS_Aliquota"), n("PIS_BC"), n("PIS_Valor")};
}

// An empty code closes the group; "00", "49" and "01" open it; "02" to "05" close it. Any other
// value returns nullopt, so the group keeps its state.
std::optional<bool> abertoIPI(const QString& cst)
{
    if (cst.isEmpty())
        return false;
    if (cst == QLatin1String("00") || cst == QLatin1String("49") || cst == QLatin1String("01"))
        return true;
    if (cst == QLatin1String("02") || cst == QLatin1String("03") || cst == QLatin1String("04") || cst == QLatin1String("05"))
        return false;
    return std::nullopt;
}

// The group is open unless the code is empty or its class is "N".
bool abertoPisCofins(const QString& cst) { return !cst.isEmpty() && classeCSTPisCofins(cst) != QLatin1String("N"); }

bool abertoISSQN(const QString& codigo) { return !codigo.isEmpty() && classeISSQN(codigo) != QLatin1String("N"); }

void edicoesICMS(const QString& tipoTributacao, EdicoesImpostos& e)
{
    // A blank situation closes all three ICMS groups, while an unknown CST leaves them unset so
    // they keep their state.
    if (tipoTributacao.isEmpty()) {
        e.icmsReducao = e.icmsProprio = e.icmsST = false;
        return;
    }
    const RegraICMS r = regraICMS(tipoTributacao);
    if (!r.conhecida)
        return;
    e.icmsReducao = r.reducao;
    e.icmsProprio = r.proprio;
    e.icmsST = r.st;
}

} // namespace

QString colunaCodigo(CodigoFiscal codigo)
{
    switch (codigo) {
    case CodigoFiscal::ICMS: return n("Tipo_Tributacao");
    case CodigoFiscal::CSOSN: return n("CSOSN");
    case CodigoFiscal::IPI: return n("IPI_CST");
    case CodigoFiscal::PIS: return n("PIS_CST");
    case CodigoFiscal::COFINS: return n("COFINS_CST");
    case CodigoFiscal::ISSQN: return n("Tributacao_de_ISSQN");
    case CodigoFiscal::CFOP: return n("CFO");
    }
    // This is reached only for a value outside the enumeration.
    return {};
}

QString classeISSQN(const QString& codigo)
{
    // Only the first character after trimming counts, and it is case-sensitive. For example, "
    // S01" gives "S", which maps to "N"; "s01" gives empty.
    const QString c = codigo.trimmed().left(1);
    if (c == QLatin1String("D"))
        return n("D");
    if (c == QLatin1String("I") || c == QLatin1String("N") || c == QLatin1String("R") || c == QLatin1String("S"))
        return n("N");
    return {};
}

RegraICMS regraICMS(const QString& tipoTributacao)
{
    // The CST is the two characters after the origin digit, so "020" gives "20". A value shorter
    // than three characters never matches the table and yields an unknown rule.
    const QString cst = tipoTributacao.trimmed().mid(1, 2);
    const QStringList semST{n("ICMS_ST_BC"), n("MVA"), n("ICMS_ST_Valor")};
    RegraICMS r;
    r.conhecida = true;
    // Each table row sets, in order, conhecida, reducao, proprio, st, classe and zerar. For
    // example, "20" opens reduction and own ICMS, stores "D" and clears the three ST columns. A
    // CST not in the table falls through to a default rule with conhecida false.
    if (cst == QLatin1String("00"))
        r = {true, false, true, false, n("D"), semST};
    else if (cst == QLatin1String("10"))
        r = {true, true, true, true, n("S"), {n("Aliquota_Reduzida_BCICMS")}};
    else if (cst == QLatin1String("20"))
        r = {true, true, true, false, n("D"), semST};
    else if (cst == QLatin1String("30"))
        r = {true, true, true, true, n("S"), seteICMS()};
    else if (cst == QLatin1String("40"))
        r = {true, false, false, false, n("I"), seteICMS()};
    else if (cst == QLatin1String("41"))
        r = {true, false, false, false, n("N"), seteICMS()};
    else if (cst == QLatin1String("50") || cst == QLatin1String("51"))
        r = {true, false, false, false, n("O"), seteICMS()};
    else if (cst == QLatin1String("60"))
        r = {true, false, false, true, n("S"), {}};
    else if (cst == QLatin1String("70"))
        r = {true, true, true, true, n("S"), {}};
    else if (cst == QLatin1String("90"))
        r = {true, true, true, true, n("O"), {}};
    else
        r = RegraICMS{};
    return r;
}

EdicoesImpostos edicoesDoItem(const DataSet& itens)
{
    EdicoesImpostos e;
    // An empty buffer returns every group unset.
    if (itens.isEmpty())
        return e;
    // CSOSN and CFOP have no edit group, so they are not read.
    edicoesICMS(texto(itens, n("Tipo_Tributacao")), e);
    e.ipi = abertoIPI(texto(itens, n("IPI_CST")));
    e.pis = abertoPisCofins(texto(itens, n("PIS_CST")));
    e.cofins = abertoPisCofins(texto(itens, n("COFINS_CST")));
    e.issqn = abertoISSQN(texto(itens, n("Tributacao_de_ISSQN")));
    return e;
}

EdicoesImpostos ajustaCampos(DataSet& itens, CodigoFiscal codigo)
{
    EdicoesImpostos e;
    if (itens.isEmpty())
        return e;
    // Captured once: a row that is only browsed gets its edit state computed but nothing written.
    const bool editando = itens.isEditing();
    const QString valor = texto(itens, colunaCodigo(codigo));
    switch (codigo) {
    case CodigoFiscal::ICMS: {
        edicoesICMS(valor, e);
        const RegraICMS r = regraICMS(valor);
        // A blank or unknown ICMS situation leaves the stored class and amounts untouched.
        if (editando && !valor.isEmpty() && r.conhecida) {
            poe(itens, n("Tributacao_de_ICMS"), r.classe);
            for (const QString& c : r.zerar)
                zera(itens, c);
        }
        break;
    }
    case CodigoFiscal::IPI: {
        e.ipi = abertoIPI(valor);
        if (!editando || valor.isEmpty())
            break;
        QString classe;
        // IPI classes: "00" and "01" give D; "49", "04" and "05" give O; "02" gives I; "03" gives
        // N. Any other code keeps the stored class.
        if (valor == QLatin1String("00") || valor == QLatin1String("01"))
            classe = n("D");
        else if (valor == QLatin1String("49") || valor == QLatin1String("04") || valor == QLatin1String("05"))
            classe = n("O");
        else if (valor == QLatin1String("02"))
            classe = n("I");
        else if (valor == QLatin1String("03"))
            classe = n("N");
        if (!classe.isEmpty())
            poe(itens, n("Tributacao_de_IPI"), classe);
        // "02" to "05" clear rate, base and amount. "49" opens the edit but stores class O.
        if (valor == QLatin1String("02") || valor == QLatin1String("03") || valor == QLatin1String("04")
            || valor == QLatin1String("05"))
            for (const char* c : {"Aliquota_de_IPI", "IPI_BC", "Valor_do_IPI"})
                zera(itens, n(c));
        break;
    }
    case CodigoFiscal::PIS:
    case CodigoFiscal::COFINS: {
        const bool aberto = abertoPisCofins(valor);
        (codigo == CodigoFiscal::PIS ? e.pis : e.cofins) = aberto;
        const ColunasPisCofins c = colunasPisCofins(codigo);
        // The auxiliary class is written even for an empty code.
        if (editando)
            poe(itens, c.aux, classeCSTPisCofins(valor));
        // A closed code clears rate, base and amount only when the base is already zero. For
        // example, class "N" with a base of 100 keeps all three.
        if (editando && !aberto && itens.hasField(c.base) && itens.asFloat(c.base) == 0.0) {
            zera(itens, c.aliquota);
            zera(itens, c.base);
            zera(itens, c.valor);
        }
        break;
    }
    case CodigoFiscal::ISSQN: {
        e.issqn = abertoISSQN(valor);
        // The ISSQN auxiliary class is written only for a non-empty code, but an empty code still
        // counts as closed and clears the columns below.
        if (editando && !valor.isEmpty())
            poe(itens, n("Tributacao_de_ISSQN_Aux"), classeISSQN(valor));
        if (editando && !*e.issqn) {
            for (const char* c : {"Aliquota_de_ISSQN", "ISSQN_BC", "Valor_do_ISSQN", "Codigo_Servico", "ISSQN_Municipio"})
                zera(itens, n(c));
            if (itens.hasField(n("ISSQN_UF")))
                itens.setValue(n("ISSQN_UF"), QString());
        }
        break;
    }
    // CSOSN and CFOP values are written as they are, with no class or clearing.
    case CodigoFiscal::CSOSN:
    case CodigoFiscal::CFOP:
        break;
    }
    return e;
}

void escreveCodigo(DataSet& itens, CodigoFiscal codigo, const QString& valor)
{
    if (itens.isEmpty())
        return;
    if (!itens.isEditing())
        itens.edit();
    itens.setValue(colunaCodigo(codigo), valor);
    ajustaCampos(itens, codigo);
    // "70" and "74" clear rate, base and amount whatever the base is, unlike the zero-base
    // condition inside ajustaCampos.
    if (codigo == CodigoFiscal::PIS || codigo == CodigoFiscal::COFINS) {
        const QString cst = valor.trimmed();
        if (cst == QLatin1String("70") || cst == QLatin1String("74")) {
            const ColunasPisCofins c = colunasPisCofins(codigo);
            zera(itens, c.aliquota);
            zera(itens, c.base);
            zera(itens, c.valor);
        }
    }
}

void aplicaCodigoATodos(DataSet& itens, CodigoFiscal codigo)
{
    if (itens.isEmpty())
        return;
    // The value is read once from the current row, so every row receives the same code.
    const QString valor = itens.asString(colunaCodigo(codigo));
    percorreLinhas(itens, [&](DataSet& ds) { escreveCodigo(ds, codigo, valor); });
}

int substituiCodigo(DataSet& itens, CodigoFiscal codigo, const QString& de, const QString& para)
{
    // Both codes are trimmed; if either is empty, nothing changes and 0 is returned.
    const QString origem = de.trimmed(), destino = para.trimmed();
    if (origem.isEmpty() || destino.isEmpty() || itens.isEmpty())
        return 0;
    const QString coluna = colunaCodigo(codigo);
    int mudados = 0;
    percorreLinhas(itens, [&](DataSet& ds) {
        const QString atual = ds.asString(coluna).trimmed();
        // When `de` equals `para`, no row passes this test, so the result is 0.
        if (atual != origem || atual == destino)
            return;
        escreveCodigo(ds, codigo, destino);
        ++mudados;
    });
    return mudados;
}

bool calculaPisCofinsItem(DataSet& itens, CodigoFiscal imposto)
{
    const ColunasPisCofins c = colunasPisCofins(imposto);
    if (itens.isEmpty())
        return false;
    const double aliquota = itens.asFloat(c.aliquota);
    // A zero, negative or NaN rate returns false without putting the row in edit.
    if (!(aliquota > 0))
        return false;
    if (!itens.isEditing())
        itens.edit();
    // The base is rounded to four places and the amount cut to cents. For example, base 123.45 at
    // 1.65 gives 2.036925, stored as 2.03.
    const double base = ArredondaPar(itens.asFloat(n("Preco_Total")) - itens.asFloat(n("Valor_Desconto_Total"))
                                         + itens.asFloat(n("Valor_Frete_Total")) + itens.asFloat(n("Valor_Seguro_Total"))
                                         + itens.asFloat(n("Valor_OutDesp_Total")),
                                     4);
    itens.setValue(c.base, base);
    itens.setValue(c.valor, TruncaDecimais(2, base * aliquota / 100.0));
    // Unlike escreveCodigo, this posts the row.
    itens.post();
    return true;
}

int aplicaAliquotaATodos(DataSet& itens, CodigoFiscal imposto)
{
    const ColunasPisCofins c = colunasPisCofins(imposto);
    if (itens.isEmpty())
        return 0;
    // The rate is read once from the current row and rounded to four places before the loop.
    const double aliquota = ArredondaPar(itens.asFloat(c.aliquota), 4);
    int mudados = 0;
    percorreLinhas(itens, [&](DataSet& ds) {
        // Rows of class "N" are skipped and not counted; every other row is counted even if its
        // values do not change.
        if (classeCSTPisCofins(ds.asString(c.cst)) == QLatin1String("N"))
            return;
        ds.edit();
        ds.setValue(c.aliquota, aliquota);
        // A positive rate goes through calculaPisCofinsItem, which posts; a zero rate writes base
        // and amount as 0 here.
        if (aliquota > 0) {
            calculaPisCofinsItem(ds, imposto);
        } else {
            ds.setValue(c.base, 0.0);
            ds.setValue(c.valor, 0.0);
        }
        ++mudados;
    });
    return mudados;
}

std::optional<RecolhimentoST> recolhimentoST(const QString& valor)
{
    const QString v = valor.trimmed();
    // An empty value has no label, closed edits and zera set.
    if (v.isEmpty())
        return RecolhimentoST{QString(), false, true};
    bool ok = false;
    const int i = v.toInt(&ok);
    // A value that is not an integer, or an integer outside 0..5, gives nullopt, so label and
    // edits stay as they were.
    if (!ok)
        return std::nullopt;
    switch (i) {
    case 0: return RecolhimentoST{n("SEM ST"), false, true};
    case 1: return RecolhimentoST{n("EMITENTE"), false, true};
    case 2:
    case 3:
    case 4:
    case 5: return RecolhimentoST{QStringLiteral("DESTINAT-RIO"), true, false};
    default: return std::nullopt;
    }
}

std::optional<RecolhimentoST> ajustaRecolhimentoST(DataSet& cabecalho)
{
    if (cabecalho.isEmpty())
        return std::nullopt;
    const auto r = recolhimentoST(texto(cabecalho, n("Recolhimento_Substituicao")));
    // An unknown value or a type that keeps the destination values returns without touching the
    // header.
    if (!r || !r->zera)
        return r;
    const QString bc = n("BC_Substituicao_Destinat"), vr = n("Vr_Substituicao_Destinat");
    // The header is put in edit only when some destination value is non-zero, so an already
    // cleared header is not edited.
    const bool tem = (cabecalho.hasField(bc) && cabecalho.asFloat(bc) != 0.0)
                     || (cabecalho.hasField(vr) && cabecalho.asFloat(vr) != 0.0);
    if (tem) {
        if (!cabecalho.isEditing())
            cabecalho.edit();
        poe(cabecalho, bc, 0.0);
        poe(cabecalho, vr, 0.0);
    }
    return r;
}

double somaItensST(DataSet& cabecalho, DataSet& itens)
{
    double soma = 0;
    // The column indexes are looked up once and rows are read by index. If either column is
    // missing the loop does not run and the sum is 0.
    const int cTrib = itens.fieldIndex(n("Tributacao_de_ICMS")), cTotal = itens.fieldIndex(n("Preco_Total"));
    for (int l = 0, total = itens.recordCount(); cTrib >= 0 && cTotal >= 0 && l < total; ++l)
        if (itens.valueAt(l, cTrib).toString().trimmed() == QLatin1String("S"))
            soma = ArredondaPar(soma + itens.valueAt(l, cTotal).toDouble(), 4);
    // With an empty header the sum is returned and nothing is written.
    if (cabecalho.isEmpty())
        return soma;
    if (!cabecalho.isEditing())
        cabecalho.edit();
    cabecalho.setValue(n("Soma_Itens_Substituicao"), soma);
    cabecalho.post();
    return soma;
}

} // namespace nidral
