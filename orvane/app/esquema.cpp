/*
 * Keeps an older local database in step with the program: VerificacoesEsquema builds the fixed
 * list of column checks once, verificacaoPendente asks the catalogue whether each is due, and
 * atualizaEsquema runs the statements of the due ones, recording failures instead of stopping.
 * Narrowing checks take their own multi-step path through estreitaColuna, which copies values into
 * a temporary column so that an interrupted run resumes at the next start. pendenciasBase reports
 * missing tables and due checks without changing anything.
 */
#include "esquema.h"

#include "catalogo.h"
#include "dataset.h"
#include "documentos.h"
#include "fbconexao.h"
#include "tabelaslocais.h"
#include "transacao.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

const std::vector<VerificacaoEsquema>& VerificacoesEsquema()
{
    // Built by the lambda on the first call and kept from then on; the order of the pushes is the
    // order the checks run.
    static const std::vector<VerificacaoEsquema> lista = [] {
        std::vector<VerificacaoEsquema> v;
        // Shorthand for the Ausente checks, where absence is the only test, so the width stays 0.
        auto ausente = [&v](const char* tabela, const char* coluna, QStringList comandos) {
            v.push_back({QString::fromLatin1(tabela), QString::fromLatin1(coluna), VerificacaoEsquema::Ausente, 0,
                         std::move(comandos)});
        };
        ausente("CAD_DESTINFO", "CGC_CPF_PAI_SOCIO", {QStringLiteral("ALTER TABLE CAD_DESTINFO ADD CGC_CPF_PAI_SOCIO VARCHAR(18)")});
        ausente("CAD_DESTINFO", "CGC_CPF_MAE_SOCIO", {QStringLiteral("ALTER TABLE CAD_DESTINFO ADD CGC_CPF_MAE_SOCIO VARCHAR(18)")});
        // Tested by SEQ_NOSSO_NUMERO alone: when it is missing all five statements run, and one
        // that fails (PAG_3 already there, say) is recorded while the others still run.
        ausente("REC_DUPLIC", "SEQ_NOSSO_NUMERO",
                {QStringLiteral("ALTER TABLE REC_DUPLIC ADD PAG_3 VARCHAR(1)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD SEQ_NOSSO_NUMERO NUMERIC(12, 2)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD NUMERO_DO_LOTE NUMERIC(12, 2)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD DT_ULTIMA_ANOTACAO DATE"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ALTER COLUMN PAG_3 POSITION 46")});
        QStringList grade;
        // Twelve ADD statements, STATUS_GRADE1 to STATUS_GRADE12, all run when STATUS_GRADE1 is
        // absent.
        for (int i = 1; i <= 12; ++i)
            grade << QStringLiteral("ALTER TABLE EST_ITEN_COR ADD STATUS_GRADE%1 VARCHAR(1)").arg(i);
        ausente("EST_ITEN_COR", "STATUS_GRADE1", grade);
        ausente("CAD_DESTINAT", "NIRE", {QStringLiteral("ALTER TABLE CAD_DESTINAT ADD NIRE VARCHAR(15)")});
        // Widens to 300 only when the column exists and is narrower; a missing column reads as
        // width 0 and is left alone.
        v.push_back({QStringLiteral("VEN_PEDIDOC"), QStringLiteral("OBSERVACAO_DO_PEDIDO"), VerificacaoEsquema::LarguraMenor, 300,
                     {QStringLiteral("ALTER TABLE VEN_PEDIDOC ALTER COLUMN OBSERVACAO_DO_PEDIDO TYPE VARCHAR(300) CHARACTER SET WIN1252")}});
        ausente("VEN_P_PEDWIN", "INFORMA_DADOS_SOCIO", {QStringLiteral("ALTER TABLE VEN_P_PEDWIN ADD INFORMA_DADOS_SOCIO VARCHAR(1)")});
        ausente("VEN_P_PEDWIN", "FORMA_DE_SINCRONIA", {QStringLiteral("ALTER TABLE VEN_P_PEDWIN ADD FORMA_DE_SINCRONIA VARCHAR(1)")});
        ausente("VEN_P_PEDWIN", "MANTEM_ULTIMA_CONSULTA", {QStringLiteral("ALTER TABLE VEN_P_PEDWIN ADD MANTEM_ULTIMA_CONSULTA VARCHAR(1)")});
        ausente("VEN_P_PEDWIN", "UTILIZA_OBS_LOTE", {QStringLiteral("ALTER TABLE VEN_P_PEDWIN ADD UTILIZA_OBS_LOTE VARCHAR(1)")});
        // Widening only: re-running the same ALTER at every start would take a metadata
        // lock on a table other workstations may be using, and changes nothing.
        v.push_back({QStringLiteral("VEN_PEDIDOD"), QStringLiteral("OBSERVACAO"), VerificacaoEsquema::LarguraMenor, 100,
                     {QStringLiteral("ALTER TABLE VEN_PEDIDOD ALTER COLUMN OBSERVACAO TYPE VARCHAR(100)")}});
        ausente("VEN_PEDIDOC", "SELECAO", {QStringLiteral("ALTER TABLE VEN_PEDIDOC ADD SELECAO VARCHAR(1)")});
        ausente("VEN_PEDIDOG", "OBSERVACAO_ITEM", {QStringLiteral("ALTER TABLE VEN_PEDIDOG ADD OBSERVACAO_ITEM VARCHAR(100)")});
        // Which discount field was typed last (kept here only; the send file leaves it out).
        ausente("VEN_PEDIDOC", "DESCONTO_DIGITADO", {QStringLiteral("ALTER TABLE VEN_PEDIDOC ADD DESCONTO_DIGITADO VARCHAR(1)")});
        // The cheque document of a due date is sent in 14 characters: older databases held
        // it in 18 with its mask, which moved every later column of the send file.
        VerificacaoEsquema cpf{QStringLiteral("VEN_PEDIDOV"), QStringLiteral("CPF"), VerificacaoEsquema::LarguraMaior, 14, {}};
        // Each value goes through LimpaDocumento and is trimmed before its length is checked
        // against 14.
        cpf.ajusta = [](const QString& valor) { return LimpaDocumento(valor).trimmed(); };
        cpf.aposColuna = QStringLiteral("NUMERO_CHEQUE");
        v.push_back(std::move(cpf));
        return v;
    }();
    return lista;
}

bool colunaExiste(FbConexao& conexao, const QString& tabela, const QString& coluna)
{
    // Names are compared exactly, so they must match the catalogue's spelling; every check here
    // uses upper case.
    for (const ColunaCatalogo& c : colunasDaTabela(conexao, tabela))
        if (c.nome == coluna) return true;
    return false;
}

int larguraColuna(FbConexao& conexao, const QString& tabela, const QString& coluna)
{
    for (const ColunaCatalogo& c : colunasDaTabela(conexao, tabela))
        if (c.nome == coluna) return c.tamanho;
    // A missing column gives 0, which LarguraMenor reads as nothing to widen.
    return 0;
}

bool tabelaExiste(FbConexao& conexao, const QString& tabela)
{
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                             {tabela});
    // Any row returned means the relation exists; the name is bound, not pasted into the text.
    return q.next();
}

namespace {

// For VEN_PEDIDOV.CPF this gives CPF_NOVA; while it exists the narrowing counts as unfinished.
QString colunaNova(const VerificacaoEsquema& v) { return v.coluna + QStringLiteral("_NOVA"); }

// Index (0-based) of a column in the table's order, or -1.
int posicaoColuna(FbConexao& conexao, const QString& tabela, const QString& coluna)
{
    const auto colunas = colunasDaTabela(conexao, tabela);
    for (int i = 0; i < int(colunas.size()); ++i)
        if (colunas[size_t(i)].nome == coluna) return i;
    return -1;
}

// The values of the column passed through the check's ajusta; throws ErroDataSet naming
// the rows whose value still does not fit.
QList<QPair<QVariant, QVariant>> valoresAjustados(Transacao& t, const VerificacaoEsquema& v)
{
    // Identifiers cannot be bound, so table and column go into the text; the table needs an ID
    // column and every row is read.
    QSqlQuery q = t.executa(QStringLiteral("SELECT ID, %1 FROM %2").arg(v.coluna, v.tabela));
    QList<QPair<QVariant, QVariant>> valores;
    QStringList longos;
    while (q.next()) {
        const QString antes = q.value(1).toString();
        const QString depois = v.ajusta ? v.ajusta(antes) : antes;
        // Length is measured after ajusta: with largura 14, a value that cleans to 14 characters
        // passes and one of 15 is listed.
        if (depois.size() > v.largura)
            longos << QStringLiteral("ID %1: '%2'").arg(q.value(0).toString(), antes);
        // An empty result is stored as NULL, not as an empty string.
        valores.append({q.value(0), depois.isEmpty() ? QVariant() : QVariant(depois)});
    }
    // All long rows are gathered before throwing, so the message names every one, with its value
    // as it was before ajusta.
    if (!longos.isEmpty())
        throw ErroDataSet(QStringLiteral("valores maiores que %1 caracteres, coluna mantida (%2)")
                              .arg(v.largura).arg(longos.join(QStringLiteral("; "))));
    return valores;
}

// Narrows a text column (VerificacaoEsquema::LarguraMaior); returns the statements run.
// Each step commits on its own and leaves a state the next start recognises: the values
// are copied before the old column goes, and the new one is renamed only after that.
int estreitaColuna(FbConexao& conexao, const VerificacaoEsquema& v)
{
    int executados = 0;
    const QString nova = colunaNova(v);
    // When the old column is already gone only the rename and positioning remain, which is how a
    // run stopped after the DROP resumes.
    if (colunaExiste(conexao, v.tabela, v.coluna)) {
        {
            // Nothing is changed when a value cannot be kept whole.
            Transacao leitura(conexao);
            (void)valoresAjustados(leitura, v);
        }
        // A _NOVA column left by an interrupted run is reused; the copy below overwrites its
        // values.
        if (!colunaExiste(conexao, v.tabela, nova)) {
            executaSql(conexao, QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)").arg(v.tabela, nova).arg(v.largura));
            ++executados;
        }
        {
            // Values are read again inside the copying transaction, so the updates follow the rows
            // as they are now, not as the dry run saw them.
            Transacao copia(conexao);
            for (const auto& [id, valor] : valoresAjustados(copia, v))
                copia.executa(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(v.tabela, nova), {valor, id});
            // Committed before the DROP: if the drop fails the old column still holds the data and
            // the next start repeats the copy.
            copia.commit();
        }
        // From here the data lives only in the new column; verificacaoPendente still finds the
        // check due through the _NOVA name.
        executaSql(conexao, QStringLiteral("ALTER TABLE %1 DROP %2").arg(v.tabela, v.coluna));
        ++executados;
    }
    executaSql(conexao, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(v.tabela, nova, v.coluna));
    ++executados;
    // -1 when there is no aposColuna or it is not found; the column then stays where it was added.
    const int apos = v.aposColuna.isEmpty() ? -1 : posicaoColuna(conexao, v.tabela, v.aposColuna);
    if (apos >= 0) {
        // POSITION counts from 1, so the slot after 0-based index apos is apos + 2: NUMERO_CHEQUE
        // at index 5 puts CPF at 7.
        executaSql(conexao, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(v.tabela, v.coluna).arg(apos + 2));
        ++executados;
    }
    return executados;
}

} // namespace

bool verificacaoPendente(FbConexao& conexao, const VerificacaoEsquema& v)
{
    switch (v.quando) {
    case VerificacaoEsquema::LarguraMaior:
        // Also due while a _NOVA column remains, so a narrowing interrupted after the DROP (old
        // width now 0) is taken up again.
        return larguraColuna(conexao, v.tabela, v.coluna) > v.largura || colunaExiste(conexao, v.tabela, colunaNova(v));
    case VerificacaoEsquema::Ausente:
        return !colunaExiste(conexao, v.tabela, v.coluna);
    case VerificacaoEsquema::LarguraMenor: {
        const int largura = larguraColuna(conexao, v.tabela, v.coluna);
        // largura > 0 skips a missing column: a VARCHAR(100) checked against 300 is due, one of
        // 300 or more is not.
        return largura > 0 && largura < v.largura;
    }
    }
    return false;
}

ResultadoEsquema atualizaEsquema(FbConexao& conexao)
{
    ResultadoEsquema r;
    for (const VerificacaoEsquema& v : VerificacoesEsquema()) {
        bool pendente = false;
        try {
            // A catalogue failure skips this check only; the later checks still run.
            pendente = verificacaoPendente(conexao, v);
        } catch (const ErroDataSet& e) {
            r.erros << v.tabela + QLatin1Char('.') + v.coluna + QStringLiteral(": ") + e.texto();
            continue;
        }
        if (!pendente)
            continue;
        // Narrowing ignores comandos and runs its own steps; any failure among them records a
        // single error for the check.
        if (v.quando == VerificacaoEsquema::LarguraMaior) {
            try {
                r.comandosExecutados += estreitaColuna(conexao, v);
            } catch (const ErroDataSet& e) {
                r.erros << v.tabela + QLatin1Char('.') + v.coluna + QStringLiteral(": ") + e.texto();
            }
            continue;
        }
        // Each statement runs even when an earlier one of the same check failed, and each failure
        // is recorded with its statement text.
        for (const QString& comando : v.comandos) {
            // Outside any transaction each statement commits on its own.
            try {
                executaSql(conexao, comando);
                ++r.comandosExecutados;
            } catch (const ErroDataSet& e) {
                r.erros << comando + QStringLiteral("\r\n") + e.texto();
            }
        }
    }
    return r;
}

QStringList tabelasLocais()
{
    // Built from the same ORVANE_TABELAS_LOCAIS list that declares TDM_Cupom's table members, so
    // the names match them.
    static const QStringList nomes = {
#define ORVANE_NOME_TABELA(t) QStringLiteral(#t),
        ORVANE_TABELAS_LOCAIS(ORVANE_NOME_TABELA)
#undef ORVANE_NOME_TABELA
    };
    return nomes;
}

QStringList pendenciasBase(FbConexao& conexao)
{
    QStringList faltas;
    for (const QString& t : tabelasLocais())
        if (!tabelaExiste(conexao, t))
            faltas << t;
    // Checks on a missing table are skipped, since that table is already listed above.
    for (const VerificacaoEsquema& v : VerificacoesEsquema())
        if (tabelaExiste(conexao, v.tabela) && verificacaoPendente(conexao, v))
            faltas << v.tabela + QLatin1Char('.') + v.coluna;
    return faltas;
}
