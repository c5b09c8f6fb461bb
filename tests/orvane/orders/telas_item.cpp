/*
 * Builds the item-entry pictures 41 to 45 on an open order. It reads an active price table, a
 * customer and an item priced in that table, inserts a polo shirt with a colour-by-size grid into
 * the same table, and starts a new sale for the customer. Each block opens one window, fills it,
 * hands it to salva and then rejects it, cancelling any new item line so the order keeps no items.
 * UtilizaGrade and DescontoUnitario are changed per block and restored before the sale is aborted.
 * The result counts failed pictures, or is 1 when setup fails.
 */
#include "telas_item.h"

#include "consultaitens.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmconsulta.h"
#include "frmgradeitens.h"
#include "frmitemg.h"
#include "gradeitens.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>

namespace {

// Returns the first column of the first row as text, or an empty QString when the query yields no
// row, which callers test with isEmpty.
QString primeiro(TDM_Cupom& dm, const QString& sql, const QVariantList& p = {})
{
    QSqlQuery q = executaSql(dm.Conexao(), sql, p);
    return q.next() ? q.value(0).toString() : QString();
}

// A polo shirt sold by size and colour: PRETO without M (sold out) and G (inactive),
// BRANCO in every size, AZUL MARINHO in none.
void produtoEmGrade(TDM_Cupom& dm, const QString& tabela)
{
    // All inserts run in one transaction committed at the end; an ErroDataSet escaping from here
    // is caught by the caller, which then shows it and gives up.
    Transacao t(dm.Conexao());
    t.executa(QStringLiteral("INSERT INTO EST_ITENS (ID, CODIGO_DO_ITEM, DESCRICAO_DO_ITEM, DESCRICAO_COMPLEMENTAR, REFERENCIA, "
                             "UNIDADE_FISCAL, TIPO_DO_ITEM, CODIGO_DA_GRADE, DESCRICAO_DA_FAMILIA, DESCRICAO_DO_GRUPO, CODIGO_DO_GRUPO, "
                             "DESCRICAO_DA_MARCA, CODIGO_DE_BARRAS, LOCALIZACAO, TRIBUTACAO_DE_ICMS, ALIQUOTA_DE_ICMS, "
                             "TRIBUTACAO_DE_IPI, ALIQUOTA_DE_IPI, INATIVO) VALUES (NEXT VALUE FOR GEN_EST_ITENS_ID, '0000009001', "
                             "'CAMISA POLO PIQUET', 'CAMISA POLO PIQUET - COLECAO 2024', 'CP-9001', 'PC', 'D', '1', 'CAMISETAS', "
                             "'MASCULINO', '001', 'AURORA', '7891234090010', 'B-07', 'D', 18, 'D', 5, 'N')"));
    // Each status string has one character per size, 1 to 5, stored into STATUS_GRADE1..5.
    const std::pair<const char*, const char*> cores[] = {{"0001", "AAEIA"}, {"0002", "AAAAA"}, {"0003", "EEIIE"}};
    int seq = 1;
    for (const auto& [cor, status] : cores) {
        // v[0] is the colour code, v[1] a three-digit sequence and v[2..6] the statuses; for the
        // first pair v = {"0001", "001", "A", "A", "E", "I", "A"}.
        QVariantList v{QLatin1String(cor), QStringLiteral("%1").arg(seq++, 3, 10, QLatin1Char('0'))};
        for (int n = 0; n < 5; ++n)
            v << QString(QLatin1Char(status[n]));
        // The parameters are reordered so the colour code, v[0], fills the WHERE placeholder last.
        // The description is copied from EST_CORES, so a colour missing there inserts no row.
        t.executa(QStringLiteral("INSERT INTO EST_ITEN_COR (ID, CODIGO_DO_ITEM, CODIGO_DA_COR_TECIDO, DESCRICAO_DA_COR_TECIDO, "
                                 "SEQUENCIA_DA_COR_TECIDO, STATUS_GRADE1, STATUS_GRADE2, STATUS_GRADE3, STATUS_GRADE4, STATUS_GRADE5) "
                                 "SELECT NEXT VALUE FOR GEN_EST_ITEN_COR_ID, '0000009001', C.CODIGO_DA_COR_TECIDO, "
                                 "C.DESCRICAO_DA_COR_TECIDO, ?, ?, ?, ?, ?, ? FROM EST_CORES C WHERE C.CODIGO_DA_COR_TECIDO = ?"),
                  QVariantList{v[1], v[2], v[3], v[4], v[5], v[6], v[0]});
    }
    // The price goes into the table chosen by the caller, the same one written to the ini file, at
    // 89.90.
    t.executa(QStringLiteral("INSERT INTO VEN_TBPRITE (ID, CODIGO_DA_TABELA, CODIGO_DO_ITEM, TIPO_DO_ITEM, PRECO_UNITARIO) "
                             "VALUES (NEXT VALUE FOR GEN_VEN_TBPRITE_ID, ?, '0000009001', 'D', 89.90)"),
              {tabela});
    t.commit();
}

} // namespace

