// Stock of the items of a posted note: the month record (EST_SDESTQ) and
// the piece balance (EST_PECASSD) of the day's period, and the transfer
// requisition of one installation.

#include "lancamento.h"
#include "passos_internos.h"

#include "arredondamento.h"
#include "conflito.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "modelo.h"
#include "referencias.h"
#include "transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace nidral {

namespace {

// One stock movement of one note item for one company. movimentoDaLinha gathers it from the item
// row and the header, and both fichaEstoque and saldoPecas apply the same value.
struct Movimento {
    QString empresa, item;
    double quantidade = 0;        // Quantidade
    double convertida = 0;        // Quantidade_Convertida
    double custoUnitario = 0;     // Custo_Medio_Unitario
    QDate entrada;                // the note's Data_de_Entrada
    // Only a purchase may move the record's cost price and its date.
    bool compra = false;          // the note's operation is "C"
    // 'S' subtracts quantity and cost; any other value adds them.
    char tipo = 'E';
};

// The month record of (company, item, period); the row is locked first so
// that two postings of the same item never lose one another's quantity.
void fichaEstoque(ContextoLancamento& c, const Movimento& m)
{
    // The period is the posting day (c.hoje), not the note's entry date, so a note entered in one
    // month and posted in the next lands in the next month's record. The month is always two
    // digits, such as "03".
    const QString ano = c.hoje.toString(QStringLiteral("yyyy"));
    const QString mes = c.hoje.toString(QStringLiteral("MM"));
    // When the month has no record yet, nothing is fetched and no error is set. The row is then
    // inserted by grava below.
    QSqlQuery trava = executaSql(
        c.dm.conexao(),
        QStringLiteral("SELECT \"Codigo do Item\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = ? AND "
                       "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ? WITH LOCK"),
        {m.empresa, m.item, ano, mes});
    // The engine locks the row as it is fetched; a posting of another workstation
    // that changed it since this one began is a conflict (the posting runs again).
    if (!trava.next() && trava.lastError().isValid()) {
        anotaConflito(trava.lastError(), c.dm.conexao().nome());
        // The exception aborts the whole posting, and its text carries the engine's message.
        throw ErroLancamento(QStringLiteral("Estoque do item ") + m.item + QStringLiteral(" não atualizado: ")
                             + trava.lastError().databaseText());
    }
    // The key columns go in the same order as the values passed to grava.
    const QStringList chave = {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                               QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia")};
    // The cost uses Quantidade times the unit cost, while the balance moves by
    // Quantidade_Convertida. For example, 10 boxes of 12 units at 6.00 each add 60.00 to the total
    // and 120 to the balance.
    const double sinal = m.tipo == 'S' ? -1 : 1;
    const double custo = TruncaDecimais(2, m.quantidade * m.custoUnitario);
    bool nova = false;
    // The lambda reads the row's current values, so on a new row the balance and total start from
    // an empty value, read as 0. grava may run it a second time on a row another workstation
    // inserted, and it then adds to that row's values.
    const bool ok = c.grava(ttbEST_SDESTQ, chave, {m.empresa, m.item, ano, mes}, [&](TClasseBase& o) {
        const double saldo = TruncaDecimais(3, valorCampo(o, "Saldo Atual").toDouble() + sinal * m.convertida);
        const double total = TruncaDecimais(2, valorCampo(o, "Custo Total Atual").toDouble() + sinal * custo);
        defineCampo(o, "Saldo Atual", saldo);
        defineCampo(o, "Custo Total Atual", total);
        const QDate dataCusto = valorCampo(o, "Data do Preco de Custo").toDate();
        // The cost price date only moves forward or stays. An older purchase note leaves the price
        // alone, while one with the same date rewrites it.
        if ((!dataCusto.isValid() || dataCusto <= m.entrada) && m.compra) {
            defineCampo(o, "Data do Preco de Custo", m.entrada);
            // The price is per converted unit: 10 × 6.00 / 120 = 0.50. It is skipped when nothing
            // was converted, to avoid a division by zero.
            if (m.convertida > 0)
                defineCampo(o, "Preco de Custo", TruncaDecimais(5, m.quantidade * m.custoUnitario / m.convertida));
        }
        // The last cost changes only while balance and total are both positive. A balance driven
        // to zero or below by an exit keeps the former value.
        if (saldo > 0 && total / saldo > 0) defineCampo(o, "Ultimo Custo Atual", TruncaDecimais(5, total / saldo));
    }, &nova);
    if (!ok) {
        c.log.Texto().Erro(QStringLiteral("Estoque do item ") + m.item + QStringLiteral(" não atualizado !"));
        throw ErroLancamento(QStringLiteral("Estoque do item ") + m.item + QStringLiteral(" não atualizado"));
    }
    // `nova` is true only when this call inserted the row.
    if (nova) c.log.Texto().Simples(QStringLiteral("Criada a ficha de estoque para o Item ") + m.item);
}

// The piece balance uses piece code 0 in the same day's period. Only the quantity and the last
// entry date change here, and no row lock is taken beforehand.
void saldoPecas(ContextoLancamento& c, const Movimento& m)
{
    const QString ano = c.hoje.toString(QStringLiteral("yyyy"));
    const QString mes = c.hoje.toString(QStringLiteral("MM"));
    const QStringList chave = {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                               QStringLiteral("Codigo da Peca"), QStringLiteral("Ano Referencia"),
                               QStringLiteral("Mes Referencia")};
    const QVariantList valores = {m.empresa, m.item, 0, ano, mes};
    const double sinal = m.tipo == 'S' ? -1 : 1;
    const bool ok = c.grava(ttbEST_PECASSD, chave, valores, [&](TClasseBase& o) {
        defineCampo(o, "Saldo Atual", TruncaDecimais(3, valorCampo(o, "Saldo Atual").toDouble() + sinal * m.convertida));
        const QDate ultima = valorCampo(o, "Ultima_Entrada").toDate();
        // The last entry date only moves forward; an equal date is written again.
        if (!ultima.isValid() || m.entrada >= ultima) defineCampo(o, "Ultima_Entrada", m.entrada);
    });
    if (!ok) throw ErroLancamento(QStringLiteral("Saldo de peças do item ") + m.item + QStringLiteral(" não atualizado"));
}

// The item's values come from the row the caller has positioned `ei` on. The entry date and the
// purchase flag come from the header, so they are the same for every item.
Movimento movimentoDaLinha(ContextoLancamento& c, DataSet& ei, char tipo, const QString& empresa)
{
    Movimento m;
    m.empresa = empresa;
    m.item = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
    m.quantidade = ei.asFloat(QStringLiteral("Quantidade"));
    m.convertida = ei.asFloat(QStringLiteral("Quantidade_Convertida"));
    m.custoUnitario = ei.asFloat(QStringLiteral("Custo_Medio_Unitario"));
    m.entrada = c.ec().asDate(QStringLiteral("Data_de_Entrada"));
    m.compra = c.cab("Tipo_de_Operacao") == QLatin1String("C");
    m.tipo = tipo;
    return m;
}

} // namespace

// An item moves stock only when the note's operation is not "A", the row has an item code, and its
// type is none of C, D, G, H or I. gera uses the same test to skip rows.
bool moveEstoque(ContextoLancamento& c, DataSet& ei)
{
    if (c.cab("Tipo_de_Operacao") == QLatin1String("A")) return false;
    if (ei.asString(QStringLiteral("Codigo_do_Item")).trimmed().isEmpty()) return false;
    const QString tipo = ei.asString(QStringLiteral("Tipo_do_Item")).trimmed();
    return !(tipo == QLatin1String("C") || tipo == QLatin1String("D") || tipo == QLatin1String("G")
             || tipo == QLatin1String("H") || tipo == QLatin1String("I"));
}

// The month record goes first because it takes the row lock. `empresa` can differ from the note's
// company, as in gera's entry into "0003".
void movimentaEstoque(ContextoLancamento& c, DataSet& ei, char movimento, const QString& empresa)
{
    const Movimento m = movimentoDaLinha(c, ei, movimento, empresa);
    fichaEstoque(c, m);
    saldoPecas(c, m);
}

namespace {

// Client "0294": the goods of an entry note move from the buying company to
// the stock place "0003".
class PassoRequisicao : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("requisicao"); }

