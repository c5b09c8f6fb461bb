/*
 * Reads cheque details for a due-date row: a CMC7 line is cut into bank, agency, cheque and
 * account, a typed bank code is padded and looked up in CHE_BANCO, and an issuer is found in
 * CHE_CDPESSOA by document or by account. RegistraEmitente adds an issuer there only when none
 * shares its bank, agency and account, and PreparaFormaVencimento nulls the columns listed in
 * CamposCheque or CamposCartao when the payment form changes. Every query goes through executaSql
 * with bound values.
 */
#include "cheques.h"

#include "dataset.h"
#include "documentos.h"
#include "fbconexao.h"
#include "transacao.h"
#include "vencimentos.h"

#include <QSqlQuery>

const char* const CamposCheque[10] = {"CODIGO_BANCO", "NOME_BANCO", "AGENCIA", "NUMERO_CONTA", "NUMERO_CHEQUE",
                                      "CPF", "TIPO_EMITENTE", "TITULAR_CHEQUE", "CIDADE", "UF"};
const char* const CamposCartao[2] = {"NOME_DO_CARTAO", "NUMERO_DO_CARTAO"};

namespace {

// Reads only the first row, by position, so the column order must match the SELECT of both issuer
// lookups (CPF, TITULAR_CHEQUE, CIDADE, UF). With no row, achado stays false and the strings stay
// empty.
Emitente emitenteDe(QSqlQuery& q)
{
    Emitente e;
    if (q.next()) {
        e.achado = true;
        e.cpf = q.value(0).toString();
        e.titular = q.value(1).toString();
        e.cidade = q.value(2).toString();
        e.uf = q.value(3).toString();
    }
    return e;
}

void limpa(DataSet& v, const char* const* campos, int n)
{
    for (int i = 0; i < n; ++i)
        v.setValue(QLatin1String(campos[i]), QVariant());
}

} // namespace

bool LeCmc7(const QString& linha, Cmc7* dados)
{
    if (linha.size() <= 33)
        return false;
    dados->banco = linha.mid(1, 3).trimmed();
    dados->agencia = linha.mid(4, 4).trimmed();
    dados->cheque = linha.mid(13, 6).trimmed();
    dados->conta = linha.mid(24, 8).trimmed();
    return true;
}

bool CompletaCodigoBanco(const QString& texto, QString* codigo)
{
    const QString t = texto.trimmed();
    // rightJustified pads but never cuts: "1" gives "001", " 12 " gives "012" and "0341" stays
    // four characters.
    if (t.size() > 4)
        return false;
    *codigo = t.rightJustified(3, QLatin1Char('0'));
    return true;
}

bool BuscaBanco(FbConexao& conexao, const QString& codigo, QString* nome)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT NOME_BANCO FROM CHE_BANCO WHERE CODIGO_BANCO = ?"), {codigo});
    if (!q.next())
        return false;
    // nome may be null when only the bank's existence matters.
    if (nome) *nome = q.value(0).toString();
    return true;
}

Emitente EmitentePorDocumento(FbConexao& conexao, const QString& documento)
{
    const QString d = DocumentoSemMascara(documento);
    // A document with nothing left once the mask is removed returns a not-found issuer without
    // querying.
    if (d.isEmpty())
        return {};
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT FIRST 1 CPF, TITULAR_CHEQUE, CIDADE, UF FROM CHE_CDPESSOA WHERE %1 = ?")
                                 .arg(SqlDocumentoSemMascara(QStringLiteral("CPF"))),
                             {d});
    return emitenteDe(q);
}

Emitente EmitentePorConta(FbConexao& conexao, const QString& banco, const QString& agencia, const QString& conta)
{
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT FIRST 1 CPF, TITULAR_CHEQUE, CIDADE, UF FROM CHE_CDPESSOA "
                                            "WHERE CODIGO_BANCO = ? AND AGENCIA = ? AND NUMERO_CONTA = ?"),
                             {banco, agencia, conta});
    return emitenteDe(q);
}

QString TipoEmitente(const QString& documentoEmitente, const QString& cgcPedido)
{
    const QString a = DocumentoSemMascara(documentoEmitente);
    // An empty issuer document always gives "TERCEIRO", even when the order's CGC is empty as
    // well.
    return !a.isEmpty() && a == DocumentoSemMascara(cgcPedido) ? QStringLiteral("PROPRIO") : QStringLiteral("TERCEIRO");
}

bool RegistraEmitente(FbConexao& conexao, const DataSet& v)
{
    const QString banco = v.asString(QStringLiteral("CODIGO_BANCO"));
    const QString agencia = v.asString(QStringLiteral("AGENCIA"));
    if (banco.isEmpty() || agencia.isEmpty())
        return false;
    const QString conta = v.asString(QStringLiteral("NUMERO_CONTA"));
    // COALESCE lets an issuer stored with a null account match an empty typed account, so such a
    // row is not inserted a second time.
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT CODIGO_BANCO FROM CHE_CDPESSOA WHERE CODIGO_BANCO = ? AND AGENCIA = ? "
                                            "AND COALESCE(NUMERO_CONTA, '') = ?"),
                             {banco, agencia, conta});
    if (q.next())
        return false;
    // The row's DATA field is what goes into DATA_VENCIMENTO.
    executaSql(conexao,
               QStringLiteral("INSERT INTO CHE_CDPESSOA (CODIGO_BANCO, AGENCIA, NUMERO_CONTA, CPF, TITULAR_CHEQUE, CIDADE, UF, "
                              "NUMERO_CHEQUE, DATA_VENCIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {banco, agencia, conta, v.value(QStringLiteral("CPF")), v.value(QStringLiteral("TITULAR_CHEQUE")),
                v.value(QStringLiteral("CIDADE")), v.value(QStringLiteral("UF")), v.value(QStringLiteral("NUMERO_CHEQUE")),
                v.value(QStringLiteral("DATA"))});
    return true;
}

void PreparaFormaVencimento(DataSet& v, const QString& cidadeEmpresa, const QString& ufEmpresa)
{
    const QString forma = v.asString(QStringLiteral("FORMA_DE_PAGAMENTO"));
    if (FormaCheque(forma)) {
        if (v.asString(QStringLiteral("CIDADE")).isEmpty())
            v.setValue(QStringLiteral("CIDADE"), cidadeEmpresa);
        if (v.asString(QStringLiteral("UF")).isEmpty())
            v.setValue(QStringLiteral("UF"), ufEmpresa);
        v.setValue(QStringLiteral("OBSERVACAO"), QVariant());
        limpa(v, CamposCartao, 2);
        return;
    }
    // Any non-cheque form loses the cheque columns; a card form then keeps the card columns and
    // loses the note, while any other form keeps the note and loses the card columns.
    limpa(v, CamposCheque, 10);
    if (FormaCartao(forma))
        v.setValue(QStringLiteral("OBSERVACAO"), QVariant());
    else
        limpa(v, CamposCartao, 2);
}
