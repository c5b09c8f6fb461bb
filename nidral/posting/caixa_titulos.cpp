// The payment of a posted note: a cash/bank movement (COR_MOVCONT) for a
// note paid at once, payable titles (PAG_TITULOS) for its installments.
// Each record carries the note as its origin.

#include "lancamento.h"
#include "passos_internos.h"

#include "daobde.h"
#include "dataset.h"
#include "log.h"
#include "modelo.h"

#include <QTime>

namespace nidral {

namespace {

// Columns the record takes from a working row of the same name.
void daLinha(TClasseBase& o, const DataSet& ds, std::initializer_list<const char*> fisicos, bool datasOpcionais = false)
{
    // Each physical name is turned into the working row's field name by NomeIdentificador; a
    // column the row lacks is skipped rather than failing, so one list works against rows that
    // carry only some of these columns.
    for (const char* f : fisicos) {
        const QString id = NomeIdentificador(QString::fromUtf8(f));
        const int k = ds.fieldIndex(id);
        if (k < 0) continue;
        const QVariant v = ds.value(k);
        // With datasOpcionais, a null value or an invalid QDate leaves the record's own value
        // untouched instead of writing an empty date; it is used only for the cheque and
        // discount-limit dates.
        if (datasOpcionais && (v.isNull() || (v.typeId() == QMetaType::QDate && !v.toDate().isValid()))) continue;
        o.setValor(id, v);
    }
}

// The record under the row's number when it is this note's own; otherwise
// a new number is drawn and a new record inserted.
QString gravaComOrigem(ContextoLancamento& c, TTabelas t, const QString& rotina, const QString& numeroLinha,
                       const std::function<void(TClasseBase&)>& preenche, bool& ok)
{
    const QString coluna = QStringLiteral("Numero do Lancamento");
    ok = true;
    // An empty row number means the row has no record yet, so it goes straight to a new insertion.
    if (!numeroLinha.isEmpty()) {
        auto atual = c.busca(t, {coluna}, {numeroLinha});
        // The stored record is reused only when its Lancamento_Gerador is this note's number and
        // its Sistema_Gerador is "IX". For example, a row number "120" whose record has
        // Lancamento_Gerador "98" while this note is "101" gets a fresh number, so that record is
        // left as it is.
        if (atual && atual->valor(QStringLiteral("Lancamento_Gerador")).toString().trimmed() == c.cab("Numero_do_Lancamento")
            && atual->valor(QStringLiteral("Sistema_Gerador")).toString().trimmed() == QLatin1String("IX")) {
            // preenche is applied over the existing record and the update goes by its number; ok
            // takes Atualizar's result and the same number is returned, so the row keeps it.
            preenche(*atual);
            ok = c.dao(t).Atualizar(*atual, {coluna}, {numeroLinha});
            return numeroLinha;
        }
    }
    // insereNovo draws the number under the routine name and returns it; on this path ok stays
    // true.
    return c.insereNovo(t, coluna, rotina, preenche);
}

} // namespace

// Runs only while the Atualiza_Caixa_Banco switch is on, and writes one movement from the first
// ECV row.
void movimentoCaixa(ContextoLancamento& c)
{
    if (!c.ligado("Atualiza_Caixa_Banco")) return;
    DataSet& ecv = c.buffer(NotaTrabalho::NotaECV);
    // Only the first ECV row is read; any further rows are not posted by this step.
    ecv.first();
    // The time is taken once, so the movement's Hora_Inclusao is the moment the step started.
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    auto preenche = [&](TClasseBase& o) {
        daLinha(o, ecv, {"Codigo da Conta", "Tipo da Conta", "Descricao da Conta", "Tipo de Operacao", "Descricao Operacao",
                         "Valor", "Valor do Desconto", "Valor do Juros", "Numero do Cheque", "Codigo do Documento",
                         "Tipo do Documento", "Serie do Documento", "Numero do Documento", "Codigo do Historico",
                         "Descricao do Historico", "Tipo do Lancamento", "Descricao do Lancamento", "Codigo CCusto",
                         "Descricao CCusto", "Cheque Pre-Datado", "Codigo Plano_Conta", "Descricao Plano_Conta"});
        daLinha(o, ecv, {"Data Cheque Descontado", "Data Cheque Pre-Datado"}, true);
        defineCampo(o, "Codigo da Empresa", c.cab("Codigo_da_Empresa"));
        defineCampo(o, "Nome Fantasia Empresa", c.cab("Nome_Fantasia_Empresa"));
        defineCampo(o, "Tipo Movimento", QStringLiteral("S"));
        // The movement is dated with the note's entry date, while Data_Inclusao and Hora_Inclusao
        // record when it was posted.
        defineCampo(o, "Data", c.ec().asDate(QStringLiteral("Data_de_Entrada")));
        defineCampo(o, "Sistema Gerador", QStringLiteral("IX"));
        defineCampo(o, "Empresa Gerador", c.cab("Codigo_da_Empresa"));
        // Lancamento Gerador, together with Sistema Gerador "IX", is what gravaComOrigem compares
        // to recognise this record as the note's own when the note is posted again.
        defineCampo(o, "Lancamento Gerador", c.cab("Numero_do_Lancamento"));
        defineCampo(o, "Tipo", QStringLiteral("F"));
        defineCampo(o, "Codigo do EmitDest", c.cab("Codigo"));
        defineCampo(o, "Nome Fantasia EmitDest", c.cab("Nome_Fantasia_EmitDest"));
        defineCampo(o, "Razao Social", c.cab("Razao_Social"));
        defineCampo(o, "Data_Inclusao", c.hoje);
        defineCampo(o, "Hora_Inclusao", hora);
    };
    bool ok = true;
    const QString numero = gravaComOrigem(c, ttbCOR_MOVCONT, QStringLiteral("MovCont"),
                                          ecv.asString(QStringLiteral("Numero_do_Lancamento_CxBc")).trimmed(), preenche, ok);
    // A failed update is logged as a warning and then thrown as ErroLancamento, which stops the
    // posting before the row's number is written back.
    if (!ok) {
        c.log.Texto().Atencao(QStringLiteral("Lançamento ") + numero + QStringLiteral(" não inserido na MovCont"));
        throw ErroLancamento(QStringLiteral("Lançamento ") + numero + QStringLiteral(" não inserido na MovCont"));
    }
    c.log.Texto().Simples(QStringLiteral("Lançamento ") + numero + QStringLiteral(" inserido na MovCont"));
    // The number goes back into the ECV row so that a later run finds and updates the same record
    // instead of inserting another.
    ecv.edit();
    ecv.setValue(QStringLiteral("Numero_do_Lancamento_CxBc"), numero);
    ecv.post();
}

void titulosPagar(ContextoLancamento& c)
{
    // Runs only while Atualiza_Contas_Pagar is on; each ECP row becomes one payable title.
    if (!c.ligado("Atualiza_Contas_Pagar")) return;
    DataSet& ecp = c.buffer(NotaTrabalho::NotaECP);
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    // The referenced document is the note's type and number joined by "/", e.g. type "NF" and
    // number "1234" give "NF/1234"; it is trimmed when stored.
    const QString referente = (c.cab("Tipo_do_Documento") + QLatin1Char('/') + c.cab("Numero_do_Documento"));
    for (ecp.first(); !ecp.eof(); ecp.next()) {
        // The lambda reads ecp's current record, so it fills the title from the row the loop is
        // on.
        auto preenche = [&](TClasseBase& o) {
            daLinha(o, ecp, {"Codigo do Documento", "Tipo do Documento", "Serie do Documento", "Numero do Documento",
                             "Tipo do Lancamento", "Descricao do Lancamento", "Data de Vencimento", "Data a Pagar",
                             "Valor do Documento", "Valor do Desconto", "Multa", "Taxa de Juros", "Tipo Taxa de Juros",
                             "NDias Taxa de Juros", "Tipo do Pagamento", "Descricao Tipo Pagamento", "Codigo da Conta",
                             "Descricao da Conta", "Observacoes", "Codigo CCusto", "Descricao CCusto", "Data Competencia",
                             "Codigo Plano_Conta", "Descricao Plano_Conta"});
            daLinha(o, ecp, {"Data Limite Desconto"}, true);
            defineCampo(o, "Codigo da Empresa", c.cab("Codigo_da_Empresa"));
            defineCampo(o, "Nome Fantasia Empresa", c.cab("Nome_Fantasia_Empresa"));
            defineCampo(o, "Codigo do Emitente", c.cab("Codigo"));
            defineCampo(o, "Tipo", c.cab("Tipo"));
            defineCampo(o, "Nome Fantasia EmitDest", c.cab("Nome_Fantasia_EmitDest"));
            defineCampo(o, "Data de Emissao", c.ec().asDate(QStringLiteral("Data_de_Emissao")));
            // The balance starts equal to the document value, as nothing has been paid on a new
            // title.
            defineCampo(o, "Saldo do Documento", ecp.asFloat(QStringLiteral("Valor_do_Documento")));
            defineCampo(o, "Razao Social", c.cab("Razao_Social"));
            defineCampo(o, "Data_Inclusao", c.hoje);
            defineCampo(o, "Hora_Inclusao", hora);
            defineCampo(o, "Sistema Gerador", QStringLiteral("IX"));
            defineCampo(o, "Lancamento Gerador", c.cab("Numero_do_Lancamento"));
            // Sequencia Gerador ties the title to its installment row, next to Lancamento Gerador
            // for the note itself.
            defineCampo(o, "Sequencia Gerador", ecp.asInteger(QStringLiteral("Sequencia_do_Lancamento")));
            defineCampo(o, "Documento Referente", referente.trimmed());
        };
        bool ok = true;
        const QString numero = gravaComOrigem(c, ttbPAG_TITULOS, QStringLiteral("Titulos"),
                                              ecp.asString(QStringLiteral("Numero_Lancamento_Titulos")).trimmed(), preenche, ok);
        // The first failing title stops the loop with ErroLancamento; titles already written in
        // earlier passes are not undone here.
        if (!ok) {
            c.log.Texto().Atencao(QStringLiteral("Título ") + numero + QStringLiteral(" não cadastrado "));
            throw ErroLancamento(QStringLiteral("Título ") + numero + QStringLiteral(" não cadastrado"));
        }
        // Written back per row, so a repeated posting reuses each installment's own title.
        ecp.edit();
        ecp.setValue(QStringLiteral("Numero_Lancamento_Titulos"), numero);
        ecp.post();
        c.log.Texto().Simples(QStringLiteral("Título ") + numero + QStringLiteral(" cadastrado"));
    }
}

} // namespace nidral