int CapturaTelasItem(TDM_Cupom& dm, const std::function<bool(QWidget*, const QString&)>& salva)
{
    int falhas = 0;
    // Both parameters are saved here because the blocks below overwrite them; they are put back
    // before the sale is aborted.
    const QString grade = ParametrosPedido().UtilizaGrade;
    const QString desconto = ParametrosPedido().DescontoUnitario;
    const QString tabela = primeiro(dm, QStringLiteral("SELECT CODIGO_DA_TABELA FROM VEN_TBPRCAB WHERE ATIVA = 'S' ORDER BY 1"));
    // Same criteria as ClientesTelas: an active customer of type C in the company's state whose
    // city is in CAD_CIDADES; the first by code is used.
    const QString cliente = primeiro(
        dm, QStringLiteral("SELECT D.CODIGO FROM CAD_DESTINAT D JOIN CAD_CIDADES C ON C.CIDADE = D.CIDADE AND C.UF = D.UF "
                           "JOIN CAD_EMPRESAS E ON E.UF_EMPRESA = D.UF AND E.CODIGO_DA_EMPRESA = ? "
                           "WHERE COALESCE(D.INATIVO, '') <> 'S' AND D.TIPO = 'C' ORDER BY D.CODIGO"),
        {Sys().Empresa});
    // The first item by code priced in the chosen table; empty when the table has none.
    const QString item = primeiro(dm, QStringLiteral("SELECT FIRST 1 CODIGO_DO_ITEM FROM VEN_TBPRITE WHERE CODIGO_DA_TABELA = ? ORDER BY 1"),
                                  {tabela});
    try {
        produtoEmGrade(dm, tabela);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return 1;
    }
    TDM_Cupom::GravaIni(QStringLiteral("PARAMETROS"), QStringLiteral("TABELA_DE_PRECO"), tabela);
    ParametrosPedido().DescontoUnitario = QStringLiteral("S");
    TPedido pedido(dm);
    // Returning here leaves the polo shirt already inserted; no picture has been taken.
    if (cliente.isEmpty() || !pedido.NovaVendaCliente(cliente))
        return 1;
    // Every block adds its line to this dataset and cancels it afterwards, so each starts from the
    // same item list.
    DataSet& g = pedido.Itens();

    {
        // One item at a time: found by code, three pieces with 5 % off.
        ParametrosPedido().UtilizaGrade = QStringLiteral("N");
        pedido.NovaLinhaItem();
        g.setValue(QStringLiteral("CODIGO_DO_ITEM"), item);
        TfrmItemG janela(dm);
        janela.FItemSelecionado = true;
        janela.show();
        g.setValue(QStringLiteral("QUANTIDADE"), 3.0);
        g.setValue(QStringLiteral("TAXA_DESCONTO_UNITARIO"), 5.0);
        janela.edQuantidade()->setFocus();
        // salva returns false on failure, so !salva adds 1 to falhas.
        falhas += !salva(&janela, QStringLiteral("41-item"));
        janela.reject();
        // cancel discards the line from NovaLinhaItem; without it the next NovaLinhaItem would
        // follow a pending line.
        g.cancel();
    }
    {
        // With sizes: the polo shirt in black, the sold-out and inactive sizes closed.
        ParametrosPedido().UtilizaGrade = QStringLiteral("S");
        pedido.NovaLinhaItem();
        // In grid mode the product is identified by reference rather than by item code.
        g.setValue(QStringLiteral("REFERENCIA"), QStringLiteral("CP-9001"));
        TfrmItemG janela(dm);
        janela.FItemSelecionado = true;
        janela.show();
        g.setValue(QStringLiteral("CODIGO_DA_COR_TECIDO"), QStringLiteral("0001"));
        // Quantities go only into sizes 1, 2 and 5, the sizes whose status for colour 0001 is "A";
        // sizes 3 and 4 carry "E" and "I".
        g.setValue(QStringLiteral("QTD1"), 2);
        g.setValue(QStringLiteral("QTD2"), 4);
        g.setValue(QStringLiteral("QTD5"), 1);
        janela.edTamanho(5)->setFocus();
        falhas += !salva(&janela, QStringLiteral("42-item-grade"));
        janela.reject();
        g.cancel();
    }
    {
        TfrmGradeItens janela(dm);
        janela.defineReferencia(QStringLiteral("CP-9001"));
        janela.show();
        TGradeItens& nucleo = janela.Grade();
        // Each tuple is (row, size, quantity) passed to the grid core, e.g. row 1, size 3,
        // quantity 6.
        const std::tuple<int, int, int> quantidades[] = {{0, 1, 2}, {0, 2, 4}, {0, 5, 1}, {1, 1, 3}, {1, 3, 6}, {1, 4, 2}};
        for (const auto& [linha, tamanho, q] : quantidades)
            nucleo.DefineQuantidade(linha, tamanho, q);
        // A value is also written through the view's model at row 1, column 5, the cell then made
        // current for the picture.
        janela.gradeLinhas()->model()->setData(janela.gradeLinhas()->model()->index(1, 5), 1);
        janela.edObservacoes()->setText(QStringLiteral("ENTREGAR COM A NOTA"));
        janela.gradeLinhas()->setCurrentIndex(janela.gradeLinhas()->model()->index(1, 5));
        falhas += !salva(&janela, QStringLiteral("43-grade-itens"));
        janela.reject();
    }
    {
        ParametrosPedido().UtilizaGrade = QStringLiteral("N");
        EscolhasConsultaItens escolhas;
        escolhas.empresa = Sys().Empresa;
        escolhas.tabela = tabela;
        escolhas.opcao = QStringLiteral("1 - Descrição");
        escolhas.valor = QStringLiteral("CAMIS");
        // The choices are stored before TFConsulta is constructed.
        GravaEscolhasConsultaItens(escolhas);
        TFConsulta consulta(dm);
        // Details are opened before the first picture and grouping is switched on before the
        // second, giving two pictures of the same window.
        consulta.btDetalhe()->click();
        consulta.resize(1040, 520);
        falhas += !salva(&consulta, QStringLiteral("44-consulta-produtos"));
        consulta.btAgrupa()->click();
        falhas += !salva(&consulta, QStringLiteral("45-consulta-produtos-agrupada"));
        consulta.reject();
    }
    ParametrosPedido().UtilizaGrade = grade;
    ParametrosPedido().DescontoUnitario = desconto;
    // A yes is queued so that a confirmation raised by AbortaVenda is answered without blocking.
    TMensagens::enfileiraResposta(MrSim);
    pedido.AbortaVenda();
    return falhas;
}
