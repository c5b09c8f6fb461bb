/*
 * Loads a customer's credit position in one pass of Carrega. Each query result is copied into an
 * in-memory DataSet owned by the object. Receivables and cheques are then split row by row into
 * lists with the same fields. Each open order's remaining value is computed from its items and
 * written back into the copy. The amounts are summed with += while the lists fill, so Carrega
 * clears everything first through Libera.
 */
#include "posicaocliente.h"

#include "dataset.h"
#include "memoria.h"
#include "transacao.h"

#include <QSqlQuery>

namespace {

// Runs the query with its parameters and hands its rows over through CopiaParaMemoria as an
// in-memory DataSet.
std::unique_ptr<DataSet> copia(FbConexao& conexao, const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = executaSql(conexao, sql, parametros);
    return CopiaParaMemoria(q, true, true);
}

// An empty list with the fields of another.
std::unique_ptr<DataSet> vaziaComo(DataSet& modelo)
{
    return CopiaParaMemoria(modelo, true, false);
}

// Values of row i in field order, read by index. vaziaComo gives the split lists the same fields
// in the same order, so the result goes straight to appendRecord.
QVariantList linha(const DataSet& ds, int i)
{
    QVariantList v;
    for (int c = 0; c < ds.fieldCount(); ++c)
        v << ds.valueAt(i, c);
    return v;
}

} // namespace

TPosicaoCliente::TPosicaoCliente(FbConexao& conexao, QObject* parent) : QObject(parent), m_conexao(conexao) {}

TPosicaoCliente::~TPosicaoCliente() = default;

// Resets every list and sets every amount back to 0. A failed or repeated Carrega then never shows
// a previous customer's data, and the sums start from zero.
void TPosicaoCliente::Libera()
{
    for (auto* t : {&m_cliente, &m_ficha, &m_obs, &m_pedidos, &m_aVencer, &m_vencidos, &m_semFundo, &m_aCompensar,
                    &m_compensados})
        LiberaMemoria(*t);
    PedidosEmAberto = TitulosAVencer = TitulosVencidos = ChequesACompensar = ChequesADescontar = TotalCheques = 0;
    Totalizar = LimiteCredito = Disponibilidade = 0;
    m_codigo.clear();
}