    void executa(ContextoLancamento& c) override
    {
        // The step does nothing when checking, for any other client, or when the work argument was
        // not "X" (see contextoDoNucleo).
        if (c.conferencia() || c.cliente() != QLatin1String("0294") || !c.parametroTrabalhoX) return;
        if (!c.ligado("Utiliza_Transferencia")) return;
        const QDate entrada = c.ec().asDate(QStringLiteral("Data_de_Entrada"));
        // Without a parameter accessor, or with an unreadable value, the date is invalid and there
        // is no cut-off. Otherwise notes entered before the ISO date are skipped, and those on or
        // after it go ahead.
        const QDate transferencia = c.parametro ? QDate::fromString(c.parametro(QStringLiteral("Data_Transferencia")), Qt::ISODate)
                                                : QDate();
        if (transferencia.isValid() && entrada < transferencia) return;
        if (c.cab("Tipo_de_Operacao") == QLatin1String("A")) return;

        c.log.Texto().Atencao(QStringLiteral("Aguarde Gerando Requisição de Transferência"));
        // A requisition that cannot be made is undone alone; the note stays posted.
        try {
            // commit is reached only when gera returns; on an exception `parcial` goes out of
            // scope without it.
            Transacao parcial(c.dm.conexao());
            gera(c, entrada);
            parcial.commit();
        } catch (const std::exception& e) {
            c.log.Texto().Erro(QStringLiteral("Requisição de Transferencia não foi criada !"));
            c.log.Texto().Erro(QString::fromUtf8(e.what()));
            c.log.Texto().Erro(QStringLiteral("Entre em contato com o suporte."));
        }
    }

private:
    // The header is inserted first to obtain its number. Then each stock item gets one RQITEM row
    // and two movements, and finally the totals are written back onto the header.
    static void gera(ContextoLancamento& c, const QDate& entrada)
    {
        const QString empresa = c.cab("Codigo_da_Empresa");
        // The number is drawn from the "RQCabeca" sequence by insereNovo, which redraws if another
        // workstation took it.
        const QString numero = c.insereNovo(ttbEST_RQCABECA, QStringLiteral("Numero do Lancamento"), QStringLiteral("RQCabeca"),
                                            [&](TClasseBase& o) {
            defineCampo(o, "Codigo da Empresa", empresa);
            defineCampo(o, "Nome Fantasia Empresa", c.cab("Nome_Fantasia_Empresa"));
            defineCampo(o, "Tipo de Movimento", QStringLiteral("S"));
            defineCampo(o, "Tipo de Operacao", QStringLiteral("T"));
            defineCampo(o, "Codigo do Documento", QStringLiteral("NF-E"));
            defineCampo(o, "Tipo do Documento", c.cab("Tipo_do_Documento"));
            defineCampo(o, "Serie do Documento", c.cab("Serie_do_Documento"));
            defineCampo(o, "Numero do Documento", c.cab("Numero_do_Documento"));
            defineCampo(o, "Data de Ocorrencia", entrada);
            defineCampo(o, "Requisitante", QStringLiteral("000012"));
            defineCampo(o, "Descricao Requisitante", QStringLiteral("RM - NOTA ENTRADA"));
            defineCampo(o, "Codigo", QStringLiteral("0003"));
            defineCampo(o, "Nome Fantasia EmitDest", QStringLiteral("ESTOQUE PORAO"));
            defineCampo(o, "Codigo_Usuario", QStringLiteral("9999"));
            defineCampo(o, "Data_Inclusao", c.hoje);
            defineCampo(o, "Hora_Inclusao", QTime::currentTime().toString(QStringLiteral("hh:mm")));
            defineCampo(o, "Descricao do Movimento", QStringLiteral("SAIDA"));
            defineCampo(o, "Descricao da Operacao", QStringLiteral("TRANSFERENCIA"));
            defineCampo(o, "Sistema Gerador", QStringLiteral("IX"));
            defineCampo(o, "Lancamento Gerador", c.cab("Numero_do_Lancamento"));
        });
        DataSet& ei = c.ei();
        ReferenciasCarga& r = c.refs;
        double totalValor = 0, totalQtd = 0;
        // `seq` counts only rows that move stock, so it can differ from the note's own sequence,
        // which is the one the log line shows.
        int seq = 0;
        for (ei.first(); !ei.eof(); ei.next()) {
            if (!moveEstoque(c, ei)) continue;
            ++seq;
            const QString item = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
            // A negative line means the item is not among the loaded references, and type,
            // description and unit stay unset.
            const int linha = r.linhaItem(item);
            auto it = criaModelo(QStringLiteral("TEST_RQITEM"));
            const double qtd = ei.asFloat(QStringLiteral("Quantidade_Convertida"));
            // This cost is not cut to two decimals, unlike the one fichaEstoque adds to the month
            // record.
            const double custo = ei.asFloat(QStringLiteral("Quantidade")) * ei.asFloat(QStringLiteral("Custo_Medio_Unitario"));
            defineCampo(*it, "Numero do Lancamento", numero);
            defineCampo(*it, "Sequencia do Lancamento", seq);
            defineCampo(*it, "Codigo da Empresa", empresa);
            defineCampo(*it, "Codigo do Item", item);
            if (linha >= 0) {
                defineCampo(*it, "Tipo do Item", r.valorItem(linha, QStringLiteral("Tipo_do_Item")));
                defineCampo(*it, "Descricao do Item", r.valorItem(linha, QStringLiteral("Descricao_do_Item")));
                defineCampo(*it, "Unidade Interna", r.valorItem(linha, QStringLiteral("Unidade_Interna")));
            }
            defineCampo(*it, "Quantidade", qtd);
            defineCampo(*it, "Custo Total", custo);
            // A zero converted quantity gives a unit cost of 0 rather than a division by zero.
            defineCampo(*it, "Custo Unitario", qtd != 0 ? custo / qtd : 0.0);
            defineCampo(*it, "Custo Total OM", 0.0);
            if (!c.dao(ttbEST_RQITEM).Inserir(*it))
                throw ErroLancamento(QStringLiteral("Requisição de Transferencia não foi criada !"));
            // The same quantity leaves the note's company and enters "0003", each time updating
            // both the month record and the piece balance.
            movimentaEstoque(c, ei, 'S', empresa);
            movimentaEstoque(c, ei, 'E', QStringLiteral("0003"));
            c.log.Texto().Simples(QString::number(ei.asInteger(QStringLiteral("Sequencia_do_Lancamento"))).rightJustified(4, QLatin1Char('0'))
                                  + QStringLiteral(" - Estoque atualizado para o Item ") + item);
            totalValor += custo;
            totalQtd += qtd;
        }
        // The header inserted above is found again by its number and gets the sums of all written
        // items.
        const bool ok = c.grava(ttbEST_RQCABECA, {QStringLiteral("Numero do Lancamento")}, {numero}, [&](TClasseBase& o) {
            defineCampo(o, "Valor Total", totalValor);
            defineCampo(o, "Quantidade Total", totalQtd);
        });
        if (!ok) throw ErroLancamento(QStringLiteral("Requisição de Transferencia não foi criada !"));
        c.log.Texto().Simples(QStringLiteral("Requisição de Transferência gerada com sucesso !"));
    }
};

} // namespace

// The factory passosPadrao puts this step last.
std::unique_ptr<PassoLancamento> passoRequisicao() { return std::make_unique<PassoRequisicao>(); }

} // namespace nidral
