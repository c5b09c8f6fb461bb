/*
 * Attaches change handlers to six fields of the order header so that setting a code fills in, or
 * clears, the fields that go with it from the catalogue tables, and it can detach them again. Each
 * handler gets the data set and the field name, reads the code, runs one bound look-up through
 * linha and copies that row's columns into the header. For operation, price table, carrier and
 * payment condition, an unknown code throws ErroDataSet. For company and representative, an
 * unknown code just leaves their fields as they were. Accepted operation and price table codes are
 * also saved as defaults under PARAMETROS through guardaProposta.
 */
#include "regrascabecalho.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// RemoveRegrasCabecalho detaches exactly these fields, so a rule added in InstalaRegrasCabecalho
// must also be listed here or it stays attached after removal.
const char* const kCampos[] = {"CODIGO_DA_DESTINACAO", "CODIGO_DA_EMPRESA", "CODIGO_DA_TABELA",
                                "CODIGO_DA_TRANSPORTADORA", "CODIGO_DO_REPRESENTANTE", "CONDICAO_DE_PAGAMENTO"};

// The one row of a bound look-up, or an empty record.
QSqlRecord linha(TDM_Cupom& dm, const QString& sql, const QString& codigo)
{
    // Callers test isEmpty() on the result to tell an unknown code apart; any rows after the first
    // are ignored.
    QSqlQuery q = executaSql(dm.Conexao(), sql, {codigo});
    return q.next() ? q.record() : QSqlRecord();
}

// Each named field is set to a null QVariant, so descriptive fields of the previous code do not
// stay behind when a code is emptied.
void limpa(DataSet& c, std::initializer_list<const char*> campos)
{
    for (const char* campo : campos)
        c.setValue(QLatin1String(campo), QVariant());
}

// The ini file is written only for a non-empty code that differs from the stored one, so setting
// the same code again does not rewrite it.
void guardaProposta(const char* chave, const QString& codigo)
{
    if (!codigo.isEmpty() && codigo != TDM_Cupom::LeIni(QStringLiteral("PARAMETROS"), QLatin1String(chave), QString()))
        TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QLatin1String(chave), codigo);
}

} // namespace

