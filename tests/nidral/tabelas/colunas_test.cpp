// The back office we create holds every column the loading, the review and the
// posting read or write, wide enough for the values they put there.

#include "daobde.h"
#include "retaguarda_apoio.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Text width of a column in the learned structure; -1 when the column is
// missing, 0 for a column that is not text.
int largura(TDaoBDE& dao, const QString& coluna)
{
    // Each entry of the learned structure has the form "name=kind", for example "Numero do
    // Lancamento=S(6)". The loop takes the first entry whose name matches exactly, with case and
    // spaces counted.
    for (const QString& e : dao.FLtEstruturaTabela()) {
        // section(…, 0, 0) keeps the text before the first '='. An entry with no '=' is compared
        // whole.
        const QString nome = e.section(QLatin1Char('='), 0, 0);
        if (nome != coluna)
            continue;
        // Only the form S(n) counts as text. The expression is static, so it is built once for
        // every call. For "S(44)" the capture gives 44, while a "D" or "F" kind does not match and
        // gives 0.
        static const QRegularExpression texto(QStringLiteral("^S\\((\\d+)\\)$"));
        // section(…, 1) keeps everything after the first '=', so only the kind part is matched.
        const auto m = texto.match(e.section(QLatin1Char('='), 1));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    // -1 keeps a missing column apart from a column that exists but is not text, which gives 0.
    return -1;
}

TEST(ColunasRetaguarda, ColunasUsadasPelaCargaExistemComLarguraSuficiente)
{
    struct Caso {
        TTabelas tabela;
        const char* coluna;   // physical name
        int larguraMinima;    // 0: any kind; otherwise a text at least this wide
        const char* porque;
    };
    // Each case names a physical column, the width its values need, and the reason it must exist;
    // the reason is only printed in the failure trace.
    const std::vector<Caso> casos = {
        {ttbCAD_EMPRESAS, "Atividade", 9, "the CFOP conversion compares it with COMERCIO; INDUSTRIA"},
        {ttbCAD_EMPRESAS, "Tipo da Empresa", 17, "SIMPLES NAC. ESRB"},
        {ttbCAD_EMPRESAS, "Tributacao_Regime", 15, "LUCRO PRESUMIDO, read by the manual item choice"},
        {ttbEST_ITEN_COM, "Codigo do Item", 12, "the complement is found by the item code"},
        {ttbEST_ITEN_COM, "CEST", 7, "written by the NCM/CEST complement"},
        {ttbEST_ITEN_COM, "Genero", 2, "first two digits of the NCM"},
        {ttbEST_ITEN_COM, "Edita Descricao do Item", 1, "copied to each matched item"},
        {ttbEST_ITENS, "Codigo do Item", 12, "typed codes are padded to ten characters, longer ones kept"},
        {ttbEST_ITENS, "Tipo Codigo_Barras", 7, "A-EAN13"},
        {ttbEST_ITEN_BAR, "Tipo Codigo_Barras", 7, "A-EAN13"},
        {ttbEST_FORNPROD, "Codigo do Item", 12, "the internal item of a supplier link"},
        {ttbCAD_DESTINAT, "NIRE", 1, "copied when an emitter is registered"},
        {ttbCAD_DESTINAT, "Regime_Tributario", 1, "copied when an emitter is registered"},
        {ttbVEN_ESTADOS, "Aliquota_de_FCP", 0, "copied when a state is registered"},
        {ttbEST_NOTAEC, "Tipo_de_NF", 1, "kind of note"},
        {ttbEST_NOTAEC, "Descricao_Tipo_NF", 11, "COMPLEMENTO"},
        {ttbEST_NOTAEC, "Observacao", 200, "the observation memo"},
        {ttbEST_NOTAEC, "SubSerie_do_Documento", 1, "header copy at posting"},
        {ttbEST_NOTAEC, "Inf_Rateios_Itens", 1, "apportionment option"},
        {ttbEST_NOTAEC, "Cod_Mun_Origem", 7, "CT-e start city code"},
        {ttbEST_NOTAEC, "Cod_Mun_Destino", 7, "CT-e end city code"},
        {ttbEST_NOTAEC, "Chave_Acesso_NFe", 44, "duplicate check"},
        {ttbEST_INEC, "Tipo_de_NF", 1, "conference header copy"},
        {ttbEST_INEC, "Descricao_Tipo_NF", 11, "conference header copy"},
        {ttbEST_INEC, "Observacao", 200, "conference header copy"},
        {ttbEST_INEC, "Inf_Rateios_Itens", 1, "conference header copy"},
        {ttbEST_INEC, "Chave_Acesso_NFe", 44, "duplicate check"},
        {ttbEST_NOTAEI, "ICMS_CredSN_Aliquota", 0, "Simples Nacional credit rate"},
        {ttbEST_NOTAEI, "ICMS_CredSN_Valor", 0, "Simples Nacional credit value"},
        {ttbEST_INEI, "ICMS_CredSN_Aliquota", 0, "conference item copy"},
        {ttbEST_INEI, "ICMS_CredSN_Valor", 0, "conference item copy"},
        {ttbEST_INEI, "INCIDENCIA DIF_ALIQ_ICMS", 1, "conference item copy"},
        {ttbEST_INEI, "VALOR DIF_ALIQ_ICMS", 0, "conference item copy"},
        {ttbEST_INER, "IND_EMIT", 1, "conference reference copy"},
        {ttbCOM_OCI, "Informacoes_Adicionais", 1, "order-item buffer copy"},
        {ttbVEN_CONTFRTC, "Codigo do Representante", 4, "freight conference from the sales note"},
        {ttbVEN_CONTFRTC, "Nome Fantasia Represent", 40, "freight conference from the sales note"},
        {ttbVEN_NOTAC, "Valor Frete Cotado", 0, "freight conference from the sales note"},
    };
    // One back office serves every case, so the tables are created only once for the whole list.
    RetaguardaTemporaria r;
    // The map is keyed by table, so each table's structure is learned once and reused for its
    // later columns. operator[] makes an empty pointer the first time a table comes up, and the
    // check below fills it.
    std::map<int, std::unique_ptr<TDaoBDE>> daos;
    for (const Caso& c : casos) {
        // Any failure below is labelled with table, column and reason, because the loop itself
        // gives no hint of which case failed.
        SCOPED_TRACE(std::string(IdentificadorTabela(c.tabela).toStdString()) + "." + c.coluna + " (" + c.porque + ")");
        auto& dao = daos[c.tabela];
        if (!dao)
            dao = std::make_unique<TDaoBDE>(*r.dm, DiretorioDaTabela(c.tabela), c.tabela);
        const int l = largura(*dao, QString::fromLatin1(c.coluna));
        // ASSERT leaves the whole test at the first missing column, because a width check on it
        // would mean nothing.
        ASSERT_GE(l, 0) << "column missing";
        // A minimum of 0 checks only that the column exists. EXPECT lets the remaining cases run
        // after a column that is too narrow.
        if (c.larguraMinima > 0) {
            EXPECT_GE(l, c.larguraMinima);
        }
    }
}

} // namespace
