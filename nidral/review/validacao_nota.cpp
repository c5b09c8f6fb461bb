/*
 * Runs the review checks on a working note's buffers and turns each problem into an Achado
 * appended to one shared list. ValidaNota calls the header, item, payable-installment and
 * cash/bank checks in that order and combines their results into podeImportar. Each check builds a
 * Coletor over the caller's list: its erro adds a blocking finding and clears the check's flag,
 * while aviso adds a non-blocking one. Checks that visit every row go through percorre, which
 * walks a buffer from its first row and puts the cursor back. registraValidacao and abaFinal read
 * the finished result, and proximaSequenciaParcela reuses the same walk to number a new
 * installment.
 */
#include "validacao_nota.h"

#include "arredondamento.h"
#include "controlessuspensos.h"
#include "dataset.h"
#include "log.h"

#include <set>

namespace nidral {

namespace {

// Column names are plain ASCII, so Latin-1 is enough for them; messages, tabs and hints have
// accented letters ("Operação") and go through u as UTF-8.
QString n(const char* c) { return QString::fromLatin1(c); }
QString u(const char* c) { return QString::fromUtf8(c); }

bool vazio(const DataSet& ds, const char* campo) { return ds.asString(n(campo)).trimmed().isEmpty(); }
bool semData(const DataSet& ds, const char* campo) { return !ds.asDate(n(campo)).isValid(); }
// The test is made on EmCentavos of the value rather than by exact double equality, so the field
// is judged at cent precision.
bool zerado(const DataSet& ds, const char* campo) { return EmCentavos(ds.asFloat(n(campo))) == 0; }

// Collects findings for one check. erro always blocks and sets ok to false. aviso never touches ok
// and carries no tab or hint, so it cannot mark an input or steer abaFinal.
struct Coletor {
    QList<Achado>& achados;
    bool ok = true;

