/*
 * Gathers the clerk's choices for an imported note, such as operation, account, launch type,
 * payment form, cash operation, history and apportionment, either from the supplier's latest
 * posted note in the company or from the company's section of Nidral.ini. Both sources fill the
 * same EscolhasNota maps keyed by field identifiers, plus a rateio code and an origem text naming
 * where the choices came from. aplicaEscolhas then writes them into a NotaTrabalho: header fields
 * only where they are still open, installment and cash rows always, and returns how many values it
 * set.
 */
#include "escolhas.h"

#include "catalogo.h"
#include "dataset.h"
#include "nota_trabalho.h"
#include "rateio.h"
#include "transacao.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

namespace nidral {

namespace {

// Columns of each buffer that are the clerk's choice, physical names.
const char* const kCabecalho[] = {"Tipo de Operacao", "Descricao da Operacao", "Recolhimento Substituicao"};
// Installment (ECP) choices; kAvista below lists the cash (ECV) ones.
const char* const kParcela[] = {"Codigo da Conta", "Descricao da Conta", "Tipo da Conta", "Tipo do Lancamento",
                                "Descricao do Lancamento", "Tipo do Pagamento", "Descricao Tipo Pagamento",
                                "Tipo de Operacao", "Descricao Operacao", "Codigo CCusto", "Descricao CCusto"};
// Read from EST_NOTAEC like the header, but kept apart because only "1" or "2" is taken as the
// apportionment.
const char* const kRateio[] = {"Inf_Rateios_Itens"};
const char* const kAvista[] = {"Codigo da Conta", "Descricao da Conta", "Tipo da Conta", "Tipo de Operacao",
                               "Descricao Operacao", "Tipo do Lancamento", "Descricao do Lancamento",
                               "Codigo do Historico", "Descricao do Historico", "Codigo CCusto", "Descricao CCusto"};

QString identificador(const char* fisico) { return NomeIdentificador(QString::fromUtf8(fisico)); }

// Only the first row the query returns is read, and blank values are left out so they never
// overwrite a choice.
template <std::size_t N>
void leLinha(FbConexao& cx, const QString& tabela, const QString& numero, const char* const (&colunas)[N],
             QMap<QString, QString>& destino)
{
    QSqlQuery q = executaSql(cx, QStringLiteral("SELECT * FROM ") + tabela
                                     + QStringLiteral(" WHERE \"Numero do Lancamento\" = ?"),
                             {numero});
    if (!q.next()) return;
    const QSqlRecord r = q.record();
    for (const char* c : colunas) {
        const int k = r.indexOf(QString::fromUtf8(c));
        if (k < 0) continue;
        const QString v = q.value(k).toString().trimmed();
        if (!v.isEmpty()) destino.insert(identificador(c), v);
    }
}

// A description from a register, by its code; empty when none.
QString descricao(FbConexao& cx, const char* tabela, const char* codigo, const char* coluna, const QString& valor)
{
    // An empty code runs no query. Table and column names are written into the SQL text, while the
    // code itself is a bound parameter.
    if (valor.isEmpty()) return {};
    QSqlQuery q = executaSql(cx, QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"%3\" = ?")
                                     .arg(QString::fromUtf8(coluna), QString::fromUtf8(tabela), QString::fromUtf8(codigo)),
                             {valor});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void poe(QMap<QString, QString>& m, const char* fisico, const QString& v)
{
    // Empty values are left out, so an unset ini key adds nothing to the map.
    if (!v.isEmpty()) m.insert(identificador(fisico), v);
}

} // namespace

EscolhasNota escolhasDaUltimaNota(FbConexao& cx, const QString& emitente, const QString& empresa)
{
    EscolhasNota e;
    // A blank supplier gives empty choices with an empty origem.
    if (emitente.trimmed().isEmpty()) return e;
    // The highest lancamento number of this supplier in this company is taken as its latest posted
    // note.
    QSqlQuery q = executaSql(cx,
                             QStringLiteral("SELECT FIRST 1 \"Numero do Lancamento\" FROM EST_NOTAEC WHERE \"Codigo\" = ? "
                                            "AND \"Codigo da Empresa\" = ? ORDER BY \"Numero do Lancamento\" DESC"),
                             {emitente.trimmed(), empresa.trimmed()});
    if (!q.next()) return e;
    const QString numero = q.value(0).toString().trimmed();
    leLinha(cx, QStringLiteral("EST_NOTAEC"), numero, kCabecalho, e.cabecalho);
    leLinha(cx, QStringLiteral("EST_NOTAECP"), numero, kParcela, e.parcela);
    leLinha(cx, QStringLiteral("EST_NOTAECV"), numero, kAvista, e.avista);
    QMap<QString, QString> rateio;
    leLinha(cx, QStringLiteral("EST_NOTAEC"), numero, kRateio, rateio);
    const QString modo = rateio.value(identificador(kRateio[0]));
    // Any other stored value leaves rateio empty.
    if (modo == QLatin1String("1") || modo == QLatin1String("2")) e.rateio = modo;
    e.origem = QStringLiteral("Lançamento ") + numero;
    return e;
}

EscolhasNota escolhasDoIni(FbConexao& cx, const QString& pastaPrograma, const QString& empresa)
{
    EscolhasNota e;
    // pastaPrograma is joined directly to the file name, so it must already end with a separator.
    QSettings ini(pastaPrograma + QStringLiteral("Nidral.ini"), QSettings::IniFormat);
    // The section is "Importacao" plus the company code, e.g. company "7" reads [Importacao7]; a
    // missing section returns empty choices with an empty origem.
    const QString secao = QStringLiteral("Importacao") + empresa.trimmed();
    if (!ini.childGroups().contains(secao)) return e;
    ini.beginGroup(secao);
    auto v = [&](const char* chave) { return ini.value(QString::fromLatin1(chave)).toString().trimmed(); };
    const QString operacao = v("TipoOperacao");
    poe(e.cabecalho, "Tipo de Operacao", operacao);
    poe(e.cabecalho, "Descricao da Operacao", descricao(cx, "EST_TPOPERC", "Tipo de Operacao", "Descricao da Operacao", operacao));
    poe(e.cabecalho, "Recolhimento_Substituicao", v("RecolhimentoST"));

    const QString conta = v("Conta");
    const QString tipoConta = descricao(cx, "COR_CONTA", "Codigo da Conta", "Tipo da Conta", conta);
    const QString descConta = descricao(cx, "COR_CONTA", "Codigo da Conta", "Descricao da Conta", conta);
    const QString lanc = v("TipoLancamento");
    const QString descLanc = descricao(cx, "CAD_TPLANC", "Tipo de Lancamento", "Descricao do Lancamento", lanc);
    // The same account and launch type, with their looked-up descriptions, go to both the
    // installment and the cash maps.
    for (QMap<QString, QString>* m : {&e.parcela, &e.avista}) {
        poe(*m, "Codigo da Conta", conta);
        poe(*m, "Tipo da Conta", tipoConta);
        poe(*m, "Descricao da Conta", descConta);
        poe(*m, "Tipo do Lancamento", lanc);
        poe(*m, "Descricao do Lancamento", descLanc);
    }
    const QString forma = v("FormaPagamento");
    poe(e.parcela, "Tipo do Pagamento", forma);
    poe(e.parcela, "Descricao Tipo Pagamento", descricao(cx, "CAD_TPPAGTO", "Tipo do Pagamento", "Descricao Tipo Pagamento", forma));
    const QString opCaixa = v("OperacaoCaixa");
    poe(e.avista, "Tipo de Operacao", opCaixa);
    poe(e.avista, "Descricao Operacao", descricao(cx, "CAD_TPOPERAC", "Tipo de Operacao", "Descricao Operacao", opCaixa));
    const QString historico = v("Historico");
    poe(e.avista, "Codigo do Historico", historico);
    poe(e.avista, "Descricao do Historico",
        descricao(cx, "CAD_HISTORIC", "Codigo do Historico", "Descricao do Historico", historico));
    // The apportionment: its code or the choice's text.
    const QString rateio = v("Rateio");
    // "1" and "2" are kept as they are, and the two choice texts are matched without regard to
    // case; any other text adds a warning and leaves rateio empty, while an empty key adds
    // nothing.
    if (rateio == QLatin1String("1") || rateio == QLatin1String("2"))
        e.rateio = rateio;
    else if (rateio.compare(QString::fromUtf8(kRateioProporcional), Qt::CaseInsensitive) == 0)
        e.rateio = QStringLiteral("1");
    else if (rateio.compare(QString::fromUtf8(kRateioInformadoXml), Qt::CaseInsensitive) == 0)
        e.rateio = QStringLiteral("2");
    else if (!rateio.isEmpty())
        e.avisos << QStringLiteral("Rateio \"") + rateio + QStringLiteral("\" de ") + secao
                + QStringLiteral(" em Nidral.ini não reconhecido (1 ou 2): rateio como informado no XML");
    // origem is set whenever the section exists, even if none of its keys gave a value.
    e.origem = QStringLiteral("Nidral.ini");
    return e;
}

namespace {

// The header keeps what the note has (the ST kind: unless "0"); the payment
// rows take the choices over the defaults the company change put there.
int preenche(DataSet& ds, const QMap<QString, QString>& valores, bool cabecalho)
{
    int n = 0;
    // An empty buffer or an empty map writes nothing and returns 0.
    if (ds.isEmpty() || valores.isEmpty()) return 0;
    // The current record is restored at the end, but only when its number was positive.
    const int atual = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next()) {
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            if (!ds.hasField(it.key())) continue;
            const QString agora = ds.asString(it.key()).trimmed();
            // In payment rows every choice is written; in the header only blank fields are, or the
            // ST field while it holds "0". E.g. a header operation "5102" stays, while an ST "0"
            // takes the choice "1".
            const bool livre = !cabecalho || agora.isEmpty()
                || (it.key() == QLatin1String("Recolhimento_Substituicao") && agora == QLatin1String("0"));
            if (!livre) continue;
            // The row is put into edit mode once and posted after all of its keys, one post per
            // changed row.
            if (!ds.isEditing()) ds.edit();
            ds.setValue(it.key(), it.value());
            // n counts values written across all rows, e.g. three choices on two installment rows
            // give 6.
            ++n;
        }
        if (ds.isEditing()) ds.post();
    }
    if (atual > 0) ds.setRecNo(atual);
    return n;
}

} // namespace

int aplicaEscolhas(NotaTrabalho& nota, const EscolhasNota& e)
{
    // A chosen apportionment is set on the note and counts as one value.
    int rateio = 0;
    if (!e.rateio.isEmpty()) {
        nota.Informa_Rateio = e.rateio;
        rateio = 1;
    }
    return rateio + preenche(nota.buffer(NotaTrabalho::NotaEC), e.cabecalho, true)
        + preenche(nota.buffer(NotaTrabalho::NotaECP), e.parcela, false)
        + preenche(nota.buffer(NotaTrabalho::NotaECV), e.avista, false);
}

} // namespace nidral
