#include "esquema.h"

#include "catalogo.h"
#include "dataset.h"
#include "fbconexao.h"
#include "tabelaslocais.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QVariant>

const std::vector<VerificacaoEsquema>& VerificacoesEsquema()
{
    static const std::vector<VerificacaoEsquema> lista = [] {
        std::vector<VerificacaoEsquema> v;
        auto ausente = [&v](const char* tabela, const char* coluna, QStringList comandos) {
            v.push_back({QString::fromLatin1(tabela), QString::fromLatin1(coluna), VerificacaoEsquema::Ausente, 0,
                         std::move(comandos)});
        };
        ausente("CAD_DESTINFO", "CGC_CPF_PAI_SOCIO", {QStringLiteral("ALTER TABLE CAD_DESTINFO ADD CGC_CPF_PAI_SOCIO VARCHAR(18)")});
        ausente("CAD_DESTINFO", "CGC_CPF_MAE_SOCIO", {QStringLiteral("ALTER TABLE CAD_DESTINFO ADD CGC_CPF_MAE_SOCIO VARCHAR(18)")});
        ausente("REC_DUPLIC", "SEQ_NOSSO_NUMERO",
                {QStringLiteral("ALTER TABLE REC_DUPLIC ADD PAG_3 VARCHAR(1)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD SEQ_NOSSO_NUMERO NUMERIC(12, 2)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD NUMERO_DO_LOTE NUMERIC(12, 2)"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ADD DT_ULTIMA_ANOTACAO DATE"),
                 QStringLiteral("ALTER TABLE REC_DUPLIC ALTER COLUMN PAG_3 POSITION 46")});
        QStringList grade;
        for (int i = 1; i <= 12; ++i)
            grade << QStringLiteral("ALTER TABLE EST_ITEN_COR ADD STATUS_GRADE%1 VARCHAR(1)").arg(i);
        ausente("EST_ITEN_COR", "STATUS_GRADE1", grade);
        ausente("CAD_DESTINAT", "NIRE", {QStringLiteral("ALTER TABLE CAD_DESTINAT ADD NIRE VARCHAR(15)")});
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
        return v;
    }();
    return lista;
}

bool colunaExiste(FbConexao& conexao, const QString& tabela, const QString& coluna)
{
    for (const ColunaCatalogo& c : colunasDaTabela(conexao, tabela))
        if (c.nome == coluna) return true;
    return false;
}

int larguraColuna(FbConexao& conexao, const QString& tabela, const QString& coluna)
{
    for (const ColunaCatalogo& c : colunasDaTabela(conexao, tabela))
        if (c.nome == coluna) return c.tamanho;
    return 0;
}

bool tabelaExiste(FbConexao& conexao, const QString& tabela)
{
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                             {tabela});
    return q.next();
}

bool verificacaoPendente(FbConexao& conexao, const VerificacaoEsquema& v)
{
    switch (v.quando) {
    case VerificacaoEsquema::Ausente:
        return !colunaExiste(conexao, v.tabela, v.coluna);
    case VerificacaoEsquema::LarguraMenor: {
        const int largura = larguraColuna(conexao, v.tabela, v.coluna);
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
            pendente = verificacaoPendente(conexao, v);
        } catch (const ErroDataSet& e) {
            r.erros << v.tabela + QLatin1Char('.') + v.coluna + QStringLiteral(": ") + e.texto();
            continue;
        }
        if (!pendente)
            continue;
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
    for (const VerificacaoEsquema& v : VerificacoesEsquema())
        if (tabelaExiste(conexao, v.tabela) && verificacaoPendente(conexao, v))
            faltas << v.tabela + QLatin1Char('.') + v.coluna;
    return faltas;
}