bool TPosicaoCliente::Carrega(const QString& codigo, const QDateTime& agora)
{
    Libera();
    const QVariantList p{codigo};
    m_cliente = copia(m_conexao, QStringLiteral(
        "SELECT CAD_DESTINAT.CODIGO, CAD_DESTINAT.RAZAO_SOCIAL, CAD_DESTINAT.CGC, CAD_DESTINAT.IE, "
        "CAD_DESTINAT.ENDERECO, CAD_DESTINAT.BAIRRO, CAD_DESTINAT.CIDADE, CAD_DESTINAT.CONTATO, "
        "CAD_DESTINAT.SITUACAO_DO_CLIENTE, CAD_DESTINAT.DATA_CADASTRO, CAD_DESTINAT.TELEFONE, CAD_DESTINAT.CEP, "
        "CAD_DESTINAT.UF, CAD_DESTINAT.NOME_FANTASIA_REPRESENT FROM CAD_DESTINAT WHERE (CAD_DESTINAT.CODIGO = ?)"), p);
    // Unknown code: everything is cleared again and m_codigo stays empty, as if nothing had been
    // loaded.
    if (m_cliente->isEmpty()) {
        Libera();
        return false;
    }
    m_codigo = codigo;
    m_cliente->first();

    m_ficha = copia(m_conexao, QStringLiteral(
        "SELECT CAD_FICHACLI.DATA_DA_MAIOR_FATURA, CAD_FICHACLI.MAIOR_FATURA, CAD_FICHACLI.MAIOR_ATRASO, "
        "CAD_FICHACLI.DATA_DO_MAIOR_ATRASO, CAD_FICHACLI.VALOR_DO_MAIOR_ATRASO, CAD_FICHACLI.NUMERO_DE_ATRASOS, "
        "CAD_FICHACLI.DATA_DA_PRIMEIRA_COMPRA, CAD_FICHACLI.VALOR_DA_PRIMEIRA_COMPRA, "
        "CAD_FICHACLI.DATA_DA_ULTIMA_COMPRA, CAD_FICHACLI.VALOR_DA_ULTIMA_COMPRA, CAD_FICHACLI.LIMITE_DE_CREDITO "
        "FROM CAD_FICHACLI WHERE (CAD_FICHACLI.CODIGO = ?)"), p);
    m_ficha->first();
    // With no credit record row the limit is 0, so Disponibilidade equals the full exposure.
    LimiteCredito = m_ficha->isEmpty() ? 0.0 : m_ficha->asFloat(QStringLiteral("LIMITE_DE_CREDITO"));

    m_obs = copia(m_conexao, QStringLiteral(
        "SELECT CAD_DESTOBS.OBSERVACOES FROM CAD_DESTOBS WHERE (CAD_DESTOBS.CODIGO = ?)"), p);
    m_obs->first();

    // Open sale orders, each with what is left to bill of its items. The total is a
    // floating column: a NUMERIC without scale would drop the cents.
    m_pedidos = copia(m_conexao, QStringLiteral(
        "SELECT VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOC.DATA_DE_EMISSAO, VEN_PEDIDOC.DESCRICAO_CONDPAGTO, "
        "VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO, VEN_PEDIDOC.DATA_DE_ENTREGA, CAST(0 AS DOUBLE PRECISION) AS PRECO_TOTAL "
        "FROM VEN_PEDIDOC WHERE (VEN_PEDIDOC.CODIGO = ?) AND (VEN_PEDIDOC.SITUACAO_DO_PEDIDO = ?) "
        "AND (VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO LIKE ?) ORDER BY VEN_PEDIDOC.NUMERO_DO_PEDIDO"),
        {codigo, QStringLiteral("ABERTO"), QStringLiteral("%VEND%")});
    // Only items billed short of what was ordered count. Ordered 10, billed 4, unit price 2.5 adds
    // (10 - 4) × 2.5 = 15. An item billed in full or beyond adds nothing, never a negative amount.
    for (m_pedidos->first(); !m_pedidos->eof(); m_pedidos->next()) {
        QSqlQuery itens = executaSql(m_conexao, QStringLiteral(
            "SELECT VEN_PEDIDOG.QUANTIDADE, VEN_PEDIDOG.QUANTIDADE_FATURADA, VEN_PEDIDOG.PRECO_UNITARIO "
            "FROM VEN_PEDIDOG WHERE (VEN_PEDIDOG.NUMERO_DO_PEDIDO = ?)"),
            {m_pedidos->value(QStringLiteral("NUMERO_DO_PEDIDO"))});
        double total = 0;
        while (itens.next()) {
            const double pedida = itens.value(0).toDouble();
            const double faturada = itens.value(1).toDouble();
            if (faturada < pedida)
                total += (pedida - faturada) * itens.value(2).toDouble();
        }
        // Writes the total into the copy's PRECO_TOTAL column, which the query filled with 0 only
        // so the column exists.
        m_pedidos->edit();
        m_pedidos->setValue(QStringLiteral("PRECO_TOTAL"), total);
        m_pedidos->post();
        PedidosEmAberto += total;
    }
    m_pedidos->first();

    // Receivables: due before this moment (today's included) is overdue.
    auto titulos = copia(m_conexao, QStringLiteral(
        "SELECT REC_DUPLIC.TIPO_DO_DOCUMENTO, REC_DUPLIC.NUMERO_DO_DOCUMENTO, REC_DUPLIC.DATA_DE_EMISSAO, "
        "REC_DUPLIC.DATA_DE_VENCIMENTO, REC_DUPLIC.SALDO_DO_DOCUMENTO, REC_DUPLIC.TIPO_DO_PAGAMENTO, "
        "REC_DUPLIC.DESCRICAO_DO_LANCAMENTO, CAST(0 AS INTEGER) AS NDD FROM REC_DUPLIC "
        "WHERE (REC_DUPLIC.CODIGO_DO_DESTINATARIO = ?) AND (REC_DUPLIC.SALDO_DO_DOCUMENTO > ?) "
        "ORDER BY REC_DUPLIC.DATA_DE_VENCIMENTO, REC_DUPLIC.NUMERO_DO_DOCUMENTO"),
        {codigo, 0});
    m_aVencer = vaziaComo(*titulos);
    m_vencidos = vaziaComo(*titulos);
    const int ndd = titulos->fieldIndex(QStringLiteral("NDD"));
    const int vencimento = titulos->fieldIndex(QStringLiteral("DATA_DE_VENCIMENTO"));
    const int saldo = titulos->fieldIndex(QStringLiteral("SALDO_DO_DOCUMENTO"));
    for (int i = 0; i < titulos->recordCount(); ++i) {
        QVariantList v = linha(*titulos, i);
        // Days counted between dates: a title due today is overdue by 0 days.
        const QDate data = v[vencimento].toDate();
        const QDateTime vence(data, QTime(0, 0));
        const qint64 dias = data.isValid() ? data.daysTo(agora.date()) : 0;
        // A title falls due at midnight of its date, so one due today is overdue once agora is
        // past midnight. NDD holds days late for overdue titles and days to go for the rest. With
        // agora on the 12th, a title due the 10th gets 2; one due the 15th gets 3 (daysTo gives
        // -3, which is negated).
        if (vence < agora) {
            v[ndd] = int(dias);
            m_vencidos->appendRecord(v);
            TitulosVencidos += v[saldo].toDouble();
        } else {
            v[ndd] = int(-dias);
            m_aVencer->appendRecord(v);
            TitulosAVencer += v[saldo].toDouble();
        }
    }
    m_aVencer->first();
    m_vencidos->first();

    // Cheques by their state; those in collection are neither listed nor summed.
    auto cheques = copia(m_conexao, QStringLiteral(
        "SELECT CHE_CHEQUEI.CODIGO_BANCO, CHE_CHEQUEI.NUMERO_CHEQUE, CHE_CHEQUEI.TITULAR_CHEQUE, "
        "CHE_CHEQUEI.DATA_VENCIMENTO, CHE_CHEQUEI.VALOR, CHE_CHEQUEI.SITUACAO FROM CHE_CHEQUEI "
        "WHERE (CHE_CHEQUEI.CODIGO_CLIENTE = ?) ORDER BY CHE_CHEQUEI.DATA_VENCIMENTO, CHE_CHEQUEI.NUMERO_CHEQUE"), p);
    m_semFundo = vaziaComo(*cheques);
    m_aCompensar = vaziaComo(*cheques);
    m_compensados = vaziaComo(*cheques);
    const int situacao = cheques->fieldIndex(QStringLiteral("SITUACAO"));
    const int valor = cheques->fieldIndex(QStringLiteral("VALOR"));
    double compensados = 0, semFundo = 0, pendentes = 0;
    // SITUACAO is matched exactly. Any value other than the three named, an empty one included,
    // lands among the cheques to clear.
    for (int i = 0; i < cheques->recordCount(); ++i) {
        const QVariantList v = linha(*cheques, i);
        const QString s = v[situacao].toString();
        const double quanto = v[valor].toDouble();
        if (s == QLatin1String("LIQUIDADO")) {
            m_compensados->appendRecord(v);
            compensados += quanto;
        } else if (s == QLatin1String("EM COBRANCA")) {
            continue;
        } else if (s == QLatin1String("SEM FUNDO")) {
            m_semFundo->appendRecord(v);
            semFundo += quanto;
        } else {
            m_aCompensar->appendRecord(v);
            pendentes += quanto;
        }
    }
    for (DataSet* d : {m_semFundo.get(), m_aCompensar.get(), m_compensados.get()})
        d->first();
    // Example: 100 liquidated, 50 returned unpaid and 30 in other states give ChequesACompensar
    // 100, ChequesADescontar 80 and TotalCheques 180.
    ChequesACompensar = compensados;
    ChequesADescontar = pendentes + semFundo;
    TotalCheques = compensados + semFundo + pendentes;

    Totalizar = PedidosEmAberto + TitulosAVencer + TitulosVencidos + TotalCheques;
    // Exposure less the limit, so a customer under its limit gets a negative value: exposure 1500
    // with limit 2000 gives -500.
    Disponibilidade = Totalizar - LimiteCredito;
    return true;
}
