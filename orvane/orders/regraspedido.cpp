/*
 * Order helpers that need no window: numbering, barcode entry parsing, root-code pricing, a
 * CFOP-against-state check, supervisor-only states, cent rounding of item lines and price table
 * look-ups. Functions taking an FbConexao run their query through executaSql. They read only the
 * first row, except TabelasPrecoAtivas, which reads every row. The others read no database and
 * keep no state.
 */
#include "regraspedido.h"

#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

QString FormataNumeroPedido(qint64 numero)
{
    // The number is padded to at least six digits: 42 gives "000042". A longer number is kept
    // whole, so 1234567 stays "1234567".
    return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

QString ProximoNumeroPedido(FbConexao& conexao)
{
    // Example: a stored maximum of " 41" is trimmed and parsed to 41, which gives "000042". A NULL
    // maximum leaves maior at 0, while text that does not parse throws rather than restarting the
    // count.
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT MAX(VEN_PEDIDOC.NUMERO_DO_PEDIDO) FROM VEN_PEDIDOC"));
    qint64 maior = 0;
    if (q.next() && !q.value(0).isNull()) {
        bool ok = false;
        maior = q.value(0).toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw ErroDataSet(QStringLiteral("Número de pedido inválido na base: ") + q.value(0).toString());
    }
    return FormataNumeroPedido(maior + 1);
}

bool LeEntradaCodigoBarras(const QString& texto, double* quantidade, QString* codigoBarras)
{
    const QString t = texto.trimmed();
    // Only the first '*' splits the entry: "2*78*9" gives quantity 2 and barcode "78*9".
    const qsizetype asterisco = t.indexOf(QLatin1Char('*'));
    double q = 1;
    QString codigo = t;
    if (asterisco >= 0) {
        QString numero = t.left(asterisco).trimmed();
        numero.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        q = numero.toDouble(&ok);
        // Refused here: text that does not parse, an empty quantity as in "*789", non-finite
        // results, and zero or negative quantities. The outputs are left untouched when false is
        // returned.
        if (!ok || !std::isfinite(q) || q <= 0)
            return false;
        codigo = t.mid(asterisco + 1).trimmed();
    }
    // Either output pointer may be null. Without a '*' the quantity is 1 and the whole trimmed
    // text is the barcode, which may be empty.
    if (quantidade) *quantidade = q;
    if (codigoBarras) *codigoBarras = codigo;
    return true;
}

QString CodigoRaiz(const QString& codigoItem, bool temGrade, const QString& empresaLogin)
{
    // Example: "1234567890" with a grid gives "1234560000"; a code shorter than six characters
    // keeps all of it, so "123" gives "1230000".
    if (temGrade || empresaLogin == QLatin1String("0239"))
        return codigoItem.left(6) + QStringLiteral("0000");
    return codigoItem;
}

double PrecoCodigoRaiz(FbConexao& conexao, const QString& tabela, const QString& codigoItem,
                       const QString& empresaLogin)
{
    // An item counts as having a grid only when CODIGO_DA_GRADE has non-blank text; an item
    // missing from EST_ITENS counts as having none.
    QSqlQuery g = executaSql(conexao, QStringLiteral("SELECT EST_ITENS.CODIGO_DA_GRADE FROM EST_ITENS WHERE EST_ITENS.CODIGO_DO_ITEM = ?"),
                             {codigoItem});
    const bool temGrade = g.next() && !g.value(0).toString().trimmed().isEmpty();
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT VEN_TBPRITE.PRECO_UNITARIO FROM VEN_TBPRITE "
                                            "WHERE (VEN_TBPRITE.CODIGO_DA_TABELA = ?) AND (VEN_TBPRITE.CODIGO_DO_ITEM = ?)"),
                             {tabela, CodigoRaiz(codigoItem, temGrade, empresaLogin)});
    // Only the root code is looked up, never the item's own code, so an item with a grid takes the
    // price stored for its root.
    return q.next() ? q.value(0).toDouble() : 0.0;
}

QString ErroOperacaoFiscal(const QString& cfo, const QString& uf, const QString& ufEmpresa,
                           const QString& codigoCliente, const QString& codigoEmpresa)
{
    // Equal codes return before the CFOP is looked at.
    if (codigoCliente == codigoEmpresa)
        return {};
    // An empty CFOP gives a null first character that matches none of the checks below, so it
    // passes.
    const QChar primeiro = cfo.isEmpty() ? QChar() : cfo.at(0);
    const QString aspas = QStringLiteral("\"");
    auto texto = [&](const char* lado, const char* relacao) {
        return QStringLiteral("O Estado ") + aspas + uf + aspas + QStringLiteral(" de ") + QLatin1String(lado)
            + QStringLiteral(" usado para o CFOP ") + aspas + cfo + aspas + QLatin1Char(' ')
            + QString::fromUtf8(relacao) + QStringLiteral(" sua Empresa ") + aspas + ufEmpresa + aspas + QStringLiteral(" !");
    };
    const bool igual = uf == ufEmpresa;
    // A CFOP starting with 1 or 5 needs the customer's state to equal the company's; one starting
    // with 2 or 6 needs them to differ; any other first character passes. Example: "5102",
    // customer "SP", company "RJ" gives the "destino … é diferente da" message.
    if (primeiro == QLatin1Char('1') && !igual) return texto("origem", "é diferente da");
    if (primeiro == QLatin1Char('5') && !igual) return texto("destino", "é diferente da");
    if (primeiro == QLatin1Char('2') && igual) return texto("origem", "é igual a");
    if (primeiro == QLatin1Char('6') && igual) return texto("destino", "é igual a");
    return {};
}

bool SituacaoPedeSupervisor(const QString& situacao)
{
    // The comparison is exact and case-sensitive.
    return situacao == QLatin1String("CANCELADO") || situacao == QLatin1String("FATURADO");
}

double ArredondaLinha(double valor)
{
    // The decimal text of the value decides, so 0.125 (stored a hair below) still rounds up.
    const double centavos = std::round(valor * 100.0 + (valor >= 0 ? 1e-7 : -1e-7));
    return centavos / 100.0;
}

double TotalDaLinha(double quantidade, double precoUnitario, double taxaDesconto, double valorDesconto)
{
    // Example: price 10.00 at rate 12.5 gives a discount of 1.25, so quantity 3 gives 3 × 8.75 =
    // 26.25. The unit discount is rounded to cents before it is multiplied by the quantity.
    const double desconto = ArredondaLinha(taxaDesconto > 0 ? taxaDesconto * precoUnitario / 100.0 : valorDesconto);
    return ArredondaLinha(quantidade * (precoUnitario - desconto));
}

QList<QPair<QString, QString>> TabelasPrecoAtivas(FbConexao& conexao)
{
    QList<QPair<QString, QString>> r;
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT CODIGO_DA_TABELA, DESCRICAO_DA_TABELA FROM VEN_TBPRCAB "
                                                     "WHERE ATIVA = 'S' ORDER BY CODIGO_DA_TABELA"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

QString DescricaoTabelaPreco(FbConexao& conexao, const QString& codigo)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT VEN_TBPRCAB.DESCRICAO_DA_TABELA FROM VEN_TBPRCAB "
                                                     "WHERE (VEN_TBPRCAB.CODIGO_DA_TABELA = ?)"), {codigo});
    // Returns an empty string both for an unknown code and for a table whose description is null.
    return q.next() ? q.value(0).toString() : QString();
}