    void erro(const QString& mensagem, const char* aba, const char* campo = "", const QString& item = {},
              const char* dica = "")
    {
        // The braces follow Achado's field order: tipo, bloqueia, mensagem, aba, campo, dica,
        // item.
        achados.append({Achado::Tipo::Erro, true, mensagem, u(aba), n(campo), u(dica), item});
        ok = false;
    }
    void aviso(const Achado::Tipo tipo, const QString& mensagem, const char* campo, const QString& item)
    {
        achados.append({tipo, false, mensagem, QString(), n(campo), QString(), item});
    }
};

// Walks a buffer from its first row and puts the cursor back afterwards.
template <typename F>
void percorre(DataSet& ds, F&& f)
{
    // The guard stays alive for the whole walk, including the first/next moves and the final
    // repositioning.
    ControlesSuspensos suspensos(ds);
    // recNo is restored only when it was above zero. A buffer that had no current record is left
    // where the walk stopped, at eof.
    const int volta = ds.recNo();
    ds.first();
    while (!ds.eof()) {
        // f reads the buffer's current row. If f moved the cursor, next() would advance from the
        // wrong row and rows would be skipped or repeated.
        f();
        ds.next();
    }
    if (volta > 0)
        ds.setRecNo(volta);
}

} // namespace

// Every header field is checked independently, so one call can add several findings.
bool ValidaCabecalho(const ContextoValidacao& c, QList<Achado>& achados)
{
    Coletor r{achados};
    const DataSet& ec = *c.notaEC;
    if (vazio(ec, "Codigo_da_Empresa"))
        r.erro(u("Em DADOS DA NOTA: Falta a Empresa"), kAbaDadosNota, "Codigo_da_Empresa", {},
               "Informe a Empresa destino");
    if (vazio(ec, "Tipo_de_Operacao"))
        r.erro(u("Em DADOS DA NOTA: Falta o Tipo de Operação"), kAbaDadosNota, "Tipo_de_Operacao", {},
               "Informe o Tipo de Operação");
    if (semData(ec, "Data_de_Entrada"))
        r.erro(u("Em DADOS DA NOTA: Falta a Data da Entrada"), kAbaDadosNota, "Data_de_Entrada", {},
               "Informe a Data da Entrada");
    if (vazio(ec, "CFO"))
        r.erro(u("Em DADOS DA NOTA: Falta o CFO"), kAbaDadosNota, "CFO", {}, "Informe o CFO");
    // An empty ST with temST set gives two findings: this one and the "Falta o ST" one just below.
    const QString st = ec.asString(n("Recolhimento_Substituicao")).trimmed();
    if (c.temST && (st.isEmpty() || st == QLatin1String("0")))
        r.erro(u("Em DADOS DA NOTA: Nota com ST informar valor maior que 0(Zero)"), kAbaTotais,
               "Recolhimento_Substituicao", {}, "Informe o ST");
    if (st.isEmpty())
        r.erro(u("Em DADOS DA NOTA: Falta o ST"), kAbaTotais, "Recolhimento_Substituicao", {}, "Informe o ST");
    // toInt gives 0 for non-numeric text, so only values such as "2" or higher require the
    // destination BCST and ST amount.
    if (st.toInt() > 1) {
        if (zerado(ec, "BC_Substituicao_Destinat"))
            r.erro(u("Em DADOS DA NOTA: Falta BCST Detinatário"), kAbaTotais, "BC_Substituicao_Destinat", {},
                   "Informe BCST");
        if (zerado(ec, "Vr_Substituicao_Destinat"))
            r.erro(u("Em DADOS DA NOTA: Falta Valor ST Destinatário"), kAbaTotais, "Vr_Substituicao_Destinat", {},
                   "Informe o valor do ST");
    }
    return r.ok;
}

bool ValidaItens(const ContextoValidacao& c, QList<Achado>& achados)
{
    Coletor r{achados};
    const DataSet& ec = *c.notaEC;
    DataSet& ei = *c.notaEI;
    // Without an active companies buffer ufDestino stays empty. A note with a UF then always
    // differs from it, so every CFO starting with '1' gets the out-of-state warning.
    QString ufDestino;
    if (c.empresas && c.empresas->active())
        ufDestino = c.empresas->lookup({n("Codigo_da_Empresa")}, {ec.asString(n("Codigo_da_Empresa"))},
                                       n("UF_Empresa")).toString().trimmed();
    const QString ufNota = ec.asString(n("UF")).trimmed();
    percorre(ei, [&] {
        const QString seq = ei.asString(n("Sequencia_do_Lancamento"));
        const QString codigo = ei.asString(n("Codigo_do_Item")).trimmed();
        // The inactive lookup runs only for a non-empty code and an active item buffer, and only
        // the exact text "S" counts as inactive.
        if (!codigo.isEmpty() && c.itensCadastro && c.itensCadastro->active()
            && c.itensCadastro->lookup({n("Codigo_do_Item")}, {codigo}, n("Inativo")).toString() == QLatin1String("S"))
            r.erro(u("Em ITENS: o Item ") + codigo + u(" está INATIVO"), kAbaDadosItem, "Codigo_do_Item", seq);
        if (codigo.isEmpty())
            r.erro(u("Em ITENS: Falta código para o Item ") + seq, kAbaDadosItem, "Codigo_do_Item", seq);
        // The factor is compared with exactly 0. A CT-e skips this check.
        if (!c.cte && ei.asFloat(n("Fator_de_Conversao")) == 0)
            r.erro(u("Em ITENS: Falta fator de conversão para o Item ") + seq, kAbaAjustes, "Fator_de_Conversao", seq);
        const QString cfo = ei.asString(n("CFO")).trimmed();
        // The else-if means an empty CFO gets one finding only. A CFO starting with '5' or '6' is
        // an output code and blocks.
        if (cfo.isEmpty())
            r.erro(u("Em ITENS: Falta CFO para o Item ") + seq, kAbaImpostos, "CFO", seq);
        else if (cfo.startsWith(QLatin1Char('5')) || cfo.startsWith(QLatin1Char('6')))
            r.erro(u("Em ITENS: CFO de Saída para o Item ") + seq, kAbaImpostos, "CFO", seq);
        // Only the first digit is compared with the state match. These two are warnings and never
        // block; an empty CFO triggers neither.
        if (ufNota != ufDestino && cfo.startsWith(QLatin1Char('1')))
            r.aviso(Achado::Tipo::Atencao, u("Em ITENS: CFO para o Item ") + seq + u(" deveria ser para Fora do Estado"),
                    "CFO", seq);
        if (ufNota == ufDestino && cfo.startsWith(QLatin1Char('2')))
            r.aviso(Achado::Tipo::Atencao,
                    u("Em ITENS: CFO para o Item ") + seq + u(" deveria ser para Dentro do Estado"), "CFO", seq);
        if (vazio(ei, "CSOSN"))
            r.erro(u("Em ITENS: Falta CSOSN para o Item ") + seq, kAbaImpostos, "CSOSN", seq);
        if (vazio(ei, "IPI_CST"))
            r.erro(u("Em ITENS: Falta IPI CST para o Item ") + seq, kAbaImpostos, "IPI_CST", seq);
        if (vazio(ei, "PIS_CST"))
            r.erro(u("Em ITENS: Falta PIS CST para o Item ") + seq, kAbaImpostos, "PIS_CST", seq);
        if (vazio(ei, "COFINS_CST"))
            r.erro(u("Em ITENS: Falta COFINS CST para o Item ") + seq, kAbaImpostos, "COFINS_CST", seq);
    });
    return r.ok;
}

// Applies only when Tipo_de_Pagamento is "P". Any other kind returns true and adds nothing.
bool ValidaVencimentosPagar(const ContextoValidacao& c, QList<Achado>& achados)
{
    const DataSet& ec = *c.notaEC;
    if (ec.asString(n("Tipo_de_Pagamento")) != QLatin1String("P"))
        return true;
    Coletor r{achados};
    DataSet& ecp = *c.notaECP;
    // With no installments there is one blocking finding and an early return. No row is walked and
    // no total is compared.
    if (ecp.isEmpty()) {
        r.erro(u("Não foram informados os vencimentos do Contas a Pagar"), kAbaVencimentos);
        return false;
    }
    // An invalid emission date skips the due-date-before-emission check but not the missing-date
    // one.
    const QDate emissao = ec.asDate(n("Data_de_Emissao"));
    double soma = 0;
    // insert().second is false for a number already seen. Only the later installments of a
    // repeated number are flagged; the first is not.
    std::set<int> numeros;
    percorre(ecp, [&] {
        const QString seq = ecp.asString(n("Sequencia_do_Lancamento"));
        auto falta = [&](const char* texto, const char* campo) {
            r.erro(u(texto) + seq, kAbaVencimentos, campo, seq);
        };
        // Each installment is known by its number (the posting keys the
        // titles on it): a number used twice would post one over the other.
        if (!numeros.insert(ecp.asInteger(n("Sequencia_do_Lancamento"))).second)
            falta("Em VENCIMENTOS: Número repetido para o Item ", "Sequencia_do_Lancamento");
        if (vazio(ecp, "Codigo_da_Conta"))
            falta("Em VENCIMENTOS: Falta o código da Conta para o Item ", "Codigo_da_Conta");
        if (vazio(ecp, "Tipo_do_Lancamento"))
            falta("Em VENCIMENTOS: Falta o tipo do Lançamento para o Item ", "Tipo_do_Lancamento");
        if (vazio(ecp, "Codigo_do_Documento"))
            falta("Em VENCIMENTOS: Falta o Código do documento para o Item ", "Codigo_do_Documento");
        if (vazio(ecp, "Numero_do_Documento"))
            falta("Em VENCIMENTOS: Falta o Número do documento para o Item ", "Numero_do_Documento");
        const QDate vencimento = ecp.asDate(n("Data_de_Vencimento"));
        if (!vencimento.isValid())
            falta("Em VENCIMENTOS: Falta a data de Vencimento para o Item ", "Data_de_Vencimento");
        else if (emissao.isValid() && vencimento < emissao)
            falta("Em VENCIMENTOS: Data de Vencimento menor que a Emissão para o Item ", "Data_de_Vencimento");
        if (semData(ecp, "Data_a_Pagar"))
            falta("Em VENCIMENTOS: Falta a data a Pagar para o Item ", "Data_a_Pagar");
        // A value that is zero or negative in cents counts as missing. For example, 0.001 is
        // flagged.
        if (EmCentavos(ecp.asFloat(n("Valor_do_Documento"))) <= 0)
            falta("Em VENCIMENTOS: Falta o valor do Lançamento para o Item ", "Valor_do_Documento");
        if (vazio(ecp, "Tipo_do_Pagamento"))
            falta("Em VENCIMENTOS: Falta a forma de pagamento para o Item ", "Tipo_do_Pagamento");
        // The running sum is rounded to four decimals after each installment, so float error from
        // many small amounts does not build up before the cent comparison.
        soma = ArredondaPar(soma + ecp.asFloat(n("Valor_do_Documento")), 4);
    });
    // This finding is appended directly with bloqueia false and leaves r.ok alone. It is logged as
    // an error, but it neither stops the posting nor is chosen by abaFinal.
    if (!IgualCentavos(soma, ec.asFloat(n("Valor_Nota_Fiscal"))))
        achados.append({Achado::Tipo::Erro, false, u("Em VENCIMENTOS: Valor dos vencimentos diferente do total da Nota"),
                        u(kAbaVencimentos), n("Valor_do_Documento"), QString(), QString()});
    return r.ok;
}

// Applies only when Tipo_de_Pagamento is "V". It checks the entry's current row only; no walk is
// made.
bool ValidaCaixaBanco(const ContextoValidacao& c, QList<Achado>& achados)
{
    const DataSet& ec = *c.notaEC;
    if (ec.asString(n("Tipo_de_Pagamento")) != QLatin1String("V"))
        return true;
    Coletor r{achados};
    const DataSet& ecv = *c.notaECV;
    if (ecv.isEmpty()) {
        r.erro(u("Em VENCIMENTOS: Não foram informados os vencimentos do Caixa/Banco"), kAbaVencimentos);
        return false;
    }
    auto falta = [&](bool condicao, const char* texto, const char* campo) {
        if (condicao)
            r.erro(u(texto), kAbaVencimentos, campo);
    };
    falta(vazio(ecv, "Codigo_da_Conta"), "Em VENCIMENTOS: Falta o código da Conta", "Codigo_da_Conta");
    falta(vazio(ecv, "Tipo_de_Operacao"), "Em VENCIMENTOS: Falta o Tipo de Operação", "Tipo_de_Operacao");
    falta(vazio(ecv, "Tipo_do_Lancamento"), "Em VENCIMENTOS: Falta o Tipo do Lançamento", "Tipo_do_Lancamento");
    falta(vazio(ecv, "Codigo_do_Documento"), "Em VENCIMENTOS: Falta o Código do Documento", "Codigo_do_Documento");
    falta(vazio(ecv, "Numero_do_Documento"), "Em VENCIMENTOS: Falta o Número do Documento", "Numero_do_Documento");
    falta(vazio(ecv, "Descricao_do_Historico"), "Em VENCIMENTOS: Falta o Histórico do Lançamento",
          "Descricao_do_Historico");
    // The entry's Valor must match the note's total at cent precision.
    falta(!IgualCentavos(ecv.asFloat(n("Valor")), ec.asFloat(n("Valor_Nota_Fiscal"))),
          "Em VENCIMENTOS: Valor do Lançamento diferente do total da Nota", "Valor");
    // The cheque number is required only when the account type is "C".
    falta(ecv.asString(n("Tipo_da_Conta")) == QLatin1String("C") && vazio(ecv, "Numero_do_Cheque"),
          "Em VENCIMENTOS: Falta o Número do Cheque", "Numero_do_Cheque");
    return r.ok;
}

// Scans from the last finding backwards and returns the tab of the first one that both names a tab
// and blocks. Warnings and the non-blocking total mismatch are passed over.
QString ResultadoValidacao::abaFinal() const
{
    for (auto it = achados.crbegin(); it != achados.crend(); ++it)
        if (!it->aba.isEmpty() && it->bloqueia)
            return it->aba;
    return QString();
}

// Each result is stored in its own variable before being combined. Folding the four calls into one
// && chain would stop at the first false and drop the later checks' findings.
ResultadoValidacao ValidaNota(const ContextoValidacao& c)
{
    ResultadoValidacao r;
    // All four run, whatever the ones before found.
    const bool cabecalho = ValidaCabecalho(c, r.achados);
    const bool itens = ValidaItens(c, r.achados);
    const bool pagar = ValidaVencimentosPagar(c, r.achados);
    const bool caixa = ValidaCaixaBanco(c, r.achados);
    r.podeImportar = cabecalho && itens && pagar && caixa;
    return r;
}

// Attention findings go to Atencao lines and every other finding goes to Erro lines, including the
// non-blocking total mismatch.
void registraValidacao(TLog& log, const ResultadoValidacao& r)
{
    for (const Achado& a : r.achados) {
        if (a.tipo == Achado::Tipo::Atencao)
            log.Texto().Atencao(a.mensagem);
        else
            log.Texto().Erro(a.mensagem);
    }
    if (!r.podeImportar)
        log.Texto().Erro(QStringLiteral("Nota não importada verificar"));
}

// Takes the highest number in use plus one, and the walk leaves the cursor where it was. For
// example, numbers 1, 2 and 4 give 5, and an empty buffer gives 1.
int proximaSequenciaParcela(DataSet& notaECP)
{
    int maior = 0;
    percorre(notaECP, [&] { maior = std::max(maior, notaECP.asInteger(n("Sequencia_do_Lancamento"))); });
    return maior + 1;
}

} // namespace nidral