// The handlers capture d and dereference it whenever a field changes, so they rely on dm still
// being alive then; aoMudarDestinacao is captured by value and may be empty.
void InstalaRegrasCabecalho(TDM_Cupom& dm, std::function<void(DataSet&, const QString&)> aoMudarDestinacao)
{
    DataSet& c = *dm.VEN_PEDIDOC;
    TDM_Cupom* d = &dm;

    c.setOnChange(QStringLiteral("CODIGO_DA_DESTINACAO"), [d, aoMudarDestinacao](DataSet& h, const QString& campo) {
        // The code is trimmed, so a code made only of spaces counts as empty and clears the
        // description and CFO.
        const QString codigo = h.asString(campo).trimmed();
        if (codigo.isEmpty()) {
            limpa(h, {"DESCRICAO_DA_DESTINACAO", "CFO"});
            return;
        }
        // The operations an order may take (the data module's filtered list).
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT DESCRICAO_DA_DESTINACAO, CFO FROM VEN_DESTIN "
                                                      "WHERE CODIGO_DA_DESTINACAO = ? AND UTILIZA_BALCAO = 'S'"), codigo);
        // Only operations with UTILIZA_BALCAO = 'S' match, so an existing operation without that
        // flag is refused like an unknown code; the throw comes before guardaProposta and the
        // field writes, so nothing else changes.
        if (r.isEmpty())
            throw ErroDataSet(QStringLiteral("Erro Leitura no Cadastro p/ Destinações Padrão !"));
        guardaProposta("DESTINACAO", codigo);
        const QString descricao = r.value(0).toString();
        h.setValue(QStringLiteral("DESCRICAO_DA_DESTINACAO"), descricao);
        h.setValue(QStringLiteral("CFO"), r.value(1));
        // The callback runs last, after DESCRICAO_DA_DESTINACAO and CFO already hold the new
        // values, so it can read them from h.
        if (aoMudarDestinacao) aoMudarDestinacao(h, descricao);
    });

    // There is no empty-code branch and no error, and the code is not trimmed: an unknown or empty
    // code leaves NOME_FANTASIA_EMPRESA unchanged.
    c.setOnChange(QStringLiteral("CODIGO_DA_EMPRESA"), [d](DataSet& h, const QString& campo) {
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT NOME_FANTASIA_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"),
                                   h.asString(campo));
        if (!r.isEmpty())
            h.setValue(QStringLiteral("NOME_FANTASIA_EMPRESA"), r.value(0));
    });

    c.setOnChange(QStringLiteral("CODIGO_DA_TABELA"), [d](DataSet& h, const QString& campo) {
        const QString codigo = h.asString(campo).trimmed();
        // An empty table code is accepted with nothing to clear, because this handler copies no
        // fields.
        if (codigo.isEmpty())
            return;
        // Only active tables (ATIVA = 'S') are accepted; the selected column serves only to show
        // that the row exists.
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT CODIGO_DA_TABELA FROM VEN_TBPRCAB WHERE CODIGO_DA_TABELA = ? AND ATIVA = 'S'"),
                                   codigo);
        if (r.isEmpty())
            throw ErroDataSet(QStringLiteral("Erro Leitura no Cadastro p/ Tabela de Preço Padrão !"));
        guardaProposta("TABELA_DE_PRECO", codigo);
    });

    c.setOnChange(QStringLiteral("CODIGO_DA_TRANSPORTADORA"), [d](DataSet& h, const QString& campo) {
        const QString codigo = h.asString(campo).trimmed();
        if (codigo.isEmpty()) {
            // No carrier: nothing of another carrier may stay behind.
            limpa(h, {"NOME_FANTASIA_TRANSPORT", "PLACA_DO_VEICULO", "UF_VEICULO"});
            // A row is written even when no carrier is set: FRETE_POR_CONTA gets "2".
            h.setValue(QStringLiteral("FRETE_POR_CONTA"), QStringLiteral("2"));
            return;
        }
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT NOME_FANTASIA_TRANSPORT, PLACA_DO_VEICULO, UF_VEICULO, FRETE_POR_CONTA "
                                                      "FROM VEN_TRANSPOR WHERE CODIGO_DA_TRANSPORTADORA = ?"), codigo);
        if (r.isEmpty())
            throw ErroDataSet(QStringLiteral("Erro Leitura no Cadastro p/ Transportador Padrão !"));
        h.setValue(QStringLiteral("NOME_FANTASIA_TRANSPORT"), r.value(0));
        h.setValue(QStringLiteral("PLACA_DO_VEICULO"), r.value(1));
        h.setValue(QStringLiteral("UF_VEICULO"), r.value(2));
        // A carrier whose FRETE_POR_CONTA is blank gets the same "2" as no carrier at all.
        const QString frete = r.value(3).toString().trimmed();
        h.setValue(QStringLiteral("FRETE_POR_CONTA"), frete.isEmpty() ? QStringLiteral("2") : frete);
    });

    // As with company, an unknown code changes nothing; the name and the commission are copied
    // together, and only when the row is found.
    c.setOnChange(QStringLiteral("CODIGO_DO_REPRESENTANTE"), [d](DataSet& h, const QString& campo) {
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT NOME_FANTASIA_REPRESENT, COMISSAO_DO_REPRESENTANTE FROM CAD_REPRESEN "
                                                      "WHERE CODIGO_DO_REPRESENTANTE = ?"), h.asString(campo));
        if (!r.isEmpty()) {
            h.setValue(QStringLiteral("NOME_FANTASIA_REPRESENT"), r.value(0));
            h.setValue(QStringLiteral("COMISSAO_DO_REPRESENTANTE"), r.value(1));
        }
    });

    c.setOnChange(QStringLiteral("CONDICAO_DE_PAGAMENTO"), [d](DataSet& h, const QString& campo) {
        const QString codigo = h.asString(campo).trimmed();
        if (codigo.isEmpty()) {
            limpa(h, {"DESCRICAO_CONDPAGTO", "NUMERO_DE_PARCELAS", "TIPO_DE_PAGAMENTO", "COMPOSICAO_DE_DIAS"});
            return;
        }
        const QSqlRecord r = linha(*d, QStringLiteral("SELECT DESCRICAO_CONDPAGTO, NUMERO_DE_PARCELAS, TIPO_DE_PAGAMENTO, COMPOSICAO_DE_DIAS "
                                                      "FROM VEN_CONDPGTO WHERE CONDICAO_DE_PAGAMENTO = ?"), codigo);
        if (r.isEmpty())
            throw ErroDataSet(QStringLiteral("Erro Leitura no Cadastro p/ Condição de Pagamento Padrão !"));
        h.setValue(QStringLiteral("DESCRICAO_CONDPAGTO"), r.value(0));
        // A null installment count becomes 1 and a blank day composition becomes "0", the same
        // defaults TTotalizacao::Inicia applies to a header that lacks them.
        h.setValue(QStringLiteral("NUMERO_DE_PARCELAS"), r.value(1).isNull() ? QVariant(1) : r.value(1));
        h.setValue(QStringLiteral("TIPO_DE_PAGAMENTO"), r.value(2));
        const QString dias = r.value(3).toString();
        h.setValue(QStringLiteral("COMPOSICAO_DE_DIAS"), dias.trimmed().isEmpty() ? QStringLiteral("0") : dias);
    });
}

// Each field in kCampos gets an empty handler; fields outside that list keep whatever handler they
// have.
void RemoveRegrasCabecalho(TDM_Cupom& dm)
{
    for (const char* campo : kCampos)
        dm.VEN_PEDIDOC->setOnChange(QLatin1String(campo), {});
}
